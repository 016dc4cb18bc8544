// Compiles arbitrary text as a script; what compiles is loaded and listed as well.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/compiler/compiler.h"
#include "engine/executor/listing.h"

// Traps when the compiler accepts a text but the listing refuses the resulting container, so
// rejected input ends normally.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarvo::compiler;
  TPSPascalCompiler compiler;
  compiler.CompilerOptions = icAllowNoBegin | icAllowUnit | icAllowNoEnd;
  std::string text(reinterpret_cast<const char*>(data), size);
  if (compiler.Compile(text)) {
    std::string container;
    std::string listing;
    compiler.GetOutput(container);
    if (!tarvo::executor::ContainerToText(container, listing)) __builtin_trap();
  }
  // Runs after failed compiles too, so formatting is exercised on whatever messages arbitrary text
  // provokes; the formatted text itself is not checked.
  for (size_t i = 0; i < compiler.MsgCount(); ++i)
    (void)compiler.Msg(i).FullText();
  return 0;
}
