// Tests of the Windows rule for whether dialogs show windows: a visible desktop and standard
// input and output that are not redirected, unless TARVO_UI says otherwise.
#include <gtest/gtest.h>

#include "platform/dialogs.h"

namespace tarvo::platform {
namespace {

TEST(ChooseDesktopDialogMode, WindowsOnlyForAPersonAtTheDesktop) {
  constexpr auto W = TDialogMode::Window;
  constexpr auto C = TDialogMode::Console;
  struct Case {
    const char* Ui;
    bool Desktop, In, Out;
    TDialogMode Expected;
  };
  const Case cases[] = {
      {nullptr, true, true, true, W},
      {"", true, true, true, W},
      {"offscreen", true, true, true, W},
      {nullptr, false, true, true, C},  // a service's hidden desktop
      {nullptr, true, false, true, C},  // input from a pipe or file
      {nullptr, true, true, false, C},  // output redirected: a build job's log
      {nullptr, false, false, false, C},
      {"console", true, true, true, C},
      {"gui", true, false, false, W},
      {"gui", false, false, false, W},  // asked for; the table still checks the desktop
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseDesktopDialogMode(c.Ui, c.Desktop, c.In, c.Out), c.Expected)
        << (c.Ui ? c.Ui : "-") << " desktop " << c.Desktop << " in " << c.In << " out " << c.Out;
}

}  // namespace
}  // namespace tarvo::platform
