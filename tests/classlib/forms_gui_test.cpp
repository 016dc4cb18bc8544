// Forms and controls with their widget peers, on Qt's offscreen platform through the GUI
// module as tvRun loads it: what the peers show, and the events they send back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/classlib/buttons.h"
#include "engine/classlib/controls.h"
#include "engine/classlib/extctrls.h"
#include "engine/classlib/forms.h"
#include "engine/executor/accessors.h"
#include "host/runtime.h"
#include "platform/widget_peers.h"
#include "tests/classlib/offscreen_windows.h"

namespace tarvo::classlib {
namespace {

using test::kOffscreen;
using test::Settle;

constexpr uint32_t WM_CLOSE = 0x0010, WM_KEYDOWN = 0x0100, WM_CHAR = 0x0102,
                   WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202, WM_RBUTTONDOWN = 0x0204;

int32_t At(int32_t x, int32_t y) {
  return y << 16 | x;
}

// Sets as their bits, characters as their codes, the rest as integers.
int64_t ValueOf(const executor::TPSValueRef& v) {
  if (v.Type->BaseType == executor::TPSBaseType::Set) {
    uint32_t bits = 0;
    const auto& set = static_cast<const executor::TPSTypeRec_Set&>(*v.Type);
    std::memcpy(&bits, v.Data, std::min<size_t>(sizeof bits, set.SetByteSize()));
    return bits;
  }
  if (v.Type->BaseType == executor::TPSBaseType::Char) return *static_cast<unsigned char*>(v.Data);
  return executor::ReadInt32(v.Data, v.Type);
}

// What a handler was called with: each argument as an integer (objects left out).
struct TRecorder {
  std::vector<std::vector<int64_t>> Calls;
  // Written into the first var parameter when set.
  int32_t Replace = -1;

