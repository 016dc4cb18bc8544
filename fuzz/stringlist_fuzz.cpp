// Reads arbitrary bytes as CommaText and as Text: any crash, hang or undefined behaviour is a
// fault, CommaText must read back as the same lines, and so must Text when no line holds a
// line break of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/classlib/stringlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using tarvo::classlib::TStringList;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  TStringList list;
  list.SetCommaText(text);
  TStringList back;
  back.SetCommaText(list.CommaText());
  if (!back.Equals(list)) std::abort();

  bool breaks = false;
  for (int32_t i = 0; i < list.Count(); ++i)
    breaks = breaks || list.Strings(i).find_first_of("\r\n") != std::string::npos;
  TStringList lines;
  lines.SetText(list.GetText());
  if (!breaks && !lines.Equals(list)) std::abort();

  lines.SetText(text);
  for (int32_t i = 0; i < lines.Count(); ++i)
    (void)lines.Values(lines.Names(i));
  return 0;
}
