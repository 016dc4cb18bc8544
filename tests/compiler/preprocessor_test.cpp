// Tests of the preprocessor: chunking, conditionals, includes, failures and position mapping.
#include "engine/compiler/preprocessor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tarvo::compiler {
namespace {

// Expected outputs are written with '~' for each blanked byte.
std::string Blanked(std::string pattern) {
  // The loop variable is a reference, so the copy taken as parameter is changed in place. Each '~'
  // becomes one blank and the length stays the same, which lets the patterns be counted against
  // source offsets. A real '~' in an expected output can't be written this way.
  for (char& c : pattern)
    if (c == '~') c = ' ';
  return pattern;
}

// A preprocessor whose main file is "main.tarvo" with [text] and whose include files
// come from [files].
struct Script {
  TPSPreProcessor pp;
  std::map<std::string, std::string> files;
  std::vector<std::string> requests;  // "calling>requested" per need-file call

  explicit Script(std::string text) {
    pp.SetMainFileName("main.tarvo");
    pp.SetMainFile(std::move(text));
    // The callback captures this, so a Script must stay where it was built. A copied or moved one
    // would keep a callback that fills the old object's requests and reads the old object's files.
    pp.SetOnNeedFile([this](TPSPreProcessor&, const std::string& calling, std::string& name,
                            std::string& output) {
      // The request is noted before the lookup, so files that are not found are listed as well.
      // The main file's text comes from SetMainFile and does not show up here when Run starts.
      requests.push_back(calling + ">" + name);
      auto it = files.find(name);
      // Returning false is how a test gets the "Unable to find file" failure; leaving a name out
      // of files is enough.
      if (it == files.end()) return false;
      output = it->second;
      return true;
    });
  }
  std::string Run() {
    std::string out;
    pp.Run("main.tarvo", out);
    return out;
  }
  // The failure text of a run, or "" when it succeeds.
  std::string Failure() {
    // Just the preprocessor's own exception is turned into text. Anything else leaves this method
    // and fails the test.
    try {
      Run();
    } catch (const EPSPreProcessor& e) {
      return e.what();
    }
    return "";
  }
};

struct Chunk {
  TPSPascalPreProcessorType kind;
  std::string text;
  uint32_t row;
  uint32_t col;
  // The defaulted comparison covers all four fields, so a wrong row or column fails a chunk just
  // as a wrong text does.
  bool operator==(const Chunk&) const = default;
};

// The test framework uses this to print chunks when the lists differ; without it the output would
// be raw bytes.
std::ostream& operator<<(std::ostream& os, const Chunk& c) {
  return os << "{" << int(c.kind) << " '" << c.text << "' " << c.row << ":" << c.col << "}";
}

TEST(PreProcessorParser, ChunksAndLineStarts) {
  // The text puts the edge cases side by side: a doubled quote inside a string, "(" without "*", a
  // directive inside a line comment, all three line breaks (\n, \r\n and a lone \r), a string left
  // open at a line end and a directive left open at the end of the text.
  const std::string text = "a'b''c'(x(*\n*)//c {$I x}\r\n{$D}{c}/z\r'open\nq{$I";
  TPSPascalPreProcessorParser parser;
  std::vector<std::pair<uint32_t, size_t>> lines;
  parser.SetOnNewLine([&lines](TPSPascalPreProcessorParser&, uint32_t row, size_t start) {
    lines.emplace_back(row, start);
  });
  std::vector<Chunk> chunks;
  // SetText already stands on the first chunk, so the loop reads before it calls Next. Row and
  // column belong to the start of a chunk: the comment "(*\n*)" is listed at 1:10, and the chunk
  // after it at 2:3, behind the two characters "*)".
  for (parser.SetText(text); parser.Token() != ptEOF; parser.Next())
    chunks.push_back({parser.Token(), std::string(parser.TokenText()), parser.Row(), parser.Col()});
  const std::vector<Chunk> expected = {
      {ptOther, "a", 1, 1},     {ptOther, "'b''c'", 1, 2},  {ptOther, "(", 1, 8},
      {ptOther, "x", 1, 9},     {ptOther, "(*\n*)", 1, 10}, {ptOther, "//c {$I x}", 2, 3},
      {ptOther, "\r\n", 2, 13}, {ptDefine, "{$D}", 3, 1},   {ptOther, "{c}", 3, 5},
      {ptOther, "/", 3, 8},     {ptOther, "z\r", 3, 9},     {ptOther, "'open", 4, 1},
      {ptOther, "\nq", 4, 6},   {ptDefine, "{$I", 5, 2},
  };
  EXPECT_EQ(chunks, expected);
  const std::vector<std::pair<uint32_t, size_t>> expectedLines = {
      {1, 0}, {2, 12}, {3, 26}, {4, 36}, {5, 42}};
  // Each entry is a row and the offset of its first byte. Row 3 starts at 26 because \r\n at 24
  // and 25 counts as one break, and row 4 at 36 because the lone \r at 35 counts as a break too.
  EXPECT_EQ(lines, expectedLines);
  EXPECT_EQ(parser.TokenPos(), text.size());
}

TEST(PreProcessor, OutputKeepsEveryOffset) {
  struct Case {
    std::string source;
    std::string expected;  // '~' = blank
  };
  // Directives and skipped text turn into blanks of equal length. In the first row the 10, 1 and 7
  // bytes before b give 18 blanks. Line breaks in skipped text are blanked as well, so rows can't
  // be counted from the output. A malformed DEFINE in a skipped part raises nothing, directives
  // inside strings and comments stay as text, and a zero byte ends the input, which is why the
  // {$FOO} behind it doesn't fail.
  const std::vector<Case> cases = {
      {"{$IFDEF X}a{$ELSE}b{$ENDIF}", "~~~~~~~~~~~~~~~~~~b~~~~~~~~"},
      {"{$DEFINE x}{$IFDEF X}y{$ENDIF}", "~~~~~~~~~~~~~~~~~~~~~y~~~~~~~~"},
      {"{$ifndef X}y{$else}n{$endif}", "~~~~~~~~~~~y~~~~~~~~~~~~~~~~"},
      {"{$IFDEF X   }a{$ENDIF X}b", "~~~~~~~~~~~~~~~~~~~~~~~~b"},
      {"{$IFDEF N}{$IFDEF M}a{$ELSE}b{$ENDIF}{$ELSE}c{$ENDIF}",
       "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~c~~~~~~~~"},
      {"{$DEFINE A}{$UNDEF a}{$IFDEF A}x{$ENDIF}", "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~"},
      {"{$IFDEF N}{$DEFINE A}{$DEFINE A B}{$ENDIF}{$IFDEF A}x{$ENDIF}",
       "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~"},
      {"{$IFDEF VER23}a{$ENDIF}{$IFDEF CPU386}b{$ENDIF}"
       "{$IFDEF MSWINDOWS}c{$ENDIF}{$IFDEF WIN32}d{$ENDIF}",
       "~~~~~~~~~~~~~~a~~~~~~~~~~~~~~~~~~~~~~~b~~~~~~~~~~~~~~~~~~~~~~~~~~c~~~~~~~~~~~~~~~~~~~~~~d~"
       "~~~~~~~"},
      {"{$IFDEF N}a\r\n'b'{$ENDIF}\nc", "~~~~~~~~~~~~~~~~~~~~~~~~\nc"},
      {"'{$I x}' (* {$I x} *) // {$I x}\n(*$I x*)", "'{$I x}' (* {$I x} *) // {$I x}\n(*$I x*)"},
      {std::string("x\0{$FOO}", 8), "x"},
      {"", ""},
  };
  for (const auto& c : cases) {
    Script s(c.source);
    EXPECT_EQ(s.Run(), Blanked(c.expected)) << c.source;
  }
}

TEST(PreProcessor, FailureTexts) {
  struct Case {
    std::string source;
    std::string failure;
  };
  // Positions name the start of the directive, and a tab counts as one column, hence 2:2. A second
  // blank before the name already counts as too many parameters. Skipped parts are still checked
  // for unknown directives and for the parameters of nested conditionals. A missing ENDIF is
  // reported without a position. Including main.tarvo yields the main text again, so it runs into
  // the nesting limit and not into a missing file.
  const std::vector<Case> cases = {
      {"{$DEFINE A B}", "Too many parameters at 1:1"},
      {"x\r\n\t{$UNDEF A B}", "Too many parameters at 2:2"},
      {"{$IFDEF A B}{$ENDIF}", "Too many parameters at 1:1"},
      {"{$IFDEF N}{$IFNDEF A B}{$ENDIF}{$ENDIF}", "Too many parameters at 1:11"},
      {"{$IFDEF A}{$ELSE x}{$ENDIF}", "Too many parameters at 1:11"},
      {"{$DEFINE  A}", "Too many parameters at 1:1"},
      {"a\n\n\n\n{$FOO}", "Unknown compiler directives at 5:1"},
      {"{$IFDEF N}\n  {$FOO}{$ENDIF}", "Unknown compiler directives at 2:3"},
      {"{$}", "Unknown compiler directives at 1:1"},
      {"{$IFDEF A}{$ELSE}{$ELSE}{$ENDIF}", "Can't use ELSE twice at 1:18"},
      {"{$ELSE}", "No IFDEF for ELSE at 1:1"},
      {"{$IFDEF A}{$ENDIF}\n {$ENDIF}", "No IFDEF for ENDIF at 2:2"},
      {"{$IFDEF A}", "Define not closed"},
      {"{$I inc.tarvo}", "Unable to find file 'inc.tarvo' used from 'main.tarvo'"},
      {"{$I main.tarvo}",
       "Too many nested include files while processing 'main.tarvo' from 'main.tarvo'"},
  };
  for (const auto& c : cases) {
    Script s(c.source);
    EXPECT_EQ(s.Failure(), c.failure) << c.source;
  }
}

TEST(PreProcessor, OpenConditionalFailsAfterTheWholeOutput) {
  Script s("{$IFDEF A}x");
  // The old content shows that Run replaces the string instead of appending to it. The error for
  // the open conditional comes once the whole text is processed, so the caller has the complete
  // output in spite of the exception.
  std::string out = "stale";
  EXPECT_THROW(s.pp.Run("main.tarvo", out), EPSPreProcessor);
  EXPECT_EQ(out, Blanked("~~~~~~~~~~~"));
}

TEST(PreProcessor, MissingMainFileAndNoCallback) {
  TPSPreProcessor pp;
  pp.SetMainFileName("main.tarvo");
  std::string out;
  try {
    // The name differs from the main file and no callback is set, so there is no source for the
    // text. The file is asked for by Run itself, which leaves the "used from" part empty.
    pp.Run("other.tarvo", out);
    FAIL() << "no exception";
  } catch (const EPSPreProcessor& e) {
    EXPECT_STREQ(e.what(), "Unable to find file 'other.tarvo' used from ''");
  }
}

TEST(PreProcessor, IncludeDepthLimit) {
  // main includes f1, f1 includes f2 ... : f20 is the deepest allowed file.
  for (int deepest : {20, 21}) {
    Script s("{$I f1}");
    // Builds a chain in which each file includes the next one, and the deepest holds plain text.
    // With 20 the run succeeds; with 21 the include of f21 inside f20 is refused.
    for (int i = 1; i < deepest; ++i)
      s.files["f" + std::to_string(i)] = "{$I f" + std::to_string(i + 1) + "}";
    s.files["f" + std::to_string(deepest)] = "end";
    if (deepest == 20) {
      // Each included text is put before the blanks of its directive, so the deepest text comes
      // out first, ahead of the blanks of every level.
      EXPECT_EQ(s.Run().substr(0, 3), "end");
    } else {
      EXPECT_EQ(s.Failure(), "Too many nested include files while processing 'f21' from 'f20'");
    }
  }
}

TEST(PreProcessor, IncludedTextStandsBeforeTheDirectiveBlanks) {
  Script s("a\r\n{$I inc}\r\nb {$I inc}");
  s.files["inc"] = "x\ny";
  std::string out = s.Run();
  EXPECT_EQ(out, Blanked("a\r\nx\ny~~~~~~~~\r\nb x\ny~~~~~~~~"));
  // Including the same file twice asks for it twice; the first answer is not kept for the second
  // include.
  EXPECT_EQ(s.requests, (std::vector<std::string>{"main.tarvo>inc", "main.tarvo>inc"}));
  const auto& infos = s.pp.LineInfos();
  // One entry for the main file and one for each include, in the order in which they start, so a
  // file included twice has two entries.
  ASSERT_EQ(infos.size(), 3u);
  EXPECT_EQ(infos[0].FileName, "main.tarvo");
  EXPECT_EQ(infos[0].StartPos, 0u);
  EXPECT_EQ(infos[0].EndPos, out.size());
  // Offsets count bytes of the output from the file's own StartPos, with included text counted in.
  // Row 3 of the main file is at 13 in its source and at 16 here, because inc added three bytes.
  // The line break inside inc is not a row of the main file.
  EXPECT_EQ(infos[0].LineOffsets, (std::vector<uint32_t>{0, 3, 16}));
  EXPECT_EQ(infos[1].FileName, "inc");
  EXPECT_EQ(infos[1].StartPos, 3u);
  // EndPos is one past the last byte of the included text: "x\ny" takes 3, 4 and 5. The blanks of
  // the directive, from 6 on, belong to the main file again.
  EXPECT_EQ(infos[1].EndPos, 6u);
  EXPECT_EQ(infos[1].LineOffsets, (std::vector<uint32_t>{0, 2}));
  EXPECT_EQ(infos[2].StartPos, 18u);
}

// Lexes [out] and records an error at every identifier, as a compiler would.
TPSPascalCompilerMessages ErrorsAtIdentifiers(const std::string& out) {
  TPSPascalCompilerMessages messages;
  TPSPascalParser parser;
  // LoadText stands on the first token, so the kind is tested before any NextToken, and an empty
  // text gives an empty list.
  for (parser.LoadText(out); parser.TokenKind() != tkEOF; parser.NextToken()) {
    if (parser.TokenKind() != tkIdentifier) continue;
    auto& m = messages.Add(
        std::make_unique<TPSPascalCompilerError>(ecUnknownIdentifier, "", parser.RawToken()));
    // At this point the message holds a position in the preprocessed output and an empty module
    // name. TranslateMessages later turns that into a file with its own row and column.
    m.SetParserPos(parser);
  }
  return messages;
}

TEST(PreProcessor, MessagesMapBackToTheirFiles) {
  Script s("program p;\r\n{$I lib.inc}\r\nuse;\r\n  last");
  s.files["lib.inc"] = "one;\n{$I deep.inc}\ntwo";  // no line break at the end
  s.files["deep.inc"] = "\n\n   three";
  TPSPascalCompilerMessages messages = ErrorsAtIdentifiers(s.Run());
  // Translation uses the line tables of the last run, so it must follow the Run that produced this
  // output. For example "three" is at output offset 22 and deep.inc starts at 17, which leaves 5;
  // its third row starts at 2, so the column is 4. Offset 22 also lies within lib.inc and
  // main.tarvo, and the innermost file has to win.
  s.pp.TranslateMessages(messages);
  std::vector<std::string> texts;
  for (size_t i = 0; i < messages.Count(); ++i)
    texts.push_back(messages.At(i).FullText());
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "[Error] main.tarvo(1:9): Unknown identifier 'p'",
                       "[Error] lib.inc(1:1): Unknown identifier 'one'",
                       "[Error] deep.inc(3:4): Unknown identifier 'three'",
                       "[Error] lib.inc(3:1): Unknown identifier 'two'",
                       "[Error] main.tarvo(3:1): Unknown identifier 'use'",
                       "[Error] main.tarvo(4:3): Unknown identifier 'last'",
                   }));
}

