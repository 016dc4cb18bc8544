// The control models, their layout and their peers.
#include "engine/classlib/controls.h"

#include <algorithm>
#include <cstring>

#include "engine/classlib/errors.h"
#include "engine/classlib/eventargs.h"
#include "engine/classlib/menus.h"
#include "platform/drawing.h"

namespace tarvo::classlib {

namespace {

// Events of peers and timers reach the object they were made for.
void DispatchPeerEvent(void* context, TarvoEvent& event) {
  TPeerClient::Of(context).PeerEvent(event);
}

void FireMouse(const executor::TPSEventHandler& handler, TControl* sender, const TarvoEvent& e,
               bool withButton) {
  if (!handler) return;
  TEventArgs args;
  args.Object(sender);
  if (withButton) args.Enum(static_cast<TMouseButton>(e.Button));
  args.Set(TShiftState{static_cast<uint32_t>(e.Shift)}, kShiftStateElements).Int(e.X).Int(e.Y);
  args.Fire(handler);
}

}  // namespace

void TPeerClient::RouteEvents() {
  static const bool routed = [] {
    platform::SetPeerEventHandler(DispatchPeerEvent);
    return true;
  }();
  (void)routed;
}

constinit const executor::TPSClassInfo kDragObjectClass{"TDragObject", &kObjectClass, {}};

// ---- TControl ----

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  DestroyPeer();
  if (fParent) fParent->Detach(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == fParent) return;
  if (parent == this || (parent && dynamic_cast<TWinControl*>(this) &&
                         static_cast<TWinControl*>(this)->ContainsControl(parent)))
    throw EClassesError("A control cannot be its own parent");
  DestroyPeer();
  if (fParent) fParent->Detach(this);
  if (parent) parent->Attach(this);
}

void TControl::SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) {
  PlaceBy(x, y, width, height);
  if (fParent && fAlign != alNone) fParent->Realign();
}

void TControl::PlaceBy(int32_t x, int32_t y, int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const bool sized = width != fWidth || height != fHeight;
  if (!sized && x == fLeft && y == fTop) return;
  fLeft = x;
  fTop = y;
  fWidth = width;
  fHeight = height;
  UpdatePeerGeometry();
  if (sized) Resized();
}

void TControl::Resized() {
  FireNotify(OnResize);
}

void TControl::SetAlign(TAlign value) {
  if (value == fAlign) return;
  fAlign = value;
  if (fParent) fParent->Realign();
}

void TControl::SetVisible(bool value) {
  if (value == fVisible) return;
  fVisible = value;
  if (fPeer) platform::SetPeerVisible(fPeer, PeerShown());
  if (fParent && fAlign != alNone) fParent->Realign();
}

void TControl::SetEnabled(bool value) {
  fEnabled = value;
  if (fPeer) platform::SetPeerEnabled(fPeer, value);
}

void TControl::SetHint(std::string_view value) {
  fHint = value;
  if (fPeer) platform::SetPeerHint(fPeer, fHint, fShowHint);
}

void TControl::SetShowHint(bool value) {
  fShowHint = value;
  if (fPeer) platform::SetPeerHint(fPeer, fHint, fShowHint);
}

void TControl::SetCursor(int32_t value) {
  fCursor = value;
  if (fPeer) platform::SetPeerCursor(fPeer, value);
}

void TControl::SetText(std::string_view value) {
  fText = value;
  if (fPeer) platform::SetPeerText(fPeer, fText);
}

void TControl::SetColor(TColor value) {
  fColor = value;
  fParentColor = false;
  if (fPeer) ApplyColorAndFont();
}

TFont* TControl::Font() {
  if (!fFont) {
    fFont = std::make_unique<TFont>();
    fFont->SetChangeHook([](void* data) { static_cast<TControl*>(data)->FontChanged(); }, this);
  }
  return fFont.get();
}

void TControl::FontChanged() {
  fParentFont = false;
  if (fPeer) ApplyColorAndFont();
}

void TControl::SetFont(TFont* value) {
  if (value) Font()->Assign(value);
}

// The font goes to the peer only once a script changed it, the colour unless clDefault.
void TControl::ApplyColorAndFont() {
  if (fColor != clDefault && fColor != clNone)
    platform::SetPeerBackground(fPeer, platform::ResolveColor(static_cast<uint32_t>(fColor)));
  if (fFont && !fParentFont) {
    TarvoPaint paint{};
    paint.FontColor = static_cast<uint32_t>(fFont->Color());
    paint.FontName = fFont->Name().c_str();
    paint.FontPixels = fFont->Pixels();
    paint.FontStyle = static_cast<int32_t>(fFont->Style().Bits);
    paint.FontPitch = fFont->Pitch();
    platform::SetPeerFont(fPeer, paint);
  }
}

void TControl::BringToFront() {
  if (fParent) fParent->Restack(this, true);
}

void TControl::SendToBack() {
  if (fParent) fParent->Restack(this, false);
}

