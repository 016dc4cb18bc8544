// The preprocessor: directive chunking, conditionals, include files, blanked output and the
// line records that map the combined text back to its files.
#include "engine/compiler/preprocessor.h"

#include <fmt/printf.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/executor/pshelpers.h"

namespace tarvo::compiler {

using executor::FastUppercase;

namespace {

// Line records and message positions are 32-bit offsets, so the combined text must stay
// addressable by them.
constexpr size_t kMaxOutputSize = std::numeric_limits<uint32_t>::max();

// The compiler version the predefined "VER" name announces.
constexpr int kCompilerVersion = 23;

// Bytes that end a run of plain text (line breaks are stepped over inside runs).
constexpr bool EndsRun(char c) {
  return c == '\0' || c == '\'' || c == '(' || c == '/' || c == '{';
}

}  // namespace

// ---- TPSPascalPreProcessorParser ----

void TPSPascalPreProcessorParser::SetText(std::string_view text) {
  fText = text;
  fTokenPos = 0;
  fTokenLength = 0;
  fToken = ptEOF;
  fRow = fScanRow = 1;
  fLineStart = fScanLineStart = 0;
  if (fOnNewLine) fOnNewLine(*this, 1, 0);
  Next();
}

// chunk = string | '(*' ... '*)' | '//' ... | '{' ... '}' | '(' | '/' | run
void TPSPascalPreProcessorParser::Next() {
  size_t pos = fTokenPos + fTokenLength;
  fTokenPos = pos;
  fRow = fScanRow;
  fLineStart = fScanLineStart;
  char c = At(pos);
  size_t end;
  fToken = ptOther;
  if (c == '\0') {
    fToken = ptEOF;
    end = pos;
  } else if (c == '\'') {
    end = ScanString(pos);
  } else if (c == '(' && At(pos + 1) == '*') {
    end = ScanComment(pos + 2, "*)");
  } else if (c == '/' && At(pos + 1) == '/') {
    end = pos + 2;
    while (At(end) != '\0' && At(end) != '\r' && At(end) != '\n')
      ++end;
  } else if (c == '{') {
    if (At(pos + 1) == '$') fToken = ptDefine;
    end = ScanComment(pos + 1, "}");
  } else if (c == '(' || c == '/') {
    end = pos + 1;
  } else {
    end = ScanRun(pos);
  }
  fTokenLength = end - pos;
}

// A string literal ends after its closing quote, or before a line break or the end of text.
size_t TPSPascalPreProcessorParser::ScanString(size_t pos) const {
  ++pos;
  for (;;) {
    char c = At(pos);
    if (c == '\0' || c == '\r' || c == '\n') return pos;
    ++pos;
    if (c == '\'') {
      if (At(pos) != '\'') return pos;
      ++pos;  // a doubled quote does not close the literal
    }
  }
}

size_t TPSPascalPreProcessorParser::ScanComment(size_t pos, std::string_view closer) {
  for (;;) {
    char c = At(pos);
    if (c == '\0') return pos;
    if (c == closer[0] && (closer.size() == 1 || At(pos + 1) == closer[1]))
      return pos + closer.size();
    pos = StepOver(pos);
  }
}

size_t TPSPascalPreProcessorParser::ScanRun(size_t pos) {
  while (!EndsRun(At(pos)))
    pos = StepOver(pos);
  return pos;
}

// Steps over the byte at [pos]; a line break (CR LF as one) starts a new line.
size_t TPSPascalPreProcessorParser::StepOver(size_t pos) {
  char c = fText[pos++];
  if (c == '\r') {
    if (At(pos) == '\n') ++pos;
  } else if (c != '\n') {
    return pos;
  }
  ++fScanRow;
  fScanLineStart = pos;
  if (fOnNewLine) fOnNewLine(*this, fScanRow, pos);
  return pos;
}

// ---- TPSPreProcessor ----

// A directive split into its upper-cased name and its parameter, with its place in its file.
struct TPSPreProcessor::Directive {
  TPSPascalPreProcessorParser& parser;  // positioned on the directive chunk
  const std::string& fileName;          // the file that holds it
  std::string name;
  std::string param;

