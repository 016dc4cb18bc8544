// Parameters: values with their types, the parameter collection and the scan of SQL texts
// for :name markers.
#include "engine/classlib/dbparams.h"

#include "engine/executor/pshelpers.h"

namespace tarvo::classlib {

using executor::PSString;

// Holds the values bound to an SQL text and finds the places they go. ParseSQL has ParseSQLMarkers
// turn the :name markers into placeholders and list their names, then adds a parameter for each
// name the collection lacks. The typed setters of a parameter go through SetTyped, which coerces
// the value to the given type, while SetValue stores it unconverted; the typed getters coerce
// again on reading and give zero or false for Null. The marker scan and HasSeveralStatements share
// SkipQuotedOrComment, so both agree on what is quoted or commented out.
const executor::TPSClassInfo kParamClass{"TPARAM", &kCollectionItemClass, {}};
const executor::TPSClassInfo kParamsClass{"TPARAMS", &kCollectionClass, {}};

namespace {

// Bytes from 0x80 up count as name characters, so a UTF-8 letter outside ASCII stays whole within
// a name. The cast is needed because char may be signed, and such bytes would then compare as
// negative.
bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

TCollectionItem* MakeParam(TCollection* owner) {
  return new TParam(owner);
}

// The type a value of unknown type makes a parameter take.
TFieldType TypeOfValue(const TPSVariant& v) {
  using executor::TPSVarType;
  switch (v.VType()) {
    case TPSVarType::Boolean:
      return ftBoolean;
    case TPSVarType::Single:
    case TPSVarType::Double:
      return ftFloat;
    case TPSVarType::Currency:
      return ftCurrency;
    // An unsigned 32-bit value such as 4000000000 exceeds the largest int32, 2147483647, so
    // LongWord takes the 64-bit type as well.
    case TPSVarType::Int64:
    case TPSVarType::LongWord:
      return ftLargeint;
    case TPSVarType::String:
    case TPSVarType::OleStr:
      return ftString;
    default:
      // What fits no case leaves the type unknown, so the next SetValue chooses again.
      return v.IsInteger() ? ftInteger : ftUnknown;
  }
}

// Skips a quoted text, a quoted name or a comment starting at [i]; false when there is none.
bool SkipQuotedOrComment(std::string_view sql, size_t& i) {
  // Reads sql[i] unchecked, so the caller must pass an [i] inside the text.
  const char c = sql[i];
  if (c == '\'' || c == '"') {
    for (++i; i < sql.size(); ++i) {
      if (sql[i] != c) continue;
      // A doubled quote stands for one quote inside the text: in 'it''s' the scan steps over both
      // middle quotes and stops at the last one.
      if (i + 1 < sql.size() && sql[i + 1] == c) {
        ++i;
        continue;
      }
      break;
    }
    // Without a closing quote this leaves [i] one past the size, so callers must test i < size()
    // before reading on.
    ++i;
    return true;
  }
  if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
    while (i < sql.size() && sql[i] != '\n')
      ++i;
    return true;
  }
  if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
    const size_t end = sql.find("*/", i + 2);
    i = end == std::string_view::npos ? sql.size() : end + 2;
    return true;
  }
  return false;
}

}  // namespace

// ---- TParam ----

void TParam::Assign(const TPersistent* source) {
  // A source of another class, or nullptr, goes to the base class; otherwise the whole state is
  // copied, including the name and Bound.
  const auto* p = dynamic_cast<const TParam*>(source);
  if (p == nullptr) return TCollectionItem::Assign(source);
  FName = p->FName;
  FValue = p->FValue;
  FDataType = p->FDataType;
  ParamType = p->ParamType;
  Precision = p->Precision;
  NumericScale = p->NumericScale;
  Size = p->Size;
  Bound = p->Bound;
}

// The type is chosen only while it is unknown: after a first value of 5 the parameter stays
// ftInteger, whatever SetValue stores later. An empty variant is kept as Null, yet still counts as
// bound.
void TParam::SetValue(const TPSVariant& value) {
  if (FDataType == ftUnknown) FDataType = TypeOfValue(value);
  FValue = value.IsEmpty() ? TPSVariant::Null() : value;
  Bound = true;
}

void TParam::SetTyped(const TPSVariant& value, TFieldType type) {
  FDataType = type;
  FValue = CoerceValue(value, type, FName);
  Bound = true;
}

// Name and data type survive, so a later SetValue keeps the earlier type.
void TParam::Clear() {
  FValue = TPSVariant::Null();
  Bound = false;
}

