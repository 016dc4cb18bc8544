// Test helpers: compile a script and read back its messages, listing and container.
#include "tests/compiler/compile_fixture.h"

#include <sstream>

#include "engine/executor/listing.h"

namespace tarvo::compiler::testing {

// Compiles a script and turns what comes back into plain strings and bytes that a test can
// compare. Options are set before Compile runs, and messages are copied even when it fails. The
// listing is built only from a container the compiler handed out, with CR dropped so that
// expectations need only LF. The text helpers then cut pieces out of that listing.
CompileResult CompileWith(TPSPascalCompiler& compiler, std::string_view text, uint8_t options) {
  CompileResult r;
  compiler.CompilerOptions = options;
  r.Ok = compiler.Compile(text);
  for (size_t i = 0; i < compiler.MsgCount(); ++i) {
    const auto& m = compiler.Msg(i);
    r.Messages.push_back(m.KindText() + " " + std::to_string(m.Row()) + ":" +
                         std::to_string(m.Col()) + " " + m.ShortText());
  }
  if (compiler.GetOutput(r.Container)) {
    std::string text8;
    if (executor::ContainerToText(r.Container, text8))
      for (char c : text8)
        if (c != '\r') r.Listing.push_back(c);
  }
  return r;
}

CompileResult CompileScript(std::string_view text, uint8_t options) {
  TPSPascalCompiler compiler;
  return CompileWith(compiler, text, options);
}

std::string ProcCode(const std::string& listing, int index) {
  std::istringstream in(listing);
  std::string line;
  std::string out;
  bool inside = false;
  std::string head = "Proc [" + std::to_string(index) + "]";
  while (std::getline(in, line)) {
    if (line.rfind("Proc [", 0) == 0) {
      // The closing bracket is part of the head, so index 1 does not also select "Proc [10]".
      inside = line.rfind(head, 0) == 0;
      continue;
    }
    if (!inside) continue;
    size_t close = line.find("] ");
    out += line.substr(close + 2) + "\n";
  }
  return out;
}

std::vector<std::string> TypeLines(const std::string& listing) {
  std::istringstream in(listing);
  std::string line;
  std::vector<std::string> out;
  while (std::getline(in, line) && line != "[VARS]")
    if (line.rfind("Type [", 0) == 0) out.push_back(line);
  return out;
}

uint32_t ReadU32(const std::string& s, size_t at) {
  uint32_t v = 0;
  // Reads little-endian from the top byte down: 01 02 00 00 gives 0x0201. A read past the end
  // throws from at().
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(s.at(at + i));
  return v;
}

}  // namespace tarvo::compiler::testing
