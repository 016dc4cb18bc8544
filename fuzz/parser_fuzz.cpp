// Runs the text parser over arbitrary text, reading every token in every form: any crash or
// undefined behaviour is a fault, and the parser must move forward through the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/classlib/parser.h"
#include "engine/classlib/streams.h"

namespace {

using tarvo::classlib::EParserError;
using tarvo::classlib::TParser;

// Reads the current token as the value its kind promises; a number too large for its type
// may still refuse.
void ReadToken(TParser& p, tarvo::classlib::TMemoryStream& binary) {
  p.TokenString();
  try {
    if (p.Token() == tarvo::classlib::toInteger) p.TokenInt();
    if (p.Token() == tarvo::classlib::toFloat) p.TokenFloat();
  } catch (const EParserError&) {
  }
  if (p.Token() == '{') p.HexToBinary(binary);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tarvo::classlib::TStringStream source(text);
  tarvo::classlib::TMemoryStream binary;
  try {
    TParser p(source);
    int32_t last = -1;
    while (p.Token() != tarvo::classlib::toEOF) {
      if (p.SourcePos() <= last || p.SourcePos() >= static_cast<int32_t>(size)) std::abort();
      last = p.SourcePos();
      ReadToken(p, binary);
      if (p.Token() != tarvo::classlib::toEOF) p.NextToken();
    }
  } catch (const EParserError&) {
  }
  return 0;
}