void TParam::SetDataType(TFieldType type) {
  // Converting before the type is stored means that an exception from CoerceValue leaves both the
  // old value and the old type in place.
  FValue = CoerceValue(FValue, type, FName);
  FDataType = type;
}

int32_t TParam::AsInteger() const {
  const TPSVariant v = CoerceValue(FValue, ftInteger, FName);
  return v.IsNull() ? 0 : v.ToInt32();
}

int64_t TParam::AsLargeInt() const {
  const TPSVariant v = CoerceValue(FValue, ftLargeint, FName);
  return v.IsNull() ? 0 : v.ToInt64();
}

double TParam::AsFloat() const {
  // A date or time parameter is coerced as its own type, not as a plain float, and the result is
  // then read as a number.
  const TPSVariant v = CoerceValue(
      FValue, ValueKindOf(FDataType) == TValueKind::DateTime ? FDataType : ftFloat, FName);
  return v.IsNull() ? 0.0 : static_cast<double>(v.ToExtended());
}

TCurrency TParam::AsCurrency() const {
  // TCurrency holds ten-thousandths: 12.34 becomes 123400. Null gives 0 through AsFloat.
  return {executor::FloatToCurrency(static_cast<long double>(AsFloat()) * 10000)};
}

bool TParam::AsBoolean() const {
  const TPSVariant v = CoerceValue(FValue, ftBoolean, FName);
  return !v.IsNull() && v.ToBool();
}

void TParam::AssignField(const TField& field) {
  FName = field.FieldName();
  AssignFieldValue(field, field.Value());
}

void TParam::AssignFieldValue(const TField& field, const TPSVariant& value) {
  // The value is coerced to the field's type, which replaces any type the parameter had.
  SetTyped(value, field.DataType());
  Size = field.Size;
}

int32_t TParam::GetDataSize() const {
  switch (ValueKindOf(FDataType)) {
    case TValueKind::Text:
    case TValueKind::Blob:
      // Only ftString counts one byte more than its text: 'abc' gives 4 there and 3 as ftMemo.
      // Null reads as an empty text.
      return static_cast<int32_t>(AsString().size()) + (FDataType == ftString ? 1 : 0);
    case TValueKind::Integer:
      return FDataType == ftLargeint ? 8 : 4;
    case TValueKind::Float:
    case TValueKind::DateTime:
      return 8;
    case TValueKind::Boolean:
      return 2;
    default:
      return 0;
  }
}

void TParam::LoadFromFile(std::string_view fileName, uint8_t) {
  SetAsBlob(ReadFileContent(fileName));
}

void TParam::LoadFromStream(TStream& stream, uint8_t) {
  SetAsBlob(ReadStreamRest(stream));
}

// ---- TParams ----

TParams::TParams() : TCollection(MakeParam) {}

void TParams::Assign(const TPersistent* source) {
  if (dynamic_cast<const TParams*>(source) == nullptr) return TCollection::Assign(source);
  TCollection::Assign(source);
}

TParam* TParams::CreateParam(TFieldType type, std::string_view name, uint8_t paramType) {
  auto* p = static_cast<TParam*>(Add());
  // The name goes in before the type, as SetDataType hands it to CoerceValue.
  p->SetName(name);
  p->SetDataType(type);
  p->ParamType = paramType;
  return p;
}

// Parameters are compared by position, so the same names in another order are not equal. Two Nulls
// of the same type match without comparing their values; ParamType, Size and Bound play no part.
bool TParams::IsEqual(const TParams& other) const {
  if (Count() != other.Count()) return false;
  for (int32_t i = 0; i < Count(); ++i) {
    const TParam& a = *Items(i);
    const TParam& b = *other.Items(i);
    if (executor::FastUppercase(a.Name()) != executor::FastUppercase(b.Name()) ||
        a.DataType() != b.DataType() || a.IsNull() != b.IsNull() ||
        (!a.IsNull() && !executor::VariantEquals(a.Value(), b.Value())))
      return false;
  }
  return true;
}

// Names are compared in upper case, and the first match wins when a name occurs twice.
TParam* TParams::FindParam(std::string_view name) const {
  const std::string want = executor::FastUppercase(name);
  for (int32_t i = 0; i < Count(); ++i)
    if (executor::FastUppercase(Items(i)->Name()) == want) return Items(i);
  return nullptr;
}

TParam* TParams::ParamByName(std::string_view name) const {
  TParam* p = FindParam(name);
  if (p == nullptr) throw EDatabaseError("Parameter '" + std::string(name) + "' not found");
  return p;
}

