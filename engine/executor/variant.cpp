// The engine's variant type: storage, conversions, arithmetic and comparison.
#include "engine/executor/variant.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "engine/executor/pshelpers.h"
#include "engine/executor/valuelayout.h"

namespace tarvo::executor {

namespace {

// The significant digits a Pascal programmer sees printed for each real kind; more would show
// the binary rounding of values like 0.1.
constexpr int kSingleDigits = 7;
// With 15 digits 0.1 prints as 0.1; with 17 it would print as 0.10000000000000001.
constexpr int kDoubleDigits = 15;

// A variant array made from [items] (copied or moved), in script memory.
template <class Items>
TPSVariantArray* NewArray(Items&& items) {
  // The memory is taken raw and the array built in it, so a constructor that throws must have the
  // block given back by hand. DeleteArray undoes the same two steps in reverse order.
  void* block = TakeScriptMemory(sizeof(TPSVariantArray), false);
  try {
    return new (block) TPSVariantArray(std::forward<Items>(items));
  } catch (...) {
    GiveScriptMemory(block, sizeof(TPSVariantArray));
    throw;
  }
}

void DeleteArray(TPSVariantArray* array) {
  array->~TPSVariantArray();
  GiveScriptMemory(array, sizeof(TPSVariantArray));
}

// The digits are significant ones, not decimals, and trailing zeros are dropped: 2.50 gives "2.5".
// A large value turns to exponent form, so 1e20 gives "1e+20".
std::string RealToText(double v, int digits) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  return buf;
}

std::string CurrencyToText(int64_t scaled) {
  // Division and remainder both cut toward zero, so the two parts carry the sign separately:
  // -12500 splits into -1 and -2500 and becomes "-1.25".
  std::string text = IntToStr(scaled / kCurrencyScale);
  int64_t frac = scaled % kCurrencyScale;
  if (frac == 0) return text;
  // A value between -1 and 0 has the whole part 0, which loses the sign, so it is put back: -5000
  // gives "-0.5".
  if (scaled < 0 && text[0] != '-') text.insert(0, "-");
  char digits[8];
  // Padding to four digits keeps the leading zeros of the fraction: 500 becomes "0500" and, once
  // the end is trimmed, "05". The trimming loop must stop because a zero fraction has already
  // returned.
  std::snprintf(digits, sizeof digits, "%04lld", static_cast<long long>(frac < 0 ? -frac : frac));
  std::string tail(digits);
  while (tail.back() == '0')
    tail.pop_back();
  return text + "." + tail;
}

// Rounds half to even, as Pascal's Round does, and refuses what int64 cannot hold.
int64_t RoundToInt64(long double v, TPSVarType from, std::string_view to) {
  // The upper bound is excluded because 2^63 itself does not fit. Written as a negated range test,
  // the condition also catches NaN, for which both comparisons are false.
  if (!(v >= -9223372036854775808.0L && v < 9223372036854775808.0L))
    throw EVariantTypeCastError(from, to);
  // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int64_t>(std::nearbyintl(v));
}

// A text as a number: a whole number when it reads as one, otherwise a real.
TPSVariant TextToNumber(std::string_view text, TPSVarType from) {
  // The kind chosen here sets the width of later arithmetic: "42" becomes an Integer, "3000000000"
  // an Int64. A leading plus is removed because from_chars does not accept one. Text left over
  // after the digits, or a whole number too large for int64, sends the text on to be read as a
  // real.
  int64_t whole = 0;
  std::string_view digits = text;
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), whole);
  if (!digits.empty() && ec == std::errc() && end == digits.data() + digits.size())
    return whole >= INT32_MIN && whole <= INT32_MAX
               ? TPSVariant::FromInt(static_cast<int32_t>(whole))
               : TPSVariant::FromInt64(whole);
  try {
    return TPSVariant::FromDouble(static_cast<double>(StrToFloat(text)));
  } catch (const EInvalidFloat&) {
    // The error is raised again as a variant cast error that names the text's kind; VariantEquals
    // relies on this type to treat such a text as unequal.
    throw EVariantTypeCastError(from, "Double");
  }
}

// The caller must have checked IsText, because a kind other than String is read here as wide text.
std::string TextOf(const TPSVariant& v) {
  return v.VType() == TPSVarType::String ? std::string(v.AsString().view())
                                         : std::string(NarrowText(v.AsWide().view()).view());
}

}  // namespace

