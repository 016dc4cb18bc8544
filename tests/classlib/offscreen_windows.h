// What the tests of windows share: windows run offscreen, decided before the first look at
// the display, and a few passes of the event loop that let changes reach the windows.
#pragma once

#include <cstdlib>

#include "engine/classlib/forms.h"

namespace tarvo::classlib::test {

inline const bool kOffscreen = [] {
  setenv("TARVO_UI", "offscreen", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return true;
}();

inline void Settle() {
  for (int i = 0; i < 5; ++i)
    Application().ProcessMessages();
}

}  // namespace tarvo::classlib::test
