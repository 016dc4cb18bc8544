// The controls library's host classes: every control is a model here holding its properties
// (the parent and its controls, geometry relative to the parent's client area, alignment,
// visibility, text, hint, cursor, z-order); a widget peer in the GUI module is made only when
// one is needed (shown, focused, measured on screen, sent a message). Aligned controls are
// laid out by the model itself.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/classlib/graphics.h"
#include "engine/classlib/hostvalues.h"
#include "engine/classlib/objects.h"
#include "platform/gui_module.h"
#include "platform/widget_peers.h"

namespace tarvo::classlib {

enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
enum TEShiftState : uint8_t {
  ssShift,
  ssAlt,
  ssCtrl,
  ssLeft,
  ssRight,
  ssMiddle,
  ssDouble,
  ssMeta,
  ssSuper,
  ssHyper,
  ssAltGr,
  ssCaps,
  ssNum,
  ssScroll,
  ssTriple,
  ssQuad,
};
using TShiftState = TSmallSet<TEShiftState>;
inline constexpr uint32_t kShiftStateElements = 16;

inline constexpr int32_t mrNone = 0;
inline constexpr int32_t mrOk = 1;
inline constexpr int32_t mrCancel = 2;

extern const executor::TPSClassInfo kDragObjectClass;
extern const executor::TPSClassInfo kControlClass;
extern const executor::TPSClassInfo kWinControlClass;
extern const executor::TPSClassInfo kGraphicControlClass;
extern const executor::TPSClassInfo kCustomControlClass;

class TDragObject final : public TObject {
 public:
  const executor::TPSClassInfo& ClassInfo() const override { return kDragObjectClass; }
  void HideDragImage() {}
  void ShowDragImage() {}
};

class TWinControl;

// What the module's events reach: the context every peer and timer is made with.
class TPeerClient {
 public:
  virtual ~TPeerClient() = default;
  virtual void PeerEvent(TarvoEvent& event) = 0;
  // The context to hand the module, and the client it stands for.
  void* Context() { return this; }
  static TPeerClient& Of(void* context) { return *static_cast<TPeerClient*>(context); }
  // Sets, once, where the module's events go.
  static void RouteEvents();
};

class TControl : public TComponent, public TPeerClient {
 public:
  explicit TControl(TComponent* owner = nullptr);
  ~TControl() override;
  const executor::TPSClassInfo& ClassInfo() const override { return kControlClass; }

  TWinControl* Parent() const { return fParent; }
  // Moves the control into [parent]'s controls, last in z-order; nil takes it out.
  virtual void SetParent(TWinControl* parent);
  bool HasParent() const { return fParent != nullptr; }

  int32_t Left() const { return fLeft; }
  int32_t Top() const { return fTop; }
  int32_t Width() const { return fWidth; }
  int32_t Height() const { return fHeight; }
  void SetLeft(int32_t value) { SetBounds(value, fTop, fWidth, fHeight); }
  void SetTop(int32_t value) { SetBounds(fLeft, value, fWidth, fHeight); }
  void SetWidth(int32_t value) { SetBounds(fLeft, fTop, value, fHeight); }
  void SetHeight(int32_t value) { SetBounds(fLeft, fTop, fWidth, value); }
  // Negative sizes become 0. An aligned control keeps only what its alignment leaves it.
  virtual void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height);
  int32_t ClientWidth() const { return fWidth; }
  int32_t ClientHeight() const { return fHeight; }
  void SetClientWidth(int32_t value) { SetWidth(value); }
  void SetClientHeight(int32_t value) { SetHeight(value); }

