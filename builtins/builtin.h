// The built-in routines every script sees: one entry per routine, contributed by the routine
// groups, and the lookup the host registers them through.
#pragma once
#include <span>
#include <string_view>

#include "engine/executor/classes.h"

namespace tarvo::builtins {

// One built-in routine: its script name, the exact declaration string the compiler reads, and
// the implementation the executor calls with the parameters in declaration order.
struct TBuiltinRoutine {
  std::string_view Name;
  std::string_view Decl;
  executor::TPSNativeCall Call;
};

// A group hands out its table; the table lives as long as the program.
using TBuiltinGroup = std::span<const TBuiltinRoutine> (*)();

// The entry named [name] (any case) among all groups, or nullptr when no group that exists
// provides it yet.
const TBuiltinRoutine* FindBuiltin(std::string_view name);

}  // namespace tarvo::builtins