// The message names both sides, as in "Could not convert variant of type (OleStr) into type
// (Double)".
EVariantTypeCastError::EVariantTypeCastError(TPSVarType from, std::string_view to)
    : Exception("Could not convert variant of type (" + std::string(VarTypeName(from)) +
                ") into type (" + std::string(to) + ")") {}

std::string_view VarTypeName(TPSVarType kind) {
  switch (kind) {
    case TPSVarType::Empty:
      return "Empty";
    case TPSVarType::Null:
      return "Null";
    case TPSVarType::SmallInt:
      return "SmallInt";
    case TPSVarType::Integer:
      return "Integer";
    case TPSVarType::Single:
      return "Single";
    case TPSVarType::Double:
      return "Double";
    case TPSVarType::Currency:
      return "Currency";
    case TPSVarType::OleStr:
      return "OleStr";
    case TPSVarType::Dispatch:
      return "Dispatch";
    case TPSVarType::Boolean:
      return "Boolean";
    case TPSVarType::Unknown:
      return "Unknown";
    case TPSVarType::ShortInt:
      return "ShortInt";
    case TPSVarType::Byte:
      return "Byte";
    case TPSVarType::Word:
      return "Word";
    case TPSVarType::LongWord:
      return "LongWord";
    case TPSVarType::Int64:
      return "Int64";
    case TPSVarType::String:
      return "String";
    case TPSVarType::Array:
      return "Array";
  }
  return "Unknown";
}

// The source is left Empty with a zero payload, so the text, interface or array now has one owner
// and clearing the source releases nothing.
TPSVariant::TPSVariant(TPSVariant&& other) noexcept
    : vtype_(std::exchange(other.vtype_, TPSVarType::Empty)),
      payload_(std::exchange(other.payload_, Payload{})) {}

// The copy is made in full before the old value goes. A failed array allocation therefore leaves
// this variant unchanged, and the source may even be an element of the array this variant holds.
TPSVariant& TPSVariant::operator=(const TPSVariant& other) {
  if (this != &other) {
    TPSVariant copy(other);
    *this = std::move(copy);
  }
  return *this;
}

TPSVariant& TPSVariant::operator=(TPSVariant&& other) noexcept {
  // Without this test, moving a variant onto itself would clear the value before taking it.
  if (this != &other) {
    Clear();
    vtype_ = std::exchange(other.vtype_, TPSVarType::Empty);
    payload_ = std::exchange(other.payload_, Payload{});
  }
  return *this;
}

// The payload is overwritten without being released, so this variant must hold nothing when the
// call is made.
void TPSVariant::CopyFrom(const TPSVariant& other) {
  switch (other.vtype_) {
    case TPSVarType::String:
      payload_.p = other.AsString().ReleaseHandle();
      break;
    case TPSVarType::OleStr:
      payload_.p = other.AsWide().ReleaseHandle();
      break;
    case TPSVarType::Dispatch:
    case TPSVarType::Unknown:
      payload_ = other.payload_;
      if (AsInterface()) AsInterface()->AddRef();
      break;
    case TPSVarType::Array:
      // The items are copied into an array of their own, so a change to one variant's elements
      // does not show in the other. Dynamic arrays, in contrast, share their block.
      payload_.p = NewArray(*other.AsArray());
      break;
    default:
      payload_ = other.payload_;
      break;
  }
  // The kind is set last: if making the array throws, the variant is not marked as holding one
  // that Clear would then try to delete.
  vtype_ = other.vtype_;
}

// Releases by kind and then resets to Empty, so a second call has nothing to do. For texts, a
// temporary adopts the stored handle and drops its reference.
void TPSVariant::Clear() {
  switch (vtype_) {
    case TPSVarType::String:
      PSString::AdoptHandle(payload_.p).Clear();
      break;
    case TPSVarType::OleStr:
      PSWideString::AdoptHandle(payload_.p).Clear();
      break;
    case TPSVarType::Dispatch:
    case TPSVarType::Unknown:
      if (AsInterface()) AsInterface()->Release();
      break;
    case TPSVarType::Array:
      DeleteArray(MutableArray());
      break;
    default:
      break;
  }
  vtype_ = TPSVarType::Empty;
  payload_ = Payload{};
}

