// The graphics library as scripts see it: colour constants, the font, pen and brush types,
// then TGRAPHICSOBJECT to TPicture in registration order.
#include "engine/classlib/graphics.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/registration.h"
#include "engine/classlib/stream.h"

namespace tarvo::classlib {

namespace {

using enum TBinding;

// One named constant for scripts. Value is unsigned so that the tables can write colours in plain
// hex; CompileGraphicsLibrary turns it into the signed Integer that scripts see. The string_view
// members refer to string literals, which live as long as the program, so rows can be copied
// freely. A row built from a temporary string would dangle.
struct TNamedValue {
  std::string_view Name;
  uint32_t Value;
  std::string_view Doc;
};

// System colours are $80000000 plus the index, in this order.
struct TSystemColor {
  // There is no value beside the name, because the row's position in kSystemColors is the value.
  std::string_view Name;
  std::string_view Doc;
};

// A row's index becomes part of the constant, so a row inserted, removed or moved changes the
// value of each row after it, and with it the colour that scripts get. clScrollBar is row 0 and
// clInfoBk row 24, which gives $80000018. The offset in each Doc text is typed by hand and has to
// be kept equal to the row's index.
constexpr TSystemColor kSystemColors[] = {
    {"clScrollBar",
     "The desktop's colour of scroll bars ($80000000 + 0); drawing on a bitmap takes the colour of "
     "the display's palette, or a fixed one without a display."},
    {"clBackground",
     "The desktop's colour of the desktop background ($80000000 + 1); drawing on a bitmap takes "
     "the colour of the display's palette, or a fixed one without a display."},
    {"clActiveCaption",
     "The desktop's colour of the active window's title bar ($80000000 + 2); drawing on a bitmap "
     "takes the colour of the display's palette, or a fixed one without a display."},
    {"clInactiveCaption",
     "The desktop's colour of an inactive window's title bar ($80000000 + 3); drawing on a bitmap "
     "takes the colour of the display's palette, or a fixed one without a display."},
    {"clMenu",
     "The desktop's colour of menus ($80000000 + 4); drawing on a bitmap takes the colour of the "
     "display's palette, or a fixed one without a display."},
    {"clWindow",
     "The desktop's colour of window backgrounds ($80000000 + 5); drawing on a bitmap takes the "
     "colour of the display's palette, or a fixed one without a display."},
    {"clWindowFrame",
     "The desktop's colour of window frames ($80000000 + 6); drawing on a bitmap takes the colour "
     "of the display's palette, or a fixed one without a display."},
    {"clMenuText",
     "The desktop's colour of menu texts ($80000000 + 7); drawing on a bitmap takes the colour of "
     "the display's palette, or a fixed one without a display."},
    {"clWindowText",
     "The desktop's colour of window texts ($80000000 + 8); drawing on a bitmap takes the colour "
     "of the display's palette, or a fixed one without a display."},
    {"clCaptionText",
     "The desktop's colour of title bar texts ($80000000 + 9); drawing on a bitmap takes the "
     "colour of the display's palette, or a fixed one without a display."},
    {"clActiveBorder",
     "The desktop's colour of the active window's border ($80000000 + 10); drawing on a bitmap "
     "takes the colour of the display's palette, or a fixed one without a display."},
    {"clInactiveBorder",
     "The desktop's colour of an inactive window's border ($80000000 + 11); drawing on a bitmap "
     "takes the colour of the display's palette, or a fixed one without a display."},
    {"clAppWorkSpace",
     "The desktop's colour of an application's work space ($80000000 + 12); drawing on a bitmap "
     "takes the colour of the display's palette, or a fixed one without a display."},
    {"clHighlight",
     "The desktop's colour of selected items ($80000000 + 13); drawing on a bitmap takes the "
     "colour of the display's palette, or a fixed one without a display."},
    {"clHighlightText",
     "The desktop's colour of the texts of selected items ($80000000 + 14); drawing on a bitmap "
     "takes the colour of the display's palette, or a fixed one without a display."},
    {"clBtnFace",
     "The desktop's colour of buttons ($80000000 + 15); drawing on a bitmap takes the colour of "
     "the display's palette, or a fixed one without a display."},
    {"clBtnShadow",
     "The desktop's colour of button shadows ($80000000 + 16); drawing on a bitmap takes the "
     "colour of the display's palette, or a fixed one without a display."},
    {"clGrayText",
     "The desktop's colour of disabled texts ($80000000 + 17); drawing on a bitmap takes the "
     "colour of the display's palette, or a fixed one without a display."},
    {"clBtnText",
     "The desktop's colour of button texts ($80000000 + 18); drawing on a bitmap takes the colour "
     "of the display's palette, or a fixed one without a display."},
    {"clInactiveCaptionText",
     "The desktop's colour of an inactive title bar's text ($80000000 + 19); drawing on a bitmap "
     "takes the colour of the display's palette, or a fixed one without a display."},
    {"clBtnHighlight",
     "The desktop's colour of button highlights ($80000000 + 20); drawing on a bitmap takes the "
     "colour of the display's palette, or a fixed one without a display."},
    {"cl3DDkShadow",
     "The desktop's colour of dark 3D shadows ($80000000 + 21); drawing on a bitmap takes the "
     "colour of the display's palette, or a fixed one without a display."},
    {"cl3DLight",
     "The desktop's colour of 3D light edges ($80000000 + 22); drawing on a bitmap takes the "
     "colour of the display's palette, or a fixed one without a display."},
    {"clInfoText",
     "The desktop's colour of tooltip texts ($80000000 + 23); drawing on a bitmap takes the colour "
     "of the display's palette, or a fixed one without a display."},
    {"clInfoBk",
     "The desktop's colour of tooltip backgrounds ($80000000 + 24); drawing on a bitmap takes the "
     "colour of the display's palette, or a fixed one without a display."},
};

// Values hold blue in the high byte and red in the low one, the reverse of the usual web notation:
// clRed is 0x0000FF and clBlue 0xFF0000. Two values appear twice under different names, 0xC0C0C0
// (clSilver, clLtGray) and 0x808080 (clGray, clDkGray), so a value cannot be turned back into one
// name. clNone and clDefault lie above 0xFFFFFF, the largest three-byte colour, so they never
// equal a real colour, and below $80000000, so they are not system colours either.
constexpr TNamedValue kColors[] = {
    {"clBlack", 0x000000, "The colour black: $000000, blue, green and red bytes from high to low."},
    {"clMaroon", 0x000080,
     "The colour maroon: $000080, blue, green and red bytes from high to low."},
    {"clGreen", 0x008000, "The colour green: $008000, blue, green and red bytes from high to low."},
    {"clOlive", 0x008080, "The colour olive: $008080, blue, green and red bytes from high to low."},
    {"clNavy", 0x800000, "The colour navy: $800000, blue, green and red bytes from high to low."},
    {"clPurple", 0x800080,
     "The colour purple: $800080, blue, green and red bytes from high to low."},
    {"clTeal", 0x808000, "The colour teal: $808000, blue, green and red bytes from high to low."},
    {"clGray", 0x808080, "The colour grey: $808080, blue, green and red bytes from high to low."},
    {"clSilver", 0xC0C0C0,
     "The colour silver: $C0C0C0, blue, green and red bytes from high to low."},
    {"clRed", 0x0000FF, "The colour red: $0000FF, blue, green and red bytes from high to low."},
    {"clLime", 0x00FF00, "The colour lime: $00FF00, blue, green and red bytes from high to low."},
    {"clYellow", 0x00FFFF,
     "The colour yellow: $00FFFF, blue, green and red bytes from high to low."},
    {"clBlue", 0xFF0000, "The colour blue: $FF0000, blue, green and red bytes from high to low."},
    {"clFuchsia", 0xFF00FF,
     "The colour fuchsia: $FF00FF, blue, green and red bytes from high to low."},
    {"clAqua", 0xFFFF00, "The colour aqua: $FFFF00, blue, green and red bytes from high to low."},
    {"clLtGray", 0xC0C0C0,
     "The colour light grey (as clSilver): $C0C0C0, blue, green and red bytes from high to low."},
    {"clDkGray", 0x808080,
     "The colour dark grey (as clGray): $808080, blue, green and red bytes from high to low."},
    {"clWhite", 0xFFFFFF, "The colour white: $FFFFFF, blue, green and red bytes from high to low."},
    {"clNone", 0x1FFFFFFF, "No colour: a brush or pen of this colour draws nothing."},
    {"clDefault", 0x20000000, "The default colour of the object it is given to."},
};

// A type declared from Pascal source: Text is what stands to the right of the equals sign in a
// type declaration, so it must be valid Pascal for the script compiler.
struct TTypeText {
  std::string_view Name;
  std::string_view Text;
  std::string_view Doc;
};

// Pascal numbers the names of an enumeration from 0 in the order written, so the order is part of
// the meaning: pmCopy is 4, psClear is 5 and bsClear is 1. Moving or inserting a name changes the
// number that reaches the pen or brush setters. TFONTSTYLES is a set of TFONTSTYLE and therefore
// comes after it. TColor is a plain integer type, which lets the Integer constants above be
// assigned to colour properties.
constexpr TTypeText kGraphicsTypes[] = {
    {"TFONTSTYLE", "(FSBOLD, FSITALIC, FSUNDERLINE, FSSTRIKEOUT)",
     "One style of a font: bold, italic, underlined or struck out."},
    {"TFONTSTYLES", "set of TFONTSTYLE",
     "The styles of a font, as a set: Font.Style := [fsBold, fsItalic]."},
    {"TFontPitch", "(fpDefault, fpVariable, fpFixed)",
     "Whether a font's characters have the same width (fpFixed) or not (fpVariable)."},
    {"TPenStyle", "(psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame)",
     "How a pen draws lines: solid, dashed, dotted, not at all (psClear) and so on."},
    {"TPenMode",
     "(pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, "
     "pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor)",
     "How a pen's colour combines with what is there; pmCopy draws the colour as it is."},
    {"TBrushStyle",
     "(bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, "
     "bsDiagCross)",
     "How a brush fills: solid, not at all (bsClear) or with a hatch pattern."},
    {"TColor", "integer",
     "A colour as an Integer: blue, green and red bytes from high to low ($00FF0000 is blue, "
     "$000000FF red), as dlgColor returns it; $80000000 and more are the desktop's colours."},
    {"HBITMAP", "Integer", "A bitmap handle; a number without meaning on Linux."},
    {"HPALETTE", "Integer", "A palette handle; a number without meaning on Linux."},
};

// ---- published properties ----

constexpr executor::TPSPublishedProperty kFontPublished[] = {
    PublishedValue<&TFont::Color, &TFont::SetColor>("Color"),
    PublishedValue<&TFont::Height, &TFont::SetHeight>("Height"),
    PublishedValue<&TFont::Name, &TFont::SetName>("Name"),
    PublishedValue<&TFont::Pitch, &TFont::SetPitch>("Pitch"),
    PublishedValue<&TFont::Size, &TFont::SetSize>("Size"),
};

// Getters and setters for the rows that kPenProperties marks Published; those rows carry no
// functions of their own. The names are spelled the same in both tables, and a property added to
// one as published needs its partner in the other. The runtime gets this table through kPenClass.
constexpr executor::TPSPublishedProperty kPenPublished[] = {
    PublishedValue<&TPen::Color, &TPen::SetColor>("COLOR"),
    PublishedValue<&TPen::Mode, &TPen::SetMode>("MODE"),
    PublishedValue<&TPen::Style, &TPen::SetStyle>("STYLE"),
    PublishedValue<&TPen::Width, &TPen::SetWidth>("WIDTH"),
};

// Pairs with the two Published rows of kBrushProperties and is attached to the runtime class
// through kBrushClass.
constexpr executor::TPSPublishedProperty kBrushPublished[] = {
    PublishedValue<&TBrush::Color, &TBrush::SetColor>("COLOR"),
    PublishedValue<&TBrush::Style, &TBrush::SetStyle>("STYLE"),
};

// Brush, Font and Pen are given as objects with no setter, which agrees with paReadOnly in
// kCanvasProperties. A script changes the pen a canvas holds, as in Canvas.Pen.Width := 3, but
// cannot put another pen in its place. CopyMode is the one entry here that can be assigned.
constexpr executor::TPSPublishedProperty kCanvasPublished[] = {
    PublishedObject<&TCanvas::Brush>("Brush"),
    PublishedValue<&TCanvas::CopyMode, &TCanvas::SetCopyMode>("CopyMode"),
    PublishedObject<&TCanvas::Font>("Font"),
    PublishedObject<&TCanvas::Pen>("Pen"),
};

// ---- members ----

void* CreateObject(TPSExec& exec, const executor::TPSRuntimeClass& cls, TPSParams) {
  // The object is made from the class passed in at run time, not from a type fixed in C++ as with
  // NewInstance<TFont>. That lets the one constructor declared on TGraphic serve its descendants:
  // TBitmap declares no constructor of its own, and TBitmap.Create arrives here with the bitmap's
  // class.
  return executor::ObjectValue(NewObjectOf(exec, cls));
}

// Written by hand because the script declaration has three var parameters while the native method
// takes none. The arguments are left unnamed and unread, so Format, Data and APalette keep the
// values the caller gave them.
bool SaveToClipboardFormat(TPSExec&, void* self, TPSParams, TPSValueRef) {
  Self<TBitmap>(self).SaveToClipboardFormat();
  return true;
}

// Declared once here and inherited by TFONT, TPEN and TBRUSH, which name TGRAPHICSOBJECT as their
// parent. For that reason their own tables have no change event.
constexpr TPropertyDef kGraphicsObjectProperties[] = {
    {"ONCHANGE", "TNOTIFYEVENT", paReadWrite, Accessor, Call<&TGraphicsObject::GetOnChange>,
     CallSetter<&TGraphicsObject::SetOnChange>},
};

// LoadFromFile and SaveToFile are bound as Virtual, so a call through a TGraphic variable reaches
// the version of the object's real class. TBitmap relies on this and does not list them again. The
// constructor's function stands in the fourth column, with nullptr in the third, where ordinary
// methods have theirs.
constexpr TMethodDef kGraphicMethods[] = {
    {"constructor Create", VirtualConstructor, nullptr, CreateObject},
    {"Procedure LoadFromFile( const Filename : String)", Virtual, Call<&TGraphic::LoadFromFile>},
    {"Procedure SaveToFile( const Filename : String)", Virtual, Call<&TGraphic::SaveToFile>},
};

// TBitmap inherits these, so Bitmap.Width and Bitmap.Height are found here and not in
// kBitmapProperties. OnChange has to be declared again because TGraphic descends from TPersistent,
// not from TGRAPHICSOBJECT. Empty has no setter; a graphic's size changes through Width and
// Height.
constexpr TPropertyDef kGraphicProperties[] = {
    {"Empty", "Boolean", paReadOnly, Accessor, Call<&TGraphic::Empty>},
    {"Height", "Integer", paReadWrite, Accessor, Call<&TGraphic::Height>,
     CallSetter<&TGraphic::SetHeight>},
    {"Modified", "Boolean", paReadWrite, Accessor, Call<&TGraphic::Modified>,
     CallSetter<&TGraphic::SetModified>},
    {"Width", "Integer", paReadWrite, Accessor, Call<&TGraphic::Width>,
     CallSetter<&TGraphic::SetWidth>},
    {"OnChange", "TNotifyEvent", paReadWrite, Accessor, Call<&TGraphic::GetOnChange>,
     CallSetter<&TGraphic::SetOnChange>},
};

constexpr TMethodDef kFontMethods[] = {
    {"constructor Create;", Constructor, nullptr, NewInstance<TFont>},
};

// Two kinds of row are mixed. Published rows hold only a declaration and find their functions in
// kFontPublished, while Accessor rows carry their getter and setter with them. Handle,
// PixelsPerInch and Style are of the second kind and are absent from kFontPublished. Changing a
// property from one kind to the other means editing both tables.
constexpr TPropertyDef kFontProperties[] = {
    {"Handle", "Integer", paReadWrite, Accessor, Call<&TFont::Handle>,
     CallSetter<&TFont::SetHandle>},
    {"Color", "TColor", paReadWrite, Published},
    {"Height", "Integer", paReadWrite, Published},
    {"Name", "String", paReadWrite, Published},
    {"Pitch", "Byte", paReadWrite, Published},
    {"Size", "Integer", paReadWrite, Published},
    {"PixelsPerInch", "Integer", paReadWrite, Accessor, Call<&TFont::PixelsPerInch>,
     CallSetter<&TFont::SetPixelsPerInch>},
    {"Style", "TFontStyles", paReadWrite, Accessor, Call<&TFont::Style>,
     CallSetter<&TFont::SetStyle>},
};

constexpr TMethodDef kPenMethods[] = {
    {"constructor CREATE", Constructor, nullptr, NewInstance<TPen>},
};

// All four rows are Published, so their functions are in kPenPublished. TPENMODE and TPENSTYLE are
// the enumerations from kGraphicsTypes; Pascal ignores case in identifiers, so the different
// spelling names the same types.
constexpr TPropertyDef kPenProperties[] = {
    {"COLOR", "TCOLOR", paReadWrite, Published},
    {"MODE", "TPENMODE", paReadWrite, Published},
    {"STYLE", "TPENSTYLE", paReadWrite, Published},
    {"WIDTH", "INTEGER", paReadWrite, Published},
};

constexpr TMethodDef kBrushMethods[] = {
    {"constructor CREATE", Constructor, nullptr, NewInstance<TBrush>},
};

constexpr TPropertyDef kBrushProperties[] = {
    {"COLOR", "TCOLOR", paReadWrite, Published},
    {"STYLE", "TBRUSHSTYLE", paReadWrite, Published},
};

// Each declaration is the contract between script and C++: its parameters must agree in number,
// order and type with the TCanvas method in the same row, since the text itself is not checked by
// the C++ compiler. Draw asks for a TGraphic, so a script can pass a TBitmap, its descendant. The
// methods are bound as Static, with no dispatch on a descendant's own version.
constexpr TMethodDef kCanvasMethods[] = {
    {"procedure Arc(X1, Y1, X2, Y2, X3, Y3, X4, Y4: Integer);", Static, Call<&TCanvas::Arc>},
    {"procedure Chord(X1, Y1, X2, Y2, X3, Y3, X4, Y4: Integer);", Static, Call<&TCanvas::Chord>},
    {"procedure Draw(X, Y: Integer; Graphic: TGraphic);", Static, Call<&TCanvas::Draw>},
    {"procedure Ellipse(X1, Y1, X2, Y2: Integer);", Static, Call<&TCanvas::Ellipse>},
    {"procedure FillRect(const Rect: TRect);", Static, Call<&TCanvas::FillRect>},
    {"procedure FloodFill(X, Y: Integer; Color: TColor; FillStyle: Byte);", Static,
     Call<&TCanvas::FloodFill>},
    {"procedure LineTo(X, Y: Integer);", Static, Call<&TCanvas::LineTo>},
    {"procedure MoveTo(X, Y: Integer);", Static, Call<&TCanvas::MoveTo>},
    {"procedure Pie(X1, Y1, X2, Y2, X3, Y3, X4, Y4: Integer);", Static, Call<&TCanvas::Pie>},
    {"procedure Rectangle(X1, Y1, X2, Y2: Integer);", Static, Call<&TCanvas::Rectangle>},
    {"procedure Refresh;", Static, Call<&TCanvas::Refresh>},
    {"procedure RoundRect(X1, Y1, X2, Y2, X3, Y3: Integer);", Static, Call<&TCanvas::RoundRect>},
    {"function TextHeight(Text: String): Integer;", Static, Call<&TCanvas::TextHeight>},
    {"procedure TextOut(X, Y: Integer; Text: String);", Static, Call<&TCanvas::TextOut>},
    {"function TextWidth(Text: String): Integer;", Static, Call<&TCanvas::TextWidth>},
};

// Pixels is an indexed property, which is why its type text has three words: two indexes, X and Y,
// and the colour itself. Pixels[3, 4] thus hands 3 and 4 to TCanvas::Pixel, and an assignment
// gives SetPixel the new colour as well. Brush, Font and Pen are Published and read-only, matching
// the entries without setters in kCanvasPublished.
constexpr TPropertyDef kCanvasProperties[] = {
    {"Handle", "Integer", paReadWrite, Accessor, Call<&TCanvas::Handle>,
     CallSetter<&TCanvas::SetHandle>},
    {"Pixels", "Integer Integer Integer", paReadWrite, Accessor, Call<&TCanvas::Pixel>,
     CallSetter<&TCanvas::SetPixel>},
    {"Brush", "TBrush", paReadOnly, Published},
    {"CopyMode", "Byte", paReadWrite, Published},
    {"Font", "TFont", paReadOnly, Published},
    {"Pen", "TPen", paReadOnly, Published},
};

// The stream members come first so that the table without them is its tail.
constexpr TMethodDef kBitmapMethods[] = {
    {"Procedure LoadFromStream( Stream : TStream)", Static, Call<&TBitmap::LoadFromStream>},
    {"Procedure SaveToStream( Stream : TStream)", Static, Call<&TBitmap::SaveToStream>},
    {"Procedure Dormant", Unbound},
    {"Procedure FreeImage", Static, Call<&TBitmap::FreeImage>},
    {"Procedure LoadFromClipboardFormat( AFormat : Word; AData : THandle; APalette : HPALETTE)",
     Static, Call<&TBitmap::LoadFromClipboardFormat>},
    {"Procedure LoadFromResourceName( Instance : THandle; const ResName : String)", Static,
     Call<&TBitmap::LoadFromResourceName>},
    {"Procedure LoadFromResourceID( Instance : THandle; ResID : Integer)", Static,
     Call<&TBitmap::LoadFromResourceID>},
    {"Function ReleaseHandle : HBITMAP", Static, Call<&TBitmap::ReleaseHandle>},
    {"Function ReleasePalette : HPALETTE", Static, Call<&TBitmap::ReleasePalette>},
    {"Procedure SaveToClipboardFormat( var Format : Word; var Data : THandle; var APalette : "
     "HPALETTE)",
     Static, SaveToClipboardFormat},
};
// Must equal the number of stream rows at the head of kBitmapMethods, as BitmapDef cuts off
// exactly this many. A third stream method would go next to the other two and raise this to 3; put
// further down, it would stay declared even when streams are switched off.
constexpr size_t kBitmapStreamMembers = 2;

// IgnorePalette is Unbound and has no functions, so it exists for the compiler only. Canvas is
// read-only because the canvas belongs to its bitmap; a script draws on it but does not exchange
// it. HBITMAP and HPALETTE are the Integer types from kGraphicsTypes.
constexpr TPropertyDef kBitmapProperties[] = {
    {"Canvas", "TCanvas", paReadOnly, Accessor, Call<&TBitmap::Canvas>},
    {"Handle", "HBITMAP", paReadWrite, Accessor, Call<&TBitmap::Handle>,
     CallSetter<&TBitmap::SetHandle>},
    {"Monochrome", "Boolean", paReadWrite, Accessor, Call<&TBitmap::Monochrome>,
     CallSetter<&TBitmap::SetMonochrome>},
    {"Palette", "HPALETTE", paReadWrite, Accessor, Call<&TBitmap::Palette>,
     CallSetter<&TBitmap::SetPalette>},
    {"IgnorePalette", "Boolean", paReadWrite, Unbound},
    {"TransparentColor", "TColor", paReadOnly, Accessor, Call<&TBitmap::TransparentColor>},
};

// The setter is built from the getter: it fetches the bitmap the picture already holds and assigns
// the given one to it. The picture therefore keeps its own bitmap object, and the script's bitmap
// stays separate, so later drawing on one does not show in the other.
constexpr TPropertyDef kPictureProperties[] = {
    {"Bitmap", "TBitmap", paReadWrite, Accessor, Call<&TPicture::Bitmap>,
     AssignSetter<&TPicture::Bitmap>},
};

// In this and the following tables the first row describes the class itself and the others a
// member by its name. The names are written as in the member tables, so renaming a member means
// renaming its row here too.
constexpr TDocDef kGraphicsObjectDocs[] = {
    {"", "The parent of fonts, pens and brushes: an object that reports its changes."},
    {"ONCHANGE", "A procedure(Sender: TObject) of the script called after each change."},
};
// Holds the texts for the members TBitmap inherits as well, which is why some of them speak of
// bitmaps, BMP and PNG. kBitmapDocs does not repeat them.
constexpr TDocDef kGraphicDocs[] = {
    {"", "A picture of some format; TBitmap is the one scripts use."},
    {"Create", "Makes a new, empty graphic of the class named."},
    {"LoadFromFile",
     "Replaces the picture with the image in the file Filename (BMP or PNG for a bitmap). A file "
     "that cannot be read raises a run-time error."},
    {"SaveToFile",
     "Writes the picture to Filename: a bitmap as PNG when the name ends in .png (any case), else "
     "as BMP."},
    {"Empty", "True when the picture has no pixels (a width or height of 0)."},
    {"Height", "The picture's height in pixels; setting it resizes it."},
    {"Modified", "True once the picture has changed; a script may set it back."},
    {"Width", "The picture's width in pixels; setting it resizes it."},
    {"OnChange",
     "A procedure(Sender: TObject) of the script called after each change of the picture."},
};
// ONCHANGE is not described here, nor in the pen and brush tables, because it is declared on the
// parent and has its text in kGraphicsObjectDocs.
constexpr TDocDef kFontDocs[] = {
    {"", "The font a canvas writes text with."},
    {"Create", "Makes a new font: 'default', 13 pixels high, the colour clWindowText."},
    {"Handle", "A font handle; always 0 on Linux, and setting it does nothing."},
    {"Color", "The colour of the text."},
    {"Height",
     "The height: negative for the character height in pixels, positive for the cell height."},
    {"Name", "The font family's name; 'default' for the system's default font."},
    {"Pitch", "fpDefault, fpVariable or fpFixed (as a Byte)."},
    {"Size", "The size in points, at PixelsPerInch."},
    {"PixelsPerInch", "The resolution that Size counts with; 96 unless set."},
    {"Style", "The styles, a set of fsBold, fsItalic, fsUnderline and fsStrikeOut."},
};
constexpr TDocDef kPenDocs[] = {
    {"", "The pen a canvas draws lines and outlines with."},
    {"CREATE", "Makes a new pen: black, solid, 1 pixel wide, mode pmCopy."},
    {"COLOR", "The colour of the lines."},
    {"MODE", "How the colour combines with the pixels there (TPenMode)."},
    {"STYLE", "Solid, dashed, dotted or clear (TPenStyle)."},
    {"WIDTH", "The width of the lines in pixels."},
};
constexpr TDocDef kBrushDocs[] = {
    {"", "The brush a canvas fills shapes with."},
    {"CREATE", "Makes a new brush: white and solid."},
    {"COLOR", "The fill colour."},
    {"STYLE", "Solid, clear or a hatch pattern (TBrushStyle)."},
};
// Some texts build on others: Chord and Pie are explained by Arc, and RoundRect by Rectangle. A
// change to the wording of Arc or Rectangle has to leave these still true.
constexpr TDocDef kCanvasDocs[] = {
    {"",
     "The drawing surface of a bitmap (Bitmap.Canvas), with its Font, Pen and Brush. Drawing needs "
     "no display: tvRun loads its drawing module when a script first draws."},
    {"Arc",
     "Draws with the pen the part of the ellipse in the rectangle X1,Y1 - X2,Y2 from the line "
     "towards X3,Y3 anticlockwise to the line towards X4,Y4."},
    {"Chord", "As Arc, closed with a straight line and filled with the brush."},
    {"Draw", "Draws Graphic with its top left corner at X, Y."},
    {"Ellipse",
     "Draws the ellipse in the rectangle X1,Y1 - X2,Y2, outlined with the pen and filled with the "
     "brush."},
    {"FillRect", "Fills Rect with the brush, without an outline."},
    {"FloodFill",
     "Fills with the brush the area around X, Y: with FillStyle 0 the area of the colour Color, "
     "with 1 the area bounded by Color."},
    {"LineTo",
     "Draws a line with the pen from the pen's position to X, Y, which becomes the new position."},
    {"MoveTo", "Moves the pen's position to X, Y without drawing."},
    {"Pie", "As Arc, joined to the centre and filled with the brush."},
    {"Rectangle",
     "Draws the rectangle X1,Y1 - X2,Y2 outlined with the pen and filled with the brush."},
    {"Refresh", "Does nothing; drawing reaches the bitmap at once."},
    {"RoundRect", "As Rectangle with rounded corners, X3 by Y3 the size of the corner ellipse."},
    {"TextHeight", "The height in pixels that Text takes in the canvas's font."},
    {"TextOut",
     "Writes Text with the font, its top left corner at X, Y, on the brush's colour unless the "
     "brush is clear."},
    {"TextWidth", "The width in pixels that Text takes in the canvas's font."},
    {"Handle", "A canvas handle; always 0 on Linux, and setting it does nothing."},
    {"Pixels",
     "The colour of the pixel at X, Y (Pixels[X, Y]); -1 outside the bitmap. Setting it colours "
     "the pixel."},
    {"Brush", "The brush shapes are filled with."},
    {"CopyMode", "A number kept for the canvas; drawing does not read it."},
    {"Font", "The font texts are written with."},
    {"Pen", "The pen lines and outlines are drawn with."},
};
// Several texts state what happens on Linux, down to the wording of the error message for the two
// clipboard methods. They have to follow any change in how TBitmap behaves. The rows for Dormant
// and IgnorePalette describe the effect of the Unbound binding in the member tables.
constexpr TDocDef kBitmapDocs[] = {
    {"",
     "A picture of 24-bit pixels, new pixels white, read from and written to BMP and PNG files and "
     "streams. Set Width and Height (or load a file), then draw on its Canvas."},
    {"LoadFromStream",
     "Replaces the picture with one image (BMP or PNG) read from Stream's position."},
    {"SaveToStream", "Writes the picture as BMP to Stream."},
    {"Dormant",
     "Declared for compatibility only: a script that calls it compiles but does not load (\"Cannot "
     "Import\")."},
    {"FreeImage", "Does nothing; the pixels stay."},
    {"LoadFromClipboardFormat",
     "Windows only: on Linux raises the run-time error 'Clipboard formats are not supported for "
     "bitmaps on this system'."},
    {"LoadFromResourceName",
     "Windows only: executables on Linux carry no resources, so it raises a run-time error that "
     "the resource is not found."},
    {"LoadFromResourceID", "Windows only: raises a run-time error that the resource is not found."},
    {"ReleaseHandle", "The bitmap's handle (1 when it has pixels, else 0); the pixels stay."},
    {"ReleasePalette", "0: Linux bitmaps have no palette handle."},
    {"SaveToClipboardFormat",
     "Windows only: on Linux raises the run-time error 'Clipboard formats are not supported for "
     "bitmaps on this system'."},
    {"Canvas", "The canvas that draws on the bitmap."},
    {"Handle", "1 when the bitmap has pixels, else 0; setting 0 empties it."},
    {"Monochrome", "True keeps the bitmap black and white."},
    {"Palette", "A palette handle; always 0 on Linux, and setting it does nothing."},
    {"IgnorePalette",
     "Declared for compatibility only: a script that uses it compiles but does not load."},
    {"TransparentColor",
     "The colour of the bottom left pixel, which a bitmap drawn transparent leaves out."},
};
constexpr TDocDef kPictureDocs[] = {
    {"", "A holder of a picture: its Bitmap."},
    {"Bitmap", "The picture's bitmap; setting it copies the given bitmap."},
};

// Builds the TBitmap definition at run time because its method list depends on the flag; the other
// classes have constant definitions. The method span points into a table with static storage, so
// it remains valid after the function returns.
TClassDef BitmapDef(bool streams) {
  std::span<const TMethodDef> methods = kBitmapMethods;
  // Dropping the first two of the ten rows leaves eight, beginning with Dormant. No rows are
  // copied. Without this step the compiler would be given declarations that name TStream even when
  // the stream classes are not wanted.
  if (!streams) methods = methods.subspan(kBitmapStreamMembers);
  // The values are positional and follow the same order as the rows of kClassesBeforeBitmap.
  // kBitmapDocs is passed whole in both cases, so with streams off it still has texts for the two
  // stream methods that are not declared.
  return {"TBitmap",         "TGraphic", &kBitmapClass, NewInstance<TBitmap>, methods,
          kBitmapProperties, {},         coNone,        kBitmapDocs};
}

// In registration order up to the canvas; then TBitmap, whose table depends on the stream
// flag, and TPicture.
constexpr TClassDef kClassesBeforeBitmap[] = {
    {"TGRAPHICSOBJECT",
     "TPersistent",
     &kGraphicsObjectClass,
     nullptr,
     {},
     kGraphicsObjectProperties,
     {},
     coAbstract,
     kGraphicsObjectDocs},
    {"TGraphic",
     "TPersistent",
     &kGraphicClass,
     nullptr,
     kGraphicMethods,
     kGraphicProperties,
     {},
     coAbstract,
     kGraphicDocs},
    {"TFONT",
     "TGRAPHICSOBJECT",
     &kFontClass,
     NewInstance<TFont>,
     kFontMethods,
     kFontProperties,
     {},
     coNone,
     kFontDocs},
    {"TPEN",
     "TGRAPHICSOBJECT",
     &kPenClass,
     NewInstance<TPen>,
     kPenMethods,
     kPenProperties,
     {},
     coNone,
     kPenDocs},
    {"TBRUSH",
     "TGRAPHICSOBJECT",
     &kBrushClass,
     NewInstance<TBrush>,
     kBrushMethods,
     kBrushProperties,
     {},
     coNone,
     kBrushDocs},
    {"TCANVAS",
     "TPersistent",
     &kCanvasClass,
     NewInstance<TCanvas>,
     kCanvasMethods,
     kCanvasProperties,
     {},
     coNone,
     kCanvasDocs},
};

// Kept apart from the constant table so that it can be added after TBitmap, the type of its Bitmap
// property. The class declares no methods of its own, and NewInstance<TPicture> supplies the
// objects.
constexpr TClassDef kPictureDef{
    "TPicture", "TPersistent", &kPictureClass, NewInstance<TPicture>, {}, kPictureProperties,
    {},         coNone,        kPictureDocs};

}  // namespace

// Gives both the compiler and the runtime the same eight classes in the same order: six from the
// table, then TBitmap and TPicture. A class must come after those it names: TFONT after its parent
// TGRAPHICSOBJECT, TCANVAS after TGraphic, TFONT, TPEN and TBRUSH, and TBitmap after TCANVAS. A
// new class belongs in this sequence, where both sides pick it up.
std::vector<TClassDef> GraphicsClassDefs(bool streams) {
  std::vector<TClassDef> defs(std::begin(kClassesBeforeBitmap), std::end(kClassesBeforeBitmap));
  defs.push_back(BitmapDef(streams));
  defs.push_back(kPictureDef);
  return defs;
}

// Runtime identity of the class: its name, its parent and its published properties. Name and
// parent repeat what the TFONT row of kClassesBeforeBitmap says and have to agree with it. Being
// constinit, the object is complete before any dynamic initialisation runs, so other static
// objects may use it whatever the order in which they are set up.
constinit const executor::TPSClassInfo kFontClass{"TFONT", &kGraphicsObjectClass, kFontPublished};
constinit const executor::TPSClassInfo kPenClass{"TPEN", &kGraphicsObjectClass, kPenPublished};
constinit const executor::TPSClassInfo kBrushClass{"TBRUSH", &kGraphicsObjectClass,
                                                   kBrushPublished};
// The parent is kPersistentClass, not kGraphicsObjectClass, so a canvas has no ONCHANGE of its
// own, unlike its font, pen and brush.
constinit const executor::TPSClassInfo kCanvasClass{"TCANVAS", &kPersistentClass, kCanvasPublished};

// Declares everything a script may name, in the order constants, types, classes. The constants are
// of type Integer and need nothing from this library, while the class declarations mention TColor,
// TFontStyles, HBITMAP and others and so must follow the types. TPersistent, TNotifyEvent, TRect
// and THandle are used but not declared here, as is TStream when streams is true, so the compiler
// has to know them beforehand.
void CompileGraphicsLibrary(compiler::TPSPascalCompiler& comp, bool streams) {
  // Set before the first declaration so that all that follows is registered under this group. The
  // value is still in place when the function returns.
  comp.RegistrationGroup = "Graphics";
  for (size_t i = 0; i < std::size(kSystemColors); ++i) {
    compiler::TPSConstant* c = comp.DeclareConstant(kSystemColors[i].Name, "Integer");
    // The sum is formed in unsigned arithmetic and then converted, because $80000000 does not fit
    // a positive int32_t. Scripts therefore see negative numbers: clWindow, at index 5, is
    // $80000005 or -2147483643. Code that tests for a system colour can look at the sign.
    c->SetInt(static_cast<int32_t>(0x80000000u + i));
    c->Doc = kSystemColors[i].Doc;
  }
  for (const TNamedValue& c : kColors) {
    compiler::TPSConstant* constant = comp.DeclareConstant(c.Name, "Integer");
    // The largest value in the table is $20000000, so this conversion never changes the number,
    // and these constants are all zero or positive.
    constant->SetInt(static_cast<int32_t>(c.Value));
    constant->Doc = c.Doc;
  }
  for (const TTypeText& t : kGraphicsTypes)
    comp.DeclareTypeText(t.Name, t.Text)->Doc = t.Doc;
  // The vector is a temporary that lives until the loop ends, so the address of def must not be
  // kept beyond it. The static tables that the definitions refer to do remain.
  for (const TClassDef& def : GraphicsClassDefs(streams))
    CompileClass(comp, def);
}

// The runtime half of the registration: it binds the classes to their C++ functions, while
// constants and types are declared only to the compiler. The flag streams should have the value
// given to CompileGraphicsLibrary. A script compiled with Bitmap.LoadFromStream needs that method
// registered here too, and with false it is left out.
void ExecGraphicsLibrary(executor::TPSRuntimeClassImporter& ri, bool streams) {
  for (const TClassDef& def : GraphicsClassDefs(streams))
    ExecClass(ri, def);
}

}  // namespace tarvo::classlib
