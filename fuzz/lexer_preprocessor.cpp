// Fuzzes the lexer and the preprocessor with arbitrary bytes: every input must give a token
// stream or a preprocessor exception, never a crash or a hang.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/compiler/lexer.h"
#include "engine/compiler/messages.h"
#include "engine/compiler/preprocessor.h"

namespace {

using namespace tarvo::compiler;

// Lexes [text] to its end, keeping everything, and records an error at the place a lexical
// error stops it.
void Lex(const std::string& text, TPSPascalCompilerMessages& messages) {
  TPSPascalParser parser;
  parser.SetKeepComments(true);
  parser.SetKeepWhitespace(true);
  parser.SetOnLexError([&messages](TPSPascalParser& p, TPSLexError error) {
    messages.Add(std::make_unique<TPSPascalCompilerError>(ErrorTypeOfLexError(error), "", ""))
        .SetParserPos(p);
  });
  for (parser.LoadText(text); parser.TokenKind() != tkEOF; parser.NextToken()) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  TPSPascalCompilerMessages messages;
  Lex(text, messages);

  // Every include file is the input itself (so self-inclusion cycles are reached), except
  // names starting with 'x', which are missing.
  TPSPreProcessor pp;
  pp.SetMainFileName("main");
  pp.SetMainFile(text);
  pp.SetOnNeedFile(
      [&text](TPSPreProcessor&, const std::string&, std::string& name, std::string& output) {
        if (!name.empty() && name[0] == 'x') return false;
        output = text;
        return true;
      });
  std::string out;
  try {
    pp.Run("main", out);
  } catch (const EPSPreProcessor&) {
    return 0;
  }
  // Blanking keeps every byte of the main text up to its end (a NUL byte ends a text).
  if (out.size() < std::min(text.find('\0'), text.size())) __builtin_trap();
  Lex(out, messages);
  pp.TranslateMessages(messages);
  for (size_t i = 0; i < messages.Count(); ++i)
    if (messages.At(i).FullText().empty()) __builtin_trap();
  return 0;
}
