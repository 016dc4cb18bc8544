// Test helpers for the value layer: values made from plain C++ data written straight into
// their storage, and an independent text description of a value or of an operation's outcome.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "engine/executor/accessors.h"
#include "engine/executor/errors.h"
#include "engine/executor/typerec.h"
#include "engine/executor/valuelayout.h"
#include "engine/executor/variant.h"

namespace tarvo::executor::testing {

// monostate leaves the initial value.
using Init =
    std::variant<std::monostate, int64_t, long double, std::string, std::u16string, TPSVariant>;
using Value = std::unique_ptr<TPSOwnedValue>;

// Copies the bytes of v, so p needs no particular alignment, but T must have the width of the
// storage. Nothing is released or counted: a caller that stores an interface pointer has to add
// the reference itself.
template <class T>
inline void Put(void* p, T v) {
  std::memcpy(p, &v, sizeof v);
}
// The counterpart of Put. The result is a plain copy of the bytes and holds no reference, so it is
// good only as long as the value it was read from.
template <class T>
inline T Get(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A value of [type] whose storage holds [init], written without the code under test.
inline Value Make(const TPSTypeRec* type, const Init& init = {}) {
  // The value keeps using its type after this call, when it is released for instance. A type that
  // a test builds itself must therefore be declared before the value.
  auto v = std::make_unique<TPSOwnedValue>(type);
  // This has to come before the switch: the lambdas below would throw on a monostate.
  if (std::holds_alternative<std::monostate>(init)) return v;
  void* p = v->Data();
  // std::get throws std::bad_variant_access if a table row gives the wrong alternative, such as a
  // whole number for a Double. A slip in a table thus fails loudly instead of being converted.
  auto whole = [&] { return std::get<int64_t>(init); };
  auto real = [&] { return std::get<long double>(init); };
  switch (type->BaseType) {
    case TPSBaseType::U8:
    case TPSBaseType::S8:
    case TPSBaseType::Char:
      // Signed and unsigned kinds share a branch because the cast keeps the low bits: -2 is stored
      // as 0xFE for an S8.
      Put(p, static_cast<uint8_t>(whole()));
      break;
    case TPSBaseType::U16:
    case TPSBaseType::S16:
    case TPSBaseType::WideChar:
      Put(p, static_cast<uint16_t>(whole()));
      break;
    case TPSBaseType::U32:
    case TPSBaseType::S32:
      Put(p, static_cast<uint32_t>(whole()));
      break;
    case TPSBaseType::S64:
    case TPSBaseType::Currency:
      // A Currency is given as its raw count of ten-thousandths, so 12345 stands for 1.2345.
      Put(p, whole());
      break;
    case TPSBaseType::Single:
      // The narrowing happens here, so 0.1 in a Single is no longer the same number as 0.1 in a
      // Double.
      Put(p, static_cast<float>(real()));
      break;
    case TPSBaseType::Double:
      Put(p, static_cast<double>(real()));
      break;
    case TPSBaseType::Extended:
      // This writes sizeof(long double) bytes, which may be more than the 10 that StorageSize
      // reports. The room for it comes from the native size.
      Put(p, real());
      break;
    // Managed kinds are assigned to the live object in the storage. Copying their bytes with Put
    // would bypass the reference counts.
    case TPSBaseType::String:
    case TPSBaseType::PChar:
      *static_cast<PSString*>(p) = PSString(std::get<std::string>(init));
      break;
    case TPSBaseType::WideString:
    case TPSBaseType::UnicodeString:
      *static_cast<PSWideString*>(p) = PSWideString(std::get<std::u16string>(init));
      break;
    case TPSBaseType::Variant:
      *static_cast<TPSVariant*>(p) = std::get<TPSVariant>(init);
      break;
    case TPSBaseType::Class:
      Put(p, reinterpret_cast<void*>(whole()));
      break;
    case TPSBaseType::ProcPtr:
      Put(p, TPSProcPtrValue{static_cast<uint32_t>(whole()), nullptr, nullptr});
      break;
    // Records, arrays, sets, pointers and interfaces keep their initial value, and an init given
    // for them is ignored. Tests fill those by hand.
    default:
      break;
  }
  return v;
}

inline Value Make(TPSBaseType bt, const Init& init = {}) {
  return Make(PlainType(bt), init);
}

inline std::string Ascii(std::u16string_view s) {
  std::string out;
  for (char16_t c : s)
    out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

inline std::string Real(long double v) {
  char buf[48];
  // Ten significant digits hide rounding noise but still show 4000000000 in full. A third reads
  // 0.3333333333, and trailing zeros are dropped, so 3.5 stays 3.5.
  std::snprintf(buf, sizeof buf, "%.10Lg", v);
  return buf;
}

// A value as text, read straight from its storage.
inline std::string Describe(const void* p, const TPSTypeRec* type) {
  // The type decides how the same bytes read: 0xFE is 254 as a U8 and -2 as an S8.
  switch (type->BaseType) {
    case TPSBaseType::U8:
    case TPSBaseType::Char:
      return std::to_string(Get<uint8_t>(p));
    case TPSBaseType::S8:
      return std::to_string(Get<int8_t>(p));
    case TPSBaseType::U16:
    case TPSBaseType::WideChar:
      return std::to_string(Get<uint16_t>(p));
    case TPSBaseType::S16:
      return std::to_string(Get<int16_t>(p));
    case TPSBaseType::U32:
      return std::to_string(Get<uint32_t>(p));
    case TPSBaseType::S32:
      return std::to_string(Get<int32_t>(p));
    case TPSBaseType::S64:
    case TPSBaseType::Currency:
      return std::to_string(Get<int64_t>(p));
    case TPSBaseType::Single:
      return Real(Get<float>(p));
    case TPSBaseType::Double:
      return Real(Get<double>(p));
    case TPSBaseType::Extended:
      return Real(Get<long double>(p));
    case TPSBaseType::String:
    case TPSBaseType::PChar:
      return "'" + std::string(static_cast<const PSString*>(p)->view()) + "'";
    case TPSBaseType::WideString:
    case TPSBaseType::UnicodeString:
      return "'" + Ascii(static_cast<const PSWideString*>(p)->view()) + "'";
    case TPSBaseType::Variant: {
      const auto& v = *static_cast<const TPSVariant*>(p);
      std::string kind(VarTypeName(v.VType()));
      // These kinds have no single text to add, so their name stands alone, as in "Null".
      if (v.IsEmpty() || v.IsNull() || v.VType() == TPSVarType::Array) return kind;
      return kind + ":" + std::string(v.ToString().view());
    }
    case TPSBaseType::ProcPtr: {
      auto pp = Get<TPSProcPtrValue>(p);
      return "proc " + std::to_string(pp.ProcNo) + (pp.Object ? " with object" : "");
    }
    // Composite kinds end here, so a test of them has to inspect the storage itself.
    default:
      return "?";
  }
}

// What an operation did: the destination's new value, the code it reported, or the host
// exception it raised.
inline std::string Outcome(const std::function<TIFException()>& run, const void* dest,
                           const TPSTypeRec* destType) {
  try {
    TIFException code = run();
    // A reported code wins over the destination, which is then not described. A test that cares
    // what a failed operation left behind must look for itself. The prefixes keep a returned code
    // and a raised exception with the same message apart.
    if (code != TIFException::ErNoError) return "code " + ErrorText(code);
    return Describe(dest, destType);
  } catch (const EDivByZero&) {
    return "raise EDivByZero";
  } catch (const EZeroDivide&) {
    return "raise EZeroDivide";
  } catch (const EMathError&) {
    return "raise EMathError";
  } catch (const Exception& e) {
    return std::string("raise ") + e.what();
  }
}

}  // namespace tarvo::executor::testing
