// The painted controls, drawn with a canvas on an image the peer shows; the timer, a QTimer in
// the GUI module once a loop runs, restarted on every change; panels and radio groups.
#include "engine/classlib/extctrls.h"

#include <algorithm>
#include <vector>

#include "engine/classlib/eventargs.h"

namespace tarvo::classlib {

namespace {

// The timers that exist, for the loops to start.
std::vector<TTimer*>& Timers() {
  static std::vector<TTimer*> timers;
  return timers;
}

bool gLoopsRan = false;

// The desktop's colours of a bevel's two sides.
constexpr TColor kBtnShadow = static_cast<TColor>(0x80000010);
constexpr TColor kBtnHighlight = static_cast<TColor>(0x80000014);

}  // namespace

// ---- painted controls ----

namespace {

// The paintings to paint or show at the next pass of an event loop.
std::vector<TSelfPainting*>& Pending() {
  static std::vector<TSelfPainting*> pending;
  return pending;
}

// The paintings that exist, as a handler painting one may free it.
std::vector<TSelfPainting*>& Paintings() {
  static std::vector<TSelfPainting*> all;
  return all;
}

// A line from (x1, y1) to (x2, y2), both ends included, of one pixel's width or height.
void Line(TCanvas& canvas, TColor color, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  canvas.Brush()->SetColor(color);
  canvas.Brush()->SetStyle(bsSolid);
  canvas.FillRect({x1, y1, x2 + 1, y2 + 1});
}

// The sides of the rectangle from (l, t) to (r, b), both corners included: the top and left
// in [first], the bottom and right in [second].
void Box(TCanvas& canvas, TColor first, TColor second, int32_t l, int32_t t, int32_t r, int32_t b) {
  Line(canvas, first, l, t, r, t);
  Line(canvas, first, l, t, l, b);
  Line(canvas, second, l, b, r, b);
  Line(canvas, second, r, t, r, b);
}

}  // namespace

TSelfPainting::TSelfPainting(TControl& control)
    : fControl(control), fSurface(std::make_unique<TBitmap>()) {
  Paintings().push_back(this);
}

TSelfPainting::~TSelfPainting() {
  std::erase(Pending(), this);
  std::erase(Paintings(), this);
}

void TSelfPainting::Clear(TColor color) {
  fSurface->SetSize(std::max(fControl.Width(), 0), std::max(fControl.Height(), 0));
  if (color == clNone) {
    std::fill(fSurface->Pixels().begin(), fSurface->Pixels().end(), 0u);
    return;
  }
  TCanvas& canvas = *fSurface->Canvas();
  canvas.Brush()->SetColor(color);
  canvas.Brush()->SetStyle(bsSolid);
  canvas.FillRect({0, 0, fControl.Width(), fControl.Height()});
}

void TSelfPainting::PaintLater() {
  if (!fControl.HasPeer()) return;
  fNeedsPaint = true;
  ShowLater();
}

void TSelfPainting::ShowLater() {
  if (fControl.HasPeer() && std::find(Pending().begin(), Pending().end(), this) == Pending().end())
    Pending().push_back(this);
}

// One at a time, as a handler painting one may free it or another.
void TSelfPainting::ShowPending() {
  while (!Pending().empty()) {
    TSelfPainting* painting = Pending().front();
    Pending().erase(Pending().begin());
    if (painting->fNeedsPaint) {
      painting->fNeedsPaint = false;
      painting->Paint();
      if (!Exists(painting)) continue;
    }
    painting->ShowSurface();
  }
}

bool TSelfPainting::Exists(const TSelfPainting* painting) {
  return std::find(Paintings().begin(), Paintings().end(), painting) != Paintings().end();
}

void TSelfPainting::ShowSurface() {
  if (fControl.HasPeer()) platform::SetPeerIcon(fControl.Peer(), fSurface->Image());
}

TPaintedControl::TPaintedControl(TComponent* owner)
    : TGraphicControl(owner), TSelfPainting(static_cast<TControl&>(*this)) {}

void TPaintedControl::ApplyToPeer() {
  TGraphicControl::ApplyToPeer();
  PaintLater();
}

void TPaintedControl::Resized() {
  PaintLater();
  TGraphicControl::Resized();
}

// ---- shapes ----

TShape::TShape(TComponent* owner)
    : TPaintedControl(owner), fBrush(MakePart<TBrush>()), fPen(MakePart<TPen>()) {
  fWidth = 65;
  fHeight = 65;
  fBrush->SetChangeHook(RepaintHook, this);
  fPen->SetChangeHook(RepaintHook, this);
}

void TShape::SetShape(TShapeType value) {
  fShape = value;
  PaintLater();
}

// The canvas draws a wide pen inside the figure's bounds, so the outline stays within the
// control; the square kinds are the largest square centred in it.
void TShape::Paint() {
  Clear(clNone);
  TCanvas& canvas = *Surface().Canvas();
  canvas.Pen()->Assign(fPen.get());
  canvas.Brush()->Assign(fBrush.get());
  int32_t x = 0, y = 0, w = fWidth, h = fHeight;
  if (fShape == stSquare || fShape == stRoundSquare || fShape == stCircle) {
    const int32_t side = std::min(w, h);
    x = (w - side) / 2;
    y = (h - side) / 2;
    w = h = side;
  }
  switch (fShape) {
    case stRectangle:
    case stSquare:
      canvas.Rectangle(x, y, x + w, y + h);
      break;
    case stRoundRect:
    case stRoundSquare:
      canvas.RoundRect(x, y, x + w, y + h, w / 4, h / 4);
      break;
    case stEllipse:
    case stCircle:
      canvas.Ellipse(x, y, x + w, y + h);
      break;
  }
}

// ---- bevels ----

TBevel::TBevel(TComponent* owner) : TPaintedControl(owner) {
  fWidth = 50;
  fHeight = 50;
}

void TBevel::SetShape(TBevelShape value) {
  fShape = value;
  PaintLater();
}

void TBevel::SetStyle(TBevelStyle value) {
  fStyle = value;
  PaintLater();
}

// A lowered bevel has its shadow at the top and left, its highlight at the bottom and right; a
// raised one the other way round. A frame is two boxes, the inner one offset by a pixel.
void TBevel::Paint() {
  Clear(clNone);
  TCanvas& canvas = *Surface().Canvas();
  const TColor first = fStyle == bsLowered ? kBtnShadow : kBtnHighlight;
  const TColor second = fStyle == bsLowered ? kBtnHighlight : kBtnShadow;
  const int32_t r = fWidth - 1, b = fHeight - 1;
  switch (fShape) {
    case bsBox:
      Box(canvas, first, second, 0, 0, r, b);
      break;
    case bsFrame:
      Box(canvas, second, second, 1, 1, r, b);
      Box(canvas, first, first, 0, 0, r - 1, b - 1);
      break;
    case bsTopLine:
      Line(canvas, first, 0, 0, r, 0);
      Line(canvas, second, 0, 1, r, 1);
      break;
    case bsBottomLine:
      Line(canvas, first, 0, b - 1, r, b - 1);
      Line(canvas, second, 0, b, r, b);
      break;
    case bsLeftLine:
      Line(canvas, first, 0, 0, 0, b);
      Line(canvas, second, 1, 0, 1, b);
      break;
    case bsRightLine:
      Line(canvas, first, r - 1, 0, r - 1, b);
      Line(canvas, second, r, 0, r, b);
      break;
    case bsSpacer:
      break;
  }
}

// ---- images ----

TImage::TImage(TComponent* owner) : TPaintedControl(owner), fPicture(MakePart<TPicture>()) {
  fWidth = 105;
  fHeight = 105;
  fPicture->Bitmap()->SetChangeHook(PictureChanged, this);
}

void TImage::PictureChanged(void* data) {
  auto* self = static_cast<TImage*>(data);
  const TBitmap& picture = *self->fPicture->Bitmap();
  if (self->fAutoSize && !picture.Empty() &&
      (picture.Width() != self->fWidth || picture.Height() != self->fHeight))
    return self->SetBounds(self->fLeft, self->fTop, picture.Width(), picture.Height());
  self->Invalidate();
}

void TImage::SetAutoSize(bool value) {
  fAutoSize = value;
  PictureChanged(this);
}

void TImage::SetCenter(bool value) {
  fCenter = value;
  Invalidate();
}

void TImage::SetStretch(bool value) {
  fStretch = value;
  Invalidate();
}

// Stretched: each pixel of the control takes the picture's pixel at the same proportion.
void TImage::Paint() {
  Clear(clNone);
  TBitmap* picture = fPicture->Bitmap();
  if (picture->Empty()) return;
  TBitmap& surface = Surface();
  if (!fStretch) {
    const int32_t x = fCenter ? (fWidth - picture->Width()) / 2 : 0;
    const int32_t y = fCenter ? (fHeight - picture->Height()) / 2 : 0;
    surface.Canvas()->Draw(x, y, picture);
    return;
  }
  const std::vector<uint32_t>& from = picture->Pixels();
  std::vector<uint32_t>& to = surface.Pixels();
  for (int32_t row = 0; row < surface.Height(); ++row)
    for (int32_t col = 0; col < surface.Width(); ++col)
      to[static_cast<size_t>(row) * surface.Width() + col] =
          from[static_cast<size_t>(row * picture->Height() / surface.Height()) * picture->Width() +
               col * picture->Width() / surface.Width()];
}

// ---- paint boxes ----

TPaintBox::TPaintBox(TComponent* owner) : TPaintedControl(owner) {
  fWidth = 105;
  fHeight = 105;
  Surface().SetChangeHook(
      [](void* data) {
        auto* self = static_cast<TPaintBox*>(data);
        if (!self->fPainting) self->ShowLater();
      },
      this);
  Surface().Canvas()->Font()->Assign(Font());
}

void TPaintBox::FontChanged() {
  TPaintedControl::FontChanged();
  Surface().Canvas()->Font()->Assign(fFont.get());
}

TColor TPaintBox::Background() const {
  if (fColor != clDefault && fColor != clNone) return fColor;
  return fParent ? fParent->Brush()->Color() : static_cast<TColor>(0x8000000F);
}

// The image at the box's size, what was drawn kept, what is new in the box's colour; all of it
// in a new Color, when it has one.
void TPaintBox::Fit() {
  TBitmap& surface = Surface();
  const bool recoloured = fColor != fStartedWith;
  if (surface.Width() == fWidth && surface.Height() == fHeight && !recoloured) return;
  fPainting = true;
  TBitmap kept;
  if (!recoloured) kept.Assign(&surface);
  fStartedWith = fColor;
  Clear(Background());
  surface.Canvas()->Draw(0, 0, &kept);
  fPainting = false;
}

TCanvas* TPaintBox::Canvas() {
  Fit();
  return Surface().Canvas();
}

// OnPaint draws on what is there; the surface goes to the peer once the handler returns.
// Painting is also what shows a paint box's image when a loop comes round.
void TPaintBox::Paint() {
  if (fPainting) return;
  Fit();
  fPainting = true;
  // The handler may free the box.
  struct TDone {
    TPaintBox* Box;
    const TSelfPainting* Painting;
    ~TDone() {
      if (Exists(Painting)) Box->fPainting = false;
    }
  } done{this, this};
  FireNotify(OnPaint);
}

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  Timers().push_back(this);
}

