// Feeds arbitrary bytes to the INI engine as file content, then reads and edits it.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "support/bigini.h"

// Lists up to this long are read and rewritten; longer ones (up to the engine's own bound) have
// unit tests and would only slow the search down.
constexpr int32_t kListLimit = 1000;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using tarvo::support::TStrings;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  tarvo::support::TBigIniFile ini("");
  ini.LoadFromStream(in);
  TStrings names;
  ini.ReadSections(names);
  for (const std::string& name : names) {
    TStrings keys;
    ini.ReadSection(name, keys);
    for (const std::string& key : keys)
      ini.ReadInteger(name, key, 0);
    if (ini.ReadInteger(name, "Count", 0) > kListLimit) continue;
    TStrings list;
    ini.ReadNumberedList(name, list, "d");
    ini.WriteNumberedList(name, list);
  }
  if (!names.empty()) {
    ini.WriteString(names.back(), "k", "v");
    ini.DeleteKey(names.front(), "Count");
    ini.EraseSection(names[names.size() / 2]);
  }
  TStrings text;
  ini.SaveToStrings(text);
  return 0;
}
