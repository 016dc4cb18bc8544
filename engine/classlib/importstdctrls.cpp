// The standard controls as scripts see them: the library's types, then TCUSTOMGROUPBOX to
// TSCROLLBAR in registration order. Most properties are
// published: the ones every control shares are on TControl's table.
#include <array>

#include "engine/classlib/memberargs.h"
#include "engine/classlib/registration.h"
#include "engine/classlib/sharedpublished.h"
#include "engine/classlib/stdctrls.h"

namespace tarvo::classlib {

namespace {

using enum TBinding;

// The set TOwnerDrawState must follow TEOwnerDrawState, its element type. TDrawItemEvent passes
// its states as a Byte in which each state is the bit of its ordinal: odFocused is the fifth name,
// ordinal 4, so its bit is 16, and a focused, selected item gives 17. The names after odInactive,
// ordinal 7, have no bit in a Byte.
constexpr TTypeDef kStdCtrlsTypes[] = {
    {"TEditCharCase", "(ecNormal, ecUpperCase, ecLowerCase)",
     "How an edit cases its text: as typed, upper case or lower case."},
    {"TScrollStyle", "(ssNone, ssHorizontal, ssVertical, ssBoth)", "The scroll bars of a memo."},
    {"TComboBoxStyle",
     "(csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable)",
     "The kind of a combo box."},
    {"TDrawItemEvent", "procedure(Control: TWinControl; Index: Integer; Rect: TRect; State: Byte)",
     "Called to draw an item of an owner-drawn list on the control's Canvas: Rect is the "
     "item's rectangle in the list, State its states as bits (1 odSelected, 2 odGrayed, "
     "4 odDisabled, 16 odFocused)."},
    {"TMeasureItemEvent", "procedure(Control: TWinControl; Index: Integer; var Height: Integer)",
     "Called to measure an item of a list of items of their own heights: Height comes as "
     "ItemHeight and the handler may change it."},
    {"TCheckBoxState", "(cbUnchecked, cbChecked, cbGrayed)",
     "A check box unchecked, checked or grayed (neither)."},
    {"TListBoxStyle", "(lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable)",
     "The kind of a list box."},
    {"TScrollCode",
     "(scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, "
     "scEndScroll)",
     "What moved a scroll bar."},
    {"TScrollEvent", "procedure(Sender: TObject; ScrollCode: TScrollCode;var ScrollPos: Integer)",
     "Called when a scroll bar moves; the handler may change ScrollPos."},
    {"TEOwnerDrawState",
     "(odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight, "
     "odInactive, odNoAccel, odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit)",
     "A state of an owner-drawn item."},
    {"TTextLayout", "( tlTop, tlCenter, tlBottom )",
     "Where a label's text stands: at the top, in the middle or at the bottom."},
    {"TOwnerDrawState", "set of TEOwnerDrawState", "The states of an owner-drawn item."},
};

// ---- what every control publishes ----

// ---- TCUSTOMGROUPBOX, TGROUPBOX ----

constexpr TPropertyDef kGroupBoxProperties[] = {
    P("CAPTION", "String"),
    P("COLOR", "TColor"),
    P("FONT", "TFont"),
    P("PARENTCOLOR", "Boolean"),
    P("PARENTFONT", "Boolean"),
    P("ONCLICK", "TNotifyEvent"),
    P("ONDBLCLICK", "TNotifyEvent"),
    P("ONENTER", "TNotifyEvent"),
    P("ONEXIT", "TNotifyEvent"),
    Unavailable("CTL3D", "Boolean"),
    P("DRAGCURSOR", "Longint"),
    P("DRAGMODE", "TDragMode"),
    Unavailable("PARENTCTL3D", "Boolean"),
    P("PARENTSHOWHINT", "Boolean"),
    P("POPUPMENU", "TPopupMenu"),
    P("ONDRAGDROP", "TDragDropEvent"),
    P("ONDRAGOVER", "TDragOverEvent"),
    P("ONENDDRAG", "TEndDragEvent"),
    P("ONMOUSEDOWN", "TMouseEvent"),
    P("ONMOUSEMOVE", "TMouseMoveEvent"),
    P("ONMOUSEUP", "TMouseEvent"),
    P("ONSTARTDRAG", "TStartDragEvent"),
};

// ---- TCUSTOMLABEL, TLABEL ----

constexpr TPropertyDef kCustomLabelProperties[] = {
    {"CANVAS", "TCANVAS", paReadOnly, Accessor, Call<&TCustomLabel::Canvas>},
};

// Pairs each name with the native getter and setter that serve it. The members are TCustomLabel's,
// yet the table is joined into TLABEL's published list, so TCUSTOMLABEL itself publishes none of
// them. Each name needs its row in kLabelProperties, which gives scripts the type.
constexpr std::array kLabelPublishedOwn{
    PublishedValue<&TCustomLabel::Alignment, &TCustomLabel::SetAlignment>("ALIGNMENT"),
    PublishedValue<&TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize>("AUTOSIZE"),
    PublishedValue<&TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl>("FOCUSCONTROL"),
    PublishedValue<&TCustomLabel::Layout, &TCustomLabel::SetLayout>("LAYOUT"),
    PublishedValue<&TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar>("SHOWACCELCHAR"),
    PublishedValue<&TCustomLabel::Transparent, &TCustomLabel::SetTransparent>("TRANSPARENT"),
    PublishedValue<&TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap>("WORDWRAP"),
};

// A P row gives a name and a type and no function; the value is reached through the published
// tables. ALIGNMENT, for one, is found in kLabelPublishedOwn, while CAPTION and the mouse events
// are among the shared ones. There are no ONENTER or ONEXIT rows, as a label cannot take the
// focus.
constexpr TPropertyDef kLabelProperties[] = {
    P("ALIGNMENT", "TAlignment"),
    P("AUTOSIZE", "Boolean"),
    P("CAPTION", "String"),
    P("COLOR", "TColor"),
    P("DRAGCURSOR", "Longint"),
    P("DRAGMODE", "TDragMode"),
    P("FOCUSCONTROL", "TWinControl"),
    P("FONT", "TFont"),
    P("LAYOUT", "TTextLayout"),
    P("PARENTCOLOR", "Boolean"),
    P("PARENTFONT", "Boolean"),
    P("PARENTSHOWHINT", "Boolean"),
    P("SHOWACCELCHAR", "Boolean"),
    P("TRANSPARENT", "Boolean"),
    P("WORDWRAP", "Boolean"),
    P("ONCLICK", "TNotifyEvent"),
    P("ONDBLCLICK", "TNotifyEvent"),
    P("ONDRAGDROP", "TDragDropEvent"),
    P("ONDRAGOVER", "TDragOverEvent"),
    P("ONENDDRAG", "TEndDragEvent"),
    P("ONMOUSEDOWN", "TMouseEvent"),
    P("ONMOUSEMOVE", "TMouseMoveEvent"),
    P("ONMOUSEUP", "TMouseEvent"),
    P("ONSTARTDRAG", "TStartDragEvent"),
};

// ---- TCUSTOMEDIT, TEDIT ----

constexpr TMethodDef kCustomEditMethods[] = {
    {"procedure CLEAR", Static, Call<&TCustomEdit::Clear>},
    {"procedure CLEARSELECTION", Static, Call<&TCustomEdit::ClearSelection>},
    {"procedure SELECTALL", Static, Call<&TCustomEdit::SelectAll>},
    {"procedure COPYTOCLIPBOARD", Static, Call<&TCustomEdit::CopyToClipboard>},
    {"procedure CUTTOCLIPBOARD", Static, Call<&TCustomEdit::CutToClipboard>},
    {"procedure PASTEFROMCLIPBOARD", Static, Call<&TCustomEdit::PasteFromClipboard>},
    {"function GETSELTEXTBUF(BUFFER:PCHAR;BUFSIZE:INTEGER):INTEGER", Unbound},
    {"procedure SETSELTEXTBUF(BUFFER:PCHAR)", Unbound},
};

// Writes TEXT for edits and for memos, which descend from TCUSTOMEDIT. Reading uses Text of
// TControl instead, and need not give back what was written: with ecUpperCase, setting 'Ab' reads
// as 'AB'.
bool SetEditText(TPSExec&, void* self, TPSParams params, TPSValueRef) {
  // A write without a value reports failure and leaves the text alone.
  if (params.empty()) return false;
  Self<TCustomEdit>(self).SetText(TextArg(params[0]));
  return true;
}

// These are on TCUSTOMEDIT, so edits and memos both have them. They use accessor functions because
// they describe the state of the moment (the selection, the modified mark) and are not published
// settings of a control. TEXT also has a published row on TEDIT.
constexpr TPropertyDef kCustomEditProperties[] = {
    {"MODIFIED", "BOOLEAN", paReadWrite, Accessor, Call<&TCustomEdit::Modified>,
     CallSetter<&TCustomEdit::SetModified>},
    {"SELLENGTH", "INTEGER", paReadWrite, Accessor, Call<&TCustomEdit::SelLength>,
     CallSetter<&TCustomEdit::SetSelLength>},
    {"SELSTART", "INTEGER", paReadWrite, Accessor, Call<&TCustomEdit::SelStart>,
     CallSetter<&TCustomEdit::SetSelStart>},
    {"SELTEXT", "String", paReadWrite, Accessor, Call<&TCustomEdit::SelText>,
     CallSetter<&TCustomEdit::SetSelText>},
    {"TEXT", "String", paReadWrite, Accessor, Call<&TControl::Text>, SetEditText},
};

// The settings an edit publishes beyond the shared ones. TMEMO does not get them from here: it
// descends from TCUSTOMEDIT and not from TEDIT, so its own table names again those it wants.
constexpr std::array kEditPublishedOwn{
    PublishedValue<&TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect>("AUTOSELECT"),
    PublishedValue<&TCustomEdit::AutoSize, &TCustomEdit::SetAutoSize>("AUTOSIZE"),
    PublishedValue<&TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle>("BORDERSTYLE"),
    PublishedValue<&TCustomEdit::CharCase, &TCustomEdit::SetCharCase>("CHARCASE"),
    PublishedValue<&TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection>("HIDESELECTION"),
    PublishedValue<&TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength>("MAXLENGTH"),
    PublishedValue<&TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar>("PASSWORDCHAR"),
    PublishedValue<&TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly>("READONLY"),
};

// The rows not found in kEditPublishedOwn, such as COLOR, TEXT, ONCHANGE and the key events, rely
// on the shared table that kEditPublished joins on. The Unavailable rows keep a name known to the
// compiler although there is nothing behind it.
constexpr TPropertyDef kEditProperties[] = {
    P("AUTOSELECT", "Boolean"),
    P("AUTOSIZE", "Boolean"),
    P("BORDERSTYLE", "TBorderStyle"),
    P("CHARCASE", "TEditCharCase"),
    P("COLOR", "TColor"),
    P("FONT", "TFont"),
    P("HIDESELECTION", "Boolean"),
    P("MAXLENGTH", "Integer"),
    P("PARENTCOLOR", "Boolean"),
    P("PARENTFONT", "Boolean"),
    P("PASSWORDCHAR", "Char"),
    P("READONLY", "Boolean"),
    P("TEXT", "String"),
    P("ONCHANGE", "TNotifyEvent"),
    P("ONCLICK", "TNotifyEvent"),
    P("ONDBLCLICK", "TNotifyEvent"),
    P("ONENTER", "TNotifyEvent"),
    P("ONEXIT", "TNotifyEvent"),
    P("ONKEYDOWN", "TKeyEvent"),
    P("ONKEYPRESS", "TKeyPressEvent"),
    P("ONKEYUP", "TKeyEvent"),
    Unavailable("CTL3D", "Boolean"),
    P("DRAGCURSOR", "Longint"),
    P("DRAGMODE", "TDragMode"),
    Unavailable("OEMCONVERT", "Boolean"),
    Unavailable("PARENTCTL3D", "Boolean"),
    P("PARENTSHOWHINT", "Boolean"),
    P("POPUPMENU", "TPopupMenu"),
    P("ONDRAGDROP", "TDragDropEvent"),
    P("ONDRAGOVER", "TDragOverEvent"),
    P("ONENDDRAG", "TEndDragEvent"),
    P("ONMOUSEDOWN", "TMouseEvent"),
    P("ONMOUSEMOVE", "TMouseMoveEvent"),
    P("ONMOUSEUP", "TMouseEvent"),
    P("ONSTARTDRAG", "TStartDragEvent"),
};

// ---- TCUSTOMMEMO, TMEMO ----

constexpr TPropertyDef kCustomMemoProperties[] = {
    {"LINES", "TSTRINGS", paReadWrite, Accessor, Call<&TCustomMemo::Lines>,
     AssignSetter<&TCustomMemo::Lines>},
};

// Four entries use getters of TCustomEdit, which a memo inherits, and the rest those of
// TCustomMemo. AUTOSELECT, CHARCASE, PASSWORDCHAR and AUTOSIZE are left out, so TMEMO does not
// publish them although its native class descends from the edit's.
constexpr std::array kMemoPublishedOwn{
    PublishedValue<&TCustomMemo::Alignment, &TCustomMemo::SetAlignment>("ALIGNMENT"),
    PublishedValue<&TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle>("BORDERSTYLE"),
    PublishedValue<&TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection>("HIDESELECTION"),
    PublishedValue<&TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength>("MAXLENGTH"),
    PublishedValue<&TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly>("READONLY"),
    PublishedValue<&TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars>("SCROLLBARS"),
    PublishedValue<&TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns>("WANTRETURNS"),
    PublishedValue<&TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs>("WANTTABS"),
    PublishedValue<&TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap>("WORDWRAP"),
};

// There is no TEXT row, unlike in TEDIT's table; a memo's whole text is reached through TEXT of
// TCUSTOMEDIT, and its lines through LINES of TCUSTOMMEMO.
constexpr TPropertyDef kMemoProperties[] = {
    P("ALIGNMENT", "TAlignment"),
    P("BORDERSTYLE", "TBorderStyle"),
    P("COLOR", "TColor"),
    P("FONT", "TFont"),
    P("HIDESELECTION", "Boolean"),
    P("MAXLENGTH", "Integer"),
    P("PARENTCOLOR", "Boolean"),
    P("PARENTFONT", "Boolean"),
    P("READONLY", "Boolean"),
    P("SCROLLBARS", "TScrollStyle"),
    P("WANTRETURNS", "Boolean"),
    P("WANTTABS", "Boolean"),
    P("WORDWRAP", "Boolean"),
    P("ONCHANGE", "TNotifyEvent"),
    P("ONCLICK", "TNotifyEvent"),
    P("ONDBLCLICK", "TNotifyEvent"),
    P("ONENTER", "TNotifyEvent"),
    P("ONEXIT", "TNotifyEvent"),
    P("ONKEYDOWN", "TKeyEvent"),
    P("ONKEYPRESS", "TKeyPressEvent"),
    P("ONKEYUP", "TKeyEvent"),
    Unavailable("CTL3D", "Boolean"),
    P("DRAGCURSOR", "Longint"),
    P("DRAGMODE", "TDragMode"),
    Unavailable("OEMCONVERT", "Boolean"),
    Unavailable("PARENTCTL3D", "Boolean"),
    P("PARENTSHOWHINT", "Boolean"),
    P("POPUPMENU", "TPopupMenu"),
    P("ONDRAGDROP", "TDragDropEvent"),
    P("ONDRAGOVER", "TDragOverEvent"),
    P("ONENDDRAG", "TEndDragEvent"),
    P("ONMOUSEDOWN", "TMouseEvent"),
    P("ONMOUSEMOVE", "TMouseMoveEvent"),
    P("ONMOUSEUP", "TMouseEvent"),
    P("ONSTARTDRAG", "TStartDragEvent"),
};

// ---- TCUSTOMCOMBOBOX, TCOMBOBOX ----

constexpr TMethodDef kCustomComboBoxMethods[] = {
    {"procedure CLEAR", Static, Call<&TCustomComboBox::Clear>},
    {"procedure SELECTALL", Static, Call<&TCustomComboBox::SelectAll>},
};

// ITEMS is assigned through the getter: the list the box already has is filled from the one given,
// and the box never takes over the script's list. The selection members repeat those of
// TCUSTOMEDIT because a combo box descends from TWINCONTROL and inherits nothing from the edit.
constexpr TPropertyDef kCustomComboBoxProperties[] = {
    {"DROPPEDDOWN", "BOOLEAN", paReadWrite, Accessor, Call<&TCustomComboBox::DroppedDown>,
     CallSetter<&TCustomComboBox::SetDroppedDown>},
    {"ITEMS", "TSTRINGS", paReadWrite, Accessor, Call<&TCustomComboBox::Items>,
     AssignSetter<&TCustomComboBox::Items>},
    {"ITEMINDEX", "INTEGER", paReadWrite, Accessor, Call<&TCustomComboBox::ItemIndex>,
     CallSetter<&TCustomComboBox::SetItemIndex>},
    {"CANVAS", "TCANVAS", paReadOnly, Accessor, Call<&TCustomComboBox::Canvas>},
    {"SELLENGTH", "INTEGER", paReadWrite, Accessor, Call<&TCustomComboBox::SelLength>,
     CallSetter<&TCustomComboBox::SetSelLength>},
    {"SELSTART", "INTEGER", paReadWrite, Accessor, Call<&TCustomComboBox::SelStart>,
     CallSetter<&TCustomComboBox::SetSelStart>},
    {"SELTEXT", "String", paReadWrite, Accessor, Call<&TCustomComboBox::SelText>,
     CallSetter<&TCustomComboBox::SetSelText>},
};

// PublishedEvent ties a name to an event field, where PublishedValue needs a getter and a setter.
// ONCHANGE is not among the events here and comes with the shared ones. ITEMHEIGHT and the last
// two events matter for the owner-drawn styles.
constexpr std::array kComboBoxPublishedOwn{
    PublishedValue<&TCustomComboBox::Style, &TCustomComboBox::SetStyle>("STYLE"),
    PublishedValue<&TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount>(
        "DROPDOWNCOUNT"),
    PublishedValue<&TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength>("MAXLENGTH"),
    PublishedValue<&TCustomComboBox::Sorted, &TCustomComboBox::SetSorted>("SORTED"),
    PublishedValue<&TCustomComboBox::ItemHeight, &TCustomComboBox::SetItemHeight>("ITEMHEIGHT"),
    PublishedEvent<TCustomComboBox, &TCustomComboBox::OnDropDown>("ONDROPDOWN"),
    PublishedEvent<TCustomComboBox, &TCustomComboBox::OnDrawItem>("ONDRAWITEM"),
    PublishedEvent<TCustomComboBox, &TCustomComboBox::OnMeasureItem>("ONMEASUREITEM"),
};

// No ONMOUSEDOWN, ONMOUSEMOVE or ONMOUSEUP rows are declared, unlike for edits and list boxes.
// ITEMS and ITEMINDEX are missing because TCUSTOMCOMBOBOX already has them as accessors.
constexpr TPropertyDef kComboBoxProperties[] = {
    P("STYLE", "TComboBoxStyle"),
    P("COLOR", "TColor"),
    P("DROPDOWNCOUNT", "Integer"),
    P("FONT", "TFont"),
    P("MAXLENGTH", "Integer"),
    P("PARENTCOLOR", "Boolean"),
    P("PARENTFONT", "Boolean"),
    P("SORTED", "Boolean"),
    P("TEXT", "String"),
    P("ONCHANGE", "TNotifyEvent"),
    P("ONCLICK", "TNotifyEvent"),
    P("ONDBLCLICK", "TNotifyEvent"),
    P("ONDROPDOWN", "TNotifyEvent"),
    P("ONENTER", "TNotifyEvent"),
    P("ONEXIT", "TNotifyEvent"),
    P("ONKEYDOWN", "TKeyEvent"),
    P("ONKEYPRESS", "TKeyPressEvent"),
    P("ONKEYUP", "TKeyEvent"),
    Unavailable("CTL3D", "Boolean"),
    P("DRAGMODE", "TDragMode"),
    P("DRAGCURSOR", "Longint"),
    P("ITEMHEIGHT", "Integer"),
    Unavailable("PARENTCTL3D", "Boolean"),
    P("PARENTSHOWHINT", "Boolean"),
    P("POPUPMENU", "TPopupMenu"),
    P("ONDRAGDROP", "TDragDropEvent"),
    P("ONDRAGOVER", "TDragOverEvent"),
    P("ONDRAWITEM", "TDrawItemEvent"),
    P("ONENDDRAG", "TEndDragEvent"),
    P("ONMEASUREITEM", "TMeasureItemEvent"),
    P("ONSTARTDRAG", "TStartDragEvent"),
};

// ---- TBUTTONCONTROL, TBUTTON ----

constexpr std::array kButtonPublishedOwn{
    PublishedValue<&TButton::Cancel, &TButton::SetCancel>("CANCEL"),
    PublishedValue<&TButton::Default, &TButton::SetDefault>("DEFAULT"),
    PublishedValue<&TButton::ModalResult, &TButton::SetModalResult>("MODALRESULT"),
};

// There are no COLOR, PARENTCOLOR or ONDBLCLICK rows. The first table a maintainer should look in
// for CANCEL, DEFAULT and MODALRESULT is kButtonPublishedOwn; the other P rows are shared with the
// rest of the controls.
constexpr TPropertyDef kButtonProperties[] = {
    P("CANCEL", "BOOLEAN"),
    P("CAPTION", "String"),
    P("DEFAULT", "BOOLEAN"),
    P("FONT", "TFont"),
    P("MODALRESULT", "LONGINT"),
    P("PARENTFONT", "Boolean"),
    P("ONCLICK", "TNotifyEvent"),
    P("ONENTER", "TNotifyEvent"),
    P("ONEXIT", "TNotifyEvent"),
    P("DRAGCURSOR", "Longint"),
    P("DRAGMODE", "TDragMode"),
    P("PARENTSHOWHINT", "Boolean"),
    P("POPUPMENU", "TPopupMenu"),
    P("ONDRAGDROP", "TDragDropEvent"),
    P("ONDRAGOVER", "TDragOverEvent"),
    P("ONENDDRAG", "TEndDragEvent"),
    P("ONKEYDOWN", "TKeyEvent"),
    P("ONKEYPRESS", "TKeyPressEvent"),
    P("ONKEYUP", "TKeyEvent"),
    P("ONMOUSEDOWN", "TMouseEvent"),
    P("ONMOUSEMOVE", "TMouseMoveEvent"),
    P("ONMOUSEUP", "TMouseEvent"),
    P("ONSTARTDRAG", "TStartDragEvent"),
};

// ---- TCUSTOMCHECKBOX, TCHECKBOX, TRADIOBUTTON ----

constexpr std::array kCheckBoxPublishedOwn{
    PublishedValue<&TCustomCheckBox::Alignment, &TCustomCheckBox::SetAlignment>("ALIGNMENT"),
    PublishedValue<&TCustomCheckBox::AllowGrayed, &TCustomCheckBox::SetAllowGrayed>("ALLOWGRAYED"),
    PublishedValue<&TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked>("CHECKED"),
    PublishedValue<&TCustomCheckBox::State, &TCustomCheckBox::SetState>("STATE"),
};

// CHECKED and STATE show the same mark in two ways. CHECKED can say just yes or no, so the grayed
// state, which needs ALLOWGRAYED, can be told apart through STATE alone.
constexpr TPropertyDef kCheckBoxProperties[] = {
    P("ALIGNMENT", "TAlignment"),
    P("ALLOWGRAYED", "Boolean"),
    P("CAPTION", "String"),
    P("CHECKED", "Boolean"),
    P("COLOR", "TColor"),
    P("FONT", "TFont"),
    P("PARENTCOLOR", "Boolean"),
    P("PARENTFONT", "Boolean"),
    P("STATE", "TCheckBoxState"),
    P("ONCLICK", "TNotifyEvent"),
    P("ONENTER", "TNotifyEvent"),
    P("ONEXIT", "TNotifyEvent"),
    Unavailable("CTL3D", "Boolean"),
    P("DRAGCURSOR", "Longint"),
    P("DRAGMODE", "TDragMode"),
    Unavailable("PARENTCTL3D", "Boolean"),
    P("PARENTSHOWHINT", "Boolean"),
    P("POPUPMENU", "TPopupMenu"),
    P("ONDRAGDROP", "TDragDropEvent"),
    P("ONDRAGOVER", "TDragOverEvent"),
    P("ONENDDRAG", "TEndDragEvent"),
    P("ONKEYDOWN", "TKeyEvent"),
    P("ONKEYPRESS", "TKeyPressEvent"),
    P("ONKEYUP", "TKeyEvent"),
    P("ONMOUSEDOWN", "TMouseEvent"),
    P("ONMOUSEMOVE", "TMouseMoveEvent"),
    P("ONMOUSEUP", "TMouseEvent"),
    P("ONSTARTDRAG", "TStartDragEvent"),
};

// A radio button descends from TBUTTONCONTROL and not from TCUSTOMCHECKBOX, so Alignment and
// Checked are members of its own and are listed again. It has no grayed state, hence no STATE or
// ALLOWGRAYED.
constexpr std::array kRadioButtonPublishedOwn{
    PublishedValue<&TRadioButton::Alignment, &TRadioButton::SetAlignment>("ALIGNMENT"),
    PublishedValue<&TRadioButton::Checked, &TRadioButton::SetChecked>("CHECKED"),
};

// ONDBLCLICK is marked unavailable here, and kRadioButtonPublished is the one list built on
// kSharedPublished where the others use kAllShared. Look at both places when changing the events
// of radio buttons.
constexpr TPropertyDef kRadioButtonProperties[] = {
    P("ALIGNMENT", "TALIGNMENT"),
    P("CAPTION", "String"),
    P("CHECKED", "BOOLEAN"),
    P("COLOR", "TColor"),
    P("FONT", "TFont"),
    P("PARENTCOLOR", "Boolean"),
    P("PARENTFONT", "Boolean"),
    P("ONCLICK", "TNotifyEvent"),
    Unavailable("ONDBLCLICK", "TNotifyEvent"),
    P("ONENTER", "TNotifyEvent"),
    P("ONEXIT", "TNotifyEvent"),
    Unavailable("CTL3D", "Boolean"),
    P("DRAGCURSOR", "Longint"),
    P("DRAGMODE", "TDragMode"),
    Unavailable("PARENTCTL3D", "Boolean"),
    P("PARENTSHOWHINT", "Boolean"),
    P("POPUPMENU", "TPopupMenu"),
    P("ONDRAGDROP", "TDragDropEvent"),
    P("ONDRAGOVER", "TDragOverEvent"),
    P("ONENDDRAG", "TEndDragEvent"),
    P("ONKEYDOWN", "TKeyEvent"),
    P("ONKEYPRESS", "TKeyPressEvent"),
    P("ONKEYUP", "TKeyEvent"),
    P("ONMOUSEDOWN", "TMouseEvent"),
    P("ONMOUSEMOVE", "TMouseMoveEvent"),
    P("ONMOUSEUP", "TMouseEvent"),
    P("ONSTARTDRAG", "TStartDragEvent"),
};

// ---- TCUSTOMLISTBOX, TLISTBOX ----

constexpr TMethodDef kCustomListBoxMethods[] = {
    {"procedure CLEAR", Static, Call<&TCustomListBox::Clear>},
    {"function ITEMATPOS(POS:TPOINT;EXISTING:BOOLEAN):INTEGER", Static,
     Call<&TCustomListBox::ItemAtPos>},
    {"function ITEMRECT(INDEX:INTEGER):TRECT", Static, Call<&TCustomListBox::ItemRect>},
};

// SELECTED is indexed: its type is a BOOLEAN found by an INTEGER, so the setter gets an item's
// number as well as the value. SELCOUNT follows from the selection and cannot be written.
// Assigning ITEMS fills the box's own list, as for combo boxes.
constexpr TPropertyDef kCustomListBoxProperties[] = {
    {"ITEMS", "TSTRINGS", paReadWrite, Accessor, Call<&TCustomListBox::Items>,
     AssignSetter<&TCustomListBox::Items>},
    {"ITEMINDEX", "INTEGER", paReadWrite, Accessor, Call<&TCustomListBox::ItemIndex>,
     CallSetter<&TCustomListBox::SetItemIndex>},
    {"SELCOUNT", "INTEGER", paReadOnly, Accessor, Call<&TCustomListBox::SelCount>},
    {"SELECTED", "BOOLEAN INTEGER", paReadWrite, Accessor, Call<&TCustomListBox::Selected>,
     CallSetter<&TCustomListBox::SetSelected>},
    {"CANVAS", "TCANVAS", paReadOnly, Accessor, Call<&TCustomListBox::Canvas>},
    {"TOPINDEX", "INTEGER", paReadWrite, Accessor, Call<&TCustomListBox::TopIndex>,
     CallSetter<&TCustomListBox::SetTopIndex>},
};

// The settings and the two drawing events a list box adds to the shared ones. STYLE decides which
// of the others count: ITEMHEIGHT sets the height for lbOwnerDrawFixed, and with
// lbOwnerDrawVariable it is the value OnMeasureItem starts from.
constexpr std::array kListBoxPublishedOwn{
    PublishedValue<&TCustomListBox::BorderStyle, &TCustomListBox::SetBorderStyle>("BORDERSTYLE"),
    PublishedValue<&TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect>("MULTISELECT"),
    PublishedValue<&TCustomListBox::Sorted, &TCustomListBox::SetSorted>("SORTED"),
    PublishedValue<&TCustomListBox::Style, &TCustomListBox::SetStyle>("STYLE"),
    PublishedValue<&TCustomListBox::Columns, &TCustomListBox::SetColumns>("COLUMNS"),
    PublishedValue<&TCustomListBox::ExtendedSelect, &TCustomListBox::SetExtendedSelect>(
        "EXTENDEDSELECT"),
    PublishedValue<&TCustomListBox::IntegralHeight, &TCustomListBox::SetIntegralHeight>(
        "INTEGRALHEIGHT"),
    PublishedValue<&TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight>("ITEMHEIGHT"),
    PublishedEvent<TCustomListBox, &TCustomListBox::OnDrawItem>("ONDRAWITEM"),
    PublishedEvent<TCustomListBox, &TCustomListBox::OnMeasureItem>("ONMEASUREITEM"),
};

// TABWIDTH is declared without anything behind it, as CTL3D and PARENTCTL3D are. The rows that do
// work are split between kListBoxPublishedOwn, from BORDERSTYLE to ONMEASUREITEM, and the shared
// table.
constexpr TPropertyDef kListBoxProperties[] = {
    P("BORDERSTYLE", "TBorderStyle"),
    P("COLOR", "TColor"),
    P("FONT", "TFont"),
    P("MULTISELECT", "Boolean"),
    P("PARENTCOLOR", "Boolean"),
    P("PARENTFONT", "Boolean"),
    P("SORTED", "Boolean"),
    P("STYLE", "TListBoxStyle"),
    P("ONCLICK", "TNotifyEvent"),
    P("ONDBLCLICK", "TNotifyEvent"),
    P("ONENTER", "TNotifyEvent"),
    P("ONEXIT", "TNotifyEvent"),
    P("ONKEYDOWN", "TKeyEvent"),
    P("ONKEYPRESS", "TKeyPressEvent"),
    P("ONKEYUP", "TKeyEvent"),
    P("COLUMNS", "Integer"),
    Unavailable("CTL3D", "Boolean"),
    P("DRAGCURSOR", "Longint"),
    P("DRAGMODE", "TDragMode"),
    P("EXTENDEDSELECT", "Boolean"),
    P("INTEGRALHEIGHT", "Boolean"),
    P("ITEMHEIGHT", "Integer"),
    Unavailable("PARENTCTL3D", "Boolean"),
    P("PARENTSHOWHINT", "Boolean"),
    P("POPUPMENU", "TPopupMenu"),
    Unavailable("TABWIDTH", "Integer"),
    P("ONDRAGDROP", "TDragDropEvent"),
    P("ONDRAGOVER", "TDragOverEvent"),
    P("ONDRAWITEM", "TDrawItemEvent"),
    P("ONENDDRAG", "TEndDragEvent"),
    P("ONMEASUREITEM", "TMeasureItemEvent"),
    P("ONMOUSEDOWN", "TMouseEvent"),
    P("ONMOUSEMOVE", "TMouseMoveEvent"),
    P("ONMOUSEUP", "TMouseEvent"),
    P("ONSTARTDRAG", "TStartDragEvent"),
};

// ---- TSCROLLBAR ----

constexpr TMethodDef kScrollBarMethods[] = {
    {"procedure SETPARAMS(APOSITION,AMIN,AMAX:INTEGER)", Static, Call<&TScrollBar::SetParams>},
};

// MIN, MAX and POSITION are set one at a time here, each change on its own. SETPARAMS changes the
// three together, which suits a move to a range that does not overlap the old one.
constexpr std::array kScrollBarPublishedOwn{
    PublishedValue<&TScrollBar::Kind, &TScrollBar::SetKind>("KIND"),
    PublishedValue<&TScrollBar::Max, &TScrollBar::SetMax>("MAX"),
    PublishedValue<&TScrollBar::Min, &TScrollBar::SetMin>("MIN"),
    PublishedValue<&TScrollBar::Position, &TScrollBar::SetPosition>("POSITION"),
    PublishedValue<&TScrollBar::LargeChange, &TScrollBar::SetLargeChange>("LARGECHANGE"),
    PublishedValue<&TScrollBar::SmallChange, &TScrollBar::SetSmallChange>("SMALLCHANGE"),
    PublishedEvent<TScrollBar, &TScrollBar::OnScroll>("ONSCROLL"),
};

// TSCROLLBARKIND and TSCROLLBARINC are not in kStdCtrlsTypes, so they must have been declared
// before this library is compiled; the same goes for TBorderStyle, TAlignment and the drag and
// mouse event types used above. TSCROLLEVENT is declared in this library.
constexpr TPropertyDef kScrollBarProperties[] = {
    P("KIND", "TSCROLLBARKIND"),
    P("MAX", "INTEGER"),
    P("MIN", "INTEGER"),
    P("POSITION", "INTEGER"),
    P("ONCHANGE", "TNOTIFYEVENT"),
    P("ONENTER", "TNotifyEvent"),
    P("ONEXIT", "TNotifyEvent"),
    Unavailable("CTL3D", "Boolean"),
    P("DRAGCURSOR", "Longint"),
    P("DRAGMODE", "TDragMode"),
    P("LARGECHANGE", "TSCROLLBARINC"),
    Unavailable("PARENTCTL3D", "Boolean"),
    P("PARENTSHOWHINT", "Boolean"),
    P("POPUPMENU", "TPopupMenu"),
    P("SMALLCHANGE", "TSCROLLBARINC"),
    P("ONDRAGDROP", "TDragDropEvent"),
    P("ONDRAGOVER", "TDragOverEvent"),
    P("ONENDDRAG", "TEndDragEvent"),
    P("ONKEYDOWN", "TKeyEvent"),
    P("ONKEYPRESS", "TKeyPressEvent"),
    P("ONKEYUP", "TKeyEvent"),
    P("ONSCROLL", "TSCROLLEVENT"),
    P("ONSTARTDRAG", "TStartDragEvent"),
};

// ---- descriptions of the classes and their own members ----

constexpr TDocDef kCustomGroupBoxDocs[] = {{"", "The parent of group boxes."}};
// Just the class is described here. Its members are all shared ones or unavailable, and their
// texts are left to DescribeShared.
constexpr TDocDef kGroupBoxDocs[] = {
    {"", "A framed area with a caption that holds controls; radio buttons in it form a group."}};
// The canvas is read-only and serves for measuring. A script that wants to draw has to do it
// elsewhere, as nothing drawn on it appears.
constexpr TDocDef kCustomLabelDocs[] = {
    {"", "The parent of labels."},
    {"CANVAS",
     "A canvas for measuring texts in the label's font; what is drawn on it is not "
     "shown."},
};
// Covers the members that need words of their own for a label; CAPTION, COLOR and other common
// names have no row. "Kept only" in a text means the value is stored and read back without
// changing how the label looks or acts, so giving such a property an effect means changing its
// text too.
constexpr TDocDef kLabelDocs[] = {
    {"", "A text on a form; with AutoSize (the default) it takes the size of its caption."},
    {"FOCUSCONTROL", "The control its accelerator key would focus; kept only."},
    {"LAYOUT", "Where the text stands up and down: tlTop, tlCenter or tlBottom."},
    {"SHOWACCELCHAR", "Whether an & marks an accelerator; kept only."},
    {"TRANSPARENT", "Whether the parent shows through; kept only."},
    {"WORDWRAP", "Whether long texts wrap to more lines."},
};
// Positions count from 0, and a selection is a start and a length: in 'abcdef', SELSTART 2 with
// SELLENGTH 3 makes SELTEXT 'cde'. Setting SELTEXT to 'X' then leaves 'abXf'. MODIFIED stays True
// until a script sets it to False.
constexpr TDocDef kCustomEditDocs[] = {
    {"", "The parent of edits: one line of text the person can change."},
    {"CLEAR", "Empties the text."},
    {"CLEARSELECTION", "Deletes the selected text."},
    {"SELECTALL", "Selects the whole text."},
    {"COPYTOCLIPBOARD", "Copies the selection to the clipboard (with a window)."},
    {"CUTTOCLIPBOARD", "Moves the selection to the clipboard (with a window)."},
    {"PASTEFROMCLIPBOARD", "Puts the clipboard's text in place of the selection (with a window)."},
    {"GETSELTEXTBUF", "Not available: a script using it fails to load."},
    {"SETSELTEXTBUF", "Not available: a script using it fails to load."},
    {"MODIFIED", "Whether the text changed since Modified was last set to False."},
    {"SELLENGTH", "The length of the selection."},
    {"SELSTART", "Where the selection (or the caret) starts, counting from 0."},
    {"SELTEXT", "The selected text; setting it replaces the selection."},
};
// READONLY limits the person and not the script, which can still set TEXT. CHARCASE works on text
// from both.
constexpr TDocDef kEditDocs[] = {
    {"", "A one-line edit."},
    {"AUTOSELECT", "Whether the text is selected when the edit gets the focus; kept only."},
    {"BORDERSTYLE", "bsSingle for a frame, bsNone for none; kept only."},
    {"CHARCASE", "ecNormal, or ecUpperCase and ecLowerCase, which case what is typed and set."},
    {"HIDESELECTION", "Whether the selection hides while the edit has no focus; kept only."},
    {"MAXLENGTH", "The longest text the edit takes; 0 for no limit."},
    {"PASSWORDCHAR", "Not #0: the text is shown hidden, as for a password."},
    {"READONLY", "Whether the person cannot change the text."},
};
constexpr TDocDef kButtonControlDocs[] = {{"", "The parent of buttons and check boxes."}};
// A click passes MODALRESULT on to the form the button stands on, and 0 leaves the form open.
// CANCEL and DEFAULT let the keys Escape and Enter reach the button from elsewhere on the form.
constexpr TDocDef kButtonDocs[] = {
    {"", "A push button; with a ModalResult it ends the modal form it is on."},
    {"CANCEL", "Whether Escape on the form clicks the button."},
    {"DEFAULT", "Whether Enter on the form clicks the button."},
    {"MODALRESULT", "The modal result a click gives the form the button is on (0: none)."},
};
constexpr TDocDef kCustomCheckBoxDocs[] = {{"", "The parent of check boxes."}};
// OnClick runs for a change made by the script as well as for one made by the person, so a handler
// that sets the box's state can cause itself to be called again.
constexpr TDocDef kCheckBoxDocs[] = {
    {"", "A box the person checks and unchecks; setting its state fires OnClick too."},
    {"ALLOWGRAYED", "Whether the box also takes the grayed state."},
    {"CHECKED", "Whether the box is checked."},
    {"STATE", "cbUnchecked, cbChecked or (with AllowGrayed) cbGrayed."},
};
// Grouping goes by parent: two sets of choices on one form need two containers, such as two group
// boxes, or checking a button of one set would uncheck the other set.
constexpr TDocDef kRadioButtonDocs[] = {
    {"",
     "One of a group of choices: checking it unchecks the other radio buttons of its "
     "parent; checking it from the script fires OnClick too."},
    {"CHECKED", "Whether the button is the chosen one of its group."},
    {"ONDBLCLICK", "Not available: a script using it fails to load."},
};

// LINES works in both directions on the same text, so a script should read it afresh after the
// person may have typed, and not rely on lines it copied out earlier.
constexpr TDocDef kCustomMemoDocs[] = {
    {"", "The parent of memos: text of many lines."},
    {"LINES",
     "The lines of the text, a string list: changing it changes the memo, and what "
     "the person types changes it."},
};
// WANTRETURNS and WANTTABS decide whether a key stays in the memo or goes to the form. With
// WANTTABS on, Tab no longer leaves the memo, so the person needs another way to move the focus.
constexpr TDocDef kMemoDocs[] = {
    {"", "A text of many lines the person can edit."},
    {"BORDERSTYLE", "bsSingle for a frame, bsNone for none; kept only."},
    {"HIDESELECTION", "Whether the selection hides while the memo has no focus; kept only."},
    {"MAXLENGTH", "The longest text the memo takes; 0 for no limit."},
    {"READONLY", "Whether the person cannot change the text."},
    {"SCROLLBARS", "The scroll bars always shown: ssNone, ssHorizontal, ssVertical, ssBoth."},
    {"WANTRETURNS",
     "Whether Enter starts a new line; without it Enter goes to the form's "
     "default button."},
    {"WANTTABS", "Whether Tab types a tab instead of moving the focus."},
    {"WORDWRAP", "Whether long lines wrap at the memo's edge."},
};
// CLEAR takes away the items and not merely the text, unlike CLEAR of an edit. CANVAS depends on
// the moment: drawing has an effect while OnDrawItem runs, so a script that draws from any other
// handler sees nothing.
constexpr TDocDef kCustomComboBoxDocs[] = {
    {"", "The parent of combo boxes: a list of items to choose from, with an edit."},
    {"CLEAR", "Removes the items and empties the text."},
    {"SELECTALL", "Selects the whole text of the edit part."},
    {"DROPPEDDOWN", "Whether the list is shown (with a window)."},
    {"ITEMS", "The items, a string list: changing it changes the box."},
    {"ITEMINDEX", "The chosen item, counting from 0; -1 for none."},
    {"CANVAS",
     "While OnDrawItem runs, draws on the item being drawn, with the box's font and colour "
     "(the highlight ones for a selected item); at other times it measures texts and draws "
     "nowhere."},
    {"SELLENGTH", "The length of the selection in the edit part."},
    {"SELSTART", "Where the selection in the edit part starts, counting from 0."},
    {"SELTEXT", "The selected text of the edit part; setting it replaces the selection."},
};
// The style chooses which members matter. csOwnerDrawFixed uses ITEMHEIGHT for the items,
// csOwnerDrawVariable asks OnMeasureItem, and both call OnDrawItem for the list and for the box
// itself, so a handler must be ready to draw in either place.
constexpr TDocDef kComboBoxDocs[] = {
    {"", "A combo box."},
    {"STYLE",
     "csDropDown (an edit and a list), csSimple, csDropDownList (the items only), or the "
     "owner-drawn kinds, lists of the items only drawn by OnDrawItem, in the list and in "
     "the box itself: csOwnerDrawFixed, items of ItemHeight, and csOwnerDrawVariable, "
     "items of the heights OnMeasureItem gives."},
    {"DROPDOWNCOUNT", "How many items the open list shows before it scrolls."},
    {"MAXLENGTH", "The longest text the edit part takes; 0 for no limit."},
    {"SORTED", "Whether the items are kept in order."},
    {"ONDROPDOWN", "Called when the script drops the list down."},
    {"ITEMHEIGHT", "The height of the items of an owner-drawn box."},
    {"ONDRAWITEM",
     "Draws an item of an owner-drawn box; without it the item's rectangle is filled and "
     "its text written at its left."},
    {"ONMEASUREITEM", "Gives the height of an item with csOwnerDrawVariable."},
};
// An example for ITEMATPOS: with three items of height 16 and the first at the top, y = 40 falls
// in item 2, since 40 / 16 is 2. At y = 60, below the last item, the result is -1 when EXISTING is
// True and 3, the item count, when it is False. With TOPINDEX 1, y = 20 already gives item 2.
constexpr TDocDef kCustomListBoxDocs[] = {
    {"", "The parent of list boxes: a list of items to choose one or more of."},
    {"CLEAR", "Removes all items."},
    {"ITEMATPOS",
     "The item at a point of the box, by the items' heights from the top item shown; "
     "below the last, -1 when EXISTING, else the item count."},
    {"ITEMRECT",
     "The rectangle of an item, by the items' heights (ItemHeight, or with "
     "lbOwnerDrawVariable what OnMeasureItem gives) from the top item shown."},
    {"ITEMS", "The items, a string list: changing it changes the box."},
    {"ITEMINDEX", "The current item, counting from 0; -1 for none."},
    {"SELCOUNT", "How many items are selected with MultiSelect; -1 without it."},
    {"SELECTED", "Whether an item is selected."},
    {"CANVAS",
     "While OnDrawItem runs, draws on the item being drawn, with the box's font and colour "
     "(the highlight ones for a selected item); at other times it measures texts and draws "
     "nowhere."},
    {"TOPINDEX", "The first item shown."},
};
// EXTENDEDSELECT has a meaning just when MULTISELECT is on. SELCOUNT depends on it in the same
// way: without MULTISELECT it is -1, even while an item is chosen.
constexpr TDocDef kListBoxDocs[] = {
    {"", "A list box."},
    {"BORDERSTYLE", "bsSingle for a frame, bsNone for none; kept only."},
    {"MULTISELECT", "Whether any number of items can be selected."},
    {"SORTED", "Whether the items are kept in order."},
    {"STYLE",
     "lbStandard, items drawn by the desktop, or items drawn by OnDrawItem: "
     "lbOwnerDrawFixed of ItemHeight, lbOwnerDrawVariable of the heights OnMeasureItem "
     "gives."},
    {"COLUMNS", "Items top to bottom in this many columns, each a share of the width; 0 for one."},
    {"EXTENDEDSELECT",
     "With MultiSelect: whether Shift and Ctrl select ranges (else each click "
     "toggles an item)."},
    {"INTEGRALHEIGHT", "Whether the height is a whole number of items; kept only."},
    {"ITEMHEIGHT",
     "The height of an item of lbOwnerDrawFixed (and where OnMeasureItem starts from), as "
     "ItemAtPos and ItemRect count."},
    {"TABWIDTH", "Not available: a script using it fails to load."},
    {"ONDRAWITEM",
     "Draws an item of an owner-drawn box; without it the item's rectangle is filled and "
     "its text written at its left."},
    {"ONMEASUREITEM", "Gives the height of an item with lbOwnerDrawVariable."},
};

// ONCHANGE answers a change of POSITION, also one made by the script, while ONSCROLL answers the
// person's moves and may alter the new position before it is taken. Changing KIND swaps the sides:
// a bar of 120 by 16 becomes 16 by 120, so set the size after the kind.
constexpr TDocDef kScrollBarDocs[] = {
    {"", "A scroll bar the person moves; Position stays within Min and Max."},
    {"SETPARAMS", "Sets Position, Min and Max at once; Max below Min is an error."},
    {"KIND", "sbHorizontal or sbVertical; changing it swaps Width and Height."},
    {"MAX", "The highest position."},
    {"MIN", "The lowest position."},
    {"POSITION", "The position; setting it fires OnChange."},
    {"LARGECHANGE", "The step of a click beside the thumb."},
    {"SMALLCHANGE", "The step of a click on an arrow."},
    {"ONSCROLL",
     "Called when the person moves the bar, with what moved it and the new "
     "position, which the handler may change."},
};

// The order of this table is the order of registration on both sides, and each parent stands above
// its children: TCUSTOMEDIT before TCUSTOMMEMO, and TBUTTONCONTROL before the buttons and check
// boxes. A new class goes below its parent. The parent's name here must agree with the parent
// pointer in the matching TPSClassInfo. The TCUSTOM classes have instance makers too, not just the
// ones meant to be placed on a form.
constexpr TClassDef kStdCtrlsClasses[] = {
    {"TCUSTOMGROUPBOX",
     "TCUSTOMCONTROL",
     &kCustomGroupBoxClass,
     NewInstance<TCustomGroupBox>,
     {},
     {},
     {},
     coNone,
     kCustomGroupBoxDocs},
    {"TGROUPBOX",
     "TCUSTOMGROUPBOX",
     &kGroupBoxClass,
     NewInstance<TGroupBox>,
     {},
     kGroupBoxProperties,
     {},
     coNone,
     kGroupBoxDocs},
    {"TCUSTOMLABEL",
     "TGRAPHICCONTROL",
     &kCustomLabelClass,
     NewInstance<TCustomLabel>,
     {},
     kCustomLabelProperties,
     {},
     coNone,
     kCustomLabelDocs},
    {"TLABEL",
     "TCUSTOMLABEL",
     &kLabelClass,
     NewInstance<TLabel>,
     {},
     kLabelProperties,
     {},
     coNone,
     kLabelDocs},
    {"TCUSTOMEDIT",
     "TWINCONTROL",
     &kCustomEditClass,
     NewInstance<TCustomEdit>,
     kCustomEditMethods,
     kCustomEditProperties,
     {},
     coNone,
     kCustomEditDocs},
    {"TEDIT",
     "TCUSTOMEDIT",
     &kEditClass,
     NewInstance<TEdit>,
     {},
     kEditProperties,
     {},
     coNone,
     kEditDocs},
    {"TCUSTOMMEMO",
     "TCUSTOMEDIT",
     &kCustomMemoClass,
     NewInstance<TCustomMemo>,
     {},
     kCustomMemoProperties,
     {},
     coNone,
     kCustomMemoDocs},
    {"TMEMO",
     "TCUSTOMMEMO",
     &kMemoClass,
     NewInstance<TMemo>,
     {},
     kMemoProperties,
     {},
     coNone,
     kMemoDocs},
    {"TCUSTOMCOMBOBOX",
     "TWINCONTROL",
     &kCustomComboBoxClass,
     NewInstance<TCustomComboBox>,
     kCustomComboBoxMethods,
     kCustomComboBoxProperties,
     {},
     coNone,
     kCustomComboBoxDocs},
    {"TCOMBOBOX",
     "TCUSTOMCOMBOBOX",
     &kComboBoxClass,
     NewInstance<TComboBox>,
     {},
     kComboBoxProperties,
     {},
     coNone,
     kComboBoxDocs},
    {"TBUTTONCONTROL",
     "TWINCONTROL",
     &kButtonControlClass,
     NewInstance<TButtonControl>,
     {},
     {},
     {},
     coNone,
     kButtonControlDocs},
    {"TBUTTON",
     "TBUTTONCONTROL",
     &kButtonClass,
     NewInstance<TButton>,
     {},
     kButtonProperties,
     {},
     coNone,
     kButtonDocs},
    {"TCUSTOMCHECKBOX",
     "TBUTTONCONTROL",
     &kCustomCheckBoxClass,
     NewInstance<TCustomCheckBox>,
     {},
     {},
     {},
     coNone,
     kCustomCheckBoxDocs},
    {"TCHECKBOX",
     "TCUSTOMCHECKBOX",
     &kCheckBoxClass,
     NewInstance<TCheckBox>,
     {},
     kCheckBoxProperties,
     {},
     coNone,
     kCheckBoxDocs},
    {"TRADIOBUTTON",
     "TBUTTONCONTROL",
     &kRadioButtonClass,
     NewInstance<TRadioButton>,
     {},
     kRadioButtonProperties,
     {},
     coNone,
     kRadioButtonDocs},
    {"TCUSTOMLISTBOX",
     "TWINCONTROL",
     &kCustomListBoxClass,
     NewInstance<TCustomListBox>,
     kCustomListBoxMethods,
     kCustomListBoxProperties,
     {},
     coNone,
     kCustomListBoxDocs},
    {"TLISTBOX",
     "TCUSTOMLISTBOX",
     &kListBoxClass,
     NewInstance<TListBox>,
     {},
     kListBoxProperties,
     {},
     coNone,
     kListBoxDocs},
    {"TSCROLLBAR",
     "TWINCONTROL",
     &kScrollBarClass,
     NewInstance<TScrollBar>,
     kScrollBarMethods,
     kScrollBarProperties,
     {},
     coNone,
     kScrollBarDocs},
};

// A group box has no settings of its own to publish, so the shared list serves as it is.
constexpr auto kGroupBoxPublished = kAllShared;
// Puts the class's own entries in front of the shared ones and makes one array while compiling.
// The results live as long as the program, which the class infos below need because they refer to
// them. An entry added to one of the Own tables comes along without a change here, but scripts see
// it once the property table has a row for it.
constexpr auto kLabelPublished = Join(kLabelPublishedOwn, kAllShared);
constexpr auto kEditPublished = Join(kEditPublishedOwn, kAllShared);
constexpr auto kButtonPublished = Join(kButtonPublishedOwn, kAllShared);
constexpr auto kCheckBoxPublished = Join(kCheckBoxPublishedOwn, kAllShared);
// Radio buttons take kSharedPublished, not kAllShared like the rest. Their ONDBLCLICK is declared
// as unavailable in kRadioButtonProperties.
constexpr auto kRadioButtonPublished = Join(kRadioButtonPublishedOwn, kSharedPublished);
// What TMEMO publishes is complete in itself: its own table already holds the four settings taken
// from TCustomEdit, so nothing of kEditPublished is needed.
constexpr auto kMemoPublished = Join(kMemoPublishedOwn, kAllShared);
constexpr auto kComboBoxPublished = Join(kComboBoxPublishedOwn, kAllShared);
constexpr auto kListBoxPublished = Join(kListBoxPublishedOwn, kAllShared);
constexpr auto kScrollBarPublished = Join(kScrollBarPublishedOwn, kAllShared);

}  // namespace

// The class infos repeat in native form the tree that kStdCtrlsClasses gives by name. They stand
// outside the unnamed namespace, so other parts of the program can refer to them, and constinit
// makes them ready before any start-up code runs. An empty list means that the class publishes
// nothing of its own.
constinit const executor::TPSClassInfo kCustomGroupBoxClass{
    "TCUSTOMGROUPBOX", &kCustomControlClass, {}};
constinit const executor::TPSClassInfo kGroupBoxClass{"TGROUPBOX", &kCustomGroupBoxClass,
                                                      kGroupBoxPublished};
// Labels hang under the graphic controls and not under TWINCONTROL as the edits, buttons and lists
// do.
constinit const executor::TPSClassInfo kCustomLabelClass{"TCUSTOMLABEL", &kGraphicControlClass, {}};
constinit const executor::TPSClassInfo kLabelClass{"TLABEL", &kCustomLabelClass, kLabelPublished};
constinit const executor::TPSClassInfo kCustomEditClass{"TCUSTOMEDIT", &kWinControlClass, {}};
constinit const executor::TPSClassInfo kEditClass{"TEDIT", &kCustomEditClass, kEditPublished};
// The common parent of TBUTTON, TCUSTOMCHECKBOX and TRADIOBUTTON. It publishes nothing, so each of
// these branches brings its own full list.
constinit const executor::TPSClassInfo kButtonControlClass{"TBUTTONCONTROL", &kWinControlClass, {}};
constinit const executor::TPSClassInfo kButtonClass{"TBUTTON", &kButtonControlClass,
                                                    kButtonPublished};
// Stands between TBUTTONCONTROL and TCHECKBOX. Radio buttons do not pass through it.
constinit const executor::TPSClassInfo kCustomCheckBoxClass{
    "TCUSTOMCHECKBOX", &kButtonControlClass, {}};
constinit const executor::TPSClassInfo kCheckBoxClass{"TCHECKBOX", &kCustomCheckBoxClass,
                                                      kCheckBoxPublished};
constinit const executor::TPSClassInfo kRadioButtonClass{"TRADIOBUTTON", &kButtonControlClass,
                                                         kRadioButtonPublished};

// Its parent is the edit's custom class, which is how a memo comes by CLEAR, the clipboard
// methods, TEXT and the selection members without declaring them.
constinit const executor::TPSClassInfo kCustomMemoClass{"TCUSTOMMEMO", &kCustomEditClass, {}};
constinit const executor::TPSClassInfo kMemoClass{"TMEMO", &kCustomMemoClass, kMemoPublished};
// Descends straight from TWINCONTROL, so although a combo box has an edit part, a script cannot
// use it where a TCUSTOMEDIT is wanted.
constinit const executor::TPSClassInfo kCustomComboBoxClass{
    "TCUSTOMCOMBOBOX", &kWinControlClass, {}};
constinit const executor::TPSClassInfo kComboBoxClass{"TCOMBOBOX", &kCustomComboBoxClass,
                                                      kComboBoxPublished};
constinit const executor::TPSClassInfo kCustomListBoxClass{"TCUSTOMLISTBOX", &kWinControlClass, {}};
constinit const executor::TPSClassInfo kListBoxClass{"TLISTBOX", &kCustomListBoxClass,
                                                     kListBoxPublished};

// The scroll bar has no TCUSTOM class above it: its method, its properties and its published list
// all belong to this one class.
constinit const executor::TPSClassInfo kScrollBarClass{"TSCROLLBAR", &kWinControlClass,
                                                       kScrollBarPublished};

// Declares the library to the compiler from the same class table that ExecStdCtrlsLibrary binds,
// so the two sides agree on names, parents and order. The controls library has to be compiled
// first, because TWINCONTROL, TGRAPHICCONTROL and TCUSTOMCONTROL are parents here.
void CompileStdCtrlsLibrary(compiler::TPSPascalCompiler& comp) {
  // Set ahead of the declarations, so that the types and classes below are all made under this
  // group.
  comp.RegistrationGroup = "Standard controls";
  // The types come before the classes because the property rows name them, as STATE does with
  // TCheckBoxState and ONSCROLL with TScrollEvent.
  DeclareTypes(comp, kStdCtrlsTypes);
  for (const TClassDef& def : kStdCtrlsClasses) {
    // Declares the class with its members and the texts from its own table.
    CompileClass(comp, def);
    // Follows CompileClass because it deals with members the class must already have: those shared
    // by many controls, whose texts are not repeated in the tables above.
    DescribeShared(comp, def);
  }
}

// The executor's half, which needs neither the types nor the group. It walks the table from the
// top, so a parent is registered before the classes that name it.
void ExecStdCtrlsLibrary(executor::TPSRuntimeClassImporter& ri) {
  for (const TClassDef& def : kStdCtrlsClasses)
    ExecClass(ri, def);
}

}  // namespace tarvo::classlib