// Takes the payload over as it is and adds no reference, so callers must pass one that the new
// variant may own.
TPSVariant TPSVariant::Make(TPSVarType kind, Payload payload) {
  TPSVariant v;
  v.vtype_ = kind;
  v.payload_ = payload;
  return v;
}

TPSVariant TPSVariant::Null() {
  return Make(TPSVarType::Null, {});
}
// The number is held in the 64-bit field whatever integer kind is named, so reading it back needs
// no case for each width.
TPSVariant TPSVariant::FromInt(int32_t v, TPSVarType kind) {
  return Make(kind, {.i = v});
}
// Widening from unsigned keeps large values positive: 4294967295 stays that and does not become
// -1.
TPSVariant TPSVariant::FromUInt32(uint32_t v) {
  return Make(TPSVarType::LongWord, {.i = v});
}
TPSVariant TPSVariant::FromInt64(int64_t v) {
  return Make(TPSVarType::Int64, {.i = v});
}
TPSVariant TPSVariant::FromSingle(float v) {
  Payload p{};
  p.f = v;
  return Make(TPSVarType::Single, p);
}
TPSVariant TPSVariant::FromDouble(double v) {
  Payload p{};
  p.d = v;
  return Make(TPSVarType::Double, p);
}
// The argument is already in units of 1/10000, so 1.5 is passed as 15000.
TPSVariant TPSVariant::FromCurrency(int64_t scaled) {
  return Make(TPSVarType::Currency, {.i = scaled});
}
TPSVariant TPSVariant::FromBool(bool v) {
  return Make(TPSVarType::Boolean, {.i = v ? 1 : 0});
}
// The argument is taken by value and gives its handle up to the payload, which then owns the
// reference until Clear adopts it back.
TPSVariant TPSVariant::FromString(PSString v) {
  Payload p{};
  p.p = v.ReleaseHandle();
  return Make(TPSVarType::String, p);
}
TPSVariant TPSVariant::FromWide(PSWideString v) {
  Payload p{};
  p.p = v.ReleaseHandle();
  return Make(TPSVarType::OleStr, p);
}
// The variant adds a reference of its own, so the caller keeps the one it had; a null interface is
// stored without a call.
TPSVariant TPSVariant::FromInterface(IPSInterface* intf, bool dispatch) {
  if (intf) intf->AddRef();
  Payload p{};
  p.p = intf;
  return Make(dispatch ? TPSVarType::Dispatch : TPSVarType::Unknown, p);
}
TPSVariant TPSVariant::FromArray(TPSVariantArray items) {
  Payload p{};
  p.p = NewArray(std::move(items));
  return Make(TPSVarType::Array, p);
}

// True for the kinds whose stored integer is the value itself. Boolean and Currency use the same
// field but are left out, because theirs must be translated first: a stored 1 counts as -1 for
// True, and 12500 means 1.25.
bool TPSVariant::IsInteger() const {
  switch (vtype_) {
    case TPSVarType::SmallInt:
    case TPSVarType::Integer:
    case TPSVarType::ShortInt:
    case TPSVarType::Byte:
    case TPSVarType::Word:
    case TPSVarType::LongWord:
    case TPSVarType::Int64:
      return true;
    default:
      return false;
  }
}

// Integers are returned directly. A text is first turned into a numeric variant and asked again,
// so "2.5" becomes a Double and then rounds to 2. The other kinds go through the real value, which
// makes True -1.
int64_t TPSVariant::ToInt64() const {
  if (IsInteger()) return payload_.i;
  if (IsText()) return TextToNumber(TextOf(*this), vtype_).ToInt64();
  return RoundToInt64(ToExtended(), vtype_, "Int64");
}

long double TPSVariant::ToExtended() const {
  switch (vtype_) {
    case TPSVarType::Empty:
      return 0;
    case TPSVarType::Boolean:
      // True is stored as 1 but counts as -1 in arithmetic, with all bits set, so True + 1 gives
      // 0.
      return payload_.i ? -1 : 0;
    case TPSVarType::Single:
      return payload_.f;
    case TPSVarType::Double:
      return payload_.d;
    case TPSVarType::Currency:
      return static_cast<long double>(payload_.i) / kCurrencyScale;
    case TPSVarType::String:
    case TPSVarType::OleStr:
      return TextToNumber(TextOf(*this), vtype_).ToExtended();
    default:
      if (IsInteger()) return static_cast<long double>(payload_.i);
      // Null, interfaces and arrays end here, as they have no numeric value.
      throw EVariantTypeCastError(vtype_, "Double");
  }
}