// Without a peer the screen is taken to start at the top form's client area.
TPoint TControl::ClientToScreen(TPoint point) {
  if (PeerNeeded()) {
    platform::MapPeerToScreen(fPeer, point.X, point.Y);
    return point;
  }
  for (const TControl* c = this; c != nullptr; c = c->fParent) {
    if (c->fParent == nullptr) break;
    point.X += c->fLeft;
    point.Y += c->fTop;
  }
  return point;
}

TPoint TControl::ScreenToClient(TPoint point) {
  const TPoint origin = ClientToScreen({0, 0});
  return {point.X - origin.X, point.Y - origin.Y};
}

int32_t TControl::GetTextBuf(TPCharBuffer buffer, int32_t bufSize) const {
  if (bufSize <= 0 || buffer.Data == nullptr) return 0;
  const size_t room = std::min<size_t>(static_cast<size_t>(bufSize) - 1, buffer.Size);
  const size_t n = std::min(room, fText.size());
  std::memcpy(buffer.Data, fText.data(), n);
  if (n < buffer.Size) buffer.Data[n] = '\0';
  return static_cast<int32_t>(n);
}

int32_t TControl::Perform(uint32_t msg, int32_t wparam, int32_t lparam) {
  if (!PeerNeeded()) return 0;
  return platform::PerformOnPeer(fPeer, msg, wparam, lparam);
}

bool TControl::PeerNeeded() {
  if (fPeer) return true;
  if (PeerKind() != tpWindow && fParent == nullptr) return false;
  if (!platform::CanShowWindows()) return false;
  if (fParent && !fParent->PeerNeeded()) return false;
  RouteEvents();
  fPeer = platform::CreatePeer(PeerKind(), fParent ? fParent->fPeer : nullptr, Context());
  if (!fPeer) return false;
  ApplyToPeer();
  return true;
}

void TControl::MakePeers() {
  PeerNeeded();
}

void TControl::ApplyToPeer() {
  UpdatePeerGeometry();
  if (!fText.empty()) platform::SetPeerText(fPeer, fText);
  if (!fEnabled) platform::SetPeerEnabled(fPeer, false);
  if (!fHint.empty()) platform::SetPeerHint(fPeer, fHint, fShowHint);
  if (fCursor != 0) platform::SetPeerCursor(fPeer, fCursor);
  ApplyColorAndFont();
  if (fPopupMenu) platform::SetPeerProperty(fPeer, tprOwnMenu, 1);
  platform::SetPeerVisible(fPeer, PeerShown());
}

void TControl::UpdatePeerGeometry() {
  if (fPeer) platform::SetPeerGeometry(fPeer, fLeft, fTop, fWidth, fHeight);
}

void TControl::DestroyPeer() {
  if (auto* self = dynamic_cast<TWinControl*>(this))
    for (TControl* c : self->ControlList())
      c->DestroyPeer();
  if (!fPeer) return;
  platform::TPeer peer = fPeer;
  fPeer = nullptr;
  platform::DestroyPeer(peer);
}

// A control with a pop-up menu of its own shows that one, not the desktop's.
void TControl::SetPopupMenu(TComponent* menu) {
  if (fPopupMenu != nullptr) RemoveFreeNotification(fPopupMenu);
  fPopupMenu = menu;
  if (menu != nullptr) FreeNotification(menu);
  if (fPeer) platform::SetPeerProperty(fPeer, tprOwnMenu, menu != nullptr);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == fPopupMenu) SetPopupMenu(nullptr);
}

void TControl::FireNotify(const executor::TPSEventHandler& handler) {
  if (handler) TEventArgs().Object(this).Fire(handler);
}

void TControl::PeerEvent(TarvoEvent& e) {
  switch (e.Kind) {
    case teClick:
      FireNotify(OnClick);
      break;
    case teDblClick:
      FireNotify(OnDblClick);
      break;
    case teMouseDown:
      FireMouse(OnMouseDown, this, e, true);
      break;
    case teMouseUp:
      FireMouse(OnMouseUp, this, e, true);
      if (e.Button == mbRight) AutoPopup(*this, e.X, e.Y);
      break;
    case teMouseMove:
      FireMouse(OnMouseMove, this, e, false);
      break;
    case teKeyDown:
    case teKeyUp: {
      const executor::TPSEventHandler& handler = e.Kind == teKeyDown ? OnKeyDown : OnKeyUp;
      if (!handler) break;
      uint16_t key = static_cast<uint16_t>(e.Key);
      TEventArgs()
          .Object(this)
          .VarWord(key)
          .Set(TShiftState{static_cast<uint32_t>(e.Shift)}, kShiftStateElements)
          .Fire(handler);
      e.Key = key;
      break;
    }
    case teKeyPress: {
      if (!OnKeyPress) break;
      char key = static_cast<char>(e.Key);
      TEventArgs().Object(this).VarChar(key).Fire(OnKeyPress);
      e.Key = static_cast<unsigned char>(key);
      break;
    }
    case teEnter:
      FireNotify(OnEnter);
      break;
    case teExit:
      FireNotify(OnExit);
      break;
    case teResize:
      // A window's size comes from the person; a child's is the model's own.
      if (PeerKind() == tpWindow) PlaceBy(fLeft, fTop, e.Width, e.Height);
      break;
    case teMove:
      if (PeerKind() == tpWindow) {
        fLeft = e.X;
        fTop = e.Y;
      }
      break;
    default:
      break;
  }
}

