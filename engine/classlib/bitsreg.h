// Registration of TBits: its declaration for scripts and its run-time bindings.
#pragma once
#include "engine/compiler/compiler.h"
#include "engine/executor/classes.h"

namespace tarvo::classlib {

void DeclareTBits(compiler::TPSPascalCompiler& c);
void BindTBits(executor::TPSRuntimeClassImporter& ri);

}  // namespace tarvo::classlib
