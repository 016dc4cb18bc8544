// The built-in routines every script sees: one entry per routine, contributed by the routine
// groups, and the lookup the host registers them through.
#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "engine/executor/classes.h"

namespace tarvo::builtins {

// One built-in routine: its script name, the exact declaration string the compiler reads, the
// implementation the executor calls with the parameters in declaration order, and the
// description the reference gives it (what it does and returns, what failure looks like, and
// what a Windows name means on Linux). Every routine needs its description.
struct TBuiltinRoutine {
  std::string_view Name;
  std::string_view Decl;
  executor::TPSNativeCall Call;
  std::string_view Doc = {};
};

// A group hands out its table; the table lives as long as the program.
using TBuiltinGroup = std::span<const TBuiltinRoutine> (*)();

// The entry named [name] (any case) among all groups, or nullptr when no group that exists
// provides it yet.
const TBuiltinRoutine* FindBuiltin(std::string_view name);

// The title of the group that provides [routine] (its page in the reference); empty for a
// routine of no group.
std::string_view BuiltinGroupTitle(const TBuiltinRoutine& routine);

// Every routine of every group, group by group in table order.
std::vector<const TBuiltinRoutine*> AllBuiltins();

}  // namespace tarvo::builtins
