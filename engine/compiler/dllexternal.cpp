// Reading `external` texts of shared-library routines and registering the routines they name.
#include "engine/compiler/dllexternal.h"

#include <memory>

#include "engine/executor/pshelpers.h"

namespace tarvo::compiler {

namespace {

using executor::TPSCallingConvention;

constexpr char kQuote = '"';
constexpr char kBlank = ' ';

struct TConventionWord {
  std::string_view Word;
  TPSCallingConvention Code;
};

constexpr TConventionWord kConventions[] = {
    {"STDCALL", TPSCallingConvention::cdStdCall},
    {"CDECL", TPSCallingConvention::cdCdecl},
    {"REGISTER", TPSCallingConvention::cdRegister},
    {"PASCAL", TPSCallingConvention::cdPascal},
};

// Library = '"' text '"' | text without blank. Without a blank anywhere in [rest] the whole
// of it names the library, quotes stripped; otherwise [remains] gets what follows the name.
std::string_view SplitLibrary(std::string_view rest, std::string& library) {
  if (rest.starts_with(kQuote)) {
    std::string_view inner = rest.substr(1);
    size_t close = inner.find(kQuote);
    library = std::string(inner.substr(0, close));
    if (close == std::string_view::npos) return {};
    std::string_view after = inner.substr(close + 1);
    if (after.starts_with(kBlank)) after.remove_prefix(1);
    return after;
  }
  size_t blank = rest.find(kBlank);
  library = std::string(rest.substr(0, blank));
  return rest.substr(blank + 1);
}

std::string_view StripQuotes(std::string_view name) {
  if (name.starts_with(kQuote)) name.remove_prefix(1);
  if (name.ends_with(kQuote)) name.remove_suffix(1);
  return name;
}

// Options = word {' ' word}; every word, the empty one included, must be a known option.
bool ReadOptions(std::string_view options, executor::TPSDllImportDecl& out) {
  while (true) {
    size_t blank = options.find(kBlank);
    std::string word = executor::FastUppercase(options.substr(0, blank));
    if (word == "DELAYLOAD")
      out.DelayLoad = true;
    else if (word == "LOADWITHALTEREDSEARCHPATH")
      out.AlteredSearchPath = true;
    else
      return false;
    if (blank == std::string_view::npos) return true;
    options.remove_prefix(blank + 1);
  }
}

bool ReadConvention(std::string_view word, TPSCallingConvention& code) {
  std::string upper = executor::FastUppercase(word);
  for (const TConventionWord& c : kConventions) {
    if (c.Word == upper) {
      code = c.Code;
      return true;
    }
  }
  return false;
}

}  // namespace

// Text = routine '@' library [' ' convention {' ' option}]
TDllTextResult ParseDllExternalText(std::string_view text, executor::TPSDllImportDecl& out) {
  size_t at = text.rfind('@');
  // Names end at a byte 0 in the import declaration and in the system's calls alike, so a
  // text holding one could only name something else than it says.
  if (at == std::string_view::npos || text.find('\0') != std::string_view::npos)
    return TDllTextResult::InvalidExternal;
  out.Routine = std::string(text.substr(0, at));
  std::string_view rest = text.substr(at + 1);
  out.CallingConv = TPSCallingConvention::cdRegister;
  out.DelayLoad = false;
  out.AlteredSearchPath = false;
  if (rest.find(kBlank) == std::string_view::npos) {
    out.Library = std::string(StripQuotes(rest));
    return TDllTextResult::Ok;
  }
  std::string_view remains = SplitLibrary(rest, out.Library);
  std::string_view convention = remains;
  size_t blank = remains.find(kBlank);
  if (blank != std::string_view::npos) {
    convention = remains.substr(0, blank);
    if (!ReadOptions(remains.substr(blank + 1), out)) return TDllTextResult::InvalidExternal;
  }
  if (!ReadConvention(convention, out.CallingConv)) return TDllTextResult::InvalidCallingConvention;
  return TDllTextResult::Ok;
}

TPSRegProc* DllExternalProc(TPSPascalCompiler& sender, const TPSParametersDecl& decl,
                            const std::string& name, const std::string& text) {
  executor::TPSDllImportDecl import;
  switch (ParseDllExternalText(text, import)) {
    case TDllTextResult::InvalidExternal:
      sender.MakeError({}, ecCustomError, std::string(kInvalidExternal));
      return nullptr;
    case TDllTextResult::InvalidCallingConvention:
      sender.MakeError({}, ecCustomError, std::string(kInvalidCallingConvention));
      return nullptr;
    case TDllTextResult::Ok:
      break;
  }
  import.Shape = TPSPascalCompiler::ImportDescriptor(decl);
  auto rp = std::make_unique<TPSRegProc>();
  rp->ProcName.Set(name);
  rp->Decl = decl;
  // The output carries an empty name, so the loader binds the routine by its declaration.
  rp->ExportName = false;
  rp->ImportDecl = executor::EncodeDllImportDecl(import);
  return sender.AddRegProc(std::move(rp));
}

}  // namespace tarvo::compiler
