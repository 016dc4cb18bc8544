// Filter translation for the file dialogs.
#include "platform/gui/file_filter.h"

#include "platform/file_filter.h"

namespace tarvo::platform {

// Windows matches "*.*" against names without a dot too, so it becomes Qt's "*".
std::vector<std::string> QtNameFilters(std::string_view filter) {
  std::vector<std::string> filters;
  for (const TFileFilter& f : ParseFileFilter(filter)) {
    std::string patterns;
    for (const std::string& pattern : f.Patterns) {
      if (!patterns.empty()) patterns += ' ';
      patterns += pattern == "*.*" ? "*" : pattern;
    }
    filters.push_back((f.Description.empty() ? patterns : f.Description) + " (" + patterns + ")");
  }
  return filters;
}

}  // namespace tarvo::platform
