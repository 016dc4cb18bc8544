// Compiler messages: the errors, hints and warnings the compiler records about a script,
// with their positions and their two text forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compiler/lexer.h"

namespace tarvo::compiler {

// The message wordings, in one place so a translation can replace them as a whole.
// "%s" stands for the message's parameter.
inline constexpr std::string_view rps_unknownidentifier = "Unknown identifier '%s'";
inline constexpr std::string_view rps_identifierexpected = "Identifier expected";
inline constexpr std::string_view rps_commenterror = "Comment error";
inline constexpr std::string_view rps_stringerror = "String error";
inline constexpr std::string_view rps_charerror = "Char error";
inline constexpr std::string_view rps_syntaxerror = "Syntax error";
inline constexpr std::string_view rps_eof = "Unexpected end of file";
inline constexpr std::string_view rps_semicolonexpected = "Semicolon (';') expected";
inline constexpr std::string_view rps_beginexpected = "'BEGIN' expected";
inline constexpr std::string_view rps_periodexpected = "period ('.') expected";
// The quotes belong to the wording, so the parameter is passed as the bare name: Foo gives
// "Duplicate identifier 'Foo'".
inline constexpr std::string_view rps_duplicateident = "Duplicate identifier '%s'";
inline constexpr std::string_view rps_colonexpected = "colon (':') expected";
inline constexpr std::string_view rps_unknowntype = "Unknown type '%s'";
inline constexpr std::string_view rps_closeroundexpected = "Closing parenthesis expected";
inline constexpr std::string_view rps_typemismatch = "Type mismatch";
inline constexpr std::string_view rps_internalerror = "Internal error (%s)";
inline constexpr std::string_view rps_assignmentexpected = "Assignment expected";
inline constexpr std::string_view rps_thenexpected = "'THEN' expected";
inline constexpr std::string_view rps_doexpected = "'DO' expected";
inline constexpr std::string_view rps_noresult = "No result";
inline constexpr std::string_view rps_openroundexpected = "opening parenthesis ('(')expected";
inline constexpr std::string_view rps_commaexpected = "comma (',') expected";
inline constexpr std::string_view rps_toexpected = "'TO' expected";
inline constexpr std::string_view rps_isexpected = "is ('=') expected";
inline constexpr std::string_view rps_ofexpected = "'OF' expected";
inline constexpr std::string_view rps_closeblockexpected = "Closing square bracket (']') expected";
inline constexpr std::string_view rps_variableexpected = "Variable Expected";
inline constexpr std::string_view rps_stringexpected = "String Expected";
inline constexpr std::string_view rps_endexpected = "'END' expected";
inline constexpr std::string_view rps_unsetlabel = "Label '%s' not set";
inline constexpr std::string_view rps_notinloop = "Not in a loop";
inline constexpr std::string_view rps_invalidjump = "Invalid jump";
inline constexpr std::string_view rps_openblockexpected = "Opening square brackets ('[') expected";
inline constexpr std::string_view rps_writeonlyproperty = "Write-only property";
inline constexpr std::string_view rps_readonlyproperty = "Read-only property";
inline constexpr std::string_view rps_classtypeexpected = "Class type expected";
inline constexpr std::string_view rps_dividebyzero = "Divide by Zero";
inline constexpr std::string_view rps_matherror = "Math Error";
inline constexpr std::string_view rps_unsatisfiedforward = "Unsatisfied Forward %s";
inline constexpr std::string_view rps_forwardparametermismatch = "Forward Parameter Mismatch";
inline constexpr std::string_view rps_invalidnumberofparameter = "Invalid number of parameters";
// Fallback for a kind past the end of the error table. It has no row of its own there and so no
// enum value.
inline constexpr std::string_view rps_unknownerror = "Unknown error";

// The hint wordings have their own table and numbering: this one is index 0 there, just as
// "Unknown identifier" is index 0 among the errors.
inline constexpr std::string_view rps_variablenotused = "Variable '%s' never used";
inline constexpr std::string_view rps_functionnotused = "Function '%s' never used";
inline constexpr std::string_view rps_unknownhint = "Unknown hint";

inline constexpr std::string_view rps_calculationalwaysevaluatesto =
    "Calculation always evaluates to %s";
// The placeholder comes first here, so the parameter begins the sentence and its own
// capitalisation is what the reader sees.
inline constexpr std::string_view rps_isnotneeded = "%s is not needed";
inline constexpr std::string_view rps_abstractclass = "Abstract Class Construction";
inline constexpr std::string_view rps_unknownwarning = "Unknown warning";

// The three kind words are returned by KindText and end up between the square brackets of
// FullText.
inline constexpr std::string_view rps_error = "Error";
inline constexpr std::string_view rps_hint = "Hint";
inline constexpr std::string_view rps_warning = "Warning";

// Error kinds. A kind outside this list is still stored and reads as "Unknown error".
enum TPSPascalCompilerErrorType : uint8_t {
  // Each value is the row of its wording in the error table of messages.cpp. Inserting or
  // reordering a kind means doing the same there, or later kinds read the wrong text.
  ecUnknownIdentifier = 0,
  ecIdentifierExpected = 1,
  // Kinds 2 to 5 are the ones ErrorTypeOfLexError produces from the lexer's four errors.
  ecCommentError = 2,
  ecStringError = 3,
  ecCharError = 4,
  ecSyntaxError = 5,
  ecUnexpectedEndOfFile = 6,
  ecSemicolonExpected = 7,
  ecBeginExpected = 8,
  ecPeriodExpected = 9,
  ecDuplicateIdentifier = 10,
  ecColonExpected = 11,
  ecUnknownType = 12,
  ecCloseRoundExpected = 13,
  ecTypeMismatch = 14,
  ecInternalError = 15,
  ecAssignmentExpected = 16,
  ecThenExpected = 17,
  ecDoExpected = 18,
  ecNoResult = 19,
  ecOpenRoundExpected = 20,
  ecCommaExpected = 21,
  ecToExpected = 22,
  ecIsExpected = 23,
  ecOfExpected = 24,
  ecCloseBlockExpected = 25,
  ecVariableExpected = 26,
  ecStringExpected = 27,
  ecEndExpected = 28,
  ecUnSetLabel = 29,
  ecNotInLoop = 30,
  ecInvalidJump = 31,
  ecOpenBlockExpected = 32,
  ecWriteOnlyProperty = 33,
  ecReadOnlyProperty = 34,
  ecClassTypeExpected = 35,
  // Its wording is a bare "%s", so ShortText returns the parameter unchanged. It sits in the
  // middle of the list, so it can't serve as the end marker.
  ecCustomError = 36,  // the parameter is the whole text
  ecDivideByZero = 37,
  ecMathError = 38,
  ecUnsatisfiedForward = 39,
  ecForwardParameterMismatch = 40,
  // The table's size check uses this value plus one. A kind added after it needs a new row, a
  // larger array length and a check against the new last kind.
  ecInvalidnumberOfParameters = 41,
};

// Values index the hint table. A value of 3 or more reads as "Unknown hint".
enum TPSPascalCompilerHintType : uint8_t {
  ehVariableNotUsed = 0,
  ehFunctionNotUsed = 1,
  // Last hint kind, and the one the hint table's size check is written against.
  ehCustomHint = 2,  // the parameter is the whole text
};

// Values index the warning table. A value of 4 or more reads as "Unknown warning".
enum TPSPascalCompilerWarningType : uint8_t {
  ewCalculationAlwaysEvaluatesTo = 0,
  ewIsNotNeeded = 1,
  ewAbstractClass = 2,
  // Last warning kind; the warning table's size check is written against it.
  ewCustomWarning = 3,  // the parameter is the whole text
};

// The compiler error a lexical error turns into.
TPSPascalCompilerErrorType ErrorTypeOfLexError(TPSLexError error);

// Common part of the three message classes: module name, parameter and position. The constructor
// takes no position, so a message is created first and placed afterwards with SetParserPos or
// SetCustomPos. Text is not stored but composed on request from the current fields, so changing
// the module or parameter changes what FullText returns next.
class TPSPascalCompilerMessage {
 public:
  // Virtual because the message list deletes derived objects through pointers to this base.
  virtual ~TPSPascalCompilerMessage();