TTimer::~TTimer() {
  try {
    Stop();
  } catch (...) {
  }
  std::erase(Timers(), this);
}

void TTimer::SetEnabled(bool value) {
  fEnabled = value;
  Restart();
}

void TTimer::SetInterval(uint32_t value) {
  fInterval = value;
  Restart();
}

void TTimer::SetOnTimer(executor::TPSEventHandler value) {
  OnTimer = value;
  Restart();
}

void TTimer::Stop() {
  if (!fTimer) return;
  void* timer = fTimer;
  fTimer = nullptr;
  platform::StopPeerTimer(timer);
}

void TTimer::Restart() {
  Stop();
  if (!Due() || !gLoopsRan) return;
  RouteEvents();
  fTimer = platform::StartPeerTimer(static_cast<int>(std::min<uint32_t>(fInterval, 1u << 30)),
                                    Context());
}

void TTimer::StartDueTimers() {
  if (gLoopsRan) return;
  const auto& all = Timers();
  if (std::none_of(all.begin(), all.end(), [](const TTimer* t) { return t->Due(); })) return;
  gLoopsRan = true;
  for (TTimer* timer : std::vector<TTimer*>(Timers()))
    if (timer->Due() && !timer->fTimer) timer->Restart();
}

void TTimer::FreeAll() {
  while (!Timers().empty())
    delete Timers().back();
  gLoopsRan = false;
}

