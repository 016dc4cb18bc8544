// Fonts, pens, brushes, the canvas and bitmaps. Nothing here loads the GUI module until a
// canvas draws a shape, measures a text, resolves a system colour or a bitmap reads or writes
// a file format.
#include "engine/classlib/graphics.h"

#include <algorithm>
#include <cmath>

#include "engine/classlib/errors.h"
#include "engine/classlib/eventargs.h"
#include "engine/classlib/streams.h"
#include "platform/drawing.h"

namespace tarvo::classlib {

// Drawing state and pixel storage behind the scripts' graphics classes. Canvas shapes and text
// pass through TCanvas::Shape, which hands the pen, brush and font settings and the target's pixel
// buffer to the platform layer, while Draw, FloodFill and the pixel accessors work on that buffer
// directly. Pixels are 32-bit values with alpha on top and blue lowest, and row y starts at y *
// width; TColor has red lowest, so ToPixel and FromPixel convert between them. Loading runs
// through ReadAll and TakeDecoded, saving through Encode. Edits are announced by Changed, which
// Resize leaves to its callers.
constinit const executor::TPSClassInfo kGraphicsObjectClass{
    "TGRAPHICSOBJECT", &kPersistentClass, {}};
constinit const executor::TPSClassInfo kGraphicClass{"TGraphic", &kPersistentClass, {}};
constinit const executor::TPSClassInfo kPictureClass{"TPicture", &kPersistentClass, {}};

namespace {

// Scripts raise an invalid graphic as a host exception of the class library.
class EInvalidGraphic : public EClassesError {
 public:
  using EClassesError::EClassesError;
};

// A bitmap holds at most 1 GiB of pixels (and the GUI module's images no more than that).
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 28;

// Called before pixels are allocated or taken over. The product is formed in 64 bits because 65536
// x 65536 would wrap to 0 in 32. The limit itself is allowed: 16384 x 16384 is exactly 2^28 and
// passes, one more column throws.
void CheckSize(int32_t width, int32_t height) {
  if (static_cast<int64_t>(width) * height > kMaxBitmapPixels)
    throw EInvalidGraphic("Bitmap too large: " + std::to_string(width) + " x " +
                          std::to_string(height) + " pixels");
}

// The alpha byte is forced to opaque, so pixels written or matched through here have 0xFF on top.
uint32_t ToPixel(TColor color) {
  return 0xFF000000u | platform::ResolveColor(static_cast<uint32_t>(color));
}

// Swaps red and blue and drops alpha: pixel 0xFF112233 becomes colour 0x332211.
TColor FromPixel(uint32_t pixel) {
  return static_cast<TColor>((pixel & 0xFF) << 16 | (pixel & 0xFF00) | (pixel >> 16 & 0xFF));
}

// Computes a * b / c in double, so the product cannot overflow 32 bits. Halves round away from
// zero, the same for both signs: 5 * 1 / 2 gives 3 and -5 * 1 / 2 gives -3. A zero divisor gives
// 0.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c) {
  return c == 0 ? 0 : static_cast<int32_t>(std::lround(static_cast<double>(a) * b / c));
}

bool EndsWithPng(std::string_view name) {
  if (name.size() < 4) return false;
  std::string ext(name.substr(name.size() - 4));
  // The character goes in as unsigned char because tolower is undefined for negative values other
  // than EOF, which bytes above 127 would be where char is signed.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".png";
}

// Reads from the current position to the end, not from the start. A position at or past the end
// gives an empty string.
std::string ReadAll(TStream& stream) {
  const int64_t left = stream.Size() - stream.Position();
  std::string bytes(static_cast<size_t>(std::max<int64_t>(left, 0)), '\0');
  if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  return bytes;
}

// The caller must make sure that four bytes exist at [at]. Each byte passes through uint8_t first,
// or a signed char such as 0x89 would be sign-extended and spoil the higher bits. Bytes 36 04 00
// 00 give 0x436, which is 1078.
uint32_t LittleEndian32(std::string_view bytes, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
  return v;
}

// Same precondition as LittleEndian32, with the most significant byte first: 00 00 00 0D gives 13.
uint32_t BigEndian32(std::string_view bytes, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i)
    v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
  return v;
}