int64_t TPSVariant::ToCurrency() const {
  // A Currency is returned without a trip through a real. Other kinds are scaled and rounded to
  // four decimals: 1.25 gives 12500 and 0.00012 gives 1.
  if (vtype_ == TPSVarType::Currency) return payload_.i;
  long double scaled = ToExtended() * kCurrencyScale;
  return RoundToInt64(scaled, vtype_, "Currency");
}

bool TPSVariant::ToBool() const {
  switch (vtype_) {
    case TPSVarType::Empty:
      return false;
    case TPSVarType::Boolean:
      return payload_.i != 0;
    case TPSVarType::String:
    case TPSVarType::OleStr: {
      // The words are matched in either case, and other texts must read as numbers: "0" is false,
      // "2" is true, and a text that is no number raises the cast error.
      std::string upper = FastUppercase(TextOf(*this));
      if (upper == "TRUE") return true;
      if (upper == "FALSE") return false;
      return TextToNumber(upper, vtype_).ToExtended() != 0;
    }
    default:
      if (IsInteger() || IsFloat() || vtype_ == TPSVarType::Currency) return ToExtended() != 0;
      throw EVariantTypeCastError(vtype_, "Boolean");
  }
}

// Empty gives an empty text, while Null, interfaces and arrays fall to the default case and raise
// the cast error.
PSString TPSVariant::ToString() const {
  switch (vtype_) {
    case TPSVarType::Empty:
      return PSString();
    case TPSVarType::String:
      return AsString();
    case TPSVarType::OleStr:
      return NarrowText(AsWide().view());
    case TPSVarType::Boolean:
      return PSString(payload_.i ? "True" : "False");
    case TPSVarType::Single:
      // Seven digits suit a float: printed with the fifteen of a Double, a Single 0.1 would show
      // as 0.100000001490116.
      return PSString(RealToText(payload_.f, kSingleDigits));
    case TPSVarType::Double:
      return PSString(RealToText(payload_.d, kDoubleDigits));
    case TPSVarType::Currency:
      return PSString(CurrencyToText(payload_.i));
    default:
      if (IsInteger()) return PSString(IntToStr(payload_.i));
      throw EVariantTypeCastError(vtype_, "String");
  }
}

PSWideString TPSVariant::ToWide() const {
  // Wide text is returned as it stands, because passing it through ToString would narrow it first.
  if (vtype_ == TPSVarType::OleStr) return AsWide();
  return WidenText(ToString().view());
}

