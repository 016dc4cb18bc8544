// Constant expressions, literal values and constant folding on the compiler's typed constants.
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/compiler/codegen.h"
#include "engine/compiler/compiler.h"
#include "engine/executor/pshelpers.h"

namespace tarvo::compiler {

using executor::MakeHash;

namespace {

// Currency values are held as integers scaled by this factor.
constexpr int64_t kCurrencyScale = 10000;

int64_t WrapToType(TPSBaseType bt, int64_t v) {
  switch (bt) {
    case TPSBaseType::U8:
      return static_cast<uint8_t>(v);
    case TPSBaseType::S8:
      return static_cast<int8_t>(v);
    case TPSBaseType::U16:
      return static_cast<uint16_t>(v);
    case TPSBaseType::S16:
      return static_cast<int16_t>(v);
    case TPSBaseType::U32:
      return static_cast<uint32_t>(v);
    case TPSBaseType::S32:
      return static_cast<int32_t>(v);
    // Types other than the six narrow integers, such as S64, Currency and enumerations, keep the
    // full 64-bit value.
    default:
      return v;
  }
}

// S64 counts as signed, so 64-bit values take the signed paths in comparison and division.
bool IsUnsigned(TPSBaseType bt) {
  return bt == TPSBaseType::U8 || bt == TPSBaseType::U16 || bt == TPSBaseType::U32;
}

// The operator code of a binary operator token, or -1.
int OperatorOf(TPSTokenKind k) {
  // The numbers are shared by hand with Compare, FoldConst and the const readers. The comparisons
  // must stay together as 12 to 17, because they are recognised by that range.
  switch (k) {
    case tkPlus:
      return 0;
    case tkMinus:
      return 1;
    case tkMultiply:
      return 2;
    case tkDivide:
      return 3;
    case tkMod:
      return 4;
    case tkShl:
      return 5;
    case tkShr:
      return 6;
    case tkAnd:
      return 7;
    case tkOr:
      return 8;
    case tkXor:
      return 9;
    case tkAs:
      return 10;
    case tkDiv:
      return 11;
    case tkGreaterEqual:
      return 12;
    case tkLessEqual:
      return 13;
    case tkGreater:
      return 14;
    case tkLess:
      return 15;
    case tkEqual:
      return 16;
    case tkNotEqual:
      return 17;
    case tkIs:
      return 18;
    case tkIn:
      return 19;
    default:
      return -1;
  }
}

std::string AsText(const TPSConstValue& v) {
  TPSBaseType bt = Resolve(v.Type)->BaseType;
  if (bt == TPSBaseType::Char || bt == TPSBaseType::WideChar)
    return std::string(1, static_cast<char>(v.I));
  return v.S;
}

// Code 17, not equal, is the default branch, so pass codes 12 to 17 and nothing else. The type
// argument chooses the ordering: signed, unsigned, real or string.
template <typename T>
bool Compare(int op, T a, T b) {
  switch (op) {
    case 12:
      return a >= b;
    case 13:
      return a <= b;
    case 14:
      return a > b;
    case 15:
      return a < b;
    case 16:
      return a == b;
    default:
      return a != b;
  }
}

}  // namespace

// Makes the table reachable from other source files, since OperatorOf is local to this one.
int BinaryOperatorOf(TPSTokenKind k) {
  return OperatorOf(k);
}

// Currency is left out although it also lives in I: 1.5 is stored as 15000, and that scaled number
// is not an ordinal. When the result is false, out is unchanged.
bool TPSPascalCompiler::ConstToOrdinal(const TPSConstValue& v, int64_t& out) const {
  TPSType* t = Resolve(v.Type);
  if (!t) return false;
  if (IsIntegerType(t) || t->BaseType == TPSBaseType::Enum || t->BaseType == TPSBaseType::Char ||
      t->BaseType == TPSBaseType::WideChar) {
    out = v.I;
    return true;
  }
  return false;
}

// Literal = tkInteger | tkHexInt | tkReal
bool TPSPascalCompiler::ReadNumberLiteral(TPSConstValue& out) {
  // This refers to the parser's current token, so the conversion has to be done before Next is
  // called.
  const std::string& text = fP->TokenText();
  if (Tok() == tkReal) {
    out.Type = AnonymousType(TPSBaseType::Extended);
    out.F = std::strtold(text.c_str(), nullptr);
    Next();
    return true;
  }
  // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would make
  // a good literal fail.
  errno = 0;
  bool hex = Tok() == tkHexInt;
  // A hex literal starts with a one-character prefix, which the + 1 steps over.
  uint64_t u = std::strtoull(hex ? text.c_str() + 1 : text.c_str(), nullptr, hex ? 16 : 10);
  // A hex token of length 1 is the prefix without digits. strtoull would quietly turn that into 0,
  // so it is refused here.
  if (errno == ERANGE || (hex && text.size() == 1)) return Fail(ecSyntaxError);
  auto v = static_cast<int64_t>(u);
  // Picks the first type that holds the value: 2147483647 is S32, 2147483648 is U32 and 4294967296
  // is S64. The literal carries no sign at this point, because ConstFactor handles a minus
  // separately.
  if (u <= 2147483647u)
    out.Type = AnonymousType(TPSBaseType::S32);
  else if (u <= 4294967295u)
    out.Type = AnonymousType(TPSBaseType::U32);
  else
    out.Type = AnonymousType(TPSBaseType::S64);
  out.I = v;
  Next();
  return true;
}

// StringConstant = (tkString | tkChar) { tkChar | tkString }, no two tkString in a row
bool TPSPascalCompiler::ReadStringLiteral(TPSConstValue& out) {
  std::string s;
  bool wide = false;
  // Character codes may join quoted parts, as in 'a'#13'b', but two quoted parts may not follow
  // each other directly.
  bool lastWasString = false;
  while (Tok() == tkString || Tok() == tkChar) {
    const std::string& raw = fP->RawToken();
    if (Tok() == tkString) {
      if (lastWasString) return Fail(ecSyntaxError);
      // The bounds leave out the opening and closing quotes.
      for (size_t i = 1; i + 1 < raw.size(); ++i) {
        s.push_back(raw[i]);
        // A quote inside the text is written twice. The first one has just been stored, so the
        // second is skipped: 'it''s' yields it's.
        if (raw[i] == '\'') ++i;
      }
      lastWasString = true;
    } else {
      // Tells #$41 from #65. Both give code 65, but the digits start at index 2 in the first and
      // at index 1 in the second.
      bool hexCode = raw.size() > 1 && raw[1] == '$';
      uint64_t code = std::strtoull(raw.c_str() + (hexCode ? 2 : 1), nullptr, hexCode ? 16 : 10);
      code &= 0xFFFF;
      // One code of 256 or more makes the type of the whole literal wide, including its quoted
      // parts.
      if (code >= 256) wide = true;
      s.push_back(static_cast<char>(code));
      lastWasString = false;
    }
    Next();
  }
  // A literal of one character is a Char, not a string, and stores its code in I: 'A' gives 65. An
  // empty literal goes to the other branch and is a string.
  if (s.size() == 1) {
    out.Type = AnonymousType(wide ? TPSBaseType::WideChar : TPSBaseType::Char);
    // The cast keeps bytes above 127 positive where char is signed: byte 200 stays 200 and does
    // not become -56.
    out.I = static_cast<unsigned char>(s[0]);
  } else {
    out.Type = wide ? AnonymousType(TPSBaseType::UnicodeString) : fStringType;
    out.S = std::move(s);
  }
  return true;
}

// Stops at the first token that does not continue the expression and leaves it unread. The caller
// checks it, as ReadConstSection does with the semicolon.
bool TPSPascalCompiler::ReadConstExpression(TPSConstValue& out) {
  return ConstRelational(out);
}

// ConstRelational = ConstAdditive { ('=' | '<>' | '<' | '>' | '<=' | '>=') ConstAdditive }
bool TPSPascalCompiler::ConstRelational(TPSConstValue& out) {
  if (!ConstAdditive(out)) return false;
  for (;;) {
    int op = OperatorOf(Tok());
    if (op < 12 || op > 17) return true;
    Next();
    TPSConstValue r;
    if (!ConstAdditive(r) || !FoldConst(op, out, r)) return false;
  }
}

// ConstAdditive = ConstTerm { ('+' | '-' | OR | XOR) ConstTerm }
bool TPSPascalCompiler::ConstAdditive(TPSConstValue& out) {
  if (!ConstTerm(out)) return false;
  // Folding inside the loop makes operators of equal strength group from the left: 10 - 4 - 3
  // first turns out into 6 and then into 3.
  for (;;) {
    int op = OperatorOf(Tok());
    if (op != 0 && op != 1 && op != 8 && op != 9) return true;
    Next();
    TPSConstValue r;
    if (!ConstTerm(r) || !FoldConst(op, out, r)) return false;
  }
}

// ConstTerm = ConstFactor { ('*' | '/' | DIV | MOD | AND | SHL | SHR) ConstFactor }
bool TPSPascalCompiler::ConstTerm(TPSConstValue& out) {
  if (!ConstFactor(out)) return false;
  for (;;) {
    int op = OperatorOf(Tok());
    // These operators bind tighter than those of ConstAdditive. In 2 + 3 * 4 the right operand is
    // read by this method, which folds 12 before the 2 is added.
    if (op != 2 && op != 3 && op != 4 && op != 5 && op != 6 && op != 7 && op != 11) return true;
    Next();
    TPSConstValue r;
    if (!ConstFactor(r) || !FoldConst(op, out, r)) return false;
  }
}

bool TPSPascalCompiler::ConstNegate(TPSConstValue& v, bool isNot) {
  TPSType* t = Resolve(v.Type);
  // Booleans must be tested before integers. NOT on a Boolean swaps 0 and 1, whereas the bitwise
  // form would turn 1 into -2.
  if (isNot && IsBooleanType(t, fBooleanType)) {
    v.I = v.I ? 0 : 1;
    return true;
  }
  if (isNot && IsIntegerType(t)) {
    // Inverting sets the high bits too, so the result is cut back to its type: NOT of the U8 value
    // 5 is -6 in 64 bits and 250 after wrapping.
    v.I = WrapToType(t->BaseType, ~v.I);
    return true;
  }
  if (!isNot && (IsIntegerType(t) || t->BaseType == TPSBaseType::Currency)) {
    // Subtracting as unsigned avoids signed overflow, which is undefined in C++, for the smallest
    // 64-bit value.
    v.I = WrapToType(t->BaseType, static_cast<int64_t>(0ULL - static_cast<uint64_t>(v.I)));
    return true;
  }
  // Currency has been dealt with above because its value is in I; this branch changes F.
  if (!isNot && IsRealType(t)) {
    v.F = -v.F;
    return true;
  }
  return Fail(ecTypeMismatch);
}

// ConstFactor = '(' ConstExpression ')' | '-' ConstFactor | NOT ConstFactor | literal | ident
bool TPSPascalCompiler::ConstFactor(TPSConstValue& out) {
  switch (Tok()) {
    case tkOpenRound: {
      if (!EnterNesting()) return false;
      Next();
      bool ok = ReadConstExpression(out) && Expect(tkCloseRound, ecCloseRoundExpected);
      LeaveNesting();
      return ok;
    }
    case tkMinus:
    case tkNot: {
      bool isNot = Tok() == tkNot;
      if (!EnterNesting()) return false;
      Next();
      bool ok = ConstFactor(out) && ConstNegate(out, isNot);
      LeaveNesting();
      return ok;
    }
    case tkInteger:
    case tkHexInt:
    case tkReal:
      return ReadNumberLiteral(out);
    case tkString:
    case tkChar:
      return ReadStringLiteral(out);
    case tkIdentifier: {
      const std::string& upper = fP->TokenText();
      TPSConstant* c = nullptr;
      if (const std::span<const uint32_t> list = fConstIndex.Find(MakeHash(upper)); !list.empty())
        for (auto it = list.rbegin(); it != list.rend() && !c; ++it)
          if (fConsts[*it].ConstName.Name == upper) c = &fConsts[*it];
      if (!c) return Fail(ecUnknownIdentifier, fP->RawToken());
      out = c->Value;
      Next();
      return true;
    }
    default:
      return Fail(ecSyntaxError);
  }
}

// The left operand is also the result, and integer results keep the left operand's type. On
// failure l may already have been converted, so callers should drop it.
bool TPSPascalCompiler::FoldConst(int op, TPSConstValue& l, const TPSConstValue& r) {
  TPSType* lt = Resolve(l.Type);
  TPSType* rt = Resolve(r.Type);
  if (!lt || !rt) return Fail(ecTypeMismatch);
  // Lets an integer on the left meet a real: 1 + 2.5 becomes 1.0 + 2.5 = 3.5. Both l.Type and the
  // local lt change, so that the real branch below is chosen. A Currency right side is excluded
  // because its value is not in F.
  if (IsRealType(rt) && rt->BaseType != TPSBaseType::Currency && IsIntegerType(lt)) {
    l.F = static_cast<long double>(l.I);
    l.Type = lt = rt;
  }
  bool compare = op >= 12 && op <= 17;
  if (IsStringLike(lt) && IsStringLike(rt)) {
    std::string a = AsText(l);
    std::string b = AsText(r);
    if (compare) {
      l = TPSConstValue{fBooleanType, Compare(op, a, b) ? 1 : 0};
      return true;
    }
    if (op != 0) return Fail(ecTypeMismatch);
    l.S = a + b;
    // One wide operand makes the result wide. Setting the type is also what turns a Char on the
    // left into a string, now that the value is in S.
    l.Type = IsWideStringLike(lt) || IsWideStringLike(rt)
                 ? AnonymousType(TPSBaseType::UnicodeString)
                 : fStringType;
    return true;
  }
  if (IsRealType(lt) && lt->BaseType != TPSBaseType::Currency && IsNumericType(rt)) {
    // Brings the right side to a plain real. Currency is unscaled on the way, so a stored 15000
    // becomes 1.5.
    long double b = IsRealType(rt) && rt->BaseType != TPSBaseType::Currency ? r.F
                    : rt->BaseType == TPSBaseType::Currency
                        ? static_cast<long double>(r.I) / kCurrencyScale
                        : static_cast<long double>(r.I);
    if (compare) {
      l = TPSConstValue{fBooleanType, Compare(op, l.F, b) ? 1 : 0};
      return true;
    }
    switch (op) {
      case 0:
        l.F += b;
        break;
      case 1:
        l.F -= b;
        break;
      case 2:
        l.F *= b;
        break;
      case 3:
      case 11:
        // Checked before dividing so that a zero divisor gets its own error and not the general
        // one for results that are not finite.
        if (b == 0) return Fail(ecDivideByZero);
        l.F /= b;
        break;
      default:
        return Fail(ecTypeMismatch);
    }
    // Catches overflow to infinity and NaN, so a stored real constant is finite after arithmetic.
    if (!std::isfinite(l.F)) return Fail(ecMathError);
    return true;
  }
  bool lOrd = IsIntegerType(lt) || lt->BaseType == TPSBaseType::Enum ||
              lt->BaseType == TPSBaseType::Currency;
  bool rOrd = IsIntegerType(rt) || rt->BaseType == TPSBaseType::Enum ||
              rt->BaseType == TPSBaseType::Currency;
  if (!lOrd || !rOrd) return Fail(ecTypeMismatch);
  // With an enumeration on the left, an integer on the right is accepted in comparisons alone. Two
  // enumeration values pass on to the operators below.
  if (lt->BaseType == TPSBaseType::Enum && !(rt->BaseType == TPSBaseType::Enum) && !compare)
    return Fail(ecTypeMismatch);
  int64_t a = l.I;
  int64_t b = r.I;
  if (compare) {
    // Signed comparison is right for mixed operands because values of 32 bits or fewer fit in 64
    // bits: S32 -1 is less than U32 4294967295, as it should be.
    bool res = IsUnsigned(lt->BaseType) && IsUnsigned(rt->BaseType)
                   ? Compare(op, static_cast<uint64_t>(a), static_cast<uint64_t>(b))
                   : Compare(op, a, b);
    l = TPSConstValue{fBooleanType, res ? 1 : 0};
    return true;
  }
  // Unsigned copies let addition, subtraction and multiplication wrap around; the same overflow on
  // signed values is undefined in C++.
  auto ua = static_cast<uint64_t>(a);
  auto ub = static_cast<uint64_t>(b);
  int64_t v = 0;
  switch (op) {
    case 0:
      v = static_cast<int64_t>(ua + ub);
      break;
    case 1:
      v = static_cast<int64_t>(ua - ub);
      break;
    case 2:
      // A product of two Currency values carries the scale twice, so one factor is divided out:
      // 1.5 * 2.0 is 15000 * 20000 / 10000 = 30000, which stands for 3.0.
      v = lt->BaseType == TPSBaseType::Currency ? static_cast<int64_t>(ua * ub) / kCurrencyScale
                                                : static_cast<int64_t>(ua * ub);
      break;
    case 3:
    case 11:
    case 4:
      if (b == 0) return Fail(ecDivideByZero);
      // This quotient is 2^63, one more than int64_t can hold, and computing it is undefined in
      // C++.
      if (a == INT64_MIN && b == -1) return Fail(ecMathError);
      // Dividing Currency by Currency cancels the scale, so it is multiplied back in: 3.0 / 2.0 is
      // 30000 * 10000 / 20000 = 15000, or 1.5. Using long double keeps the enlarged dividend from
      // overflowing.
      if (op == 4)
        v = IsUnsigned(lt->BaseType) ? static_cast<int64_t>(ua % ub) : a % b;
      else if (lt->BaseType == TPSBaseType::Currency)
        v = static_cast<int64_t>(static_cast<long double>(a) * kCurrencyScale / b);
      else
        v = IsUnsigned(lt->BaseType) ? static_cast<int64_t>(ua / ub) : a / b;
      break;
    case 5:
      // A shift by 64 or more is undefined in C++, so the low six bits of the count are used: 1
      // SHL 65 shifts by 1 and gives 2.
      v = static_cast<int64_t>(ua << (ub & 63));
      break;
    case 6:
      v = static_cast<int64_t>(static_cast<uint64_t>(WrapToType(lt->BaseType, a)) >> (ub & 63));
      break;
    case 7:
      v = a & b;
      break;
    case 8:
      v = a | b;
      break;
    case 9:
      v = a ^ b;
      break;
    default:
      return Fail(ecTypeMismatch);
  }
  // Arithmetic ran in 64 bits; this gives it the overflow of the left type. S32 2147483647 + 1
  // becomes -2147483648, and U32 1 - 2 becomes 4294967295.
  l.I = WrapToType(lt->BaseType, v);
  return true;
}

}  // namespace tarvo::compiler
