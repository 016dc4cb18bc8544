// Registration of TParser: its declaration for scripts and its run-time bindings.
#pragma once
#include "engine/compiler/compiler.h"
#include "engine/executor/classes.h"

namespace tarvo::classlib {

void DeclareTParser(compiler::TPSPascalCompiler& c);
void BindTParser(executor::TPSRuntimeClassImporter& ri);

}  // namespace tarvo::classlib
