// The preprocessor: joins a script and its include files into one text for the compiler,
// blanks out directives and inactive regions without moving any byte, and maps positions in
// that text back to file, row and column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/compiler/messages.h"

namespace tarvo::compiler {

// Every preprocessor failure; the text says what went wrong and, for directives, where. The
// file and position of the directive at fault come with it where there is one.
class EPSPreProcessor : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  EPSPreProcessor(const std::string& text, std::string fileName, uint32_t row, uint32_t col)
      : std::runtime_error(text), fFileName(std::move(fileName)), fRow(row), fCol(col) {}

  bool HasPosition() const { return fRow != 0; }
  const std::string& FileName() const { return fFileName; }
  uint32_t Row() const { return fRow; }
  uint32_t Col() const { return fCol; }

 private:
  std::string fFileName;
  uint32_t fRow = 0;
  uint32_t fCol = 0;
};

enum TPSPascalPreProcessorType : uint8_t {
  ptEOF,     // end of text (a NUL byte or the end of the buffer)
  ptOther,   // plain text: comments, string literals and runs of other bytes
  ptDefine,  // a directive: a { } comment whose second byte is '$'
};

// Splits one file's text into plain text and directive chunks. The text is not copied: it
// must stay alive while the parser reads it.
class TPSPascalPreProcessorParser {
 public:
  // Called with the new line number and the offset of the line's first byte: once with
  // line 1 and offset 0 when a text is set, then after every line break the scanner passes.
  using NewLineHandler =
      std::function<void(TPSPascalPreProcessorParser& parser, uint32_t row, size_t lineStart)>;

  void SetOnNewLine(NewLineHandler handler) { fOnNewLine = std::move(handler); }
  // Starts on [text] and scans its first chunk.
  void SetText(std::string_view text);
  void Next();

  TPSPascalPreProcessorType Token() const { return fToken; }
  size_t TokenPos() const { return fTokenPos; }
  size_t TokenLength() const { return fTokenLength; }
  std::string_view TokenText() const { return fText.substr(fTokenPos, fTokenLength); }
  // 1-based line and column (in bytes) of the chunk's first byte.
  uint32_t Row() const { return fRow; }
  uint32_t Col() const { return static_cast<uint32_t>(fTokenPos - fLineStart + 1); }

 private:
  char At(size_t pos) const { return pos < fText.size() ? fText[pos] : '\0'; }
  size_t ScanString(size_t pos) const;
  size_t ScanComment(size_t pos, std::string_view closer);
  size_t ScanRun(size_t pos);
  size_t StepOver(size_t pos);

  std::string_view fText;
  TPSPascalPreProcessorType fToken = ptEOF;
  size_t fTokenPos = 0;
  size_t fTokenLength = 0;
  uint32_t fRow = 1;
  size_t fLineStart = 0;
  // Line state at the scanner's position, which runs ahead of the chunk start.
  uint32_t fScanRow = 1;
  size_t fScanLineStart = 0;
  NewLineHandler fOnNewLine;
};

// Where one processed file's text lies in the combined output.
struct TPSLineInfo {
  std::string FileName;  // as finally used, after the need-file callback
  size_t StartPos = 0;
  size_t EndPos = 0;  // exclusive; set once the file's text is finished
  // Offsets, relative to StartPos, at which the file's lines begin; the first is 0. Four
  // bytes each keep a text of one line break per byte within a small multiple of its size.
  std::vector<uint32_t> LineOffsets;
};

struct TPSSourcePosition {
  std::string FileName;
  uint32_t Position = 0;  // relative to the file's start in the combined output
  uint32_t Row = 0;
  uint32_t Col = 0;
};

// One open conditional.
struct TPSDefineState {
  bool ElseSeen = false;
  bool Writing = true;  // text in this branch is passed through
  // Where the conditional was opened, for the failure of one never closed.
  std::string FileName;
  uint32_t Row = 0;
  uint32_t Col = 0;
};

class TPSPreProcessor {
 public:
  // Supplies an include file's text. [fileName] may be changed; the changed name is the one
  // recorded. Returns false when there is no such file.
  using NeedFileHandler =
      std::function<bool(TPSPreProcessor& sender, const std::string& callingFileName,
                         std::string& fileName, std::string& output)>;
  // Sees every directive (or, for the unknown-directive handler, every directive that is no
  // known one); clearing [continueProcessing] makes the preprocessor skip its own handling.
  using DirectiveHandler =
      std::function<void(TPSPreProcessor& sender, TPSPascalPreProcessorParser& parser, bool active,
                         const std::string& directiveName, const std::string& directiveParam,
                         bool& continueProcessing)>;

  // The main file is level 0, so this many nested include files are allowed.
  static constexpr int kMaxIncludeDepth = 20;

  TPSPreProcessor();

  // Forgets the host defines, the current defines (the predefined names included), the line
  // records, the open conditionals and the main text.
  void Reset();
  // Processes [fileName] and the files it includes into [output]. Throws EPSPreProcessor;
  // when only a conditional is left open, [output] is complete before the throw.
  void Run(const std::string& fileName, std::string& output);
  // Moves every message to the file, row and column its position came from.
  void TranslateMessages(TPSPascalCompilerMessages& messages) const;
  // Finds the file that holds [position] of the combined output (or, when [moduleName] is
  // not empty, the last file of that name) and the row and column there.
  bool LookupPosition(std::string_view moduleName, uint32_t position,
                      TPSSourcePosition& result) const;

  std::vector<std::string>& Defines() { return fDefines; }
  const std::unordered_set<std::string>& CurrentDefines() const { return fCurrentDefines; }
  const std::string& MainFileName() const { return fMainFileName; }
  void SetMainFileName(std::string name) { fMainFileName = std::move(name); }
  const std::string& MainFile() const { return fMainFile; }
  // Not to be called from a handler while Run is reading the main text.
  void SetMainFile(std::string text) { fMainFile = std::move(text); }
  const std::vector<TPSLineInfo>& LineInfos() const { return fLineInfos; }

  void SetOnNeedFile(NeedFileHandler handler) { fOnNeedFile = std::move(handler); }
  void SetOnProcessDirective(DirectiveHandler handler) { fOnProcessDirective = std::move(handler); }
  void SetOnProcessUnknownDirective(DirectiveHandler handler) {
    fOnProcessUnknownDirective = std::move(handler);
  }

 private:
  struct Directive;

  void ProcessFile(int level, const std::string& callingFileName, std::string fileName);
  std::string_view FetchText(const std::string& callingFileName, std::string& fileName,
                             std::string& storage);
  void ProcessDirective(TPSPascalPreProcessorParser& parser, int level, const std::string& fileName,
                        size_t record);
  void Include(const Directive& d, int level, const std::string& fileName, size_t record);
  void Conditional(const Directive& d, bool writeIfDefined);
  void Else(const Directive& d);
  void Unknown(const Directive& d);
  bool Writing() const;
  bool EnclosingWriting() const;
  void Write(std::string_view text);
  void WriteBlanks(size_t count);

  std::vector<std::string> fDefines;
  std::unordered_set<std::string> fCurrentDefines;
  std::string fMainFileName;
  std::string fMainFile;
  NeedFileHandler fOnNeedFile;
  DirectiveHandler fOnProcessDirective;
  DirectiveHandler fOnProcessUnknownDirective;
  std::vector<TPSLineInfo> fLineInfos;
  size_t fCurrentRecord = 0;
  std::vector<TPSDefineState> fDefineStates;
  size_t fAddedOffset = 0;
  std::string fOutput;
};

}  // namespace tarvo::compiler