TPSVariant TParams::ParamValues(std::string_view names) const {
  const std::vector<std::string> list = SplitFieldNames(names);
  // One name gives the bare value; "A;B" gives an array of two, in the order of the names.
  if (list.size() == 1) return ParamByName(list[0])->Value();
  executor::TPSVariantArray values;
  for (const std::string& name : list)
    values.Items.push_back(ParamByName(name)->Value());
  return TPSVariant::FromArray(std::move(values));
}

void TParams::SetParamValues(std::string_view names, const TPSVariant& value) {
  const std::vector<std::string> list = SplitFieldNames(names);
  // A single name takes [value] as it is, even when that is an array.
  if (list.size() == 1) return ParamByName(list[0])->SetValue(value);
  const executor::TPSVariantArray* items = value.AsArray();
  // The type test comes first, so [items] is read only for an array. A wrong count raises before
  // any parameter has changed.
  if (value.VType() != executor::TPSVarType::Array || items->Items.size() != list.size())
    throw EDatabaseError("The values do not match the parameters " + std::string(names));
  for (size_t i = 0; i < list.size(); ++i)
    ParamByName(list[i])->SetValue(items->Items[i]);
}

void TParams::AssignValues(const TParams& source) {
  // Assign copies type, kind and Bound along with the value. Parameters without a namesake in
  // [source] keep what they hold.
  for (int32_t i = 0; i < source.Count(); ++i)
    if (TParam* p = FindParam(source.Items(i)->Name())) p->Assign(source.Items(i));
}

std::string TParams::ParseSQL(std::string_view sql, bool doCreate) {
  TParsedSQL parsed = ParseSQLMarkers(sql, false);
  if (doCreate) {
    for (const std::string& name : parsed.Names)
      if (FindParam(name) == nullptr) CreateParam(ftUnknown, name, ptInput);
  }
  return parsed.Text;
}

TParsedSQL ParseSQLMarkers(std::string_view sql, bool numbered) {
  TParsedSQL out;
  // [copied] is where the text not yet written to the output begins. With [numbered], "a = :x or b
  // = :x" gives "a = $1 or b = $2" and the names x, x.
  size_t i = 0, copied = 0;
  while (i < sql.size()) {
    const size_t start = i;
    // Must come before the colon test, or '12:30' in quotes would yield a marker.
    if (SkipQuotedOrComment(sql, i)) continue;
    if (sql[i] != ':') {
      ++i;
      continue;
    }
    if (i + 1 < sql.size() && sql[i + 1] == ':') {  // a cast: value::type
      // Both colons are passed at once; stepping by one would make the second start a marker named
      // after the type.
      i += 2;
      continue;
    }
    std::string name;
    size_t end = i + 1;
    if (end < sql.size() && sql[end] == '"') {
      const size_t close = sql.find('"', end + 1);
      if (close == std::string_view::npos) {
        // The colon stays text, and the next pass takes the unclosed quote as running to the end.
        ++i;
        continue;
      }
      name = std::string(sql.substr(end + 1, close - end - 1));
      end = close + 1;
    } else {
      while (end < sql.size() && IsNameChar(sql[end]))
        ++end;
      name = std::string(sql.substr(i + 1, end - i - 1));
    }
    // A colon without a name, as in ":=", stays in the text.
    if (name.empty()) {
      ++i;
      continue;
    }
    out.Text.append(sql.substr(copied, start - copied));
    out.Names.push_back(name);
    out.Text += numbered ? "$" + executor::IntToStr(static_cast<int64_t>(out.Names.size())) : "?";
    i = copied = end;
  }
  out.Text.append(sql.substr(copied));
  return out;
}

bool HasSeveralStatements(std::string_view sql) {
  size_t i = 0;
  bool ended = false;
  while (i < sql.size()) {
    const char c = sql[i];
    const bool isComment = (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') ||
                           (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*');
    // Comments are handled apart from quotes because they may follow the last ';', whereas a
    // quoted text there is already another statement.
    if (isComment) {
      SkipQuotedOrComment(sql, i);
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    // "SELECT 1; -- done" never gets here with a character that counts, while "SELECT 1; SELECT 2"
    // returns at the second S. Repeated semicolons are let through.
    if (ended && c != ';') return true;
    if (c == ';') {
      ended = true;
      ++i;
      continue;
    }
    if (!SkipQuotedOrComment(sql, i)) ++i;
  }
  return false;
}

}  // namespace tarvo::classlib
