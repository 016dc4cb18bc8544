// Drawing on images through the GUI module, which is loaded (with Qt) on the first call.
// Failures come back as EDrawingError.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui_module.h"

namespace tarvo::platform {

class EDrawingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Draws [shape] (a TarvoShape) with [coords] and, for text, [text].
void DrawShape(const TarvoImage& image, const TarvoPaint& paint, TarvoShape shape,
               std::span<const int32_t> coords, std::string_view text = {});

struct TTextExtent {
  int32_t Width = 0;
  int32_t Height = 0;
};
TTextExtent TextExtent(const TarvoPaint& paint, std::string_view text);

// A colour value as 0x00RRGGBB; system colours come from the module's palette, others need
// no module.
uint32_t ResolveColor(uint32_t color);

// Writes the image in a file format, "BMP" or "PNG", piece by piece to [sink]. What [sink]
// throws (a full disk, a stream that cannot be written) comes out of this call, after the
// module's call has returned.
using TByteSink = std::function<void(std::string_view bytes)>;
void EncodeImage(const TarvoImage& image, std::string_view format, const TByteSink& sink);

// The pixels of an image file's bytes in any format the module reads.
struct TDecodedImage {
  std::vector<uint32_t> Pixels;
  int32_t Width = 0;
  int32_t Height = 0;
};
TDecodedImage DecodeImage(std::string_view bytes);

// Copies the pixels the module handed out in [image] and releases its buffer.
TDecodedImage TakeModuleImage(const TarvoGuiTable& gui, const TarvoImage& image);

}  // namespace tarvo::platform
