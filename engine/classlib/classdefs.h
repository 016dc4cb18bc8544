// The class tables of the classes library, one function per class; the library registers
// them in the order of its class list (importclasses.cpp).
#pragma once
#include "engine/classlib/registration.h"

namespace tarvo::classlib {

const TClassDef& StreamClassDef();
const TClassDef& StringsClassDef();
const TClassDef& StringListClassDef();
const TClassDef& BitsClassDef();
const TClassDef& HandleStreamClassDef();
const TClassDef& FileStreamClassDef();
const TClassDef& StringStreamClassDef();
const TClassDef& CustomMemoryStreamClassDef();
const TClassDef& MemoryStreamClassDef();
const TClassDef& ResourceStreamClassDef();
const TClassDef& ParserClassDef();
// TCollectionItem named ahead of TCollection, whose members use it.
const TClassDef& CollectionItemForwardDef();
const TClassDef& CollectionClassDef();
const TClassDef& CollectionItemClassDef();
const TClassDef& OwnedCollectionClassDef();

}  // namespace tarvo::classlib
