// A script component for tests, with the host routine Mark through which scripts report what
// they did.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "engine/executor/accessors.h"
#include "host/psscript.h"

namespace tarvo::host::test {

// What the scripts of the running test reported through Mark, in order.
inline std::vector<std::string> gMarks;

inline bool Mark(executor::TPSExec&, void*, std::span<const executor::TPSValueRef> params,
                 executor::TPSValueRef) {
  gMarks.emplace_back(executor::ReadText(params[0].Data, params[0].Type).view());
  return true;
}

// A component that takes bare statement lists and knows Mark; each test starts with no marks.
class MarkScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gMarks.clear();
    script.CompilerOptions = compiler::icAllowNoBegin | compiler::icAllowNoEnd;
    script.OnCompile = [](TPSScript& s) {
      s.RegisterFunction(Mark, "procedure Mark(const s: String);");
    };
  }

  TPSScript script;
};

}  // namespace tarvo::host::test
