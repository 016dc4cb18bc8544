// Script tests: each .tarvo file under scripts/ is compiled, loaded and run; what it prints
// must match its "// expect: " comments in order, and a "// expect error: " comment names the
// run-time error the run must end with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/compiler/compiler.h"
#include "engine/executor/exec.h"

namespace tarvo::executor::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kExpect = "// expect: ";
constexpr std::string_view kExpectError = "// expect error: ";

struct Expectation {
  std::vector<std::string> Lines;
  std::string Error;
};

Expectation ReadExpectation(const std::string& text) {
  Expectation e;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (size_t at = line.find(kExpect); at != std::string::npos)
      e.Lines.push_back(line.substr(at + kExpect.size()));
    if (size_t at = line.find(kExpectError); at != std::string::npos)
      e.Error = line.substr(at + kExpectError.size());
  }
  return e;
}

bool Print(TPSExec&, TPSExternalProcRec& proc, TPSStack&, TPSStack& stack) {
  static_cast<std::vector<std::string>*>(proc.Extra1)
      ->push_back(std::string(stack.GetString(-1).view()));
  return true;
}

std::vector<std::string> ScriptFiles() {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(TARVO_TEST_DATA) / "scripts"))
    if (entry.path().extension() == ".tarvo") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

// An executor that may be told that nobody steps it, as the debugging executor is while it
// runs freely.
class ScriptExec : public TPSExec {
 public:
  explicit ScriptExec(bool everyInstruction) { StepEveryInstruction = everyInstruction; }
};

class Script : public ::testing::TestWithParam<std::string> {};

TEST_P(Script, PrintsWhatItExpects) {
  std::ifstream file(GetParam(), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  compiler::TPSPascalCompiler c;
  c.OnUses = [](compiler::TPSPascalCompiler& comp, const std::string& name) {
    if (name == "SYSTEM") comp.DeclareFunction("procedure Print(s: String);");
    return true;
  };
  bool compiled = c.Compile(text);
  std::string messages;
  for (size_t i = 0; i < c.MsgCount(); ++i)
    messages += std::to_string(c.Msg(i).Row()) + ":" + std::to_string(c.Msg(i).Col()) + " " +
                c.Msg(i).ShortText() + "\n";
  ASSERT_TRUE(compiled) << messages;
  std::string container;
  ASSERT_TRUE(c.GetOutput(container));

  // Run as an executor that may be stepped runs it (instruction by instruction), as one that
  // nobody steps (joined instructions in one step, handlers handing on), and as one that runs
  // register forms too, which must end at the same place.
  const Expectation want = ReadExpectation(text);
  enum class Mode { EveryInstruction, Freely, Registers };
  uint32_t freeProc = 0, freePos = 0;
  for (const Mode mode : {Mode::EveryInstruction, Mode::Freely, Mode::Registers}) {
    SCOPED_TRACE(mode == Mode::EveryInstruction ? "stepping every instruction"
                 : mode == Mode::Freely         ? "running freely"
                                                : "running register forms");
    std::vector<std::string> printed;
    ScriptExec exec(mode == Mode::EveryInstruction);
    exec.UseRegisterForm = mode == Mode::Registers;
    exec.AddHostRoutine("PRINT", Print, &printed, nullptr);
    exec.SetMaxStackBytes(uint64_t{16} << 20);
    ASSERT_TRUE(exec.LoadContainer(container))
        << ErrorText(exec.PendingError(), exec.PendingParam());
    const bool ok = exec.Run();
    EXPECT_EQ(printed, want.Lines);
    if (want.Error.empty()) {
      EXPECT_TRUE(ok) << ErrorText(exec.PendingError(), exec.PendingParam());
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(ErrorText(exec.PendingError(), exec.PendingParam()), want.Error);
    }
    if (mode == Mode::Freely) {
      freeProc = exec.ErrorProc();
      freePos = exec.ErrorPos();
    } else if (mode == Mode::Registers) {
      EXPECT_EQ(exec.ErrorProc(), freeProc);
      EXPECT_EQ(exec.ErrorPos(), freePos);
    }
  }
}

// "folder_file" of a script path.
std::string ScriptName(const ::testing::TestParamInfo<std::string>& param) {
  fs::path path(param.param);
  std::string n = path.parent_path().filename().string() + "_" + path.stem().string();
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Files, Script, ::testing::ValuesIn(ScriptFiles()), ScriptName);

}  // namespace
}  // namespace tarvo::executor::testing
