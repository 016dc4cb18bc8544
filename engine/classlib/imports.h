// The standard libraries scripts see: the date routines, the base classes and the classes
// library, each registered with the compiler and then with the executor.
#pragma once
#include "engine/compiler/compiler.h"
#include "engine/executor/classes.h"
#include "engine/executor/exec.h"

namespace tarvo::classlib {

// TDateTime and the date routines (EncodeDate ... StrToDate).
void CompileDateRoutines(compiler::TPSPascalCompiler& comp);
void ExecDateRoutines(executor::TPSExec& exec);

// The types of the base classes, then TObject, TPersistent and TComponent.
void CompileBaseClasses(compiler::TPSPascalCompiler& comp);
void ExecBaseClasses(executor::TPSRuntimeClassImporter& ri);

// The constants and types of the classes library, then its classes in order; [streams]
// adds the stream classes (members that name them are left out without).
void CompileClassesLibrary(compiler::TPSPascalCompiler& comp, bool streams);
void ExecClassesLibrary(executor::TPSRuntimeClassImporter& ri, bool streams);

// The database library: its types, constants and classes in their fixed order, then
// TSQLConnection and TSQLQuery.
void CompileDatabaseLibrary(compiler::TPSPascalCompiler& comp);
void ExecDatabaseLibrary(executor::TPSRuntimeClassImporter& ri);

}  // namespace tarvo::classlib
