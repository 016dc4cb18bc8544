// Filter translation for the file dialogs.
#include "platform/gui/file_filter.h"

namespace tarvo::platform {
namespace {

// Empty pieces are kept, so "a||b" gives three parts and descriptions stay paired with their
// patterns. The parts are views into text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // The last search cannot fail, because a character other than a blank was found above.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "*.txt;*.log" -> "*.txt *.log". Windows matches "*.*" against names without a dot too, so
// it becomes Qt's "*".
std::string QtPatterns(std::string_view patterns) {
  std::string out;
  for (std::string_view pattern : Split(patterns, ';')) {
    pattern = Trim(pattern);
    // Skips what a doubled or trailing ";" leaves behind.
    if (pattern.empty()) continue;
    if (!out.empty()) out += ' ';
    out += pattern == "*.*" ? std::string_view("*") : pattern;
  }
  return out;
}

}  // namespace

std::vector<std::string> QtNameFilters(std::string_view filter) {
  std::vector<std::string> filters;
  if (filter.empty()) return filters;
  const std::vector<std::string_view> parts = Split(filter, '|');
  // Steps pair by pair. "Text|*.txt|All" splits into 3 parts: i = 0 is handled, and i = 2 stops
  // the loop because 3 < 3 is false.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    const std::string patterns = QtPatterns(parts[i + 1]);
    if (patterns.empty()) continue;
    const std::string_view description = Trim(parts[i]);
    // "Logs|*.log; *.txt" becomes "Logs (*.log *.txt)".
    filters.push_back((description.empty() ? patterns : std::string(description)) + " (" +
                      patterns + ")");
  }
  return filters;
}

}  // namespace tarvo::platform
