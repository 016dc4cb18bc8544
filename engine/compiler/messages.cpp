// Compiler messages: maps each message kind to its wording and builds the two text forms.
#include "engine/compiler/messages.h"

#include <array>
#include <utility>

namespace tarvo::compiler {

namespace {

// Free-text kinds carry their whole text in the parameter.
constexpr std::string_view kFreeText = "%s";

// Order marker: indexed by TPSPascalCompilerErrorType.
constexpr std::array<std::string_view, 42> kErrorTexts = {
    rps_unknownidentifier,
    rps_identifierexpected,
    rps_commenterror,
    rps_stringerror,
    rps_charerror,
    rps_syntaxerror,
    rps_eof,
    rps_semicolonexpected,
    rps_beginexpected,
    rps_periodexpected,
    rps_duplicateident,
    rps_colonexpected,
    rps_unknowntype,
    rps_closeroundexpected,
    rps_typemismatch,
    rps_internalerror,
    rps_assignmentexpected,
    rps_thenexpected,
    rps_doexpected,
    rps_noresult,
    rps_openroundexpected,
    rps_commaexpected,
    rps_toexpected,
    rps_isexpected,
    rps_ofexpected,
    rps_closeblockexpected,
    rps_variableexpected,
    rps_stringexpected,
    rps_endexpected,
    rps_unsetlabel,
    rps_notinloop,
    rps_invalidjump,
    rps_openblockexpected,
    rps_writeonlyproperty,
    rps_readonlyproperty,
    rps_classtypeexpected,
    kFreeText,
    rps_dividebyzero,
    rps_matherror,
    rps_unsatisfiedforward,
    rps_forwardparametermismatch,
    rps_invalidnumberofparameter,
};
// Ties the declared length to the last error kind: 41 + 1 = 42. The check sees the length alone.
// Swapped rows still compile, and missing initialisers become empty views, so a new kind needs its
// wording at the matching index.
static_assert(kErrorTexts.size() == ecInvalidnumberOfParameters + 1);

// Order marker: indexed by TPSPascalCompilerHintType.
constexpr std::array<std::string_view, 3> kHintTexts = {rps_variablenotused, rps_functionnotused,
                                                        kFreeText};
static_assert(kHintTexts.size() == ehCustomHint + 1);

// Order marker: indexed by TPSPascalCompilerWarningType.
constexpr std::array<std::string_view, 4> kWarningTexts = {
    rps_calculationalwaysevaluatesto, rps_isnotneeded, rps_abstractclass, kFreeText};
static_assert(kWarningTexts.size() == ewCustomWarning + 1);

// N is deduced from the table, so one bounds rule serves errors, hints and warnings. For errors,
// kind 41 reads the last row and kind 42 gives [unknown].
template <size_t N>
std::string_view Wording(const std::array<std::string_view, N>& table, size_t kind,
                         std::string_view unknown) {
  // The bound is tested before indexing because operator[] of std::array does no check of its own.
  return kind < N ? table[kind] : unknown;
}

// Puts [param] in place of the first "%s" of [wording]; the parameter itself is never
// scanned, so a "%s" inside it stays as written.
std::string Fill(std::string_view wording, std::string_view param) {
  auto at = wording.find("%s");
  // A wording without a placeholder drops the parameter: "Type mismatch" stays the same whatever
  // Param() holds.
  if (at == std::string_view::npos) return std::string(wording);
  std::string text;
  // Enough for a single allocation. "Unknown type '%s'" (17 bytes) with "TFoo" (4) reserves 21 and
  // fills 19, as the two placeholder bytes go away.
  text.reserve(wording.size() + param.size());
  text.append(wording.substr(0, at));
  text.append(param);
  // Skips the two bytes of "%s". When the placeholder ends the wording, as in "Unsatisfied Forward
  // %s", this appends an empty tail.
  text.append(wording.substr(at + 2));
  return text;
}

}  // namespace

// The two enums number the same errors differently (leCommentError is 1, ecCommentError is 2), so
// a plain cast would pick the wrong kind.
TPSPascalCompilerErrorType ErrorTypeOfLexError(TPSLexError error) {
  switch (error) {
    case leCommentError:
      return ecCommentError;
    case leStringError:
      return ecStringError;
    case leCharError:
      return ecCharError;
    // Covers leSyntaxError and also any value outside the enum.
    default:
      return ecSyntaxError;
  }
}

TPSPascalCompilerMessage::TPSPascalCompilerMessage(std::string moduleName, std::string param)
    : fModuleName(std::move(moduleName)), fParam(std::move(param)) {}

TPSPascalCompilerMessage::~TPSPascalCompilerMessage() = default;

// Combines the stored position with the virtual KindText and ShortText, so a derived class
// supplies just those two. An error of kind 14 in module Main at row 3, column 7 reads "[Error]
// Main(3:7): Type mismatch".
std::string TPSPascalCompilerMessage::FullText() const {
  return "[" + KindText() + "] " + fModuleName + "(" + std::to_string(fRow) + ":" +
         std::to_string(fCol) + "): " + ShortText();
}

void TPSPascalCompilerMessage::SetParserPos(const TPSPascalParser& parser) {
  // The parser's offset is a size_t and is narrowed to 32 bits here. Call this before the parser
  // moves on, since the values describe its current token.
  SetCustomPos(static_cast<uint32_t>(parser.Position()), parser.Row(), parser.Col());
}

void TPSPascalCompilerMessage::SetCustomPos(uint32_t position, uint32_t row, uint32_t col) {
  fPosition = position;
  fRow = row;
  fCol = col;
}

TPSPascalCompilerError::TPSPascalCompilerError(TPSPascalCompilerErrorType kind,
                                               std::string moduleName, std::string param)
    : TPSPascalCompilerMessage(std::move(moduleName), std::move(param)), fKind(kind) {}

std::string TPSPascalCompilerError::KindText() const {
  return std::string(rps_error);
}

std::string TPSPascalCompilerError::ShortText() const {
  // The text is built anew on each call, so a later SetParam shows up in it.
  return Fill(Wording(kErrorTexts, fKind, rps_unknownerror), Param());
}

TPSPascalCompilerHint::TPSPascalCompilerHint(TPSPascalCompilerHintType kind, std::string moduleName,
                                             std::string param)
    : TPSPascalCompilerMessage(std::move(moduleName), std::move(param)), fKind(kind) {}

std::string TPSPascalCompilerHint::KindText() const {
  return std::string(rps_hint);
}

std::string TPSPascalCompilerHint::ShortText() const {
  return Fill(Wording(kHintTexts, fKind, rps_unknownhint), Param());
}

TPSPascalCompilerWarning::TPSPascalCompilerWarning(TPSPascalCompilerWarningType kind,
                                                   std::string moduleName, std::string param)
    : TPSPascalCompilerMessage(std::move(moduleName), std::move(param)), fKind(kind) {}

std::string TPSPascalCompilerWarning::KindText() const {
  return std::string(rps_warning);
}

std::string TPSPascalCompilerWarning::ShortText() const {
  return Fill(Wording(kWarningTexts, fKind, rps_unknownwarning), Param());
}

TPSPascalCompilerMessage& TPSPascalCompilerMessages::Add(
    std::unique_ptr<TPSPascalCompilerMessage> message) {
  // The list takes ownership. The pointer must not be null, because the next line dereferences it.
  fItems.push_back(std::move(message));
  // [message] is empty after the move, so the result has to come from the list.
  return *fItems.back();
}

}  // namespace tarvo::compiler
