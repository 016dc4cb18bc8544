// The import declaration of a shared-library routine: the bytes the compiler writes for an
// `external` routine and the "dll" special handler reads back when it binds the routine.
//
// Layout: "dll:", the library name, byte 0, the routine name, byte 0, one calling-convention
// byte, the delay-load byte, the altered-search-path byte, then the parameter shape string
// (a result byte, then one byte per parameter, non-zero for a var or out parameter).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo::executor {

// The prefix that sends a declaration to the "dll" special handler.
inline constexpr std::string_view kDllDeclPrefix = "dll:";
inline constexpr std::string_view kDllHandlerName = "dll";

// The calling-convention codes of native calls.
enum class TPSCallingConvention : uint8_t {
  cdRegister = 0,
  cdPascal = 1,
  cdCdecl = 2,
  cdStdCall = 3,
  cdSafeCall = 4,
};

struct TPSDllImportDecl {
  std::string Library;
  std::string Routine;
  TPSCallingConvention CallingConv = TPSCallingConvention::cdRegister;
  bool DelayLoad = false;
  bool AlteredSearchPath = false;
  std::string Shape;
};

std::string EncodeDllImportDecl(const TPSDllImportDecl& decl);
// False when [text] is not a complete import declaration: wrong prefix, a name without its
// closing byte 0, missing flag bytes or an empty shape string.
bool DecodeDllImportDecl(std::string_view text, TPSDllImportDecl& out);

}  // namespace tarvo::executor