// How many of [bytes] one image takes: a bitmap file's size from its header, a PNG's up to its
// end chunk; all of them for anything else.
size_t ImageLength(std::string_view bytes) {
  if (bytes.size() >= 6 && bytes.substr(0, 2) == "BM") {
    // The size field at offset 2 is kept between 14, the length of the file header, and the bytes
    // at hand. A field of 1078 in 5000 bytes gives 1078; a field of 0 gives 14.
    return std::min<size_t>(bytes.size(), std::max<uint32_t>(LittleEndian32(bytes, 2), 14));
  }
  if (bytes.size() >= 8 && bytes.substr(0, 8) == "\x89PNG\r\n\x1a\n") {
    size_t at = 8;
    // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, hence 12 +
    // length. A 13-byte chunk at offset 8 moves [at] to 33. The loop condition guarantees that the
    // length and type can be read.
    while (at + 12 <= bytes.size()) {
      const size_t length = BigEndian32(bytes, at);
      const bool end = bytes.substr(at + 4, 4) == "IEND";
      // A length larger than the whole input cannot be real; the walk stops and all bytes count as
      // the image.
      if (length > bytes.size()) break;
      at += 12 + length;
      if (end) return std::min(at, bytes.size());
    }
  }
  return bytes.size();
}

}  // namespace

constinit const executor::TPSClassInfo kBitmapClass{"TBitmap", &kGraphicClass, {}};

// ---- fonts, pens, brushes ----

void TGraphicsObject::Changed() {
  // The hook runs before the script's OnChange, so the hook's owner has already reacted when the
  // handler runs.
  if (fHook) fHook(fHookData);
  TEventArgs().Object(this).Fire(OnChange);
}

// Copies the fields directly rather than through the setters, so listeners hear one change instead
// of one per property. The hook and OnChange stay those of this font. A null source or another
// class fails the cast and goes to the base class.
void TFont::Assign(const TPersistent* source) {
  const auto* font = dynamic_cast<const TFont*>(source);
  if (font == nullptr) return TPersistent::Assign(source);
  fColor = font->fColor;
  fName = font->fName;
  fPitch = font->fPitch;
  fHeight = font->fHeight;
  fPixelsPerInch = font->fPixelsPerInch;
  fStyle = font->fStyle;
  Changed();
}

void TFont::SetColor(TColor value) {
  fColor = value;
  Changed();
}

int32_t TFont::Height() const {
  return fHeight;
}

void TFont::SetHeight(int32_t value) {
  fHeight = value;
  Changed();
}

void TFont::SetName(std::string_view value) {
  fName = value;
  Changed();
}

void TFont::SetPitch(uint8_t value) {
  fPitch = value;
  Changed();
}

// Points are derived from the stored height, whose sign is opposite: a height of -11 at 96 pixels
// per inch is 8.25, so the size is 8.
int32_t TFont::Size() const {
  return -MulDivRound(fHeight, 72, fPixelsPerInch);
}

// Stores a negative height for a positive size: 8 points at 96 pixels per inch is 10.67, stored as
// -11. Only the height is kept, so a later change of the resolution changes what Size returns.
void TFont::SetSize(int32_t value) {
  fHeight = -MulDivRound(value, fPixelsPerInch, 72);
  Changed();
}

// Values of zero or less are ignored, since Size divides by this. The height stays as it is and no
// change is announced: a height of -11 reads as size 8 at 96, but as 4 at 192.
void TFont::SetPixelsPerInch(int32_t value) {
  if (value > 0) fPixelsPerInch = value;
}

void TFont::SetStyle(TFontStyles value) {
  fStyle = value;
  Changed();
}

// The sign of the height is dropped here, and a height of 0 still gives 1, so the platform layer
// gets a positive pixel size.
int32_t TFont::Pixels() const {
  return std::max(std::abs(fHeight), 1);
}

