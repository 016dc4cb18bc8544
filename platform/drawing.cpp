// The drawing calls of the GUI module's table, with their failures raised on this side.
#include "platform/drawing.h"

#include <cstring>

#include "platform/gui_callback.h"
#include "platform/gui_session.h"

namespace tarvo::platform {
namespace {

const TarvoGuiTable& Module() {
  std::string error;
  const TarvoGuiTable* gui = GuiForDrawing(error);
  if (!gui) throw EDrawingError("Drawing needs the GUI module: " + error);
  return *gui;
}

void Check(int ok, const char* what) {
  if (!ok) throw EDrawingError(std::string(what) + " failed");
}

}  // namespace

void DrawShape(const TarvoImage& image, const TarvoPaint& paint, TarvoShape shape,
               std::span<const int32_t> coords, std::string_view text) {
  const std::string zeroEnded(text);
  Check(Module().Draw(&image, &paint, shape, coords.data(), static_cast<int>(coords.size()),
                      zeroEnded.c_str()),
        "Drawing");
}

TTextExtent TextExtent(const TarvoPaint& paint, std::string_view text) {
  const std::string zeroEnded(text);
  TTextExtent extent;
  Check(Module().TextExtent(&paint, zeroEnded.c_str(), &extent.Width, &extent.Height),
        "Measuring a text");
  return extent;
}

uint32_t ResolveColor(uint32_t color) {
  if ((color & 0xFF000000u) == 0) {
    return (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
  }
  return Module().Resolve(color);
}

void EncodeImage(const TarvoImage& image, std::string_view format, const TByteSink& sink) {
  const TarvoGuiTable& gui = Module();
  const std::string zeroEnded(format);
  struct TContext {
    const TByteSink& Sink;
    TCallbackGuard Guard;
  } context{sink, {}};
  const TarvoWrite write = [](void* c, const unsigned char* data, size_t size) {
    auto& ctx = *static_cast<TContext*>(c);
    return ctx.Guard.Run(
        [&] { ctx.Sink(std::string_view(reinterpret_cast<const char*>(data), size)); });
  };
  const int ok = gui.Encode(&image, zeroEnded.c_str(), write, &context);
  context.Guard.RethrowKept();
  Check(ok, "Writing the image");
}

TDecodedImage DecodeImage(std::string_view bytes) {
  const TarvoGuiTable& gui = Module();
  TarvoImage out{nullptr, 0, 0};
  if (!gui.Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &out))
    throw EDrawingError("The image could not be read");
  return TakeModuleImage(gui, out);
}

TDecodedImage TakeModuleImage(const TarvoGuiTable& gui, const TarvoImage& image) {
  TDecodedImage taken;
  taken.Width = image.Width;
  taken.Height = image.Height;
  taken.Pixels.assign(image.Pixels, image.Pixels + static_cast<size_t>(image.Width) * image.Height);
  gui.ReleaseBuffer(image.Pixels);
  return taken;
}

}  // namespace tarvo::platform
