// Reading a routine's arguments by position, for the groups whose routines take plain values.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "engine/executor/accessors.h"

namespace tarvo::builtins {

inline std::string TextParam(std::span<const executor::TPSValueRef> params, size_t index) {
  return std::string(executor::ReadText(params[index].Data, params[index].Type).view());
}

inline int32_t IntParam(std::span<const executor::TPSValueRef> params, size_t index) {
  return executor::ReadInt32(params[index].Data, params[index].Type);
}

}  // namespace tarvo::builtins