void TPen::Assign(const TPersistent* source) {
  const auto* pen = dynamic_cast<const TPen*>(source);
  if (pen == nullptr) return TPersistent::Assign(source);
  fColor = pen->fColor;
  fMode = pen->fMode;
  fStyle = pen->fStyle;
  fWidth = pen->fWidth;
  Changed();
}

void TPen::SetColor(TColor value) {
  fColor = value;
  Changed();
}

void TPen::SetMode(TPenMode value) {
  fMode = value;
  Changed();
}

void TPen::SetStyle(TPenStyle value) {
  fStyle = value;
  Changed();
}

// Negative widths become 0.
void TPen::SetWidth(int32_t value) {
  fWidth = std::max(value, 0);
  Changed();
}

void TBrush::Assign(const TPersistent* source) {
  const auto* brush = dynamic_cast<const TBrush*>(source);
  if (brush == nullptr) return TPersistent::Assign(source);
  fColor = brush->fColor;
  fStyle = brush->fStyle;
  Changed();
}

void TBrush::SetColor(TColor value) {
  fColor = value;
  // Giving a clear brush a colour makes it solid. Code that wants a clear brush must therefore set
  // the style after the colour; Assign copies both fields directly and so keeps a clear style.
  if (fStyle == bsClear) fStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle value) {
  fStyle = value;
  Changed();
}

// ---- canvas ----

TCanvas::TCanvas(TBitmap* target)
    : fTarget(target),
      fFont(MakePart<TFont>()),
      fPen(MakePart<TPen>()),
      fBrush(MakePart<TBrush>()) {}

// Collects the current settings for one platform call. Colours go over unresolved, unlike in the
// methods that write pixels themselves. FontName is a borrowed pointer and not a copy, so the
// result is meant for immediate use.
TarvoPaint TCanvas::Paint() const {
  TarvoPaint p{};
  p.PenColor = static_cast<uint32_t>(fPen->Color());
  p.PenStyle = fPen->Style();
  p.PenMode = fPen->Mode();
  p.PenWidth = fPen->Width();
  p.BrushColor = static_cast<uint32_t>(fBrush->Color());
  // clNone means no painting at all, so it overrides the brush's style here and the pen's style
  // below.
  p.BrushStyle = fBrush->Color() == clNone ? bsClear : fBrush->Style();
  p.FontColor = static_cast<uint32_t>(fFont->Color());
  p.FontName = fFont->Name().c_str();
  p.FontPixels = fFont->Pixels();
  p.FontStyle = static_cast<int32_t>(fFont->Style().Bits);
  p.FontPitch = fFont->Pitch();
  if (fPen->Color() == clNone) p.PenStyle = psClear;
  return p;
}

// The common path for shapes and text. Without a bitmap, or with an empty one, it does nothing and
// announces nothing; otherwise the bitmap reports one change per shape, after the drawing.
void TCanvas::Shape(TarvoShape shape, const std::vector<int32_t>& coords, std::string_view text) {
  if (fTarget == nullptr || fTarget->Empty()) return;
  platform::DrawShape(fTarget->Image(), Paint(), shape, coords, text);
  fTarget->Changed();
}

void TCanvas::Shape(TarvoShape shape, std::initializer_list<int32_t> coords) {
  Shape(shape, std::vector<int32_t>(coords), {});
}

void TCanvas::Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                  int32_t x4, int32_t y4) {
  Shape(tsArc, {x1, y1, x2, y2, x3, y3, x4, y4});
}

void TCanvas::Chord(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                    int32_t x4, int32_t y4) {
  Shape(tsChord, {x1, y1, x2, y2, x3, y3, x4, y4});
}

void TCanvas::Pie(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                  int32_t x4, int32_t y4) {
  Shape(tsPie, {x1, y1, x2, y2, x3, y3, x4, y4});
}