TEST(PreProcessor, LookupPositionByModuleNameOrOffset) {
  Script s("ab\ncd{$I x.inc}");
  s.files["x.inc"] = "q";
  s.Run();
  TPSSourcePosition where;
  // The output is "ab\ncd", then q at offset 5, then ten blanks. The module name is matched
  // without regard to case, while the result carries the name as the include gave it.
  ASSERT_TRUE(s.pp.LookupPosition("X.INC", 5, where));
  EXPECT_EQ(where.FileName, "x.inc");
  EXPECT_EQ(where.Position, 0u);
  EXPECT_EQ(where.Row, 1u);
  EXPECT_EQ(where.Col, 1u);
  // With an empty module name the offset alone selects the file. Row 2 starts at 3, so offset 4 is
  // column 2.
  ASSERT_TRUE(s.pp.LookupPosition("", 4, where));
  EXPECT_EQ(where.FileName, "main.tarvo");
  EXPECT_EQ(where.Row, 2u);
  EXPECT_EQ(where.Col, 2u);
  // The output has 16 bytes, so offset 100 lies in no file. In the next check the offset would fit
  // the main file, but the unknown module name is not ignored.
  EXPECT_FALSE(s.pp.LookupPosition("", 100, where));
  EXPECT_FALSE(s.pp.LookupPosition("other", 0, where));

  // A message that matches nothing keeps what the compiler gave it.
  TPSPascalCompilerMessages messages;
  messages.Add(std::make_unique<TPSPascalCompilerError>(ecSyntaxError, "", ""))
      .SetCustomPos(100, 7, 8);
  s.pp.TranslateMessages(messages);
  EXPECT_EQ(messages.At(0).FullText(), "[Error] (7:8): Syntax error");
}

