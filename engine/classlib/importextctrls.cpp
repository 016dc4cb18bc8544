// The extra controls as scripts see them: the library's types, then (for now) TTIMER.
#include <array>

#include "engine/classlib/extctrls.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/registration.h"
#include "engine/classlib/sharedpublished.h"

namespace tarvo::classlib {

namespace {

using enum TBinding;

constexpr TTypeDef kExtCtrlsTypes[] = {
    {"TShapeType", "(stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle)",
     "The figure of a shape."},
    {"TBevelStyle", "(bsLowered, bsRaised)", "A bevel sunk or raised."},
    {"TBevelShape", "(bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine,bsSpacer)",
     "What a bevel draws."},
    {"TPanelBevel", "(bvNone, bvLowered, bvRaised,bvSpace)", "A panel's bevel."},
    {"TBevelWidth", "Longint", "The width of a bevel in pixels."},
    {"TBorderWidth", "Longint", "The width of a border in pixels."},
    {"TSectionEvent", "procedure(Sender: TObject; ASection, AWidth: Integer)",
     "Called when a header section is resized."},
};

constexpr executor::TPSPublishedProperty kTimerPublished[] = {
    PublishedValue<&TTimer::Enabled, &TTimer::SetEnabled>("ENABLED"),
    PublishedValue<&TTimer::Interval, &TTimer::SetInterval>("INTERVAL"),
    PublishedValue<&TTimer::GetOnTimer, &TTimer::SetOnTimer>("ONTIMER"),
};

constexpr TPropertyDef kTimerProperties[] = {
    {"ENABLED", "BOOLEAN", paReadWrite, Published},
    {"INTERVAL", "CARDINAL", paReadWrite, Published},
    {"ONTIMER", "TNOTIFYEVENT", paReadWrite, Published},
};

constexpr TDocDef kTimerDocs[] = {
    {"",
     "Calls OnTimer every Interval milliseconds while an event loop runs (a modal form, "
     "Application.ProcessMessages, HandleMessage or Run); without a display no loop "
     "waits, so it never fires. Every timer goes at the end of the run."},
    {"ENABLED", "Whether the timer runs; setting it starts the interval again."},
    {"INTERVAL", "The milliseconds between calls; 0 stops the timer."},
    {"ONTIMER", "Called when the interval has passed."},
};

constexpr std::array kPanelPublishedOwn{
    PublishedValue<&TCustomPanel::Alignment, &TCustomPanel::SetAlignment>("ALIGNMENT"),
    PublishedValue<&TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner>("BEVELINNER"),
    PublishedValue<&TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter>("BEVELOUTER"),
    PublishedValue<&TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth>("BEVELWIDTH"),
    PublishedValue<&TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth>("BORDERWIDTH"),
    PublishedValue<&TCustomPanel::BorderStyle, &TCustomPanel::SetBorderStyle>("BORDERSTYLE"),
    PublishedEvent<TControl, &TControl::OnResize>("ONRESIZE"),
};
constexpr auto kPanelPublished = Join(kPanelPublishedOwn, kAllShared);

constexpr TPropertyDef kPanelProperties[] = {
    P("ALIGNMENT", "TAlignment"),
    P("BEVELINNER", "TPanelBevel"),
    P("BEVELOUTER", "TPanelBevel"),
    P("BEVELWIDTH", "TBevelWidth"),
    P("BORDERWIDTH", "TBorderWidth"),
    P("BORDERSTYLE", "TBorderStyle"),
    P("CAPTION", "String"),
    P("COLOR", "TColor"),
    P("FONT", "TFont"),
    P("PARENTCOLOR", "Boolean"),
    P("PARENTFONT", "Boolean"),
    P("ONCLICK", "TNotifyEvent"),
    P("ONDBLCLICK", "TNotifyEvent"),
    P("ONENTER", "TNotifyEvent"),
    P("ONEXIT", "TNotifyEvent"),
    P("DRAGCURSOR", "Longint"),
    P("DRAGMODE", "TDragMode"),
    Unavailable("CTL3D", "Boolean"),
    Unavailable("LOCKED", "Boolean"),
    Unavailable("PARENTCTL3D", "Boolean"),
    P("PARENTSHOWHINT", "Boolean"),
    P("POPUPMENU", "TPopupMenu"),
    P("ONDRAGDROP", "TDragDropEvent"),
    P("ONDRAGOVER", "TDragOverEvent"),
    P("ONENDDRAG", "TEndDragEvent"),
    P("ONMOUSEDOWN", "TMouseEvent"),
    P("ONMOUSEMOVE", "TMouseMoveEvent"),
    P("ONMOUSEUP", "TMouseEvent"),
    P("ONRESIZE", "TNotifyEvent"),
    P("ONSTARTDRAG", "TStartDragEvent"),
};

constexpr TDocDef kCustomPanelDocs[] = {{"", "The parent of panels."}};
constexpr TDocDef kPanelDocs[] = {
    {"", "A framed area that holds controls, its caption in the middle."},
    {"BEVELINNER",
     "The inner bevel: bvNone, bvLowered, bvRaised or bvSpace; with an outer "
     "bevel both show as one frame."},
    {"BEVELOUTER", "The outer bevel: bvNone, bvLowered, bvRaised (the default) or bvSpace."},
    {"BEVELWIDTH", "The width of the bevel lines."},
    {"BORDERWIDTH", "The width of the border between the bevels; kept only."},
    {"BORDERSTYLE", "bsSingle for a line around the panel; kept only."},
    {"LOCKED", "Not available: a script using it fails to load."},
    {"ONRESIZE", "Called when the panel's size changes."},
};

constexpr TClassDef kTimerDef{"TTIMER",         "TComponent", &kTimerClass, NewInstance<TTimer>, {},
                              kTimerProperties, {},           coNone,       kTimerDocs};

}  // namespace

constinit const executor::TPSClassInfo kTimerClass{"TTIMER", &kComponentClass, kTimerPublished};

constinit const executor::TPSClassInfo kCustomPanelClass{"TCUSTOMPANEL", &kCustomControlClass, {}};
constinit const executor::TPSClassInfo kPanelClass{"TPANEL", &kCustomPanelClass, kPanelPublished};

namespace {

// TTIMER, then TCUSTOMPANEL and TPANEL, in their order.
const TClassDef kExtCtrlsClasses[] = {
    kTimerDef,
    {"TCUSTOMPANEL",
     "TCUSTOMCONTROL",
     &kCustomPanelClass,
     NewInstance<TCustomPanel>,
     {},
     {},
     {},
     coNone,
     kCustomPanelDocs},
    {"TPANEL",
     "TCUSTOMPANEL",
     &kPanelClass,
     NewInstance<TPanel>,
     {},
     kPanelProperties,
     {},
     coNone,
     kPanelDocs},
};

}  // namespace

void CompileExtCtrlsLibrary(compiler::TPSPascalCompiler& comp) {
  comp.RegistrationGroup = "Extra controls";
  DeclareTypes(comp, kExtCtrlsTypes);
  for (const TClassDef& def : kExtCtrlsClasses) {
    CompileClass(comp, def);
    DescribeShared(comp, def);
  }
}

void ExecExtCtrlsLibrary(executor::TPSRuntimeClassImporter& ri) {
  for (const TClassDef& def : kExtCtrlsClasses)
    ExecClass(ri, def);
}

}  // namespace tarvo::classlib