// A bitmap drawn whole with its top left at (x, y), clipped to this canvas's bitmap.
void TCanvas::Draw(int32_t x, int32_t y, TGraphic* graphic) {
  auto* source = dynamic_cast<TBitmap*>(graphic);
  // Graphics that are not bitmaps are ignored, and so is drawing a bitmap onto itself.
  if (fTarget == nullptr || source == nullptr || source == fTarget || source->Empty()) return;
  const std::vector<uint32_t>& from = source->Pixels();
  std::vector<uint32_t>& to = fTarget->Pixels();
  for (int32_t row = 0; row < source->Height(); ++row) {
    const int32_t ty = y + row;
    // Clipping is done per row and per pixel: with x = -2, source columns 0 and 1 are skipped and
    // column 2 lands in target column 0. Pixels are copied with their alpha, not blended.
    if (ty < 0 || ty >= fTarget->Height()) continue;
    for (int32_t col = 0; col < source->Width(); ++col) {
      const int32_t tx = x + col;
      if (tx < 0 || tx >= fTarget->Width()) continue;
      to[static_cast<size_t>(ty) * fTarget->Width() + tx] =
          from[static_cast<size_t>(row) * source->Width() + col];
    }
  }
  fTarget->Changed();
}

void TCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Shape(tsEllipse, {x1, y1, x2, y2});
}

void TCanvas::FillRect(const TRect& rect) {
  Shape(tsFillRect, {rect.Left, rect.Top, rect.Right, rect.Bottom});
}

// Fills, with the brush's colour, the 4-connected area around (x, y): with fsSurface the
// pixels of [color], with fsBorder every pixel up to a border of [color].
void TCanvas::FloodFill(int32_t x, int32_t y, TColor color, uint8_t fillStyle) {
  if (fTarget == nullptr || fBrush->Style() == bsClear) return;
  const int32_t w = fTarget->Width(), h = fTarget->Height();
  // This also covers an empty bitmap, where x >= w holds for every x.
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  std::vector<uint32_t>& px = fTarget->Pixels();
  const uint32_t match = ToPixel(color);
  const uint32_t fill = ToPixel(fBrush->Color());
  // Painted pixels need their own marks, because the colour alone cannot tell them apart: when the
  // fill equals [color] in surface mode, or differs from the border in border mode, a painted
  // pixel would still qualify and the loop would not end.
  std::vector<bool> done(px.size());
  auto inside = [&](size_t at) {
    return !done[at] && (fillStyle == fsSurface ? px[at] == match : px[at] != match);
  };
  // An explicit stack instead of recursion, so large areas cannot exhaust the call stack. A pixel
  // may be pushed by several neighbours; the test after popping drops the repeats.
  std::vector<std::pair<int32_t, int32_t>> todo{{x, y}};
  while (!todo.empty()) {
    auto [cx, cy] = todo.back();
    todo.pop_back();
    const size_t at = static_cast<size_t>(cy) * w + cx;
    if (!inside(at)) continue;
    done[at] = true;
    px[at] = fill;
    if (cx > 0) todo.emplace_back(cx - 1, cy);
    if (cx + 1 < w) todo.emplace_back(cx + 1, cy);
    if (cy > 0) todo.emplace_back(cx, cy - 1);
    if (cy + 1 < h) todo.emplace_back(cx, cy + 1);
  }
  fTarget->Changed();
}

void TCanvas::LineTo(int32_t x, int32_t y) {
  const TPoint from = fPenPos;
  // The pen moves before the line is drawn, because drawing fires the bitmap's change handlers and
  // these should see the new position. It moves even when there is no bitmap to draw on.
  fPenPos = {x, y};
  Shape(tsLine, {from.X, from.Y, x, y});
}

void TCanvas::MoveTo(int32_t x, int32_t y) {
  fPenPos = {x, y};
}

void TCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Shape(tsRectangle, {x1, y1, x2, y2});
}

void TCanvas::RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  Shape(tsRoundRect, {x1, y1, x2, y2, x3, y3});
}

int32_t TCanvas::TextHeight(std::string_view text) const {
  return platform::TextExtent(Paint(), text).Height;
}

