// The results dialogs give scripts, shared by the windowed and the terminal dialogs.
#pragma once

#include <cstdint>

namespace tarvo::platform {

// Modal results of the question and user/password forms.
constexpr int kResultOk = 1;
constexpr int kResultCancel = 2;  // also the question form closed without an answer
constexpr int kResultYes = 6;
constexpr int kResultNo = 7;

// The colour a cancelled colour dialog gives: white, as a colour value whose bytes from high
// to low are blue, green, red.
constexpr uint32_t kColorWhite = 0xFFFFFF;

// A colour value (blue, green, red from high to low byte) from its three components.
constexpr uint32_t ColorFromRgb(uint32_t red, uint32_t green, uint32_t blue) {
  return (blue & 0xFF) << 16 | (green & 0xFF) << 8 | (red & 0xFF);
}

}  // namespace tarvo::platform