TEST(PreProcessor, NeedFileMayRenameTheFile) {
  Script s("{$I util}");
  // This replaces the callback set by Script, so files and requests play no part in this test. The
  // name is passed by reference, and what the callback leaves in it is the name found in the line
  // tables.
  s.pp.SetOnNeedFile(
      [](TPSPreProcessor&, const std::string& calling, std::string& name, std::string& output) {
        output = calling == "main.tarvo" ? "{$I more}" : "z";
        name = "/lib/" + name + ".inc";
        return true;
      });
  EXPECT_EQ(s.Run(), Blanked("z~~~~~~~~~~~~~~~~~~"));
  ASSERT_EQ(s.pp.LineInfos().size(), 3u);
  EXPECT_EQ(s.pp.LineInfos()[1].FileName, "/lib/util.inc");
  EXPECT_EQ(s.pp.LineInfos()[2].FileName, "/lib/more.inc");
}

TEST(PreProcessor, ConditionalsMaySpanIncludeFiles) {
  Script s("{$I open}x{$ENDIF}");
  s.files["open"] = "{$IFDEF N}";
  // A conditional opened in an include can be closed by the file that includes it. Ten blanks
  // stand for the IFDEF; the other 18 are the include directive (9), the skipped x (1) and the
  // ENDIF (8).
  EXPECT_EQ(s.Run(), std::string(10 + 18, ' '));
}

