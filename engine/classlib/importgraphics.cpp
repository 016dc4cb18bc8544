// The graphics library as scripts see it: colour constants, the font, pen and brush types,
// then TGRAPHICSOBJECT to TPicture in registration order.
#include "engine/classlib/graphics.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/registration.h"
#include "engine/classlib/stream.h"

namespace tarvo::classlib {

namespace {

using enum TBinding;

struct TNamedValue {
  std::string_view Name;
  uint32_t Value;
};

// System colours are $80000000 plus the index, in this order.
constexpr std::string_view kSystemColors[] = {
    "clScrollBar",    "clBackground",  "clActiveCaption", "clInactiveCaption",
    "clMenu",         "clWindow",      "clWindowFrame",   "clMenuText",
    "clWindowText",   "clCaptionText", "clActiveBorder",  "clInactiveBorder",
    "clAppWorkSpace", "clHighlight",   "clHighlightText", "clBtnFace",
    "clBtnShadow",    "clGrayText",    "clBtnText",       "clInactiveCaptionText",
    "clBtnHighlight", "cl3DDkShadow",  "cl3DLight",       "clInfoText",
    "clInfoBk",
};

constexpr TNamedValue kColors[] = {
    {"clBlack", 0x000000},  {"clMaroon", 0x000080},    {"clGreen", 0x008000},
    {"clOlive", 0x008080},  {"clNavy", 0x800000},      {"clPurple", 0x800080},
    {"clTeal", 0x808000},   {"clGray", 0x808080},      {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},    {"clLime", 0x00FF00},      {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF},   {"clAqua", 0xFFFF00},
    {"clLtGray", 0xC0C0C0}, {"clDkGray", 0x808080},    {"clWhite", 0xFFFFFF},
    {"clNone", 0x1FFFFFFF}, {"clDefault", 0x20000000},
};

struct TTypeText {
  std::string_view Name;
  std::string_view Text;
};

constexpr TTypeText kGraphicsTypes[] = {
    {"TFONTSTYLE", "(FSBOLD, FSITALIC, FSUNDERLINE, FSSTRIKEOUT)"},
    {"TFONTSTYLES", "set of TFONTSTYLE"},
    {"TFontPitch", "(fpDefault, fpVariable, fpFixed)"},
    {"TPenStyle", "(psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame)"},
    {"TPenMode",
     "(pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, "
     "pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor)"},
    {"TBrushStyle",
     "(bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, "
     "bsDiagCross)"},
    {"TColor", "integer"},
    {"HBITMAP", "Integer"},
    {"HPALETTE", "Integer"},
};

// ---- published properties ----

constexpr executor::TPSPublishedProperty kFontPublished[] = {
    PublishedValue<&TFont::Color, &TFont::SetColor>("Color"),
    PublishedValue<&TFont::Height, &TFont::SetHeight>("Height"),
    PublishedValue<&TFont::Name, &TFont::SetName>("Name"),
    PublishedValue<&TFont::Pitch, &TFont::SetPitch>("Pitch"),
    PublishedValue<&TFont::Size, &TFont::SetSize>("Size"),
};

constexpr executor::TPSPublishedProperty kPenPublished[] = {
    PublishedValue<&TPen::Color, &TPen::SetColor>("COLOR"),
    PublishedValue<&TPen::Mode, &TPen::SetMode>("MODE"),
    PublishedValue<&TPen::Style, &TPen::SetStyle>("STYLE"),
    PublishedValue<&TPen::Width, &TPen::SetWidth>("WIDTH"),
};

constexpr executor::TPSPublishedProperty kBrushPublished[] = {
    PublishedValue<&TBrush::Color, &TBrush::SetColor>("COLOR"),
    PublishedValue<&TBrush::Style, &TBrush::SetStyle>("STYLE"),
};

constexpr executor::TPSPublishedProperty kCanvasPublished[] = {
    PublishedObject<&TCanvas::Brush>("Brush"),
    PublishedValue<&TCanvas::CopyMode, &TCanvas::SetCopyMode>("CopyMode"),
    PublishedObject<&TCanvas::Font>("Font"),
    PublishedObject<&TCanvas::Pen>("Pen"),
};

// ---- members ----

void* CreateObject(TPSExec& exec, const executor::TPSRuntimeClass& cls, TPSParams) {
  return executor::ObjectValue(NewObjectOf(exec, cls));
}

bool SaveToClipboardFormat(TPSExec&, void* self, TPSParams, TPSValueRef) {
  Self<TBitmap>(self).SaveToClipboardFormat();
  return true;
}

constexpr TPropertyDef kGraphicsObjectProperties[] = {
    {"ONCHANGE", "TNOTIFYEVENT", paReadWrite, Accessor, Call<&TGraphicsObject::GetOnChange>,
     CallSetter<&TGraphicsObject::SetOnChange>},
};

constexpr TMethodDef kGraphicMethods[] = {
    {"constructor Create", VirtualConstructor, nullptr, CreateObject},
    {"Procedure LoadFromFile( const Filename : String)", Virtual, Call<&TGraphic::LoadFromFile>},
    {"Procedure SaveToFile( const Filename : String)", Virtual, Call<&TGraphic::SaveToFile>},
};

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
constexpr size_t kBitmapStreamMembers = 2;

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

constexpr TPropertyDef kPictureProperties[] = {
    {"Bitmap", "TBitmap", paReadWrite, Accessor, Call<&TPicture::Bitmap>,
     AssignSetter<&TPicture::Bitmap>},
};

TClassDef BitmapDef(bool streams) {
  std::span<const TMethodDef> methods = kBitmapMethods;
  if (!streams) methods = methods.subspan(kBitmapStreamMembers);
  return {"TBitmap", "TGraphic", &kBitmapClass, NewInstance<TBitmap>, methods, kBitmapProperties};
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
     coAbstract},
    {"TGraphic",
     "TPersistent",
     &kGraphicClass,
     nullptr,
     kGraphicMethods,
     kGraphicProperties,
     {},
     coAbstract},
    {"TFONT", "TGRAPHICSOBJECT", &kFontClass, NewInstance<TFont>, kFontMethods, kFontProperties},
    {"TPEN", "TGRAPHICSOBJECT", &kPenClass, NewInstance<TPen>, kPenMethods, kPenProperties},
    {"TBRUSH", "TGRAPHICSOBJECT", &kBrushClass, NewInstance<TBrush>, kBrushMethods,
     kBrushProperties},
    {"TCANVAS", "TPersistent", &kCanvasClass, NewInstance<TCanvas>, kCanvasMethods,
     kCanvasProperties},
};

constexpr TClassDef kPictureDef{
    "TPicture", "TPersistent", &kPictureClass, NewInstance<TPicture>, {}, kPictureProperties};

}  // namespace

