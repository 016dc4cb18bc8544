// The compile-time half of shared-library routine imports: reading the text of an
// `external` declaration ("Routine@library convention options") into an import declaration.
#pragma once

#include <string>
#include <string_view>

#include "engine/compiler/compiler.h"
#include "engine/executor/dlldecl.h"

namespace tarvo::compiler {

inline constexpr std::string_view kInvalidExternal = "Invalid External";
inline constexpr std::string_view kInvalidCallingConvention = "Invalid Calling Convention";

enum class TDllTextResult { Ok, InvalidExternal, InvalidCallingConvention };

// Reads [text] into the names, calling convention and flags of [out] (its Shape is left
// alone). Option words are checked before the convention word, so a text with both faults
// is an invalid external; so is a text holding a byte 0.
TDllTextResult ParseDllExternalText(std::string_view text, executor::TPSDllImportDecl& out);

// The external-declaration hook: a registered procedure named [name] whose import
// declaration binds it to the routine [text] names, or nullptr after recording the error.
TPSRegProc* DllExternalProc(TPSPascalCompiler& sender, const TPSParametersDecl& decl,
                            const std::string& name, const std::string& text);

}  // namespace tarvo::compiler
