// The reference's descriptions of the database library: per class, and per type or constant.
#pragma once
#include <span>
#include <string_view>

#include "engine/classlib/registration.h"

namespace tarvo::classlib {

// The descriptions of the class registered as [className] (spelt as registered); empty when
// it has none.
std::span<const TDocDef> DatabaseClassDocs(std::string_view className);
// The description of the type or constant [name]; empty when it has none.
std::string_view DatabaseNameDoc(std::string_view name);

}  // namespace tarvo::classlib
