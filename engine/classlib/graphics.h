// The graphics library's host classes: fonts, pens and brushes (plain models, which load no
// GUI toolkit), the canvas that draws with them, and bitmaps, whose pixels live here and which
// the GUI module draws on, reads and writes. Colours are colour values: red in the low byte,
// a system colour $80000000 plus its index.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/classlib/hostvalues.h"
#include "engine/classlib/objects.h"
#include "engine/classlib/registration.h"
#include "engine/compiler/compiler.h"
#include "engine/executor/classes.h"
#include "platform/gui_module.h"

namespace tarvo::classlib {

class TStream;

using TColor = int32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
inline constexpr TColor clWindow = static_cast<TColor>(0x80000005);
inline constexpr TColor clWindowText = static_cast<TColor>(0x80000008);

enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSmallSet<TFontStyle>;
enum TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };
enum TPenStyle : uint8_t {
  psSolid,
  psDash,
  psDot,
  psDashDot,
  psDashDotDot,
  psClear,
  psInsideFrame
};
enum TPenMode : uint8_t {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor,
};
enum TBrushStyle : uint8_t {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross,
};
// FloodFill: fill up to a border of the colour, or the area of the colour.
enum TFillStyle : uint8_t { fsSurface, fsBorder };

extern const executor::TPSClassInfo kGraphicsObjectClass;
extern const executor::TPSClassInfo kGraphicClass;
extern const executor::TPSClassInfo kFontClass;
extern const executor::TPSClassInfo kPenClass;
extern const executor::TPSClassInfo kBrushClass;
extern const executor::TPSClassInfo kCanvasClass;
extern const executor::TPSClassInfo kBitmapClass;
extern const executor::TPSClassInfo kPictureClass;

// Sends OnChange (with the object as Sender) when it changes.
class TGraphicsObject : public TPersistent {
 public:
  const executor::TPSClassInfo& ClassInfo() const override { return kGraphicsObjectClass; }
  executor::TPSEventHandler OnChange;
  executor::TPSEventHandler GetOnChange() const { return OnChange; }
  void SetOnChange(executor::TPSEventHandler handler) { OnChange = handler; }
  // The owner's own notice of a change (a control repainting with its brush), before OnChange.
  void SetChangeHook(void (*hook)(void* data), void* data) {
    fHook = hook;
    fHookData = data;
  }

 protected:
  void Changed();

 private:
  void (*fHook)(void*) = nullptr;
  void* fHookData = nullptr;
};

class TFont final : public TGraphicsObject {
 public:
  const executor::TPSClassInfo& ClassInfo() const override { return kFontClass; }
  void Assign(const TPersistent* source) override;

  TColor Color() const { return fColor; }
  void SetColor(TColor value);
  // Negative: the character height in pixels; positive: the cell height.
  int32_t Height() const;
  void SetHeight(int32_t value);
  const std::string& Name() const { return fName; }
  void SetName(std::string_view value);
  uint8_t Pitch() const { return fPitch; }
  void SetPitch(uint8_t value);
  // In points, at PixelsPerInch.
  int32_t Size() const;
  void SetSize(int32_t value);
  int32_t PixelsPerInch() const { return fPixelsPerInch; }
  void SetPixelsPerInch(int32_t value);
  TFontStyles Style() const { return fStyle; }
  void SetStyle(TFontStyles value);
  int32_t Handle() const { return 0; }
  void SetHandle(int32_t) {}

  // The character height in pixels the font draws with.
  int32_t Pixels() const;

 private:
  TColor fColor = clWindowText;
  std::string fName = "default";
  uint8_t fPitch = fpDefault;
  int32_t fHeight = -13;
  int32_t fPixelsPerInch = 96;
  TFontStyles fStyle;
};

class TPen final : public TGraphicsObject {
 public:
  const executor::TPSClassInfo& ClassInfo() const override { return kPenClass; }
  void Assign(const TPersistent* source) override;

  TColor Color() const { return fColor; }
  void SetColor(TColor value);
  TPenMode Mode() const { return fMode; }
  void SetMode(TPenMode value);
  TPenStyle Style() const { return fStyle; }
  void SetStyle(TPenStyle value);
  int32_t Width() const { return fWidth; }
  void SetWidth(int32_t value);

 private:
  TColor fColor = clBlack;
  TPenMode fMode = pmCopy;
  TPenStyle fStyle = psSolid;
  int32_t fWidth = 1;
};

class TBrush final : public TGraphicsObject {
 public:
  const executor::TPSClassInfo& ClassInfo() const override { return kBrushClass; }
  void Assign(const TPersistent* source) override;

  TColor Color() const { return fColor; }
  void SetColor(TColor value);
  TBrushStyle Style() const { return fStyle; }
  void SetStyle(TBrushStyle value);

 private:
  TColor fColor = clWhite;
  TBrushStyle fStyle = bsSolid;
};

class TBitmap;
class TGraphic;

// Draws on a bitmap with its font, pen and brush. A canvas without a bitmap (or of an empty
// one) draws nothing.
class TCanvas final : public TPersistent {
 public:
  explicit TCanvas(TBitmap* target = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kCanvasClass; }

  TFont* Font() const { return fFont.get(); }
  TPen* Pen() const { return fPen.get(); }
  TBrush* Brush() const { return fBrush.get(); }
  uint8_t CopyMode() const { return fCopyMode; }
  void SetCopyMode(uint8_t value) { fCopyMode = value; }
  int32_t Handle() const { return 0; }
  void SetHandle(int32_t) {}
  TPoint PenPos() const { return fPenPos; }
  // The bitmap drawn on from now on; nullptr draws nothing.
  void SetTarget(TBitmap* target) { fTarget = target; }

