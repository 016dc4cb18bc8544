// The class tables of the classes library, one function per class; the library registers
// them in the order of its class list (importclasses.cpp).
#pragma once
#include "engine/classlib/registration.h"

namespace tarvo::classlib {

const TClassDef& StreamClassDef();
const TClassDef& StringsClassDef();
const TClassDef& StringListClassDef();

}  // namespace tarvo::classlib
