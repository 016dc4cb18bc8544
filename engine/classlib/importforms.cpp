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

struct TTypeText {
  std::string_view Name;
  std::string_view Text;
};

constexpr TTypeText kFormsTypes[] = {
    {"TIdleEvent", "procedure (Sender: TObject; var Done: Boolean)"},
    {"TScrollBarKind", "(sbHorizontal, sbVertical)"},
    {"TScrollBarInc", "SmallInt"},
    {"TFormBorderStyle", "(bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin)"},
    {"TBorderStyle", "TFormBorderStyle"},
    {"TWindowState", "(wsNormal, wsMinimized, wsMaximized)"},
    {"TFormStyle", "(fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop)"},
    {"TPosition",
     "(poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, "
     "poDesktopCenter, poMainFormCenter, poOwnerFormCenter)"},
    {"TPrintScale", "(poNone, poProportional, poPrintToFit)"},
    {"TCloseAction", "(caNone, caHide, caFree, caMinimize)"},
    {"TCloseEvent", "procedure(Sender: TObject; var Action: TCloseAction)"},
    {"TCloseQueryEvent", "procedure(Sender: TObject; var CanClose: Boolean)"},
    {"TBorderIcon", "(biSystemMenu, biMinimize, biMaximize, biHelp)"},
    {"TBorderIcons", "set of TBorderIcon"},
    {"THELPCONTEXT", "Longint"},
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
    PublishedValue<&TScrollBox::ParentColor, &TScrollBox::SetParentColor>("PARENTCOLOR"),
    PublishedValue<&TScrollBox::ParentFont, &TScrollBox::SetParentFont>("PARENTFONT"),
    PublishedEvent<TControl, &TControl::OnClick>("ONCLICK"),
    PublishedEvent<TControl, &TControl::OnDblClick>("ONDBLCLICK"),
    PublishedEvent<TControl, &TControl::OnEnter>("ONENTER"),
    PublishedEvent<TControl, &TControl::OnExit>("ONEXIT"),
    PublishedEvent<TControl, &TControl::OnResize>("ONRESIZE"),
    PublishedValue<&TScrollBox::ParentShowHint, &TScrollBox::SetParentShowHint>("PARENTSHOWHINT"),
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

constexpr TClassDef kFormsClasses[] = {
    {"TCONTROLSCROLLBAR",
     "TPersistent",
     &kControlScrollBarClass,
     nullptr,
     {},
     kScrollBarProperties},
    {"TSCROLLINGWINCONTROL", "TWINCONTROL", nullptr, nullptr, {}, kScrollingProperties},
    {"TSCROLLBOX",
     "TSCROLLINGWINCONTROL",
     &kScrollBoxClass,
     NewInstance<TScrollBox>,
     {},
     kScrollBoxProperties},
    {"TFORM", "TSCROLLINGWINCONTROL", &kFormClass, NewInstance<TForm>, kFormMethods,
     kFormProperties},
    {"TAPPLICATION", "TComponent", &kApplicationClass, nullptr, kApplicationMethods,
     kApplicationProperties},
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
  for (const TTypeText& t : kFormsTypes)
    comp.DeclareTypeText(t.Name, t.Text);
  for (const TClassDef& def : kFormsClasses)
    CompileClass(comp, def);
}

void ExecFormsLibrary(executor::TPSRuntimeClassImporter& ri) {
  for (const TClassDef& def : kFormsClasses)
    ExecClass(ri, def);
}

}  // namespace tarvo::classlib
