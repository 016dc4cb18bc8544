// String list parameters of built-in routines: a var parameter that points at a script's
// variable of a string list class.
#pragma once
#include <span>

#include "engine/classlib/stringlist.h"
#include "engine/executor/classes.h"

namespace tarvo::builtins {

// The Class value of the script variable that var parameter [index] refers to.
void*& ObjectSlot(std::span<const executor::TPSValueRef> params, size_t index);
// The string list in that variable, or nullptr when the variable holds none.
classlib::TStringList* ListParam(std::span<const executor::TPSValueRef> params, size_t index);
// The same for a routine that needs the list: a variable without one raises an error.
classlib::TStringList& RequiredList(std::span<const executor::TPSValueRef> params, size_t index);

}  // namespace tarvo::builtins