TEST(PreProcessor, DirectiveHandlers) {
  Script s("{$IFDEF N}{$mine Some Text}{$ENDIF}{$Other x}{$DEFINE Q}{$IFDEF Q}q{$ENDIF}");
  std::vector<std::string> seen;
  // The general handler sees each directive first, with the name in upper case and the parameter
  // as written, in skipped parts too. Clearing continueProcessing means the directive has been
  // dealt with, so DEFINE has no effect here and q is skipped later.
  s.pp.SetOnProcessDirective([&seen](TPSPreProcessor&, TPSPascalPreProcessorParser& parser,
                                     bool active, const std::string& name, const std::string& param,
                                     bool& continueProcessing) {
    seen.push_back(name + "|" + param + "|" + (active ? "on" : "off") + "@" +
                   std::to_string(parser.Col()));
    if (name == "MINE" || name == "DEFINE") continueProcessing = false;
  });
  // This is reached for OTHER because the first handler let it pass. Clearing the flag here keeps
  // the run from failing with "Unknown compiler directives".
  s.pp.SetOnProcessUnknownDirective([&seen](TPSPreProcessor&, TPSPascalPreProcessorParser&,
                                            bool active, const std::string& name,
                                            const std::string&, bool& continueProcessing) {
    seen.push_back("unknown " + name + (active ? " on" : " off"));
    continueProcessing = false;
  });
  std::string out = s.Run();
  EXPECT_EQ(out, std::string(out.size(), ' '));  // DEFINE was taken by the handler
  // The state is the one before the directive takes effect, so an ENDIF that closes a skipped part
  // is still reported as off.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "IFDEF|N|on@1",
                      "MINE|Some Text|off@11",
                      "ENDIF||off@28",
                      "OTHER|x|on@36",
                      "unknown OTHER on",
                      "DEFINE|Q|on@46",
                      "IFDEF|Q|on@57",
                      "ENDIF||off@68",
                  }));
}

