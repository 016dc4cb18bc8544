// The forms library as scripts see it: its types, then TCONTROLSCROLLBAR,
// TSCROLLINGWINCONTROL (for the compiler only: its parent TWinControl is not declared yet, so
// it has none), TSCROLLBOX, TFORM and TAPPLICATION. Members naming types of the later
// graphics and controls libraries are left out by the compiler.
#include "engine/classlib/forms.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/registration.h"

namespace tarvo::classlib {

namespace {

using enum TBinding;

constexpr TTypeDef kFormsTypes[] = {
    {"TIdleEvent", "procedure (Sender: TObject; var Done: Boolean)",
     "Called when a loop has no event to handle; Done says whether to wait for the next."},
    {"TScrollBarKind", "(sbHorizontal, sbVertical)", "A horizontal or a vertical scroll bar."},
    {"TScrollBarInc", "SmallInt", "The step of a scroll bar."},
    {"TFormBorderStyle", "(bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin)",
     "A window's border: none, fixed, sizeable, a dialog's, or a tool window's (fixed or "
     "sizeable)."},
    {"TBorderStyle", "TFormBorderStyle", "A border style, as TFormBorderStyle."},
    {"TWindowState", "(wsNormal, wsMinimized, wsMaximized)",
     "A window normal, minimized or maximized."},
    {"TFormStyle", "(fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop)",
     "A form's kind; fsStayOnTop keeps it above other windows, the MDI kinds act as fsNormal."},
    {"TPosition",
     "(poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, "
     "poDesktopCenter, poMainFormCenter, poOwnerFormCenter)",
     "Where a form is put when shown: where it was put (poDesigned), or centred on the screen "
     "(poScreenCenter and the other centre kinds); the default kinds leave it to the desktop."},
    {"TPrintScale", "(poNone, poProportional, poPrintToFit)",
     "How a form is scaled for printing; forms are not printed on Linux."},
    {"TCloseAction", "(caNone, caHide, caFree, caMinimize)",
     "What closing a form does: nothing, hide it, free it (as Release) or minimize it."},
    {"TCloseEvent", "procedure(Sender: TObject; var Action: TCloseAction)",
     "Called when a form closes; Action says what closing does."},
    {"TCloseQueryEvent", "procedure(Sender: TObject; var CanClose: Boolean)",
     "Called before a form closes; CanClose := False keeps it open."},
    {"TBorderIcon", "(biSystemMenu, biMinimize, biMaximize, biHelp)",
     "A button of a window's title bar."},
    {"TBorderIcons", "set of TBorderIcon", "The buttons of a window's title bar."},
    {"THELPCONTEXT", "Longint", "A help topic number."},
};

// ---- TCONTROLSCROLLBAR ----

constexpr executor::TPSPublishedProperty kScrollBarPublished[] = {
    PublishedValue<&TControlScrollBar::Increment, &TControlScrollBar::SetIncrement>("INCREMENT"),
    PublishedValue<&TControlScrollBar::Range, &TControlScrollBar::SetRange>("RANGE"),
    PublishedValue<&TControlScrollBar::Position, &TControlScrollBar::SetPosition>("POSITION"),
    PublishedValue<&TControlScrollBar::Tracking, &TControlScrollBar::SetTracking>("TRACKING"),
    PublishedValue<&TControlScrollBar::Visible, &TControlScrollBar::SetVisible>("VISIBLE"),
};

constexpr TPropertyDef kScrollBarProperties[] = {
    {"KIND", "TSCROLLBARKIND", paReadOnly, Accessor, Call<&TControlScrollBar::Kind>},
    {"SCROLLPOS", "INTEGER", paReadOnly, Accessor, Call<&TControlScrollBar::ScrollPos>},
    {"MARGIN", "WORD", paReadWrite, Unbound},
    {"INCREMENT", "TSCROLLBARINC", paReadWrite, Published},
    {"RANGE", "INTEGER", paReadWrite, Published},
    {"POSITION", "INTEGER", paReadWrite, Published},
    {"TRACKING", "BOOLEAN", paReadWrite, Published},
    {"VISIBLE", "BOOLEAN", paReadWrite, Published},
};

// ---- TSCROLLINGWINCONTROL, TSCROLLBOX ----

constexpr TPropertyDef kScrollingProperties[] = {
    {"HORZSCROLLBAR", "TCONTROLSCROLLBAR", paReadWrite, Unbound},
    {"VERTSCROLLBAR", "TCONTROLSCROLLBAR", paReadWrite, Unbound},
};

constexpr executor::TPSPublishedProperty kScrollBoxPublished[] = {
    PublishedValue<&TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle>("BORDERSTYLE"),
    PublishedValue<&TScrollBox::AutoScroll, &TScrollBox::SetAutoScroll>("AUTOSCROLL"),
    PublishedValue<&TControl::ParentColor, &TControl::SetParentColor>("PARENTCOLOR"),
    PublishedValue<&TControl::ParentFont, &TControl::SetParentFont>("PARENTFONT"),
    PublishedEvent<TControl, &TControl::OnClick>("ONCLICK"),
    PublishedEvent<TControl, &TControl::OnDblClick>("ONDBLCLICK"),
    PublishedEvent<TControl, &TControl::OnEnter>("ONENTER"),
    PublishedEvent<TControl, &TControl::OnExit>("ONEXIT"),
    PublishedEvent<TControl, &TControl::OnResize>("ONRESIZE"),
    PublishedValue<&TControl::ParentShowHint, &TControl::SetParentShowHint>("PARENTSHOWHINT"),
};

constexpr TPropertyDef kScrollBoxProperties[] = {
    {"BORDERSTYLE", "TBORDERSTYLE", paReadWrite, Published},
    {"AUTOSCROLL", "BOOLEAN", paReadWrite, Published},
    {"PARENTCOLOR", "BOOLEAN", paReadWrite, Published},
    {"PARENTFONT", "BOOLEAN", paReadWrite, Published},
    {"ONCLICK", "TNOTIFYEVENT", paReadWrite, Published},
    {"ONDBLCLICK", "TNOTIFYEVENT", paReadWrite, Published},
    {"ONENTER", "TNOTIFYEVENT", paReadWrite, Published},
    {"ONEXIT", "TNOTIFYEVENT", paReadWrite, Published},
    {"ONRESIZE", "TNOTIFYEVENT", paReadWrite, Published},
    {"PARENTSHOWHINT", "BOOLEAN", paReadWrite, Published},
    {"CTL3D", "BOOLEAN", paReadWrite, Unbound},
    {"PARENTCTL3D", "BOOLEAN", paReadWrite, Unbound},
    // Submitted with types not known yet: the compiler leaves them out.
    {"COLOR", "TCOLOR", paReadWrite, Unbound},
    {"FONT", "TFONT", paReadWrite, Unbound},
    {"ONMOUSEDOWN", "TMOUSEEVENT", paReadWrite, Unbound},
};

// ---- TFORM ----

constexpr executor::TPSPublishedProperty kFormPublished[] = {
    PublishedValue<&TForm::BorderIcons, &TForm::SetBorderIcons>("BORDERICONS"),
    PublishedValue<&TForm::BorderStyle, &TForm::SetBorderStyle>("BORDERSTYLE"),
    PublishedValue<&TForm::Caption, &TForm::SetCaption>("CAPTION"),
    PublishedValue<&TForm::AutoScroll, &TForm::SetAutoScroll>("AUTOSCROLL"),
    PublishedValue<&TForm::FormStyle, &TForm::SetFormStyle>("FORMSTYLE"),
    PublishedValue<&TForm::KeyPreview, &TForm::SetKeyPreview>("KEYPREVIEW"),
    PublishedValue<&TForm::Position, &TForm::SetPosition>("POSITION"),
    PublishedEvent<TForm, &TForm::OnActivate>("ONACTIVATE"),
    PublishedEvent<TControl, &TControl::OnClick>("ONCLICK"),
    PublishedEvent<TControl, &TControl::OnDblClick>("ONDBLCLICK"),
    PublishedEvent<TForm, &TForm::OnClose>("ONCLOSE"),
    PublishedEvent<TForm, &TForm::OnCloseQuery>("ONCLOSEQUERY"),
    PublishedEvent<TForm, &TForm::OnCreate>("ONCREATE"),
    PublishedEvent<TForm, &TForm::OnDestroy>("ONDESTROY"),
    PublishedEvent<TForm, &TForm::OnDeactivate>("ONDEACTIVATE"),
    PublishedEvent<TForm, &TForm::OnHide>("ONHIDE"),
    PublishedEvent<TControl, &TControl::OnResize>("ONRESIZE"),
    PublishedEvent<TForm, &TForm::OnShow>("ONSHOW"),
    PublishedValue<&TForm::PixelsPerInch, &TForm::SetPixelsPerInch>("PIXELSPERINCH"),
    PublishedValue<&TForm::WindowState, &TForm::SetWindowState>("WINDOWSTATE"),
    PublishedEvent<TForm, &TForm::OnPaint>("ONPAINT"),
};

bool ReleaseForm(TPSExec&, void* self, TPSParams, TPSValueRef) {
  Self<TForm>(self).Release();
  return true;
}

constexpr TMethodDef kFormMethods[] = {
    {"constructor CREATENEW(AOWNER:TCOMPONENT)", Constructor, nullptr, CreateComponent},
    {"procedure CLOSE", Static, Call<&TForm::Close>},
    {"procedure HIDE", Static, Call<&TForm::Hide>},
    {"procedure SHOW", Static, Call<&TForm::Show>},
    {"function SHOWMODAL:INTEGER", Static, Call<&TForm::ShowModal>},
    {"procedure RELEASE", Static, ReleaseForm},
    {"procedure ARRANGEICONS", Unbound},
    {"procedure PRINT", Unbound},
    {"procedure CASCADE", Unbound},
    {"function CLOSEQUERY:BOOLEAN", Static, Call<&TForm::CloseQuery>},
    {"procedure NEXT", Unbound},
    {"procedure PREVIOUS", Unbound},
    {"procedure TILE", Unbound},
};

constexpr TPropertyDef kFormProperties[] = {
    {"ACTIVE", "BOOLEAN", paReadOnly, Accessor, Call<&TForm::Active>},
    {"BORDERICONS", "TBorderIcons", paReadWrite, Published},
    {"BORDERSTYLE", "TFORMBORDERSTYLE", paReadWrite, Published},
    {"CAPTION", "NativeString", paReadWrite, Published},
    {"AUTOSCROLL", "BOOLEAN", paReadWrite, Published},
    {"FORMSTYLE", "TFORMSTYLE", paReadWrite, Published},
    {"KEYPREVIEW", "BOOLEAN", paReadWrite, Published},
    {"POSITION", "TPOSITION", paReadWrite, Published},
    {"ONACTIVATE", "TNOTIFYEVENT", paReadWrite, Published},
    {"ONCLICK", "TNOTIFYEVENT", paReadWrite, Published},
    {"ONDBLCLICK", "TNOTIFYEVENT", paReadWrite, Published},
    {"ONCLOSE", "TCLOSEEVENT", paReadWrite, Published},
    {"ONCLOSEQUERY", "TCLOSEQUERYEVENT", paReadWrite, Published},
    {"ONCREATE", "TNOTIFYEVENT", paReadWrite, Published},
    {"ONDESTROY", "TNOTIFYEVENT", paReadWrite, Published},
    {"ONDEACTIVATE", "TNOTIFYEVENT", paReadWrite, Published},
    {"ONHIDE", "TNOTIFYEVENT", paReadWrite, Published},
    {"ONRESIZE", "TNOTIFYEVENT", paReadWrite, Published},
    {"ONSHOW", "TNOTIFYEVENT", paReadWrite, Published},
    {"CLIENTHANDLE", "LONGINT", paReadOnly, Unbound},
    {"ACTIVEMDICHILD", "TFORM", paReadOnly, Unbound},
    {"DROPTARGET", "BOOLEAN", paReadWrite, Unbound},
    {"MODALRESULT", "Longint", paReadWrite, Accessor, Call<&TForm::ModalResult>,
     CallSetter<&TForm::SetModalResult>},
    {"MDICHILDCOUNT", "INTEGER", paReadOnly, Unbound},
    {"MDICHILDREN", "TFORM INTEGER", paReadOnly, Unbound},
    {"PIXELSPERINCH", "INTEGER", paReadWrite, Published},
    {"PRINTSCALE", "TPRINTSCALE", paReadWrite, Unbound},
    {"SCALED", "BOOLEAN", paReadWrite, Unbound},
    {"WINDOWSTATE", "TWINDOWSTATE", paReadWrite, Published},
    {"CTL3D", "BOOLEAN", paReadWrite, Unbound},
    {"ONPAINT", "TNOTIFYEVENT", paReadWrite, Published},
    // Its type is declared by the menus library, which adds the property itself.
    {"POPUPMENU", "TPOPUPMENU", paReadWrite, Unbound},
    // Submitted with types not known yet: the compiler leaves them out.
    {"ACTIVECONTROL", "TWINCONTROL", paReadWrite, Unbound},
    {"COLOR", "TCOLOR", paReadWrite, Unbound},
    {"FONT", "TFONT", paReadWrite, Unbound},
    {"ONKEYDOWN", "TKEYEVENT", paReadWrite, Unbound},
    {"ONKEYPRESS", "TKEYPRESSEVENT", paReadWrite, Unbound},
    {"ONKEYUP", "TKEYEVENT", paReadWrite, Unbound},
    {"CANVAS", "TCANVAS", paReadOnly, Unbound},
    {"ONMOUSEDOWN", "TMOUSEEVENT", paReadWrite, Unbound},
};

// ---- TAPPLICATION ----

bool ApplicationMessageBox(TPSExec&, void* self, TPSParams params, TPSValueRef result) {
  if (params.size() < 3) return false;
  SetResult(result, Self<TApplication>(self).MessageBox(TextArg(params[0]), TextArg(params[1]),
                                                        static_cast<uint16_t>(executor::ReadUInt32(
                                                            params[2].Data, params[2].Type))));
  return true;
}

constexpr TMethodDef kApplicationMethods[] = {
    {"procedure BRINGTOFRONT", Static, Call<&TApplication::BringToFront>},
    {"function MESSAGEBOX(TEXT,CAPTION:PCHAR;FLAGS:WORD):INTEGER", Static, ApplicationMessageBox},
    {"procedure MINIMIZE", Unbound},
    {"procedure PROCESSMESSAGES", Static, Call<&TApplication::ProcessMessages>},
    {"procedure RESTORE", Unbound},
    {"procedure TERMINATE", Static, Call<&TApplication::Terminate>},
    {"procedure CANCELHINT", Static, Call<&TApplication::CancelHint>},
    {"procedure HANDLEEXCEPTION(SENDER:TOBJECT)", Unbound},
    {"procedure HANDLEMESSAGE", Static, Call<&TApplication::HandleMessage>},
    {"procedure HIDEHINT", Static, Call<&TApplication::HideHint>},
    {"procedure INITIALIZE", Static, Call<&TApplication::Initialize>},
    {"procedure NORMALIZETOPMOSTS", Unbound},
    {"procedure RESTORETOPMOSTS", Unbound},
    {"procedure RUN", Static, Call<&TApplication::Run>},
    {"function HELPCOMMAND(COMMAND:INTEGER;DATA:LONGINT):BOOLEAN", Unbound},
    {"function HELPCONTEXT(CONTEXT:THELPCONTEXT):BOOLEAN", Static,
     Call<&TApplication::HelpContext>},
    {"function HELPJUMP(JUMPID:NativeString):BOOLEAN", Unbound},
    {"procedure CREATEHANDLE", Unbound},
};

constexpr TPropertyDef kApplicationProperties[] = {
    {"ACTIVE", "BOOLEAN", paReadOnly, Unbound},
    {"EXENAME", "NativeString", paReadOnly, Accessor, Call<&TApplication::ExeName>},
    {"HANDLE", "LONGINT", paReadWrite, Unbound},
    {"UPDATEFORMATSETTINGS", "BOOLEAN", paReadWrite, Unbound},
    {"HINT", "NativeString", paReadWrite, Accessor, Call<&TApplication::Hint>,
     CallSetter<&TApplication::SetHint>},
    {"MAINFORM", "TFORM", paReadOnly, Accessor, Call<&TApplication::MainForm>},
    {"SHOWHINT", "BOOLEAN", paReadWrite, Accessor, Call<&TApplication::ShowHint>,
     CallSetter<&TApplication::SetShowHint>},
    {"SHOWMAINFORM", "BOOLEAN", paReadWrite, Accessor, Call<&TApplication::ShowMainForm>,
     CallSetter<&TApplication::SetShowMainForm>},
    {"TERMINATED", "BOOLEAN", paReadOnly, Accessor, Call<&TApplication::Terminated>},
    {"TITLE", "NativeString", paReadWrite, Accessor, Call<&TApplication::Title>,
     CallSetter<&TApplication::SetTitle>},
    {"ONACTIVATE", "TNOTIFYEVENT", paReadWrite, Unbound},
    {"ONDEACTIVATE", "TNOTIFYEVENT", paReadWrite, Unbound},
    {"ONIDLE", "TIDLEEVENT", paReadWrite, Accessor, Call<&TApplication::GetOnIdle>,
     CallSetter<&TApplication::SetOnIdle>},
    {"ONHINT", "TNOTIFYEVENT", paReadWrite, Accessor, Call<&TApplication::GetOnHint>,
     CallSetter<&TApplication::SetOnHint>},
    {"ONMINIMIZE", "TNOTIFYEVENT", paReadWrite, Unbound},
    {"ONRESTORE", "TNOTIFYEVENT", paReadWrite, Unbound},
    {"DIALOGHANDLE", "LONGINT", paReadWrite, Unbound},
    {"HELPFILE", "NativeString", paReadWrite, Accessor, Call<&TApplication::HelpFile>,
     CallSetter<&TApplication::SetHelpFile>},
    {"HINTPAUSE", "INTEGER", paReadWrite, Accessor, Call<&TApplication::HintPause>,
     CallSetter<&TApplication::SetHintPause>},
    {"HINTSHORTPAUSE", "INTEGER", paReadWrite, Accessor, Call<&TApplication::HintShortPause>,
     CallSetter<&TApplication::SetHintShortPause>},
    {"HINTHIDEPAUSE", "INTEGER", paReadWrite, Accessor, Call<&TApplication::HintHidePause>,
     CallSetter<&TApplication::SetHintHidePause>},
    {"ONHELP", "THELPEVENT", paReadWrite, Accessor, Call<&TApplication::GetOnHelp>,
     CallSetter<&TApplication::SetOnHelp>},
    {"HINTCOLOR", "TCOLOR", paReadWrite, Unbound},
    {"ICON", "TICON", paReadWrite, Unbound},
};

constexpr TDocDef kScrollBarDocs[] = {
    {"", "A scroll bar of a scrolling control, kept as numbers."},
    {"KIND", "Horizontal or vertical."},
    {"SCROLLPOS", "The position while the bar is visible, else 0."},
    {"MARGIN", "Not available: a script using it fails to load."},
    {"INCREMENT", "The step of one click on an arrow."},
    {"RANGE", "The size of the area scrolled over."},
    {"POSITION", "The position, kept within 0 to Range."},
    {"TRACKING", "Whether the content follows the thumb while it moves."},
    {"VISIBLE", "Whether the bar is shown."},
};

constexpr TDocDef kScrollingDocs[] = {
    {"",
     "The parent of scroll boxes and forms, for the compiler only: its members cannot be "
     "used at run time, and a script using them fails to load."},
    {"HORZSCROLLBAR", "Not available: a script using it fails to load."},
    {"VERTSCROLLBAR", "Not available: a script using it fails to load."},
};

constexpr TDocDef kScrollBoxDocs[] = {
    {"",
     "An area of a form that holds controls. It has no constructor of its own, and like a "
     "form it reaches the members of TWinControl and TControl through a cast."},
    {"BORDERSTYLE", "bsSingle for a frame, bsNone for none."},
    {"AUTOSCROLL", "Whether scroll bars come when the controls do not fit."},
    {"PARENTCOLOR", "Whether the box takes its parent's colour."},
    {"PARENTFONT", "Whether the box takes its parent's font."},
    {"ONCLICK", "Called when the box is clicked."},
    {"ONDBLCLICK", "Called when the box is double-clicked."},
    {"ONENTER", "Called when the box gets the keyboard focus."},
    {"ONEXIT", "Called when the box loses the keyboard focus."},
    {"ONRESIZE", "Called when the box's size changes."},
    {"PARENTSHOWHINT", "Whether the box takes its parent's ShowHint."},
    {"CTL3D", "Not available: a script using it fails to load."},
    {"PARENTCTL3D", "Not available: a script using it fails to load."},
};

constexpr TDocDef kFormDocs[] = {
    {"",
     "A window. Its geometry and controls are reached through casts: TControl(F).Width, "
     "B.Parent := TWinControl(F), TComponent(F) as an owner. Self is the host's own form."},
    {"CREATENEW", "Makes a form owned by AOwner (nil: by nobody), hidden, 320 by 240."},
    {"CLOSE",
     "Closes the form: a modal one ends with mrCancel; any other asks OnCloseQuery, "
     "then OnClose, and does what its Action says (caHide by default)."},
    {"HIDE", "Hides the form."},
    {"SHOW",
     "Shows the form and goes on; events are handled by the loops (ShowModal, "
     "Application.ProcessMessages, Run, HandleMessage)."},
    {"SHOWMODAL",
     "Shows the form modal and handles events until ModalResult is set and "
     "OnCloseQuery and OnClose agree; gives ModalResult. Without a display it "
     "gives mrCancel at once, with a note on standard error."},
    {"RELEASE",
     "Hides the form and frees it at the next pass of an event loop (or at the end "
     "of the run); the way to free a form, which has no Free."},
    {"ARRANGEICONS", "Not available: a script using it fails to load."},
    {"PRINT", "Not available: a script using it fails to load."},
    {"CASCADE", "Not available: a script using it fails to load."},
    {"CLOSEQUERY", "Asks OnCloseQuery whether the form may close."},
    {"NEXT", "Not available: a script using it fails to load."},
    {"PREVIOUS", "Not available: a script using it fails to load."},
    {"TILE", "Not available: a script using it fails to load."},
    {"ACTIVE", "Whether the form is the active window."},
    {"BORDERICONS", "The title bar's buttons: biSystemMenu, biMinimize, biMaximize, biHelp."},
    {"BORDERSTYLE",
     "The border: bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, "
     "bsSizeToolWin."},
    {"CAPTION", "The title of the window."},
    {"AUTOSCROLL", "Whether scroll bars come when the controls do not fit."},
    {"FORMSTYLE", "fsStayOnTop keeps the form above other windows."},
    {"KEYPREVIEW", "Whether the form sees keys before its controls."},
    {"POSITION", "Where the form is put when shown; the centre kinds centre it on the screen."},
    {"ONACTIVATE", "Called when the form becomes the active window."},
    {"ONCLICK", "Called when the form is clicked."},
    {"ONDBLCLICK", "Called when the form is double-clicked."},
    {"ONCLOSE", "Called when the form closes; Action says what closing does."},
    {"ONCLOSEQUERY",
     "Called before the form closes; the handler keeps it open by setting its Boolean parameter to "
     "False."},
    {"ONCREATE", "Called when the form is made; a form made with CreateNew has no handler then."},
    {"ONDESTROY", "Kept for scripts; forms are freed without calling it."},
    {"ONDEACTIVATE", "Called when the form stops being the active window."},
    {"ONHIDE", "Called when the form is hidden."},
    {"ONRESIZE", "Called when the form's size changes."},
    {"ONSHOW", "Called when the form is shown."},
    {"CLIENTHANDLE", "Not available: a script using it fails to load."},
    {"ACTIVEMDICHILD", "Not available: a script using it fails to load."},
    {"DROPTARGET", "Not available: a script using it fails to load."},
    {"MODALRESULT", "The result ShowModal gives; setting it ends the modal loop."},
    {"MDICHILDCOUNT", "Not available: a script using it fails to load."},
    {"MDICHILDREN", "Not available: a script using it fails to load."},
    {"PIXELSPERINCH", "The resolution the form was made for; 96 unless set."},
    {"PRINTSCALE", "Not available: a script using it fails to load."},
    {"SCALED", "Not available: a script using it fails to load."},
    {"WINDOWSTATE", "Normal, minimized or maximized."},
    {"CTL3D", "Not available: a script using it fails to load."},
    {"ONPAINT", "Kept for scripts; a form's canvas is not reachable, so it is not called."},
};

constexpr TDocDef kApplicationDocs[] = {
    {"", "The class of Application: the event loops, hints and message boxes."},
    {"BRINGTOFRONT",
     "Brings the program's windows to the front; the desktop decides, so it "
     "does nothing."},
    {"MESSAGEBOX",
     "A message box: Flags as the Windows MB_ flags (0 OK, 1 OK and Cancel, 2 "
     "Abort, Retry and Ignore, 3 Yes, No and Cancel, 4 Yes and No, 5 Retry and "
     "Cancel; $10 to $40 the icon); gives the button's ID (1 OK, 2 Cancel, 3 "
     "Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No). Without a display, yes-or-no "
     "questions are asked on the terminal and the others give their cancel "
     "answer, with a note on standard error."},
    {"MINIMIZE", "Not available: a script using it fails to load."},
    {"PROCESSMESSAGES", "Handles the events that are there, then frees the released forms."},
    {"RESTORE", "Not available: a script using it fails to load."},
    {"TERMINATE", "Ends Run and any modal loop (with mrCancel); the script goes on."},
    {"CANCELHINT", "Hides a hint shown; hints come and go by themselves, so it does nothing."},
    {"HANDLEEXCEPTION", "Not available: a script using it fails to load."},
    {"HANDLEMESSAGE",
     "Waits a moment for an event, handles it, then calls OnIdle. Without a "
     "display it returns at once, with a note on standard error."},
    {"HIDEHINT", "Hides a hint shown; hints come and go by themselves, so it does nothing."},
    {"INITIALIZE", "Prepares the application; it is ready already, so it does nothing."},
    {"NORMALIZETOPMOSTS", "Not available: a script using it fails to load."},
    {"RESTORETOPMOSTS", "Not available: a script using it fails to load."},
    {"RUN",
     "Handles events until Terminate, until no form is shown any more, or Ctrl+C. "
     "Without a display it returns at once, with a note on standard error."},
    {"HELPCOMMAND", "Not available: a script using it fails to load."},
    {"HELPCONTEXT", "Shows a help topic; there is no help viewer for scripts: False."},
    {"HELPJUMP", "Not available: a script using it fails to load."},
    {"CREATEHANDLE", "Not available: a script using it fails to load."},
    {"ACTIVE", "Not available: a script using it fails to load."},
    {"EXENAME", "The full path of the running program."},
    {"HANDLE", "Not available: a script using it fails to load."},
    {"UPDATEFORMATSETTINGS", "Not available: a script using it fails to load."},
    {"HINT", "The hint text of the moment; setting it calls OnHint."},
    {"MAINFORM", "The main form: nil, as a script's forms are made with CreateNew."},
    {"SHOWHINT", "Whether hints are shown."},
    {"SHOWMAINFORM", "Whether the main form is shown at the start; kept for scripts."},
    {"TERMINATED", "Whether Terminate was called in this run."},
    {"TITLE", "The program's title."},
    {"ONACTIVATE", "Not available: a script using it fails to load."},
    {"ONDEACTIVATE", "Not available: a script using it fails to load."},
    {"ONIDLE", "Called by the loops when they have no event to handle."},
    {"ONHINT", "Called when Hint changes."},
    {"ONMINIMIZE", "Not available: a script using it fails to load."},
    {"ONRESTORE", "Not available: a script using it fails to load."},
    {"DIALOGHANDLE", "Not available: a script using it fails to load."},
    {"HELPFILE", "The name of the help file; kept for scripts."},
    {"HINTPAUSE", "Milliseconds before a hint shows; kept for scripts."},
    {"HINTSHORTPAUSE", "Milliseconds before the next hint shows; kept for scripts."},
    {"HINTHIDEPAUSE", "Milliseconds a hint stays; kept for scripts."},
    {"ONHELP", "Called when help is asked for; kept for scripts."},
};

constexpr TClassDef kFormsClasses[] = {
    {"TCONTROLSCROLLBAR",
     "TPersistent",
     &kControlScrollBarClass,
     nullptr,
     {},
     kScrollBarProperties,
     {},
     coNone,
     kScrollBarDocs},
    {"TSCROLLINGWINCONTROL",
     "TWINCONTROL",
     nullptr,
     nullptr,
     {},
     kScrollingProperties,
     {},
     coNone,
     kScrollingDocs},
    {"TSCROLLBOX",
     "TSCROLLINGWINCONTROL",
     &kScrollBoxClass,
     NewInstance<TScrollBox>,
     {},
     kScrollBoxProperties,
     {},
     coNone,
     kScrollBoxDocs},
    {"TFORM",
     "TSCROLLINGWINCONTROL",
     &kFormClass,
     NewInstance<TForm>,
     kFormMethods,
     kFormProperties,
     {},
     coNone,
     kFormDocs},
    {"TAPPLICATION",
     "TComponent",
     &kApplicationClass,
     nullptr,
     kApplicationMethods,
     kApplicationProperties,
     {},
     coNone,
     kApplicationDocs},
};

}  // namespace

constinit const executor::TPSClassInfo kControlScrollBarClass{
    "TCONTROLSCROLLBAR", &kPersistentClass, kScrollBarPublished};
constinit const executor::TPSClassInfo kScrollingWinControlClass{
    "TSCROLLINGWINCONTROL", &kWinControlClass, {}};
constinit const executor::TPSClassInfo kScrollBoxClass{"TSCROLLBOX", &kScrollingWinControlClass,
                                                       kScrollBoxPublished};
constinit const executor::TPSClassInfo kFormClass{"TFORM", &kScrollingWinControlClass,
                                                  kFormPublished};
constinit const executor::TPSClassInfo kApplicationClass{"TAPPLICATION", &kComponentClass, {}};

void CompileFormsLibrary(compiler::TPSPascalCompiler& comp) {
  comp.RegistrationGroup = "Forms";
  DeclareTypes(comp, kFormsTypes);
  for (const TClassDef& def : kFormsClasses)
    CompileClass(comp, def);
}

void ExecFormsLibrary(executor::TPSRuntimeClassImporter& ri) {
  for (const TClassDef& def : kFormsClasses)
    ExecClass(ri, def);
}

}  // namespace tarvo::classlib