std::vector<TClassDef> GraphicsClassDefs(bool streams) {
  std::vector<TClassDef> defs(std::begin(kClassesBeforeBitmap), std::end(kClassesBeforeBitmap));
  defs.push_back(BitmapDef(streams));
  defs.push_back(kPictureDef);
  return defs;
}

constinit const executor::TPSClassInfo kFontClass{"TFONT", &kGraphicsObjectClass, kFontPublished};
constinit const executor::TPSClassInfo kPenClass{"TPEN", &kGraphicsObjectClass, kPenPublished};
constinit const executor::TPSClassInfo kBrushClass{"TBRUSH", &kGraphicsObjectClass,
                                                   kBrushPublished};
constinit const executor::TPSClassInfo kCanvasClass{"TCANVAS", &kPersistentClass, kCanvasPublished};

void CompileGraphicsLibrary(compiler::TPSPascalCompiler& comp, bool streams) {
  for (size_t i = 0; i < std::size(kSystemColors); ++i)
    comp.DeclareConstant(kSystemColors[i], "Integer")
        ->SetInt(static_cast<int32_t>(0x80000000u + i));
  for (const TNamedValue& c : kColors)
    comp.DeclareConstant(c.Name, "Integer")->SetInt(static_cast<int32_t>(c.Value));
  for (const TTypeText& t : kGraphicsTypes)
    comp.DeclareTypeText(t.Name, t.Text);
  for (const TClassDef& def : GraphicsClassDefs(streams))
    CompileClass(comp, def);
}

void ExecGraphicsLibrary(executor::TPSRuntimeClassImporter& ri, bool streams) {
  for (const TClassDef& def : GraphicsClassDefs(streams))
    ExecClass(ri, def);
}

}  // namespace tarvo::classlib