  // "Error", "Hint" or "Warning".
  virtual std::string KindText() const = 0;
  // "[Kind] module(row:col): short text".
  virtual std::string FullText() const;
  // The kind's wording with the parameter in place of "%s".
  virtual std::string ShortText() const = 0;

  // Takes the position of the parser's current token.
  void SetParserPos(const TPSPascalParser& parser);
  // Stores the three values as given, without checking that the offset agrees with the row and
  // column.
  void SetCustomPos(uint32_t position, uint32_t row, uint32_t col);

  uint32_t Row() const { return fRow; }
  uint32_t Col() const { return fCol; }
  uint32_t Position() const { return fPosition; }
  const std::string& ModuleName() const { return fModuleName; }
  void SetModuleName(std::string name) { fModuleName = std::move(name); }
  const std::string& Param() const { return fParam; }
  void SetParam(std::string param) { fParam = std::move(param); }

 protected:
  // Protected, so messages are created through the derived classes, each of which adds its kind.
  TPSPascalCompilerMessage(std::string moduleName, std::string param);

 private:
  // Rows and columns from the parser start at 1, so a message that was never placed is
  // recognisable by its "(0:0)" in FullText.
  uint32_t fRow = 0;
  uint32_t fCol = 0;
  std::string fModuleName;
  // Kept as passed in; substitution into the wording happens in ShortText.
  std::string fParam;
  // 0-based byte offset into the script. Zero is also the offset of a real first token, so look at
  // the row to tell whether a position was set. FullText doesn't print it.
  uint32_t fPosition = 0;
};

// An error is a kind plus the base's data. KindText gives the fixed word, while ShortText looks
// the kind up in the error table and fills in the parameter.
class TPSPascalCompilerError final : public TPSPascalCompilerMessage {
 public:
  TPSPascalCompilerError(TPSPascalCompilerErrorType kind, std::string moduleName,
                         std::string param);
  std::string KindText() const override;
  std::string ShortText() const override;
  TPSPascalCompilerErrorType ErrorType() const { return fKind; }

