// Typed reads and writes of values, with the conversions host routines rely on.
#include "engine/executor/accessors.h"

#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/executor/errors.h"
#include "engine/executor/valuelayout.h"
#include "engine/executor/values.h"
#include "engine/executor/variant.h"

namespace tarvo::executor {

namespace {

const PSString& TextAt(const void* p) {
  return *static_cast<const PSString*>(p);
}
const PSWideString& WideAt(const void* p) {
  return *static_cast<const PSWideString*>(p);
}

// The integer kinds every integer accessor accepts, widened to 64 bits: unsigned kinds and
// characters zero-extended, signed kinds sign-extended. False for any other kind.
bool LoadInteger(const void* p, TPSBaseType bt, int64_t& out) {
  if (LoadSmallInteger(p, bt, out)) return true;
  switch (bt) {
    case TPSBaseType::Char:
      out = LoadAs<uint8_t>(p);
      return true;
    case TPSBaseType::WideChar:
      out = LoadAs<uint16_t>(p);
      return true;
    case TPSBaseType::S64:
      out = LoadAs<int64_t>(p);
      return true;
    default:
      return false;
  }
}

// A one-unit text holding character code [code].
PSString CharText(uint8_t code) {
  char c = static_cast<char>(code);
  return PSString(std::string_view(&c, 1));
}
PSWideString WideCharText(uint16_t code) {
  char16_t c = code;
  return PSWideString(std::u16string_view(&c, 1));
}

// Stores through the assignment rules from a plain source of kind [bt]; a rule that does not
// apply becomes the accessor's "Type Mismatch".
template <class T>
void WriteVia(void* data, const TPSTypeRec* type, TPSBaseType bt, const T& value) {
  TPSValueRef dest = Deref(data, type);
  if (AssignValue(dest.Data, dest.Type, &value, PlainType(bt)) != TIFException::ErNoError)
    throw ETypeMismatch();
}

}  // namespace

uint32_t ReadUInt32(const void* data, const TPSTypeRec* type) {
  TPSValueRef v = Deref(data, type);
  int64_t i = 0;
  if (LoadInteger(v.Data, v.Type->BaseType, i)) return static_cast<uint32_t>(i);
  if (v.Type->BaseType != TPSBaseType::Variant) throw ETypeMismatch();
  const auto& var = *static_cast<const TPSVariant*>(v.Data);
  if (var.VType() == TPSVarType::String) {
    PSString s = var.AsString();
    if (s.size() != 1) throw ETypeMismatch();
    return static_cast<uint8_t>(s[0]);
  }
  if (var.VType() == TPSVarType::OleStr) {
    PSWideString s = var.AsWide();
    if (s.size() != 1) throw ETypeMismatch();
    return s[0];
  }
  return var.ToUInt32();
}

int32_t ReadInt32(const void* data, const TPSTypeRec* type) {
  TPSValueRef v = Deref(data, type);
  int64_t i = 0;
  if (LoadInteger(v.Data, v.Type->BaseType, i)) return static_cast<int32_t>(i);
  if (v.Type->BaseType == TPSBaseType::Variant)
    return static_cast<const TPSVariant*>(v.Data)->ToInt32();
  throw ETypeMismatch();
}

int64_t ReadInt64(const void* data, const TPSTypeRec* type) {
  TPSValueRef v = Deref(data, type);
  int64_t i = 0;
  if (LoadInteger(v.Data, v.Type->BaseType, i)) return i;
  if (v.Type->BaseType == TPSBaseType::Variant)
    return static_cast<const TPSVariant*>(v.Data)->ToInt64();
  throw ETypeMismatch();
}

long double ReadFloat(const void* data, const TPSTypeRec* type) {
  TPSValueRef v = Deref(data, type);
  int64_t i = 0;
  // Characters are no numbers here, although the integer reads take their codes.
  bool isChar = v.Type->BaseType == TPSBaseType::Char || v.Type->BaseType == TPSBaseType::WideChar;
  if (!isChar && LoadInteger(v.Data, v.Type->BaseType, i)) return static_cast<long double>(i);
  switch (v.Type->BaseType) {
    case TPSBaseType::Single:
      return LoadAs<float>(v.Data);
    case TPSBaseType::Double:
      return LoadAs<double>(v.Data);
    case TPSBaseType::Extended:
      return LoadAs<long double>(v.Data);
    case TPSBaseType::Currency:
      return static_cast<long double>(LoadAs<int64_t>(v.Data)) / kCurrencyScale;
    case TPSBaseType::Variant:
      return static_cast<const TPSVariant*>(v.Data)->ToExtended();
    default:
      throw ETypeMismatch();
  }
}

int64_t FloatToCurrency(long double scaled) {
  if (!(scaled >= -9223372036854775808.0L && scaled < 9223372036854775808.0L)) return INT64_MIN;
  return static_cast<int64_t>(std::nearbyintl(scaled));
}

int64_t ReadCurrency(const void* data, const TPSTypeRec* type) {
  TPSValueRef v = Deref(data, type);
  switch (v.Type->BaseType) {
    case TPSBaseType::Currency:
      return LoadAs<int64_t>(v.Data);
    case TPSBaseType::Variant: {
      const auto& var = *static_cast<const TPSVariant*>(v.Data);
      if (var.VType() == TPSVarType::Currency) return var.ToCurrency();
      return FloatToCurrency(var.ToExtended() * kCurrencyScale);
    }
    default:
      return FloatToCurrency(ReadFloat(v.Data, v.Type) * kCurrencyScale);
  }
}

PSString ReadText(const void* data, const TPSTypeRec* type) {
  TPSValueRef v = Deref(data, type);
  switch (v.Type->BaseType) {
    case TPSBaseType::U8:
    case TPSBaseType::Char:
      return CharText(LoadAs<uint8_t>(v.Data));
    case TPSBaseType::String:
      return TextAt(v.Data);
    // Our PChar keeps its text as a counted text, NUL-terminated; it ends at the first NUL.
    case TPSBaseType::PChar: {
      const PSString& text = TextAt(v.Data);
      size_t length = std::strlen(text.data());
      return length == text.size() ? text : PSString(std::string_view(text.data(), length));
    }
    case TPSBaseType::Variant:
      return static_cast<const TPSVariant*>(v.Data)->ToString();
    case TPSBaseType::WideString:
    case TPSBaseType::UnicodeString:
      return NarrowText(WideAt(v.Data).view());
    case TPSBaseType::WideChar:
      return NarrowText(WideCharText(LoadAs<uint16_t>(v.Data)).view());
    default:
      throw ETypeMismatch();
  }
}

PSWideString ReadWideText(const void* data, const TPSTypeRec* type) {
  TPSValueRef v = Deref(data, type);
  switch (v.Type->BaseType) {
    case TPSBaseType::WideString:
    case TPSBaseType::UnicodeString:
      return WideAt(v.Data);
    case TPSBaseType::WideChar:
      return WideCharText(LoadAs<uint16_t>(v.Data));
    case TPSBaseType::Variant:
      return static_cast<const TPSVariant*>(v.Data)->ToWide();
    default:
      return WidenText(ReadText(v.Data, v.Type).view());
  }
}

PSWideString ReadUnicodeText(const void* data, const TPSTypeRec* type) {
  return ReadWideText(data, type);
}

TPSVariant ReadVariant(const void* data, const TPSTypeRec* type) {
  TPSVariant out;
  TPSValueRef v = Deref(data, type);
  if (AssignValue(&out, PlainType(TPSBaseType::Variant), v.Data, v.Type) != TIFException::ErNoError)
    throw ETypeMismatch();
  return out;
}

void WriteInt(void* data, const TPSTypeRec* type, int32_t value) {
  TPSValueRef dest = Deref(data, type);
  if (dest.Type->BaseType == TPSBaseType::ProcPtr) {
    // An integer names a script procedure; whatever host method was there is gone.
    StoreAs(dest.Data, TPSProcPtrValue{static_cast<uint32_t>(value), nullptr, nullptr});
    return;
  }
  switch (dest.Type->BaseType) {
    case TPSBaseType::S32:
      // Most results: an Integer handed back into an Integer.
      StoreAs(dest.Data, value);
      return;
    case TPSBaseType::U8:
    case TPSBaseType::S8:
    case TPSBaseType::Char:
    case TPSBaseType::U16:
    case TPSBaseType::S16:
    case TPSBaseType::WideChar:
    case TPSBaseType::U32:
    case TPSBaseType::Single:
    case TPSBaseType::Double:
    case TPSBaseType::Extended:
    case TPSBaseType::S64:
    case TPSBaseType::Variant:
    case TPSBaseType::Currency:
      WriteVia(dest.Data, dest.Type, TPSBaseType::S32, value);
      return;
    default:
      throw ETypeMismatch();
  }
}

void WriteUInt(void* data, const TPSTypeRec* type, uint32_t value) {
  WriteVia(data, type, TPSBaseType::U32, value);
}

void WriteInt64(void* data, const TPSTypeRec* type, int64_t value) {
  TPSValueRef dest = Deref(data, type);
  // The usual results, stored as the assignment rules store them (an Integer keeps the low
  // 32 bits).
  if (dest.Type->BaseType == TPSBaseType::S64) {
    StoreAs(dest.Data, value);
    return;
  }
  if (dest.Type->BaseType == TPSBaseType::S32) {
    StoreAs(dest.Data, static_cast<int32_t>(value));
    return;
  }
  WriteVia(dest.Data, dest.Type, TPSBaseType::S64, value);
}

void WriteFloat(void* data, const TPSTypeRec* type, long double value) {
  WriteVia(data, type, TPSBaseType::Extended, value);
}

void WriteCurrency(void* data, const TPSTypeRec* type, int64_t scaled) {
  WriteVia(data, type, TPSBaseType::Currency, scaled);
}

void WriteText(void* data, const TPSTypeRec* type, const PSString& value) {
  TPSValueRef dest = Deref(data, type);
  if (dest.Type->BaseType == TPSBaseType::String) {
    // Text handed back into text shares it, as the assignment rules do.
    *static_cast<PSString*>(dest.Data) = value;
    return;
  }
  WriteVia(dest.Data, dest.Type, TPSBaseType::String, value);
}

void WriteWideText(void* data, const TPSTypeRec* type, const PSWideString& value) {
  WriteVia(data, type, TPSBaseType::WideString, value);
}

void WriteUnicodeText(void* data, const TPSTypeRec* type, const PSWideString& value) {
  WriteVia(data, type, TPSBaseType::UnicodeString, value);
}

namespace {

// The shared record of a kind, or nullptr for kinds whose records need data no default can
// supply (an Array's element type, a record's fields, a set's size). Class, ProcPtr and
// Interface get their own record classes with an empty name, declaration or identifier.
std::unique_ptr<TPSTypeRec> MakePlainType(TPSBaseType kind) {
  switch (kind) {
    case TPSBaseType::Class:
      return std::make_unique<TPSTypeRec_Class>("");
    case TPSBaseType::ProcPtr:
      return std::make_unique<TPSTypeRec_ProcPtr>("");
    case TPSBaseType::Interface:
      return std::make_unique<TPSTypeRec_Interface>(TPSGuid{});
    case TPSBaseType::Array:
      return nullptr;
    default:
      if (BaseStorageSize(kind) == 0) return nullptr;
      return std::make_unique<TPSTypeRec>(kind);
  }
}

}  // namespace

const TPSTypeRec* PlainType(TPSBaseType bt) {
  static const auto kTypes = [] {
    std::array<std::unique_ptr<TPSTypeRec>, kLastContainerBaseType + 1> types;
    for (uint8_t code = 0; code <= kLastContainerBaseType; ++code)
      types[code] = MakePlainType(static_cast<TPSBaseType>(code));
    return types;
  }();
  auto code = static_cast<size_t>(bt);
  return code < kTypes.size() ? kTypes[code].get() : nullptr;
}

}  // namespace tarvo::executor
