// The controls library as scripts see it: TDragObject, the controls types and constants, then
// TCONTROL, TWINCONTROL, TGRAPHICCONTROL and TCUSTOMCONTROL.
#include "engine/classlib/controls.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/registration.h"

namespace tarvo::classlib {

namespace {

using enum TBinding;

// TStartDragEvent names TDragObject, declared before these types for it.
constexpr TTypeDef kControlsTypes[] = {
    {"TEShiftState",
     "(ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble,ssMeta, ssSuper, ssHyper, "
     "ssAltGr, ssCaps, ssNum,ssScroll,ssTriple,ssQuad)",
     "A key or mouse button held during an event: shift, alt, ctrl, the mouse buttons, a double "
     "click and others."},
    {"TShiftState", "set of TEShiftState", "The keys and mouse buttons held during an event."},
    {"TMouseButton", "(mbLeft, mbRight, mbMiddle)", "The mouse button of a mouse event."},
    {"TDragMode", "(dmManual, dmAutomatic)",
     "How dragging a control starts; controls are not dragged on Linux."},
    {"TDragState", "(dsDragEnter, dsDragLeave, dsDragMove)", "Where a drag is over a control."},
    {"TDragKind", "(dkDrag, dkDock)", "Dragging or docking."},
    {"TMouseEvent",
     "procedure (Sender: TObject; Button: TMouseButton; Shift: TShiftState; X, Y: Integer);",
     "A mouse button event: the button, the keys held and the position relative to the control."},
    {"TMouseMoveEvent", "procedure(Sender: TObject; Shift: TShiftState; X, Y: Integer);",
     "A mouse move: the keys and buttons held and the position relative to the control."},
    {"TKeyEvent", "procedure (Sender: TObject; var Key: Word; Shift: TShiftState);",
     "A key event: the virtual-key number (letters and digits as ASCII, Enter 13, Escape 27, F1 "
     "112, arrows 37 to 40); setting Key to 0 swallows it."},
    {"TKeyPressEvent", "procedure(Sender: TObject; var Key: Char);",
     "A character typed; the handler may replace it, and #0 swallows it."},
    {"TDragOverEvent",
     "procedure(Sender, Source: TObject; X, Y: Integer; State: TDragState; var Accept: Boolean)",
     "A drag over a control, which says whether it would accept the drop."},
    {"TDragDropEvent", "procedure(Sender, Source: TObject;X, Y: Integer)", "A drop on a control."},
    {"HWND", "Longint", "A window handle: a number for a control's window."},
    {"TEndDragEvent", "procedure(Sender, Target: TObject; X, Y: Integer)", "The end of a drag."},
    {"TAlign", "(alNone, alTop, alBottom, alLeft, alRight, alClient)",
     "Where a control is laid out in its parent: along the top, bottom, left or right edge, over "
     "the rest (alClient), or where it is put (alNone)."},
    {"TAnchorKind", "(akTop, akLeft, akRight, akBottom)",
     "An edge of the parent a control keeps its distance to."},
    {"TAnchors", "set of TAnchorKind", "The edges a control keeps its distance to."},
    {"TModalResult", "Integer", "The result of a modal form: one of the mr constants."},
    {"TCursor", "Integer", "A mouse pointer shape: one of the cr constants."},
    {"TPoint", "record x,y: Longint; end;", "A point by its x and y coordinates."},
    {"TStartDragEvent", "procedure (Sender: TObject; var DragObject: TDragObject)",
     "The start of a drag, which may supply the drag object."},
};

struct TNamedInt {
  std::string_view Name;
  int32_t Value;
  std::string_view Doc;
};

constexpr TNamedInt kControlsConstants[] = {
    {"mrNone", 0, "No modal result yet: a modal form stays open."},
    {"mrOk", 1, "The modal result of OK."},
    {"mrCancel", 2,
     "The modal result of Cancel, of closing a modal form and of ShowModal without a display."},
    {"mrAbort", 3, "The modal result of Abort."},
    {"mrRetry", 4, "The modal result of Retry."},
    {"mrIgnore", 5, "The modal result of Ignore."},
    {"mrYes", 6, "The modal result of Yes."},
    {"mrNo", 7, "The modal result of No."},
    {"mrAll", 8, "The modal result of All."},
    {"mrNoToAll", 9, "The modal result of No to all."},
    {"mrYesToAll", 10, "The modal result of Yes to all."},
    {"crDefault", 0, "The mouse pointer shape of the control's default pointer."},
    {"crNone", -1, "The mouse pointer shape of no pointer."},
    {"crArrow", -2, "The mouse pointer shape of the arrow."},
    {"crCross", -3, "The mouse pointer shape of the cross."},
    {"crIBeam", -4, "The mouse pointer shape of the text beam."},
    {"crSizeNESW", -6, "The mouse pointer shape of the north-east to south-west sizing arrow."},
    {"crSizeNS", -7, "The mouse pointer shape of the vertical sizing arrow."},
    {"crSizeNWSE", -8, "The mouse pointer shape of the north-west to south-east sizing arrow."},
    {"crSizeWE", -9, "The mouse pointer shape of the horizontal sizing arrow."},
    {"crUpArrow", -10, "The mouse pointer shape of the up arrow."},
    {"crHourGlass", -11, "The mouse pointer shape of the wait pointer."},
    {"crDrag", -12, "The mouse pointer shape of the drag pointer."},
    {"crNoDrop", -13, "The mouse pointer shape of the no-drop pointer."},
    {"crHSplit", -14, "The mouse pointer shape of the horizontal splitter."},
    {"crVSplit", -15, "The mouse pointer shape of the vertical splitter."},
    {"crMultiDrag", -16, "The mouse pointer shape of the drag-many pointer."},
    {"crSQLWait", -17, "The mouse pointer shape of the busy pointer."},
    {"crNo", -18, "The mouse pointer shape of the forbidden pointer."},
    {"crAppStart", -19, "The mouse pointer shape of the busy pointer of a starting program."},
    {"crHelp", -20, "The mouse pointer shape of the help pointer."},
    {"crHandPoint", -21, "The mouse pointer shape of the pointing hand."},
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

constexpr TDocDef kDragObjectDocs[] = {
    {"", "What is dragged; controls are not dragged on Linux, so scripts get none."},
    {"HideDragImage", "Hides the drag image; there is none, so it does nothing."},
    {"ShowDragImage", "Shows the drag image; there is none, so it does nothing."},
};

constexpr TDocDef kControlDocs[] = {
    {"",
     "A control: a part of a window with its place in its parent, its text, hint and "
     "pointer. It is shown in a window only when its form is shown."},
    {"Create", "Makes a control owned by AOwner (nil: by nobody); give it a Parent to place it."},
    {"BringToFront", "Puts the control above the others of its parent, and last in its order."},
    {"Hide", "Makes the control invisible (Visible := False)."},
    {"Invalidate", "Asks for the control to be painted again; windows repaint by themselves."},
    {"refresh", "Paints the control again; windows repaint by themselves."},
    {"Repaint", "Paints the control again; windows repaint by themselves."},
    {"SendToBack", "Puts the control below the others of its parent, and first in its order."},
    {"Show", "Makes the control visible (Visible := True)."},
    {"Update", "Paints what waits to be painted; windows repaint by themselves."},
    {"SetBounds",
     "Sets Left, Top, Width and Height at once; an aligned control keeps only what "
     "its alignment leaves it."},
    {"Dragging", "Whether the control is being dragged: always False on Linux."},
    {"HasParent", "Whether the control has a Parent."},
    {"BEGINDRAG", "Starts dragging; not available: a script using it fails to load."},
    {"CLIENTTOSCREEN", "A point of the control in screen coordinates."},
    {"ENDDRAG", "Ends dragging; not available: a script using it fails to load."},
    {"GETTEXTBUF",
     "Copies the control's text into Buffer, at most BUFSIZE - 1 characters and a "
     "#0; gives the number copied."},
    {"GETTEXTLEN", "The length of the control's text."},
    {"SETTEXTBUF", "Sets the control's text."},
    {"PERFORM",
     "Sends a Windows message to the control: mouse buttons ($0201 to $0205, LParam "
     "the position, y in the high word), keys ($0100, $0101, WParam the virtual "
     "key), characters ($0102) and WM_CLOSE ($0010) reach it as that input. Without "
     "a display nothing happens and the result is 0."},
    {"SCREENTOCLIENT", "A point of the screen relative to the control."},
    {"Left", "The distance of the control from the left of its parent's client area."},
    {"Top", "The distance of the control from the top of its parent's client area."},
    {"Width", "The width; for a form, that of its client area."},
    {"Height", "The height; for a form, that of its client area."},
    {"Hint", "The text shown when the pointer rests on the control and ShowHint is set."},
    {"Align",
     "Where the parent lays the control out: alTop, alBottom, alLeft, alRight, "
     "alClient in that order, each in control order, or alNone."},
    {"ClientHeight", "The height of the area inside the control (its Height)."},
    {"ClientWidth", "The width of the area inside the control (its Width)."},
    {"ShowHint", "Whether the Hint is shown."},
    {"Visible", "Whether the control is shown with its parent."},
    {"ENABLED", "Whether the control takes input."},
    {"CURSOR", "The mouse pointer over the control: one of the cr constants."},
    {"Parent", "The control the control is placed in; nil takes it out."},
};

constexpr TDocDef kWinControlDocs[] = {
    {"", "A control that can hold other controls and take the keyboard focus."},
    {"CANFOCUS", "Whether the control and all its parents are visible and enabled."},
    {"FOCUSED", "Whether the control has the keyboard focus."},
    {"HandleAllocated", "Whether the control has its window yet."},
    {"HandleNeeded", "Makes the control's window (with a display)."},
    {"EnableAlign", "Ends a DisableAlign; the last one lays the controls out again."},
    {"RemoveControl", "Takes AControl out of this control (its Parent becomes nil)."},
    {"InsertControl", "Not available: a script using it fails to load; set Parent instead."},
    {"Realign", "Lays out the aligned controls again."},
    {"ScaleBy", "Not available: a script using it fails to load."},
    {"ScrollBy", "Not available: a script using it fails to load."},
    {"SetFocus", "Gives the control the keyboard focus; an error when it cannot take it."},
    {"PAINTTO", "Not available: a script using it fails to load."},
    {"CONTAINSCONTROL", "Whether Control is this control or lies inside it."},
    {"DISABLEALIGN", "Stops laying out the aligned controls until EnableAlign."},
    {"UPDATECONTROLSTATE", "Lays out the controls again."},
    {"Handle",
     "A number for the control's window; reading it makes the window (0 without a "
     "display)."},
    {"Showing",
     "Whether the control is on the screen: it and its parents are visible and it "
     "has its window."},
    {"TabOrder", "The control's place in the order of the Tab key."},
    {"TabStop", "Whether the Tab key stops at the control."},
    {"CONTROLS", "The controls placed in this one, in order (z-order, the top last)."},
    {"CONTROLCOUNT", "The number of Controls."},
    {"BRUSH",
     "The brush the control's background is painted with; its Color is the "
     "background colour."},
    {"HELPCONTEXT", "Not available: a script using it fails to load."},
};

constexpr TDocDef kGraphicControlDocs[] = {
    {"", "The parent of controls that take no focus and paint themselves."},
};

constexpr TDocDef kCustomControlDocs[] = {
    {"", "The parent of controls that take the focus and paint themselves."},
};

constexpr TClassDef kDragObjectDef{"TDragObject",
                                   "TObject",
                                   &kDragObjectClass,
                                   NewInstance<TDragObject>,
                                   kDragObjectMethods,
                                   {},
                                   {},
                                   coNone,
                                   kDragObjectDocs};

constexpr TClassDef kControlsClasses[] = {
    {"TCONTROL",
     "TComponent",
     &kControlClass,
     NewInstance<TControl>,
     kControlMethods,
     kControlProperties,
     {},
     coNone,
     kControlDocs},
    {"TWINCONTROL",
     "TCONTROL",
     &kWinControlClass,
     NewInstance<TWinControl>,
     kWinControlMethods,
     kWinControlProperties,
     {},
     coReplaceParent,
     kWinControlDocs},
    {"TGRAPHICCONTROL",
     "TCONTROL",
     &kGraphicControlClass,
     NewInstance<TGraphicControl>,
     {},
     {},
     {},
     coNone,
     kGraphicControlDocs},
    {"TCUSTOMCONTROL",
     "TWINCONTROL",
     &kCustomControlClass,
     NewInstance<TCustomControl>,
     {},
     {},
     {},
     coNone,
     kCustomControlDocs},
};

}  // namespace

constinit const executor::TPSClassInfo kControlClass{"TCONTROL", &kComponentClass,
                                                     kControlPublished};
constinit const executor::TPSClassInfo kWinControlClass{"TWINCONTROL", &kControlClass, {}};
constinit const executor::TPSClassInfo kGraphicControlClass{"TGRAPHICCONTROL", &kControlClass, {}};
constinit const executor::TPSClassInfo kCustomControlClass{"TCUSTOMCONTROL", &kWinControlClass, {}};

void CompileControlsLibrary(compiler::TPSPascalCompiler& comp) {
  comp.RegistrationGroup = "Controls";
  CompileClass(comp, kDragObjectDef);
  DeclareTypes(comp, kControlsTypes);
  for (const TNamedInt& c : kControlsConstants) {
    compiler::TPSConstant* constant = comp.DeclareConstant(c.Name, "Integer");
    constant->SetInt(c.Value);
    constant->Doc = c.Doc;
  }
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
