// Reading text parameters and writing text results of built-in routines, and the calls of
// routines that map texts to a text.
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

// The call of a routine that computes its text result from its text parameters alone.
template <std::string (*Fn)()>
bool TextCall(executor::TPSExec&, void*, std::span<const executor::TPSValueRef>,
              executor::TPSValueRef result) {
  WriteResultText(result, Fn());
  return true;
}

template <std::string (*Fn)(std::string_view)>
bool TextCall(executor::TPSExec&, void*, std::span<const executor::TPSValueRef> params,
              executor::TPSValueRef result) {
  WriteResultText(result, Fn(TextParam(params, 0)));
  return true;
}

template <std::string (*Fn)(std::string_view, std::string_view)>
bool TextCall(executor::TPSExec&, void*, std::span<const executor::TPSValueRef> params,
              executor::TPSValueRef result) {
  WriteResultText(result, Fn(TextParam(params, 0), TextParam(params, 1)));
  return true;
}

}  // namespace tarvo::builtins
