// Assignment, CALC and COMPARE on plain values: tables of cases with their exact results,
// reported codes and raised host exceptions.
#include "engine/executor/values.h"

#include <gtest/gtest.h>

#include <cmath>

#include "value_test_util.h"

namespace tarvo::executor::testing {
namespace {

using BT = TPSBaseType;
using S = std::string;
using W = std::u16string;
using L = long double;
using I = int64_t;

struct AssignCase {
  BT dest;
  BT src;
  Init srcInit;
  const char* expected;
};

// Converting assignment by destination kind. "code" rows are failed rules (ErTypeMismatch);
// "raise" rows are host exceptions of an accessor, which the script sees as erException.
const AssignCase kAssignCases[] = {
    {BT::U8, BT::S32, I{300}, "44"},
    {BT::U8, BT::S32, I{-1}, "255"},
    {BT::U16, BT::S8, I{-2}, "65534"},
    {BT::S16, BT::S32, I{70000}, "4464"},
    {BT::S8, BT::U8, I{200}, "-56"},
    {BT::Char, BT::WideChar, I{0x141}, "65"},
    {BT::U8, BT::String, S{"x"}, "raise Type Mismatch"},
    {BT::U8, BT::Double, L{1}, "raise Type Mismatch"},
    {BT::Char, BT::Variant, TPSVariant::FromString(PSString("A")), "65"},
    {BT::Char, BT::Variant, TPSVariant::FromString(PSString("AB")), "raise Type Mismatch"},
    {BT::WideChar, BT::Variant, TPSVariant::FromWide(PSWideString(u"\u0416")), "1046"},
    {BT::U8, BT::Variant, TPSVariant::FromInt(42), "42"},
    {BT::U32, BT::S8, I{-2}, "4294967294"},
    {BT::U32, BT::S64, I{0x100000005}, "5"},
    {BT::U32, BT::String, S{"1"}, "code Type Mismatch"},
    {BT::S32, BT::Double, L{1}, "code Type Mismatch"},
    {BT::S32, BT::Variant, TPSVariant::FromString(PSString("12")), "12"},
    {BT::S32, BT::Variant, TPSVariant::FromString(PSString("x")),
     "raise Could not convert variant of type (String) into type (Double)"},
    {BT::S64, BT::S32, I{-5}, "-5"},
    {BT::S64, BT::U32, I{4000000000}, "4000000000"},
    {BT::S64, BT::String, S{"1"}, "raise Type Mismatch"},
    {BT::Double, BT::U32, I{4000000000}, "4000000000"},
    {BT::Double, BT::S32, I{-7}, "-7"},
    {BT::Double, BT::Currency, I{12345}, "1.2345"},
    {BT::Single, BT::Extended, L{0.5}, "0.5"},
    {BT::Extended, BT::S64, I{-3}, "-3"},
    {BT::Double, BT::Char, I{65}, "code Type Mismatch"},
    {BT::Currency, BT::Double, L{1e300}, "-9223372036854775808"},
    {BT::Currency, BT::Double, L{1.5}, "15000"},
    {BT::Currency, BT::Double, L{1.23456}, "12346"},
    {BT::Currency, BT::Double, L{-1.23456}, "-12346"},
    {BT::Currency, BT::S32, I{3}, "30000"},
    {BT::Currency, BT::String, S{"1"}, "raise Type Mismatch"},
    {BT::String, BT::U8, I{65}, "'A'"},
    {BT::String, BT::Char, I{66}, "'B'"},
    {BT::String, BT::WideString, W{u"ab"}, "'ab'"},
    {BT::String, BT::Variant, TPSVariant::FromInt(-12), "'-12'"},
    {BT::String, BT::S32, I{1}, "raise Type Mismatch"},
    {BT::PChar, BT::String, S{"txt"}, "'txt'"},
    {BT::UnicodeString, BT::String, S{"hi"}, "'hi'"},
    {BT::WideString, BT::WideChar, I{'z'}, "'z'"},
    {BT::Variant, BT::S32, I{5}, "Integer:5"},
    {BT::Variant, BT::U8, I{5}, "Byte:5"},
    {BT::Variant, BT::S64, I{-1}, "Int64:-1"},
    {BT::Variant, BT::Extended, L{2.5}, "Double:2.5"},
    {BT::Variant, BT::Currency, I{25000}, "Currency:2.5"},
    {BT::Variant, BT::String, S{"s"}, "String:s"},
    {BT::Variant, BT::WideString, W{u"w"}, "OleStr:w"},
    {BT::Variant, BT::Variant, TPSVariant::Null(), "Null"},
    {BT::Variant, BT::ProcPtr, I{3}, "code Type Mismatch"},
    {BT::ProcPtr, BT::U32, I{7}, "proc 7"},
    {BT::ProcPtr, BT::S32, I{7}, "code Type Mismatch"},
    {BT::Pointer, BT::S32, I{7}, "code Type Mismatch"},
};

TEST(AssignValue, ConvertsByDestinationType) {
  for (const AssignCase& c : kAssignCases) {
    Value dest = Make(c.dest);
    Value src = Make(c.src, c.srcInit);
    std::string got =
        Outcome([&] { return AssignValue(dest->Data(), dest->Type(), src->Data(), src->Type()); },
                dest->Data(), dest->Type());
    EXPECT_EQ(got, c.expected) << BaseTypeName(c.dest) << " := " << BaseTypeName(c.src) << " "
                               << Describe(src->Data(), src->Type());
  }
}

TEST(AssignValue, FailedRuleLeavesDestination) {
  Value dest = Make(BT::S32, I{17});
  Value src = Make(BT::String, S{"x"});
  EXPECT_EQ(AssignValue(dest->Data(), dest->Type(), src->Data(), src->Type()),
            TIFException::ErTypeMismatch);
  EXPECT_EQ(Get<int32_t>(dest->Data()), 17);
}

TEST(AssignValue, BooleanTypeBecomesBooleanVariant) {
  TPSTypeRec boolean(BT::U8);
  boolean.SetExportName("BOOLEAN");
  Value src = Make(&boolean, I{1});
  Value dest = Make(BT::Variant);
  ASSERT_EQ(AssignValue(dest->Data(), dest->Type(), src->Data(), src->Type()),
            TIFException::ErNoError);
  EXPECT_EQ(Describe(dest->Data(), dest->Type()), "Boolean:True");
}

TEST(AssignValue, ProcPtrFromNumberKeepsHostWords) {
  Value dest = Make(BT::ProcPtr);
  int object = 0;
  Put(dest->Data(), TPSProcPtrValue{0, &object, &object});
  Value number = Make(BT::U32, I{9});
  ASSERT_EQ(AssignValue(dest->Data(), dest->Type(), number->Data(), number->Type()),
            TIFException::ErNoError);
  auto pp = Get<TPSProcPtrValue>(dest->Data());
  EXPECT_EQ(pp.ProcNo, 9u);
  EXPECT_EQ(pp.Object, &object);

  // A write of an integer through the accessor names a script procedure and drops the method.
  WriteInt(dest->Data(), dest->Type(), 4);
  pp = Get<TPSProcPtrValue>(dest->Data());
  EXPECT_EQ(pp.ProcNo, 4u);
  EXPECT_EQ(pp.Object, nullptr);
}

TEST(AssignValue, ClassThroughIntegerKeepsTheObject) {
  int objectA = 0;
  int objectB = 0;
  Value number = Make(BT::S32);
  Value back = Make(BT::Class, I{1});
  for (int* object : {&objectA, &objectB, static_cast<int*>(nullptr)}) {
    Value cls = Make(BT::Class, reinterpret_cast<int64_t>(object));
    ASSERT_EQ(AssignValue(number->Data(), number->Type(), cls->Data(), cls->Type()),
              TIFException::ErNoError);
    ASSERT_EQ(AssignValue(back->Data(), back->Type(), number->Data(), number->Type()),
              TIFException::ErNoError);
    EXPECT_EQ(Get<void*>(back->Data()), object);
  }
  Value unknown = Make(BT::U32, I{0x7FFFFFF0});
  ASSERT_EQ(AssignValue(back->Data(), back->Type(), unknown->Data(), unknown->Type()),
            TIFException::ErNoError);
  EXPECT_EQ(Get<void*>(back->Data()), nullptr);
}

struct CalcCase {
  BT dest;
  Init destInit;
  BT src;
  Init srcInit;
  TPSCalcOp op;
  const char* expected;
};

using Op = TPSCalcOp;

const CalcCase kCalcCases[] = {
    {BT::S32, I{7}, BT::S32, I{2}, Op::Div, "3"},
    {BT::S32, I{-7}, BT::S32, I{2}, Op::Div, "-3"},
    {BT::Double, L{7}, BT::S32, I{2}, Op::Div, "3.5"},
    {BT::S32, I{7}, BT::S32, I{0}, Op::Div, "raise EDivByZero"},
    {BT::U8, I{7}, BT::U8, I{0}, Op::Mod, "raise EDivByZero"},
    {BT::S64, I{7}, BT::S32, I{0}, Op::Div, "raise EDivByZero"},
    {BT::S32, I{INT32_MIN}, BT::S32, I{-1}, Op::Div, "-2147483648"},
    {BT::S32, I{INT32_MIN}, BT::S32, I{-1}, Op::Mod, "0"},
    {BT::S64, I{INT64_MIN}, BT::S32, I{-1}, Op::Div, "-9223372036854775808"},
    {BT::S32, I{-7}, BT::S32, I{3}, Op::Mod, "-1"},
    {BT::U32, I{0xFFFFFFFF}, BT::U32, I{2}, Op::Div, "2147483647"},
    {BT::U8, I{250}, BT::U8, I{10}, Op::Add, "4"},
    {BT::S8, I{-128}, BT::S8, I{1}, Op::Sub, "127"},
    {BT::S16, I{300}, BT::S16, I{300}, Op::Mul, "24464"},
    {BT::U32, I{1}, BT::U32, I{33}, Op::Shl, "2"},
    {BT::S32, I{-8}, BT::S32, I{1}, Op::Shr, "2147483644"},
    {BT::U16, I{0xF0F0}, BT::U16, I{0x0FF0}, Op::And, "240"},
    {BT::U16, I{0xF0F0}, BT::U16, I{0x0FF0}, Op::Or, "65520"},
    {BT::U16, I{0xF0F0}, BT::U16, I{0x0FF0}, Op::Xor, "65280"},
    {BT::S64, I{INT64_MAX}, BT::S32, I{1}, Op::Add, "-9223372036854775808"},
    {BT::S64, I{1}, BT::S32, I{40}, Op::Shl, "1099511627776"},
    {BT::Char, I{'A'}, BT::U8, I{1}, Op::Add, "66"},
    {BT::WideChar, I{'b'}, BT::Char, I{1}, Op::Sub, "97"},
    {BT::Char, I{'A'}, BT::U8, I{2}, Op::Mul, "code Type Mismatch"},
    {BT::S32, I{1}, BT::String, S{"1"}, Op::Add, "raise Type Mismatch"},
    {BT::S32, I{1}, BT::S32, I{1}, Op::ClassCheck, "code Type Mismatch"},
    {BT::Double, L{1}, BT::S32, I{0}, Op::Div, "raise EZeroDivide"},
    {BT::Double, L{0}, BT::S32, I{0}, Op::Div, "raise EMathError"},
    {BT::Single, L{3e38}, BT::S32, I{10}, Op::Mul, "raise EMathError"},
    {BT::Double, L{1.5}, BT::Currency, I{5000}, Op::Add, "2"},
    {BT::Extended, L{1}, BT::S32, I{3}, Op::Div, "0.3333333333"},
    {BT::Double, L{2}, BT::S32, I{1}, Op::Mod, "code Type Mismatch"},
    {BT::Currency, I{15000}, BT::Currency, I{20000}, Op::Mul, "30000"},
    {BT::Currency, I{10000}, BT::S32, I{3}, Op::Div, "3333"},
    {BT::Currency, I{10000}, BT::S32, I{0}, Op::Div, "raise EZeroDivide"},
    {BT::Currency, I{INT64_MAX}, BT::Currency, I{INT64_MAX}, Op::Add, "-9223372036854775808"},
    {BT::Currency, I{10000}, BT::Double, L{0.25}, Op::Sub, "7500"},
    {BT::Currency, I{1}, BT::S32, I{1}, Op::Mod, "code Type Mismatch"},
    {BT::String, S{"ab"}, BT::U8, I{65}, Op::Add, "'abA'"},
    {BT::String, S{"ab"}, BT::WideString, W{u"cd"}, Op::Add, "'abcd'"},
    {BT::String, S{"ab"}, BT::String, S{"b"}, Op::Sub, "code Type Mismatch"},
    {BT::String, S{"ab"}, BT::S32, I{1}, Op::Add, "raise Type Mismatch"},
    {BT::UnicodeString, W{u"x"}, BT::String, S{"y"}, Op::Add, "'xy'"},
    {BT::Variant, TPSVariant::FromInt(5), BT::S32, I{3}, Op::Add, "Integer:8"},
    {BT::Variant, TPSVariant::FromInt(5), BT::String, S{"3"}, Op::Add, "Integer:8"},
    {BT::Variant, TPSVariant::FromString(PSString("a")), BT::String, S{"b"}, Op::Add, "String:ab"},
    {BT::Variant, TPSVariant::FromInt(7), BT::S32, I{2}, Op::Div, "Integer:3"},
    {BT::Variant, TPSVariant::FromDouble(7), BT::S32, I{2}, Op::Div, "Double:3.5"},
    {BT::Variant, TPSVariant::FromInt(7), BT::S32, I{0}, Op::Div, "raise EDivByZero"},
    {BT::Variant, TPSVariant::Null(), BT::S32, I{2}, Op::Add, "Null"},
    {BT::Variant, TPSVariant::FromInt(INT32_MAX), BT::S32, I{1}, Op::Add, "Int64:2147483648"},
    {BT::Variant, TPSVariant::FromBool(true), BT::Variant, TPSVariant::FromBool(false), Op::Or,
     "Boolean:True"},
    {BT::Variant, TPSVariant::FromDouble(1), BT::S32, I{1}, Op::Shl,
     "raise Invalid variant operation"},
    {BT::ProcPtr, I{1}, BT::U32, I{1}, Op::Add, "code Type Mismatch"},
};

TEST(CalcValue, ArithmeticByDestinationType) {
  for (const CalcCase& c : kCalcCases) {
    Value dest = Make(c.dest, c.destInit);
    Value src = Make(c.src, c.srcInit);
    auto op = static_cast<uint8_t>(c.op);
    std::string got =
        Outcome([&] { return CalcValue(dest->Data(), dest->Type(), src->Data(), src->Type(), op); },
                dest->Data(), dest->Type());
    EXPECT_EQ(got, c.expected) << BaseTypeName(c.dest) << " op " << int(op) << " "
                               << BaseTypeName(c.src);
  }
}

struct CompareCase {
  BT left;
  Init leftInit;
  BT right;
  Init rightInit;
  TPSCompareOp op;
  const char* expected;
};

using Cmp = TPSCompareOp;

const CompareCase kCompareCases[] = {
    {BT::S32, I{-1}, BT::S32, I{0}, Cmp::Less, "1"},
    {BT::U32, I{0xFFFFFFFF}, BT::U32, I{0}, Cmp::Greater, "1"},
    {BT::S8, I{-1}, BT::U8, I{255}, Cmp::Equal, "0"},
    {BT::U32, I{0xFFFFFFFF}, BT::S32, I{-1}, Cmp::Equal, "1"},
    {BT::S32, I{-1}, BT::U32, I{0xFFFFFFFF}, Cmp::Less, "0"},
    {BT::U8, I{65}, BT::String, S{"A"}, Cmp::Equal, "1"},
    {BT::U8, I{65}, BT::String, S{"AB"}, Cmp::Less, "1"},
    {BT::String, S{"a"}, BT::String, S{"B"}, Cmp::Greater, "1"},
    {BT::String, S{"\xE9"}, BT::String, S{"z"}, Cmp::Greater, "1"},
    {BT::String, S{"ab"}, BT::String, S{"ab"}, Cmp::GreaterEqual, "1"},
    {BT::String, S{"ab"}, BT::Char, I{'a'}, Cmp::NotEqual, "1"},
    {BT::Char, I{'a'}, BT::String, S{"a"}, Cmp::Equal, "1"},
    {BT::String, S{"1"}, BT::S32, I{1}, Cmp::Equal, "raise Type Mismatch"},
    {BT::WideString, W{u"b"}, BT::String, S{"a"}, Cmp::Greater, "1"},
    {BT::Double, L{1.5}, BT::S32, I{1}, Cmp::GreaterEqual, "1"},
    {BT::Single, L{0.1}, BT::Double, L{0.1}, Cmp::Equal, "0"},
    {BT::S64, I{INT64_MIN}, BT::S32, I{0}, Cmp::LessEqual, "1"},
    {BT::Currency, I{15000}, BT::Double, L{1.5}, Cmp::Equal, "1"},
    {BT::Variant, TPSVariant::FromInt(5), BT::S32, I{5}, Cmp::Equal, "1"},
    {BT::Variant, TPSVariant::FromString(PSString("10")), BT::S32, I{9}, Cmp::Greater, "1"},
    {BT::Variant, TPSVariant::Null(), BT::S32, I{0}, Cmp::Equal, "0"},
    {BT::Variant, TPSVariant::Null(), BT::Variant, TPSVariant::Null(), Cmp::Equal, "1"},
    {BT::Class, I{16}, BT::Class, I{16}, Cmp::Equal, "1"},
    {BT::Class, I{16}, BT::Class, I{32}, Cmp::NotEqual, "1"},
    {BT::Class, I{16}, BT::Class, I{16}, Cmp::Less, "code Type Mismatch"},
    {BT::Class, I{16}, BT::S32, I{16}, Cmp::Equal, "code Type Mismatch"},
    {BT::ProcPtr, I{3}, BT::ProcPtr, I{3}, Cmp::Equal, "1"},
    {BT::ProcPtr, I{3}, BT::ProcPtr, I{4}, Cmp::Equal, "0"},
    {BT::ProcPtr, I{3}, BT::ProcPtr, I{3}, Cmp::Greater, "code Type Mismatch"},
    {BT::Pointer, I{0}, BT::S32, I{0}, Cmp::Equal, "raise Type Mismatch"},
};

TEST(CompareValue, ComparesByLeftType) {
  for (const CompareCase& c : kCompareCases) {
    Value dest = Make(BT::U8, I{7});
    Value a = Make(c.left, c.leftInit);
    Value b = Make(c.right, c.rightInit);
    auto op = static_cast<uint8_t>(c.op);
    std::string got = Outcome(
        [&] {
          return CompareValue(dest->Data(), dest->Type(), a->Data(), a->Type(), b->Data(),
                              b->Type(), op);
        },
        dest->Data(), dest->Type());
    EXPECT_EQ(got, c.expected) << BaseTypeName(c.left) << " op " << int(op) << " "
                               << BaseTypeName(c.right);
  }
}

TEST(CompareValue, ResultGoesToIntegersAndVariantsOnly) {
  Value a = Make(BT::S32, I{1});
  const struct {
    BT dest;
    const char* expected;
  } kCases[] = {
      {BT::U8, "1"},
      {BT::S16, "1"},
      {BT::U32, "1"},
      {BT::Variant, "Boolean:True"},
      {BT::String, "code Type Mismatch"},
      {BT::S64, "code Type Mismatch"},
  };
  for (const auto& c : kCases) {
    Value dest = Make(c.dest);
    uint8_t op = static_cast<uint8_t>(Cmp::Equal);
    std::string got = Outcome(
        [&] {
          return CompareValue(dest->Data(), dest->Type(), a->Data(), a->Type(), a->Data(),
                              a->Type(), op);
        },
        dest->Data(), dest->Type());
    EXPECT_EQ(got, c.expected) << BaseTypeName(c.dest);
  }
}

}  // namespace
}  // namespace tarvo::executor::testing
