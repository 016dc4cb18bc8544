// Taking apart the file-type filters of the file dialogs.
#include "platform/file_filter.h"

namespace tarvo::platform {
namespace {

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
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::vector<TFileFilter> ParseFileFilter(std::string_view filter) {
  std::vector<TFileFilter> filters;
  if (filter.empty()) return filters;
  const std::vector<std::string_view> parts = Split(filter, '|');
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    TFileFilter f{std::string(Trim(parts[i])), {}};
    for (std::string_view pattern : Split(parts[i + 1], ';')) {
      pattern = Trim(pattern);
      if (!pattern.empty()) f.Patterns.emplace_back(pattern);
    }
    if (!f.Patterns.empty()) filters.push_back(std::move(f));
  }
  return filters;
}

}  // namespace tarvo::platform
