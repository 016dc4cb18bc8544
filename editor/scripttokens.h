// The highlighter's view of script text: its token kinds, word lists, styles and the scanner
// that both the editor's lexer and the HTML export use, so screen and export always agree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace tarvo::editor {

// The values double as the editor's style numbers.
enum class TokenKind : int {
  Space,
  Number,
  Comment,
  Identifier,
  Keyword,
  Constant,
  Object,
  Preprocessor,
  String,
  Symbol,
};
inline constexpr int kTokenKindCount = 10;

// What is still open at the end of a piece of text, so that scanning can resume after it.
enum class LexState : int {
  Code,
  BraceComment,  // "{" ... "}"
  Directive,     // "{$" ... "}"
  ParenComment,  // "(*" ... "*)"
};

struct Token {
  std::size_t start;
  std::size_t length;
  TokenKind kind;
};

struct TokenStyle {
  const char* name;
  uint32_t rgb;      // 0xRRGGBB
  bool usesDefault;  // drawn in the editor's normal text colour, rgb unused
  bool bold;
  bool italic;
};

const TokenStyle& tokenStyle(TokenKind kind);

bool isWordChar(char c);

// Looks [word] up with letter case ignored: keyword, then constant, then object, else identifier.
TokenKind classifyWord(std::string_view word);

// Scans [text] starting in [state], calls [onToken] for each token in order (the tokens cover the
// text without gaps) and returns the state at the end of [text], for the text that follows.
LexState scanTokens(std::string_view text, LexState state,
                    const std::function<void(const Token&)>& onToken);

}  // namespace tarvo::editor