  void Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
           int32_t y4);
  void Chord(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
             int32_t y4);
  void Draw(int32_t x, int32_t y, TGraphic* graphic);
  void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void FillRect(const TRect& rect);
  void FloodFill(int32_t x, int32_t y, TColor color, uint8_t fillStyle);
  void LineTo(int32_t x, int32_t y);
  void MoveTo(int32_t x, int32_t y);
  void Pie(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
           int32_t y4);
  void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void Refresh() {}
  void RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
  int32_t TextHeight(std::string_view text) const;
  void TextOut(int32_t x, int32_t y, std::string_view text);
  int32_t TextWidth(std::string_view text) const;

  // -1 outside the bitmap.
  TColor Pixel(int32_t x, int32_t y) const;
  void SetPixel(int32_t x, int32_t y, TColor color);

 private:
  void Shape(TarvoShape shape, std::initializer_list<int32_t> coords);
  void Shape(TarvoShape shape, const std::vector<int32_t>& coords, std::string_view text);
  TarvoPaint Paint() const;

  TBitmap* fTarget;
  std::unique_ptr<TFont> fFont;
  std::unique_ptr<TPen> fPen;
  std::unique_ptr<TBrush> fBrush;
  TPoint fPenPos;
  uint8_t fCopyMode = 0;
};

// A picture of some format; OnChange tells of every change.
class TGraphic : public TPersistent {
 public:
  const executor::TPSClassInfo& ClassInfo() const override { return kGraphicClass; }

  virtual bool Empty() const = 0;
  virtual int32_t Width() const = 0;
  virtual void SetWidth(int32_t value) = 0;
  virtual int32_t Height() const = 0;
  virtual void SetHeight(int32_t value) = 0;
  virtual void LoadFromFile(std::string_view fileName) = 0;
  virtual void SaveToFile(std::string_view fileName) = 0;
  bool Modified() const { return fModified; }
  void SetModified(bool value);

  executor::TPSEventHandler OnChange;
  executor::TPSEventHandler GetOnChange() const { return OnChange; }
  void SetOnChange(executor::TPSEventHandler handler) { OnChange = handler; }

  // Marks the graphic modified and sends OnChange, after the owner's own notice (a control
  // showing its picture again).
  void Changed();
  void SetChangeHook(void (*hook)(void* data), void* data) {
    fHook = hook;
    fHookData = data;
  }

 private:
  bool fModified = false;
  void (*fHook)(void*) = nullptr;
  void* fHookData = nullptr;
};

// A bitmap of 24-bit colours, new pixels white. BMP and PNG files and streams.
class TBitmap final : public TGraphic {
 public:
  TBitmap();
  ~TBitmap() override;
  const executor::TPSClassInfo& ClassInfo() const override { return kBitmapClass; }
  void Assign(const TPersistent* source) override;

  bool Empty() const override { return fWidth == 0 || fHeight == 0; }
  int32_t Width() const override { return fWidth; }
  void SetWidth(int32_t value) override;
  int32_t Height() const override { return fHeight; }
  void SetHeight(int32_t value) override;
  void SetSize(int32_t width, int32_t height);
  // A file name ending in ".png" (any case) is written as PNG, any other as BMP; reading takes
  // either.
  void LoadFromFile(std::string_view fileName) override;
  void SaveToFile(std::string_view fileName) override;
  // A stream holds BMP data (PNG is read too); loading reads one image from the position on.
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream);

  TCanvas* Canvas();
  bool Monochrome() const { return fMonochrome; }
  void SetMonochrome(bool value);
  int32_t Handle() const { return Empty() ? 0 : 1; }
  void SetHandle(int32_t value);
  int32_t Palette() const { return 0; }
  void SetPalette(int32_t) {}
  // The colour of the bottom left pixel, as a bitmap drawn transparent leaves out.
  TColor TransparentColor() const;
  void FreeImage() {}
  int32_t ReleaseHandle();
  int32_t ReleasePalette() { return 0; }
  void LoadFromClipboardFormat(uint16_t format, int32_t data, int32_t palette);
  void SaveToClipboardFormat();
  void LoadFromResourceName(int32_t instance, std::string_view resName);
  void LoadFromResourceID(int32_t instance, int32_t resId);

  // The pixels for drawing: 0xFFRRGGBB, rows top to bottom.
  TarvoImage Image();
  std::vector<uint32_t>& Pixels() { return fPixels; }
  const std::vector<uint32_t>& Pixels() const { return fPixels; }

 private:
  void Resize(int32_t width, int32_t height);
  void TakeDecoded(std::string_view bytes);
  void Encode(TStream& stream, std::string_view format);

  int32_t fWidth = 0;
  int32_t fHeight = 0;
  std::vector<uint32_t> fPixels;
  bool fMonochrome = false;
  std::unique_ptr<TCanvas> fCanvas;
};

class TPicture final : public TPersistent {
 public:
  TPicture();
  const executor::TPSClassInfo& ClassInfo() const override { return kPictureClass; }
  void Assign(const TPersistent* source) override;
  TBitmap* Bitmap() const { return fBitmap.get(); }

 private:
  std::unique_ptr<TBitmap> fBitmap;
};

// The constants and types of the graphics library, then its classes; [streams] adds the
// stream members of TBitmap.
void CompileGraphicsLibrary(compiler::TPSPascalCompiler& comp, bool streams);
void ExecGraphicsLibrary(executor::TPSRuntimeClassImporter& ri, bool streams);
// The library's class tables in registration order.
std::vector<TClassDef> GraphicsClassDefs(bool streams);

}  // namespace tarvo::classlib