// Measures with the current font settings alone, so it works without a target bitmap.
int32_t TCanvas::TextWidth(std::string_view text) const {
  return platform::TextExtent(Paint(), text).Width;
}

void TCanvas::TextOut(int32_t x, int32_t y, std::string_view text) {
  Shape(tsText, {x, y}, text);
  // The pen ends at the right edge of the text, on the same y: text 40 pixels wide written at x =
  // 10 leaves it at 50.
  fPenPos = {x + TextWidth(text), y};
}

// Returns -1 outside the bitmap or without one. FromPixel uses only the low 24 bits, so a real
// pixel never gives that value.
TColor TCanvas::Pixel(int32_t x, int32_t y) const {
  if (fTarget == nullptr || x < 0 || y < 0 || x >= fTarget->Width() || y >= fTarget->Height())
    return -1;
  return FromPixel(fTarget->Pixels()[static_cast<size_t>(y) * fTarget->Width() + x]);
}

void TCanvas::SetPixel(int32_t x, int32_t y, TColor color) {
  if (fTarget == nullptr || x < 0 || y < 0 || x >= fTarget->Width() || y >= fTarget->Height())
    return;
  fTarget->Pixels()[static_cast<size_t>(y) * fTarget->Width() + x] = ToPixel(color);
  fTarget->Changed();
}

// ---- graphics, bitmaps, pictures ----

void TGraphic::SetModified(bool value) {
  // Setting true is a full change with hook and OnChange; setting false only clears the flag,
  // silently.
  if (value) return Changed();
  fModified = false;
}

void TGraphic::Changed() {
  fModified = true;
  if (fHook) fHook(fHookData);
  TEventArgs().Object(this).Fire(OnChange);
}

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

void TBitmap::Assign(const TPersistent* source) {
  // Assigning null empties the bitmap and announces it.
  if (source == nullptr) {
    Resize(0, 0);
    return Changed();
  }
  const auto* bitmap = dynamic_cast<const TBitmap*>(source);
  if (bitmap == nullptr) return TPersistent::Assign(source);
  if (bitmap == this) return;
  fWidth = bitmap->fWidth;
  fHeight = bitmap->fHeight;
  fPixels = bitmap->fPixels;
  fMonochrome = bitmap->fMonochrome;
  Changed();
}

// Keeps the overlapping top left part and fills new area with opaque white; negative sizes count
// as 0. The new buffer is complete before any member changes, so a size that is refused leaves the
// bitmap as it was. Going from 4 x 4 to 6 x 2 keeps 4 pixels in each of 2 rows.
void TBitmap::Resize(int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  CheckSize(width, height);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFFFFFFFFu);
  for (int32_t y = 0; y < std::min(height, fHeight); ++y)
    std::copy_n(fPixels.begin() + static_cast<ptrdiff_t>(y) * fWidth, std::min(width, fWidth),
                pixels.begin() + static_cast<ptrdiff_t>(y) * width);
  fPixels = std::move(pixels);
  fWidth = width;
  fHeight = height;
}

void TBitmap::SetWidth(int32_t value) {
  SetSize(value, fHeight);
}

void TBitmap::SetHeight(int32_t value) {
  SetSize(fWidth, value);
}

void TBitmap::SetSize(int32_t width, int32_t height) {
  if (width == fWidth && height == fHeight) return;
  Resize(width, height);
  Changed();
}

// Decoding and the size check come before the first assignment, so if either throws, the old
// picture stays.
void TBitmap::TakeDecoded(std::string_view bytes) {
  platform::TDecodedImage image = platform::DecodeImage(bytes);
  CheckSize(image.Width, image.Height);
  fWidth = image.Width;
  fHeight = image.Height;
  fPixels = std::move(image.Pixels);
  Changed();
}

void TBitmap::LoadFromFile(std::string_view fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  TakeDecoded(ReadAll(file));
}

