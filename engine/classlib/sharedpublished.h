// The published properties every standard and extra control shares, the join of a class's
// own table with them, and their descriptions.
#pragma once
#include <algorithm>
#include <array>

#include "engine/classlib/controls.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/registration.h"

namespace tarvo::classlib {

// What the standard controls publish alike; each class's own table comes first. ONDBLCLICK
// stands apart, since a radio button declares it without a binding.
inline constexpr std::array kSharedPublished{
    PublishedValue<&TControl::Text, &TControl::SetText>("CAPTION"),
    PublishedValue<&TControl::Text, &TControl::SetText>("TEXT"),
    PublishedValue<&TControl::Color, &TControl::SetColor>("COLOR"),
    PublishedObject<&TControl::Font>("FONT"),
    PublishedValue<&TControl::ParentColor, &TControl::SetParentColor>("PARENTCOLOR"),
    PublishedValue<&TControl::ParentFont, &TControl::SetParentFont>("PARENTFONT"),
    PublishedValue<&TControl::ParentShowHint, &TControl::SetParentShowHint>("PARENTSHOWHINT"),
    PublishedValue<&TControl::DragCursor, &TControl::SetDragCursor>("DRAGCURSOR"),
    PublishedValue<&TControl::DragMode, &TControl::SetDragMode>("DRAGMODE"),
    PublishedValue<&TControl::PopupMenu, &TControl::SetPopupMenu>("POPUPMENU"),
    PublishedEvent<TControl, &TControl::OnClick>("ONCLICK"),
    PublishedEvent<TControl, &TControl::OnEnter>("ONENTER"),
    PublishedEvent<TControl, &TControl::OnExit>("ONEXIT"),
    PublishedEvent<TControl, &TControl::OnChange>("ONCHANGE"),
    PublishedEvent<TControl, &TControl::OnKeyDown>("ONKEYDOWN"),
    PublishedEvent<TControl, &TControl::OnKeyPress>("ONKEYPRESS"),
    PublishedEvent<TControl, &TControl::OnKeyUp>("ONKEYUP"),
    PublishedEvent<TControl, &TControl::OnMouseDown>("ONMOUSEDOWN"),
    PublishedEvent<TControl, &TControl::OnMouseMove>("ONMOUSEMOVE"),
    PublishedEvent<TControl, &TControl::OnMouseUp>("ONMOUSEUP"),
    PublishedEvent<TControl, &TControl::OnDragDrop>("ONDRAGDROP"),
    PublishedEvent<TControl, &TControl::OnDragOver>("ONDRAGOVER"),
    PublishedEvent<TControl, &TControl::OnEndDrag>("ONENDDRAG"),
    PublishedEvent<TControl, &TControl::OnStartDrag>("ONSTARTDRAG"),
};
// An array of its own even for one entry, so that Join can append it to kSharedPublished. A class
// that declares ONDBLCLICK through Unavailable joins with kSharedPublished alone.
inline constexpr std::array kDblClickPublished{
    PublishedEvent<TControl, &TControl::OnDblClick>("ONDBLCLICK"),
};

// A published property (P) and one declared without a binding (—), by name and type.
constexpr TPropertyDef P(std::string_view name, std::string_view type) {
  // The four call pointers stay null: RegisterProperty acts on Accessor and Event only, so the
  // property has to be found among the class's published properties at run time. [name] and [type]
  // are views, so their text must outlive the table, as a string literal does.
  return {name, type, paReadWrite, TBinding::Published};
}
// The compiler still gets the declaration, because CompileClass does not look at Binding, while
// RegisterProperty registers nothing for it. The name is therefore known to the compiler but has
// nothing behind it at run time.
constexpr TPropertyDef Unavailable(std::string_view name, std::string_view type) {
  return {name, type, paReadWrite, TBinding::Unbound};
}

// Both sizes are deduced from the arguments, and the result is a constant when both arrays are.
// Order is kept and duplicates are not removed: a name present in both arrays appears twice, the
// entry of [first] ahead of the one of [second].
template <size_t A, size_t B>
inline constexpr std::array<executor::TPSPublishedProperty, A + B> Join(
    const std::array<executor::TPSPublishedProperty, A>& first,
    const std::array<executor::TPSPublishedProperty, B>& second) {
  std::array<executor::TPSPublishedProperty, A + B> joined{};
  for (size_t i = 0; i < A; ++i)
    joined[i] = first[i];
  // The second array starts right behind the first: with A = 24, its entry 0 lands at index 24.
  for (size_t i = 0; i < B; ++i)
    joined[A + i] = second[i];
  return joined;
}

// 24 shared entries and one more make 25, with ONDBLCLICK last. A class that leaves ONDBLCLICK
// unbound must not use this array.
inline constexpr auto kAllShared = Join(kSharedPublished, kDblClickPublished);

// DescribeShared compares these names exactly, so they are in upper case like the names in the
// tables. The list reaches beyond kSharedPublished, with CTL3D or ALIGNMENT for instance: an entry
// takes effect only for a class whose own table declares a property of that name.
inline constexpr TDocDef kSharedDocs[] = {
    {"CAPTION", "The text the control shows."},
    {"TEXT", "The control's text."},
    {"COLOR", "The background colour; clDefault for the desktop's."},
    {"FONT", "The font of the control's text; the desktop's until it is changed."},
    {"PARENTCOLOR", "Whether the control takes its parent's colour."},
    {"PARENTFONT", "Whether the control takes its parent's font; changing Font ends it."},
    {"PARENTSHOWHINT", "Whether the control takes its parent's ShowHint."},
    {"DRAGCURSOR",
     "The pointer while the control is dragged; controls are not dragged on "
     "Linux, so it is kept only."},
    {"DRAGMODE", "How dragging starts; controls are not dragged on Linux, so it is kept only."},
    {"POPUPMENU", "The pop-up menu of the control; nil once that menu is freed."},
    {"ONCLICK", "Called when the control is clicked."},
    {"ONDBLCLICK", "Called when the control is double-clicked."},
    {"ONENTER", "Called when the control gets the keyboard focus."},
    {"ONEXIT", "Called when the control loses the keyboard focus."},
    {"ONCHANGE", "Called when the control's value changes, by the person or by the script."},
    {"ONKEYDOWN", "Called when a key goes down; Key := 0 swallows it."},
    {"ONKEYPRESS", "Called for a character typed; the handler may replace it, #0 swallows it."},
    {"ONKEYUP", "Called when a key goes up."},
    {"ONMOUSEDOWN", "Called when a mouse button goes down over the control."},
    {"ONMOUSEMOVE", "Called when the mouse moves over the control."},
    {"ONMOUSEUP", "Called when a mouse button goes up over the control."},
    {"ONDRAGDROP", "Kept only: controls are not dragged on Linux."},
    {"ONDRAGOVER", "Kept only: controls are not dragged on Linux."},
    {"ONENDDRAG", "Kept only: controls are not dragged on Linux."},
    {"ONSTARTDRAG", "Kept only: controls are not dragged on Linux."},
    {"CTL3D", "Not available: a script using it fails to load."},
    {"PARENTCTL3D", "Not available: a script using it fails to load."},
    {"OEMCONVERT", "Not available: a script using it fails to load."},
    {"ALIGNMENT", "Where the text stands: taLeftJustify, taRightJustify or taCenter."},
    {"AUTOSIZE", "Whether the control takes the size of its text."},
};

// The shared descriptions of the properties a class declares and does not describe itself.
inline void DescribeShared(compiler::TPSPascalCompiler& comp, const TClassDef& def) {
  // The class must have been declared by now, by CompileClass or DeclareClassName; otherwise
  // nothing is described and no error is raised.
  compiler::TPSCompileTimeClass* cl = comp.LookupClass(def.Name);
  if (cl == nullptr) return;
  // Deferred as CompileClass defers the members, so a class that is never looked at costs no
  // descriptions. The lambda copies [def], but its spans still point at the class's tables, which
  // must live until the members are read.
  cl->DeferMembers([def](compiler::TPSCompileTimeClass& c) {
    for (const TPropertyDef& p : def.Properties) {
      // A description in the class's own table wins, since DeclareMembersOf already passes it to
      // Describe. The class's own entry, with an empty Name, matches no named property.
      const bool own = std::any_of(def.Docs.begin(), def.Docs.end(),
                                   [&](const TDocDef& d) { return d.Name == p.Name; });
      if (own) continue;
      // A property that neither list describes is passed over silently.
      for (const TDocDef& d : kSharedDocs)
        if (d.Name == p.Name) c.Describe(d.Name, d.Doc);
    }
  });
}

}  // namespace tarvo::classlib