void TTimer::PeerEvent(TarvoEvent& event) {
  if (event.Kind == teTimer && fEnabled) TEventArgs().Object(this).Fire(OnTimer);
}

// ---- panels ----

TCustomPanel::TCustomPanel(TComponent* owner)
    : TCustomControl(owner), TSelfPainting(static_cast<TControl&>(*this)) {
  fWidth = 185;
  fHeight = 41;
}

void TCustomPanel::SetText(std::string_view value) {
  fText = value;
  PaintLater();
}

void TCustomPanel::SetAlignment(uint8_t value) {
  fAlignment = value;
  PaintLater();
}

void TCustomPanel::SetBevelInner(TPanelBevel value) {
  fBevelInner = value;
  FrameChanged();
}

void TCustomPanel::SetBevelOuter(TPanelBevel value) {
  fBevelOuter = value;
  FrameChanged();
}

void TCustomPanel::SetBevelWidth(int32_t value) {
  fBevelWidth = std::max(value, 1);
  FrameChanged();
}

void TCustomPanel::SetBorderWidth(int32_t value) {
  fBorderWidth = std::max(value, 0);
  FrameChanged();
}

void TCustomPanel::SetBorderStyle(uint8_t value) {
  fBorderStyle = value;
  FrameChanged();
}

void TCustomPanel::FrameChanged() {
  Realign();
  PaintLater();
}

