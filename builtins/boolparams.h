// Boolean parameters and results of built-in routines, and the call of a routine that answers
// yes or no for one file name.
#pragma once
#include <span>
#include <string>

#include "builtins/paths.h"
#include "builtins/textparams.h"
#include "engine/executor/accessors.h"

namespace tarvo::builtins {

inline bool BoolParam(std::span<const executor::TPSValueRef> params, size_t index) {
  return executor::ReadInt32(params[index].Data, params[index].Type) != 0;
}

inline void WriteResultBool(executor::TPSValueRef result, bool value) {
  executor::WriteInt(result.Data, result.Type, value ? 1 : 0);
}

// [Fn] gets the script's name with '\' read as the platform's delimiter.
template <bool (*Fn)(const std::string&)>
bool PathTest(executor::TPSExec&, void*, std::span<const executor::TPSValueRef> params,
              executor::TPSValueRef result) {
  WriteResultBool(result, Fn(NativePath(TextParam(params, 0))));
  return true;
}

}  // namespace tarvo::builtins
