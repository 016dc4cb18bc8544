// Every script of the script tests and the examples, compiled as tvRun compiles it (with the
// whole library and its classes), translates to register forms that agree with their frame
// maps, or is refused for the one reason it gives on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/executor/debugexec.h"
#include "engine/executor/procrec.h"
#include "engine/executor/registerform.h"
#include "host/runtime.h"

namespace tarvo::host {
namespace {

namespace fs = std::filesystem;

TEST(RegisterForms, OfEveryScriptTestAndExampleAgreeWithTheirFrameMaps) {
  std::vector<fs::path> files;
  for (const fs::path& dir :
       {fs::path(TARVO_TEST_DATA) / "../scripts", fs::path(TARVO_TEST_DATA) / "../../examples"})
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      if (entry.path().extension() == ".tarvo") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  size_t compiled = 0, procs = 0, accepted = 0;
  std::map<std::string, size_t> refusals;
  for (const fs::path& file : files) {
    TfrmRuntime host;
    // Some scripts test what does not compile: a missing include, a syntax error.
    try {
      if (!host.LoadScriptFile(file.string()) || !host.sysScript.Compile()) continue;
    } catch (const std::exception&) {
      continue;
    }
    ++compiled;
    const executor::TPSDebugExec& exec = host.sysScript.Exec();
    for (uint32_t n = 0; n < exec.Procs().size(); ++n) {
      if (exec.Procs()[n]->IsExternal()) continue;
      ++procs;
      const executor::RegisterForm form = executor::TranslateToRegisters(exec, n);
      if (!form.Accepted) {
        ++refusals[form.Refusal];
        continue;
      }
      ++accepted;
      EXPECT_EQ(executor::VerifyRegisterForm(form), "") << file << " procedure " << n;
    }
  }
  std::string seen;
  for (const auto& [why, count] : refusals)
    seen += why + ": " + std::to_string(count) + "\n";
  EXPECT_GT(compiled, files.size() / 2);
  EXPECT_GT(accepted, procs / 2) << seen;
  // Try blocks are the one thing the translator leaves to the byte decoder so far.
  for (const auto& [why, count] : refusals)
    EXPECT_EQ(why, "a try block") << seen;
}

}  // namespace
}  // namespace tarvo::host