namespace {

enum class NumKind { Int32, Int64, Currency, Real, Bool };

// The arithmetic kind of an operand once texts have been turned into numbers.
NumKind KindOf(const TPSVariant& v) {
  switch (v.VType()) {
    case TPSVarType::Boolean:
      return NumKind::Bool;
    case TPSVarType::Int64:
    // LongWord joins the 64-bit kind because its upper half does not fit in int32.
    case TPSVarType::LongWord:
      return NumKind::Int64;
    case TPSVarType::Currency:
      return NumKind::Currency;
    case TPSVarType::Single:
    case TPSVarType::Double:
      return NumKind::Real;
    // An unassigned variant takes part in arithmetic as the integer 0. Null, references and texts
    // not yet passed through AsNumber are refused.
    case TPSVarType::Empty:
    case TPSVarType::SmallInt:
    case TPSVarType::Integer:
    case TPSVarType::ShortInt:
    case TPSVarType::Byte:
    case TPSVarType::Word:
      return NumKind::Int32;
    default:
      throw EVariantInvalidOpError();
  }
}

TPSVariant AsNumber(const TPSVariant& v) {
  if (v.IsText()) return TextToNumber(TextOf(v), v.VType());
  return v;
}

// Two narrow operands give an Integer while the result fits and widen when it does not: 2147483647
// + 1 becomes the Int64 2147483648. Once an operand is wide, the result stays Int64 however small
// it is.
TPSVariant IntResult(int64_t value, bool wide) {
  if (!wide && value >= INT32_MIN && value <= INT32_MAX)
    return TPSVariant::FromInt(static_cast<int32_t>(value));
  return TPSVariant::FromInt64(value);
}

// Signed overflow is undefined in C++, so these three helpers compute unsigned and wrap: the
// largest int64 plus 1 gives the smallest.
int64_t WrapAdd(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
int64_t WrapSub(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
int64_t WrapMul(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

// The codes follow the order of TPSCalcOp. Callers bring both operands to int64 first, and the
// wide flag remembers whether either came from a 64-bit kind.
TPSVariant IntegerOp(int64_t a, int64_t b, uint8_t op, bool wide) {
  switch (op) {
    case 0:
      return IntResult(WrapAdd(a, b), wide);
    case 1:
      return IntResult(WrapSub(a, b), wide);
    case 2:
      return IntResult(WrapMul(a, b), wide);
    case 3:
    case 4:
      // Division cuts toward zero and the remainder takes the sign of the left operand: -7 by 2
      // gives -3 and -1.
      if (b == 0) throw EDivByZero();
      if (b == -1)  // INT64_MIN / -1 traps on the processor; the result wraps instead
        return IntResult(op == 3 ? WrapSub(0, a) : 0, wide);
      return IntResult(op == 3 ? a / b : a % b, wide);
    case 5:
      // C++ leaves shifts by a negative count or by 64 and more undefined, so both directions give
      // 0 for them. Shifting as unsigned brings zeros in from the left: -1 shifted right by 60
      // gives 15.
      return IntResult(b >= 64 || b < 0 ? 0 : static_cast<int64_t>(static_cast<uint64_t>(a) << b),
                       wide);
    case 6:
      return IntResult(b >= 64 || b < 0 ? 0 : static_cast<int64_t>(static_cast<uint64_t>(a) >> b),
                       wide);
    case 7:
      return IntResult(a & b, wide);
    case 8:
      return IntResult(a | b, wide);
    case 9:
      return IntResult(a ^ b, wide);
    default:
      throw EVariantInvalidOpError();
  }
}

// Turns the FPU's silent special results into exceptions: infinity minus infinity is NaN and
// raises EInvalidOp, and an infinite result raises EOverflow.
void CheckFloat(long double r) {
  if (std::isnan(r)) throw EInvalidOp();
  if (std::isinf(r)) throw EOverflow();
}

TPSVariant RealOp(long double a, long double b, uint8_t op) {
  long double r = 0;
  switch (op) {
    case 0:
      r = a + b;
      break;
    case 1:
      r = a - b;
      break;
    case 2:
      r = a * b;
      break;
    case 3:
      // Tested before dividing, so a zero divisor raises EZeroDivide and not the overflow or
      // invalid operation that CheckFloat would report.
      if (b == 0) throw EZeroDivide();
      r = a / b;
      break;
    default:
      throw EVariantInvalidOpError();
  }
  CheckFloat(r);
  return TPSVariant::FromDouble(static_cast<double>(r));
}

// Both operands are scaled by 10000. Sums keep that scale, a product carries it twice and is
// divided once, and a quotient loses it and is multiplied once: 1.5 * 2 is 15000 * 20000 / 10000 =
// 30000, and 1.5 / 2 is 15000 * 10000 / 20000 = 7500. Working in long double keeps the
// intermediate product from overflowing int64.
TPSVariant CurrencyOp(int64_t a, int64_t b, uint8_t op) {
  long double r = 0;
  switch (op) {
    case 0:
      r = static_cast<long double>(a) + b;
      break;
    case 1:
      r = static_cast<long double>(a) - b;
      break;
    case 2:
      r = static_cast<long double>(a) * b / kCurrencyScale;
      break;
    case 3:
      if (b == 0) throw EZeroDivide();
      r = static_cast<long double>(a) * kCurrencyScale / b;
      break;
    default:
      throw EVariantInvalidOpError();
  }
  CheckFloat(r);
  return TPSVariant::FromCurrency(RoundToInt64(r, TPSVarType::Currency, "Currency"));
}

// One wide operand makes the result wide, so its characters are not narrowed. An Empty operand
// adds an empty text.
TPSVariant TextOpResult(const TPSVariant& a, const TPSVariant& b) {
  if (a.VType() == TPSVarType::OleStr || b.VType() == TPSVarType::OleStr) {
    PSWideString r = a.ToWide();
    r.Append(b.ToWide().view());
    return TPSVariant::FromWide(std::move(r));
  }
  PSString r = a.ToString();
  r.Append(b.ToString().view());
  return TPSVariant::FromString(std::move(r));
}

TPSVariant NumericOp(const TPSVariant& a, const TPSVariant& b, uint8_t op) {
  NumKind ka = KindOf(a);
  NumKind kb = KindOf(b);
  // And, or and xor on two Booleans stay Boolean. With an integer on one side they work on bits,
  // where True is -1, so True and 6 gives 6.
  bool logical = op >= 7 && op <= 9;
  if (ka == NumKind::Bool && kb == NumKind::Bool && logical) {
    bool x = a.ToBool();
    bool y = b.ToBool();
    return TPSVariant::FromBool(op == 7 ? (x && y) : op == 8 ? (x || y) : (x != y));
  }
  bool anyReal = ka == NumKind::Real || kb == NumKind::Real;
  bool anyCurrency = ka == NumKind::Currency || kb == NumKind::Currency;
  // From Mod upwards the operators need whole numbers on both sides; reals and Currency are
  // refused, not rounded.
  if (op >= 4) {
    if (anyReal || anyCurrency) throw EVariantInvalidOpError();
    return IntegerOp(a.ToInt64(), b.ToInt64(), op, ka == NumKind::Int64 || kb == NumKind::Int64);
  }
  // The order of these tests is the ranking of kinds: a real on either side makes the result real,
  // then Currency, then integer. Division of two integers therefore stays whole, and 7 / 2 gives
  // 3.
  if (anyReal) return RealOp(a.ToExtended(), b.ToExtended(), op);
  if (anyCurrency) return CurrencyOp(a.ToCurrency(), b.ToCurrency(), op);
  return IntegerOp(a.ToInt64(), b.ToInt64(), op, ka == NumKind::Int64 || kb == NumKind::Int64);
}

}  // namespace

void VariantBinaryOp(TPSVariant& left, const TPSVariant& right, uint8_t op) {
  // An unknown code is refused before the operands are looked at, so even Null does not hide it.
  if (op > 9) throw EVariantInvalidOpError();
  if (left.IsInteger() && right.IsInteger()) {
    // The common case needs neither text conversion nor copies of the operands.
    bool wide = KindOf(left) == NumKind::Int64 || KindOf(right) == NumKind::Int64;
    // The result is complete before it replaces the left operand, so a division by zero leaves
    // that operand as it was, and both parameters may be the same variant.
    left = IntegerOp(left.ToInt64(), right.ToInt64(), op, wide);
    return;
  }
  // Null wins over what follows, including errors: Null divided by 0 is Null.
  if (left.IsNull() || right.IsNull()) {
    left = TPSVariant::Null();
    return;
  }
  // An unassigned variant counts as text beside a text, so Empty + "a" joins to "a", while two
  // unassigned ones add up to 0. Joining needs text on both sides: "1" + "2" is "12", but "1" + 2
  // is 3 and "3" - "1" is 2.
  bool leftText = left.IsText() || (left.IsEmpty() && right.IsText());
  bool rightText = right.IsText() || (right.IsEmpty() && left.IsText());
  if (op == 0 && leftText && rightText) {
    left = TextOpResult(left, right);
    return;
  }
  left = NumericOp(AsNumber(left), AsNumber(right), op);
}

// Null stays Null, and a text is negated as the number it reads as, so "5" gives -5. A Single
// comes back as a Double.
void VariantNegate(TPSVariant& v) {
  if (v.IsNull()) return;
  TPSVariant n = AsNumber(v);
  switch (KindOf(n)) {
    case NumKind::Real:
      v = TPSVariant::FromDouble(-static_cast<double>(n.ToExtended()));
      break;
    case NumKind::Currency:
      v = TPSVariant::FromCurrency(WrapSub(0, n.ToCurrency()));
      break;
    case NumKind::Int64:
      v = IntResult(WrapSub(0, n.ToInt64()), true);
      break;
    // Negating the smallest int32 gives 2147483648, which IntResult widens to Int64. True counts
    // as -1 and so gives 1.
    case NumKind::Int32:
    case NumKind::Bool:
      v = IntResult(WrapSub(0, n.ToInt64()), false);
      break;
  }
}

void VariantNot(TPSVariant& v) {
  if (v.IsNull()) return;
  // Handled before the numeric path so that a Boolean is negated logically. Integers and
  // whole-number texts have their bits flipped instead, so 5 gives -6, and reals and Currency are
  // refused.
  if (v.VType() == TPSVarType::Boolean) {
    v = TPSVariant::FromBool(!v.ToBool());
    return;
  }
  TPSVariant n = AsNumber(v);
  switch (KindOf(n)) {
    case NumKind::Int64:
      v = IntResult(~n.ToInt64(), true);
      break;
    case NumKind::Int32:
      v = IntResult(~n.ToInt64(), false);
      break;
    default:
      throw EVariantInvalidOpError();
  }
}

namespace {

// Builds the three-way answer from the less-than operator alone, so texts, numbers and Booleans
// can share it.
template <class T>
TPSVarRelation Order(const T& a, const T& b) {
  return a < b ? TPSVarRelation::Less : b < a ? TPSVarRelation::Greater : TPSVarRelation::Equal;
}

bool IsReference(const TPSVariant& v) {
  return v.VType() == TPSVarType::Dispatch || v.VType() == TPSVarType::Unknown ||
         v.VType() == TPSVarType::Array;
}

}  // namespace

TPSVarRelation VariantCompare(const TPSVariant& a, const TPSVariant& b) {
  // Null equals Null and sorts before every other value, which also keeps it away from the
  // conversions below that would throw.
  if (a.IsNull() || b.IsNull()) {
    if (a.IsNull() && b.IsNull()) return TPSVarRelation::Equal;
    return a.IsNull() ? TPSVarRelation::Less : TPSVarRelation::Greater;
  }
  // Two references of the same kind to the same object are equal. Other pairings have no order and
  // throw, as do arrays, even when compared with themselves.
  if (IsReference(a) || IsReference(b)) {
    if (a.VType() == b.VType() && a.VType() != TPSVarType::Array &&
        a.AsInterface() == b.AsInterface())
      return TPSVarRelation::Equal;
    throw EVariantInvalidOpError();
  }
  // Empty matches whatever stands beside it: an empty text when the other side is text or Empty,
  // and 0 when it is a number.
  bool aText = a.IsText() || a.IsEmpty();
  bool bText = b.IsText() || b.IsEmpty();
  if (aText && bText) {
    if (a.VType() == TPSVarType::OleStr || b.VType() == TPSVarType::OleStr)
      return Order(a.ToWide().view(), b.ToWide().view());
    // Two texts compare as texts, so "10" sorts before "9"; against the number 9, the text "10" is
    // read as a number and is greater.
    return Order(a.ToString().view(), b.ToString().view());
  }
  // Compared as Booleans, False sorts before True. As numbers True would be -1 and the order would
  // turn round.
  if (a.VType() == TPSVarType::Boolean && b.VType() == TPSVarType::Boolean)
    return Order(a.ToBool(), b.ToBool());
  TPSVariant x = AsNumber(a);
  TPSVariant y = AsNumber(b);
  NumKind kx = KindOf(x);
  NumKind ky = KindOf(y);
  // Both sides are taken at their real value, so a Currency stored as 12500 meets a Double 1.25 on
  // equal terms. Whole numbers stay in int64 and lose no digits.
  if (kx == NumKind::Real || ky == NumKind::Real || kx == NumKind::Currency ||
      ky == NumKind::Currency)
    return Order(x.ToExtended(), y.ToExtended());
  return Order(x.ToInt64(), y.ToInt64());
}

bool VariantEquals(const TPSVariant& a, const TPSVariant& b) {
  // References are settled without VariantCompare, which would throw for an array or for an object
  // beside a number.
  if (IsReference(a) || IsReference(b)) return a.SameBits(b);
  try {
    return VariantCompare(a, b) == TPSVarRelation::Equal;
  } catch (const EVariantTypeCastError&) {
    // A text that reads as no number cannot equal a number.
    return false;
  }
}

}  // namespace tarvo::executor
