// Reading text parameters and writing text results of built-in routines.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "engine/executor/accessors.h"

namespace tarvo::builtins {

inline std::string TextParam(std::span<const executor::TPSValueRef> params, size_t index) {
  executor::PSString text = executor::ReadText(params[index].Data, params[index].Type);
  return std::string(text.view());
}

inline void WriteResultText(executor::TPSValueRef result, std::string_view text) {
  executor::WriteText(result.Data, result.Type, executor::PSString(text));
}

}  // namespace tarvo::builtins