  executor::TPSEventHandler Handler() {
    return {[](void* data, std::span<const executor::TPSValueRef> args, executor::TPSValueRef) {
              auto& self = *static_cast<TRecorder*>(data);
              std::vector<int64_t> values;
              for (size_t i = 1; i < args.size(); ++i)
                values.push_back(ValueOf(args[i]));
              self.Calls.push_back(values);
              if (self.Replace >= 0 && args.size() > 1)
                executor::WriteUInt(args[1].Data, args[1].Type,
                                    static_cast<uint32_t>(self.Replace));
            },
            this};
  }
};

uint32_t PixelAt(const platform::TDecodedImage& image, int32_t x, int32_t y) {
  return image.Pixels[static_cast<size_t>(y) * image.Width + x] & 0xFFFFFF;
}

TEST(FormPeers, ShowsChildrenAtTheirGeometry) {
  ASSERT_TRUE(kOffscreen && platform::CanShowWindows());
  TForm form;
  form.SetBounds(0, 0, 200, 100);
  form.Brush()->SetColor(0xFFFFFF);
  auto* panel = new TWinControl();
  panel->SetBounds(10, 20, 50, 30);
  panel->Brush()->SetColor(0x0000FF);  // red, in colour-value order
  panel->SetParent(&form);
  auto* inner = new TWinControl();
  inner->SetBounds(5, 5, 10, 10);
  inner->Brush()->SetColor(0xFF0000);  // blue
  inner->SetParent(panel);
  auto* bottom = new TWinControl();
  bottom->SetHeight(15);
  bottom->Brush()->SetColor(0x00FF00);
  bottom->SetParent(&form);
  bottom->SetAlign(alBottom);
  EXPECT_FALSE(form.HasPeer());
  form.Show();
  Settle();
  ASSERT_TRUE(inner->HasPeer());
  platform::TDecodedImage shot = platform::GrabPeer(form.Peer());
  ASSERT_EQ(shot.Width, 200);
  ASSERT_EQ(shot.Height, 100);
  EXPECT_EQ(PixelAt(shot, 12, 22), 0xFF0000u);
  EXPECT_EQ(PixelAt(shot, 16, 26), 0x0000FFu);
  EXPECT_EQ(PixelAt(shot, 150, 50), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(shot, 150, 90), 0x00FF00u);
  // A colour changed later reaches the peer; a window resized by the person realigns.
  panel->Brush()->SetColor(0x000000);
  platform::SetPeerGeometry(form.Peer(), 0, 0, 240, 120);
  Settle();
  EXPECT_EQ(form.Width(), 240);
  EXPECT_EQ(bottom->Top(), 105);
  EXPECT_EQ(bottom->Width(), 240);
  shot = platform::GrabPeer(form.Peer());
  EXPECT_EQ(PixelAt(shot, 12, 22), 0x000000u);
  EXPECT_EQ(PixelAt(shot, 230, 110), 0x00FF00u);
}

TEST(FormPeers, MouseEventsComeRelativeToTheControl) {
  TForm form;
  form.SetBounds(0, 0, 200, 100);
  auto* panel = new TWinControl();
  panel->SetBounds(40, 30, 60, 40);
  panel->SetParent(&form);
  TRecorder down, clicks;
  panel->OnMouseDown = down.Handler();
  panel->OnClick = clicks.Handler();
  panel->Perform(WM_RBUTTONDOWN, 0, At(3, 4));
  panel->Perform(WM_LBUTTONDOWN, 0, At(7, 9));
  panel->Perform(WM_LBUTTONUP, 0, At(7, 9));
  ASSERT_EQ(down.Calls.size(), 2u);
  const int64_t right = 1 << ssRight, left = 1 << ssLeft;
  EXPECT_EQ(down.Calls[0], (std::vector<int64_t>{mbRight, right, 3, 4}));
  EXPECT_EQ(down.Calls[1], (std::vector<int64_t>{mbLeft, left, 7, 9}));
  EXPECT_EQ(clicks.Calls.size(), 1u);
  // A release outside the control is no click.
  panel->Perform(WM_LBUTTONDOWN, 0, At(7, 9));
  panel->Perform(WM_LBUTTONUP, 0, At(70, 9));
  EXPECT_EQ(clicks.Calls.size(), 1u);
}

TEST(FormPeers, KeysArriveAsVirtualKeysThatHandlersMaySwallow) {
  TForm form;
  auto* panel = new TWinControl();
  panel->SetParent(&form);
  TRecorder down, press;
  panel->OnKeyDown = down.Handler();
  panel->OnKeyPress = press.Handler();
  const std::vector<int64_t> keys{13, 27, 'A', '7', 112, 37, 40, 46};
  for (int64_t key : keys)
    panel->Perform(WM_KEYDOWN, static_cast<int32_t>(key), 0);
  std::vector<int64_t> seen;
  for (const auto& call : down.Calls)
    seen.push_back(call[0]);
  EXPECT_EQ(seen, keys);
  panel->Perform(WM_CHAR, 'x', 0);
  ASSERT_FALSE(press.Calls.empty());
  EXPECT_EQ(press.Calls.back()[0], 'x');
  // Key := 0 in OnKeyDown keeps the character from coming.
  const size_t pressed = press.Calls.size();
  down.Replace = 0;
  panel->Perform(WM_KEYDOWN, 'B', 0);
  EXPECT_EQ(press.Calls.size(), pressed);
}

TEST(FormPeers, AHandlerErrorComesBackAfterTheWindowCall) {
  TForm form;
  int calls = 0;
  form.OnClick = {[](void* data, std::span<const executor::TPSValueRef>, executor::TPSValueRef) {
                    ++*static_cast<int*>(data);
                    throw std::runtime_error("handler failed");
                  },
                  &calls};
  form.Perform(WM_LBUTTONDOWN, 0, At(1, 1));
  EXPECT_THROW(form.Perform(WM_LBUTTONUP, 0, At(1, 1)), std::runtime_error);
  EXPECT_EQ(calls, 1);
  // Nothing is left pending: the next call goes through.
  form.OnClick = {};
  EXPECT_NO_THROW(form.Perform(WM_LBUTTONUP, 0, At(1, 1)));
}

// The close button of a form that is not modal asks OnCloseQuery, then OnClose; caHide hides.
TEST(FormPeers, TheCloseButtonAsksTheForm) {
  TForm form;
  TRecorder query, close;
  form.OnCloseQuery = query.Handler();
  form.OnClose = close.Handler();
  form.Show();
  query.Replace = 0;  // CanClose := False
  form.Perform(WM_CLOSE, 0, 0);
  EXPECT_TRUE(form.Visible());
  EXPECT_TRUE(close.Calls.empty());
  query.Replace = 1;
  form.Perform(WM_CLOSE, 0, 0);
  EXPECT_FALSE(form.Visible());
  ASSERT_EQ(close.Calls.size(), 1u);
  EXPECT_EQ(close.Calls[0][0], caHide);
}

// A panel paints, from its edge in, the line of bsSingle, the outer bevel, its border, the inner
// bevel (each bevel line BevelWidth wide, a raised one light at the top left) and its colour;
// read along the diagonal from its top left corner, and at its bottom right one.
TEST(FormPeers, PanelsPaintTheirBevels) {
  const uint32_t light = platform::ResolveColor(0x80000014);
  const uint32_t dark = platform::ResolveColor(0x80000010);
  const uint32_t line = platform::ResolveColor(0x80000006);
  constexpr uint32_t red = 0xFF0000;
  ASSERT_NE(light, dark);
  struct TCase {
    TPanelBevel Outer, Inner;
    int32_t BevelWidth, BorderWidth;
    uint8_t BorderStyle;
    std::vector<uint32_t> Diagonal;
    uint32_t Corner;
  };
  const TCase cases[] = {
      {bvRaised, bvNone, 1, 0, 0, {light, red, red}, dark},
      {bvLowered, bvNone, 2, 0, 0, {dark, dark, red}, light},
      {bvRaised, bvLowered, 1, 2, 0, {light, red, red, dark, red}, dark},
      {bvNone, bvNone, 1, 0, 0, {red, red}, red},
      {bvRaised, bvNone, 1, 0, 1, {line, light, red}, line},
      {bvSpace, bvRaised, 1, 0, 0, {red, light, red}, red},
  };
  for (const TCase& c : cases) {
    TForm form;
    form.SetBounds(0, 0, 100, 60);
    auto* panel = new TPanel();
    panel->SetBounds(10, 10, 60, 30);
    panel->SetColor(0x0000FF);  // red
    panel->SetBevelOuter(c.Outer);
    panel->SetBevelInner(c.Inner);
    panel->SetBevelWidth(c.BevelWidth);
    panel->SetBorderWidth(c.BorderWidth);
    panel->SetBorderStyle(c.BorderStyle);
    panel->SetParent(&form);
    form.Show();
    Settle();
    const platform::TDecodedImage shot = platform::GrabPeer(form.Peer());
    std::vector<uint32_t> diagonal;
    for (int32_t i = 0; i < static_cast<int32_t>(c.Diagonal.size()); ++i)
      diagonal.push_back(PixelAt(shot, 10 + i, 10 + i));
    EXPECT_EQ(diagonal, c.Diagonal) << "outer " << int{c.Outer} << " inner " << int{c.Inner};
    EXPECT_EQ(PixelAt(shot, 69, 39), c.Corner) << "outer " << int{c.Outer};
  }
}

// The columns of [shot] within x0 .. x1 - 1 and rows y0 .. y1 - 1 that hold [rgb], as the box
// around them (left, top, right, bottom, all inclusive); left is -1 when none does.
struct TFound {
  int32_t Left = -1, Top = -1, Right = -1, Bottom = -1;
};
template <class Match>
TFound Find(const platform::TDecodedImage& shot, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
            Match match) {
  TFound f;
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x)
      if (match(PixelAt(shot, x, y))) {
        if (f.Left < 0 || x < f.Left) f.Left = x;
        if (f.Top < 0 || y < f.Top) f.Top = y;
        f.Right = std::max(f.Right, x);
        f.Bottom = std::max(f.Bottom, y);
      }
  return f;
}
TFound FindColor(const platform::TDecodedImage& shot, int32_t x0, int32_t y0, int32_t x1,
                 int32_t y1, uint32_t rgb) {
  return Find(shot, x0, y0, x1, y1, [rgb](uint32_t p) { return p == rgb; });
}

// A panel's colour and font, and a paint box's colour, show at the next loop pass: the panel
// paints its caption in its font's colour, centred or at the side its Alignment gives.
TEST(FormPeers, ColourAndFontChangesShowAtOnce) {
  TForm form;
  form.SetBounds(0, 0, 200, 80);
  auto* panel = new TPanel();
  panel->SetBounds(10, 10, 120, 40);
  panel->SetText("MMMM");
  panel->SetParent(&form);
  auto* box = new TPaintBox();
  box->SetBounds(150, 10, 30, 30);
  box->SetParent(&form);
  int paints = 0;
  box->OnPaint = {[](void* data, std::span<const executor::TPSValueRef>, executor::TPSValueRef) {
                    ++*static_cast<int*>(data);
                  },
                  &paints};
  form.Show();
  Settle();
  EXPECT_EQ(paints, 1);
  panel->SetColor(0x00FF00);          // lime
  panel->Font()->SetColor(0xFF0000);  // blue
  box->SetColor(0x00FFFF);            // yellow
  Settle();
  platform::TDecodedImage shot = platform::GrabPeer(form.Peer());
  EXPECT_EQ(PixelAt(shot, 13, 13), 0x00FF00u);
  const TFound centred = FindColor(shot, 10, 10, 130, 50, 0x0000FF);
  ASSERT_GE(centred.Left, 0);
  EXPECT_GT(centred.Left, 30);
  EXPECT_LT(centred.Right, 110);
  EXPECT_LT(std::abs((centred.Left + centred.Right) - (10 + 129)), 4);
  EXPECT_EQ(PixelAt(shot, 165, 25), 0xFFFF00u);
  EXPECT_EQ(paints, 2);
  panel->SetAlignment(0);  // taLeftJustify
  Settle();
  shot = platform::GrabPeer(form.Peer());
  const TFound left = FindColor(shot, 10, 10, 130, 50, 0x0000FF);
  ASSERT_GE(left.Left, 0);
  EXPECT_LT(left.Left, 16);
}

// A paint box's canvas writes in the box's font: the one it has when it is made and each one
// a script gives it, before and after the box has a peer; a font set on the canvas itself
// stays until the box's font changes again.
TEST(FormPeers, PaintBoxCanvasWritesInTheBoxFont) {
  TForm form;
  form.SetBounds(0, 0, 200, 100);
  auto* box = new TPaintBox();
  box->SetBounds(0, 0, 200, 100);
  box->SetColor(clWhite);
  box->SetParent(&form);
  const TFont plain;
  EXPECT_EQ(box->Canvas()->Font()->Name(), plain.Name());
  EXPECT_EQ(box->Canvas()->Font()->Size(), plain.Size());
  const int32_t plainHeight = box->Canvas()->TextHeight("M");
  box->Font()->SetSize(plain.Size() * 3);
  box->Font()->SetColor(0xFF0000);  // blue
  EXPECT_GT(box->Canvas()->TextHeight("M"), plainHeight * 2);
  box->Canvas()->TextOut(2, 2, "MM");
  form.Show();
  Settle();
  box->Font()->SetColor(0x00FF00);  // lime
  box->Canvas()->TextOut(2, 50, "MM");
  box->Canvas()->Font()->SetSize(plain.Size());
  EXPECT_EQ(box->Canvas()->Font()->Size(), plain.Size());
  EXPECT_EQ(box->Canvas()->Font()->Color(), 0x00FF00);
  Settle();
  const platform::TDecodedImage shot = platform::GrabPeer(form.Peer());
  const TFound blue = FindColor(shot, 0, 0, 200, 50, 0x0000FF);
  ASSERT_GE(blue.Left, 0);
  EXPECT_GT(blue.Bottom - blue.Top, plainHeight);
  EXPECT_GE(FindColor(shot, 0, 50, 200, 100, 0x00FF00).Left, 0);
}

// A shape, a bevel and an image show what lies behind them where they draw nothing: here a
// blue control below them, not the form's white.
TEST(FormPeers, ShapesBevelsAndImagesAreSeeThrough) {
  TForm form;
  form.SetBounds(0, 0, 200, 80);
  form.Brush()->SetColor(clWhite);
  auto* below = new TWinControl();
  below->SetBounds(0, 0, 200, 60);
  below->Brush()->SetColor(0xFF0000);  // blue
  below->SetParent(&form);
  auto* shape = new TShape();
  shape->SetBounds(10, 10, 40, 40);
  shape->SetShape(stEllipse);
  shape->Brush()->SetColor(0x0000FF);  // red
  shape->SetParent(&form);
  auto* bevel = new TBevel();
  bevel->SetBounds(60, 10, 40, 40);
  bevel->SetParent(&form);
  auto* image = new TImage();
  image->SetBounds(110, 10, 40, 40);
  image->Picture()->Bitmap()->SetSize(10, 10);
  image->SetCenter(true);
  image->SetParent(&form);
  form.Show();
  Settle();
  const platform::TDecodedImage shot = platform::GrabPeer(form.Peer());
  EXPECT_EQ(PixelAt(shot, 11, 11), 0x0000FFu);  // outside the ellipse
  EXPECT_EQ(PixelAt(shot, 30, 30), 0xFF0000u);
  EXPECT_EQ(PixelAt(shot, 80, 30), 0x0000FFu);  // inside the bevel
  EXPECT_NE(PixelAt(shot, 60, 10), 0x0000FFu);
  EXPECT_EQ(PixelAt(shot, 112, 12), 0x0000FFu);  // around the centred picture
  EXPECT_EQ(PixelAt(shot, 130, 30), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(shot, 30, 70), 0xFFFFFFu);  // the form where nothing is
}

// The painted controls on a white form: a shape's pen inside its bounds and its brush within,
// the square kinds centred; a bevel's shadow and highlight sides; an image's picture and what
// is drawn on its canvas later; a paint box's OnPaint and drawing outside it.
TEST(FormPeers, PaintedControlsShowWhatTheyDraw) {
  TForm form;
  form.SetBounds(0, 0, 200, 120);
  form.Brush()->SetColor(clWhite);
  auto* shape = new TShape();
  shape->SetBounds(10, 10, 40, 20);
  shape->Brush()->SetColor(0x0000FF);  // red
  shape->Pen()->SetWidth(2);
  shape->SetParent(&form);
  auto* bevel = new TBevel();
  bevel->SetBounds(60, 10, 20, 20);
  bevel->SetParent(&form);
  auto* image = new TImage();
  image->SetBounds(90, 10, 30, 30);
  image->Picture()->Bitmap()->SetSize(10, 10);
  image->Canvas()->Brush()->SetColor(0x00FF00);  // lime
  image->Canvas()->FillRect({0, 0, 10, 10});
  image->SetParent(&form);
  auto* box = new TPaintBox();
  box->SetBounds(130, 10, 40, 40);
  box->SetParent(&form);
  struct TPainter {
    TPaintBox* Box;
    int Calls = 0;
  } painter{box};
  box->OnPaint = {[](void* data, std::span<const executor::TPSValueRef>, executor::TPSValueRef) {
                    auto& p = *static_cast<TPainter*>(data);
                    ++p.Calls;
                    p.Box->Canvas()->Brush()->SetColor(0xFF0000);  // blue
                    p.Box->Canvas()->FillRect({0, 0, 10, 10});
                  },
                  &painter};
  form.Show();
  Settle();
  platform::TDecodedImage shot = platform::GrabPeer(form.Peer());
  EXPECT_EQ(PixelAt(shot, 10, 10), 0x000000u);  // a pen of 2 within the bounds
  EXPECT_EQ(PixelAt(shot, 11, 11), 0x000000u);
  EXPECT_EQ(PixelAt(shot, 12, 12), 0xFF0000u);  // the brush
  EXPECT_EQ(PixelAt(shot, 30, 20), 0xFF0000u);
  EXPECT_EQ(PixelAt(shot, 49, 29), 0x000000u);
  const uint32_t shadow = PixelAt(shot, 60, 10), light = PixelAt(shot, 79, 29);
  EXPECT_NE(shadow, light);
  EXPECT_EQ(PixelAt(shot, 60, 20), shadow);
  EXPECT_EQ(PixelAt(shot, 70, 29), light);
  EXPECT_EQ(PixelAt(shot, 70, 20), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(shot, 95, 15), 0x00FF00u);
  EXPECT_EQ(PixelAt(shot, 105, 25), 0xFFFFFFu);
  EXPECT_EQ(painter.Calls, 1);
  EXPECT_EQ(PixelAt(shot, 135, 15), 0x0000FFu);
  EXPECT_EQ(PixelAt(shot, 145, 25), 0xFFFFFFu);

  shape->SetShape(stSquare);  // 20 by 20, centred: x 20 to 39
  bevel->SetStyle(bsRaised);
  image->SetStretch(true);
  image->Canvas()->SetPixel(9, 9, clBlack);
  box->Canvas()->Brush()->SetColor(0x00FFFF);  // yellow, outside OnPaint
  box->Canvas()->FillRect({20, 20, 30, 30});
  Settle();
  shot = platform::GrabPeer(form.Peer());
  EXPECT_EQ(PixelAt(shot, 15, 20), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(shot, 20, 20), 0x000000u);
  EXPECT_EQ(PixelAt(shot, 22, 22), 0xFF0000u);
  EXPECT_EQ(PixelAt(shot, 39, 29), 0x000000u);
  EXPECT_EQ(PixelAt(shot, 45, 20), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(shot, 60, 10), light);
  EXPECT_EQ(PixelAt(shot, 79, 29), shadow);
  EXPECT_EQ(PixelAt(shot, 105, 25), 0x00FF00u);
  EXPECT_EQ(PixelAt(shot, 118, 38), 0x000000u);
  EXPECT_EQ(PixelAt(shot, 155, 35), 0xFFFF00u);
  EXPECT_EQ(PixelAt(shot, 135, 15), 0x0000FFu);

  box->SetBounds(130, 10, 60, 60);  // painted afresh, what was drawn kept
  Settle();
  shot = platform::GrabPeer(form.Peer());
  EXPECT_EQ(painter.Calls, 2);
  EXPECT_EQ(PixelAt(shot, 155, 35), 0xFFFF00u);
  EXPECT_EQ(PixelAt(shot, 180, 60), 0xFFFFFFu);
}

// Bit and speed buttons put their glyph before, after, above or below the caption, Margin
// from that edge and Spacing from the caption; with a Margin of -1 glyph and caption are
// centred together.
TEST(FormPeers, ButtonGlyphsFollowLayoutMarginAndSpacing) {
  struct TCase {
    bool Speed;
    TButtonLayout Layout;
    int32_t Margin, Spacing;
  };
  const TCase cases[] = {
      {false, blGlyphLeft, -1, 4},   {false, blGlyphRight, -1, 4}, {false, blGlyphTop, -1, 4},
      {false, blGlyphBottom, -1, 4}, {true, blGlyphBottom, -1, 4}, {true, blGlyphRight, 6, 4},
      {false, blGlyphLeft, 6, 20},   {true, blGlyphLeft, 6, -1},   {false, blGlyphTop, 3, 2},
  };
  const auto isText = [](uint32_t p) {
    return (p >> 16 & 0xFF) < 0x60 && (p >> 8 & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.Speed << " layout " << int{c.Layout}
                                    << " margin " << c.Margin << " spacing " << c.Spacing);
    TForm form;
    form.SetBounds(0, 0, 200, 100);
    form.Brush()->SetColor(clWhite);
    TControl* control;
    TBitmap* glyph;
    if (c.Speed) {
      auto* b = new TSpeedButton();
      b->SetLayout(c.Layout), b->SetMargin(c.Margin), b->SetSpacing(c.Spacing);
      glyph = b->Glyph();
      control = b;
    } else {
      auto* b = new TBitBtn();
      b->SetLayout(c.Layout), b->SetMargin(c.Margin), b->SetSpacing(c.Spacing);
      glyph = b->Glyph();
      control = b;
    }
    control->SetBounds(10, 10, 160, 70);
    control->SetText("Deploy");
    glyph->SetSize(8, 8);
    glyph->Canvas()->Brush()->SetColor(0x0000FF);  // red
    glyph->Canvas()->FillRect({0, 0, 8, 8});
    control->SetParent(&form);
    form.Show();
    Settle();
    const platform::TDecodedImage shot = platform::GrabPeer(form.Peer());
    const TFound g = FindColor(shot, 10, 10, 170, 80, 0xFF0000);
    const TFound t = Find(shot, 14, 14, 166, 76, isText);
    ASSERT_GE(g.Left, 0);
    ASSERT_GE(t.Left, 0);
    EXPECT_EQ(g.Right - g.Left, 7);
    const int32_t gap = c.Layout == blGlyphLeft    ? t.Left - g.Right - 1
                        : c.Layout == blGlyphRight ? g.Left - t.Right - 1
                        : c.Layout == blGlyphTop   ? t.Top - g.Bottom - 1
                                                   : g.Top - t.Bottom - 1;
    // The text's cell is a little larger than its ink.
    if (c.Spacing >= 0) {
      EXPECT_GE(gap, c.Spacing);
      EXPECT_LE(gap, c.Spacing + 4);
    } else {
      EXPECT_GT(gap, 20);
    }
    if (c.Margin >= 0) {
      const int32_t margin = c.Layout == blGlyphLeft    ? g.Left - 10
                             : c.Layout == blGlyphRight ? 169 - g.Right
                             : c.Layout == blGlyphTop   ? g.Top - 10
                                                        : 79 - g.Bottom;
      EXPECT_EQ(margin, c.Margin);
    } else {
      const bool across = c.Layout == blGlyphLeft || c.Layout == blGlyphRight;
      const int32_t from = across ? std::min(g.Left, t.Left) - 10 : std::min(g.Top, t.Top) - 10;
      const int32_t to =
          across ? 169 - std::max(g.Right, t.Right) : 79 - std::max(g.Bottom, t.Bottom);
      EXPECT_LE(std::abs(from - to), 3);
    }
  }
}

// A glyph of NumGlyphs images side by side shows one for each state: up, disabled, pressed
// and, for a speed button, down; a state without its image shows the up one.
TEST(FormPeers, ButtonGlyphsShowTheImageOfTheirState) {
  TForm form;
  form.SetBounds(0, 0, 200, 60);
  auto* speed = new TSpeedButton();
  speed->SetBounds(10, 10, 40, 30);
  speed->SetGroupIndex(1);
  speed->SetAllowAllUp(true);
  speed->SetNumGlyphs(4);
  auto* bit = new TBitBtn();
  bit->SetBounds(100, 10, 60, 30);
  bit->SetNumGlyphs(2);
  // Red, lime, blue and yellow, eight pixels each; the bit button's has the first two.
  for (TBitmap* strip : {speed->Glyph(), bit->Glyph()}) {
    const int32_t count = strip == speed->Glyph() ? 4 : 2;
    strip->SetSize(8 * count, 8);
    const TColor colors[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
    for (int32_t i = 0; i < count; ++i) {
      strip->Canvas()->Brush()->SetColor(colors[i]);
      strip->Canvas()->FillRect({i * 8, 0, i * 8 + 8, 8});
    }
  }
  speed->SetParent(&form);
  bit->SetParent(&form);
  form.Show();
  Settle();
  // The colours of the strip each button shows.
  const auto shown = [&form](int32_t x0, int32_t x1) {
    const platform::TDecodedImage shot = platform::GrabPeer(form.Peer());
    std::string seen;
    for (const auto& [rgb, name] : std::initializer_list<std::pair<uint32_t, char>>{
             {0xFF0000, 'r'}, {0x00FF00, 'l'}, {0x0000FF, 'b'}, {0xFFFF00, 'y'}})
      if (FindColor(shot, x0, 10, x1, 40, rgb).Left >= 0) seen += name;
    return seen;
  };
  EXPECT_EQ(shown(10, 50), "r");
  EXPECT_EQ(shown(100, 160), "r");
  speed->Perform(WM_LBUTTONDOWN, 0, At(5, 5));
  Settle();
  EXPECT_EQ(shown(10, 50), "b");
  speed->Perform(WM_LBUTTONUP, 0, At(5, 5));
  Settle();
  EXPECT_TRUE(speed->Down());
  EXPECT_EQ(shown(10, 50), "y");
  speed->SetEnabled(false);
  bit->SetEnabled(false);
  Settle();
  EXPECT_EQ(shown(10, 50), "l");
  EXPECT_EQ(shown(100, 160), "l");
  bit->SetEnabled(true);
  bit->Perform(WM_LBUTTONDOWN, 0, At(5, 5));
  Settle();
  EXPECT_EQ(shown(100, 160), "r");
  bit->Perform(WM_LBUTTONUP, 0, At(5, 5));
  bit->SetNumGlyphs(1);
  Settle();
  EXPECT_EQ(shown(100, 160), "rl");
}

// The forms a script shows outlive nothing of its run: they go at its end with their windows,
// and the application's handlers, which point into the run, are cleared.
TEST(FormPeers, ARunLeavesNoFormsOrHandlersBehind) {
  {
    host::TfrmRuntime host;
    host.RunSource({"var F: TForm;", "procedure Clicked(Sender: TObject);",
                    "begin WriteLn('late'); end;",
                    "procedure Idle(Sender: TObject; var Done: Boolean);", "begin end;", "begin",
                    "  F := TForm.CreateNew(nil);", "  F.OnClick := @Clicked;", "  F.Show;",
                    "  Application.OnIdle := @Idle;", "end."});
    ASSERT_TRUE(host.HasRun) << host.MessageText;
    EXPECT_EQ(Application().FormCount(), 1u);  // the host
    EXPECT_FALSE(Application().OnIdle);
  }
  EXPECT_EQ(Application().FormCount(), 0u);
  Application().ProcessMessages();
}

}  // namespace
}  // namespace tarvo::classlib
