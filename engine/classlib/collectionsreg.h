// Registration of TCollection, TCollectionItem and TOwnedCollection: their declarations for
// scripts and their run-time bindings.
#pragma once
#include "engine/compiler/compiler.h"
#include "engine/executor/classes.h"

namespace tarvo::classlib {

void DeclareTCollection(compiler::TPSPascalCompiler& c);
void BindTCollection(executor::TPSRuntimeClassImporter& ri);
void DeclareTCollectionItem(compiler::TPSPascalCompiler& c);
void BindTCollectionItem(executor::TPSRuntimeClassImporter& ri);
void DeclareTOwnedCollection(compiler::TPSPascalCompiler& c);
void BindTOwnedCollection(executor::TPSRuntimeClassImporter& ri);

}  // namespace tarvo::classlib
