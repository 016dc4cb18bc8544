// Tests of choosing the windowing platforms a dialog may use.
#include "platform/gui/display_probe.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tarvo::platform {
namespace {

// Checks which windowing platforms are left for a dialog. Fixed display checks with known answers
// let ReachablePlatforms be tested without a display server, and the second test asks the real
// DisplayAnswers with no display to reach.
bool OnlyXAnswers(std::string_view platform) {
  return platform == "xcb";
}
bool NothingAnswers(std::string_view) {
  return false;
}
bool EverythingAnswers(std::string_view) {
  return true;
}

TEST(ReachablePlatforms, KeepsOnlyPlatformsWhereAPersonSeesTheWindow) {
  struct Case {
    const char* requested;
    TDisplayCheck check;
    const char* expected;
  };
  // An empty request tries xcb, then wayland. Offscreen and minimal are dropped even when the
  // check says yes, while vnc stays even when it says no. Options after a colon are kept in the
  // result, and empty entries are skipped.
  const Case cases[] = {
      {"", OnlyXAnswers, "xcb"},
      {"", EverythingAnswers, "xcb;wayland"},
      {"", NothingAnswers, ""},
      {"wayland;xcb", OnlyXAnswers, "xcb"},
      {"wayland-egl", EverythingAnswers, "wayland-egl"},
      {"offscreen", EverythingAnswers, ""},
      {"xcb;offscreen", NothingAnswers, ""},
      {"minimal;xcb:nograb", EverythingAnswers, "xcb:nograb"},
      {"vnc:size=800x600", NothingAnswers, "vnc:size=800x600"},
      {";;xcb;", OnlyXAnswers, "xcb"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReachablePlatforms(c.requested, c.check), c.expected) << '"' << c.requested << '"';
}

TEST(DisplayAnswers, AnUnreachableOrUnnamedDisplayDoesNotAnswer) {
  ASSERT_EQ(setenv("DISPLAY", ":99", 1), 0);  // no server listens there in the test runs
  // Set but empty, which must count as naming no display.
  ASSERT_EQ(setenv("WAYLAND_DISPLAY", "", 1), 0);
  EXPECT_FALSE(DisplayAnswers("xcb"));
  EXPECT_FALSE(DisplayAnswers("wayland"));
  EXPECT_FALSE(DisplayAnswers("offscreen"));
}

}  // namespace
}  // namespace tarvo::platform
