// Menu items, menus and the short-cut texts.
#include "engine/classlib/menus.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/classlib/errors.h"
#include "engine/classlib/eventargs.h"
#include "engine/classlib/forms.h"
#include "engine/classlib/stdctrls.h"
#include "engine/executor/objecthandles.h"
#include "platform/widget_peers.h"

namespace tarvo::classlib {

namespace {

// Converts short cuts to and from text, keeps menu items in trees and shows those trees in
// platform windows. A change to an item climbs to the root, whose menu enters the shared gChanged
// queue once; UpdateChanged later empties that queue and lets the menus resend their rows. A
// choice in a window comes back as a command number, which is looked up in the tree and fires
// OnClick if the item is enabled. Freeing unlinks an item from its parent and sub-items, and a
// menu from the queue, before the object goes.
struct TKeyName {
  uint16_t Key;
  std::string_view Name;
};

// The named keys; letters and digits name themselves, F1 .. F12 are counted.
constexpr TKeyName kKeyNames[] = {
    {0x08, "BkSp"}, {0x09, "Tab"},   {0x0D, "Enter"}, {0x1B, "Esc"},  {0x20, "Space"},
    {0x21, "PgUp"}, {0x22, "PgDn"},  {0x23, "End"},   {0x24, "Home"}, {0x25, "Left"},
    {0x26, "Up"},   {0x27, "Right"}, {0x28, "Down"},  {0x2D, "Ins"},  {0x2E, "Del"},
};

// The order here is the order of the prefixes in a text: $6053 gives "Shift+Ctrl+S". Reading a
// text accepts them in any order.
constexpr std::array<std::pair<TShortCut, std::string_view>, 3> kModifiers{{
    {scShift, "Shift+"},
    {scCtrl, "Ctrl+"},
    {scAlt, "Alt+"},
}};

// Gives "" for a key without a name, which callers take as "no short cut". Letters match by their
// upper-case codes only, as virtual keys do.
std::string KeyName(uint16_t key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
    return std::string(1, static_cast<char>(key));
  // $70 gives "F1" and $7B gives "F12".
  if (key >= 0x70 && key <= 0x7B) return "F" + std::to_string(key - 0x70 + 1);
  for (const TKeyName& k : kKeyNames)
    if (k.Key == key) return std::string(k.Name);
  return {};
}

bool SameText(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has. The
  // casts to unsigned char are needed because toupper is undefined for negative values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// Inverts KeyName by trying the keys in turn, so a new name needs adding in one place only. The
// lowest key with the name wins.
uint16_t KeyOfName(std::string_view name) {
  // Without this test an empty text would equal the empty name of the first unnamed key and return
  // that key instead of 0.
  if (name.empty()) return 0;
  for (uint16_t key = 1; key < 0x100; ++key)
    if (SameText(KeyName(key), name)) return key;
  return 0;
}

// The last number given to an item; each new item takes the next one.
uint16_t gLastCommand = 0;

// Menus whose windows are to be brought up to date at the next pass of an event loop.
std::vector<TMenu*> gChanged;

// The rows of a menu's window: every sub-item of [item], each followed by its own.
void AddRows(const TMenuItem& item, std::vector<TarvoMenuItem>& rows) {
  for (int32_t i = 0; i < item.Count(); ++i) {
    const TMenuItem& sub = *item.Items(i);
    int32_t flags = 0;
    if (sub.Checked()) flags |= tmfChecked;
    if (sub.RadioItem()) flags |= tmfRadio;
    if (sub.Enabled()) flags |= tmfEnabled;
    if (sub.Visible()) flags |= tmfVisible;
    if (sub.Default()) flags |= tmfDefault;
    // Rows are flat, parents before children, and the sub-item count tells how they nest: File
    // with Open and Save, then Edit, gives the counts 2, 0, 0, 0.
    rows.push_back({sub.Caption().c_str(), sub.Command(), sub.GetShortCut(), flags,
                    sub.GroupIndex(), sub.Count()});
    AddRows(sub, rows);
  }
}

class EMenuError : public EClassesError {
 public:
  using EClassesError::EClassesError;
};

}  // namespace

TShortCut ShortCut(uint16_t key, uint32_t shift) {
  // The high byte belongs to the modifier bits, so a key reaching into it would be read back as a
  // modifier. Key $53 with Ctrl gives $4053.
  if ((key & 0xFF00) != 0) return 0;
  TShortCut result = key;
  if (shift & kShiftBit) result |= scShift;
  if (shift & kCtrlBit) result |= scCtrl;
  if (shift & kAltBit) result |= scAlt;
  return result;
}

void ShortCutToKey(TShortCut shortCut, uint16_t& key, uint32_t& shift) {
  key = shortCut & 0xFF;
  shift = 0;
  if (shortCut & scShift) shift |= kShiftBit;
  if (shortCut & scCtrl) shift |= kCtrlBit;
  if (shortCut & scAlt) shift |= kAltBit;
}

std::string ShortCutToText(TShortCut shortCut) {
  std::string name = KeyName(shortCut & 0xFF);
  if (name.empty()) return {};
  std::string text;
  for (const auto& [bit, prefix] : kModifiers)
    if (shortCut & bit) text += prefix;
  return text + name;
}

TShortCut TextToShortCut(std::string_view text) {
  TShortCut modifiers = 0;
  // Passes repeat until one strips nothing, which allows any order: "ctrl+shift+s" loses "ctrl+"
  // in the first pass and "shift+" in the second, and "s" then gives $6053.
  for (bool found = true; found;) {
    found = false;
    for (const auto& [bit, prefix] : kModifiers) {
      // The text must be longer than the prefix so that something is left to name the key. "Ctrl+"
      // alone is not stripped, names no key and gives 0.
      if (text.size() > prefix.size() && SameText(text.substr(0, prefix.size()), prefix)) {
        modifiers |= bit;
        text.remove_prefix(prefix.size());
        found = true;
      }
    }
  }
  const uint16_t key = KeyOfName(text);
  return key == 0 ? 0 : static_cast<TShortCut>(key | modifiers);
}

// ---- TMenuItem ----

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), fCommand(++gLastCommand) {
  // Restarting from 0 makes the next item take 1, so 0 is never an item's command.
  if (gLastCommand == 0xFFFF) gLastCommand = 0;
}

TMenuItem::~TMenuItem() {
  BeforeFree();
}

// Also run by the destructor; a second run finds no parent and no sub-items, so it unlinks nothing
// twice.
void TMenuItem::BeforeFree() {
  if (fParent != nullptr) fParent->Remove(this);
  // The sub-items go with the item.
  const std::vector<TMenuItem*> items = std::move(fItems);
  fItems.clear();
  for (TMenuItem* item : items) {
    // The sub-item is freed later, when this item may be gone; with its parent cleared, its own
    // BeforeFree does not call Remove on it.
    item->fParent = nullptr;
    executor::FreeObjectLater(item);
  }
  TComponent::BeforeFree();
}

TMenuItem* TMenuItem::Items(int32_t index) const {
  if (index < 0 || index >= Count()) throw EMenuError("Menu index out of range");
  return fItems[static_cast<size_t>(index)];
}

int32_t TMenuItem::MenuIndex() const {
  return fParent == nullptr ? -1 : fParent->IndexOf(this);
}

void TMenuItem::SetMenuIndex(int32_t value) {
  if (fParent == nullptr) return;
  TMenuItem* parent = fParent;
  // The upper bound is Count - 1 because Remove shortens the list before Insert. Of three items, 5
  // becomes 2, which is the end of the two that remain.
  value = std::clamp(value, 0, parent->Count() - 1);
  parent->Remove(this);
  parent->Insert(value, this);
}

// Only a root item has fMenu set, so the walk must reach the top. A tree not yet under a menu has
// nothing to tell.
void TMenuItem::Changed() {
  const TMenuItem* root = this;
  while (root->fParent != nullptr)
    root = root->fParent;
  if (root->fMenu != nullptr) root->fMenu->Changed();
}

void TMenuItem::SetCaption(std::string_view value) {
  fCaption = value;
  Changed();
}

void TMenuItem::SetDefault(bool value) {
  fDefault = value;
  Changed();
}

void TMenuItem::SetEnabled(bool value) {
  fEnabled = value;
  Changed();
}

void TMenuItem::SetShortCut(TShortCut value) {
  fShortCut = value;
  Changed();
}

void TMenuItem::SetVisible(bool value) {
  fVisible = value;
  Changed();
}

void TMenuItem::Insert(int32_t index, TMenuItem* item) {
  if (item == nullptr) return;
  if (item->fParent != nullptr) throw EMenuError("Menu inserted twice");
  // Walking up from this item finds [item] among its ancestors; a cycle would make Changed, Find
  // and AddRows run without end.
  for (const TMenuItem* p = this; p != nullptr; p = p->fParent)
    if (p == item) throw EMenuError("Menu inserted in itself");
  if (index < 0 || index > Count()) throw EMenuError("Menu index out of range");
  fItems.insert(fItems.begin() + index, item);
  item->fParent = this;
  // Needs fParent already set, as UncheckGroup looks for the siblings through it. The item coming
  // in keeps its check and the others of its group lose theirs.
  if (item->fRadioItem && item->fChecked) item->UncheckGroup();
  Changed();
}

void TMenuItem::Delete(int32_t index) {
  // Items checks the range and raises before anything is altered.
  TMenuItem* item = Items(index);
  fItems.erase(fItems.begin() + index);
  // Clearing the parent is what allows the item to be inserted again elsewhere.
  item->fParent = nullptr;
  Changed();
}

void TMenuItem::Remove(TMenuItem* item) {
  const int32_t index = IndexOf(item);
  if (index < 0) throw EMenuError("Sub-menu is not in menu");
  Delete(index);
}

void TMenuItem::Clear() {
  while (!fItems.empty()) {
    TMenuItem* item = fItems.back();
    fItems.pop_back();
    item->fParent = nullptr;
    executor::FreeObjectLater(item);
  }
  Changed();
}

int32_t TMenuItem::IndexOf(const TMenuItem* item) const {
  const auto it = std::find(fItems.begin(), fItems.end(), item);
  return it == fItems.end() ? -1 : static_cast<int32_t>(it - fItems.begin());
}

void TMenuItem::Click() {
  // The item itself is passed to the handler as its object argument.
  if (fEnabled && OnClick) TEventArgs().Object(this).Fire(OnClick);
}

TComponent* TMenuItem::GetParentComponent() const {
  if (fParent == nullptr) return nullptr;
  // The root item stands for its menu.
  if (fParent->fMenu != nullptr) return fParent->fMenu;
  return fParent;
}

// Searches depth first, this item before its sub-items, so the first match in menu order wins. The
// test for a nonzero fShortCut keeps a search for 0 from finding items that have no short cut.
TMenuItem* TMenuItem::Find(uint32_t value, TFindItemKind kind) {
  const bool match = (kind == fkCommand && value == fCommand) ||
                     (kind == fkHandle && value == Handle()) ||
                     (kind == fkShortCut && fShortCut != 0 && value == fShortCut);
  if (match) return this;
  for (TMenuItem* item : fItems)
    if (TMenuItem* found = item->Find(value, kind)) return found;
  return nullptr;
}

void TMenuItem::SetChecked(bool value) {
  fChecked = value;
  // Only checking touches the group; unchecking a radio item leaves its group with none checked.
  if (value && fRadioItem) UncheckGroup();
  Changed();
}

void TMenuItem::SetGroupIndex(uint8_t value) {
  fGroupIndex = value;
  // A checked radio item that moves to another group takes the check over from the item that had
  // it there.
  if (fRadioItem && fChecked) UncheckGroup();
  Changed();
}

void TMenuItem::SetRadioItem(bool value) {
  fRadioItem = value;
  if (fRadioItem && fChecked) UncheckGroup();
  Changed();
}

// Writes fChecked directly, without SetChecked and its notice for each sibling; the callers call
// Changed once afterwards.
void TMenuItem::UncheckGroup() {
  if (fParent == nullptr) return;
  for (TMenuItem* item : fParent->fItems)
    if (item != this && item->fRadioItem && item->fGroupIndex == fGroupIndex)
      item->fChecked = false;
}

// ---- TMenu ----

TMenu::TMenu(TComponent* owner) : TComponent(owner), fItems(std::make_unique<TMenuItem>()) {
  fItems->SetPart();
  // This link lets changes anywhere in the tree reach the menu, and marks the root for
  // GetParentComponent.
  fItems->fMenu = this;
  // A main menu may become its form's menu bar at the next pass.
  Changed();
}

TMenu::~TMenu() {
  std::erase(gChanged, this);
  try {
    DropPeer();
  } catch (...) {
    // An error a handler left while the window went has no one to reach.
  }
}

void TMenu::BeforeFree() {
  // A menu left in the queue would be updated by UpdateChanged after it is gone. The destructor
  // erases again, in case a change queued the menu after this point.
  std::erase(gChanged, this);
  fPending = false;
  DropPeer();
  TComponent::BeforeFree();
}

void TMenu::Changed() {
  // The flag keeps a menu in the queue at most once, however many items change before the next
  // pass.
  if (fPending) return;
  fPending = true;
  gChanged.push_back(this);
}

void TMenu::UpdateChanged() {
  while (!gChanged.empty()) {
    TMenu* menu = gChanged.back();
    gChanged.pop_back();
    // The menu leaves the queue and its flag is cleared before the update, so a change made during
    // UpdatePeer queues it again and this same loop handles it.
    menu->fPending = false;
    menu->UpdatePeer();
  }
}

void TMenu::MakePeer(TarvoMenuKind kind, platform::TPeer window) {
  // A window already made for the same place is kept. Pop-ups pass nullptr, so theirs is made once
  // and then reused.
  if (fPeer != nullptr && fPeerWindow == window) return;
  DropPeer();
  RouteEvents();
  fPeer = platform::CreateMenuPeer(kind, window, Context());
  fPeerWindow = window;
}

void TMenu::SendItems() {
  if (fPeer == nullptr) return;
  std::vector<TarvoMenuItem> rows;
  AddRows(*fItems, rows);
  platform::SetMenuPeerItems(fPeer, rows);
}

void TMenu::DropPeer() {
  if (fPeer == nullptr) return;
  platform::TMenuPeer peer = fPeer;
  // The fields are cleared before the window is destroyed, so code that runs during its
  // destruction finds no window and cannot destroy it twice.
  fPeer = nullptr;
  fPeerWindow = nullptr;
  platform::DestroyMenuPeer(peer);
}

void TMenu::PeerEvent(TarvoEvent& e) {
  if (e.Kind != teClick) return;
  // Looking the command up again, rather than keeping a pointer to the item, means that a choice
  // whose item has since left the tree finds nothing.
  TMenuItem* item = FindItem(e.Key, fkCommand);
  if (item != nullptr && item->Visible()) item->Click();
}

bool TMenu::DispatchCommand(uint16_t command) {
  TMenuItem* item = fItems->Find(command, fkCommand);
  // The root has a command too but is no row of the menu. True means the item was found, even if
  // it is disabled and Click did nothing.
  if (item == nullptr || item == fItems.get()) return false;
  item->Click();
  return true;
}

TMenuItem* TMenu::FindItem(int32_t value, TFindItemKind kind) {
  TMenuItem* item = fItems->Find(static_cast<uint32_t>(value), kind);
  return item == fItems.get() ? nullptr : item;
}

// ---- TMainMenu ----

void TMainMenu::UpdatePeer() {
  if (auto* form = dynamic_cast<TForm*>(Owner())) {
    // Which menu is the bar depends on the form's other main menus, so the whole form is brought
    // up to date, not this menu alone.
    UpdateFormMenus(*form);
  } else {
    DropPeer();
  }
}

// The next main menu of the form becomes its bar.
void TMainMenu::BeforeFree() {
  // Read before the base class runs, as the loop over the owner's components needs it afterwards.
  TComponent* owner = Owner();
  TMenu::BeforeFree();
  if (owner == nullptr) return;
  for (int32_t i = 0; i < owner->ComponentCount(); ++i)
    if (auto* menu = dynamic_cast<TMainMenu*>(owner->Components(i))) menu->Changed();
}

void UpdateFormMenus(TForm& form, bool newWindow) {
  TMainMenu* bar = nullptr;
  for (int32_t i = 0; i < form.ComponentCount(); ++i) {
    auto* menu = dynamic_cast<TMainMenu*>(form.Components(i));
    if (menu == nullptr) continue;
    if (bar == nullptr) {
      bar = menu;
    } else {
      menu->DropPeer();
    }
  }
  if (bar == nullptr) return;
  // MakePeer compares only window values, so a bar from an earlier window must be dropped here to
  // be sure that a new one is made.
  if (!form.HasPeer() || newWindow) bar->DropPeer();
  if (!form.HasPeer()) return;
  bar->MakePeer(tmBar, form.Peer());
  bar->SendItems();
}

// ---- TPopupMenu ----

void TPopupMenu::Popup(int32_t x, int32_t y) {
  // Fires even where windows cannot be shown, and before SendItems, so that changes the handler
  // makes are in the rows sent.
  if (OnPopup) TEventArgs().Object(this).Fire(OnPopup);
  if (!platform::CanShowWindows()) return;
  MakePeer(tmPopup, nullptr);
  SendItems();
  platform::PopupMenuPeer(fPeer, x, y, fAlignment);
}

void TPopupMenu::UpdatePeer() {
  // Does nothing until the first Popup has made a window; Popup sends the items itself each time.
  SendItems();
}

// Edits, memos and combo boxes without a pop-up menu of their own show the desktop's menu of
// their text, not their parent's.
void AutoPopup(TControl& control, int32_t x, int32_t y) {
  for (TControl* c = &control; c != nullptr; c = c->Parent()) {
    auto* menu = dynamic_cast<TPopupMenu*>(c->PopupMenu());
    if (menu == nullptr && c == &control &&
        (dynamic_cast<TCustomEdit*>(c) || dynamic_cast<TCustomComboBox*>(c)))
      return;
    if (menu == nullptr) continue;
    // A menu with AutoPopup off ends the search; the parents' menus are not tried in its place.
    if (!menu->AutoPopup()) return;
    // The point is relative to the control clicked, not to the parent whose menu was found, so
    // [control] converts it, while [c] becomes the PopupComponent.
    const TPoint at = control.ClientToScreen({x, y});
    menu->SetPopupComponent(c);
    menu->Popup(at.X, at.Y);
    return;
  }
}

void TPopupMenu::SetPopupComponent(TComponent* value) {
  // The old component's notice is withdrawn before the new one is asked for, so that only the
  // current component is watched.
  if (fPopupComponent != nullptr) RemoveFreeNotification(fPopupComponent);
  fPopupComponent = value;
  if (value != nullptr) FreeNotification(value);
}

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
  TMenu::Notification(component, operation);
  // Clears the pointer when the component is removed, so PopupComponent does not return a freed
  // object.
  if (operation == TOperation::opRemove && component == fPopupComponent) fPopupComponent = nullptr;
}

}  // namespace tarvo::classlib
