// The buttons library as scripts see it: its types, then TSPEEDBUTTON and TBITBTN.
#include <array>

#include "engine/classlib/buttons.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/registration.h"
#include "engine/classlib/sharedpublished.h"

namespace tarvo::classlib {

namespace {

using enum TBinding;

// Registers the button types and the two button classes, TSPEEDBUTTON and TBITBTN, for compiler
// and runtime. A property appears twice: in a Published array, which ties its name to host
// accessors and hangs on the class's TPSClassInfo, and in a Properties table, which gives its
// script type. The glyph members common to both classes are written once, in GlyphPublished and
// kGlyphDocs, and added to each class. The types are declared before the classes, whose properties
// use them.
constexpr TTypeDef kButtonsTypes[] = {
    {"TButtonLayout", "(blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom)",
     "Where a button's glyph stands by its caption."},
    {"TButtonState", "(bsUp, bsDisabled, bsDown, bsExclusive)", "A speed button's state."},
    {"TButtonStyle", "(bsAutoDetect, bsWin31, bsNew)", "A bit button's look."},
    {"TBitBtnKind",
     "(bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, "
     "bkAll)",
     "The kind of a bit button, which gives its caption, icon and modal result."},
};

// The glyph members both classes publish, on each class's own table.
template <class C>
constexpr std::array<executor::TPSPublishedProperty, 5> GlyphPublished() {
  // The order is fixed, as both arrays below pick the entries by index: 0 GLYPH, 1 LAYOUT, 2
  // MARGIN, 3 NUMGLYPHS, 4 SPACING. An entry added here also needs a larger array size, a line in
  // each of those arrays and a doc in kGlyphDocs. GLYPH has no setter because it is published as
  // an object.
  return {PublishedObject<&C::Glyph>("GLYPH"), PublishedValue<&C::Layout, &C::SetLayout>("LAYOUT"),
          PublishedValue<&C::Margin, &C::SetMargin>("MARGIN"),
          PublishedValue<&C::NumGlyphs, &C::SetNumGlyphs>("NUMGLYPHS"),
          PublishedValue<&C::Spacing, &C::SetSpacing>("SPACING")};
}

// The array's size is deduced from its entries, which is why the glyph ones are listed singly:
// passing the whole inner array would make it one element. CAPTION reads and writes the control's
// Text.
constexpr std::array kSpeedButtonPublished{
    GlyphPublished<TSpeedButton>()[0],
    GlyphPublished<TSpeedButton>()[1],
    GlyphPublished<TSpeedButton>()[2],
    GlyphPublished<TSpeedButton>()[3],
    GlyphPublished<TSpeedButton>()[4],
    PublishedValue<&TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp>("ALLOWALLUP"),
    PublishedValue<&TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex>("GROUPINDEX"),
    PublishedValue<&TSpeedButton::Down, &TSpeedButton::SetDown>("DOWN"),
    PublishedValue<&TControl::Text, &TControl::SetText>("CAPTION"),
    PublishedObject<&TControl::Font>("FONT"),
    PublishedValue<&TControl::ParentFont, &TControl::SetParentFont>("PARENTFONT"),
    PublishedValue<&TControl::ParentShowHint, &TControl::SetParentShowHint>("PARENTSHOWHINT"),
    PublishedEvent<TControl, &TControl::OnClick>("ONCLICK"),
    PublishedEvent<TControl, &TControl::OnDblClick>("ONDBLCLICK"),
    PublishedEvent<TControl, &TControl::OnMouseDown>("ONMOUSEDOWN"),
    PublishedEvent<TControl, &TControl::OnMouseMove>("ONMOUSEMOVE"),
    PublishedEvent<TControl, &TControl::OnMouseUp>("ONMOUSEUP"),
};

// These 17 names are the same 17 as in kSpeedButtonPublished but in another order, so the two
// tables go together by name and not by position. A property added to one belongs in the other as
// well.
constexpr TPropertyDef kSpeedButtonProperties[] = {
    P("ALLOWALLUP", "BOOLEAN"),
    P("GROUPINDEX", "INTEGER"),
    P("DOWN", "BOOLEAN"),
    P("CAPTION", "String"),
    P("FONT", "TFont"),
    P("GLYPH", "TBITMAP"),
    P("LAYOUT", "TBUTTONLAYOUT"),
    P("MARGIN", "INTEGER"),
    P("NUMGLYPHS", "BYTE"),
    P("PARENTFONT", "Boolean"),
    P("PARENTSHOWHINT", "Boolean"),
    P("SPACING", "INTEGER"),
    P("ONCLICK", "TNotifyEvent"),
    P("ONDBLCLICK", "TNotifyEvent"),
    P("ONMOUSEDOWN", "TMouseEvent"),
    P("ONMOUSEMOVE", "TMouseMoveEvent"),
    P("ONMOUSEUP", "TMouseEvent"),
};

constexpr std::array kBitBtnPublished{
    GlyphPublished<TBitBtn>()[0], GlyphPublished<TBitBtn>()[1],
    GlyphPublished<TBitBtn>()[2], GlyphPublished<TBitBtn>()[3],
    GlyphPublished<TBitBtn>()[4], PublishedValue<&TBitBtn::Kind, &TBitBtn::SetKind>("KIND"),
};

// STYLE is the one name without an entry in kBitBtnPublished: it is declared so that scripts
// compile, but there is no accessor behind it.
constexpr TPropertyDef kBitBtnProperties[] = {
    P("GLYPH", "TBITMAP"),   P("KIND", "TBITBTNKIND"), P("LAYOUT", "TBUTTONLAYOUT"),
    P("MARGIN", "INTEGER"),  P("NUMGLYPHS", "BYTE"),   Unavailable("STYLE", "TBUTTONSTYLE"),
    P("SPACING", "INTEGER"),
};

// Kept apart from the two class doc tables because a TClassDef takes a single doc table;
// CompileButtonsLibrary adds these to both classes.
constexpr TDocDef kGlyphDocs[] = {
    {"GLYPH",
     "The picture shown on the button; a bitmap with pixels replaces a bit button's "
     "kind icon."},
    {"LAYOUT",
     "Where the glyph stands: blGlyphLeft (before the caption), blGlyphRight (after it), "
     "blGlyphTop (above it) or blGlyphBottom (below it)."},
    {"MARGIN",
     "The distance of the glyph from the edge its Layout names; -1 (the default) centres "
     "glyph and caption together."},
    {"NUMGLYPHS",
     "How many images (1 to 4) the glyph holds side by side: up, disabled, pressed and, for "
     "a speed button, down. A state without an image shows the up one, greyed when "
     "disabled."},
    {"SPACING",
     "The distance between glyph and caption (4 by default); -1 centres the caption in the "
     "room past the glyph."},
};

constexpr TDocDef kSpeedButtonDocs[] = {
    {"",
     "A flat button; with a GroupIndex it stays down, as one of its parent's buttons of "
     "that group."},
    {"ALLOWALLUP",
     "Whether the down button of a group may be clicked up, leaving none down "
     "(for the whole group)."},
    {"GROUPINDEX", "0 for a button that springs back; else the group it belongs to."},
    {"DOWN", "Whether the button is down; a button going down takes its group's other up."},
    {"CAPTION", "The text on the button."},
    {"FONT", "The font of the caption."},
    {"PARENTFONT", "Whether the button takes its parent's font."},
    {"PARENTSHOWHINT", "Whether the button takes its parent's ShowHint."},
    {"ONCLICK", "Called when the button is clicked."},
    {"ONDBLCLICK", "Called when the button is double-clicked."},
    {"ONMOUSEDOWN", "Called when a mouse button goes down over the button."},
    {"ONMOUSEMOVE", "Called when the mouse moves over the button."},
    {"ONMOUSEUP", "Called when a mouse button goes up over the button."},
};

constexpr TDocDef kBitBtnDocs[] = {
    {"", "A button whose Kind gives its caption, icon and modal result."},
    {"KIND",
     "bkCustom, or a kind that sets caption, icon and modal result: bkOK (mrOk, "
     "Default), bkCancel (mrCancel, Cancel), bkYes (mrYes, Default), bkNo (mrNo, "
     "Cancel), bkAbort, bkRetry, bkIgnore, bkAll, bkHelp (none), bkClose (closes the "
     "form)."},
    {"STYLE", "Not available: a script using it fails to load."},
};

}  // namespace

// These stand between the two unnamed namespaces because they point at the arrays above and
// kButtonsClasses points at them. constinit makes the compiler reject any start-up initialization,
// so other static objects may use them whatever the order. The parent given here must match the
// parent name in kButtonsClasses: kGraphicControlClass with TGRAPHICCONTROL, kButtonClass with
// TBUTTON.
constinit const executor::TPSClassInfo kSpeedButtonClass{"TSPEEDBUTTON", &kGraphicControlClass,
                                                         kSpeedButtonPublished};
constinit const executor::TPSClassInfo kBitBtnClass{"TBITBTN", &kButtonClass, kBitBtnPublished};

namespace {

// Both parents, TGRAPHICCONTROL and TBUTTON, are named but not registered by this library, so they
// have to be registered before it. The method lists are empty, as the classes add only properties.
constexpr TClassDef kButtonsClasses[] = {
    {"TSPEEDBUTTON",
     "TGRAPHICCONTROL",
     &kSpeedButtonClass,
     NewInstance<TSpeedButton>,
     {},
     kSpeedButtonProperties,
     {},
     coNone,
     kSpeedButtonDocs},
    {"TBITBTN",
     "TBUTTON",
     &kBitBtnClass,
     NewInstance<TBitBtn>,
     {},
     kBitBtnProperties,
     {},
     coNone,
     kBitBtnDocs},
};

}  // namespace

void CompileButtonsLibrary(compiler::TPSPascalCompiler& comp) {
  comp.RegistrationGroup = "Buttons";
  // This comes before the classes because LAYOUT, KIND and STYLE name these types; the difference
  // in letter case does not matter in Pascal.
  DeclareTypes(comp, kButtonsTypes);
  for (const TClassDef& def : kButtonsClasses) {
    CompileClass(comp, def);
    // The class is looked up by name to add the shared glyph docs, and a class that is not found
    // just goes without them. The lambda captures nothing and reads only the constant kGlyphDocs,
    // so it stays valid however late it runs; it works on the class passed to it, not on cl.
    if (compiler::TPSCompileTimeClass* cl = comp.LookupClass(def.Name))
      cl->DeferMembers([](compiler::TPSCompileTimeClass& c) {
        for (const TDocDef& d : kGlyphDocs)
          c.Describe(d.Name, d.Doc);
      });
  }
}

// Only the classes are registered here: the types and the docs of kGlyphDocs go to the compiler
// alone.
void ExecButtonsLibrary(executor::TPSRuntimeClassImporter& ri) {
  for (const TClassDef& def : kButtonsClasses)
    ExecClass(ri, def);
}

}  // namespace tarvo::classlib
