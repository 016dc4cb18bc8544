// Menus as scripts see them: items in a tree under a menu, each with a caption, a short cut, a
// check mark (alone or in a radio group) and an OnClick handler; main menus and pop-up menus.
// The short-cut values keep the Windows encoding: the virtual key in the low byte, $2000 for
// Shift, $4000 for Ctrl, $8000 for Alt. The first main menu a form owns is its menu bar once
// the form has a window; a pop-up menu gets its window when it pops up. A change to the items
// reaches the window at the next pass of an event loop.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/classlib/controls.h"
#include "engine/classlib/objects.h"
#include "engine/compiler/compiler.h"
#include "engine/executor/classes.h"
#include "engine/executor/exec.h"

namespace tarvo::classlib {

extern const executor::TPSClassInfo kMenuItemClass;
extern const executor::TPSClassInfo kMenuClass;
extern const executor::TPSClassInfo kMainMenuClass;
extern const executor::TPSClassInfo kPopupMenuClass;

using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

// The shift-state bits of the controls library (ssShift, ssAlt, ssCtrl).
constexpr uint32_t kShiftBit = 1u << 0;
constexpr uint32_t kAltBit = 1u << 1;
constexpr uint32_t kCtrlBit = 1u << 2;

TShortCut ShortCut(uint16_t key, uint32_t shift);
void ShortCutToKey(TShortCut shortCut, uint16_t& key, uint32_t& shift);
// "Ctrl+S", "Shift+Ctrl+F5", "Alt+Del"; "" for 0 or a key without a name.
std::string ShortCutToText(TShortCut shortCut);
// The inverse of ShortCutToText, ignoring case; 0 for a text that names no short cut.
TShortCut TextToShortCut(std::string_view text);

enum TFindItemKind : uint8_t { fkCommand, fkHandle, fkShortCut };
class TForm;
class TMenu;
enum TPopupAlignment : uint8_t { paLeft, paRight, paCenter };
enum TTrackButton : uint8_t { tbRightButton, tbLeftButton };

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner = nullptr);
  ~TMenuItem() override;
  const executor::TPSClassInfo& ClassInfo() const override { return kMenuItemClass; }

  // A number of its own, unique in the run; also its Handle.
  uint16_t Command() const { return fCommand; }
  uint32_t Handle() const { return fCommand; }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EMenuError for an index outside 0 .. Count - 1.
  TMenuItem* Items(int32_t index) const;
  TMenuItem* Parent() const { return fParent; }
  // The position under its parent, -1 without one; setting it moves the item.
  int32_t MenuIndex() const;
  void SetMenuIndex(int32_t value);

  // Raises EMenuError for an item already under a parent, for this item or one of its
  // parents, and for an index outside 0 .. Count.
  void Insert(int32_t index, TMenuItem* item);
  void Add(TMenuItem* item) { Insert(Count(), item); }
  // Takes the item out without freeing it.
  void Delete(int32_t index);
  void Remove(TMenuItem* item);
  // Frees every sub-item.
  void Clear();
  int32_t IndexOf(const TMenuItem* item) const;
  // Calls OnClick when the item is enabled.
  virtual void Click();
  TComponent* GetParentComponent() const;
  bool HasParent() const { return fParent != nullptr; }
  // The item itself or a sub-item, at any depth, matching [value] as [kind] says.
  TMenuItem* Find(uint32_t value, TFindItemKind kind);

  const std::string& Caption() const { return fCaption; }
  void SetCaption(std::string_view value);
  bool IsLine() const { return fCaption == "-"; }
  bool Checked() const { return fChecked; }
  // Checking a radio item unchecks the other radio items of its group under the same parent.
  void SetChecked(bool value);
  bool Default() const { return fDefault; }
  void SetDefault(bool value);
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool value);
  uint8_t GroupIndex() const { return fGroupIndex; }
  void SetGroupIndex(uint8_t value);
  int32_t HelpContext() const { return fHelpContext; }
  void SetHelpContext(int32_t value) { fHelpContext = value; }
  const std::string& Hint() const { return fHint; }
  void SetHint(std::string_view value) { fHint = value; }
  bool RadioItem() const { return fRadioItem; }
  void SetRadioItem(bool value);
  TShortCut GetShortCut() const { return fShortCut; }
  void SetShortCut(TShortCut value);
  bool Visible() const { return fVisible; }
  void SetVisible(bool value);

  executor::TPSEventHandler OnClick;

 protected:
  // Leaves the parent and frees the sub-items.
  void BeforeFree() override;

 private:
  friend class TMenu;
  void UncheckGroup();
  // Tells the menu of the tree that its window is to be brought up to date.
  void Changed();

  std::vector<TMenuItem*> fItems;
  TMenuItem* fParent = nullptr;
  TMenu* fMenu = nullptr;  // the menu whose root this item is
  uint16_t fCommand;
  std::string fCaption;
  std::string fHint;
  bool fChecked = false;
  bool fDefault = false;
  bool fEnabled = true;
  bool fRadioItem = false;
  bool fVisible = true;
  uint8_t fGroupIndex = 0;
  int32_t fHelpContext = 0;
  TShortCut fShortCut = 0;
};