int32_t TCustomPanel::FrameWidth() const {
  return (fBorderStyle != 0 ? 1 : 0) + (fBevelOuter != bvNone ? fBevelWidth : 0) + fBorderWidth +
         (fBevelInner != bvNone ? fBevelWidth : 0);
}

TRect TCustomPanel::AlignArea() const {
  const int32_t frame = FrameWidth();
  return {frame, frame, std::max(fWidth - frame, frame), std::max(fHeight - frame, frame)};
}

void TCustomPanel::ApplyToPeer() {
  TCustomControl::ApplyToPeer();
  PaintLater();
}

void TCustomPanel::Resized() {
  PaintLater();
  TCustomControl::Resized();
}

// From the edge in: the line of bsSingle, the outer bevel, the border, the inner bevel; a raised
// bevel has its highlight at the top and left, a lowered one its shadow, and bvSpace takes its
// width without lines. The caption is centred between top and bottom.
void TCustomPanel::Paint() {
  const TColor color = fColor != clDefault && fColor != clNone ? fColor : Brush()->Color();
  Clear(color);
  TCanvas& canvas = *Surface().Canvas();
  int32_t l = 0, t = 0, r = fWidth - 1, b = fHeight - 1;
  if (fBorderStyle != 0) {
    Box(canvas, static_cast<TColor>(0x80000006), static_cast<TColor>(0x80000006), l, t, r, b);
    ++l, ++t, --r, --b;
  }
  const auto bevel = [&](TPanelBevel kind) {
    if (kind == bvNone) return;
    for (int32_t i = 0; i < fBevelWidth; ++i, ++l, ++t, --r, --b)
      if (kind != bvSpace)
        Box(canvas, kind == bvRaised ? kBtnHighlight : kBtnShadow,
            kind == bvRaised ? kBtnShadow : kBtnHighlight, l, t, r, b);
  };
  bevel(fBevelOuter);
  l += fBorderWidth, t += fBorderWidth, r -= fBorderWidth, b -= fBorderWidth;
  bevel(fBevelInner);
  if (fText.empty()) return;
  if (fFont && !fParentFont) canvas.Font()->Assign(fFont.get());
  canvas.Brush()->SetStyle(bsClear);
  const int32_t width = canvas.TextWidth(fText), height = canvas.TextHeight(fText);
  const int32_t x = fAlignment == 0 ? l + 1 : fAlignment == 1 ? r - width : (l + r + 1 - width) / 2;
  canvas.TextOut(x, (t + b + 1 - height) / 2, fText);
}

// ---- notebooks ----

TNotebook::TNotebook(TComponent* owner) : TCustomControl(owner) {
  fWidth = 150;
  fHeight = 150;
  fPages.Add("Default");
}

// Each string keeps the page it holds; a string without one gets a new page, and a page no
// string holds any more goes with its controls.
void TNotebook::ItemsChanged() {
  if (fSyncing) return;
  fSyncing = true;
  Prune();
  TPage* current = fPageIndex >= 0 && fPageIndex < static_cast<int32_t>(fPageControls.size())
                       ? fPageControls[static_cast<size_t>(fPageIndex)]
                       : nullptr;
  std::vector<TPage*> pages;
  for (int32_t i = 0; i < fPages.Count(); ++i) {
    // Only compared: the object may be a page freed since.
    TObject* held = fPages.Objects(i);
    const auto at = std::find_if(fPageControls.begin(), fPageControls.end(),
                                 [held](TPage* p) { return static_cast<TObject*>(p) == held; });
    TPage* page = at == fPageControls.end() ? nullptr : *at;
    if (page == nullptr || std::find(pages.begin(), pages.end(), page) != pages.end()) {
      page = new TPage();
      page->SetAlign(alClient);
      page->SetParent(this);
      fPages.PutObject(i, page);
    }
    pages.push_back(page);
  }
  for (TPage* page : fPageControls)
    if (std::find(pages.begin(), pages.end(), page) == pages.end()) delete page;
  fPageControls = std::move(pages);
  for (size_t i = 0; i < fPageControls.size(); ++i)
    fPageControls[i]->SetText(fPages.Get(static_cast<int32_t>(i)));
  fSyncing = false;
  // The page shown stays shown wherever it moved; without it the index stays in the pages.
  const auto at = std::find(fPageControls.begin(), fPageControls.end(), current);
  if (current != nullptr && at != fPageControls.end())
    fPageIndex = static_cast<int32_t>(at - fPageControls.begin());
  const int32_t count = fPages.Count();
  if (fPageIndex >= count) fPageIndex = count - 1;
  if (fPageIndex < 0 && count > 0) fPageIndex = 0;
  ShowCurrent();
}

