// Reads arbitrary `external` texts of shared-library routines: any crash or undefined
// behaviour is a fault, and the import declaration of a text that reads must decode back to
// the same names, convention and flags.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/compiler/dllexternal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarvo;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  executor::TPSDllImportDecl decl;
  if (compiler::ParseDllExternalText(text, decl) != compiler::TDllTextResult::Ok) return 0;
  decl.Shape = "\1";
  executor::TPSDllImportDecl back;
  if (!executor::DecodeDllImportDecl(executor::EncodeDllImportDecl(decl), back)) std::abort();
  if (back.Library != decl.Library || back.Routine != decl.Routine ||
      back.CallingConv != decl.CallingConv || back.DelayLoad != decl.DelayLoad ||
      back.AlteredSearchPath != decl.AlteredSearchPath || back.Shape != decl.Shape)
    std::abort();
  return 0;
}