TEST(PreProcessor, DefinesAcrossResetAndRuns) {
  Script s("{$IFDEF VER23}v{$ENDIF}{$IFDEF HOST}h{$ENDIF}");
  // Names added before a run are defined for it, and the lower-case "host" matches HOST in the
  // script.
  s.pp.Defines().push_back("host");
  EXPECT_EQ(s.Run(), Blanked("~~~~~~~~~~~~~~v~~~~~~~~~~~~~~~~~~~~~h~~~~~~~~"));
  // Reset also drops the names that were defined without the test's help: in the second run even
  // VER23 is unknown, so all 45 bytes come out blank.
  s.pp.Reset();
  EXPECT_TRUE(s.pp.CurrentDefines().empty());
  EXPECT_TRUE(s.pp.LineInfos().empty());
  s.pp.SetMainFile("{$IFDEF VER23}v{$ENDIF}{$IFDEF HOST}h{$ENDIF}");
  EXPECT_EQ(s.Run(), std::string(45, ' '));
}

std::string ReadFixture(const std::string& name) {
  // Binary mode keeps line breaks as they are in the file, since a converted \r\n would shift
  // offsets. A file that can't be opened yields an empty string, not an error.
  std::ifstream in(std::string(TARVO_TEST_DATA) + "/data/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PreProcessor, ScriptWithAnIncludeFile) {
  Script s(ReadFixture("main.tarvo"));
  s.files["util.tarvo"] = ReadFixture("util.tarvo");
  // Catches a fixture that could not be read, which would otherwise show up as confusing size or
  // position mismatches.
  ASSERT_FALSE(s.files["util.tarvo"].empty());
  std::string out = s.Run();
  // Directives are blanked without a change in length and the include adds its own bytes, so the
  // sizes add up as long as util.tarvo is included exactly once.
  EXPECT_EQ(out.size(), s.pp.MainFile().size() + s.files["util.tarvo"].size());
  EXPECT_NE(out.find("Release build"), std::string::npos);
  EXPECT_EQ(out.find("Debug build"), std::string::npos);
  EXPECT_EQ(out.find("{$"), std::string::npos);

  // The compiler's view: each identifier maps back to the file and line it came from.
  TPSPascalCompilerMessages messages = ErrorsAtIdentifiers(out);
  s.pp.TranslateMessages(messages);
  std::vector<std::string> greets;
  for (size_t i = 0; i < messages.Count(); ++i)
    if (messages.At(i).Param() == "Greet") greets.push_back(messages.At(i).FullText());
  EXPECT_EQ(greets, (std::vector<std::string>{
                        "[Error] util.tarvo(4:11): Unknown identifier 'Greet'",
                        "[Error] main.tarvo(17:5): Unknown identifier 'Greet'",
                    }));
}

TEST(PreProcessor, DeepNestingAndLongInputsUseNoRecursion) {
  // Conditionals are not held to the limit that stops includes at 20 levels. N is not defined, so
  // every IFNDEF part is active and its line break is kept.
  const int depth = 10000;
  std::string text;
  for (int i = 0; i < depth; ++i)
    text += "{$IFNDEF N}\n";
  text += "x";
  for (int i = 0; i < depth; ++i)
    text += "{$ENDIF}";
  Script s(text);
  std::string out = s.Run();
  ASSERT_EQ(out.size(), text.size());
  // Each opening line has 11 characters and a line break, so x stands at 10000 times 12. The size
  // was checked with an ASSERT so that this index is in range.
  EXPECT_EQ(out[depth * 12], 'x');
  EXPECT_EQ(s.pp.LineInfos()[0].LineOffsets.size(), size_t(depth) + 1);
}

}  // namespace
}  // namespace tarvo::compiler
