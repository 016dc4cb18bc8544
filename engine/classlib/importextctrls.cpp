// The extra controls as scripts see them: the library's types, then (for now) TTIMER.
#include <array>

#include "engine/classlib/extctrls.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/registration.h"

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

constexpr TClassDef kTimerDef{"TTIMER",         "TComponent", &kTimerClass, NewInstance<TTimer>, {},
                              kTimerProperties, {},           coNone,       kTimerDocs};

}  // namespace

constinit const executor::TPSClassInfo kTimerClass{"TTIMER", &kComponentClass, kTimerPublished};

void CompileExtCtrlsLibrary(compiler::TPSPascalCompiler& comp) {
  comp.RegistrationGroup = "Extra controls";
  DeclareTypes(comp, kExtCtrlsTypes);
  CompileClass(comp, kTimerDef);
}

void ExecExtCtrlsLibrary(executor::TPSRuntimeClassImporter& ri) {
  ExecClass(ri, kTimerDef);
}

}  // namespace tarvo::classlib
