// Fields: value conversions by field type, the field's checks and events, the field list and
// the lookup list.
#include "engine/classlib/dbfields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "builtins/paths.h"
#include "engine/classlib/dataset.h"
#include "engine/classlib/dateutils.h"
#include "engine/classlib/stream.h"
#include "engine/classlib/strings.h"
#include "engine/executor/pshelpers.h"
#include "platform/files.h"
#include "support/linefile.h"

namespace tarvo::classlib {

using executor::PSString;
using executor::TPSVarType;

// Converts, checks and stores the values of dataset fields, and keeps the ordered field list of a
// dataset. A write goes through CoerceValue, which turns any variant into the form its field type
// stores, then through the class's CheckValue, and lands either in the open dataset or in the
// field's own FOwnValue. Reads take the same fork and produce text through DefaultText, which the
// numeric, boolean and date classes adapt to their format properties. A field and its TFields list
// refer to each other, so SetDataSet, BeforeFree and the two destructors have to keep both sides
// in step. Errors in values and names are raised as EDatabaseError.
const executor::TPSClassInfo kLookupListClass{"TLOOKUPLIST", &kObjectClass, {}};
const executor::TPSClassInfo kFieldsClass{"TFIELDS", &kObjectClass, {}};
// Each entry from here on links to its parent's entry, so TSMALLINTFIELD leads through
// TINTEGERFIELD and TNUMERICFIELD up to TFIELD.
const executor::TPSClassInfo kFieldClass{"TFIELD", &kComponentClass, {}};
const executor::TPSClassInfo kStringFieldClass{"TSTRINGFIELD", &kFieldClass, {}};
const executor::TPSClassInfo kNumericFieldClass{"TNUMERICFIELD", &kFieldClass, {}};
const executor::TPSClassInfo kIntegerFieldClass{"TINTEGERFIELD", &kNumericFieldClass, {}};
const executor::TPSClassInfo kSmallintFieldClass{"TSMALLINTFIELD", &kIntegerFieldClass, {}};
const executor::TPSClassInfo kLargeintFieldClass{"TLARGEINTFIELD", &kNumericFieldClass, {}};
const executor::TPSClassInfo kWordFieldClass{"TWORDFIELD", &kIntegerFieldClass, {}};
const executor::TPSClassInfo kAutoIncFieldClass{"TAUTOINCFIELD", &kIntegerFieldClass, {}};
const executor::TPSClassInfo kCurrencyFieldClass{"TCURRENCYFIELD", &kFloatFieldClass, {}};
const executor::TPSClassInfo kBooleanFieldClass{"TBOOLEANFIELD", &kFieldClass, {}};
const executor::TPSClassInfo kDateTimeFieldClass{"TDATETIMEFIELD", &kFieldClass, {}};
const executor::TPSClassInfo kDateFieldClass{"TDATEFIELD", &kDateTimeFieldClass, {}};
const executor::TPSClassInfo kTimeFieldClass{"TTIMEFIELD", &kDateTimeFieldClass, {}};
const executor::TPSClassInfo kBinaryFieldClass{"TBINARYFIELD", &kFieldClass, {}};
const executor::TPSClassInfo kBytesFieldClass{"TBYTESFIELD", &kBinaryFieldClass, {}};
const executor::TPSClassInfo kVarBytesFieldClass{"TVARBYTESFIELD", &kBytesFieldClass, {}};
const executor::TPSClassInfo kBlobFieldClass{"TBLOBFIELD", &kFieldClass, {}};
const executor::TPSClassInfo kMemoFieldClass{"TMEMOFIELD", &kBlobFieldClass, {}};
const executor::TPSClassInfo kGraphicFieldClass{"TGRAPHICFIELD", &kBlobFieldClass, {}};

namespace {

// Indexed directly by the numeric value of TFieldType, so the names must stand in exactly the
// order of the enumeration.
constexpr std::string_view kFieldTypeNames[] = {
    "ftUnknown",    "ftString",     "ftSmallint", "ftInteger",     "ftWord",      "ftBoolean",
    "ftFloat",      "ftCurrency",   "ftBCD",      "ftDate",        "ftTime",      "ftDateTime",
    "ftBytes",      "ftVarBytes",   "ftAutoInc",  "ftBlob",        "ftMemo",      "ftGraphic",
    "ftFmtMemo",    "ftParadoxOle", "ftDBaseOle", "ftTypedBinary", "ftCursor",    "ftFixedChar",
    "ftWideString", "ftLargeint",   "ftADT",      "ftArray",       "ftReference", "ftDataSet",
    "ftOraBlob",    "ftOraClob",    "ftVariant",  "ftInterface",   "ftIDispatch", "ftGuid",
    "ftTimeStamp",  "ftFMTBcd",
};
// Catches a name added or dropped without its enumerator; two names swapped would still pass.
static_assert(std::size(kFieldTypeNames) == ftFMTBcd + 1);

// Strips spaces and tabs only. A line break at either end stays, so "5" followed by a newline does
// not parse as a number.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

// Compares by upper-casing both sides, which makes field names and boolean words independent of
// case.
bool SameText(std::string_view a, std::string_view b) {
  return executor::FastUppercase(a) == executor::FastUppercase(b);
}

// Builds, for example, 'abc' is not a valid integer value for 'Age'; the last part is left out
// when no field name is known.
[[noreturn]] void NotValid(std::string_view text, std::string_view kind, std::string_view what) {
  std::string msg = "'" + std::string(text) + "' is not a valid " + std::string(kind);
  if (!what.empty()) msg += " for '" + std::string(what) + "'";
  throw EDatabaseError(msg);
}

// Succeeds only if the whole trimmed text is one number: " 42 " gives 42, while "42x", the empty
// text and a number beyond 64 bits give false.
bool ParseInt(std::string_view s, int64_t& out) {
  s = Trim(s);
  // std::from_chars accepts a minus sign but no plus sign, so a leading plus is removed first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// std::from_chars ignores the locale, so the decimal separator is a point on every system: "1.5"
// parses and "1,5" stops at the comma and fails.
bool ParseFloat(std::string_view s, double& out) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

bool ParseBool(std::string_view s, bool& out) {
  static constexpr std::string_view kTrue[] = {"TRUE", "T", "YES", "Y", "1"};
  static constexpr std::string_view kFalse[] = {"FALSE", "F", "NO", "N", "0"};
  const std::string u = executor::FastUppercase(Trim(s));
  // The assignment doubles as the return value: it sets out and returns true for "parsed".
  if (std::find(std::begin(kTrue), std::end(kTrue), u) != std::end(kTrue)) return out = true;
  if (std::find(std::begin(kFalse), std::end(kFalse), u) != std::end(kFalse)) {
    out = false;
    return true;
  }
  return false;
}

// Reads N digits at [pos].
bool Digits(std::string_view s, size_t& pos, size_t n, int& out) {
  // On failure pos stays where it was, but out may already hold a partial number, so callers must
  // not use it.
  if (pos + n > s.size()) return false;
  out = 0;
  for (size_t i = 0; i < n; ++i) {
    const char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  pos += n;
  return true;
}

// Reads hh:nn with optional seconds and fraction from pos on, and leaves pos after the last
// character used. Text behind the time is not an error here; ParseDateTime compares pos with the
// length for that.
bool ParseClock(std::string_view s, size_t& pos, double& out) {
  int h = 0, m = 0, sec = 0, ms = 0;
  // The order of the tests matters: the bounds check protects s[pos], and the increment steps over
  // the colon before the minutes are read.
  if (!Digits(s, pos, 2, h) || pos >= s.size() || s[pos++] != ':' || !Digits(s, pos, 2, m))
    return false;
  if (pos < s.size() && s[pos] == ':') {
    ++pos;
    if (!Digits(s, pos, 2, sec)) return false;
    if (pos < s.size() && s[pos] == '.') {
      ++pos;
      size_t start = pos;
      while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9')
        ++pos;
      std::string frac(s.substr(start, pos - start));
      // Padding and then cutting to three digits turns a fraction of any length into milliseconds:
      // ".5" becomes "500", ".1239" becomes "123", and a bare point becomes "000".
      frac.resize(3, '0');
      ms = std::stoi(frac.substr(0, 3));
    }
  }
  TDateTime t;
  // Digits only guarantees two digits, so a time such as 25:70 is turned down here.
  if (!TryEncodeTime(static_cast<uint16_t>(h), static_cast<uint16_t>(m), static_cast<uint16_t>(sec),
                     static_cast<uint16_t>(ms), t))
    return false;
  out = t;
  return true;
}

// "yyyy-mm-dd", "yyyy-mm-dd hh:nn[:ss[.zzz]]" (or with 'T'), "hh:nn[:ss]".
bool ParseDateTime(std::string_view s, double& out) {
  s = Trim(s);
  size_t pos = 0;
  // A colon in third place can only be a time without a date, since a date has its third year
  // digit there. Five characters is the shortest form, hh:nn.
  if (s.size() >= 5 && s[2] == ':') return ParseClock(s, pos, out) && pos == s.size();
  int y = 0, m = 0, d = 0;
  if (!Digits(s, pos, 4, y) || pos >= s.size() || s[pos++] != '-' || !Digits(s, pos, 2, m) ||
      pos >= s.size() || s[pos++] != '-' || !Digits(s, pos, 2, d))
    return false;
  TDateTime date;
  // Rejects days that do not exist, such as 2023-02-30, which the digit checks let through.
  if (!TryEncodeDate(static_cast<uint16_t>(y), static_cast<uint16_t>(m), static_cast<uint16_t>(d),
                     date))
    return false;
  out = date;
  if (pos == s.size()) return true;
  if (s[pos] != ' ' && s[pos] != 'T') return false;
  ++pos;
  double time = 0;
  if (!ParseClock(s, pos, time) || pos != s.size()) return false;
  // In a TDateTime the fraction counts away from zero, also for dates before day zero. Day -2 at
  // 06:00 is therefore -2.25; adding the time would give -1.75, which belongs to another day.
  out = date < 0 ? date - time : date + time;
  return true;
}

// Fifteen significant digits hide binary rounding noise and trailing zeros, so 0.1 comes out as
// "0.1" and 3.0 as "3".
std::string FloatText(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

std::string FixedText(double v, int decimals, bool thousands) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  if (!thousands) return s;
  size_t end = s.find('.');
  if (end == std::string::npos) end = s.size();
  const size_t start = (s[0] == '-') ? 1 : 0;
  // Works from the decimal point to the left, so an insertion never shifts the positions still to
  // come. For "1234567.50" commas go in at 4 and then at 1, giving "1,234,567.50". Starting after
  // the sign keeps "-123" from becoming "-,123".
  for (size_t i = end; i > start + 3; i -= 3)
    s.insert(i - 3, ",");
  return s;
}

// A FormatFloat-like pattern: the digits after '.' give the decimals, a ',' groups thousands.
std::string PatternText(double v, std::string_view pattern) {
  // With "#,##0.00" the count after the point is 2 and the comma turns on grouping, so 1234.5
  // becomes "1,234.50". Without a point the number is rounded to a whole one.
  const size_t dot = pattern.find('.');
  int decimals = 0;
  if (dot != std::string_view::npos)
    for (size_t i = dot + 1; i < pattern.size() && (pattern[i] == '0' || pattern[i] == '#'); ++i)
      ++decimals;
  return FixedText(v, decimals, pattern.find(',') != std::string_view::npos);
}

}  // namespace

std::string_view FieldTypeName(TFieldType type) {
  return type <= ftFMTBcd ? kFieldTypeNames[type] : "ftUnknown";
}

// Groups the field types by how their values are stored; CoerceValue and ValueText branch on the
// group. A type not listed falls into Other, whose values CoerceValue passes through unchanged.
TValueKind ValueKindOf(TFieldType type) {
  switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftGuid:
      return TValueKind::Text;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
      return TValueKind::Integer;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
      return TValueKind::Float;
    case ftBoolean:
      return TValueKind::Boolean;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
      return TValueKind::DateTime;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftTypedBinary:
    case ftOraBlob:
    case ftOraClob:
      return TValueKind::Blob;
    default:
      return TValueKind::Other;
  }
}

// Gives the plain text of a value without any display format; null and empty both become the empty
// text.
std::string ValueText(const TPSVariant& value, TFieldType type) {
  if (value.IsNull() || value.IsEmpty()) return {};
  // Dates are held as numbers, so the field type, not the variant, decides that they are written
  // as dates. The layouts are ones ParseDateTime reads back, to the second. A value that is
  // already text is left as it is.
  if (ValueKindOf(type) == TValueKind::DateTime && !value.IsText()) {
    const double d = static_cast<double>(value.ToExtended());
    if (type == ftDate) return FormatDateTime("yyyy-mm-dd", d);
    if (type == ftTime) return FormatDateTime("hh:nn:ss", d);
    return FormatDateTime("yyyy-mm-dd hh:nn:ss", d);
  }
  switch (value.VType()) {
    case TPSVarType::Boolean:
      return value.ToBool() ? "True" : "False";
    case TPSVarType::Single:
    case TPSVarType::Double:
      return FloatText(static_cast<double>(value.ToExtended()));
    case TPSVarType::Currency:
      // ToCurrency yields the amount in ten-thousandths, so 125000 stands for 12.5.
      return FloatText(static_cast<double>(value.ToCurrency()) / 10000.0);
    default:
      if (value.IsInteger()) return executor::IntToStr(value.ToInt64());
      return std::string(value.ToString().view());
  }
}

// Brings a value into the form its field type stores, or throws EDatabaseError naming the field
// given in what. Empty variants become null, so later code needs to test stored values for null
// only.
TPSVariant CoerceValue(const TPSVariant& value, TFieldType type, std::string_view what) {
  if (value.IsNull() || value.IsEmpty()) return TPSVariant::Null();
  const bool text = value.IsText();
  const std::string s = text ? std::string(value.ToString().view()) : std::string();
  switch (ValueKindOf(type)) {
    case TValueKind::Integer: {
      int64_t n = 0;
      if (text) {
        if (!ParseInt(s, n)) NotValid(s, "integer value", what);
      } else if (value.IsFloat() || value.VType() == TPSVarType::Currency) {
        // llround rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        n = std::llround(static_cast<double>(value.ToExtended()));
      } else {
        n = value.ToInt64();
      }
      if (type == ftLargeint) return TPSVariant::FromInt64(n);
      // Every integer type but ftLargeint is stored in 32 bits, so a larger number is refused
      // rather than cut off. The narrower limits of ftSmallint and ftWord are checked later, in
      // TIntegerField::CheckValue.
      if (n < INT32_MIN || n > INT32_MAX)
        throw EDatabaseError(executor::IntToStr(n) + " is not a valid value for '" +
                             std::string(what) + "'");
      return TPSVariant::FromInt(static_cast<int32_t>(n));
    }
    case TValueKind::Float: {
      double d = 0;
      if (text) {
        if (!ParseFloat(s, d)) NotValid(s, "floating point value", what);
      } else {
        d = static_cast<double>(value.ToExtended());
      }
      return TPSVariant::FromDouble(d);
    }
    case TValueKind::Boolean: {
      bool b = false;
      if (text) {
        if (!ParseBool(s, b)) NotValid(s, "boolean value", what);
      } else {
        b = value.ToBool();
      }
      return TPSVariant::FromBool(b);
    }
    case TValueKind::DateTime: {
      double d = 0;
      if (text) {
        if (!ParseDateTime(s, d)) NotValid(s, "date and time", what);
      } else {
        d = static_cast<double>(value.ToExtended());
      }
      return TPSVariant::FromDouble(d);
    }
    case TValueKind::Text:
    case TValueKind::Blob:
      // Text is kept exactly as given, without trimming. Other values become text by their own
      // variant type, so a boolean is stored as "True" or "False".
      if (text) return value;
      return TPSVariant::FromString(PSString(ValueText(value, ftUnknown)));
    case TValueKind::Other:
      break;
  }
  return value;
}

// ---- TLookupList ----

void TLookupList::Add(const TPSVariant& key, const TPSVariant& value) {
  FItems.emplace_back(key, value);
}

TPSVariant TLookupList::ValueOfKey(const TPSVariant& key) const {
  // A null key has no lookup value, even if the list contains an entry with a null key.
  if (key.IsNull() || key.IsEmpty()) return TPSVariant::Null();
  for (const auto& [k, v] : FItems)
    if (executor::VariantEquals(k, key)) return v;
  return TPSVariant::Null();
}

// ---- TField ----

TField::TField(TComponent* owner, TFieldType type)
    : TComponent(owner), FDataType(type), FOwnValue(TPSVariant::Null()) {
  FLookupList.SetPart();
}

// Takes the field out of the dataset's list while the dataset link still exists. Clearing FDataSet
// afterwards keeps the destructor from doing it a second time.
void TField::BeforeFree() {
  TComponent::BeforeFree();
  if (FDataSet != nullptr) FDataSet->Fields()->Remove(this);
  FDataSet = nullptr;
}

TField::~TField() {
  if (FDataSet != nullptr) FDataSet->Fields()->Remove(this);
}

// An open dataset refuses the change. Otherwise the field's own value is converted to the new
// type, and one that cannot be converted raises an error.
void TField::SetFieldType(TFieldType type) {
  if (FDataSet != nullptr && FDataSet->Active())
    throw EDatabaseError("Cannot change the type of field '" + FFieldName + "' of an open dataset");
  FDataType = type;
  FOwnValue = CoerceValue(FOwnValue, type, FFieldName);
}

void TField::SetDataSet(TDataSet* dataSet) {
  // Without this early return, the name check below would find this very field in the list and
  // report a duplicate.
  if (dataSet == FDataSet) return;
  // Checked before anything changes, so a missing or duplicate name leaves the field with its
  // previous dataset.
  if (dataSet != nullptr) dataSet->Fields()->CheckFieldName(FFieldName);
  if (FDataSet != nullptr) FDataSet->Fields()->Remove(this);
  if (dataSet != nullptr) dataSet->Fields()->Add(this);
  FDataSet = dataSet;
}

// The position is looked up in the list on each call, so it follows every Move; -1 means the field
// has no dataset.
int32_t TField::Index() const {
  return FDataSet != nullptr ? FDataSet->Fields()->IndexOf(this) : -1;
}

void TField::SetIndex(int32_t index) {
  if (FDataSet != nullptr) FDataSet->Fields()->Move(this, index);
}

// Reads the current record when the dataset is open and the field has a positive number. In every
// other case the field holds its value itself. SetValue and OldValue use the same condition, and
// the three must agree.
TPSVariant TField::Value() const {
  if (FDataSet != nullptr && FDataSet->Active() && FFieldNo > 0)
    return FDataSet->CurrentValue(FFieldNo);
  return FOwnValue;
}

// Converts and checks first, so a value of the wrong type or out of range throws before anything
// is stored.
void TField::SetValue(const TPSVariant& value) {
  if (ReadOnly) throw EDatabaseError("Field '" + FFieldName + "' cannot be modified");
  const TPSVariant converted = CoerceValue(value, FDataType, DisplayName());
  CheckValue(converted);
  const bool inDataSet = FDataSet != nullptr && FDataSet->Active() && FFieldNo > 0;
  // Must be read before the store, since it is what a failed validation puts back.
  const TPSVariant old = Value();
  auto store = [&](const TPSVariant& v) {
    if (inDataSet) {
      FDataSet->StoreValue(FFieldNo, v);
    } else {
      FOwnValue = v;
    }
  };
  // Stored before OnValidate fires, so the handler sees the new value when it reads the field.
  store(converted);
  if (OnValidate) {
    // Any exception from the handler restores the old value and is passed on, which also skips
    // OnChange.
    try {
      FireSenderEvent(OnValidate, this);
    } catch (...) {
      store(old);
      throw;
    }
  }
  FireSenderEvent(OnChange, this);
}

// Asks for the edit form of the text, so neither OnGetText nor DisplayFormat has an influence,
// while EditFormat of a numeric field does.
std::string TField::AsString() const {
  return DefaultText(Value(), false);
}

// Text fields are parsed, so "12" gives 12 and "abc" throws; null gives 0. The other As functions
// follow the same pattern.
int32_t TField::AsInteger() const {
  const TPSVariant v = CoerceValue(Value(), ftInteger, DisplayName());
  return v.IsNull() ? 0 : v.ToInt32();
}

int64_t TField::AsLargeInt() const {
  const TPSVariant v = CoerceValue(Value(), ftLargeint, DisplayName());
  return v.IsNull() ? 0 : v.ToInt64();
}

double TField::AsFloat() const {
  // A date field is converted as its own type, so a value present as text is parsed as a date and
  // not as a decimal number.
  const TFieldType as = ValueKindOf(FDataType) == TValueKind::DateTime ? FDataType : ftFloat;
  const TPSVariant v = CoerceValue(Value(), as, DisplayName());
  return v.IsNull() ? 0.0 : static_cast<double>(v.ToExtended());
}

bool TField::AsBoolean() const {
  const TPSVariant v = Value();
  if (v.IsNull()) return false;
  // Text goes through ParseText first, ahead of the fixed words such as YES or 0 that CoerceValue
  // knows.
  if (v.IsText())
    return CoerceValue(ParseText(std::string(v.ToString().view())), ftBoolean, DisplayName())
        .ToBool();
  return CoerceValue(v, ftBoolean, DisplayName()).ToBool();
}

// A currency is a whole count of ten-thousandths, so 12.34 becomes 123400.
TCurrency TField::AsCurrency() const {
  return {executor::FloatToCurrency(static_cast<long double>(AsFloat()) * 10000)};
}

// Only wraps the text; turning it into the field's type is left to CoerceValue.
TPSVariant TField::ParseText(std::string_view text) const {
  return TPSVariant::FromString(PSString(text));
}

std::string TField::DefaultText(const TPSVariant& value, bool) const {
  return ValueText(value, FDataType);
}

// Does nothing when no handler is assigned. The argument list holds the address of the local
// value, so that variable has to live until FireEvent returns.
void FireSenderEvent(const executor::TPSEventHandler& handler, TObject* sender) {
  if (!handler) return;
  void* value = executor::ObjectValue(sender);
  const executor::TPSValueRef args[] = {
      {&value, executor::PlainType(executor::TPSBaseType::Class)}};
  executor::FireEvent(handler, args);
}

// Turns the system error into EFOpenError and names the file as the caller wrote it, not by its
// converted path.
std::string ReadFileContent(std::string_view fileName) {
  try {
    return platform::ReadWholeFile(builtins::NativePath(std::string(fileName)));
  } catch (const std::system_error& e) {
    throw EFOpenError("Cannot open file \"" + std::string(fileName) + "\": " + e.code().message());
  }
}

std::string ReadStreamRest(TStream& stream) {
  // Reads from the current position, not from the start: size 10 at position 4 gives 6 bytes. A
  // position beyond the end counts as nothing left.
  const int64_t size = std::max<int64_t>(stream.Size() - stream.Position(), 0);
  std::string content(static_cast<size_t>(size), '\0');
  stream.ReadBuffer(content.data(), size);
  return content;
}

std::string TField::GetText(bool display) const {
  // A handler replaces the default text entirely. It receives an empty string to fill, so one that
  // writes nothing makes the field show as empty.
  if (!OnGetText) return DefaultText(Value(), display);
  void* sender = executor::ObjectValue(const_cast<TField*>(this));
  PSString text;
  uint8_t displayFlag = display ? 1 : 0;
  const executor::TPSValueRef args[] = {
      {&sender, executor::PlainType(executor::TPSBaseType::Class)},
      {&text, executor::PlainType(executor::TPSBaseType::String)},
      {&displayFlag, executor::PlainType(executor::TPSBaseType::U8)}};
  executor::FireEvent(OnGetText, args);
  return std::string(text.view());
}

void TField::SetText(std::string_view text) {
  // With a handler assigned nothing is stored here; the handler has to set the field's value
  // itself.
  if (!OnSetText) return SetAsString(text);
  void* sender = executor::ObjectValue(this);
  PSString value(text);
  const executor::TPSValueRef args[] = {
      {&sender, executor::PlainType(executor::TPSBaseType::Class)},
      {&value, executor::PlainType(executor::TPSBaseType::String)}};
  executor::FireEvent(OnSetText, args);
}

// Character types count one position beyond Size: with Size 20, ftString gives 21 and ftWideString
// 42 bytes. Types not listed, blobs among them, report 0.
int32_t TField::DataSize() const {
  switch (FDataType) {
    case ftString:
    case ftFixedChar:
      return Size + 1;
    case ftWideString:
      return (Size + 1) * 2;
    case ftSmallint:
    case ftWord:
    case ftBoolean:
      return 2;
    case ftInteger:
    case ftAutoInc:
      return 4;
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
      return 8;
    case ftBytes:
    case ftVarBytes:
      return Size;
    default:
      return 0;
  }
}

// A field without a dataset depends on its own two flags alone.
bool TField::CanModify() const {
  return !ReadOnly && !Calculated && (FDataSet == nullptr || FDataSet->CanModify());
}

// True if the field is named in any index definition, at any position: with "Region;City" both
// fields count.
bool TField::IsIndexField() const {
  if (FDataSet == nullptr) return false;
  const TIndexDefs& defs = *FDataSet->IndexDefs();
  for (int32_t i = 0; i < defs.Count(); ++i)
    for (const std::string& name : SplitFieldNames(defs.Items(i)->Fields))
      if (SameText(name, FFieldName)) return true;
  return false;
}

TPSVariant TField::OldValue() const {
  if (FDataSet != nullptr && FDataSet->Active() && FFieldNo > 0)
    return FDataSet->OldValueOf(FFieldNo);
  return FOwnValue;
}

void TField::RefreshLookupList() {
  // Cleared before the checks, so a closed or missing lookup dataset leaves an empty list instead
  // of outdated entries.
  FLookupList.Clear();
  if (LookupDataSet == nullptr || !LookupDataSet->Active()) return;
  // Both fields are looked up once, and an unknown name throws. Their Value then follows the
  // current record as the loop advances.
  TField* key = LookupDataSet->FieldByName(LookupKeyFields);
  TField* result = LookupDataSet->FieldByName(LookupResultField);
  // The walk moves the lookup dataset's own cursor and ends with it at Eof.
  LookupDataSet->First();
  while (!LookupDataSet->Eof()) {
    FLookupList.Add(key->Value(), result->Value());
    LookupDataSet->Next();
  }
}

bool TField::IsValidChar(char) const {
  return true;
}

// ---- the field classes ----

void TStringField::CheckValue(const TPSVariant& value) const {
  // Size 0 means no limit. With Size 5, "abcde" is accepted and "abcdef" is refused.
  if (Size > 0 && !value.IsNull() && value.ToString().size() > static_cast<size_t>(Size))
    throw EDatabaseError(
        "Value is too long" +
        (FieldName().empty() ? std::string() : " for field '" + FieldName() + "'") + " (at most " +
        executor::IntToStr(Size) + " characters)");
}

// Judges single characters only, so "1-e" passes here and fails later in ParseFloat.
bool TNumericField::IsValidChar(char c) const {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

std::string TNumericField::DefaultText(const TPSVariant& value, bool display) const {
  // An empty pattern falls back to the plain text, so a field with only DisplayFormat set is still
  // edited unformatted.
  const std::string& pattern = display ? DisplayFormat : EditFormat;
  if (value.IsNull() || pattern.empty()) return TField::DefaultText(value, display);
  return PatternText(static_cast<double>(value.ToExtended()), pattern);
}

namespace {
template <class T>
void CheckRange(T v, T min, T max, std::string_view name) {
  // Both limits at 0 mean no range is set. A single 0 is a real limit: with 0 to 100, the value -1
  // is refused.
  if ((min != 0 || max != 0) && (v < min || v > max))
    throw EDatabaseError(FloatText(static_cast<double>(v)) + " is not a valid value for field '" +
                         std::string(name) + "'. The allowed range is " +
                         FloatText(static_cast<double>(min)) + " to " +
                         FloatText(static_cast<double>(max)));
}
}  // namespace

// Relies on CoerceValue having already brought the value into 32 bits.
void TIntegerField::CheckValue(const TPSVariant& value) const {
  if (!value.IsNull()) CheckRange(value.ToInt32(), MinValue, MaxValue, FieldName());
  // The limits of the type apply on top of MinValue and MaxValue, and also when those are unset:
  // 70000 in an ftWord field passes the first check and fails against 65535.
  if (!value.IsNull() && DataType() == ftSmallint)
    CheckRange<int32_t>(value.ToInt32(), INT16_MIN, INT16_MAX, FieldName());
  if (!value.IsNull() && DataType() == ftWord)
    CheckRange<int32_t>(value.ToInt32(), 0, UINT16_MAX, FieldName());
}

void TLargeintField::CheckValue(const TPSVariant& value) const {
  if (!value.IsNull()) CheckRange(value.ToInt64(), MinValue, MaxValue, FieldName());
}

void TFloatField::CheckValue(const TPSVariant& value) const {
  if (!value.IsNull())
    CheckRange(static_cast<double>(value.ToExtended()), MinValue, MaxValue, FieldName());
}

std::string TFloatField::DefaultText(const TPSVariant& value, bool display) const {
  // The two-decimal grouped form is only for display, and an explicit DisplayFormat takes
  // precedence. Editing gets text without added grouping unless EditFormat asks for it.
  if (value.IsNull() || !Currency || !display || !DisplayFormat.empty())
    return TNumericField::DefaultText(value, display);
  return FixedText(static_cast<double>(value.ToExtended()), 2, true);
}

namespace {
// The true and the false text of DisplayValues.
std::pair<std::string, std::string> BoolTexts(std::string_view displayValues) {
  if (displayValues.empty()) return {"True", "False"};
  const size_t semi = displayValues.find(';');
  // Without a semicolon the whole text stands for true, and false is shown as empty.
  if (semi == std::string_view::npos) return {std::string(displayValues), ""};
  return {std::string(displayValues.substr(0, semi)), std::string(displayValues.substr(semi + 1))};
}
}  // namespace

std::string TBooleanField::DefaultText(const TPSVariant& value, bool) const {
  if (value.IsNull()) return {};
  const auto [t, f] = BoolTexts(DisplayValues);
  return value.ToBool() ? t : f;
}

// Accepts the field's own words first: with "Ja;Nein", " ja " gives true. Other text is passed on
// as it is, so CoerceValue can still recognise TRUE or 0.
TPSVariant TBooleanField::ParseText(std::string_view text) const {
  const auto [t, f] = BoolTexts(DisplayValues);
  // An empty display word is skipped, since otherwise blank input would match it and be taken as a
  // value.
  if (!t.empty() && SameText(Trim(text), t)) return TPSVariant::FromBool(true);
  if (!f.empty() && SameText(Trim(text), f)) return TPSVariant::FromBool(false);
  return TField::ParseText(text);
}

std::string TDateTimeField::DefaultText(const TPSVariant& value, bool display) const {
  // Edit text keeps the fixed layout of ValueText, which ParseDateTime can read back;
  // DisplayFormat may produce text that it cannot.
  if (value.IsNull() || !display || DisplayFormat.empty())
    return TField::DefaultText(value, display);
  return FormatDateTime(DisplayFormat, static_cast<double>(value.ToExtended()));
}

// The file is read completely before the value is set, so a file that cannot be opened leaves the
// field unchanged.
void TBlobField::LoadFromFile(std::string_view fileName) {
  SetBlobValue(ReadFileContent(fileName));
}

void TBlobField::SaveToFile(std::string_view fileName) const {
  support::TReplacingFile file(builtins::NativePath(std::string(fileName)), 64 * 1024);
  file.Write(AsString());
  // Comes last, so an exception while writing leaves the function before the commit.
  file.Commit();
}

// Takes the content from the stream's current position; a stream already at its end gives an empty
// value.
void TBlobField::LoadFromStream(TStream& stream) {
  SetBlobValue(ReadStreamRest(stream));
}

// A null value has empty text, so nothing is written for it.
void TBlobField::SaveToStream(TStream& stream) const {
  const std::string content = AsString();
  stream.WriteBuffer(content.data(), static_cast<int64_t>(content.size()));
}

// Chooses the field class for a column type. Where one class serves several types, as TFloatField
// does for ftFloat and ftBCD, the type is passed along so that the field keeps it.
TField* NewFieldOfType(TFieldType type, TComponent* owner) {
  switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftGuid:
      return new TStringField(owner, type);
    case ftSmallint:
      return new TSmallintField(owner);
    case ftInteger:
      return new TIntegerField(owner);
    case ftWord:
      return new TWordField(owner);
    case ftAutoInc:
      return new TAutoIncField(owner);
    case ftLargeint:
      return new TLargeintField(owner);
    case ftFloat:
    case ftBCD:
    case ftFMTBcd:
      return new TFloatField(owner, type);
    case ftCurrency:
      return new TCurrencyField(owner);
    case ftBoolean:
      return new TBooleanField(owner);
    case ftDate:
      return new TDateField(owner);
    case ftTime:
      return new TTimeField(owner);
    case ftDateTime:
    case ftTimeStamp:
      return new TDateTimeField(owner, type);
    case ftBytes:
      return new TBytesField(owner);
    case ftVarBytes:
      return new TVarBytesField(owner);
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
      return new TMemoField(owner);
    case ftGraphic:
      return new TGraphicField(owner);
    case ftBlob:
    case ftTypedBinary:
    case ftOraBlob:
      return new TBlobField(owner, type);
    default:
      // Types without a class of their own still get a plain TField, so the result is never null.
      return new TField(owner, type);
  }
}

// ---- TFields ----

// A list that belongs to no dataset leaves its fields alone: they may be gone already.
TFields::~TFields() {
  if (FDataSet == nullptr) return;
  for (TField* f : FList)
    if (f->FDataSet == FDataSet) f->FDataSet = nullptr;
}

TField* TFields::Fields(int32_t index) const {
  if (index < 0 || index >= Count())
    throw EDatabaseError("Field index out of range (" + executor::IntToStr(index) + ")");
  return FList[static_cast<size_t>(index)];
}

void TFields::SetFields(int32_t index, TField* field) {
  // Called only for its range check, which throws before the list is touched.
  Fields(index);
  FList[static_cast<size_t>(index)] = field;
}

// Only the list changes here; TField::SetDataSet sets the field's link back to the dataset. Adding
// a field twice has no effect.
void TFields::Add(TField* field) {
  if (field == nullptr || IndexOf(field) >= 0) return;
  FList.push_back(field);
}

// Does not free the field, and does nothing if it is not in the list, which lets the field's
// cleanup paths call it freely.
void TFields::Remove(TField* field) {
  std::erase(FList, field);
}

void TFields::Clear() {
  FList.clear();
}

int32_t TFields::IndexOf(const TField* field) const {
  const auto it = std::find(FList.begin(), FList.end(), field);
  return it == FList.end() ? -1 : static_cast<int32_t>(it - FList.begin());
}

// Names are compared without regard to case, so "ID" is a duplicate of "Id".
void TFields::CheckFieldName(std::string_view fieldName) const {
  if (fieldName.empty()) throw EDatabaseError("Field name missing");
  if (FindField(fieldName) != nullptr)
    throw EDatabaseError("Duplicate field name '" + std::string(fieldName) + "'");
}

// FieldByName is called for its exception: the first unknown name in the semicolon list ends the
// check.
void TFields::CheckFieldNames(std::string_view fieldNames) const {
  for (const std::string& name : SplitFieldNames(fieldNames))
    FieldByName(name);
}

// Returns null for an unknown name; FieldByName is the variant that throws.
TField* TFields::FindField(std::string_view fieldName) const {
  for (TField* f : FList)
    if (SameText(f->FieldName(), fieldName)) return f;
  return nullptr;
}

TField* TFields::FieldByName(std::string_view fieldName) const {
  TField* f = FindField(fieldName);
  if (f == nullptr) throw EDatabaseError("Field '" + std::string(fieldName) + "' not found");
  return f;
}

// Searches by the field's number, which is separate from its position in the list and does not
// change with Move.
TField* TFields::FieldByNumber(int32_t fieldNo) const {
  for (TField* f : FList)
    if (f->FieldNo() == fieldNo) return f;
  return nullptr;
}

void TFields::GetFieldNames(TStrings& list) const {
  // The update bracket groups the clearing and all additions into one change of the list.
  list.BeginUpdate();
  list.Clear();
  for (TField* f : FList)
    list.Add(f->FieldName());
  list.EndUpdate();
}

void TFields::Move(TField* field, int32_t index) {
  const int32_t from = IndexOf(field);
  if (from < 0) return;
  FList.erase(FList.begin() + from);
  // Clamped after the removal, when Count is one smaller. Moving A to 5 in A, B, C leaves B, C,
  // limits the index to 2 and gives B, C, A; a negative index moves the field to the front.
  index = std::clamp(index, 0, Count());
  FList.insert(FList.begin() + index, field);
}

// Splits at semicolons, trims each name and drops empty parts: " Region ; ;City" gives Region and
// City. An empty text gives an empty list.
std::vector<std::string> SplitFieldNames(std::string_view names) {
  std::vector<std::string> out;
  while (!names.empty()) {
    const size_t semi = names.find(';');
    const std::string_view name = Trim(names.substr(0, semi));
    if (!name.empty()) out.emplace_back(name);
    if (semi == std::string_view::npos) break;
    names.remove_prefix(semi + 1);
  }
  return out;
}

}  // namespace tarvo::classlib