// ---- TWinControl ----

TWinControl::TWinControl(TComponent* owner) : TControl(owner), fBrush(std::make_unique<TBrush>()) {
  fBrush->SetColor(static_cast<TColor>(0x8000000F));  // clBtnFace
  fBrush->SetChangeHook(
      [](void* data) {
        auto* self = static_cast<TWinControl*>(data);
        if (self->fPeer)
          platform::SetPeerBackground(self->fPeer, platform::ResolveColor(self->fBrush->Color()));
      },
      this);
}

// The controls still inside go with their parent, as their peers do.
TWinControl::~TWinControl() {
  DestroyPeer();
  while (!fControls.empty()) {
    TControl* child = fControls.back();
    delete child;
  }
}

TControl* TWinControl::Controls(int32_t index) const {
  if (index < 0 || index >= ControlCount()) throw EClassesError("Control index out of bounds");
  return fControls[static_cast<size_t>(index)];
}

bool TWinControl::ContainsControl(const TControl* control) const {
  for (const TControl* c = control; c != nullptr; c = c->Parent())
    if (c == this) return true;
  return false;
}

void TWinControl::RemoveControl(TControl* control) {
  if (control && control->Parent() == this) control->SetParent(nullptr);
}

void TWinControl::InsertControl(TControl* control) {
  if (control) control->SetParent(this);
}

void TWinControl::Attach(TControl* control) {
  fControls.push_back(control);
  control->fParent = this;
  if (fPeer) control->MakePeers();
  Realign();
}

void TWinControl::Detach(TControl* control) {
  std::erase(fControls, control);
  control->fParent = nullptr;
  if (control->fAlign != alNone) Realign();
}

void TWinControl::Restack(TControl* control, bool toFront) {
  std::erase(fControls, control);
  if (toFront) {
    fControls.push_back(control);
  } else {
    fControls.insert(fControls.begin(), control);
  }
  if (control->fPeer) platform::RaisePeer(control->fPeer, toFront);
  Realign();
}

void TWinControl::EnableAlign() {
  if (fAlignDisabled > 0 && --fAlignDisabled == 0) Realign();
}

void TWinControl::Realign() {
  if (fAlignDisabled > 0 || fAligning) return;
  fAligning = true;
  const TRect area = AlignArea();
  int32_t left = area.Left, top = area.Top, right = area.Right, bottom = area.Bottom;
  for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
    // A control's handler may change the list: lay out a copy.
    const std::vector<TControl*> controls = fControls;
    for (TControl* c : controls) {
      if (c->Align() != kind || !c->Visible()) continue;
      const int32_t w = std::max(right - left, 0), h = std::max(bottom - top, 0);
      switch (kind) {
        case alTop:
          c->PlaceBy(left, top, w, c->Height());
          top += c->Height();
          break;
        case alBottom:
          c->PlaceBy(left, bottom - c->Height(), w, c->Height());
          bottom -= c->Height();
          break;
        case alLeft:
          c->PlaceBy(left, top, c->Width(), h);
          left += c->Width();
          break;
        case alRight:
          c->PlaceBy(right - c->Width(), top, c->Width(), h);
          right -= c->Width();
          break;
        default:
          c->PlaceBy(left, top, w, h);
          break;
      }
    }
  }
  fAligning = false;
}

void TWinControl::Resized() {
  Realign();
  TControl::Resized();
}

bool TWinControl::CanFocus() const {
  for (const TControl* c = this; c != nullptr; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() {
  return fPeer && platform::PeerHasFocus(fPeer);
}

void TWinControl::SetFocus() {
  if (!CanFocus()) throw EClassesError("Cannot focus a disabled or invisible window");
  if (PeerNeeded()) platform::FocusPeer(fPeer);
}

int32_t TWinControl::Handle() {
  if (!PeerNeeded()) return 0;
  return static_cast<int32_t>(reinterpret_cast<uintptr_t>(fPeer) & 0x7FFFFFFF);
}

bool TWinControl::Showing() const {
  for (const TControl* c = this; c != nullptr; c = c->Parent())
    if (!c->Visible()) return false;
  return fPeer != nullptr;
}

void TWinControl::MakePeers() {
  if (!PeerNeeded()) return;
  for (TControl* c : std::vector<TControl*>(fControls))
    c->MakePeers();
}

// Widgets of their own kind keep the desktop's look until the script colours them.
void TWinControl::ApplyToPeer() {
  const bool plain = PeerKind() == tpControl || PeerKind() == tpWindow;
  if (plain || fBrush->Color() != static_cast<TColor>(0x8000000F))
    platform::SetPeerBackground(fPeer, platform::ResolveColor(fBrush->Color()));
  TControl::ApplyToPeer();
}

}  // namespace tarvo::classlib
