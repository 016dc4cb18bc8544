// Translates file-type filters written as "Description|*.a;*.b|..." into Qt's name filters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvo::platform {

// One Qt name filter, "Description (*.a *.b)", per description/pattern pair of [filter].
// Patterns are separated by ";"; "*.*" means every file and becomes "*"; an empty
// description shows the patterns; a trailing description without patterns is dropped.
std::vector<std::string> QtNameFilters(std::string_view filter);

}  // namespace tarvo::platform
