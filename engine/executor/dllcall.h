// The call engine for routines of shared libraries: turns the script's argument slots into a
// native call in the platform's C calling convention (through libffi) and stores the result.
//
// How values travel (value parameter / var parameter / result):
//   integers, Char, WideChar, enumerations, Currency (scaled 64-bit), Single, Double,
//   Extended: by value / address of the variable / returned by value
//   String, PChar: char* to a zero-ended copy / char* to a private buffer of the text's
//     length plus a 0 byte, whose text up to its first 0 byte is stored back after the call /
//     a returned char* whose zero-ended text is copied (nullptr gives the empty text)
//   WideString, UnicodeString: the same with char16_t
//   Pointer: its address / not passed / not returned
//   records and static arrays of the kinds above: address of a copy / address of the
//     variable / not returned
//   dynamic and open arrays of the kinds above: address of a copy of the elements (nullptr
//     when empty) and the highest index as a 64-bit integer / address of the elements
//     themselves, written in place / not returned
// Any other kind (variants, classes, interfaces, procedure pointers, sets) has no native form.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/executor/accessors.h"
#include "engine/executor/dlldecl.h"

namespace tarvo::executor {

// Calls [address] with [args] in declaration order; [byRef] holds one byte per argument,
// non-zero for a var parameter. [result] is the function result's slot, or {nullptr, nullptr}
// for a procedure. [lastError] receives the system's last error code right after the call.
// False, without calling, when a value has no native form or the convention is unknown.
bool CallNativeRoutine(void* address, TPSCallingConvention convention,
                       std::span<const TPSValueRef> args, std::string_view byRef,
                       TPSValueRef result, uint32_t& lastError);

}  // namespace tarvo::executor
