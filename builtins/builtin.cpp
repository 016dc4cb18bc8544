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

struct TGroup {
  TBuiltinGroup Routines;
  std::string_view Title;  // the group's page in the reference
};

// Every routine group, one line each; a new group adds its line here and nothing else.
constexpr TGroup kGroups[] = {
    {StringRoutines, "Strings"},
    {PathRoutines, "File names"},
    {SysInfoRoutines, "System information"},
    {DebugRoutines, "Debug output"},
    {DateRoutines, "Dates and times"},
    {RandomRoutines, "Random numbers"},
    {CipherRoutines, "Text cipher and Base64"},
    {Base64Routines, "Text cipher and Base64"},
    {DialogRoutines, "Dialogs"},
    {ShellRoutines, "Running programs"},
    {FileRoutines, "Files"},
    {FolderRoutines, "Folders"},
    {IniRoutines, "INI files"},
    {ListRoutines, "String lists"},
    {CallerRoutines, "Arguments, environment and standard streams"},
};

// Built once: the host looks up every routine on every compilation.
const std::unordered_map<std::string, const TBuiltinRoutine*>& Index() {
  static const auto index = [] {
    std::unordered_map<std::string, const TBuiltinRoutine*> map;
    for (const TGroup& group : kGroups)
      for (const TBuiltinRoutine& r : group.Routines())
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

std::string_view BuiltinGroupTitle(const TBuiltinRoutine& routine) {
  for (const TGroup& group : kGroups) {
    std::span<const TBuiltinRoutine> table = group.Routines();
    if (!table.empty() && &routine >= table.data() && &routine < table.data() + table.size())
      return group.Title;
  }
  return {};
}

std::vector<const TBuiltinRoutine*> AllBuiltins() {
  std::vector<const TBuiltinRoutine*> all;
  for (const TGroup& group : kGroups)
    for (const TBuiltinRoutine& r : group.Routines())
      all.push_back(&r);
  return all;
}

}  // namespace tarvo::builtins
