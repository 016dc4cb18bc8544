// Joins the tables of the routine groups into one lookup by name.
#include "builtins/builtin.h"

#include <string>
#include <vector>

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

// Routine names as scripts write them, in any case.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (executor::UpperChar(a[i]) != executor::UpperChar(b[i])) return false;
  return true;
}

// Every routine by name, in any case: open addressing on the case-folded hash, with no copy
// of a name. Where two groups name the same routine, the first group's is found.
class TIndex {
 public:
  TIndex() {
    size_t count = 0;
    for (const TGroup& group : kGroups)
      count += group.Routines().size();
    size_t slots = 16;
    while (slots < 2 * count)
      slots *= 2;
    fSlots.resize(slots);
    for (const TGroup& group : kGroups)
      for (const TBuiltinRoutine& r : group.Routines()) {
        const uint32_t hash = executor::MakeUpperHash(r.Name);
        TSlot& slot = fSlots[SlotOf(r.Name, hash)];
        if (slot.Routine == nullptr) slot = {hash, &r};
      }
  }
  const TBuiltinRoutine* Find(std::string_view name) const {
    return fSlots[SlotOf(name, executor::MakeUpperHash(name))].Routine;
  }

 private:
  struct TSlot {
    uint32_t Hash = 0;
    const TBuiltinRoutine* Routine = nullptr;
  };
  // The slot of [name]'s routine, or the free slot where it would go.
  size_t SlotOf(std::string_view name, uint32_t hash) const {
    const size_t mask = fSlots.size() - 1;
    // Fibonacci hashing spreads the name hash, whose low bits follow the last letters.
    size_t at = static_cast<size_t>((hash * 0x9E3779B1u) >> 8) & mask;
    while (fSlots[at].Routine != nullptr &&
           !(fSlots[at].Hash == hash && SameName(fSlots[at].Routine->Name, name)))
      at = (at + 1) & mask;
    return at;
  }

  std::vector<TSlot> fSlots;  // a power of two in size, at most half used
};

// Built once: the host looks up every routine on every compilation.
const TIndex& Index() {
  static const TIndex index;
  return index;
}

}  // namespace

const TBuiltinRoutine* FindBuiltin(std::string_view name) {
  return Index().Find(name);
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