  [[noreturn]] void Fail(const char* format) const {
    throw EPSPreProcessor(fmt::sprintf(format, parser.Row(), parser.Col()), fileName, parser.Row(),
                          parser.Col());
  }
  // DEFINE, UNDEF, IFDEF and IFNDEF take one name.
  void CheckOneName() const {
    if (param.find(' ') != std::string::npos) Fail("Too many parameters at %d:%d");
  }
};

TPSPreProcessor::TPSPreProcessor() {
  fCurrentDefines.insert("VER" + executor::IntToStr(kCompilerVersion));
  fCurrentDefines.insert("CPU386");
  fCurrentDefines.insert("MSWINDOWS");
  fCurrentDefines.insert("WIN32");
}

void TPSPreProcessor::Reset() {
  fDefineStates.clear();
  fDefines.clear();
  fCurrentDefines.clear();
  fLineInfos.clear();
  fCurrentRecord = 0;
  fMainFile.clear();
}

void TPSPreProcessor::Run(const std::string& fileName, std::string& output) {
  fAddedOffset = 0;
  for (const auto& name : fDefines)
    fCurrentDefines.insert(FastUppercase(name));
  fOutput.clear();
  // Without includes the output is exactly as long as the main file.
  fOutput.reserve(std::min(fMainFile.size(), kMaxOutputSize));
  ProcessFile(0, "", fileName);
  output = std::move(fOutput);
  fOutput.clear();
  if (!fDefineStates.empty()) {
    const TPSDefineState& open = fDefineStates.back();
    throw EPSPreProcessor("Define not closed", open.FileName, open.Row, open.Col);
  }
}

void TPSPreProcessor::ProcessFile(int level, const std::string& callingFileName,
                                  std::string fileName) {
  if (level > kMaxIncludeDepth)
    throw EPSPreProcessor(
        fmt::sprintf("Too many nested include files while processing '%s' from '%s'", fileName,
                     callingFileName));
  std::string storage;
  std::string_view text = FetchText(callingFileName, fileName, storage);
  // A NUL byte ends the text; one before anything but blanks would silently make a file of
  // something into an empty one (a script saved in UTF-16, a damaged file).
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos && text[first] == '\0' && first + 1 < text.size()) {
    uint32_t row = 1, col = 1;
    for (size_t k = 0; k < first; ++k) {
      // CR LF is one line break, a lone CR or LF one each.
      if (text[k] == '\n' || (text[k] == '\r' && text[k + 1] != '\n')) {
        ++row;
        col = 1;
      } else if (text[k] != '\r') {
        ++col;
      }
    }
    throw EPSPreProcessor(fmt::sprintf("NUL byte before the text at %d:%d", row, col), fileName,
                          row, col);
  }

  size_t record = fLineInfos.size();
  fLineInfos.push_back({fileName, fOutput.size(), 0, {}});
  fCurrentRecord = record;

  TPSPascalPreProcessorParser parser;
  parser.SetOnNewLine([this](TPSPascalPreProcessorParser&, uint32_t, size_t lineStart) {
    fLineInfos[fCurrentRecord].LineOffsets.push_back(
        static_cast<uint32_t>(lineStart + fAddedOffset));
  });
  for (parser.SetText(text); parser.Token() != ptEOF; parser.Next()) {
    if (parser.Token() == ptDefine) {
      // An include writes its text first, then the blanks that replace the directive.
      ProcessDirective(parser, level, fileName, record);
      WriteBlanks(parser.TokenLength());
    } else if (Writing()) {
      Write(parser.TokenText());
    } else {
      WriteBlanks(parser.TokenLength());
    }
  }
  fLineInfos[record].EndPos = fOutput.size();
}

// The main text for the main file name (compared exactly), else the host's file.
std::string_view TPSPreProcessor::FetchText(const std::string& callingFileName,
                                            std::string& fileName, std::string& storage) {
  if (fileName == fMainFileName) return fMainFile;
  if (!fOnNeedFile || !fOnNeedFile(*this, callingFileName, fileName, storage))
    throw EPSPreProcessor(
        fmt::sprintf("Unable to find file '%s' used from '%s'", fileName, callingFileName));
  return storage;
}

// Handles the directive chunk the parser stands on; the handlers may change nothing but
// whether the preprocessor's own handling runs.
void TPSPreProcessor::ProcessDirective(TPSPascalPreProcessorParser& parser, int level,
                                       const std::string& fileName, size_t record) {
  // "{$" name [" " param] "}": the closing byte and trailing blanks are not part of it.
  std::string_view chunk = parser.TokenText();
  std::string_view body = chunk.size() > 3 ? chunk.substr(2, chunk.size() - 3) : "";
  while (!body.empty() && body.back() == ' ')
    body.remove_suffix(1);
  Directive d{parser, fileName, "", ""};
  auto blank = body.find(' ');
  d.name = FastUppercase(body.substr(0, blank));
  if (blank != std::string_view::npos) d.param = body.substr(blank + 1);

  bool continueProcessing = true;
  if (fOnProcessDirective)
    fOnProcessDirective(*this, parser, Writing(), d.name, d.param, continueProcessing);
  if (!continueProcessing) return;

  if (d.name == "I" || d.name == "INCLUDE") {
    if (Writing()) Include(d, level, fileName, record);
  } else if (d.name == "DEFINE") {
    if (!Writing()) return;
    d.CheckOneName();
    fCurrentDefines.insert(FastUppercase(d.param));
  } else if (d.name == "UNDEF") {
    if (!Writing()) return;
    d.CheckOneName();
    fCurrentDefines.erase(FastUppercase(d.param));
  } else if (d.name == "IFDEF") {
    Conditional(d, true);
  } else if (d.name == "IFNDEF") {
    Conditional(d, false);
  } else if (d.name == "ENDIF") {
    if (fDefineStates.empty()) d.Fail("No IFDEF for ENDIF at %d:%d");
    fDefineStates.pop_back();
  } else if (d.name == "ELSE") {
    Else(d);
  } else {
    Unknown(d);
  }
}

