// Registration of the stream classes and of the constants of the classes library: the
// declarations scripts compile against and the run-time bindings behind them.
#pragma once
#include "engine/compiler/compiler.h"
#include "engine/executor/classes.h"

namespace tarvo::classlib {

// The classes library declares these before any of its types.
void DeclareClassesConstants(compiler::TPSPascalCompiler& c);

void DeclareTStream(compiler::TPSPascalCompiler& c);
void BindTStream(executor::TPSRuntimeClassImporter& ri);
// THandleStream, TFileStream, TSTRINGSTREAM, TCustomMemoryStream, TMemoryStream and
// TResourceStream, in that order.
void DeclareStreamClasses(compiler::TPSPascalCompiler& c);
void BindStreamClasses(executor::TPSRuntimeClassImporter& ri);

}  // namespace tarvo::classlib