void TBitmap::SaveToFile(std::string_view fileName) {
  TFileStream file(fileName, fmCreate);
  // The name alone picks the format: "a.PNG" is written as PNG, any other ending, such as "a.jpg",
  // as BMP.
  Encode(file, EndsWithPng(fileName) ? "PNG" : "BMP");
}

void TBitmap::LoadFromStream(TStream& stream) {
  const int64_t start = stream.Position();
  const std::string bytes = ReadAll(stream);
  const size_t length = ImageLength(bytes);
  // ReadAll has consumed the stream to its end, so the position is set back to just after this
  // image and data stored behind it can be read next. This happens before decoding, so it holds
  // even if the decoder throws.
  stream.SetPosition(start + static_cast<int64_t>(length));
  TakeDecoded(std::string_view(bytes).substr(0, length));
}

void TBitmap::SaveToStream(TStream& stream) {
  Encode(stream, "BMP");
}

void TBitmap::Encode(TStream& stream, std::string_view format) {
  platform::EncodeImage(Image(), format, [&](std::string_view bytes) {
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  });
}

TCanvas* TBitmap::Canvas() {
  // Created on first use and then owned by the bitmap; the returned pointer is valid only as long
  // as the bitmap lives.
  if (!fCanvas) fCanvas = MakePart<TCanvas>(this);
  return fCanvas.get();
}

// A monochrome bitmap keeps black and white only: each pixel goes to the nearer of the two.
void TBitmap::SetMonochrome(bool value) {
  if (value == fMonochrome) return;
  fMonochrome = value;
  if (value) {
    for (uint32_t& p : fPixels) {
      // The channel sum is compared with 384, which is an average of 128: pure red sums to 255 and
      // turns black, yellow sums to 510 and turns white. Alpha becomes opaque either way.
      const uint32_t sum = (p & 0xFF) + (p >> 8 & 0xFF) + (p >> 16 & 0xFF);
      p = sum >= 3 * 128 ? 0xFFFFFFFFu : 0xFF000000u;
    }
  }
  Changed();
}

void TBitmap::SetHandle(int32_t value) {
  // Only 0 has an effect: it empties the bitmap.
  if (value == 0) {
    Resize(0, 0);
    Changed();
  }
}

TColor TBitmap::TransparentColor() const {
  // The bottom left pixel decides. The empty check must come first, since with a height of 0 the
  // index would be out of range.
  if (Empty()) return clDefault;
  return FromPixel(fPixels[static_cast<size_t>(fHeight - 1) * fWidth]);
}

int32_t TBitmap::ReleaseHandle() {
  return Handle();
}

void TBitmap::LoadFromClipboardFormat(uint16_t, int32_t, int32_t) {
  throw EInvalidGraphic("Clipboard formats are not supported for bitmaps on this system");
}

void TBitmap::SaveToClipboardFormat() {
  throw EInvalidGraphic("Clipboard formats are not supported for bitmaps on this system");
}

void TBitmap::LoadFromResourceName(int32_t, std::string_view resName) {
  throw EResNotFound("Resource " + std::string(resName) +
                     " not found: executables on this system carry no resources");
}

void TBitmap::LoadFromResourceID(int32_t, int32_t resId) {
  LoadFromResourceName(0, std::to_string(resId));
}

// Lends the pixel buffer without copying it. The pointer is stale once fPixels is replaced, as
// Resize, Assign and TakeDecoded do.
TarvoImage TBitmap::Image() {
  return {fPixels.data(), fWidth, fHeight};
}

TPicture::TPicture() : fBitmap(MakePart<TBitmap>()) {}

// Copies into the bitmap this picture already has, so pointers to that bitmap stay valid. Null
// takes the same path and empties it; other classes go to the base class.
void TPicture::Assign(const TPersistent* source) {
  if (const auto* picture = dynamic_cast<const TPicture*>(source))
    return fBitmap->Assign(picture->fBitmap.get());
  if (dynamic_cast<const TBitmap*>(source) != nullptr || source == nullptr)
    return fBitmap->Assign(source);
  TPersistent::Assign(source);
}

}  // namespace tarvo::classlib