// A tree of items under Items, an item of its own that no script frees. Its window (a bar or
// a pop-up) clicks the item chosen.
class TMenu : public TComponent, public TPeerClient {
 public:
  explicit TMenu(TComponent* owner = nullptr);
  ~TMenu() override;
  const executor::TPSClassInfo& ClassInfo() const override { return kMenuClass; }

  TMenuItem* Items() const { return fItems.get(); }
  uint32_t Handle() const { return fItems->Handle(); }
  // Clicks the item of that command; False when there is none.
  bool DispatchCommand(uint16_t command);
  TMenuItem* FindItem(int32_t value, TFindItemKind kind);
  bool IsRightToLeft() const { return false; }
  bool ParentBiDiMode() const { return fParentBiDiMode; }
  void SetParentBiDiMode(bool value) { fParentBiDiMode = value; }

  // An item chosen in the window: teClick with the item's Command as Key.
  void PeerEvent(TarvoEvent& event) override;
  bool HasPeer() const { return fPeer != nullptr; }
  // The window is to be brought up to date at the next pass of an event loop.
  void Changed();
  // Brings the windows of the menus changed since the last pass up to date.
  static void UpdateChanged();

 protected:
  // Brings the window up to date with the items, or takes it away; a plain menu has none.
  virtual void UpdatePeer() {}
  void MakePeer(TarvoMenuKind kind, platform::TPeer window);
  void SendItems();
  void DropPeer();
  void BeforeFree() override;

  platform::TMenuPeer fPeer = nullptr;
  platform::TPeer fPeerWindow = nullptr;  // the window a bar is on

 private:
  std::unique_ptr<TMenuItem> fItems;
  bool fParentBiDiMode = true;
  bool fPending = false;
};

// The first main menu a form owns is the form's menu bar; the others wait until it goes.
class TMainMenu final : public TMenu {
 public:
  explicit TMainMenu(TComponent* owner = nullptr) : TMenu(owner) {}
  const executor::TPSClassInfo& ClassInfo() const override { return kMainMenuClass; }

 protected:
  void UpdatePeer() override;
  void BeforeFree() override;

 private:
  friend void UpdateFormMenus(TForm& form, bool newWindow);
};

// Shows the form's menu bar (its first main menu) on its window, and takes the windows of its
// other main menus away. [newWindow]: the form's window was just made, any bar made before
// went with the window before it.
void UpdateFormMenus(TForm& form, bool newWindow = false);

// A right click at the client point [x], [y] of [control]: the pop-up menu of the control, or
// of the nearest parent that has one, pops up there when its AutoPopup is set. An edit, memo
// or combo box without one keeps the desktop's menu of its text.
void AutoPopup(TControl& control, int32_t x, int32_t y);

class TPopupMenu final : public TMenu {
 public:
  explicit TPopupMenu(TComponent* owner = nullptr) : TMenu(owner) {}
  const executor::TPSClassInfo& ClassInfo() const override { return kPopupMenuClass; }

  // Calls OnPopup, so that the handler can prepare the items, then shows the menu at the
  // screen point (when windows can run) and returns; the item chosen is clicked while an
  // event loop runs.
  virtual void Popup(int32_t x, int32_t y);

  TComponent* PopupComponent() const { return fPopupComponent; }
  void SetPopupComponent(TComponent* value);
  TPopupAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TPopupAlignment value) { fAlignment = value; }
  bool AutoPopup() const { return fAutoPopup; }
  void SetAutoPopup(bool value) { fAutoPopup = value; }
  int32_t HelpContext() const { return fHelpContext; }
  void SetHelpContext(int32_t value) { fHelpContext = value; }
  TTrackButton TrackButton() const { return fTrackButton; }
  void SetTrackButton(TTrackButton value) { fTrackButton = value; }

  executor::TPSEventHandler OnPopup;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void UpdatePeer() override;

 private:
  TComponent* fPopupComponent = nullptr;
  TPopupAlignment fAlignment = paLeft;
  bool fAutoPopup = true;
  int32_t fHelpContext = 0;
  TTrackButton fTrackButton = tbRightButton;
};

// The menus library: its types and classes, POPUPMENU of TFORM, and the menu routines;
// the executor's side also registers SHORTCUT and SHORTCUTTOKEY.
void CompileMenusLibrary(compiler::TPSPascalCompiler& comp);
void ExecMenusLibrary(executor::TPSRuntimeClassImporter& ri, executor::TPSExec& exec);

}  // namespace tarvo::classlib
