// The runner's command line and its outcomes that need no script.
#include "runner/options.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "runner/runner.h"

namespace tarvo::runner {
namespace {

// A command line and the option fields it must produce. Rows may end after quiet, because the last
// two members default to no limit and no script arguments.
struct Case {
  std::vector<std::string> args;
  TRunMode mode;
  std::string file;
  std::vector<std::string> defines;
  bool quiet;
  uint64_t memoryLimit = 0;
  std::vector<std::string> scriptArguments = {};
};

// ParseArguments succeeds even where no script is named: "-q --" gives Usage with quiet still set,
// not an error. The first word that is no option ends parsing, so in "a.tarvo --check -D X b" four
// words reach the script and the mode stays Run. A "--" before the file name is consumed, while
// one after it is passed on.
TEST(ParseArguments, OptionsComeOnlyBeforeTheFileNameAndTheRestGoesToTheScript) {
  // The limit is in bytes, with suffixes in steps of 1024 and in either case: "8K" is 8 * 1024 =
  // 8192. The 2g row shifts a uint64_t because 2 << 30 doesn't fit a 32-bit int.
  const Case cases[] = {
      {{}, TRunMode::Usage, "", {}, false},
      {{"a.tarvo"}, TRunMode::Run, "a.tarvo", {}, false},
      {{"a.tarvo", "--check", "-D", "X", "b"},
       TRunMode::Run,
       "a.tarvo",
       {},
       false,
       0,
       {"--check", "-D", "X", "b"}},
      {{"--check", "a.tarvo"}, TRunMode::Check, "a.tarvo", {}, false},
      {{"--listing", "-q", "a.tarvo"}, TRunMode::Listing, "a.tarvo", {}, true},
      {{"-D", "ONE", "-DTWO", "--quiet", "a.tarvo"},
       TRunMode::Run,
       "a.tarvo",
       {"ONE", "TWO"},
       true},
      {{"--", "-odd.tarvo", "x"}, TRunMode::Run, "-odd.tarvo", {}, false, 0, {"x"}},
      {{"-q", "a.tarvo", "--", "two words"},
       TRunMode::Run,
       "a.tarvo",
       {},
       true,
       0,
       {"--", "two words"}},
      {{"--check"}, TRunMode::Usage, "", {}, false},
      {{"-q", "--"}, TRunMode::Usage, "", {}, true},
      {{"--version", "a.tarvo"}, TRunMode::Version, "", {}, false},
      {{"--help"}, TRunMode::Help, "", {}, false},
      {{"--memory-limit", "64M", "a.tarvo"}, TRunMode::Run, "a.tarvo", {}, false, 64 << 20},
      {{"--memory-limit=2g", "a.tarvo"}, TRunMode::Run, "a.tarvo", {}, false, uint64_t{2} << 30},
      {{"--memory-limit=1000", "-q", "a"}, TRunMode::Run, "a", {}, true, 1000},
      {{"--memory-limit", "8K", "a"}, TRunMode::Run, "a", {}, false, 8192},
  };
  for (const Case& c : cases) {
    TRunnerOptions options;
    std::string error;
    ASSERT_TRUE(ParseArguments(c.args, options, error)) << error;
    // The empty row has no args[0] to show.
    std::string label = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(options.Mode, c.mode) << label;
    EXPECT_EQ(options.ScriptFile, c.file) << label;
    EXPECT_EQ(options.Defines, c.defines) << label;
    EXPECT_EQ(options.Quiet, c.quiet) << label;
    EXPECT_EQ(options.MemoryLimit, c.memoryLimit) << label;
    EXPECT_EQ(options.ScriptArguments, c.scriptArguments) << label;
  }
}

// 17179869184 is 2^34, so with G it makes 2^64, which would wrap to 0 in 64 bits. The digits alone
// fit, so the multiplication needs its own range check.
TEST(ParseArguments, RejectsUnknownOptionsDefinesWithoutANameOrWithAValueAndBadSizes) {
  const std::vector<std::string> cases[] = {
      {"-x", "a.tarvo"},
      {"-D"},
      {"-D", "", "a.tarvo"},
      {"-D", "X=1", "a.tarvo"},
      {"-DX=", "a.tarvo"},
      {"--memory-limit"},
      {"--memory-limit=", "a"},
      {"--memory-limit=0", "a"},
      {"--memory-limit", "M", "a"},
      {"--memory-limit", "12X", "a"},
      {"--memory-limit", "-5", "a"},
      {"--memory-limit", "99999999999999999999", "a"},
      {"--memory-limit", "17179869184G", "a"},
  };
  for (const std::vector<std::string>& args : cases) {
    TRunnerOptions options;
    std::string error;
    EXPECT_FALSE(ParseArguments(args, options, error)) << args.back();
    EXPECT_FALSE(error.empty());
  }
}

TEST(RunMain, MissingScriptIsAFailureOnStandardError) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const std::vector<std::string> args = {"/nonexistent/dir/x.tarvo"};
  EXPECT_EQ(RunMain(args, out, err), kExitNotCompiled);
  char buffer[128] = {};
  // A stream just written to must be repositioned before it is read.
  std::rewind(err);
  std::fread(buffer, 1, sizeof buffer - 1, err);
  EXPECT_STREQ(buffer, "FATAL ERROR, Missing Script File: /nonexistent/dir/x.tarvo\n");
  // Position 0 shows that nothing went to standard output.
  EXPECT_EQ(std::ftell(out), 0);
  std::fclose(out);
  std::fclose(err);
}

}  // namespace
}  // namespace tarvo::runner
