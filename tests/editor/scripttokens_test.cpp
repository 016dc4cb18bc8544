// Token kinds the highlighter gives to script text.
#include "editor/scripttokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo::editor {
namespace {

// Feeds short texts to scanTokens and compares the tokens it reports through its callback. The
// helpers turn each token into a "kind:text" string, with the kind's name taken from the style
// table, so a changed style name breaks these expectations too. A scan starts in a given LexState
// and returns the state at its end, which is how a comment left open in one piece of text reaches
// the next.
const char* kindName(TokenKind kind) {
  return tokenStyle(kind).name;
}

// "kind:text" per token, spaces left out, so expectations read like the text.
std::vector<std::string> render(std::string_view text, LexState state = LexState::Code,
                                LexState* end = nullptr) {
  std::vector<std::string> out;
  LexState after = scanTokens(text, state, [&](const Token& t) {
    if (t.kind != TokenKind::Space)
      out.push_back(std::string(kindName(t.kind)) + ":" +
                    std::string(text.substr(t.start, t.length)));
  });
  if (end != nullptr) *end = after;
  return out;
}

struct Case {
  const char* text;
  std::vector<std::string> tokens;
};

TEST(ScriptTokens, KindsOfWordsAndLiterals) {
  // A doubled quote closes one string and opens another, so 'it''s' gives two tokens. An unclosed
  // string ends at the line break. Quotes inside comments and braces inside strings have no
  // effect, and the two bytes of a non-ASCII letter form one symbol.
  const Case cases[] = {
      {"begin End WHILE", {"keyword:begin", "keyword:End", "keyword:WHILE"}},
      {"dirCreate fileexists", {"keyword:dirCreate", "keyword:fileexists"}},
      {"wt_min AL_CLIENT", {"constant:wt_min", "constant:AL_CLIENT"}},
      {"MyVar _x1 beginx", {"identifier:MyVar", "identifier:_x1", "identifier:beginx"}},
      {"42 3.14 1e5", {"number:42", "number:3.14", "number:1e5"}},
      {"x:='it''s';", {"identifier:x", "symbol::=", "string:'it'", "string:'s'", "symbol:;"}},
      {"'open\nX", {"string:'open", "identifier:X"}},
      {"{ note } a", {"comment:{ note }", "identifier:a"}},
      {"{$I inc.tarvo}b", {"preprocessor:{$I inc.tarvo}", "identifier:b"}},
      {"a // rest 'x' {\nb", {"identifier:a", "comment:// rest 'x' {", "identifier:b"}},
      {"(* c *)(a)", {"comment:(* c *)", "symbol:(", "identifier:a", "symbol:)"}},
      {"a/b", {"identifier:a", "symbol:/", "identifier:b"}},
      {"'{' {'}", {"string:'{'", "comment:{'}"}},
      {"x\xc3\xa9y", {"identifier:x", "symbol:\xc3\xa9", "identifier:y"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(render(c.text), c.tokens) << c.text;
}

TEST(ScriptTokens, OpenCommentsCarryOverToTheNextPiece) {
  struct Carry {
    const char* first;
    LexState open;
    const char* second;
    std::vector<std::string> secondTokens;
  };
  // Each open state waits for its own closing mark: the brace in "} *) d" does not end a comment
  // opened with "(*".
  const Carry cases[] = {
      {"a { one", LexState::BraceComment, "two } b", {"comment:two }", "identifier:b"}},
      {"{$IFDEF", LexState::Directive, " X}c", {"preprocessor: X}", "identifier:c"}},
      {"(* one", LexState::ParenComment, "} *) d", {"comment:} *)", "identifier:d"}},
  };
  for (const Carry& c : cases) {
    LexState state;
    render(c.first, LexState::Code, &state);
    EXPECT_EQ(state, c.open) << c.first;
    LexState after;
    EXPECT_EQ(render(c.second, state, &after), c.secondTokens) << c.second;
    EXPECT_EQ(after, LexState::Code);
  }
  // A piece without a closing mark is all comment and hands the same state on.
  LexState still;
  EXPECT_EQ(render("middle", LexState::BraceComment, &still),
            std::vector<std::string>{"comment:middle"});
  EXPECT_EQ(still, LexState::BraceComment);
}

TEST(ScriptTokens, TokensCoverTheTextWithoutGaps) {
  std::string_view text = "program P; { c\n } var s: string; begin s := 'x' + #13; end.\r\n";
  // next is where the following token must start. With no empty tokens and the last one ending at
  // text.size(), each byte, spaces and line breaks included, belongs to exactly one token.
  std::size_t next = 0;
  scanTokens(text, LexState::Code, [&](const Token& t) {
    EXPECT_EQ(t.start, next);
    EXPECT_GT(t.length, 0u);
    next = t.start + t.length;
  });
  EXPECT_EQ(next, text.size());
}

TEST(ScriptTokens, ConstantsWinOverObjects) {
  EXPECT_EQ(classifyWord("WT_MIN"), TokenKind::Constant);
  EXPECT_EQ(classifyWord("wp_tile"), TokenKind::Constant);
  EXPECT_EQ(classifyWord("TStringList"), TokenKind::Keyword);
  // One extra letter makes it an ordinary identifier: the whole word has to match, not just its
  // beginning.
  EXPECT_EQ(classifyWord("TStringLists"), TokenKind::Identifier);
}

}  // namespace
}  // namespace tarvo::editor
