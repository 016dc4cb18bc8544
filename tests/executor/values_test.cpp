// Assignment, CALC and COMPARE on plain values: tables of cases with their exact results,
// reported codes and raised host exceptions.
#include "engine/executor/values.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/executor/valuemem.h"
#include "value_test_util.h"

namespace tarvo::executor::testing {
namespace {

using BT = TPSBaseType;
using S = std::string;
using W = std::u16string;
using L = long double;
using I = int64_t;

// One row of the table: Make builds the source, and expected is the text that Outcome returns, so
// results, codes and exceptions fit in one column. The alternative in srcInit has to be the one
// Make reads for src, for example a long double for a Double.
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

// Whole numbers keep their low bits: 300 into a U8 gives 300 - 256 = 44, and 70000 into an S16
// gives 70000 - 65536 = 4464. A Currency is scaled by 10000 and rounded to the nearest unit, so
// 1.23456 becomes 12345.6 and then 12346. A value far out of its range, such as 1e300, ends as the
// lowest 64-bit number.
TEST(AssignValue, ConvertsByDestinationType) {
  for (const AssignCase& c : kAssignCases) {
    // Both values are new for every row, so no row sees what an earlier one left behind.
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
  // A String into an S32 is reported by a code and not raised. The 17 must survive, which Outcome
  // would not show because it stops at the code.
  Value src = Make(BT::String, S{"x"});
  EXPECT_EQ(AssignValue(dest->Data(), dest->Type(), src->Data(), src->Type()),
            TIFException::ErTypeMismatch);
  EXPECT_EQ(Get<int32_t>(dest->Data()), 17);
}

TEST(AssignValue, BooleanTypeBecomesBooleanVariant) {
  TPSTypeRec boolean(BT::U8);
  // The storage is that of any U8; only the export name makes it a Boolean. The same assignment
  // from the plain U8 in the table gives "Byte:5".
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
  // Both host words are set to something other than null, so it shows if the assignment clears
  // them.
  Put(dest->Data(), TPSProcPtrValue{0, &object, &object});
  Value number = Make(BT::U32, I{9});
  ASSERT_EQ(AssignValue(dest->Data(), dest->Type(), number->Data(), number->Type()),
            TIFException::ErNoError);
  auto pp = Get<TPSProcPtrValue>(dest->Data());
  EXPECT_EQ(pp.ProcNo, 9u);
  // Assigning a number replaces the procedure number alone and leaves the object as it was.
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
  // A host address may be wider than the four bytes of an S32, so what counts is that the number
  // leads back to the same object. Two objects are used to show that their numbers are kept apart,
  // and null must come back as null.
  for (int* object : {&objectA, &objectB, static_cast<int*>(nullptr)}) {
    Value cls = Make(BT::Class, reinterpret_cast<int64_t>(object));
    ASSERT_EQ(AssignValue(number->Data(), number->Type(), cls->Data(), cls->Type()),
              TIFException::ErNoError);
    ASSERT_EQ(AssignValue(back->Data(), back->Type(), number->Data(), number->Type()),
              TIFException::ErNoError);
    EXPECT_EQ(Get<void*>(back->Data()), object);
  }
  // No object was turned into this number, so it has to give null and not an address made from its
  // bits.
  Value unknown = Make(BT::U32, I{0x7FFFFFF0});
  ASSERT_EQ(AssignValue(back->Data(), back->Type(), unknown->Data(), unknown->Type()),
            TIFException::ErNoError);
  EXPECT_EQ(Get<void*>(back->Data()), nullptr);
}

// The destination is also the left operand: the operation reads destInit, combines it with the
// source and writes the result back in the destination's type.
struct CalcCase {
  BT dest;
  Init destInit;
  BT src;
  Init srcInit;
  TPSCalcOp op;
  const char* expected;
};

using Op = TPSCalcOp;

// Results wrap to the destination's width: 250 + 10 = 260 gives 4 in a U8, and 300 * 300 = 90000
// gives 24464 in an S16. Shift counts wrap too: for a U32 a shift by 33 is one by 1. Shr fills
// with zeros, so -8 becomes 2147483644. A Currency product is scaled back: 1.5 * 2 is stored as
// 30000. The lowest number divided by -1 stays itself, where plain C++ would leave the result
// undefined.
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

// Division by zero depends on the kind: whole numbers raise EDivByZero, reals raise EZeroDivide
// for 1 / 0 but EMathError for 0 / 0. Variants go by what they hold: 5 plus the text "3" is 8,
// Null stays Null, and an Integer that overflows goes on as an Int64.
TEST(CalcValue, ArithmeticByDestinationType) {
  for (const CalcCase& c : kCalcCases) {
    // The destination must be built anew for each row because the operation overwrites its left
    // operand.
    Value dest = Make(c.dest, c.destInit);
    Value src = Make(c.src, c.srcInit);
    // The operation is passed as a raw byte, so the enum value has to be cast.
    auto op = static_cast<uint8_t>(c.op);
    std::string got =
        Outcome([&] { return CalcValue(dest->Data(), dest->Type(), src->Data(), src->Type(), op); },
                dest->Data(), dest->Type());
    EXPECT_EQ(got, c.expected) << BaseTypeName(c.dest) << " op " << int(op) << " "
                               << BaseTypeName(c.src);
  }
}

// Unlike in CalcCase, the result goes to a third value, so both operands stay as they are.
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
    // It starts at 7, which is no valid result, so a comparison that forgot to write its answer
    // would show up as "7".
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
  // The same value serves as both operands below, so the answer is true each time and only the
  // destination type varies.
  Value a = Make(BT::S32, I{1});
  const struct {
    BT dest;
    // An integer destination receives 1 and a Variant receives a real Boolean. An S64 is refused
    // although it is an integer, so the rule ends at 32 bits.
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

namespace tarvo::executor::testing {
namespace {

// A class registry of two host classes, "TBASE" and "TDERIVED" (derived from TBASE), whose
// objects are the addresses of two ints; the derived object implements one interface.
class FakeClassHost : public IPSClassHost, public IPSInterface {
 public:
  // Only the addresses of these two ints matter, as identities; their contents are never read.
  int baseObject = 0;
  int derivedObject = 0;
  TPSGuid known{{1, 2, 3}};
  int refs = 0;
  // TypeByNumber hands out plain pointers to these records. Holding each through a unique_ptr
  // keeps its address when the vector grows.
  std::vector<std::unique_ptr<TPSTypeRec>> types;

  // The order gives the type numbers: 0 is TBASE, 1 is TDERIVED, and 2 is an S32, which is there
  // to be refused because it is no class.
  FakeClassHost() {
    types.push_back(std::make_unique<TPSTypeRec_Class>("TBASE"));
    types.push_back(std::make_unique<TPSTypeRec_Class>("TDERIVED"));
    types.push_back(std::make_unique<TPSTypeRec>(TPSBaseType::S32));
  }
  const TPSTypeRec* TypeByNumber(uint32_t typeNo) const override {
    // A number past the end gives null, which is what the row with type 9 relies on.
    return typeNo < types.size() ? types[typeNo].get() : nullptr;
  }
  bool IsInstanceOf(void* object, const TPSTypeRec_Class& type) const override {
    // The derived object passes for both classes and the base object only for its own. A null
    // object passes for neither.
    if (type.ClassName == "TBASE") return object == &baseObject || object == &derivedObject;
    return object == &derivedObject;
  }
  IPSInterface* GetObjectInterface(void* object, const TPSGuid& iid) const override {
    if (object != &derivedObject || !(iid == known)) return nullptr;
    // The method is const but handing out a reference changes the count. The cast is allowed
    // because the tests create their hosts as non-const objects.
    auto* self = const_cast<FakeClassHost*>(this);
    // The reference is added for the caller, which then has to release it. The refusal above
    // returns null without counting.
    self->AddRef();
    return self;
  }
  void AddRef() override { ++refs; }
  // Nothing is deleted at zero: the host lives on the test's stack.
  void Release() override { --refs; }
  IPSInterface* QueryInterface(const TPSGuid&) override { return nullptr; }
};

TEST(ClassHooks, ClassCheckAndTypeTest) {
  FakeClassHost host;
  // The two operations differ for a valid class that does not match: the check fails with a code,
  // the test just answers 0. Null counts as not matching. A number that is no class (2) or no type
  // at all (9) is an error for both.
  const struct {
    void* object;
    uint32_t typeNo;
    const char* check;  // CALC op 10
    const char* test;   // COMPARE op 7
  } kCases[] = {
      {&host.derivedObject, 0, "ok", "1"},
      {&host.derivedObject, 1, "ok", "1"},
      {&host.baseObject, 1, "code Type Mismatch", "0"},
      {nullptr, 0, "code Type Mismatch", "0"},
      {&host.baseObject, 2, "code Type Mismatch", "code Type Mismatch"},
      {&host.baseObject, 9, "code Type Mismatch", "code Type Mismatch"},
  };
  for (const auto& c : kCases) {
    Value obj = Make(BT::Class, reinterpret_cast<int64_t>(c.object));
    Value typeNo = Make(BT::U32, int64_t{c.typeNo});
    TIFException code =
        CalcValue(obj->Data(), obj->Type(), typeNo->Data(), typeNo->Type(), 10, &host);
    // Outcome is not used here because Describe has no text for a Class value; success is simply
    // written as "ok".
    EXPECT_EQ(code == TIFException::ErNoError ? "ok" : "code " + ErrorText(code), c.check);
    // The check only looks: whether it passes or fails, the object stays in place.
    EXPECT_EQ(Get<void*>(obj->Data()), c.object);
    Value dest = Make(BT::U8);
    std::string got = Outcome(
        [&] {
          return CompareValue(dest->Data(), dest->Type(), obj->Data(), obj->Type(), typeNo->Data(),
                              typeNo->Type(), 7, &host);
        },
        dest->Data(), dest->Type());
    EXPECT_EQ(got, c.test) << c.typeNo;
  }
}

TEST(ClassHooks, InterfaceFromClass) {
  FakeClassHost host;
  TPSTypeRec_Interface knownType(host.known);
  // The host knows only the identifier starting with 1, so a request for this one is turned down
  // even for the derived object.
  TPSTypeRec_Interface otherType(TPSGuid{{9}});
  {
    // The values live in a block of their own, so that they have released their references before
    // the final count is checked.
    Value intf = Make(&knownType);
    Value derived = Make(BT::Class, reinterpret_cast<int64_t>(&host.derivedObject));
    ASSERT_EQ(AssignValue(intf->Data(), &knownType, derived->Data(), derived->Type(), &host),
              TIFException::ErNoError);
    // IPSInterface is the second base of the host, so its part may lie at another address than the
    // host itself. The comparison converts &host to that base first.
    EXPECT_EQ(Get<IPSInterface*>(intf->Data()), &host);
    EXPECT_EQ(host.refs, 1);

    Value base = Make(BT::Class, reinterpret_cast<int64_t>(&host.baseObject));
    Value nil = Make(BT::Class);
    Value other = Make(&otherType);
    // Neither source can supply the interface: the base object does not implement it, and the
    // other is null. Both failures must also leave intf holding its reference, or the count of 2
    // further down would not come out.
    for (auto* src : {base.get(), nil.get()})
      EXPECT_EQ(AssignValue(intf->Data(), &knownType, src->Data(), src->Type(), &host),
                TIFException::erInterfaceNotSupported);
    EXPECT_EQ(AssignValue(other->Data(), &otherType, derived->Data(), derived->Type(), &host),
              TIFException::erInterfaceNotSupported);
    // Interface to interface copies the reference without looking at identifiers.
    ASSERT_EQ(AssignValue(other->Data(), &otherType, intf->Data(), &knownType),
              TIFException::ErNoError);
    // One reference each for intf and other. The failed assignments have neither added nor lost
    // one.
    EXPECT_EQ(host.refs, 2);
  }
  EXPECT_EQ(host.refs, 0);
}

TEST(ClassHooks, DispatchInterfaceTravelsInVariants) {
  FakeClassHost host;
  TPSTypeRec_Interface dispatch(TPSGuid{{7}});
  // This export name is what sets the type apart from the plain interface below, which has another
  // identifier and no name.
  dispatch.SetExportName("IDISPATCH");
  TPSTypeRec_Interface plainIntf(TPSGuid{{8}});
  {
    Value intf = Make(&dispatch);
    host.AddRef();
    // The template argument is needed: without it the bytes stored would be the host's own address
    // and not that of its IPSInterface part. The reference for it was added one line earlier, as
    // Put adds none.
    Put<IPSInterface*>(intf->Data(), &host);
    Value var = Make(BT::Variant);
    ASSERT_EQ(AssignValue(var->Data(), var->Type(), intf->Data(), &dispatch),
              TIFException::ErNoError);
    EXPECT_EQ(static_cast<TPSVariant*>(var->Data())->VType(), TPSVarType::Dispatch);
    Value back = Make(&dispatch);
    ASSERT_EQ(AssignValue(back->Data(), &dispatch, var->Data(), var->Type()),
              TIFException::ErNoError);
    EXPECT_EQ(Get<IPSInterface*>(back->Data()), &host);
    Value other = Make(&plainIntf);
    // The variant holds a dispatch interface, so an interface type not exported as IDISPATCH is
    // refused, and no reference is taken.
    EXPECT_EQ(AssignValue(other->Data(), &plainIntf, var->Data(), var->Type()),
              TIFException::ErTypeMismatch);
    // Three holders: intf, the variant and back.
    EXPECT_EQ(host.refs, 3);
  }
  EXPECT_EQ(host.refs, 0);
}

TEST(CompositeValues, SetsAssignCalcCompare) {
  // Nine bits take two bytes, so element 8 lies alone in the second one and shows whether an
  // operation covers the whole set.
  TPSTypeRec_Set small(9);
  // It has the same size as small but is another type record, and that is enough to make the two
  // incompatible.
  TPSTypeRec_Set other(9);
  TPSTypeRec_Set full(256);
  // Sets the bits directly in storage that starts as zero: element b is bit b % 8 of byte b / 8,
  // so 8 is the lowest bit of byte 1.
  auto setOf = [](const TPSTypeRec* type, std::initializer_list<int> bits) {
    Value v = Make(type);
    for (int b : bits)
      static_cast<uint8_t*>(v->Data())[b / 8] |= static_cast<uint8_t>(1 << (b % 8));
    return v;
  };
  auto bits = [](const Value& v) {
    std::string out;
    // The bound comes from the value's own type, so the unused bits of the last byte are not
    // listed.
    for (uint32_t b = 0; b < static_cast<const TPSTypeRec_Set*>(v->Type())->SetBitSize; ++b)
      if ((static_cast<const uint8_t*>(v->Data())[b / 8] >> (b % 8)) & 1)
        out += std::to_string(b) + " ";
    return out;
  };
  Value a = setOf(&small, {1, 8});
  Value b = setOf(&small, {1, 3});
  const struct {
    TPSCalcOp op;
    const char* expected;
  } kCalc[] = {{TPSCalcOp::Add, "1 3 8 "}, {TPSCalcOp::Sub, "8 "}, {TPSCalcOp::Mul, "1 "}};
  for (const auto& c : kCalc) {
    // A new left operand for each operation, because the result is written into it. With {1, 8}
    // and {1, 3}, Add is the union 1 3 8, Sub leaves 8, and Mul is the intersection 1.
    Value d = setOf(&small, {1, 8});
    ASSERT_EQ(CalcValue(d->Data(), &small, b->Data(), &small, static_cast<uint8_t>(c.op)),
              TIFException::ErNoError);
    EXPECT_EQ(bits(d), c.expected);
  }
  Value o = setOf(&other, {1});
  EXPECT_EQ(CalcValue(a->Data(), &small, o->Data(), &other, 0), TIFException::ErTypeMismatch);
  EXPECT_EQ(AssignValue(a->Data(), &small, o->Data(), &other), TIFException::ErTypeMismatch);

  Value sub = setOf(&small, {8});
  // GreaterEqual asks whether the left set contains the right one and LessEqual whether it lies
  // within it: {1, 8} contains {8} but not the other way round. Less has no meaning for sets and
  // is refused.
  const struct {
    const Value* left;
    const Value* right;
    TPSCompareOp op;
    const char* expected;
  } kCompare[] = {
      {&a, &sub, TPSCompareOp::GreaterEqual, "1"},
      {&sub, &a, TPSCompareOp::GreaterEqual, "0"},
      {&sub, &a, TPSCompareOp::LessEqual, "1"},
      {&a, &b, TPSCompareOp::LessEqual, "0"},
      {&a, &a, TPSCompareOp::Equal, "1"},
      {&a, &b, TPSCompareOp::NotEqual, "1"},
      {&a, &b, TPSCompareOp::Less, "code Type Mismatch"},
  };
  for (const auto& c : kCompare) {
    Value dest = Make(BT::S32);
    std::string got = Outcome(
        [&] {
          return CompareValue(dest->Data(), dest->Type(), (*c.left)->Data(), &small,
                              (*c.right)->Data(), &small, static_cast<uint8_t>(c.op));
        },
        dest->Data(), dest->Type());
    EXPECT_EQ(got, c.expected) << bits(*c.left) << static_cast<int>(c.op) << " " << bits(*c.right);
  }

  // Element 255 is the highest bit of the last byte, the edge of the largest set used here.
  Value wide = setOf(&full, {255});
  // 254 is in the same byte as 255 but not set, and 256 is the first number outside. With 300,
  // cutting the number to a byte would give 44 and a wrong answer of "0"; it has to be an error
  // instead.
  const struct {
    int64_t element;
    const char* expected;
  } kIn[] = {{255, "1"},
             {254, "0"},
             {256, "code Out of Record Fields Range"},
             {300, "code Out of Record Fields Range"}};
  for (const auto& c : kIn) {
    Value element = Make(BT::S32, c.element);
    Value dest = Make(BT::U8);
    std::string got = Outcome(
        [&] {
          return CompareValue(dest->Data(), dest->Type(), element->Data(), element->Type(),
                              wide->Data(), &full, static_cast<uint8_t>(TPSCompareOp::In));
        },
        dest->Data(), dest->Type());
    EXPECT_EQ(got, c.expected) << c.element;
  }
}

TEST(CompositeValues, RecordEqualityComparesReferences) {
  TPSTypeRec str(BT::String);
  TPSTypeRec s32(BT::S32);
  TPSTypeRec_Record rec({&s32, &str});
  TPSTypeRec_Record otherRec({&s32, &str});
  auto text = [&](Value& v) -> PSString& {
    // Returns the String field in place, at its native offset and not the unpadded one, so the
    // tests can assign to it.
    return *reinterpret_cast<PSString*>(static_cast<char*>(v->Data()) + rec.NativeOffsets[1]);
  };
  Value a = Make(&rec);
  Value b = Make(&rec);
  text(a) = PSString("same");
  // The two texts are equal but were created separately, so each record refers to a block of its
  // own.
  text(b) = PSString("same");
  // The types are passed apart from the values, so that b can also be presented under otherRec,
  // which has the same layout.
  auto compare = [&](const Value& x, const TPSTypeRec* xt, const Value& y, const TPSTypeRec* yt,
                     TPSCompareOp op) {
    Value dest = Make(BT::U8);
    return Outcome(
        [&] {
          return CompareValue(dest->Data(), dest->Type(), x->Data(), xt, y->Data(), yt,
                              static_cast<uint8_t>(op));
        },
        dest->Data(), dest->Type());
  };
  // Record equality looks at the reference in the field and not at the characters behind it, so
  // two equal texts still give 0.
  EXPECT_EQ(compare(a, &rec, b, &rec, TPSCompareOp::Equal), "0");
  // The assignment makes b share a's text block; only then do the records count as equal.
  ASSERT_EQ(AssignValue(b->Data(), &rec, a->Data(), &rec), TIFException::ErNoError);
  EXPECT_EQ(compare(a, &rec, b, &rec, TPSCompareOp::Equal), "1");
  EXPECT_EQ(compare(a, &rec, b, &rec, TPSCompareOp::NotEqual), "0");
  // Equal fields are not enough: two separate record types do not match, neither here nor in the
  // assignment below.
  EXPECT_EQ(compare(a, &rec, b, &otherRec, TPSCompareOp::Equal), "code Type Mismatch");
  EXPECT_EQ(compare(a, &rec, b, &rec, TPSCompareOp::Less), "code Type Mismatch");
  EXPECT_EQ(AssignValue(a->Data(), &rec, b->Data(), &otherRec), TIFException::ErTypeMismatch);
}

TEST(CompositeValues, ArraysFromArraysStaticArraysAndVariants) {
  TPSTypeRec str(BT::String);
  TPSTypeRec s32(BT::S32);
  TPSTypeRec_Array strs(&str);
  TPSTypeRec_Array strs2(&str);
  TPSTypeRec_Array ints(&s32);
  TPSTypeRec_StaticArray fixed(&str, 2, 5);
  Value source = Make(&fixed);
  // The storage is a plain run of strings that starts at 0; the low bound of 5 plays no part in
  // it.
  static_cast<PSString*>(source->Data())[0] = PSString("a");
  static_cast<PSString*>(source->Data())[1] = PSString("b");
  Value dyn = Make(&strs);
  // A static array has no block to share, so its two elements are copied into a new dynamic array,
  // counted from 0 again.
  ASSERT_EQ(AssignValue(dyn->Data(), &strs, source->Data(), &fixed), TIFException::ErNoError);
  ASSERT_EQ(GetArrayLength(dyn->Data(), &strs), 2);
  EXPECT_EQ(static_cast<PSString*>(DynArrayElement(dyn->Data(), &str, 1))->view(), "b");

  Value same = Make(&strs2);
  // Dynamic arrays are matched by their element type, so a separate array type is fine here,
  // unlike with records and sets. The block is shared and not copied.
  ASSERT_EQ(AssignValue(same->Data(), &strs2, dyn->Data(), &strs), TIFException::ErNoError);
  EXPECT_EQ(DynArrayRefCount(dyn->Data()), 2u);
  Value wrong = Make(&ints);
  // With another element type nothing is converted element by element; the assignment is refused,
  // from a dynamic and from a static array.
  EXPECT_EQ(AssignValue(wrong->Data(), &ints, dyn->Data(), &strs), TIFException::ErTypeMismatch);
  EXPECT_EQ(AssignValue(wrong->Data(), &ints, source->Data(), &fixed),
            TIFException::ErTypeMismatch);

  // Array to variant array and back, element by element.
  Value var = Make(BT::Variant);
  ASSERT_EQ(AssignValue(var->Data(), var->Type(), dyn->Data(), &strs), TIFException::ErNoError);
  // The items belong to the variant, so this pointer is not used again once var gets a new array
  // below.
  const TPSVariantArray* items = static_cast<TPSVariant*>(var->Data())->AsArray();
  ASSERT_EQ(items->Items.size(), 2u);
  EXPECT_EQ(Describe(&items->Items[0], PlainType(BT::Variant)), "String:a");
  TPSVariantArray numbers;
  // The elements are of different kinds on purpose. Each one is converted on its own, so the text
  // "5" becomes the number 5.
  numbers.Items = {TPSVariant::FromInt(4), TPSVariant::FromString(PSString("5"))};
  *static_cast<TPSVariant*>(var->Data()) = TPSVariant::FromArray(numbers);
  ASSERT_EQ(AssignValue(wrong->Data(), &ints, var->Data(), var->Type()), TIFException::ErNoError);
  ASSERT_EQ(GetArrayLength(wrong->Data(), &ints), 2);
  EXPECT_EQ(Get<int32_t>(DynArrayElement(wrong->Data(), &s32, 1)), 5);
  // A variant without an array is not taken as an array of one element.
  Value scalar = Make(BT::Variant, TPSVariant::FromInt(1));
  EXPECT_EQ(AssignValue(wrong->Data(), &ints, scalar->Data(), scalar->Type()),
            TIFException::ErTypeMismatch);
}

TEST(CompositeValues, MembershipInArrayOfVariants) {
  TPSTypeRec var(BT::Variant);
  TPSTypeRec_Array vars(&var);
  Value list = Make(&vars);
  // The length has to be set first; before that the array has no elements to write to.
  SetArrayLength(list->Data(), &vars, 2);
  *static_cast<TPSVariant*>(DynArrayElement(list->Data(), &var, 0)) = TPSVariant::FromInt(3);
  *static_cast<TPSVariant*>(DynArrayElement(list->Data(), &var, 1)) =
      TPSVariant::FromString(PSString("x"));
  // The left value is compared by what it holds, not by its exact kind: a U8 of 3 is found
  // although the list holds the 3 as an Integer.
  const struct {
    BT kind;
    Init init;
    const char* expected;
  } kCases[] = {{BT::S32, int64_t{3}, "1"},
                {BT::S32, int64_t{4}, "0"},
                {BT::String, std::string("x"), "1"},
                {BT::U8, int64_t{3}, "1"}};
  for (const auto& c : kCases) {
    Value left = Make(c.kind, c.init);
    // A Variant as destination receives a Boolean instead of a number, so the "1" or "0" of a row
    // is translated before it is compared.
    Value dest = Make(BT::Variant);
    std::string got = Outcome(
        [&] {
          return CompareValue(dest->Data(), dest->Type(), left->Data(), left->Type(), list->Data(),
                              &vars, static_cast<uint8_t>(TPSCompareOp::In));
        },
        dest->Data(), dest->Type());
    EXPECT_EQ(got, std::string("Boolean:") + (c.expected[0] == '1' ? "True" : "False"));
  }
}

}  // namespace
}  // namespace tarvo::executor::testing