void TNotebook::SetPageIndex(int32_t value) {
  if (value < 0 || value >= fPages.Count()) return;
  fPageIndex = value;
  ShowCurrent();
}

// A page the script freed or moved elsewhere is no page of this notebook any more.
void TNotebook::Prune() {
  const std::vector<TControl*>& children = ControlList();
  std::erase_if(fPageControls, [&children](TPage* page) {
    return std::find(children.begin(), children.end(), page) == children.end();
  });
}

void TNotebook::ShowCurrent() {
  Prune();
  for (size_t i = 0; i < fPageControls.size(); ++i)
    fPageControls[i]->SetVisible(static_cast<int32_t>(i) == fPageIndex);
}

// ---- radio groups ----

TCustomRadioGroup::TCustomRadioGroup(TComponent* owner) : TCustomGroupBox(owner) {}

void TCustomRadioGroup::ItemsChanged() {
  for (TRadioButton* b : fButtons)
    delete b;
  fButtons.clear();
  for (int32_t i = 0; i < fItems.Count(); ++i) {
    auto* button = new TRadioButton();
    button->SetText(fItems.Get(i));
    button->SetParent(this);
    button->OnClick = {ButtonClicked, button};
    fButtons.push_back(button);
  }
  if (fItemIndex >= fItems.Count()) fItemIndex = -1;
  if (fItemIndex >= 0) {
    fChoosing = true;
    fButtons[static_cast<size_t>(fItemIndex)]->SetChecked(true);
    fChoosing = false;
  }
  Arrange();
}

void TCustomRadioGroup::SetItemIndex(int32_t value) {
  if (value < -1 || value >= fItems.Count()) value = -1;
  if (value == fItemIndex) return;
  fItemIndex = value;
  if (value < 0) {
    for (TRadioButton* b : fButtons)
      b->SetChecked(false);
  } else {
    fChoosing = true;
    fButtons[static_cast<size_t>(value)]->SetChecked(true);
    fChoosing = false;
  }
  FireNotify(OnClick);
}

// A button checked by a click or by SetItemIndex.
void TCustomRadioGroup::ButtonClicked(void* data, std::span<const executor::TPSValueRef>,
                                      executor::TPSValueRef) {
  auto* button = static_cast<TRadioButton*>(data);
  auto* group = dynamic_cast<TCustomRadioGroup*>(button->Parent());
  if (group == nullptr || group->fChoosing || !button->Checked()) return;
  const auto at = std::find(group->fButtons.begin(), group->fButtons.end(), button);
  if (at == group->fButtons.end()) return;
  group->SetItemIndex(static_cast<int32_t>(at - group->fButtons.begin()));
}

void TCustomRadioGroup::SetColumns(int32_t value) {
  fColumns = std::clamp(value, 1, 16);
  Arrange();
}

void TCustomRadioGroup::Resized() {
  TCustomGroupBox::Resized();
  Arrange();
}

// Column by column, top to bottom, below the caption.
void TCustomRadioGroup::Arrange() {
  const int32_t n = static_cast<int32_t>(fButtons.size());
  if (n == 0) return;
  const int32_t rows = (n + fColumns - 1) / fColumns;
  const int32_t cellWidth = std::max((fWidth - 16) / fColumns, 0);
  const int32_t cellHeight = std::max((fHeight - 24) / rows, 0);
  for (int32_t i = 0; i < n; ++i)
    fButtons[static_cast<size_t>(i)]->SetBounds(
        8 + (i / rows) * cellWidth, 20 + (i % rows) * cellHeight, cellWidth, cellHeight);
}

}  // namespace tarvo::classlib
