// Joins the tables of the routine groups into one lookup by name.
#include "builtins/builtin.h"

#include <string>
#include <unordered_map>

#include "builtins/base64.h"
#include "builtins/caller.h"
#include "builtins/cipher.h"
#include "builtins/dates.h"
#include "builtins/debugroutines.h"
#include "builtins/dialogs.h"
#include "builtins/files.h"
#include "builtins/folders.h"
#include "builtins/inifiles.h"
#include "builtins/lists.h"
#include "builtins/paths.h"
#include "builtins/random.h"
#include "builtins/shellroutines.h"
#include "builtins/strings.h"
#include "builtins/sysinfo.h"
#include "engine/executor/pshelpers.h"

namespace tarvo::builtins {

namespace {

// Every routine group, one line each; a new group adds its line here and nothing else.
constexpr TBuiltinGroup kGroups[] = {
    StringRoutines, PathRoutines,   SysInfoRoutines, DebugRoutines,  DateRoutines,
    RandomRoutines, CipherRoutines, Base64Routines,  DialogRoutines, ShellRoutines,
    FileRoutines,   FolderRoutines, IniRoutines,     ListRoutines,   CallerRoutines,
};

// Built once: the host looks up every routine on every compilation.
const std::unordered_map<std::string, const TBuiltinRoutine*>& Index() {
  static const auto index = [] {
    std::unordered_map<std::string, const TBuiltinRoutine*> map;
    for (TBuiltinGroup group : kGroups)
      for (const TBuiltinRoutine& r : group())
        map.emplace(executor::FastUppercase(r.Name), &r);
    return map;
  }();
  return index;
}

}  // namespace

const TBuiltinRoutine* FindBuiltin(std::string_view name) {
  auto it = Index().find(executor::FastUppercase(name));
  return it == Index().end() ? nullptr : it->second;
}

}  // namespace tarvo::builtins