void TPSPreProcessor::Include(const Directive& d, int level, const std::string& fileName,
                              size_t record) {
  fAddedOffset = 0;
  try {
    ProcessFile(level + 1, fileName, d.param);
  } catch (const EPSPreProcessor& e) {
    // A file that cannot be found or nests too deep is this directive's fault.
    if (e.HasPosition()) throw;
    throw EPSPreProcessor(e.what(), fileName, d.parser.Row(), d.parser.Col());
  }
  fCurrentRecord = record;
  // Later lines of this file sit behind everything included so far.
  fAddedOffset = fOutput.size() - fLineInfos[record].StartPos - d.parser.TokenPos();
}

// {$IFDEF name} and {$IFNDEF name}: a branch is written only inside a written branch.
void TPSPreProcessor::Conditional(const Directive& d, bool writeIfDefined) {
  d.CheckOneName();
  bool defined = fCurrentDefines.count(FastUppercase(d.param)) != 0;
  fDefineStates.push_back(
      {false, defined == writeIfDefined && Writing(), d.fileName, d.parser.Row(), d.parser.Col()});
}

void TPSPreProcessor::Else(const Directive& d) {
  if (!d.param.empty()) d.Fail("Too many parameters at %d:%d");
  if (fDefineStates.empty()) d.Fail("No IFDEF for ELSE at %d:%d");
  TPSDefineState& top = fDefineStates.back();
  if (top.ElseSeen) d.Fail("Can't use ELSE twice at %d:%d");
  top.ElseSeen = true;
  top.Writing = top.Writing ? false : EnclosingWriting();
}

// Unknown names fail even inside an inactive branch, unless the host takes them.
void TPSPreProcessor::Unknown(const Directive& d) {
  bool continueProcessing = true;
  if (fOnProcessUnknownDirective)
    fOnProcessUnknownDirective(*this, d.parser, Writing(), d.name, d.param, continueProcessing);
  if (continueProcessing) d.Fail("Unknown compiler directives at %d:%d");
}

bool TPSPreProcessor::Writing() const {
  return fDefineStates.empty() || fDefineStates.back().Writing;
}

bool TPSPreProcessor::EnclosingWriting() const {
  return fDefineStates.size() < 2 || fDefineStates[fDefineStates.size() - 2].Writing;
}

void TPSPreProcessor::Write(std::string_view text) {
  if (text.size() > kMaxOutputSize - fOutput.size()) throw EPSPreProcessor("Script too large");
  fOutput.append(text);
}

void TPSPreProcessor::WriteBlanks(size_t count) {
  if (count > kMaxOutputSize - fOutput.size()) throw EPSPreProcessor("Script too large");
  fOutput.append(count, ' ');
}

bool TPSPreProcessor::LookupPosition(std::string_view moduleName, uint32_t position,
                                     TPSSourcePosition& result) const {
  // Includers' ranges cover their includes' text, so the last match is the innermost file.
  std::string module = FastUppercase(moduleName);
  auto matches = [&](const TPSLineInfo& info) {
    if (module.empty()) return info.StartPos <= position && position < info.EndPos;
    return FastUppercase(info.FileName) == module;
  };
  auto it = std::find_if(fLineInfos.rbegin(), fLineInfos.rend(), matches);
  if (it == fLineInfos.rend()) return false;

  const auto& lines = it->LineOffsets;
  result.FileName = it->FileName;
  result.Position = static_cast<uint32_t>(position - it->StartPos);
  auto next = std::upper_bound(lines.begin(), lines.end(), result.Position);
  result.Row = static_cast<uint32_t>(next - lines.begin());
  result.Col = result.Position - *(next - 1) + 1;
  return true;
}

void TPSPreProcessor::TranslateMessages(TPSPascalCompilerMessages& messages) const {
  TPSSourcePosition where;
  for (size_t i = 0; i < messages.Count(); ++i) {
    TPSPascalCompilerMessage& m = messages.At(i);
    if (!LookupPosition(m.ModuleName(), m.Position(), where)) continue;
    m.SetCustomPos(where.Position, where.Row, where.Col);
    m.SetModuleName(where.FileName);
  }
}

}  // namespace tarvo::compiler
