// Tests of document verbs: the command chosen for each verb, and a real start of a stand-in editor.
#include "platform/shell.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/scratchdir.h"

namespace tarvo::platform {
namespace {

namespace fs = std::filesystem;
using support::test::ReadBytes;
using support::test::ScratchDir;
using support::test::WriteBytes;

using Args = std::vector<std::string>;

// Checks first which command ShellVerbCommand builds, with the environment passed in as a value so
// that nothing is started, and then lets ShellVerb start a real script. That script stands in for
// the editor through VISUAL and reports its arguments in a marker file, which the test waits for.
TEST(ShellVerbCommand, ChoosesTheProgramForEachVerb) {
  struct Case {
    const char* Verb;
    const char* File;
    const char* Params;
    TShellEnvironment Env;
    Args Expected;
  };
  // Verbs match in any case. Only "edit" looks at the environment, taking the first entry that is
  // not blank; the other verbs hand the file to xdg-open and drop the parameters. For "EDIT",
  // "code --wait" splits into two words, the file follows, and "+3  -R" adds two more, with no
  // empty argument from the double blank. Without a file the command is empty.
  const Case cases[] = {
      {"open", "/p/a.tarvo", "", {}, {"xdg-open", "/p/a.tarvo"}},
      {"Open", "/p/a b.tarvo", "-x", {"vi", "ed"}, {"xdg-open", "/p/a b.tarvo"}},
      {"", "/p/a.tarvo", "", {"vi", ""}, {"xdg-open", "/p/a.tarvo"}},
      {"print", "/p/a.tarvo", "", {}, {"xdg-open", "/p/a.tarvo"}},
      {"edit", "/p/a.tarvo", "", {}, {"xdg-open", "/p/a.tarvo"}},
      {"edit", "/p/a.tarvo", "", {"", "nano"}, {"nano", "/p/a.tarvo"}},
      {"EDIT",
       "/p/a.tarvo",
       "+3  -R",
       {"code --wait", "nano"},
       {"code", "--wait", "/p/a.tarvo", "+3", "-R"}},
      {"edit", "/p/a.tarvo", "", {"   ", ""}, {"xdg-open", "/p/a.tarvo"}},
      {"open", "", "", {}, {}},
      {"edit", "", "", {"vi", ""}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShellVerbCommand(c.Verb, c.File, c.Params, c.Env), c.Expected)
        << c.Verb << " " << c.File;
}

TEST(ShellVerb, StartsTheEditorWithoutWaitingAndWithoutAShell) {
  ScratchDir dir;
  const std::string marker = dir.File("started");
  const std::string editor = dir.File("editor");
  // The script writes under another name and renames at the end, so the marker never exists half
  // written. The wait below tests only for existence and relies on this.
  WriteBytes(editor, "#!/bin/sh\nprintf '%s|' \"$@\" > '" + marker + ".tmp'\nmv '" + marker +
                         ".tmp' '" + marker + "'\n");
  fs::permissions(editor, fs::perms::owner_all);
  setenv("VISUAL", editor.c_str(), 1);
  ShellVerb("edit", "/p/it's; $(rm -rf x).tarvo", "-n");
  unsetenv("VISUAL");
  // The editor runs on its own; give it a generous while to leave its mark.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists(marker) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The quote, the semicolon and the $(...) come through unchanged, which a shell in between would
  // have interpreted. The bar after each argument shows that there were exactly two.
  EXPECT_EQ(ReadBytes(marker), "/p/it's; $(rm -rf x).tarvo|-n|");
}

}  // namespace
}  // namespace tarvo::platform