 private:
  // Set by the constructor and without a setter, so the kind stays the same while module,
  // parameter and position may change.
  TPSPascalCompilerErrorType fKind;
};

// Same design as the error class, but its kind indexes the hint table: kind 0 with parameter X
// reads "Variable 'X' never used".
class TPSPascalCompilerHint final : public TPSPascalCompilerMessage {
 public:
  TPSPascalCompilerHint(TPSPascalCompilerHintType kind, std::string moduleName, std::string param);
  std::string KindText() const override;
  std::string ShortText() const override;
  TPSPascalCompilerHintType HintType() const { return fKind; }

 private:
  TPSPascalCompilerHintType fKind;
};

// Same design again over the warning table: kind 1 with parameter X reads "X is not needed".
class TPSPascalCompilerWarning final : public TPSPascalCompilerMessage {
 public:
  TPSPascalCompilerWarning(TPSPascalCompilerWarningType kind, std::string moduleName,
                           std::string param);
  std::string KindText() const override;
  std::string ShortText() const override;
  TPSPascalCompilerWarningType WarningType() const { return fKind; }

 private:
  TPSPascalCompilerWarningType fKind;
};

// The compiler's message list, in the order the messages were recorded.
class TPSPascalCompilerMessages {
 public:
  // Appends [message] and returns it, so the caller can still move it.
  TPSPascalCompilerMessage& Add(std::unique_ptr<TPSPascalCompilerMessage> message);
  size_t Count() const { return fItems.size(); }
  // An index of Count() or more throws std::out_of_range. The method is const yet returns a
  // modifiable message, because constness of the list doesn't extend through its pointers.
  TPSPascalCompilerMessage& At(size_t index) const { return *fItems.at(index); }
  // Destroys the messages as well, so references obtained from Add or At must not be used
  // afterwards.
  void Clear() { fItems.clear(); }

 private:
  // Holds pointers because the messages are polymorphic. It also keeps each message at a fixed
  // address while the vector grows, so a reference from Add survives later additions.
  std::vector<std::unique_ptr<TPSPascalCompilerMessage>> fItems;
};

}  // namespace tarvo::compiler
