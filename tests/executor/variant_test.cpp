// The engine's variants: conversions, arithmetic and comparisons as tables of cases.
#include "engine/executor/variant.h"

#include <gtest/gtest.h>

#include <functional>

namespace tarvo::executor {
namespace {

using V = TPSVariant;

// Renders type and value together, so a case fails when the number is right but the result type is
// not: 5 held as an integer gives "Integer:5". Empty and Null return the bare type name. Null has
// to leave before ToString, which throws for it.
std::string Show(const V& v) {
  std::string kind(VarTypeName(v.VType()));
  if (v.IsEmpty() || v.IsNull()) return kind;
  return kind + ":" + std::string(v.ToString().view());
}

// Turns an exception into a string, so a table can expect a failure the same way as a value. The
// division handlers stay ahead of the general one because the first matching handler wins, and
// these two are reported by type name rather than by message.
std::string Try(const std::function<std::string()>& f) {
  try {
    return f();
  } catch (const EDivByZero&) {
    return "EDivByZero";
  } catch (const EZeroDivide&) {
    return "EZeroDivide";
  } catch (const Exception& e) {
    return e.what();
  }
}

V Text(const char* s) {
  return V::FromString(PSString(s));
}

// Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Currency is passed as an
// integer scaled by 10000, so -15000 is -1.5 and rounds to -2. Text that isn't numeric fails with
// a message naming Double, even though an integer was asked for.
TEST(Variant, Conversions) {
  const struct {
    V value;
    const char* asInt;
    const char* asText;
  } kCases[] = {
      {V(), "0", ""},
      {V::FromBool(true), "-1", "True"},
      {V::FromDouble(2.5), "2", "2.5"},
      {V::FromDouble(3.5), "4", "3.5"},
      {V::FromDouble(0.1), "0", "0.1"},
      {V::FromCurrency(-15000), "-2", "-1.5"},
      {V::FromCurrency(5), "0", "0.0005"},
      {V::FromInt64(-9000000000), "-9000000000", "-9000000000"},
      {V::FromUInt32(4000000000), "4000000000", "4000000000"},
      {Text("42"), "42", "42"},
      {Text("2.5"), "2", "2.5"},
      {Text("abc"), "Could not convert variant of type (String) into type (Double)", "abc"},
      {V::FromWide(PSWideString(u"7")), "7", "7"},
      {V::Null(), "Could not convert variant of type (Null) into type (Double)",
       "Could not convert variant of type (Null) into type (String)"},
      {V::FromDouble(1e30), "Could not convert variant of type (Double) into type (Int64)",
       "1e+30"},
  };
  for (const auto& c : kCases) {
    // Each conversion has its own Try because one may fail while the other succeeds: 1e30 doesn't
    // fit Int64 but still has a text form.
    EXPECT_EQ(Try([&] { return std::to_string(c.value.ToInt64()); }), c.asInt);
    EXPECT_EQ(Try([&] { return std::string(c.value.ToString().view()); }), c.asText);
  }
  // The result is the scaled integer: 1.25 * 10000 = 12500.
  EXPECT_EQ(V::FromString(PSString("1.25")).ToCurrency(), 12500);
  EXPECT_TRUE(Text("TRUE").ToBool());
  EXPECT_FALSE(Text("0").ToBool());
}

TEST(Variant, CopiesOwnTheirContents) {
  V a = V::FromArray({{Text("x"), V::FromInt(1)}, 1});
  V b = a;
  // Items counts from zero whatever LowBound says, so this replaces the element at script index 1.
  // The write must reach b alone and keep its bound.
  b.MutableArray()->Items[0] = Text("changed");
  EXPECT_EQ(Show(a.AsArray()->Items[0]), "String:x");
  EXPECT_EQ(b.AsArray()->LowBound, 1);
  V s = Text("shared");
  V t = s;
  // Copying a string variant shares the character block instead of duplicating it.
  EXPECT_TRUE(s.AsString().SameBlock(t.AsString()));
  t = std::move(s);
  // A moved-from variant must be Empty, not merely unspecified.
  EXPECT_TRUE(s.IsEmpty());
}

// Operand types choose both the operation and the result type. With op 0 two strings join, "2" and
// "3" giving "23", while a string and an integer add up to 5. With op 3 two integers truncate, 7
// and 2 giving 3, but a Double operand gives 3.5; a zero divisor likewise raises a different
// exception for each.
TEST(Variant, BinaryOperations) {
  const struct {
    V left;
    uint8_t op;
    V right;
    const char* expected;
  } kCases[] = {
      {V::FromInt(2), 0, V::FromInt(3), "Integer:5"},
      {V::FromInt(2), 0, V::FromDouble(0.5), "Double:2.5"},
      {V::FromInt(2), 0, Text("3"), "Integer:5"},
      {Text("2"), 0, Text("3"), "String:23"},
      {Text("a"), 0, V::FromWide(PSWideString(u"b")), "OleStr:ab"},
      {V(), 0, Text("x"), "String:x"},
      {V(), 0, V::FromInt(4), "Integer:4"},
      {Text("2"), 2, Text("3"), "Integer:6"},
      {V::FromInt(7), 3, V::FromInt(2), "Integer:3"},
      {V::FromInt(7), 3, V::FromDouble(2), "Double:3.5"},
      {V::FromInt(1), 3, V::FromInt(0), "EDivByZero"},
      {V::FromDouble(1), 3, V::FromInt(0), "EZeroDivide"},
      {V::FromInt(7), 4, V::FromInt(3), "Integer:1"},
      {V::FromInt(1), 5, V::FromInt(4), "Integer:16"},
      {V::FromInt(12), 7, V::FromInt(10), "Integer:8"},
      {V::FromInt64(1), 5, V::FromInt(40), "Int64:1099511627776"},
      {V::FromCurrency(15000), 2, V::FromInt(2), "Currency:3"},
      {V::FromCurrency(15000), 0, V::FromDouble(1), "Double:2.5"},
      {V::FromBool(true), 9, V::FromBool(true), "Boolean:False"},
      {V::Null(), 0, V::FromInt(1), "Null"},
      {V::FromInt(1), 1, V::Null(), "Null"},
      {Text("x"), 1, V::FromInt(1),
       "Could not convert variant of type (String) into type (Double)"},
      {V::FromDouble(1), 4, V::FromInt(1), "Invalid variant operation"},
      {V::FromInterface(nullptr, true), 0, V::FromInt(1), "Invalid variant operation"},
  };
  for (const auto& c : kCases) {
    // The operation stores its result in its left operand, and the table is const, so it works on
    // a copy.
    V left = c.left;
    std::string got = Try([&] {
      VariantBinaryOp(left, c.right, c.op);
      return Show(left);
    });
    // The cast makes op print as a number; a uint8_t would be streamed as a character.
    EXPECT_EQ(got, c.expected) << Show(c.left) << " op " << int(c.op) << " " << Show(c.right);
  }
}

// Negating INT32_MIN widens to Int64, since 2147483648 doesn't fit 32 bits. Not is bitwise on
// integers, turning 0 into -1, and logical on booleans.
TEST(Variant, UnaryOperations) {
  const struct {
    V value;
    bool negate;
    const char* expected;
  } kCases[] = {
      {V::FromInt(5), true, "Integer:-5"},
      {V::FromDouble(1.5), true, "Double:-1.5"},
      {Text("3"), true, "Integer:-3"},
      {V::FromInt(INT32_MIN), true, "Int64:2147483648"},
      {V::FromInt(0), false, "Integer:-1"},
      {V::FromBool(false), false, "Boolean:True"},
      {V::FromDouble(1), false, "Invalid variant operation"},
      {V::Null(), false, "Null"},
  };
  for (const auto& c : kCases) {
    V v = c.value;
    std::string got = Try([&] {
      c.negate ? VariantNegate(v) : VariantNot(v);
      return Show(v);
    });
    EXPECT_EQ(got, c.expected) << Show(c.value);
  }
}

// A string against a number compares numerically, so "10" is above 9, but two strings compare as
// text, so "10" is below "9". Empty equals both "" and 0, and Null sorts below -5 yet equals
// itself.
TEST(Variant, Comparisons) {
  const struct {
    V a;
    V b;
    const char* relation;
  } kCases[] = {
      {V::FromInt(1), V::FromInt(2), "<"},
      {V::FromInt(2), V::FromDouble(1.5), ">"},
      {Text("10"), V::FromInt(9), ">"},
      {Text("10"), Text("9"), "<"},
      {Text("a"), V::FromWide(PSWideString(u"a")), "="},
      {V(), Text(""), "="},
      {V(), V::FromInt(0), "="},
      {V::Null(), V::Null(), "="},
      {V::Null(), V::FromInt(-5), "<"},
      {V::FromBool(true), V::FromBool(false), ">"},
      {V::FromCurrency(10000), V::FromInt(1), "="},
      {V::FromInterface(nullptr, false), V::FromInt(1), "Invalid variant operation"},
  };
  for (const auto& c : kCases) {
    std::string got = Try([&] {
      switch (VariantCompare(c.a, c.b)) {
        case TPSVarRelation::Less:
          return std::string("<");
        case TPSVarRelation::Equal:
          return std::string("=");
        case TPSVarRelation::Greater:
          return std::string(">");
      }
      // Reached only for a value outside the three relations; "?" matches no row, so the case
      // fails.
      return std::string("?");
    });
    EXPECT_EQ(got, c.relation) << Show(c.a) << " vs " << Show(c.b);
  }
  // Equality must answer false for text that isn't a number, not throw: there is no Try here to
  // catch it.
  EXPECT_FALSE(VariantEquals(Text("x"), V::FromInt(1)));
  EXPECT_TRUE(VariantEquals(V::FromInterface(nullptr, true), V::FromInterface(nullptr, true)));
}

}  // namespace
}  // namespace tarvo::executor
