// The menus library as scripts see it: its types, EMENUERROR and TMENUACTIONLINK (for the
// compiler only), TMENUITEM, TMENU, TMAINMENU, TPOPUPMENU, TPOPUPLIST and TMENUITEMSTACK (for
// the compiler only), POPUPMENU of TFORM, and the menu routines. The executor's side also has
// SHORTCUT and SHORTCUTTOKEY, which no declaration reaches.
#include "engine/classlib/controls.h"
#include "engine/classlib/forms.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/menus.h"
#include "engine/classlib/registration.h"
#include "engine/executor/pshelpers.h"

namespace tarvo::classlib {

namespace {

using enum TBinding;

// HMENU is the type of HANDLE in TMENUITEM and TMENU, and HACCEL is the type of a parameter in
// TMAINMENU, so both names must exist before those classes are compiled. CompileMenusLibrary
// therefore declares this table ahead of the classes.
constexpr TTypeDef kMenuTypesBefore[] = {
    {"HMenu", "Cardinal", "A menu's number (the Handle of menus and items)."},
    {"HACCEL", "Cardinal", "A table of short cuts; not used on Linux."},
};

// TMENUITEM's properties name TMENUITEMAUTOFLAG and TSHORTCUT, so this table is declared before
// that class. Within it TMenuAutoFlag must stay below TMENUITEMAUTOFLAG, the type it is an alias
// of. A short cut is a sum of parts: key $53 (S) plus $2000 plus $4000 gives $6053, Shift+Ctrl+S,
// which still fits a WORD.
constexpr TTypeDef kMenuTypesAfterError[] = {
    {"TMENUBREAK", "( MBNONE, MBBREAK, MBBARBREAK )",
     "Where a menu starts a new column; menus keep one column on Linux."},
    {"TMENUITEMAUTOFLAG", "( MAAUTOMATIC, MAMANUAL, MAPARENT )",
     "Whether accelerators and lines are adjusted by themselves."},
    {"TMenuAutoFlag", "TMENUITEMAUTOFLAG", "As TMENUITEMAUTOFLAG."},
    {"TSHORTCUT", "WORD",
     "A short cut: the virtual key in the low byte, plus $2000 for Shift, $4000 for Ctrl and "
     "$8000 for Alt; Ctrl+S is $4053."},
};

// The first type names TMENUITEM and needs that class declared; the second is a parameter type of
// TMENU's FINDITEM and must exist before TMENU. The table can therefore stand only between the two
// classes. The order of the FK names sets their ordinals, 0 to 2, so reordering them changes what
// FindItem is asked to compare.
constexpr TTypeDef kMenuTypesAfterItem[] = {
    {"TMENUCHANGEEVENT", "Procedure ( SENDER : TOBJECT; SOURCE : TMENUITEM; REBUILD : BOOLEAN)",
     "Called when a menu's items change."},
    {"TFINDITEMKIND", "( FKCOMMAND, FKHANDLE, FKSHORTCUT )",
     "What FindItem compares: an item's Command, its Handle or its ShortCut."},
};

// TPOPUPMENU's properties use these types, so they are declared before it. The order of the names
// in TPOPUPALIGNMENT matters: NewPopupMenuCall reads the script's value straight into the native
// TPopupAlignment, so both enumerations must list left, right and center alike. TMENUANIMATION
// follows TMENUANIMATIONS because a set needs its element type first.
constexpr TTypeDef kMenuTypesAfterMain[] = {
    {"TPOPUPALIGNMENT", "( PALEFT, PARIGHT, PACENTER )",
     "Where a pop-up menu stands beside the point it pops up at."},
    {"TTRACKBUTTON", "( TBRIGHTBUTTON, TBLEFTBUTTON )",
     "The mouse button that chooses a pop-up menu's items."},
    {"TMENUANIMATIONS", "( MALEFTTORIGHT, MARIGHTTOLEFT, MATOPTOBOTTOM, MABOTTOMTOTOP, MANONE )",
     "A direction a menu unrolls in."},
    {"TMENUANIMATION", "set of TMENUANIMATIONS", "The directions a menu unrolls in."},
};

// This alias is named in the header of NEWPOPUPMENU, so it has to be declared before the routines
// are.
constexpr TTypeDef kMenuTypesLast[] = {
    {"TCMENUITEM", "TMENUITEM", "A menu item, as TMENUITEM."},
};

// ---- event accessors ----

executor::TPSEventHandler ReadOnClick(void* self) {
  // The object arrives as an untyped pointer and Self gives it its native class. The accessor
  // therefore belongs on TMENUITEM's ONCLICK alone; on a property of another class it would read
  // the wrong memory. The handler is returned by value, so the caller cannot change the item
  // through it.
  return Self<TMenuItem>(self).OnClick;
}
void WriteOnClick(void* self, const executor::TPSEventHandler& handler) {
  // Assigning replaces the handler that was there. An item has one OnClick, not a list of them.
  Self<TMenuItem>(self).OnClick = handler;
}
executor::TPSEventHandler ReadOnPopup(void* self) {
  // OnPopup is a field of TPopupMenu and not of TMenu, which is why ONPOPUP is declared on
  // TPOPUPMENU and not on the class it shares with TMAINMENU.
  return Self<TPopupMenu>(self).OnPopup;
}
void WriteOnPopup(void* self, const executor::TPSEventHandler& handler) {
  // As with OnClick, the new handler takes the place of the old one.
  Self<TPopupMenu>(self).OnPopup = handler;
}

// ---- TMENUITEM ----

bool ClickItem(TPSExec&, void* self, TPSParams, TPSValueRef) {
  // Click may run a script's handler before it returns, and nothing here uses the item afterwards.
  // The test for a disabled item is left to Click, so a disabled item still makes the call
  // succeed, with no handler run.
  Self<TMenuItem>(self).Click();
  return true;
}

// Succeeds without doing anything, so a script that calls INITIATEACTION loads and goes on
// running. Marking the method Unbound instead would make such a script fail to load.
bool InitiateAction(TPSExec&, void*, TPSParams, TPSValueRef) {
  return true;
}

// The parent is either an item or a menu, so the result is handed over as the component
// GetParentComponent finds. An item under nothing gives nil.
bool ParentComponent(TPSExec&, void* self, TPSParams, TPSValueRef result) {
  SetResult(result, Self<TMenuItem>(self).GetParentComponent());
  return true;
}

// A row holds the Pascal header, the kind of binding and the native function; a constructor leaves
// the function null and gives its maker in the next place. Call works from the native member, so
// the parameters in the header must match that member in order and type. For INSERT that means the
// index first and then the item. An Unbound row has a header and no function.
constexpr TMethodDef kMenuItemMethods[] = {
    {"Constructor CREATE( AOWNER : TCOMPONENT)", Constructor, nullptr, CreateComponent},
    {"Procedure INITIATEACTION", Virtual, InitiateAction},
    {"Procedure INSERT( INDEX : INTEGER; ITEM : TMENUITEM)", Static, Call<&TMenuItem::Insert>},
    {"Procedure DELETE( INDEX : INTEGER)", Static, Call<&TMenuItem::Delete>},
    {"Procedure CLEAR", Static, Call<&TMenuItem::Clear>},
    {"Procedure CLICK", Virtual, ClickItem},
    {"Function FIND( ACAPTION : String) : TMENUITEM", Unbound},
    {"Function INDEXOF( ITEM : TMENUITEM) : INTEGER", Static, Call<&TMenuItem::IndexOf>},
    {"Function ISLINE : BOOLEAN", Unbound},
    {"Function GETPARENTCOMPONENT : TCOMPONENT", Static, ParentComponent},
    {"Function HASPARENT : BOOLEAN", Static, Call<&TMenuItem::HasParent>},
    {"Function NEWTOPLINE : INTEGER", Unbound},
    {"Function NEWBOTTOMLINE : INTEGER", Unbound},
    {"Function INSERTNEWLINEBEFORE( AITEM : TMENUITEM) : INTEGER", Unbound},
    {"Function INSERTNEWLINEAFTER( AITEM : TMENUITEM) : INTEGER", Unbound},
    {"Procedure ADD( ITEM : TMENUITEM)", Static, Call<&TMenuItem::Add>},
    {"Procedure REMOVE( ITEM : TMENUITEM)", Static, Call<&TMenuItem::Remove>},
    {"Function RETHINKHOTKEYS : BOOLEAN", Unbound},
    {"Function RETHINKLINES : BOOLEAN", Unbound},
};

// A type of two words makes an indexed property: "TMENUITEM INTEGER" is an item found by an
// integer. Rows marked paReadOnly give no setter, and MENUINDEX is the writable way to move an
// item. ONCLICK leaves both function places null and uses the two event accessors behind them,
// because a handler is passed as a TPSEventHandler and not as an ordinary value.
constexpr TPropertyDef kMenuItemProperties[] = {
    {"COMMAND", "WORD", paReadOnly, Accessor, Call<&TMenuItem::Command>},
    {"HANDLE", "HMENU", paReadOnly, Accessor, Call<&TMenuItem::Handle>},
    {"COUNT", "INTEGER", paReadOnly, Accessor, Call<&TMenuItem::Count>},
    {"ITEMS", "TMENUITEM INTEGER", paReadOnly, Accessor, Call<&TMenuItem::Items>},
    {"MENUINDEX", "INTEGER", paReadWrite, Accessor, Call<&TMenuItem::MenuIndex>,
     CallSetter<&TMenuItem::SetMenuIndex>},
    {"PARENT", "TMENUITEM", paReadOnly, Accessor, Call<&TMenuItem::Parent>},
    {"AUTOHOTKEYS", "TMENUITEMAUTOFLAG", paReadWrite, Unbound},
    {"AUTOLINEREDUCTION", "TMENUITEMAUTOFLAG", paReadWrite, Unbound},
    {"CAPTION", "String", paReadWrite, Accessor, Call<&TMenuItem::Caption>,
     CallSetter<&TMenuItem::SetCaption>},
    {"CHECKED", "BOOLEAN", paReadWrite, Accessor, Call<&TMenuItem::Checked>,
     CallSetter<&TMenuItem::SetChecked>},
    {"DEFAULT", "BOOLEAN", paReadWrite, Accessor, Call<&TMenuItem::Default>,
     CallSetter<&TMenuItem::SetDefault>},
    {"ENABLED", "BOOLEAN", paReadWrite, Accessor, Call<&TMenuItem::Enabled>,
     CallSetter<&TMenuItem::SetEnabled>},
    {"GROUPINDEX", "BYTE", paReadWrite, Accessor, Call<&TMenuItem::GroupIndex>,
     CallSetter<&TMenuItem::SetGroupIndex>},
    {"HELPCONTEXT", "THELPCONTEXT", paReadWrite, Accessor, Call<&TMenuItem::HelpContext>,
     CallSetter<&TMenuItem::SetHelpContext>},
    {"HINT", "String", paReadWrite, Accessor, Call<&TMenuItem::Hint>,
     CallSetter<&TMenuItem::SetHint>},
    {"RADIOITEM", "BOOLEAN", paReadWrite, Accessor, Call<&TMenuItem::RadioItem>,
     CallSetter<&TMenuItem::SetRadioItem>},
    {"SHORTCUT", "TSHORTCUT", paReadWrite, Accessor, Call<&TMenuItem::GetShortCut>,
     CallSetter<&TMenuItem::SetShortCut>},
    {"VISIBLE", "BOOLEAN", paReadWrite, Accessor, Call<&TMenuItem::Visible>,
     CallSetter<&TMenuItem::SetVisible>},
    {"ONCLICK", "TNOTIFYEVENT", paReadWrite, Event, nullptr, nullptr, ReadOnClick, WriteOnClick},
};

// Each text is tied to its member by name, and the empty name describes the class itself. The
// texts state by hand which members cannot be used, so they have to change together with the
// bindings: FIND is Unbound in the method table and is described here as not available.
constexpr TDocDef kMenuItemDocs[] = {
    {"",
     "An item of a menu: a command with a caption (& before the letter of its accelerator, "
     "'-' for a line), a short cut and a check mark, or a sub-menu holding items of its own. "
     "Freeing an item frees its sub-items."},
    {"CREATE", "A new item with no caption, joining the owner given (nil: none)."},
    {"INITIATEACTION", "Brings the item up to date with its action; items have no actions."},
    {"INSERT",
     "Puts Item under this item at Index (0 to Count). An item already under a parent, this "
     "item itself or one of its parents raises EMenuError."},
    {"DELETE", "Takes the item at Index out without freeing it; a bad index raises EMenuError."},
    {"CLEAR", "Frees every sub-item."},
    {"CLICK", "Calls OnClick, as choosing the item does, when the item is enabled."},
    {"FIND", "Not available: a script using it fails to load."},
    {"INDEXOF", "The position of Item under this item, or -1."},
    {"ISLINE", "Not available: a script using it fails to load."},
    {"GETPARENTCOMPONENT", "The parent item, or the menu for an item at the top; nil for none."},
    {"HASPARENT", "Whether the item is under another item (or a menu)."},
    {"NEWTOPLINE", "Not available: a script using it fails to load."},
    {"NEWBOTTOMLINE", "Not available: a script using it fails to load."},
    {"INSERTNEWLINEBEFORE", "Not available: a script using it fails to load."},
    {"INSERTNEWLINEAFTER", "Not available: a script using it fails to load."},
    {"ADD", "Puts Item last under this item; as Insert."},
    {"REMOVE", "Takes Item out without freeing it; an item not there raises EMenuError."},
    {"RETHINKHOTKEYS", "Not available: a script using it fails to load."},
    {"RETHINKLINES", "Not available: a script using it fails to load."},
    {"COMMAND", "The item's number, unique in the run; DispatchCommand and FindItem take it."},
    {"HANDLE", "The item's number, as Command."},
    {"COUNT", "The number of sub-items."},
    {"ITEMS", "The sub-item at an index, 0 to Count - 1; a bad index raises EMenuError."},
    {"MENUINDEX", "The position under the parent (-1 without one); setting it moves the item."},
    {"PARENT", "The item this one is under, or nil."},
    {"AUTOHOTKEYS", "Not available: a script using it fails to load."},
    {"AUTOLINEREDUCTION", "Not available: a script using it fails to load."},
    {"CAPTION", "The text; & marks the accelerator (&& an &), and '-' makes the item a line."},
    {"CHECKED",
     "Whether the item has a check mark; checking a radio item unchecks the other radio items "
     "of its GroupIndex under the same parent."},
    {"DEFAULT", "Whether the item is the default of its menu (shown in bold)."},
    {"ENABLED", "Whether the item can be chosen; Click does nothing for a disabled item."},
    {"GROUPINDEX", "The group of radio items the item belongs to."},
    {"HELPCONTEXT", "The item's help topic; kept for scripts."},
    {"HINT", "The item's hint text; kept for scripts, menus show no hints."},
    {"RADIOITEM", "Whether the item is checked as one of a group (see Checked)."},
    {"SHORTCUT",
     "The key that chooses the item: the virtual key in the low byte plus $2000 for Shift, "
     "$4000 for Ctrl and $8000 for Alt; 0 for none (see TextToShortCut). It is shown beside "
     "the caption; the form clicks the item when no control takes the key."},
    {"VISIBLE", "Whether the item is shown."},
    {"ONCLICK", "Called when the item is chosen or clicked by Click."},
};

// ---- TMENU, TMAINMENU ----

constexpr executor::TPSPublishedProperty kMenuPublished[] = {
    PublishedValue<&TMenu::ParentBiDiMode, &TMenu::SetParentBiDiMode>("PARENTBIDIMODE"),
};

// TMAINMENU and TPOPUPMENU name TMENU as their parent, so what is bound here serves them too.
// DISPATCHCOMMAND takes a WORD, as COMMAND of TMENUITEM gives, while FINDITEM takes a wider
// INTEGER because its value may also be a Handle or a short cut.
constexpr TMethodDef kMenuMethods[] = {
    {"Constructor CREATE( AOWNER : TCOMPONENT)", Constructor, nullptr, CreateComponent},
    {"Function DISPATCHCOMMAND( ACOMMAND : WORD) : BOOLEAN", Static, Call<&TMenu::DispatchCommand>},
    {"Function DISPATCHPOPUP( AHANDLE : HMENU) : BOOLEAN", Unbound},
    {"Function FINDITEM( VALUE : INTEGER; KIND : TFINDITEMKIND) : TMENUITEM", Static,
     Call<&TMenu::FindItem>},
    {"Function GETHELPCONTEXT( VALUE : INTEGER; BYCOMMAND : BOOLEAN) : THELPCONTEXT", Unbound},
    {"Function ISRIGHTTOLEFT : BOOLEAN", Static, Call<&TMenu::IsRightToLeft>},
    {"Procedure PARENTBIDIMODECHANGED( ACONTROL : TOBJECT)", Unbound},
};

// PARENTBIDIMODE is Published, so its row has no functions; its getter and setter are in
// kMenuPublished under the same name, and the two entries must stay in step. ITEMS has no index
// here: it gives the one root item, whose own ITEMS is the indexed list of the menus at the top.
constexpr TPropertyDef kMenuProperties[] = {
    {"AUTOHOTKEYS", "TMENUAUTOFLAG", paReadWrite, Unbound},
    {"AUTOLINEREDUCTION", "TMENUAUTOFLAG", paReadWrite, Unbound},
    {"HANDLE", "HMENU", paReadOnly, Accessor, Call<&TMenu::Handle>},
    {"OWNERDRAW", "BOOLEAN", paReadWrite, Unbound},
    {"PARENTBIDIMODE", "BOOLEAN", paReadWrite, Published},
    {"ITEMS", "TMENUITEM", paReadOnly, Accessor, Call<&TMenu::Items>},
};

// The texts follow the rows of kMenuMethods and kMenuProperties. TPOPUPMENU describes CREATE again
// in its own table because it declares its own constructor row, while TMAINMENU has neither the
// row nor the text.
constexpr TDocDef kMenuDocs[] = {
    {"", "A menu: the tree of items under Items."},
    {"CREATE", "A new menu with no items, joining the owner given (nil: none)."},
    {"DISPATCHCOMMAND",
     "Clicks the item whose Command is ACommand, at any depth; False when there is none."},
    {"DISPATCHPOPUP", "Not available: a script using it fails to load."},
    {"FINDITEM",
     "The item, at any depth, whose Command (fkCommand), Handle (fkHandle) or ShortCut "
     "(fkShortCut) is Value; nil when there is none."},
    {"GETHELPCONTEXT", "Not available: a script using it fails to load."},
    {"ISRIGHTTOLEFT", "Whether the menu reads right to left: False."},
    {"PARENTBIDIMODECHANGED", "Not available: a script using it fails to load."},
    {"AUTOHOTKEYS", "Not available: a script using it fails to load."},
    {"AUTOLINEREDUCTION", "Not available: a script using it fails to load."},
    {"HANDLE", "The menu's number (that of its Items)."},
    {"OWNERDRAW", "Not available: a script using it fails to load."},
    {"PARENTBIDIMODE", "Whether the menu takes its reading direction from its form; kept only."},
    {"ITEMS", "The item the menu's items are under; it goes with the menu."},
};

// All of these are declared without a native function. Their headers still have to compile, which
// is why HMENU and HACCEL are declared even though no bound method here uses HACCEL.
constexpr TMethodDef kMainMenuMethods[] = {
    {"Procedure MERGE( MENU : TMAINMENU)", Unbound},
    {"Procedure UNMERGE( MENU : TMAINMENU)", Unbound},
    {"Procedure POPULATEOLE2MENU( SHAREDMENU : HMENU; GROUPS : array of INTEGER; var WIDTHS : "
     "array of LONGINT)",
     Unbound},
    {"Procedure GETOLE2ACCELERATORTABLE( var ACCELTABLE : HACCEL; var ACCELCOUNT : INTEGER; "
     "GROUPS : array of INTEGER)",
     Unbound},
    {"Procedure SETOLE2MENUHANDLE( HANDLE : HMENU)", Unbound},
};

constexpr TPropertyDef kMainMenuProperties[] = {
    {"AUTOMERGE", "BOOLEAN", paReadWrite, Unbound},
};

constexpr TDocDef kMainMenuDocs[] = {
    {"",
     "The menu bar of a form: its items are the bar's menus. The first main menu a form owns "
     "is shown as its bar, above the form's client area."},
    {"MERGE", "Not available: a script using it fails to load."},
    {"UNMERGE", "Not available: a script using it fails to load."},
    {"POPULATEOLE2MENU", "Not available: a script using it fails to load."},
    {"GETOLE2ACCELERATORTABLE", "Not available: a script using it fails to load."},
    {"SETOLE2MENUHANDLE", "Not available: a script using it fails to load."},
    {"AUTOMERGE", "Not available: a script using it fails to load."},
};

// ---- TPOPUPMENU ----

bool PopupAt(TPSExec& exec, void* self, TPSParams params, TPSValueRef) {
  // Both coordinates are needed. With fewer the call reports failure before it reads a parameter,
  // and no menu is shown.
  if (params.size() < 2) return false;
  // The coordinates are read as signed numbers, so a negative X or Y reaches Popup unchanged.
  // Popup runs OnPopup before it shows the menu, so the script's handler may already have changed
  // the items when the menu appears.
  Self<TPopupMenu>(self).Popup(GetArg<int32_t>(exec, params[0]), GetArg<int32_t>(exec, params[1]));
  return true;
}

// PARENTBIDIMODE stands here as well as in kMenuPublished, while its property row is on TMENU
// alone. The other names each have a Published row in kPopupMenuProperties; a name changed in one
// table has to be changed in the other.
constexpr executor::TPSPublishedProperty kPopupMenuPublished[] = {
    PublishedValue<&TMenu::ParentBiDiMode, &TMenu::SetParentBiDiMode>("PARENTBIDIMODE"),
    PublishedValue<&TPopupMenu::Alignment, &TPopupMenu::SetAlignment>("ALIGNMENT"),
    PublishedValue<&TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup>("AUTOPOPUP"),
    PublishedValue<&TPopupMenu::HelpContext, &TPopupMenu::SetHelpContext>("HELPCONTEXT"),
    PublishedValue<&TPopupMenu::TrackButton, &TPopupMenu::SetTrackButton>("TRACKBUTTON"),
};

// POPUP goes through PopupAt, which checks the number of parameters itself, instead of through
// Call like the static methods of TMENU.
constexpr TMethodDef kPopupMenuMethods[] = {
    {"Constructor CREATE( AOWNER : TCOMPONENT)", Constructor, nullptr, CreateComponent},
    {"Procedure POPUP( X, Y : INTEGER)", Virtual, PopupAt},
};

// Three ways of binding meet here. POPUPCOMPONENT is reached by accessor functions, the Published
// rows take their getter and setter from kPopupMenuPublished, and ONPOPUP uses the event
// accessors. MENUANIMATION is declared but bound to nothing.
constexpr TPropertyDef kPopupMenuProperties[] = {
    {"POPUPCOMPONENT", "TCOMPONENT", paReadWrite, Accessor, Call<&TPopupMenu::PopupComponent>,
     CallSetter<&TPopupMenu::SetPopupComponent>},
    {"ALIGNMENT", "TPOPUPALIGNMENT", paReadWrite, Published},
    {"AUTOPOPUP", "BOOLEAN", paReadWrite, Published},
    {"HELPCONTEXT", "THELPCONTEXT", paReadWrite, Published},
    {"MENUANIMATION", "TMENUANIMATION", paReadWrite, Unbound},
    {"TRACKBUTTON", "TTRACKBUTTON", paReadWrite, Published},
    {"ONPOPUP", "TNOTIFYEVENT", paReadWrite, Event, nullptr, nullptr, ReadOnPopup, WriteOnPopup},
};

constexpr TDocDef kPopupMenuDocs[] = {
    {"", "A menu that pops up at a point, as for a right click on the control it belongs to."},
    {"CREATE", "A new pop-up menu with no items, joining the owner given (nil: none)."},
    {"POPUP",
     "Pops the menu up at the screen point X, Y: calls OnPopup first, so that the handler can "
     "prepare the items, then shows the menu and returns at once; the item chosen is clicked "
     "while an event loop runs. Without a display it calls OnPopup alone."},
    {"POPUPCOMPONENT", "The component the menu last popped up for; nil once it is freed."},
    {"ALIGNMENT", "Where the menu stands beside the point: paLeft, paRight or paCenter."},
    {"AUTOPOPUP",
     "Whether a right click on the control (or on a control inside it that has no pop-up "
     "menu, other than an edit, memo or combo box) pops the menu up at the mouse."},
    {"HELPCONTEXT", "The menu's help topic; kept for scripts."},
    {"MENUANIMATION", "Not available: a script using it fails to load."},
    {"TRACKBUTTON", "The mouse button that chooses items; kept for scripts."},
    {"ONPOPUP", "Called when the menu pops up, before it is shown."},
};

// ---- classes for the compiler only ----

constexpr TMethodDef kPopupListMethods[] = {
    {"Procedure ADD( POPUP : TPOPUPMENU)", Unbound},
    {"Procedure REMOVE( POPUP : TPOPUPMENU)", Unbound},
};

constexpr TDocDef kPopupListDocs[] = {
    {"", "The list of pop-up menus; declared only: a script using its members fails to load."},
    {"ADD", "Not available: a script using it fails to load."},
    {"REMOVE", "Not available: a script using it fails to load."},
};

constexpr TMethodDef kItemStackMethods[] = {
    {"Procedure CLEARITEM( AITEM : TMENUITEM)", Unbound},
};

constexpr TDocDef kItemStackDocs[] = {
    {"", "A stack of menu items; declared only: a script using its members fails to load."},
    {"CLEARITEM", "Not available: a script using it fails to load."},
};

constexpr TDocDef kMenuErrorDocs[] = {
    {"", "The error of a menu operation gone wrong (an item inserted twice, a bad index)."},
};

constexpr TDocDef kActionLinkDocs[] = {
    {"", "The link of a menu item to an action; declared only."},
};

// The values go by position: name, parent, class info, instance maker, methods and properties come
// first. Both pointers are null because the class exists for scripts to name, as in an except
// clause, and adds no members to EXCEPTION.
constexpr TClassDef kMenuErrorDef{"EMENUERROR", "EXCEPTION", nullptr, nullptr,       {},
                                  {},           {},          coNone,  kMenuErrorDocs};
// Without class info, an instance maker or members, this gives scripts the name TMENUACTIONLINK
// and its place below TACTIONLINK, and nothing more.
constexpr TClassDef kActionLinkDef{
    "TMENUACTIONLINK", "TACTIONLINK", nullptr, nullptr, {}, {}, {}, coNone, kActionLinkDocs};
// One definition serves both sides: CompileMenusLibrary declares the class from it and
// ExecMenusLibrary binds it, so the two cannot drift apart. It takes just the address of
// kMenuItemClass, which is why that object can be defined further down.
constexpr TClassDef kMenuItemDef{
    "TMENUITEM",         "TComponent", &kMenuItemClass, NewInstance<TMenuItem>, kMenuItemMethods,
    kMenuItemProperties, {},           coNone,          kMenuItemDocs};
// TMENU has an instance maker of its own, so it is a class that can be created and not merely the
// common parent of the two menus below.
constexpr TClassDef kMenuDef{"TMENU",      "TComponent",    &kMenuClass, NewInstance<TMenu>,
                             kMenuMethods, kMenuProperties, {},          coNone,
                             kMenuDocs};
// The parent is given by the name "TMENU" here and by a pointer in kMainMenuClass; the two must
// agree. The constructor comes from TMENU, while the instance maker is for TMainMenu.
constexpr TClassDef kMainMenuDef{
    "TMAINMENU",         "TMENU", &kMainMenuClass, NewInstance<TMainMenu>, kMainMenuMethods,
    kMainMenuProperties, {},      coNone,          kMainMenuDocs};
constexpr TClassDef kPopupMenuDef{
    "TPOPUPMENU",         "TMENU", &kPopupMenuClass, NewInstance<TPopupMenu>, kPopupMenuMethods,
    kPopupMenuProperties, {},      coNone,           kPopupMenuDocs};
// The parent is a list class and both native pointers are null. A script can name the type, but
// its two methods are Unbound.
constexpr TClassDef kPopupListDef{"TPOPUPLIST", "TLIST", nullptr, nullptr,       kPopupListMethods,
                                  {},           {},      coNone,  kPopupListDocs};
constexpr TClassDef kItemStackDef{"TMENUITEMSTACK",  "TSTACK", nullptr, nullptr,
                                  kItemStackMethods, {},       {},      coNone,
                                  kItemStackDocs};

// ---- POPUPMENU of TFORM ----

bool ReadFormPopupMenu(TPSExec&, void* self, TPSParams, TPSValueRef result) {
  // The form hands out its menu as a more general type than TPopupMenu, so the cast checks it at
  // run time. Both a form without a menu and an object of another class give null, and the script
  // then reads nil.
  SetResult(result, dynamic_cast<TPopupMenu*>(Self<TForm>(self).PopupMenu()));
  return true;
}

bool WriteFormPopupMenu(TPSExec& exec, void* self, TPSParams params, TPSValueRef) {
  // A write without a value reports failure and leaves the form's menu as it was.
  if (params.empty()) return false;
  Self<TForm>(self).SetPopupMenu(GetArg<TPopupMenu*>(exec, params[0]));
  return true;
}

// TFORM is registered by another library, and TPOPUPMENU does not exist until this one declares
// it, so the property is added to the finished class. Its reader and writer take the untyped
// object to be a TForm.
constexpr TPropertyDef kFormPopupMenu{"POPUPMENU", "TPOPUPMENU",      paReadWrite,
                                      Accessor,    ReadFormPopupMenu, WriteFormPopupMenu};

// ---- routines ----

std::vector<TMenuItem*> ItemsArg(TPSExec& exec, const TPSValueRef& v) {
  // Turns a script's open array of items into a vector in the same order. Elements may be null, so
  // whoever uses the vector has to test them, as AddItems does.
  return GetArg<std::vector<TMenuItem*>>(exec, v);
}

// Adds the items one by one, each behind the last, so the order of the array becomes the order of
// the menu. Nil elements leave no gap: [A, nil, B] puts A at 0 and B at 1. An item that already
// has a parent makes Add raise EMenuError.
void AddItems(TMenuItem& to, const std::vector<TMenuItem*>& items) {
  for (TMenuItem* item : items)
    if (item != nullptr) to.Add(item);
}

bool ShortCutToTextCall(TPSExec& exec, void*, TPSParams p, TPSValueRef result) {
  SetResult(result, ShortCutToText(GetArg<uint16_t>(exec, p[0])));
  return true;
}

// Goes the other way from ShortCutToTextCall. By the layout of TSHORTCUT, 'shift+ctrl+del' comes
// to $2000 + $4000 + $2E = $602E. Since 0 also means no short cut, a text that cannot be read and
// an empty choice look the same to the script.
bool TextToShortCutCall(TPSExec&, void*, TPSParams p, TPSValueRef result) {
  SetResult(result, TextToShortCut(TextArg(p[0])));
  return true;
}

bool NewMenuCall(TPSExec& exec, void*, TPSParams p, TPSValueRef result) {
  // The parameter may be nil. The menu then has no owner, and the script holds the sole reference
  // to it.
  auto* menu = new TMainMenu(GetArg<TComponent*>(exec, p[0]));
  menu->SetName(TextArg(p[1]));
  // Items gives the menu's root item, and adding under it is what puts the array's items at the
  // top of the menu.
  AddItems(*menu->Items(), ItemsArg(exec, p[2]));
  SetResult(result, menu);
  return true;
}

bool NewPopupMenuCall(TPSExec& exec, void*, TPSParams p, TPSValueRef result) {
  auto* menu = new TPopupMenu(GetArg<TComponent*>(exec, p[0]));
  menu->SetName(TextArg(p[1]));
  // The alignment comes as an ordinal, so paCenter arrives as 2. Alignment and AutoPopup are set
  // before the items are added and long before anything can pop the menu up.
  menu->SetAlignment(GetArg<TPopupAlignment>(exec, p[2]));
  menu->SetAutoPopup(GetArg<bool>(exec, p[3]));
  AddItems(*menu->Items(), ItemsArg(exec, p[4]));
  SetResult(result, menu);
  return true;
}

bool NewSubMenuCall(TPSExec& exec, void*, TPSParams p, TPSValueRef result) {
  // Made without an owner, so it belongs to nothing until the script puts it under another item or
  // a menu.
  auto* item = new TMenuItem();
  item->SetCaption(TextArg(p[0]));
  item->SetHelpContext(GetArg<uint16_t>(exec, p[1]));
  item->SetName(TextArg(p[2]));
  // The items go directly under the new item; unlike a menu, an item has no separate root.
  AddItems(*item, ItemsArg(exec, p[3]));
  item->SetEnabled(GetArg<bool>(exec, p[4]));
  SetResult(result, item);
  return true;
}

// Sets up a complete item from seven parameters, in the order of the NEWITEM header. ACHECKED and
// AENABLED share one type in that header but count as two parameters, so the handler is p[4], the
// help topic p[5] and the name p[6].
bool NewItemCall(TPSExec& exec, void*, TPSParams p, TPSValueRef result) {
  auto* item = new TMenuItem();
  item->SetCaption(TextArg(p[0]));
  item->SetShortCut(GetArg<uint16_t>(exec, p[1]));
  // The item has no parent yet, so setting the check mark here cannot uncheck any other item.
  item->SetChecked(GetArg<bool>(exec, p[2]));
  item->SetEnabled(GetArg<bool>(exec, p[3]));
  // The handler is stored in the field directly, just as WriteOnClick does for a later assignment
  // from a script.
  item->OnClick = GetArg<executor::TPSEventHandler>(exec, p[4]);
  item->SetHelpContext(GetArg<uint16_t>(exec, p[5]));
  item->SetName(TextArg(p[6]));
  SetResult(result, item);
  return true;
}

// The caption '-' alone makes the item a line. The routine takes no parameters, so none are read.
bool NewLineCall(TPSExec&, void*, TPSParams, TPSValueRef result) {
  auto* item = new TMenuItem();
  item->SetCaption("-");
  SetResult(result, item);
  return true;
}

// SHORTCUT(Key: Word; Shift: TShiftState): TShortCut.
bool ShortCutCall(TPSExec& exec, void*, TPSParams p, TPSValueRef result) {
  if (p.size() < 2) return false;
  // The shift state is a Pascal set, which ReadSetBits turns into a bit mask for ShortCut. Key $53
  // with Ctrl in the set gives $4053.
  SetResult(result, ShortCut(GetArg<uint16_t>(exec, p[0]), ReadSetBits(p[1])));
  return true;
}

// SHORTCUTTOKEY(ShortCut: TShortCut; var Key: Word; var Shift: TShiftState).
bool ShortCutToKeyCall(TPSExec& exec, void*, TPSParams p, TPSValueRef) {
  // The last two parameters are variables to be written, so the call needs all three before it
  // starts and writes nothing when one is absent.
  if (p.size() < 3) return false;
  uint16_t key = 0;
  uint32_t shift = 0;
  // Takes a short cut apart: $4053 leaves $53 in key and the bit for Ctrl in shift. Both start at
  // 0, so they hold defined values whatever the short cut is.
  ShortCutToKey(GetArg<uint16_t>(exec, p[0]), key, shift);
  // The key goes into the script's own variable, written according to that variable's type. There
  // is no function result; the two variables carry the answer.
  executor::WriteUInt(p[1].Data, p[1].Type, key);
  WriteSetBits(p[2], shift);
  return true;
}

// DeclareRoutines and BindRoutines both walk this table, so a routine cannot be declared without
// being bound. The native functions read their parameters by position, so adding or moving one in
// a header means changing the p[...] numbers in its function as well.
constexpr TRoutineDef kRoutines[] = {
    {"Function SHORTCUTTOTEXT( SHORTCUT : TSHORTCUT) : String", ShortCutToTextCall,
     "The text of a short cut, as menus show it: ShortCutToText($4053) is 'Ctrl+S', "
     "ShortCutToText($2074) 'Shift+F5'; '' for 0 or a key without a name. The modifiers come "
     "as Shift+, Ctrl+, Alt+; the keys are named as the guide on forms lists."},
    {"Function TEXTTOSHORTCUT( TEXT : String) : TSHORTCUT", TextToShortCutCall,
     "The short cut a text such as 'Ctrl+S' or 'shift+ctrl+del' names (case is ignored); 0 for "
     "a text that names none."},
    {"Function NEWMENU( OWNER : TCOMPONENT; const ANAME : STRING; ITEMS : array of TMenuItem) : "
     "TMAINMENU",
     NewMenuCall,
     "A new main menu joining Owner, named AName, with Items (nil elements are skipped) at its "
     "top."},
    {"Function NEWPOPUPMENU( OWNER : TCOMPONENT; const ANAME : String; ALIGNMENT : "
     "TPOPUPALIGNMENT; AUTOPOPUP : BOOLEAN; const ITEMS : array of TCMENUITEM) : TPOPUPMENU",
     NewPopupMenuCall,
     "A new pop-up menu joining Owner, named AName, with the Alignment and AutoPopup given and "
     "Items at its top."},
    {"Function NEWSUBMENU( const ACAPTION : String; HCTX : WORD; const ANAME : String; ITEMS : "
     "array of TMenuItem; AENABLED : BOOLEAN) : TMENUITEM",
     NewSubMenuCall,
     "A new item without owner, captioned ACaption, with help topic HCtx, named AName, holding "
     "Items."},
    {"Function NEWITEM( const ACAPTION : String; ASHORTCUT : TSHORTCUT; ACHECKED, AENABLED : "
     "BOOLEAN; AONCLICK : TNOTIFYEVENT; HCTX : WORD; const ANAME : String) : TMENUITEM",
     NewItemCall,
     "A new item without owner, with the caption, short cut, check mark, OnClick handler, help "
     "topic and name given; it goes with the item or menu it is put under."},
    {"Function NEWLINE : TMENUITEM", NewLineCall, "A new item without owner that is a line ('-')."},
};

}  // namespace

// The published list is empty because TMENUITEM's properties are all reached by accessors, events
// or not at all. Being constinit, these objects are ready before any code runs at start-up, so
// their addresses can be used from any other static data.
constinit const executor::TPSClassInfo kMenuItemClass{"TMENUITEM", &kComponentClass, {}};
constinit const executor::TPSClassInfo kMenuClass{"TMENU", &kComponentClass, kMenuPublished};
// TMAINMENU adds no published properties; PARENTBIDIMODE stands on the parent, kMenuClass.
constinit const executor::TPSClassInfo kMainMenuClass{"TMAINMENU", &kMenuClass, {}};
constinit const executor::TPSClassInfo kPopupMenuClass{"TPOPUPMENU", &kMenuClass,
                                                       kPopupMenuPublished};

// Declares the library to the compiler. Tables of types and classes alternate because a header can
// name just what is already declared: HMENU comes before TMENUITEM, TMENUITEM before
// TFINDITEMKIND's table, and that before TMENU. Moving a line up or down can leave a name unknown.
void CompileMenusLibrary(compiler::TPSPascalCompiler& comp) {
  // Set before the first declaration, so that all the declarations below are made under this
  // group.
  comp.RegistrationGroup = "Menus";
  DeclareTypes(comp, kMenuTypesBefore);
  CompileClass(comp, kMenuErrorDef);
  DeclareTypes(comp, kMenuTypesAfterError);
  CompileClass(comp, kActionLinkDef);
  CompileClass(comp, kMenuItemDef);
  DeclareTypes(comp, kMenuTypesAfterItem);
  CompileClass(comp, kMenuDef);
  CompileClass(comp, kMainMenuDef);
  DeclareTypes(comp, kMenuTypesAfterMain);
  CompileClass(comp, kPopupMenuDef);
  // Has to follow TPOPUPMENU, the property's type, and needs TFORM to have been declared already
  // by the forms library.
  CompileAddedProperty(comp, "TFORM", kFormPopupMenu,
                       "The pop-up menu of the form; nil once that menu is freed.");
  CompileClass(comp, kPopupListDef);
  CompileClass(comp, kItemStackDef);
  DeclareTypes(comp, kMenuTypesLast);
  // Comes last because the headers use TMAINMENU, TPOPUPMENU, TMENUITEM and the alias TCMENUITEM.
  DeclareRoutines(comp, kRoutines);
}

// The executor's half. It needs no types, so it registers just the classes, parents ahead of
// children (TMENU before TMAINMENU and TPOPUPMENU), then the added property and the routines.
void ExecMenusLibrary(executor::TPSRuntimeClassImporter& ri, executor::TPSExec& exec) {
  for (const TClassDef* def : {&kMenuErrorDef, &kActionLinkDef, &kMenuItemDef, &kMenuDef,
                               &kMainMenuDef, &kPopupMenuDef, &kPopupListDef, &kItemStackDef})
    ExecClass(ri, *def);
  ExecAddedProperty(ri, "TFORM", kFormPopupMenu);
  BindRoutines(exec, kRoutines);
  // These two are registered by name and have no row in kRoutines. Their functions test the number
  // of parameters themselves, as no header does it for them.
  exec.AddNativeFunction("SHORTCUT", ShortCutCall);
  exec.AddNativeFunction("SHORTCUTTOKEY", ShortCutToKeyCall);
}

}  // namespace tarvo::classlib
