// Tests of Windows command-line splitting: quotes, blanks and the backslash rules.
#include "platform/cmdline.h"

#include <gtest/gtest.h>

namespace tarvo::platform {
namespace {

using Args = std::vector<std::string>;

// Splits sample command lines and compares the argument lists row by row: blanks separate
// arguments, quotes hold them together or make an empty one, and shell characters are plain text.
TEST(SplitCommandLine, FollowsTheWindowsRules) {
  struct Case {
    const char* Line;
    Args Expected;
  };
  // Backslashes count specially only before a quote. Two of them give one and the quote still
  // opens, so \\"a b" becomes \a b; with three, the third escapes the quote, so \\\"a becomes \"a.
  const Case cases[] = {
      {"", {}},
      {" \t ", {}},
      {"notepad.exe ", {"notepad.exe"}},
      {"  prog   a\tb  ", {"prog", "a", "b"}},
      {R"("C:\Program Files\x.exe" a)", {R"(C:\Program Files\x.exe)", "a"}},
      {R"("unclosed program)", {"unclosed program"}},
      {R"(C:\dir\prog.exe C:\dir\ x)", {R"(C:\dir\prog.exe)", R"(C:\dir\)", "x"}},
      {R"(p "a b" c)", {"p", "a b", "c"}},
      {R"(p a"b c"d)", {"p", "ab cd"}},
      {R"(p "")", {"p", ""}},
      {R"(p \"a\")", {"p", R"("a")"}},
      {R"(p \\"a b")", {"p", R"(\a b)"}},
      {R"(p \\\"a)", {"p", R"(\"a)"}},
      {R"(p a\\b "c\\")", {"p", R"(a\\b)", R"(c\)"}},
      {R"(p "say ""hi"" now")", {"p", R"(say "hi" now)"}},
      {R"(p "open to the end)", {"p", "open to the end"}},
      {"p $(rm -rf x);|&>", {"p", "$(rm", "-rf", "x);|&>"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SplitCommandLine(c.Line), c.Expected) << c.Line;
}

}  // namespace
}  // namespace tarvo::platform
