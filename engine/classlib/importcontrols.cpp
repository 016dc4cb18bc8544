// The controls library as scripts see it: TDragObject, the controls types and constants, then
// TCONTROL, TWINCONTROL, TGRAPHICCONTROL and TCUSTOMCONTROL.
#include "engine/classlib/controls.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/registration.h"

namespace tarvo::classlib {

namespace {

using enum TBinding;

struct TTypeText {
  std::string_view Name;
  std::string_view Text;
};

// TStartDragEvent names TDragObject, declared before these types for it.
constexpr TTypeText kControlsTypes[] = {
    {"TEShiftState",
     "(ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble,ssMeta, ssSuper, ssHyper, "
     "ssAltGr, ssCaps, ssNum,ssScroll,ssTriple,ssQuad)"},
    {"TShiftState", "set of TEShiftState"},
    {"TMouseButton", "(mbLeft, mbRight, mbMiddle)"},
    {"TDragMode", "(dmManual, dmAutomatic)"},
    {"TDragState", "(dsDragEnter, dsDragLeave, dsDragMove)"},
    {"TDragKind", "(dkDrag, dkDock)"},
    {"TMouseEvent",
     "procedure (Sender: TObject; Button: TMouseButton; Shift: TShiftState; X, Y: Integer);"},
    {"TMouseMoveEvent", "procedure(Sender: TObject; Shift: TShiftState; X, Y: Integer);"},
    {"TKeyEvent", "procedure (Sender: TObject; var Key: Word; Shift: TShiftState);"},
    {"TKeyPressEvent", "procedure(Sender: TObject; var Key: Char);"},
    {"TDragOverEvent",
     "procedure(Sender, Source: TObject; X, Y: Integer; State: TDragState; var Accept: Boolean)"},
    {"TDragDropEvent", "procedure(Sender, Source: TObject;X, Y: Integer)"},
    {"HWND", "Longint"},
    {"TEndDragEvent", "procedure(Sender, Target: TObject; X, Y: Integer)"},
    {"TAlign", "(alNone, alTop, alBottom, alLeft, alRight, alClient)"},
    {"TAnchorKind", "(akTop, akLeft, akRight, akBottom)"},
    {"TAnchors", "set of TAnchorKind"},
    {"TModalResult", "Integer"},
    {"TCursor", "Integer"},
    {"TPoint", "record x,y: Longint; end;"},
    {"TStartDragEvent", "procedure (Sender: TObject; var DragObject: TDragObject)"},
};

struct TNamedInt {
  std::string_view Name;
  int32_t Value;
};

constexpr TNamedInt kControlsConstants[] = {
    {"mrNone", 0},      {"mrOk", 1},          {"mrCancel", 2},      {"mrAbort", 3},
    {"mrRetry", 4},     {"mrIgnore", 5},      {"mrYes", 6},         {"mrNo", 7},
    {"mrAll", 8},       {"mrNoToAll", 9},     {"mrYesToAll", 10},   {"crDefault", 0},
    {"crNone", -1},     {"crArrow", -2},      {"crCross", -3},      {"crIBeam", -4},
    {"crSizeNESW", -6}, {"crSizeNS", -7},     {"crSizeNWSE", -8},   {"crSizeWE", -9},
    {"crUpArrow", -10}, {"crHourGlass", -11}, {"crDrag", -12},      {"crNoDrop", -13},
    {"crHSplit", -14},  {"crVSplit", -15},    {"crMultiDrag", -16}, {"crSQLWait", -17},
    {"crNo", -18},      {"crAppStart", -19},  {"crHelp", -20},      {"crHandPoint", -21},
};

constexpr executor::TPSPublishedProperty kControlPublished[] = {
    PublishedValue<&TControl::Left, &TControl::SetLeft>("Left"),
    PublishedValue<&TControl::Top, &TControl::SetTop>("Top"),
    PublishedValue<&TControl::Width, &TControl::SetWidth>("Width"),
    PublishedValue<&TControl::Height, &TControl::SetHeight>("Height"),
    PublishedValue<&TControl::Hint, &TControl::SetHint>("Hint"),
    PublishedValue<&TControl::Cursor, &TControl::SetCursor>("CURSOR"),
};

bool SetParentOf(TPSExec&, void* self, TPSParams params, TPSValueRef) {
  if (params.empty()) return false;
  Self<TControl>(self).SetParent(TArg<TWinControl*>::Get(params[0]));
  return true;
}

constexpr TMethodDef kDragObjectMethods[] = {
    {"Procedure HideDragImage", Virtual, Call<&TDragObject::HideDragImage>},
    {"Procedure ShowDragImage", Virtual, Call<&TDragObject::ShowDragImage>},
};

constexpr TMethodDef kControlMethods[] = {
    {"constructor Create(AOwner: TComponent);", VirtualConstructor, nullptr, CreateComponent},
    {"procedure BringToFront;", Static, Call<&TControl::BringToFront>},
    {"procedure Hide;", Static, Call<&TControl::Hide>},
    {"procedure Invalidate;virtual;", Virtual, Call<&TControl::Invalidate>},
    {"procedure refresh;", Static, Call<&TControl::Refresh>},
    {"procedure Repaint;virtual;", Virtual, Call<&TControl::Repaint>},
    {"procedure SendToBack;", Static, Call<&TControl::SendToBack>},
    {"procedure Show;", Static, Call<&TControl::Show>},
    {"procedure Update;virtual;", Virtual, Call<&TControl::Update>},
    {"procedure SetBounds(x,y,w,h: Integer);virtual;", Virtual, Call<&TControl::SetBounds>},
    {"function Dragging: Boolean;", Static, Call<&TControl::Dragging>},
    {"function HasParent: Boolean", Static, Call<&TControl::HasParent>},
    {"procedure BEGINDRAG(IMMEDIATE:BOOLEAN)", Unbound},
    {"function CLIENTTOSCREEN(POINT:TPOINT):TPOINT", Static, Call<&TControl::ClientToScreen>},
    {"procedure ENDDRAG(DROP:BOOLEAN)", Unbound},
    {"function GETTEXTBUF(BUFFER:PCHAR;BUFSIZE:INTEGER):INTEGER", Static,
     Call<&TControl::GetTextBuf>},
    {"function GETTEXTLEN:INTEGER", Static, Call<&TControl::GetTextLen>},
    {"procedure SETTEXTBUF(BUFFER:PCHAR)", Static, Call<&TControl::SetTextBuf>},
    {"function PERFORM(MSG:CARDINAL;WPARAM,LPARAM:LONGINT):LONGINT", Static,
     Call<&TControl::Perform>},
    {"function SCREENTOCLIENT(POINT:TPOINT):TPOINT", Static, Call<&TControl::ScreenToClient>},
};

constexpr TPropertyDef kControlProperties[] = {
    {"Left", "Integer", paReadWrite, Published},
    {"Top", "Integer", paReadWrite, Published},
    {"Width", "Integer", paReadWrite, Published},
    {"Height", "Integer", paReadWrite, Published},
    {"Hint", "String", paReadWrite, Published},
    {"Align", "TAlign", paReadWrite, Accessor, Call<&TControl::Align>,
     CallSetter<&TControl::SetAlign>},
    {"ClientHeight", "Longint", paReadWrite, Accessor, Call<&TControl::ClientHeight>,
     CallSetter<&TControl::SetClientHeight>},
    {"ClientWidth", "Longint", paReadWrite, Accessor, Call<&TControl::ClientWidth>,
     CallSetter<&TControl::SetClientWidth>},
    {"ShowHint", "Boolean", paReadWrite, Accessor, Call<&TControl::ShowHint>,
     CallSetter<&TControl::SetShowHint>},
    {"Visible", "Boolean", paReadWrite, Accessor, Call<&TControl::Visible>,
     CallSetter<&TControl::SetVisible>},
    {"ENABLED", "BOOLEAN", paReadWrite, Accessor, Call<&TControl::Enabled>,
     CallSetter<&TControl::SetEnabled>},
    {"CURSOR", "TCURSOR", paReadWrite, Published},
    {"Parent", "TWinControl", paReadWrite, Accessor, Call<&TControl::Parent>, SetParentOf},
};

constexpr TMethodDef kWinControlMethods[] = {
    {"function CANFOCUS:BOOLEAN", Static, Call<&TWinControl::CanFocus>},
    {"function FOCUSED:BOOLEAN", Static, Call<&TWinControl::Focused>},
    {"function HandleAllocated: Boolean;", Static, Call<&TWinControl::HandleAllocated>},
    {"procedure HandleNeeded;", Static, Call<&TWinControl::HandleNeeded>},
    {"procedure EnableAlign;", Static, Call<&TWinControl::EnableAlign>},
    {"procedure RemoveControl(AControl: TControl);", Static, Call<&TWinControl::RemoveControl>},
    {"procedure InsertControl(AControl: TControl);", Unbound},
    {"procedure Realign;", Static, Call<&TWinControl::Realign>},
    {"procedure ScaleBy(M, D: Integer);", Unbound},
    {"procedure ScrollBy(DeltaX, DeltaY: Integer);", Unbound},
    {"procedure SetFocus; virtual;", Virtual, Call<&TWinControl::SetFocus>},
    {"procedure PAINTTO(DC:Longint;X,Y:INTEGER)", Unbound},
    {"function CONTAINSCONTROL(CONTROL:TCONTROL):BOOLEAN", Static,
     Call<&TWinControl::ContainsControl>},
    {"procedure DISABLEALIGN", Static, Call<&TWinControl::DisableAlign>},
    {"procedure UPDATECONTROLSTATE", Static, Call<&TWinControl::UpdateControlState>},
};

constexpr TPropertyDef kWinControlProperties[] = {
    {"Handle", "Longint", paReadOnly, Accessor, Call<&TWinControl::Handle>},
    {"Showing", "Boolean", paReadOnly, Accessor, Call<&TWinControl::Showing>},
    {"TabOrder", "Integer", paReadWrite, Accessor, Call<&TWinControl::TabOrder>,
     CallSetter<&TWinControl::SetTabOrder>},
    {"TabStop", "Boolean", paReadWrite, Accessor, Call<&TWinControl::TabStop>,
     CallSetter<&TWinControl::SetTabStop>},
    {"CONTROLS", "TCONTROL INTEGER", paReadOnly, Accessor, Call<&TWinControl::Controls>},
    {"CONTROLCOUNT", "INTEGER", paReadOnly, Accessor, Call<&TWinControl::ControlCount>},
    {"BRUSH", "TBRUSH", paReadOnly, Accessor, Call<&TWinControl::Brush>},
    {"HELPCONTEXT", "LONGINT", paReadWrite, Unbound},
};

constexpr TClassDef kDragObjectDef{
    "TDragObject", "TObject", &kDragObjectClass, NewInstance<TDragObject>, kDragObjectMethods, {}};

constexpr TClassDef kControlsClasses[] = {
    {"TCONTROL", "TComponent", &kControlClass, NewInstance<TControl>, kControlMethods,
     kControlProperties},
    {"TWINCONTROL",
     "TCONTROL",
     &kWinControlClass,
     NewInstance<TWinControl>,
     kWinControlMethods,
     kWinControlProperties,
     {},
     coReplaceParent},
    {"TGRAPHICCONTROL", "TCONTROL", &kGraphicControlClass, NewInstance<TGraphicControl>, {}, {}},
    {"TCUSTOMCONTROL", "TWINCONTROL", &kCustomControlClass, NewInstance<TCustomControl>, {}, {}},
};

}  // namespace

constinit const executor::TPSClassInfo kControlClass{"TCONTROL", &kComponentClass,
                                                     kControlPublished};
constinit const executor::TPSClassInfo kWinControlClass{"TWINCONTROL", &kControlClass, {}};
constinit const executor::TPSClassInfo kGraphicControlClass{"TGRAPHICCONTROL", &kControlClass, {}};
constinit const executor::TPSClassInfo kCustomControlClass{"TCUSTOMCONTROL", &kWinControlClass, {}};

void CompileControlsLibrary(compiler::TPSPascalCompiler& comp) {
  CompileClass(comp, kDragObjectDef);
  for (const TTypeText& t : kControlsTypes)
    comp.DeclareTypeText(t.Name, t.Text);
  for (const TNamedInt& c : kControlsConstants)
    comp.DeclareConstant(c.Name, "Integer")->SetInt(c.Value);
  DeclareClassName(comp, "TWinControl");
  for (const TClassDef& def : kControlsClasses)
    CompileClass(comp, def);
}

void ExecControlsLibrary(executor::TPSRuntimeClassImporter& ri) {
  ExecClass(ri, kDragObjectDef);
  for (const TClassDef& def : kControlsClasses)
    ExecClass(ri, def);
}

}  // namespace tarvo::classlib