  TAlign Align() const { return fAlign; }
  void SetAlign(TAlign value);
  bool Visible() const { return fVisible; }
  virtual void SetVisible(bool value);
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool value);
  const std::string& Hint() const { return fHint; }
  void SetHint(std::string_view value);
  bool ShowHint() const { return fShowHint; }
  void SetShowHint(bool value);
  int32_t Cursor() const { return fCursor; }
  void SetCursor(int32_t value);
  const std::string& Text() const { return fText; }
  virtual void SetText(std::string_view value);

  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  void BringToFront();
  void SendToBack();
  // Controls that paint themselves paint again; windows repaint by themselves.
  virtual void Invalidate() {}
  void Refresh() { Invalidate(); }
  void Repaint() { Invalidate(); }
  void Update() {}
  bool Dragging() const { return false; }
  TPoint ClientToScreen(TPoint point);
  TPoint ScreenToClient(TPoint point);
  int32_t GetTextBuf(TPCharBuffer buffer, int32_t bufSize) const;
  int32_t GetTextLen() const { return static_cast<int32_t>(fText.size()); }
  void SetTextBuf(std::string_view buffer) { SetText(buffer); }
  // Windows messages that mean input (mouse buttons, keys, characters) or closing reach the
  // control as that input through its peer; without a display nothing happens and the
  // result is 0.
  int32_t Perform(uint32_t msg, int32_t wparam, int32_t lparam);

  // What the standard controls publish: colour and font (clDefault and a font nobody
  // changed leave the desktop's own), and the settings of their parent they follow.
  TColor Color() const { return fColor; }
  void SetColor(TColor value);
  TFont* Font();
  void SetFont(TFont* value);
  bool ParentColor() const { return fParentColor; }
  void SetParentColor(bool value) { fParentColor = value; }
  bool ParentFont() const { return fParentFont; }
  void SetParentFont(bool value) { fParentFont = value; }
  bool ParentShowHint() const { return fParentShowHint; }
  void SetParentShowHint(bool value) { fParentShowHint = value; }
  // Controls are not dragged on Linux: the drag settings and events are kept only.
  int32_t DragCursor() const { return fDragCursor; }
  void SetDragCursor(int32_t value) { fDragCursor = value; }
  uint8_t DragMode() const { return fDragMode; }
  void SetDragMode(uint8_t value) { fDragMode = value; }
  // The pop-up menu of the control (a TPopupMenu); nil once that menu is freed.
  TComponent* PopupMenu() const { return fPopupMenu; }
  void SetPopupMenu(TComponent* menu);

  // Events the standard controls publish.
  executor::TPSEventHandler OnClick, OnDblClick, OnMouseDown, OnMouseUp, OnMouseMove, OnKeyDown,
      OnKeyUp, OnKeyPress, OnEnter, OnExit, OnResize, OnChange, OnDragDrop, OnDragOver, OnEndDrag,
      OnStartDrag;

  // ---- the peer ----
  platform::TPeer Peer() const { return fPeer; }
  bool HasPeer() const { return fPeer != nullptr; }
  // Makes the peer (and its parent's first) when windows can run; false when it cannot.
  bool PeerNeeded();
  // Makes the peers of this control and everything in it.
  virtual void MakePeers();
  // An event from the peer.
  void PeerEvent(TarvoEvent& event) override;
  // Enter (13) and Escape (27) that no control took reach the form, which asks its controls
  // in order: a default or cancel button clicks itself and says so.
  virtual bool AnswersKey(int32_t /*key*/) { return false; }
  // The lines or items of the control (TControlStrings) changed.
  virtual void ItemsChanged() {}

 protected:
  virtual TarvoPeerKind PeerKind() const { return tpControl; }
  // Copies the model's state to a new peer.
  virtual void ApplyToPeer();
  // Peer visibility: a control shows when it is visible.
  virtual bool PeerShown() const { return fVisible; }
  virtual void Resized();
  void DestroyPeer();
  void UpdatePeerGeometry();
  void FireNotify(const executor::TPSEventHandler& handler);
  // Layout by the parent changes geometry without asking for another layout.
  friend class TWinControl;
  void PlaceBy(int32_t x, int32_t y, int32_t width, int32_t height);
  void Notification(TComponent* component, TOperation operation) override;
  // The colour and font to the peer; controls that paint themselves paint again instead.
  virtual void ApplyColorAndFont();
  // The script changed Font: the control no longer follows its parent's, and its peer shows it.
  virtual void FontChanged();

  TWinControl* fParent = nullptr;
  int32_t fLeft = 0, fTop = 0, fWidth = 0, fHeight = 0;
  TAlign fAlign = alNone;
  bool fVisible = true;
  bool fEnabled = true;
  std::string fHint;
  bool fShowHint = false;
  int32_t fCursor = 0;
  std::string fText;
  platform::TPeer fPeer = nullptr;
  TColor fColor = clDefault;
  std::unique_ptr<TFont> fFont;
  bool fParentColor = false;
  bool fParentFont = true;
  bool fParentShowHint = true;
  int32_t fDragCursor = -12;  // crDrag
  uint8_t fDragMode = 0;
  TComponent* fPopupMenu = nullptr;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner = nullptr);
  ~TWinControl() override;
  const executor::TPSClassInfo& ClassInfo() const override { return kWinControlClass; }

  int32_t ControlCount() const { return static_cast<int32_t>(fControls.size()); }
  // Raises EListError-like EClassesError for an index outside the list.
  TControl* Controls(int32_t index) const;
  const std::vector<TControl*>& ControlList() const { return fControls; }
  bool ContainsControl(const TControl* control) const;
  void RemoveControl(TControl* control);
  void InsertControl(TControl* control);

  // Lays out the aligned controls: top, bottom, left, right, then client ones, each kind in
  // control order, over what the ones before left of the client area.
  void Realign();
  void DisableAlign() { ++fAlignDisabled; }
  void EnableAlign();
  void UpdateControlState() { Realign(); }

  bool CanFocus() const;
  bool Focused();
  void SetFocus();
  bool HandleAllocated() const { return HasPeer(); }
  void HandleNeeded() { PeerNeeded(); }
  // A number for the peer, 0 while there is none; reading it makes the peer.
  int32_t Handle();
  bool Showing() const;
  int32_t TabOrder() const { return fTabOrder; }
  void SetTabOrder(int32_t value) { fTabOrder = value; }
  bool TabStop() const { return fTabStop; }
  void SetTabStop(bool value) { fTabStop = value; }
  TBrush* Brush() const { return fBrush.get(); }

  void MakePeers() override;

 protected:
  void ApplyToPeer() override;
  void Resized() override;
  // The part of the client area aligned controls share: all of it, unless a frame takes some.
  virtual TRect AlignArea() const { return {0, 0, ClientWidth(), ClientHeight()}; }

 private:
  friend class TControl;
  void Attach(TControl* control);
  void Detach(TControl* control);
  void Restack(TControl* control, bool toFront);

  std::vector<TControl*> fControls;  // z-order, the top last
  std::unique_ptr<TBrush> fBrush;
  int32_t fAlignDisabled = 0;
  bool fAligning = false;
  int32_t fTabOrder = -1;
  bool fTabStop = false;
};

class TGraphicControl : public TControl {
 public:
  using TControl::TControl;
  const executor::TPSClassInfo& ClassInfo() const override { return kGraphicControlClass; }
};

class TCustomControl : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const executor::TPSClassInfo& ClassInfo() const override { return kCustomControlClass; }
};

// The controls library's constants, types and classes; TDragObject comes before the types
// that name it, TWinControl is made known before TControl names it.
void CompileControlsLibrary(compiler::TPSPascalCompiler& comp);
void ExecControlsLibrary(executor::TPSRuntimeClassImporter& ri);

}  // namespace tarvo::classlib
