// Test helpers: compile a script and read back its messages, listing and container.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compiler/compiler.h"

namespace tarvo::compiler::testing {

inline constexpr uint8_t kHostOptions = icAllowNoBegin | icAllowUnit | icAllowNoEnd;

struct CompileResult {
  bool Ok = false;
  // One line per message: "Kind row:col text".
  std::vector<std::string> Messages;
  std::string Container;
  // The listing with LF line ends, empty when nothing was produced.
  std::string Listing;
};

CompileResult CompileWith(TPSPascalCompiler& compiler, std::string_view text,
                          uint8_t options = kHostOptions);
CompileResult CompileScript(std::string_view text, uint8_t options = kHostOptions);

// The instruction lines of procedure [index] in [listing], without the position prefix.
std::string ProcCode(const std::string& listing, int index);
// The lines of the [TYPES] section.
std::vector<std::string> TypeLines(const std::string& listing);

uint32_t ReadU32(const std::string& s, size_t at);

}  // namespace tarvo::compiler::testing
