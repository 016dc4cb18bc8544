// The executor's own routines. Most share one host routine told apart by the selector in
// Extra1. Arguments follow the calling protocol: a function's result is slot -1 and its first
// parameter -2; a procedure's first parameter is slot -1.
#include "engine/executor/routines.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>

#include "engine/executor/exec.h"
#include "engine/executor/hostcalls.h"
#include "engine/executor/pshelpers.h"
#include "engine/executor/valuelayout.h"
#include "engine/executor/valuemem.h"
#include "engine/executor/values.h"
#include "engine/executor/variant.h"

namespace tarvo::executor {

using enum TIFException;

// Implements built-in routines that scripts call by name and registers them with the executor.
// RegisterStandardRoutines ties each name to a host function; most go to StandardRoutine with a
// selector packed into Extra1, which hands the call on to CallMath, ExceptionState or CallText.
// Routines read arguments and write results through the stack's negative slots, using Deref where
// they need the variable behind a pointer. They answer false for a type or selector they do not
// take; several report bad values by a C++ exception or RaiseError. Text routines are templates
// over 8-bit and 16-bit characters.
bool AddToInteger(void* data, TPSBaseType bt, int64_t delta) {
  switch (bt) {
    case TPSBaseType::U8:
      StoreAs(data, static_cast<uint8_t>(LoadAs<uint8_t>(data) + delta));
      return true;
    case TPSBaseType::S8:
      StoreAs(data, static_cast<int8_t>(LoadAs<int8_t>(data) + delta));
      return true;
    case TPSBaseType::U16:
      StoreAs(data, static_cast<uint16_t>(LoadAs<uint16_t>(data) + delta));
      return true;
    case TPSBaseType::S16:
      StoreAs(data, static_cast<int16_t>(LoadAs<int16_t>(data) + delta));
      return true;
    case TPSBaseType::U32:
      StoreAs(data, static_cast<uint32_t>(LoadAs<uint32_t>(data) + delta));
      return true;
    case TPSBaseType::S32:
      // Added as unsigned, because signed overflow is undefined in C++: 2147483647 plus 1 wraps to
      // -2147483648. The narrower kinds wrap through the cast back, so a U8 of 255 plus 1 becomes
      // 0.
      StoreAs(data, static_cast<int32_t>(static_cast<uint32_t>(LoadAs<int32_t>(data)) +
                                         static_cast<uint32_t>(delta)));
      return true;
    case TPSBaseType::S64:
      StoreAs(data, static_cast<int64_t>(static_cast<uint64_t>(LoadAs<int64_t>(data)) +
                                         static_cast<uint64_t>(delta)));
      return true;
    default:
      return false;
  }
}

std::string FloatToScriptText(long double v) {
  char buf[64];
  // At most 15 significant digits, with trailing zeros dropped by the g format, so 0.5 stays
  // "0.5". Without an exponent the text is returned as it is.
  std::snprintf(buf, sizeof buf, "%.15Lg", v);
  std::string text = buf;
  size_t e = text.find('e');
  if (e == std::string::npos) return text;
  // "1e+20" -> "1E20", "1e-05" -> "1E-5".
  std::string mantissa = text.substr(0, e);
  // printf writes a sign after the e in either case, which is why the digits can be taken from e +
  // 2.
  const bool negative = text[e + 1] == '-';
  std::string digits = text.substr(e + 2);
  size_t nonZero = digits.find_first_not_of('0');
  digits = nonZero == std::string::npos ? "0" : digits.substr(nonZero);
  return mantissa + "E" + (negative ? "-" : "") + digits;
}

namespace {

// The number travels to StandardRoutine as the pointer-sized Extra1 and is cast back there; a
// value without a case in any of the switches ends in CallText's default and fails the call.
enum Selector : uint32_t {
  kIntToStr = 0,
  kStrToInt = 1,
  kStrToIntDef = 2,
  kPos = 3,
  kCopy = 4,
  kDelete = 5,
  kInsert = 6,
  kStrGet = 7,
  kStrSet = 8,
  kUpperCase = 10,
  kLowerCase = 11,
  kTrim = 12,
  kSin = 15,
  kCos = 16,
  kSqrt = 17,
  kRound = 18,
  kTrunc = 19,
  kInt = 20,
  kPi = 21,
  kAbs = 22,
  kStrToFloat = 23,
  kFloatToStr = 24,
  kPadL = 25,
  kPadR = 26,
  kPadZ = 27,
  kReplicate = 28,
  kAssigned = 29,
  kRaiseLastException = 30,
  kRaiseException = 31,
  kExceptionType = 32,
  kExceptionParam = 33,
  kExceptionProc = 34,
  kExceptionPos = 35,
  kExceptionToString = 36,
  kAnsiUpperCase = 37,
  kAnsiLowerCase = 38,
  kStrToInt64 = 39,
  kInt64ToStr = 40,
  kStrToInt64Def = 41,
  kSizeOf = 42,
  kWStrGet = 43,
  kWStrSet = 44,
};

// Several names may carry one selector, as REPLICATE and STRINGOFCHAR do; the routine cannot tell
// which name was called.
struct NamedSelector {
  const char* Name;
  Selector Value;
};

// ORDER SELECTOR: the numbers are fixed; 9, 13 and 14 are not registered.
constexpr NamedSelector kSelectors[] = {
    {"INTTOSTR", kIntToStr},
    {"STRTOINT", kStrToInt},
    {"STRTOINTDEF", kStrToIntDef},
    {"POS", kPos},
    {"COPY", kCopy},
    {"DELETE", kDelete},
    {"INSERT", kInsert},
    {"STRGET", kStrGet},
    // The compiler reads a character of a text that is no variable (Copy(s, 1, 2)[1]) by
    // STRGET2, which takes the text by value: the same routine, as the arguments are read
    // through any Pointer.
    {"STRGET2", kStrGet},
    {"STRSET", kStrSet},
    {"UPPERCASE", kUpperCase},
    {"LOWERCASE", kLowerCase},
    {"TRIM", kTrim},
    {"SIN", kSin},
    {"COS", kCos},
    {"SQRT", kSqrt},
    {"ROUND", kRound},
    {"TRUNC", kTrunc},
    {"INT", kInt},
    {"PI", kPi},
    {"ABS", kAbs},
    {"STRTOFLOAT", kStrToFloat},
    {"FLOATTOSTR", kFloatToStr},
    {"PADL", kPadL},
    {"PADR", kPadR},
    {"PADZ", kPadZ},
    {"REPLICATE", kReplicate},
    {"STRINGOFCHAR", kReplicate},
    {"!ASSIGNED", kAssigned},
    {"RAISELASTEXCEPTION", kRaiseLastException},
    {"RAISEEXCEPTION", kRaiseException},
    {"EXCEPTIONTYPE", kExceptionType},
    {"EXCEPTIONPARAM", kExceptionParam},
    {"EXCEPTIONPROC", kExceptionProc},
    {"EXCEPTIONPOS", kExceptionPos},
    {"EXCEPTIONTOSTRING", kExceptionToString},
    {"ANSIUPPERCASE", kAnsiUpperCase},
    {"ANSILOWERCASE", kAnsiLowerCase},
    {"STRTOINT64", kStrToInt64},
    {"INT64TOSTR", kInt64ToStr},
    {"STRTOINT64DEF", kStrToInt64Def},
    {"SIZEOF", kSizeOf},
    {"WSTRGET", kWStrGet},
    {"WSTRSET", kWStrSet},
};

// Looks through a pointer, so a var parameter counts by the variable it refers to. What has no
// type, or is none of the three wide kinds, is handled as 8-bit text.
bool IsWide(const TPSValueRef& v) {
  TPSValueRef d = Deref(v.Data, v.Type);
  return d.Type != nullptr && (d.Type->BaseType == TPSBaseType::WideString ||
                               d.Type->BaseType == TPSBaseType::UnicodeString ||
                               d.Type->BaseType == TPSBaseType::WideChar);
}

// Text access generic over the 8-bit and 16-bit forms.
template <class C>
PSCountedText<C> GetText(const TPSStack& s, int64_t i) {
  if constexpr (sizeof(C) == 1) {
    return s.GetString(i);
  } else {
    return s.GetWideString(i);
  }
}
template <class C>
void SetText(const TPSStack& s, int64_t i, const PSCountedText<C>& v) {
  if constexpr (sizeof(C) == 1) {
    s.SetString(i, v);
  } else {
    s.SetWideString(i, v);
  }
}

// Raised by the text-to-integer routines; the script sees it as erException with this text.
[[noreturn]] void InvalidInteger(std::string_view text) {
  throw Exception("'" + std::string(text) + "' is not a valid integer value");
}

// Whether the result slot of a text-to-integer routine holds less than 64 bits.
bool NarrowResult(const TPSStack& s) {
  // The type of the result slot decides the range, not the selector: STRTOINT and STRTOINT64 share
  // one path and differ by where the result goes.
  TPSValueRef out = Deref(s.Ref(-1).Data, s.Ref(-1).Type);
  return out.Type->BaseType != TPSBaseType::S64;
}

// The integer a text says, when it fits the result: [narrow] results are 32-bit.
std::optional<int64_t> ParseInteger(std::string_view text, bool narrow) {
  // StrToIntDef answers its default for bad input; two different defaults tell a bad text
  // from one that really says that number.
  const int64_t v = StrToIntDef(text, 0);
  // "abc" answers 0 and then 1, so it is bad; "0" answers 0 both times and is a real 0. The second
  // parse is needed just when the first gave 0.
  if (v == 0 && StrToIntDef(text, 1) == 1) return std::nullopt;
  // "3000000000" is above 2147483647 and so counts as bad text for a narrow result instead of
  // being cut to 32 bits.
  if (narrow && (v < INT32_MIN || v > INT32_MAX)) return std::nullopt;
  return v;
}

template <class C>
bool Pos(TPSStack& s) {
  auto sub = GetText<C>(s, -2), text = GetText<C>(s, -3);
  // find would report an empty search text at offset 0, which would become position 1; it is sent
  // to the not-found case so that the answer is 0. Searching "lo" in "hello" finds offset 3 and
  // answers 4.
  size_t at = sub.empty() ? std::basic_string_view<C>::npos : text.view().find(sub.view());
  s.SetInt(-1, at == std::basic_string_view<C>::npos ? 0 : static_cast<int32_t>(at + 1));
  return true;
}

// The part of a text of [length] from 1-based [from] for [count], clipped to the text.
void Clip(size_t length, int64_t from, int64_t count, size_t& start, size_t& n) {
  // Characters asked for before the text use up the count: with length 5, from -1 and count 4, the
  // count drops by 2 and the first 2 characters remain.
  if (from < 1) {
    count += from - 1;
    from = 1;
  }
  start = static_cast<size_t>(from - 1);
  // A start past the end is pulled back to the length, since substr and erase throw for an offset
  // beyond the size but accept one equal to it.
  if (start >= length || count <= 0) {
    start = length;
    n = 0;
    return;
  }
  // The count is known to be positive here, so the cast to an unsigned size keeps its value. With
  // length 5, from 4 and count 10, start is 3 and n is 2.
  n = std::min<size_t>(static_cast<size_t>(count), length - start);
}

template <class C>
bool Copy(TPSStack& s) {
  auto text = GetText<C>(s, -2);
  size_t start, n;
  Clip(text.size(), s.GetInt(-3), s.GetInt(-4), start, n);
  SetText<C>(s, -1, PSCountedText<C>(text.view().substr(start, n)));
  return true;
}

template <class C>
bool Delete(TPSStack& s) {
  auto text = GetText<C>(s, -1);
  int64_t from = s.GetInt(-2), count = s.GetInt(-3);
  // A start outside the text deletes nothing, unlike Copy, which clips: from 0 with count 3,
  // Delete leaves the text alone while Copy answers 2 characters.
  if (from < 1 || static_cast<size_t>(from) > text.size() || count <= 0) return true;
  size_t start, n;
  Clip(text.size(), from, count, start, n);
  std::basic_string<C> out(text.view());
  out.erase(start, n);
  SetText<C>(s, -1, PSCountedText<C>(out));
  return true;
}

template <class C>
bool Insert(TPSStack& s) {
  // The first argument is the text to insert and the second the variable that changes; both are
  // read at the width CallText chose from the variable.
  auto what = GetText<C>(s, -1), text = GetText<C>(s, -2);
  int64_t at = s.GetInt(-3);
  if (what.empty()) return true;
  if (at < 1) at = 1;
  std::basic_string<C> out(text.view());
  // Positions past the end append: inserting at 9 into "abc" takes min(8, 3) and so offset 3.
  // Positions below 1 were raised to 1 above, which keeps the cast from turning a negative number
  // into a huge one.
  out.insert(std::min<size_t>(static_cast<size_t>(at - 1), out.size()), what.view());
  SetText<C>(s, -2, PSCountedText<C>(out));
  return true;
}

template <class C>
bool ChangeCase(TPSStack& s, bool upper) {
  auto text = GetText<C>(s, -2);
  std::basic_string<C> out(text.view());
  for (C& c : out) {
    // Changes the letters a to z alone, by their distance of 32 ('a' 97, 'A' 65). Accented and
    // other letters stay as they are, for the ANSI names too, as those share this code.
    if (upper && c >= 'a' && c <= 'z') c = static_cast<C>(c - 32);
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<C>(c + 32);
  }
  SetText<C>(s, -1, PSCountedText<C>(out));
  return true;
}

template <class C>
bool Trim(TPSStack& s) {
  auto text = GetText<C>(s, -2);
  auto v = text.view();
  size_t b = 0, e = v.size();
  // Drops control characters as well as spaces. Where char is signed, a byte from 0x80 up becomes
  // a very large number in the cast and is kept. A text of blanks alone moves b up to e, and the
  // result is empty.
  while (b < e && static_cast<uint32_t>(v[b]) <= ' ')
    ++b;
  while (e > b && static_cast<uint32_t>(v[e - 1]) <= ' ')
    --e;
  SetText<C>(s, -1, PSCountedText<C>(v.substr(b, e - b)));
  return true;
}

template <class C>
bool Pad(TPSStack& s, C fill, bool left) {
  auto text = GetText<C>(s, -2);
  const int64_t width = s.GetInt(-3);
  std::basic_string<C> out(text.view());
  // A text already as long as the width is returned whole, never cut, and the test keeps the
  // subtraction below from going under 0. "7" padded left with '0' to width 3 gets 2 characters
  // and becomes "007".
  if (width > 0 && static_cast<size_t>(width) > out.size()) {
    std::basic_string<C> padding(static_cast<size_t>(width) - out.size(), fill);
    out = left ? padding + out : out + padding;
  }
  SetText<C>(s, -1, PSCountedText<C>(out));
  return true;
}

// The 1-based character index at [indexSlot] of a text of [length]; raises "Out of string
// range" (and answers false) when it is outside the text.
bool CheckIndex(TPSExec& exec, int64_t index, size_t length) {
  if (index >= 1 && static_cast<size_t>(index) <= length) return true;
  exec.RaiseError(erCustomError, kTextOutOfStringRange);
  return false;
}

template <class C>
bool StrGet(TPSExec& exec, TPSStack& s) {
  auto text = GetText<C>(s, -2);
  const int64_t i = s.GetInt(-3);
  // CheckIndex has already raised the error through exec, so the routine answers true and leaves
  // the result slot unwritten.
  if (!CheckIndex(exec, i, text.size())) return true;
  if constexpr (sizeof(C) == 1) {
    // The cast to uint8_t keeps a character such as 0xE9 at 233; a signed char would be widened as
    // a negative number.
    s.SetUInt(-1, static_cast<uint8_t>(text[static_cast<size_t>(i - 1)]));
  } else {
    s.SetUInt(-1, text[static_cast<size_t>(i - 1)]);
  }
  return true;
}

template <class C>
bool StrSet(TPSExec& exec, TPSStack& s) {
  // A procedure, so its arguments start at slot -1: the new character, the index, then the text
  // variable.
  const int64_t i = s.GetInt(-2);
  auto text = GetText<C>(s, -3);
  if (!CheckIndex(exec, i, text.size())) return true;
  C c;
  if constexpr (sizeof(C) == 1) {
    c = static_cast<C>(s.GetUInt(-1));
  } else {
    auto w = s.GetWideString(-1);
    // The wide form receives its character as a text and takes the first unit; an empty text
    // stores character 0.
    c = w.empty() ? C{0} : w[0];
  }
  text.MutableData()[i - 1] = c;
  // The changed text goes back through SetText, so that the write reaches the variable whatever
  // storage GetText handed out.
  SetText<C>(s, -3, text);
  return true;
}

// The innermost try block of the running code, or nullptr outside one.
const TPSExceptionHandler* InnermostHandler(const TPSExec& exec) {
  const auto& h = exec.Handlers();
  // An entry without a procedure counts as no try block; ExceptionState relies on this when it
  // reads CurrProc->ProcNo.
  if (h.empty() || h.back().CurrProc == nullptr) return nullptr;
  return &h.back();
}

// Inside a try block the answers come from what its handler entry recorded, outside one from the
// error pending on the executor. The four parts have to choose the same source, or a script would
// see the code of one error with the position of another.
bool ExceptionState(TPSExec& exec, TPSStack& s, Selector sel) {
  const TPSExceptionHandler* h = InnermostHandler(exec);
  switch (sel) {
    case kExceptionType:
      s.SetUInt(-1, static_cast<uint8_t>(h ? h->ExceptionCode : exec.PendingError()));
      return true;
    case kExceptionParam:
      s.SetString(-1, PSString(h ? h->ExceptionParam : exec.PendingParam()));
      return true;
    case kExceptionProc:
      s.SetUInt(-1, h ? h->CurrProc->ProcNo : exec.ErrorProc());
      return true;
    // Stands for kExceptionPos, the one selector left of the four that StandardRoutine sends here.
    default:
      s.SetUInt(-1, h ? h->ExceptOffset : exec.ErrorPos());
      return true;
  }
}

bool CallText(TPSExec& exec, TPSStack& s, Selector sel) {
  switch (sel) {
    case kIntToStr:
    case kInt64ToStr:
      s.SetString(-1, PSString(IntToStr(s.GetInt64(-2))));
      return true;
    case kStrToInt:
    case kStrToInt64: {
      std::optional<int64_t> v = ParseInteger(s.GetString(-2).view(), NarrowResult(s));
      if (!v) InvalidInteger(s.GetString(-2).view());
      s.SetInt64(-1, *v);
      return true;
    }
    case kStrToIntDef:
    case kStrToInt64Def:
      // Text that does not fit the result counts as bad too: "3000000000" with default 7 gives 7
      // in a 32-bit result. The default is read from its slot even when the text parses.
      s.SetInt64(-1,
                 ParseInteger(s.GetString(-2).view(), NarrowResult(s)).value_or(s.GetInt64(-3)));
      return true;
    case kPos:
      // The width follows the text being searched, not the text searched for, which is then read
      // at that same width.
      return IsWide(s.Ref(-3)) ? Pos<char16_t>(s) : Pos<char>(s);
    case kCopy:
      return IsWide(s.Ref(-2)) ? Copy<char16_t>(s) : Copy<char>(s);
    case kDelete:
      return IsWide(s.Ref(-1)) ? Delete<char16_t>(s) : Delete<char>(s);
    case kInsert:
      return IsWide(s.Ref(-2)) ? Insert<char16_t>(s) : Insert<char>(s);
    case kStrGet:
      // The character routines have a selector for each width, so the argument's type is not
      // looked at here.
      return StrGet<char>(exec, s);
    case kStrSet:
      return StrSet<char>(exec, s);
    case kWStrGet:
      return StrGet<char16_t>(exec, s);
    case kWStrSet:
      return StrSet<char16_t>(exec, s);
    case kUpperCase:
    case kAnsiUpperCase:
      return IsWide(s.Ref(-2)) ? ChangeCase<char16_t>(s, true) : ChangeCase<char>(s, true);
    case kLowerCase:
    case kAnsiLowerCase:
      return IsWide(s.Ref(-2)) ? ChangeCase<char16_t>(s, false) : ChangeCase<char>(s, false);
    case kTrim:
      return IsWide(s.Ref(-2)) ? Trim<char16_t>(s) : Trim<char>(s);
    case kPadL:
      return IsWide(s.Ref(-2)) ? Pad<char16_t>(s, u' ', true) : Pad<char>(s, ' ', true);
    case kPadR:
      return IsWide(s.Ref(-2)) ? Pad<char16_t>(s, u' ', false) : Pad<char>(s, ' ', false);
    case kPadZ:
      return IsWide(s.Ref(-2)) ? Pad<char16_t>(s, u'0', true) : Pad<char>(s, '0', true);
    case kReplicate: {
      // A count of 0 or less gives an empty text; without the test a negative count would become a
      // huge size.
      const int64_t n = s.GetInt(-3);
      const char c = static_cast<char>(s.GetUInt(-2));
      s.SetString(-1, PSString(std::string(n > 0 ? static_cast<size_t>(n) : 0, c)));
      return true;
    }
    case kStrToFloat:
      try {
        s.SetReal(-1, StrToFloat(s.GetString(-2).view()));
      } catch (const EInvalidFloat&) {
        throw Exception("'" + std::string(s.GetString(-2).view()) +
                        "' is not a valid floating point value");
      }
      return true;
    case kFloatToStr:
      s.SetString(-1, PSString(FloatToScriptText(s.GetReal(-2))));
      return true;
    default:
      return false;
  }
}

// Rounds as the processor does by default: to nearest, ties to even.
int32_t RoundToInt(long double v) {
  // 2.5 gives 2 and 3.5 gives 4 while the floating-point environment keeps its default rounding
  // mode, which nearbyintl follows.
  long double r = std::nearbyintl(v);
  // Written as a negated range test so that a NaN, for which both comparisons are false, throws as
  // well. The test follows the rounding, so 2147483647.4 still fits.
  if (!(r >= -2147483648.0L && r <= 2147483647.0L)) throw EInvalidOp();
  return static_cast<int32_t>(r);
}

bool CallMath(TPSStack& s, Selector sel) {
  switch (sel) {
    case kSin:
      s.SetReal(-1, std::sin(s.GetReal(-2)));
      return true;
    case kCos:
      s.SetReal(-1, std::cos(s.GetReal(-2)));
      return true;
    case kSqrt: {
      const long double v = s.GetReal(-2);
      if (v < 0) throw EInvalidOp();
      s.SetReal(-1, std::sqrt(v));
      return true;
    }
    case kRound:
      s.SetInt(-1, RoundToInt(s.GetReal(-2)));
      return true;
    case kTrunc:
      // The fraction is gone before RoundToInt sees the value, which leaves it just the range
      // check and conversion: -2.7 gives -2.
      s.SetInt(-1, RoundToInt(std::trunc(s.GetReal(-2))));
      return true;
    case kInt:
      // The result stays a real number, so values beyond the 32-bit range, which Trunc refuses,
      // are fine here.
      s.SetReal(-1, std::trunc(s.GetReal(-2)));
      return true;
    case kPi:
      s.SetReal(-1, std::numbers::pi_v<long double>);
      return true;
    case kAbs:
      s.SetReal(-1, std::fabs(s.GetReal(-2)));
      return true;
    default:
      return false;
  }
}

// Answers by kind: a text is assigned when it is not empty, an array, class or interface when its
// stored pointer is not null, and whatever else when it reads as a number other than 0.
bool IsAssigned(const TPSValueRef& ref) {
  TPSValueRef v = Deref(ref.Data, ref.Type);
  switch (v.Type->BaseType) {
    case TPSBaseType::String:
    case TPSBaseType::PChar:
      return !static_cast<const PSString*>(v.Data)->empty();
    case TPSBaseType::WideString:
    case TPSBaseType::UnicodeString:
      return !static_cast<const PSWideString*>(v.Data)->empty();
    case TPSBaseType::Array:
    case TPSBaseType::Class:
    case TPSBaseType::Interface:
      return LoadAs<void*>(v.Data) != nullptr;
    default:
      return ReadInt64(v.Data, v.Type) != 0;
  }
}

bool StandardRoutine(TPSExec& exec, TPSExternalProcRec& proc, TPSStack&, TPSStack& s) {
  const auto sel = static_cast<Selector>(reinterpret_cast<uintptr_t>(proc.Extra1));
  switch (sel) {
    case kSin:
    case kCos:
    case kSqrt:
    case kRound:
    case kTrunc:
    case kInt:
    case kPi:
    case kAbs:
      return CallMath(s, sel);
    case kAssigned:
      s.SetUInt(-1, IsAssigned(s.Ref(-2)) ? 1 : 0);
      return true;
    case kRaiseLastException:
      exec.RaiseLastException();
      return true;
    case kRaiseException:
      exec.RaiseError(static_cast<TIFException>(s.GetUInt(-1)), s.GetString(-2).view());
      return true;
    case kExceptionType:
    case kExceptionParam:
    case kExceptionProc:
    case kExceptionPos:
      return ExceptionState(exec, s, sel);
    case kExceptionToString:
      // The code and its parameter sit one slot further down than for RAISEEXCEPTION, because this
      // is a function and its result takes slot -1.
      s.SetString(-1, PSString(ErrorText(static_cast<TIFException>(s.GetUInt(-2)),
                                         s.GetString(-3).view())));
      return true;
    case kSizeOf: {
      TPSValueRef v = Deref(s.Ref(-2).Data, s.Ref(-2).Type);
      // Taken from the type record, so the answer does not change with the current length of a
      // text or dynamic array.
      s.SetInt(-1, static_cast<int32_t>(v.Type->StorageSize));
      return true;
    }
    default:
      return CallText(exec, s, sel);
  }
}

// ---- routines of their own ----

int64_t LengthOf(const TPSValueRef& ref) {
  // Answers -1 for a type without a length, which no real length can be; Length turns it into a
  // failed call.
  TPSValueRef v = Deref(ref.Data, ref.Type);
  switch (v.Type->BaseType) {
    case TPSBaseType::String:
    case TPSBaseType::PChar:
      return static_cast<int64_t>(static_cast<const PSString*>(v.Data)->size());
    case TPSBaseType::WideString:
    case TPSBaseType::UnicodeString:
      return static_cast<int64_t>(static_cast<const PSWideString*>(v.Data)->size());
    case TPSBaseType::Array:
      return static_cast<int64_t>(DynArrayLength(v.Data));
    case TPSBaseType::StaticArray:
      return static_cast<const TPSTypeRec_StaticArray*>(v.Type)->ElementCount;
    case TPSBaseType::Variant:
      // A variant is measured by the text ReadText makes of it, not by the number of items it may
      // hold.
      return static_cast<int64_t>(ReadText(v.Data, v.Type).size());
    default:
      return -1;
  }
}

bool Length(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
  const int64_t n = LengthOf(s.Ref(-2));
  if (n < 0) return false;
  s.SetInt(-1, static_cast<int32_t>(n));
  return true;
}

bool SetLength(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
  TPSValueRef v = Deref(s.Ref(-1).Data, s.Ref(-1).Type);
  // A negative length is treated as 0, which also makes the casts to size_t below keep their
  // value.
  const int64_t n = std::max<int64_t>(s.GetInt(-2), 0);
  switch (v.Type->BaseType) {
    case TPSBaseType::String:
      static_cast<PSString*>(v.Data)->Resize(static_cast<size_t>(n));
      return true;
    case TPSBaseType::WideString:
    case TPSBaseType::UnicodeString:
      static_cast<PSWideString*>(v.Data)->Resize(static_cast<size_t>(n));
      return true;
    case TPSBaseType::Array:
      DynArraySetLength(v.Data, static_cast<const TPSTypeRec_Array*>(v.Type)->ElementType, n);
      return true;
    default:
      return false;
  }
}

// The bounds of [v]'s type, or of its current length; false for types without bounds.
bool Bounds(const TPSValueRef& v, int64_t& low, int64_t& high) {
  // Ordinal types answer from their kind alone; the switch is for types whose bounds depend on the
  // value or on the type record.
  if (OrdinalRange(v.Type->BaseType, low, high)) return true;
  switch (v.Type->BaseType) {
    case TPSBaseType::String:
    case TPSBaseType::WideString:
    case TPSBaseType::UnicodeString:
      // Texts are indexed from 1, so an empty one gives 1 and 0, and a loop from low to high does
      // not run.
      low = 1, high = LengthOf(v);
      return true;
    case TPSBaseType::Array:
      // Dynamic arrays are indexed from 0; an empty one gives 0 and -1.
      low = 0, high = LengthOf(v) - 1;
      return true;
    case TPSBaseType::StaticArray: {
      const auto* a = static_cast<const TPSTypeRec_StaticArray*>(v.Type);
      // Widened to 64 bits before the addition, so a low bound near the 32-bit limit does not
      // overflow. A low bound of 5 with 3 elements gives 5 to 7.
      low = a->LowBound, high = int64_t{a->LowBound} + a->ElementCount - 1;
      return true;
    }
    default:
      return false;
  }
}

template <bool kHigh>
bool LowHigh(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
  int64_t low, high;
  if (!Bounds(Deref(s.Ref(-2).Data, s.Ref(-2).Type), low, high)) return false;
  s.SetInt64(-1, kHigh ? high : low);
  return true;
}

template <int kDelta>
bool IncDec(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
  TPSValueRef v = Deref(s.Ref(-1).Data, s.Ref(-1).Type);
  // Changes the variable in place and wraps at the ends of its type. A type AddToInteger does not
  // take, a real number for instance, fails the call.
  return AddToInteger(v.Data, v.Type->BaseType, kDelta);
}

template <bool kInclude>
bool SetBit(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
  TPSValueRef v = Deref(s.Ref(-1).Data, s.Ref(-1).Type);
  if (v.Type->BaseType != TPSBaseType::Set) return false;
  const uint32_t bit = s.GetUInt(-2);
  // Refusing members beyond the set's size keeps the write below inside the set's bytes.
  if (bit >= static_cast<const TPSTypeRec_Set*>(v.Type)->SetBitSize) return false;
  auto* bytes = static_cast<uint8_t*>(v.Data);
  // Member 10 is bit 2 of byte 1: 10 / 8 is 1, 10 % 8 is 2, and the mask is 4.
  const auto mask = static_cast<uint8_t>(1u << (bit % 8));
  bytes[bit / 8] = kInclude ? bytes[bit / 8] | mask : bytes[bit / 8] & ~mask;
  return true;
}

bool GetArrayLength(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
  TPSValueRef v = Deref(s.Ref(-2).Data, s.Ref(-2).Type);
  // Stricter than LENGTH, which also measures texts and variants.
  if (v.Type->BaseType != TPSBaseType::Array && v.Type->BaseType != TPSBaseType::StaticArray)
    return false;
  s.SetInt(-1, static_cast<int32_t>(LengthOf(v)));
  return true;
}

bool SetArrayLength(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
  TPSValueRef v = Deref(s.Ref(-1).Data, s.Ref(-1).Type);
  if (v.Type->BaseType != TPSBaseType::Array) return false;
  // Not a recursion: this is the three-argument function of the enclosing namespace. The routine's
  // own name hides it from ordinary lookup, and it is found through the namespace of its
  // argument's type.
  SetArrayLength(v.Data, v.Type, s.GetInt(-2));
  return true;
}

// "!NOTIFICATIONVARIANTSET" (selector 0) and "!NOTIFICATIONVARIANTGET" (selector 1).
bool NotificationVariant(TPSExec& exec, TPSExternalProcRec& proc, TPSStack&, TPSStack& s) {
  if (proc.Extra1 == nullptr) {
    if (exec.OnSetNVariant == nullptr) return false;
    TPSValueRef v = s.Ref(-2);
    // Setting is a procedure with the name at -1 and the value at -2; getting is a function, so
    // there the name is at -2.
    exec.OnSetNVariant(exec, s.GetString(-1).view(), ReadVariant(v.Data, v.Type));
    return true;
  }
  if (exec.OnGetNVariant == nullptr) return false;
  TPSVariant value;
  // When the host does not supply the value, the call fails before the result slot is touched.
  if (!exec.OnGetNVariant(exec, s.GetString(-2).view(), value)) return false;
  TPSValueRef out = Deref(s.Ref(-1).Data, s.Ref(-1).Type);
  // AssignValue stores by the result's own type, which need not be a variant; an error code other
  // than ErNoError fails the call.
  return AssignValue(out.Data, out.Type, &value, exec.VariantType()) == ErNoError;
}

// The variant routines: Unassigned, VarIsEmpty, Null, VarIsNull.
template <bool kNull>
bool MakeVariant(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
  TPSValueRef out = Deref(s.Ref(-1).Data, s.Ref(-1).Type);
  // A default-constructed TPSVariant is the Unassigned value. Null is a value of its own, so
  // VARISEMPTY and VARISNULL test different states.
  TPSVariant v = kNull ? TPSVariant::Null() : TPSVariant();
  return AssignValue(out.Data, out.Type, &v, exec.VariantType()) == ErNoError;
}

template <bool kNull>
bool TestVariant(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
  TPSValueRef in = s.Ref(-2);
  TPSVariant v = ReadVariant(in.Data, in.Type);
  s.SetUInt(-1, (kNull ? v.IsNull() : v.IsEmpty()) ? 1 : 0);
  return true;
}

// VarType: the kind number of the variant at -2.
bool VarType(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
  TPSValueRef in = s.Ref(-2);
  s.SetUInt(-1, static_cast<uint32_t>(ReadVariant(in.Data, in.Type).VType()));
  return true;
}

// The item [index] of the variant array [v]; a variant of another kind, or an index outside the
// array, is an error.
TPSVariant& VariantItem(TPSVariant& v, int64_t index) {
  TPSVariantArray* items = v.VType() == TPSVarType::Array ? v.MutableArray() : nullptr;
  if (!items) throw Exception("Variant is not an array");
  // Indexes count from the array's own low bound: with LowBound 1 and 3 items, index 3 is item 2,
  // and index 4 gives 3 and throws. The reference returned points into the array and lasts no
  // longer than the item does.
  int64_t i = index - items->LowBound;
  if (i < 0 || i >= static_cast<int64_t>(items->Items.size()))
    throw Exception("Variant array index " + std::to_string(index) + " out of bounds");
  return items->Items[static_cast<size_t>(i)];
}

// VarArrayGet(var S: Variant; I: Integer): Variant.
bool VarArrayGet(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
  TPSValueRef array = Deref(s.Ref(-2).Data, s.Ref(-2).Type);
  if (array.Type->BaseType != TPSBaseType::Variant) return false;
  // Copied out rather than held by reference, so the value survives even if the result is assigned
  // to the very variable that holds the array.
  TPSVariant item = VariantItem(*static_cast<TPSVariant*>(array.Data), s.GetInt64(-3));
  TPSValueRef out = Deref(s.Ref(-1).Data, s.Ref(-1).Type);
  return AssignValue(out.Data, out.Type, &item, exec.VariantType()) == ErNoError;
}

// VarArraySet(c: Variant; I: Integer; var s: Variant): item I of s becomes c.
bool VarArraySet(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
  TPSValueRef array = Deref(s.Ref(-3).Data, s.Ref(-3).Type);
  if (array.Type->BaseType != TPSBaseType::Variant) return false;
  TPSValueRef value = s.Ref(-1);
  // The value is read into a variant of its own before the item is looked up, then moved into the
  // caller's array in place.
  TPSVariant item = ReadVariant(value.Data, value.Type);
  VariantItem(*static_cast<TPSVariant*>(array.Data), s.GetInt64(-2)) = std::move(item);
  return true;
}

// The pointer is just a carrier for the number and must never be dereferenced.
void* SelectorWord(uintptr_t n) {
  return reinterpret_cast<void*>(n);
}

}  // namespace

void TPSExec::RegisterStandardRoutines() {
  // StandardRoutine serves every entry of the table; a new selector needs an entry here as well as
  // a case in one of the switches.
  for (const NamedSelector& s : kSelectors)
    AddHostRoutine(s.Name, StandardRoutine, SelectorWord(s.Value), nullptr);
  AddHostRoutine("LENGTH", Length, nullptr, nullptr);
  AddHostRoutine("SETLENGTH", SetLength, nullptr, nullptr);
  AddHostRoutine("LOW", LowHigh<false>, nullptr, nullptr);
  AddHostRoutine("HIGH", LowHigh<true>, nullptr, nullptr);
  AddHostRoutine("INC", IncDec<1>, nullptr, nullptr);
  AddHostRoutine("DEC", IncDec<-1>, nullptr, nullptr);
  AddHostRoutine("INCLUDE", SetBit<true>, nullptr, nullptr);
  AddHostRoutine("EXCLUDE", SetBit<false>, nullptr, nullptr);
  AddHostRoutine("GETARRAYLENGTH", GetArrayLength, nullptr, nullptr);
  AddHostRoutine("SETARRAYLENGTH", SetArrayLength, nullptr, nullptr);
  // Selector 0 arrives as a null Extra1, which is what NotificationVariant tests to tell setting
  // from getting.
  AddHostRoutine("!NOTIFICATIONVARIANTSET", NotificationVariant, SelectorWord(0), nullptr);
  AddHostRoutine("!NOTIFICATIONVARIANTGET", NotificationVariant, SelectorWord(1), nullptr);
  AddHostRoutine("UNASSIGNED", MakeVariant<false>, nullptr, nullptr);
  AddHostRoutine("NULL", MakeVariant<true>, nullptr, nullptr);
  AddHostRoutine("VARISEMPTY", TestVariant<false>, nullptr, nullptr);
  AddHostRoutine("VARISNULL", TestVariant<true>, nullptr, nullptr);
  AddHostRoutine("IDISPATCHINVOKE", IDispatchInvoke, nullptr, nullptr);
  AddHostRoutine("VARTYPE", VarType, nullptr, nullptr);
  AddHostRoutine("VARARRAYGET", VarArrayGet, nullptr, nullptr);
  AddHostRoutine("VARARRAYSET", VarArraySet, nullptr, nullptr);
}

}  // namespace tarvo::executor
