// Fields on their own: conversions between the forms scripts read and write, the checks of
// each field class, the text events, and the lookup list; parameters and ParseSQL.
#include <gtest/gtest.h>

#include "engine/classlib/dbfields.h"
#include "engine/classlib/dbparams.h"

namespace tarvo::classlib {
namespace {

using executor::PSString;

// Exercises fields, parameters and the SQL marker parser directly, with no dataset behind them.
// Values go in through one form and are read back through others, and a value that does not fit
// raises EDatabaseError. Event handlers are plain functions that get the script's argument list,
// and the text event hands its result back through one of those arguments.
TPSVariant Str(std::string_view s) {
  return TPSVariant::FromString(PSString(s));
}

TEST(Field, ConvertsBetweenForms) {
  struct Case {
    TFieldType Type;
    std::string_view In, AsString;
    int32_t AsInteger;
    double AsFloat;
  };
  // Halves round up here: 2.5 reads as 3, where rounding to even would give 2, and noon on day
  // 45351 reads as 45352. The 0 in the ftLargeint row is not compared, since 9000000000 is past
  // the 32-bit limit and AsInteger throws.
  const Case cases[] = {
      {ftInteger, "42", "42", 42, 42.0},
      {ftInteger, " -7 ", "-7", -7, -7.0},
      {ftFloat, "2.5", "2.5", 3, 2.5},
      {ftString, "12", "12", 12, 12.0},
      {ftLargeint, "9000000000", "9000000000", 0, 9e9},
      {ftDate, "2024-02-29", "2024-02-29", 45351, 45351.0},
      {ftDateTime, "2024-02-29 12:00:00", "2024-02-29 12:00:00", 45352, 45351.5},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TField> f(NewFieldOfType(c.Type, nullptr));
    // A Size of 0 sets no length limit: the ftString row still takes its two characters.
    f->Size = 0;
    f->SetFieldName("F");
    f->SetAsString(c.In);
    EXPECT_EQ(f->AsString(), c.AsString) << c.In;
    if (c.Type != ftLargeint) {
      EXPECT_EQ(f->AsInteger(), c.AsInteger) << c.In;
    } else {
      EXPECT_THROW(f->AsInteger(), EDatabaseError);
    }
    EXPECT_DOUBLE_EQ(f->AsFloat(), c.AsFloat) << c.In;
  }
}

TEST(Field, RefusesWhatItsTypeCannotHold) {
  TIntegerField i;
  i.SetFieldName("Build");
  EXPECT_THROW(i.SetAsString("12x"), EDatabaseError);
  EXPECT_THROW(i.SetAsLargeInt(int64_t{1} << 40), EDatabaseError);
  i.MinValue = 1;
  i.MaxValue = 10;
  EXPECT_THROW(i.SetAsInteger(11), EDatabaseError);
  i.SetAsInteger(10);
  EXPECT_EQ(i.AsInteger(), 10);
  TSmallintField s;
  EXPECT_THROW(s.SetAsInteger(40000), EDatabaseError);
  TStringField t;
  t.Size = 3;
  EXPECT_THROW(t.SetAsString("long"), EDatabaseError);
  TDateField d;
  EXPECT_THROW(d.SetAsString("2023-02-29"), EDatabaseError);
  TField ro(nullptr, ftString);
  ro.ReadOnly = true;
  EXPECT_THROW(ro.SetAsString("x"), EDatabaseError);
}

TEST(Field, NullReadsAsEmptyAndZero) {
  TIntegerField f;
  EXPECT_TRUE(f.IsNull());
  EXPECT_EQ(f.AsString(), "");
  EXPECT_EQ(f.AsInteger(), 0);
  EXPECT_FALSE(f.AsBoolean());
  f.SetAsInteger(3);
  f.Clear();
  EXPECT_TRUE(f.IsNull());
}

TEST(Field, BooleanAndNumericTexts) {
  TBooleanField b;
  // The first text stands for true, the second for false. Input ignores case, and the word false
  // is taken too although it is not one of the two.
  b.DisplayValues = "Yes;No";
  b.SetAsString("yes");
  EXPECT_TRUE(b.AsBoolean());
  EXPECT_EQ(b.DisplayText(), "Yes");
  b.SetAsString("false");
  EXPECT_EQ(b.AsString(), "No");
  TFloatField f;
  f.DisplayFormat = "#,##0.00";
  f.SetAsFloat(1234567.891);
  EXPECT_EQ(f.DisplayText(), "1,234,567.89");
  EXPECT_EQ(f.Text(), "1234567.891");
  // Currency is an integer count of ten-thousandths: 1234567.891 becomes 12345678910, and the
  // 25000 below shows as 2.50.
  EXPECT_EQ(f.AsCurrency().Scaled, 12345678910);
  TCurrencyField c;
  c.SetAsCurrency({25000});
  EXPECT_EQ(c.DisplayText(), "2.50");
}

// Puts angle brackets around the field's value when display text is asked for. The arguments are
// the field, the text to fill in and the display flag. It reads AsString because DisplayText and
// Text call this handler and would come back here.
void Upper(void*, std::span<const executor::TPSValueRef> args, executor::TPSValueRef) {
  auto* f = static_cast<TField*>(executor::AsObject(executor::LoadAs<void*>(args[0].Data)));
  auto& text = *static_cast<PSString*>(args[1].Data);
  const bool display = *static_cast<uint8_t*>(args[2].Data) != 0;
  text = PSString((display ? "<" : "") + f->AsString() + (display ? ">" : ""));
}

void Reject(void*, std::span<const executor::TPSValueRef>, executor::TPSValueRef) {
  throw EDatabaseError("rejected");
}

TEST(Field, TextEventsAndValidation) {
  TStringField f;
  f.SetAsString("a");
  f.OnGetText = {Upper, nullptr};
  EXPECT_EQ(f.DisplayText(), "<a>");
  EXPECT_EQ(f.Text(), "a");
  f.OnValidate = {Reject, nullptr};
  EXPECT_THROW(f.SetAsString("b"), EDatabaseError);
  EXPECT_EQ(f.AsString(), "a");  // the refused value did not stay
}

TEST(LookupList, FindsValuesByKey) {
  TLookupList l;
  // Keys of different types can share a list, and an unknown key gives Null instead of an error.
  l.Add(TPSVariant::FromInt(1), Str("one"));
  l.Add(Str("two"), TPSVariant::FromInt(2));
  EXPECT_EQ(l.ValueOfKey(TPSVariant::FromInt(1)).ToString().view(), "one");
  EXPECT_EQ(l.ValueOfKey(Str("two")).ToInt32(), 2);
  EXPECT_TRUE(l.ValueOfKey(TPSVariant::FromInt(3)).IsNull());
  l.Clear();
  EXPECT_TRUE(l.ValueOfKey(TPSVariant::FromInt(1)).IsNull());
}

TEST(Fields, FindsFieldsByNameAndNumber) {
  TStringField a, b;
  TFields list;
  a.SetFieldName("Version");
  b.SetFieldName("Result");
  b.SetFieldNo(2);
  list.Add(&a);
  list.Add(&b);
  EXPECT_EQ(list.FieldByName("VERSION"), &a);
  EXPECT_EQ(list.FieldByNumber(2), &b);
  EXPECT_EQ(list.FindField("x"), nullptr);
  EXPECT_THROW(list.FieldByName("x"), EDatabaseError);
  // CheckFieldName throws when the name is already taken, ignoring case, while CheckFieldNames
  // accepts a list of names that exist.
  EXPECT_THROW(list.CheckFieldName("result"), EDatabaseError);
  EXPECT_NO_THROW(list.CheckFieldNames("Version; Result"));
  list.Remove(&a);
  EXPECT_EQ(list.IndexOf(&b), 0);
}

TEST(ParseSQL, FindsNamedMarkersOutsideTextsAndComments) {
  struct Case {
    std::string_view Sql, Text;
    std::vector<std::string> Names;
  };
  // A marker used twice is listed twice, a double colon is a cast and not a marker, and a doubled
  // quote does not end the quoted text.
  const Case cases[] = {
      {"select * from t where a = :a and b = :B",
       "select * from t where a = ? and b = ?",
       {"a", "B"}},
      {"select ':x', \":y\" -- :z\n/* :w */ from t where c = :c",
       "select ':x', \":y\" -- :z\n/* :w */ from t where c = ?",
       {"c"}},
      {"select v::text from t where a = :a and b = :a",
       "select v::text from t where a = ? and b = ?",
       {"a", "a"}},
      {"insert into t values (:\"odd name\")", "insert into t values (?)", {"odd name"}},
      {"select 'it''s :no' from t", "select 'it''s :no' from t", {}},
  };
  for (const Case& c : cases) {
    const TParsedSQL p = ParseSQLMarkers(c.Sql, false);
    EXPECT_EQ(p.Text, c.Text);
    EXPECT_EQ(p.Names, c.Names);
  }
  EXPECT_EQ(ParseSQLMarkers("a = :a and b = :b", true).Text, "a = $1 and b = $2");
  TParams params;
  // Here true does not ask for numbered markers: the text gets three question marks, while :a and
  // :A share one parameter, which leaves two.
  EXPECT_EQ(params.ParseSQL("x = :a or y = :b or z = :A", true), "x = ? or y = ? or z = ?");
  ASSERT_EQ(params.Count(), 2);
  EXPECT_EQ(params.Items(1)->Name(), "b");
  EXPECT_EQ(params.Items(0)->ParamType, ptInput);
}

TEST(ParseSQL, TellsOneStatementFromSeveral) {
  EXPECT_FALSE(HasSeveralStatements("select 1"));
  // Only a comment and blanks follow the semicolon, so there is no second statement.
  EXPECT_FALSE(HasSeveralStatements("select 1; -- done\n  "));
  EXPECT_FALSE(HasSeveralStatements("select ';drop table t;'"));
  EXPECT_TRUE(HasSeveralStatements("select 1; drop table t"));
  EXPECT_TRUE(HasSeveralStatements("select 1;/* x */select 2"));
}

TEST(Params, ValuesTypesAndNames) {
  TParams params;
  TParam* p = params.CreateParam(ftUnknown, "Version", ptInput);
  EXPECT_FALSE(p->Bound);
  // Setting a value also takes the type from it and marks the parameter as bound; Clear undoes the
  // binding.
  p->SetValue(TPSVariant::FromInt(3));
  EXPECT_EQ(p->DataType(), ftInteger);
  EXPECT_TRUE(p->Bound);
  p->SetAsString("1.2");
  EXPECT_EQ(p->DataType(), ftString);
  EXPECT_DOUBLE_EQ(p->AsFloat(), 1.2);
  EXPECT_EQ(params.ParamByName("VERSION"), p);
  EXPECT_THROW(params.ParamByName("none"), EDatabaseError);
  p->Clear();
  EXPECT_TRUE(p->IsNull());
  EXPECT_FALSE(p->Bound);
  TParams copy;
  copy.Assign(&params);
  EXPECT_TRUE(copy.IsEqual(params));
  // Changing the copy must not reach the original; if they shared the parameter, they would still
  // compare equal.
  copy.Items(0)->SetAsInteger(1);
  EXPECT_FALSE(copy.IsEqual(params));
}

}  // namespace
}  // namespace tarvo::classlib
