// The executor's run-time error codes with their texts, and the host exceptions that host
// routines and value operations raise for the executor to convert into those codes.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarvo::executor {

// One byte; the member names are the ones scripts see.
enum class TIFException : uint8_t {
  ErNoError = 0,
  erCannotImport = 1,
  erInvalidType = 2,
  ErInternalError = 3,
  erInvalidHeader = 4,
  erInvalidOpcode = 5,
  erInvalidOpcodeParameter = 6,
  erNoMainProc = 7,
  erOutOfGlobalVarsRange = 8,
  erOutOfProcRange = 9,
  ErOutOfRange = 10,
  erOutOfStackRange = 11,
  ErTypeMismatch = 12,
  erUnexpectedEof = 13,
  erVersionError = 14,
  ErDivideByZero = 15,
  ErMathError = 16,
  erCouldNotCallProc = 17,
  erOutofRecordRange = 18,
  erOutOfMemory = 19,
  erException = 20,
  erNullPointerException = 21,
  erNullVariantError = 22,
  erInterfaceNotSupported = 23,
  erCustomError = 24,
};

// Texts indexed by code. erCannotImport, erCouldNotCallProc, erException and erCustomError
// take the parameter; ErrorText puts it in.
inline constexpr std::array<std::string_view, 25> kErrorTexts = {
    "No Error",
    "Cannot Import %s",
    "Invalid Type",
    "Internal error",
    "Invalid Header",
    "Invalid Opcode",
    "Invalid Opcode Parameter",
    "no Main Proc",
    "Out of Global Vars range",
    "Out of Proc Range",
    "Out Of Range",
    "Out Of Stack Range",
    "Type Mismatch",
    "Unexpected End Of File",
    "Version error",
    "divide by Zero",
    "Math error",
    "Could not call proc",
    "Out of Record Fields Range",
    "Out Of Memory",
    "Exception: %s",
    "Null Pointer Exception",
    "Null variant error",
    "Interface not supported",
    "%s",
};
inline constexpr std::string_view kUnknownErrorText = "Unknown error";

// Further texts used by host routines and the built-in routines.
inline constexpr std::string_view kTextInvalidArray = "Invalid array";
inline constexpr std::string_view kTextOleError = "OLE error %.8x";
inline constexpr std::string_view kTextOutOfStringRange = "Out of string range";
inline constexpr std::string_view kTextCannotCastInterface = "Cannot cast an interface";
inline constexpr std::string_view kTextCannotCastObject = "Cannot cast an object";
inline constexpr std::string_view kTextNilInterface = "Nil interface";
inline constexpr std::string_view kTextUnknownMethod = "Unknown method";
inline constexpr std::string_view kTextNullVariantError = "Null variant error";
inline constexpr std::string_view kTextTypeMismatch = "Type Mismatch";
inline constexpr std::string_view kTextInterfaceNotSupported = "Interface not supported";
// The error a stop signal raises when the run is to end through its finally sections.
inline constexpr std::string_view kTextInterrupted = "Interrupted";
// A script used a reference to an object it freed before.
inline constexpr std::string_view kTextObjectFreed = "Object already freed";
// A script freed an object that another object holds as its part.
inline constexpr std::string_view kTextObjectIsPart =
    "Cannot free an object that belongs to another";

// The message of [code] with [param] filled in. "Cannot Import %s" shows the parameter only up
// to its first character below 32, so a declaration shows just its leading text; "Could not
// call proc" appends " (param)" when there is a parameter.
inline std::string ErrorText(TIFException code, std::string_view param = {}) {
  const auto index = static_cast<size_t>(code);
  if (index >= kErrorTexts.size()) return std::string(kUnknownErrorText);
  switch (code) {
    case TIFException::erCannotImport: {
      size_t cut = 0;
      while (cut < param.size() && static_cast<unsigned char>(param[cut]) >= 32)
        ++cut;
      return "Cannot Import " + std::string(param.substr(0, cut));
    }
    case TIFException::erCouldNotCallProc:
      if (param.empty()) return "Could not call proc";
      return "Could not call proc (" + std::string(param) + ")";
    case TIFException::erException:
      return "Exception: " + std::string(param);
    case TIFException::erCustomError:
      return std::string(param);
    default:
      return std::string(kErrorTexts[index]);
  }
}

// Host exceptions. Host routines and value operations throw these; the executor converts them
// at the call boundary: EDivByZero and EZeroDivide to ErDivideByZero, any other EMathError to
// ErMathError, EPSException to erCustomError at its own position, any other Exception to
// erException with its message.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// Integer arithmetic faults.
class EIntError : public Exception {
 public:
  using Exception::Exception;
};
class EDivByZero : public EIntError {
 public:
  EDivByZero() : EIntError("Division by zero") {}
};

// Floating-point faults.
class EMathError : public Exception {
 public:
  using Exception::Exception;
};
class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
};
class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};
class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
};

// A script error raised again in host code; it keeps the procedure and position where the
// script raised it.
class EPSException : public Exception {
 public:
  EPSException(const std::string& message, uint32_t procNo, uint32_t pos)
      : Exception(message), procNo_(procNo), pos_(pos) {}
  uint32_t ProcNo() const { return procNo_; }
  uint32_t ProcPos() const { return pos_; }

 private:
  uint32_t procNo_;
  uint32_t pos_;
};

// The "Type Mismatch" that accessors and variant conversions raise; the script sees it as
// erException with that text, unlike a failed assignment rule (ErTypeMismatch).
class ETypeMismatch : public Exception {
 public:
  ETypeMismatch() : Exception(std::string(kTextTypeMismatch)) {}
};

// A script used a reference to an object that has been freed; the script sees the text as a
// custom error.
class EObjectFreed : public Exception {
 public:
  EObjectFreed() : Exception(std::string(kTextObjectFreed)) {}
};

}  // namespace tarvo::executor
