// The extra controls as scripts see them: the library's types, then its classes.
#include <array>

#include "engine/classlib/extctrls.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/registration.h"
#include "engine/classlib/sharedpublished.h"

namespace tarvo::classlib {

namespace {

using enum TBinding;

// Pascal numbers the names of an enumeration from 0 in the order written: stRectangle is 0 and
// stCircle 5, bsBox is 0 and bsSpacer 6. Moving a name or inserting one in the middle therefore
// changes the values scripts hold for those after it. TSectionEvent is needed only by the THEADER
// rows ONSIZING and ONSIZED.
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

// BRUSH and PEN are objects and name a getter only, while SHAPE is a plain value with a getter and
// a setter. The size of the std::array is deduced, so a new row needs no count changed here or in
// the join below.
constexpr std::array kShapePublishedOwn{
    PublishedObject<&TShape::Brush>("BRUSH"),
    PublishedObject<&TShape::Pen>("PEN"),
    PublishedValue<&TShape::Shape, &TShape::SetShape>("SHAPE"),
};
// Puts the shape's own rows and the shared ones into one constant table, which kShapeClass can
// take whole. The other controls with own rows do the same; a property common to them all belongs
// in kAllShared, not in each own list.
constexpr auto kShapePublished = Join(kShapePublishedOwn, kAllShared);

// The single SENDER parameter gives the method the shape of a notify event handler, so a script
// can also attach it to an event of that kind.
constexpr TMethodDef kShapeMethods[] = {
    {"procedure STYLECHANGED(SENDER:TOBJECT)", Static, Call<&TShape::StyleChanged>},
};

// What the compiler is told, as against kShapePublished, which serves the run time. Names and
// types are compared without regard to case in Pascal, so TSHAPETYPE here is the TShapeType
// declared above. DRAGCURSOR and the events have no row in the shape's own published list; they
// depend on the shared rows or on the parent class.
constexpr TPropertyDef kShapeProperties[] = {
    P("BRUSH", "TBRUSH"),
    P("PEN", "TPEN"),
    P("SHAPE", "TSHAPETYPE"),
    P("DRAGCURSOR", "Longint"),
    P("DRAGMODE", "TDragMode"),
    P("PARENTSHOWHINT", "Boolean"),
    P("ONDRAGDROP", "TDragDropEvent"),
    P("ONDRAGOVER", "TDragOverEvent"),
    P("ONENDDRAG", "TEndDragEvent"),
    P("ONMOUSEDOWN", "TMouseEvent"),
    P("ONMOUSEMOVE", "TMouseMoveEvent"),
    P("ONMOUSEUP", "TMouseEvent"),
    P("ONSTARTDRAG", "TStartDragEvent"),
};

// The first row describes the class as a whole, the others one member each under the name used in
// the tables above. Renaming a member there means renaming its row here.
constexpr TDocDef kShapeDocs[] = {
    {"",
     "A figure drawn with Pen and filled with Brush, inside the control's bounds; what lies "
     "behind shows around it."},
    {"STYLECHANGED", "Paints the shape again."},
    {"BRUSH", "What fills the shape; a change paints it again."},
    {"PEN", "What draws the shape's outline, inside the bounds; a change paints it again."},
    {"SHAPE",
     "The figure: stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse or "
     "stCircle; the square kinds are centred."},
};

// AUTOSIZE, CENTER and STRETCH go through setters, so the image learns of each change. PICTURE
// gives out the image's own picture object.
constexpr std::array kImagePublishedOwn{
    PublishedValue<&TImage::AutoSize, &TImage::SetAutoSize>("AUTOSIZE"),
    PublishedValue<&TImage::Center, &TImage::SetCenter>("CENTER"),
    PublishedObject<&TImage::Picture>("PICTURE"),
    PublishedValue<&TImage::Stretch, &TImage::SetStretch>("STRETCH"),
};
constexpr auto kImagePublished = Join(kImagePublishedOwn, kAllShared);

// CANVAS alone is an Accessor row with its getter written out, and it is read-only: a script draws
// on the canvas it is given and cannot put another in its place. It has no row in the image's own
// published list.
constexpr TPropertyDef kImageProperties[] = {
    {"CANVAS", "TCANVAS", paReadOnly, Accessor, Call<&TImage::Canvas>},
    P("AUTOSIZE", "BOOLEAN"),
    P("CENTER", "BOOLEAN"),
    P("PICTURE", "TPICTURE"),
    P("STRETCH", "BOOLEAN"),
    P("ONCLICK", "TNotifyEvent"),
    P("ONDBLCLICK", "TNotifyEvent"),
    P("DRAGCURSOR", "Longint"),
    P("DRAGMODE", "TDragMode"),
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

// The delay described for the canvas matters to scripts that draw in a long loop: the picture has
// changed at once, but the screen follows only when an event loop gets a turn.
constexpr TDocDef kImageDocs[] = {
    {"",
     "Shows its picture, and what lies behind where the picture does not reach; drawing on its "
     "canvas draws into the picture and shows at the next pass of an event loop."},
    {"CANVAS", "The canvas of the picture's bitmap."},
    {"AUTOSIZE", "Whether the image takes the size of its picture."},
    {"CENTER", "Whether the picture stands in the middle rather than at the top left."},
    {"PICTURE", "The picture shown; assigning one copies it."},
    {"STRETCH", "Whether the picture is stretched to the image's size."},
};

// An event names its owning class beside the member. OnPaint is the only thing the paint box
// publishes beyond the shared rows.
constexpr std::array kPaintBoxPublishedOwn{
    PublishedEvent<TPaintBox, &TPaintBox::OnPaint>("ONPAINT"),
};
constexpr auto kPaintBoxPublished = Join(kPaintBoxPublishedOwn, kAllShared);

// COLOR and FONT are offered here and not for TSHAPE or TIMAGE, since the box has an image that
// starts in a colour and a canvas that writes in a font.
constexpr TPropertyDef kPaintBoxProperties[] = {
    {"CANVAS", "TCanvas", paReadOnly, Accessor, Call<&TPaintBox::Canvas>},
    P("COLOR", "TColor"),
    P("FONT", "TFont"),
    P("PARENTCOLOR", "Boolean"),
    P("PARENTFONT", "Boolean"),
    P("ONCLICK", "TNotifyEvent"),
    P("ONDBLCLICK", "TNotifyEvent"),
    P("ONPAINT", "TNOTIFYEVENT"),
    P("DRAGCURSOR", "Longint"),
    P("DRAGMODE", "TDragMode"),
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

// The distinction to keep in mind is between repainting and starting afresh: the box keeps what
// was drawn, while a new COLOR discards it, so a script that draws outside OnPaint has to draw
// again after changing the colour.
constexpr TDocDef kPaintBoxDocs[] = {
    {"",
     "An area the script paints on; its image keeps what was drawn, in OnPaint or "
     "outside it."},
    {"CANVAS", "The canvas of the box's image, at the box's size, writing in the box's Font."},
    {"COLOR",
     "The colour the box's image starts in, clDefault for its parent's; a new colour starts "
     "it afresh and paints the box again."},
    {"ONPAINT",
     "Called when the box is painted afresh (shown, resized, given a new Color or Invalidate), "
     "at the next pass of an event loop."},
};

// The property is called SHAPE as in TSHAPE, but its type is TBevelShape, not TShapeType; the two
// enumerations have no names in common.
constexpr std::array kBevelPublishedOwn{
    PublishedValue<&TBevel::Shape, &TBevel::SetShape>("SHAPE"),
    PublishedValue<&TBevel::Style, &TBevel::SetStyle>("STYLE"),
};
constexpr auto kBevelPublished = Join(kBevelPublishedOwn, kAllShared);

// Shorter than the tables of the other graphic controls here: it declares none of their drag or
// mouse events, although kBevelPublished is joined with the same shared rows.
constexpr TPropertyDef kBevelProperties[] = {
    P("SHAPE", "TBEVELSHAPE"),
    P("STYLE", "TBEVELSTYLE"),
    P("PARENTSHOWHINT", "Boolean"),
};

constexpr TDocDef kBevelDocs[] = {
    {"",
     "Lines in the desktop's shadow and highlight colours; what lies behind shows between "
     "them."},
    {"SHAPE",
     "What is drawn: bsBox, bsFrame, one of the edge lines (bsTopLine, bsBottomLine, "
     "bsLeftLine, bsRightLine) or nothing (bsSpacer)."},
    {"STYLE", "bsLowered (shadow at the top and left) or bsRaised."},
};

// A plain array without a join, because the timer is a component and not a control and takes none
// of the shared control rows. ONTIMER is published as a value with its own getter and setter, not
// as an event member, so assigning a handler runs SetOnTimer.
constexpr executor::TPSPublishedProperty kTimerPublished[] = {
    PublishedValue<&TTimer::Enabled, &TTimer::SetEnabled>("ENABLED"),
    PublishedValue<&TTimer::Interval, &TTimer::SetInterval>("INTERVAL"),
    PublishedValue<&TTimer::GetOnTimer, &TTimer::SetOnTimer>("ONTIMER"),
};

// Each row is bound as Published and so needs a row of the same name in kTimerPublished, where its
// functions are.
constexpr TPropertyDef kTimerProperties[] = {
    {"ENABLED", "BOOLEAN", paReadWrite, Published},
    {"INTERVAL", "CARDINAL", paReadWrite, Published},
    {"ONTIMER", "TNOTIFYEVENT", paReadWrite, Published},
};

// As described, with an INTERVAL of 1000, setting ENABLED again 600 milliseconds into a wait puts
// the next call at 1600, not at 1000. INTERVAL is a CARDINAL, so 0 is its lowest value and the one
// that means stopped.
constexpr TDocDef kTimerDocs[] = {
    {"",
     "Calls OnTimer every Interval milliseconds while an event loop runs (a modal form, "
     "Application.ProcessMessages, HandleMessage or Run); without a display no loop "
     "waits, so it never fires. Every timer goes at the end of the run."},
    {"ENABLED", "Whether the timer runs; setting it starts the interval again."},
    {"INTERVAL", "The milliseconds between calls; 0 stops the timer."},
    {"ONTIMER", "Called when the interval has passed."},
};

// The getters and setters belong to TCustomPanel, but the rows are attached to TPANEL only.
// ONRESIZE names TControl because OnResize is a member of that class, and the owning class has to
// match the member.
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

// The Unavailable rows keep a name known without offering its use. LOCKED is described to script
// authors as failing at load, so moving such a row to P also means changing its text in
// kPanelDocs.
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

// The class itself publishes nothing and declares no properties, so there are no members to
// describe.
constexpr TDocDef kCustomPanelDocs[] = {{"", "The parent of panels."}};
// From the outside in, the panel is built as outer bevel, border, inner bevel. With both bevels
// shown, a BEVELWIDTH of 1 and a BORDERWIDTH of 3, they take 1 + 3 + 1 = 5 pixels on each side.
constexpr TDocDef kPanelDocs[] = {
    {"",
     "An area that holds controls, painted in its colour with its bevels and its caption; "
     "aligned controls keep inside the bevels."},
    {"ALIGNMENT", "Where the caption stands: taLeftJustify, taRightJustify or taCenter."},
    {"BEVELINNER",
     "The inner bevel, inside the border: bvNone, bvLowered, bvRaised or bvSpace (its width "
     "without lines)."},
    {"BEVELOUTER", "The outer bevel: bvNone, bvLowered, bvRaised (the default) or bvSpace."},
    {"BEVELWIDTH", "The width of each bevel."},
    {"BORDERWIDTH", "The width of the border, in the panel's colour, between the bevels."},
    {"BORDERSTYLE", "bsSingle for a line in the window frame's colour around the panel."},
    {"CAPTION", "The text painted in the panel, in its font."},
    {"COLOR", "The panel's colour, clDefault for the button face's."},
    {"LOCKED", "Not available: a script using it fails to load."},
    {"ONRESIZE", "Called when the panel's size changes."},
};

// A page's title is not a caption of its own; scripts reach it through the notebook's PAGES.
constexpr TPropertyDef kPageProperties[] = {
    Unavailable("CAPTION", "String"),
};

constexpr TDocDef kPageDocs[] = {
    {"", "One page of a notebook: an area for controls shown while it is the current page."},
    {"CAPTION", "Not available: a script using it fails to load; the page's name is in Pages."},
};

// PAGES is a string list and PAGEINDEX an index into it. Changes to the list add and delete pages,
// so the index only has meaning against the list as it stands.
constexpr std::array kNotebookPublishedOwn{
    PublishedValue<&TNotebook::PageIndex, &TNotebook::SetPageIndex>("PAGEINDEX"),
    PublishedObject<&TNotebook::Pages>("PAGES"),
};
constexpr auto kNotebookPublished = Join(kNotebookPublishedOwn, kAllShared);

// Several names that other controls offer are Unavailable here, among them FONT, ONCLICK and
// PARENTSHOWHINT. The shared rows are still joined into kNotebookPublished, so this table is the
// place that decides what a script may use.
constexpr TPropertyDef kNotebookProperties[] = {
    Unavailable("ACTIVEPAGE", "String"),
    P("COLOR", "TColor"),
    Unavailable("FONT", "TFont"),
    P("PAGEINDEX", "INTEGER"),
    P("PAGES", "TSTRINGS"),
    Unavailable("PARENTCOLOR", "Boolean"),
    Unavailable("PARENTFONT", "Boolean"),
    Unavailable("ONCLICK", "TNotifyEvent"),
    Unavailable("ONDBLCLICK", "TNotifyEvent"),
    P("ONENTER", "TNotifyEvent"),
    P("ONEXIT", "TNotifyEvent"),
    Unavailable("ONPAGECHANGED", "TNOTIFYEVENT"),
    Unavailable("CTL3D", "Boolean"),
    P("DRAGCURSOR", "Longint"),
    P("DRAGMODE", "TDragMode"),
    Unavailable("PARENTCTL3D", "Boolean"),
    Unavailable("PARENTSHOWHINT", "Boolean"),
    P("POPUPMENU", "TPopupMenu"),
    P("ONDRAGDROP", "TDragDropEvent"),
    P("ONDRAGOVER", "TDragOverEvent"),
    P("ONENDDRAG", "TEndDragEvent"),
    P("ONMOUSEDOWN", "TMouseEvent"),
    P("ONMOUSEMOVE", "TMouseMoveEvent"),
    P("ONMOUSEUP", "TMouseEvent"),
    P("ONSTARTDRAG", "TStartDragEvent"),
};

// Pages count from 0: with three pages PAGEINDEX runs from 0 to 2, and setting 3 leaves the
// current page as it is. Deleting a name from PAGES takes the controls on that page with it, so a
// script must not go on using them.
constexpr TDocDef kNotebookDocs[] = {
    {"",
     "Pages on top of each other, one shown at a time; a new notebook has one page, "
     "\"Default\"."},
    {"ACTIVEPAGE", "Not available: a script using it fails to load; use PageIndex."},
    {"FONT", "Not available: a script using it fails to load."},
    {"PAGEINDEX", "The page shown, counting from 0; a value outside the pages is ignored."},
    {"PAGES",
     "The names of the pages, a string list: adding a string adds a page, deleting one "
     "deletes its page with its controls. Objects[I] is page I, a TPage to put controls on."},
    {"PARENTCOLOR", "Not available: a script using it fails to load."},
    {"PARENTFONT", "Not available: a script using it fails to load."},
    {"ONCLICK", "Not available: a script using it fails to load."},
    {"ONDBLCLICK", "Not available: a script using it fails to load."},
    {"ONPAGECHANGED", "Not available: a script using it fails to load."},
    {"PARENTSHOWHINT", "Not available: a script using it fails to load."},
};

// SECTIONWIDTH is indexed, with the value's type first and the index's type second, and is written
// out as an Unbound row. Nothing in this table can have a run-time function, because THEADER has
// no class info.
constexpr TPropertyDef kHeaderProperties[] = {
    {"SECTIONWIDTH", "INTEGER INTEGER", paReadWrite, Unbound},
    Unavailable("ALLOWRESIZE", "BOOLEAN"),
    Unavailable("BORDERSTYLE", "TBORDERSTYLE"),
    Unavailable("FONT", "TFont"),
    Unavailable("PARENTFONT", "Boolean"),
    Unavailable("SECTIONS", "TSTRINGS"),
    Unavailable("ONSIZING", "TSECTIONEVENT"),
    Unavailable("ONSIZED", "TSECTIONEVENT"),
    Unavailable("PARENTSHOWHINT", "Boolean"),
    Unavailable("POPUPMENU", "TPopupMenu"),
};

constexpr TDocDef kHeaderDocs[] = {
    {"",
     "Declared for scripts to compile only: there are no headers at run time, and a script "
     "using one of its members fails to load."},
    {"SECTIONWIDTH", "Not available: a script using it fails to load."},
    {"ALLOWRESIZE", "Not available: a script using it fails to load."},
    {"BORDERSTYLE", "Not available: a script using it fails to load."},
    {"FONT", "Not available: a script using it fails to load."},
    {"PARENTFONT", "Not available: a script using it fails to load."},
    {"SECTIONS", "Not available: a script using it fails to load."},
    {"ONSIZING", "Not available: a script using it fails to load."},
    {"ONSIZED", "Not available: a script using it fails to load."},
    {"PARENTSHOWHINT", "Not available: a script using it fails to load."},
};

// COLUMNS and ITEMINDEX have setters, while ITEMS gives out the list itself, so adding or deleting
// a caption happens on that list and not through a row here. As with the panel, the functions are
// those of the custom class but only TRADIOGROUP publishes them.
constexpr std::array kRadioGroupPublishedOwn{
    PublishedValue<&TCustomRadioGroup::Columns, &TCustomRadioGroup::SetColumns>("COLUMNS"),
    PublishedValue<&TCustomRadioGroup::ItemIndex, &TCustomRadioGroup::SetItemIndex>("ITEMINDEX"),
    PublishedObject<&TCustomRadioGroup::Items>("ITEMS"),
};
constexpr auto kRadioGroupPublished = Join(kRadioGroupPublishedOwn, kAllShared);

// Unlike TPANEL, the group declares no ONDBLCLICK and no mouse events in this table; ONCLICK is
// the one that reports a choice.
constexpr TPropertyDef kRadioGroupProperties[] = {
    P("CAPTION", "String"),
    P("COLOR", "TColor"),
    P("COLUMNS", "Integer"),
    P("FONT", "TFont"),
    P("ITEMINDEX", "Integer"),
    P("ITEMS", "TStrings"),
    P("PARENTCOLOR", "Boolean"),
    P("PARENTFONT", "Boolean"),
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
    P("ONSTARTDRAG", "TStartDragEvent"),
};

constexpr TDocDef kCustomRadioGroupDocs[] = {{"", "The parent of radio groups."}};
// With three items ITEMINDEX runs from -1 to 2. Because a change made by the script also fires
// ONCLICK, a handler that sets ITEMINDEX to a different value is called again from within itself,
// and needs a condition that ends this.
constexpr TDocDef kRadioGroupDocs[] = {
    {"",
     "A group box with a radio button for each of its Items; ItemIndex is the checked "
     "one."},
    {"COLUMNS", "The number of columns the buttons are laid out in, 1 to 16."},
    {"ITEMINDEX", "The checked item, counting from 0; -1 for none. A change fires OnClick."},
    {"ITEMS", "The captions of the buttons, a string list: changing it changes the buttons."},
    {"ONCLICK", "Called when the checked item changes, by a click or by the script."},
};

// The slots are positional: name, parent, class info, factory, methods, properties, an empty slot,
// options and documentation. A {} has to stay where a slot has nothing, or the later values move
// into the wrong ones. The row is copied into kExtCtrlsClasses below.
constexpr TClassDef kTimerDef{"TTIMER",         "TComponent", &kTimerClass, NewInstance<TTimer>, {},
                              kTimerProperties, {},           coNone,       kTimerDocs};

}  // namespace

// The class infos give each parent by address, while kExtCtrlsClasses gives it by name; the two
// must agree, as &kGraphicControlClass and TGRAPHICCONTROL do here. Since only addresses of static
// objects are used, constinit holds even for parents defined elsewhere.
constinit const executor::TPSClassInfo kShapeClass{"TSHAPE", &kGraphicControlClass,
                                                   kShapePublished};
constinit const executor::TPSClassInfo kImageClass{"TIMAGE", &kGraphicControlClass,
                                                   kImagePublished};
constinit const executor::TPSClassInfo kPaintBoxClass{"TPAINTBOX", &kGraphicControlClass,
                                                      kPaintBoxPublished};
constinit const executor::TPSClassInfo kBevelClass{"TBEVEL", &kGraphicControlClass,
                                                   kBevelPublished};
// The parent is the component class, not a control class, in step with the TCOMPONENT parent in
// kTimerDef.
constinit const executor::TPSClassInfo kTimerClass{"TTIMER", &kComponentClass, kTimerPublished};

// Publishes nothing itself: the panel properties appear one level down in kPanelClass, so an
// object of exactly this class does not offer them.
constinit const executor::TPSClassInfo kCustomPanelClass{"TCUSTOMPANEL", &kCustomControlClass, {}};
constinit const executor::TPSClassInfo kPanelClass{"TPANEL", &kCustomPanelClass, kPanelPublished};
// The empty list matches kPageProperties, whose only row is Unavailable.
constinit const executor::TPSClassInfo kPageClass{"TPAGE", &kCustomControlClass, {}};
constinit const executor::TPSClassInfo kNotebookClass{"TNOTEBOOK", &kCustomControlClass,
                                                      kNotebookPublished};
// Its parent is the group box, which makes a radio group a group box too and lets it inherit that
// class's published rows.
constinit const executor::TPSClassInfo kCustomRadioGroupClass{
    "TCUSTOMRADIOGROUP", &kCustomGroupBoxClass, {}};
constinit const executor::TPSClassInfo kRadioGroupClass{"TRADIOGROUP", &kCustomRadioGroupClass,
                                                        kRadioGroupPublished};

namespace {

// The classes in their order.
const TClassDef kExtCtrlsClasses[] = {
    {"TSHAPE",
     "TGRAPHICCONTROL",
     &kShapeClass,
     NewInstance<TShape>,
     kShapeMethods,
     kShapeProperties,
     {},
     coNone,
     kShapeDocs},
    {"TIMAGE",
     "TGRAPHICCONTROL",
     &kImageClass,
     NewInstance<TImage>,
     {},
     kImageProperties,
     {},
     coNone,
     kImageDocs},
    {"TPAINTBOX",
     "TGRAPHICCONTROL",
     &kPaintBoxClass,
     NewInstance<TPaintBox>,
     {},
     kPaintBoxProperties,
     {},
     coNone,
     kPaintBoxDocs},
    {"TBEVEL",
     "TGRAPHICCONTROL",
     &kBevelClass,
     NewInstance<TBevel>,
     {},
     kBevelProperties,
     {},
     coNone,
     kBevelDocs},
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
    {"TPAGE",
     "TCUSTOMCONTROL",
     &kPageClass,
     NewInstance<TPage>,
     {},
     kPageProperties,
     {},
     coNone,
     kPageDocs},
    {"TNOTEBOOK",
     "TCUSTOMCONTROL",
     &kNotebookClass,
     NewInstance<TNotebook>,
     {},
     kNotebookProperties,
     {},
     coNone,
     kNotebookDocs},
    {"THEADER", "TCUSTOMCONTROL", nullptr, nullptr, {}, kHeaderProperties, {}, coNone, kHeaderDocs},
    {"TCUSTOMRADIOGROUP",
     "TCUSTOMGROUPBOX",
     &kCustomRadioGroupClass,
     NewInstance<TCustomRadioGroup>,
     {},
     {},
     {},
     coNone,
     kCustomRadioGroupDocs},
    {"TRADIOGROUP",
     "TCUSTOMRADIOGROUP",
     &kRadioGroupClass,
     NewInstance<TRadioGroup>,
     {},
     kRadioGroupProperties,
     {},
     coNone,
     kRadioGroupDocs},
};

}  // namespace

// Tells the compiler about the types and classes; ExecExtCtrlsLibrary is the run-time half. Both
// walk kExtCtrlsClasses, so a class added to that table reaches both sides, while a new type is
// needed only here.
void CompileExtCtrlsLibrary(compiler::TPSPascalCompiler& comp) {
  // Set before the first declaration and not put back afterwards, so the compiler still holds this
  // group name when the function returns.
  comp.RegistrationGroup = "Extra controls";
  // Types come before classes because the properties name them: BEVELWIDTH of TPANEL, for one, is
  // a TBevelWidth.
  DeclareTypes(comp, kExtCtrlsTypes);
  // The table order is the declaration order, and a class names its parent by name, so
  // TCUSTOMPANEL has to stay ahead of TPANEL and TCUSTOMRADIOGROUP ahead of TRADIOGROUP.
  for (const TClassDef& def : kExtCtrlsClasses) {
    CompileClass(comp, def);
    // Runs after CompileClass for the same definition, when the class is already declared.
    DescribeShared(comp, def);
  }
}

// Hands over each definition in table order, parents first. THEADER is passed along too, with null
// class info and a null factory, so ExecClass has to be given rows that describe a class with
// nothing to run.
void ExecExtCtrlsLibrary(executor::TPSRuntimeClassImporter& ri) {
  for (const TClassDef& def : kExtCtrlsClasses)
    ExecClass(ri, def);
}

}  // namespace tarvo::classlib
