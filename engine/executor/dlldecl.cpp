// Writing and reading the import declaration of a shared-library routine.
#include "engine/executor/dlldecl.h"

namespace tarvo::executor {

namespace {

// The calling-convention, delay-load and altered-search-path bytes.
constexpr size_t kFlagBytes = 3;

// Takes the text up to the next byte 0 from [rest] into [out]; false without one.
bool TakeZeroEnded(std::string_view& rest, std::string& out) {
  size_t end = rest.find('\0');
  if (end == std::string_view::npos) return false;
  out = std::string(rest.substr(0, end));
  rest.remove_prefix(end + 1);
  return true;
}

}  // namespace

std::string EncodeDllImportDecl(const TPSDllImportDecl& decl) {
  std::string s(kDllDeclPrefix);
  s += decl.Library;
  s.push_back('\0');
  s += decl.Routine;
  s.push_back('\0');
  s.push_back(static_cast<char>(decl.CallingConv));
  s.push_back(decl.DelayLoad ? 1 : 0);
  s.push_back(decl.AlteredSearchPath ? 1 : 0);
  s += decl.Shape;
  return s;
}

bool DecodeDllImportDecl(std::string_view text, TPSDllImportDecl& out) {
  if (!text.starts_with(kDllDeclPrefix)) return false;
  std::string_view rest = text.substr(kDllDeclPrefix.size());
  if (!TakeZeroEnded(rest, out.Library) || !TakeZeroEnded(rest, out.Routine)) return false;
  if (rest.size() <= kFlagBytes) return false;
  out.CallingConv = static_cast<TPSCallingConvention>(rest[0]);
  out.DelayLoad = rest[1] != 0;
  out.AlteredSearchPath = rest[2] != 0;
  out.Shape = std::string(rest.substr(kFlagBytes));
  return true;
}

}  // namespace tarvo::executor
