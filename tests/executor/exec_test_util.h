// Programs for the executor tests: a container with a fixed table of types and exported
// globals, bytecode written with the container builder, and readers for the results.
#pragma once

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/executor/accessors.h"
#include "engine/executor/exec.h"
#include "engine/executor/routines.h"
#include "engine/executor/variant.h"
#include "tests/executor/containerbuilder.h"

namespace tarvo::executor::testing {

// Type numbers of the fixed type table.
enum T : uint32_t {
  tU8,
  tS32,
  tString,
  tPointer,
  tDouble,
  tS64,
  tU32,
  tVariant,
  tArrS32,
  tRec,  // record of S32 and Double
  tChar,
  tSingle,
  tSet16,
  tS8,
  tU16,
  tS16,
  tCurrency,
  tExtended,
  tStatic3,  // static array [1..3] of S32
  tWide,
  tProcPtr,  // procedure without parameters
  tClass,    // TTESTOBJECT
  tSet256,
  tUnicode,
  tProcPtrFn,  // function (var x: S32): S32
};

// Global variable numbers; each is exported under the name shown.
enum G : uint32_t {
  gA,    // S32 "A"
  gB,    // S32 "B"
  gS,    // String "S"
  gD,    // Double "D"
  gF,    // U8 "F"
  gL,    // S64 "L"
  gV,    // Variant "V"
  gArr,  // array of S32 "ARR"
  gR,    // record "R"
  gP,    // Pointer "P"
  gSet,  // set "ST"
  gU,    // U32 "U"
  gPP,   // ProcPtr "PP"
  gSA,   // static array "SA"
  gC,    // Currency "C"
  gCh,   // Char "CH"
  gW,    // WideString "W"
  gObj,  // Class "OBJ"
  gS8,   // S8 "SB"
  gBig,  // set of 256 "BIG"
};

inline constexpr uint32_t kLocal = kFrameSlotBias;  // kLocal + d: slot d of the frame

inline std::string Le64(uint64_t v) {
  return Bytes().U32(static_cast<uint32_t>(v)).U32(static_cast<uint32_t>(v >> 32)).Str();
}
inline std::string EncDouble(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  return Le64(bits);
}
inline std::string EncText(std::string_view s) {
  return Bytes().Counted(s).Str();
}

// Operand writers for the common constants.
inline Bytes& CS32(Bytes& b, int32_t v) {
  return b.Const(tS32, Le32(static_cast<uint32_t>(v)));
}
inline Bytes& CStr(Bytes& b, std::string_view s) {
  return b.Const(tString, EncText(s));
}
inline Bytes& CDbl(Bytes& b, double d) {
  return b.Const(tDouble, EncDouble(d));
}
inline Bytes& CU8(Bytes& b, uint8_t v) {
  return b.Const(tU8, std::string(1, static_cast<char>(v)));
}

class Program {
 public:
  Program() {
    b.Type(1);               // U8
    b.Type(6);               // S32
    b.Type(10);              // String
    b.Type(13);              // Pointer
    b.Type(8);               // Double
    b.Type(17);              // S64
    b.Type(5);               // U32
    b.Type(16);              // Variant
    b.Type(12, Le32(tS32));  // array of S32
    b.Type(11, Le32(2) + Le32(tS32) + Le32(tDouble));
    b.Type(18);                                  // Char
    b.Type(7);                                   // Single
    b.Type(23, Le32(16));                        // set of 16
    b.Type(2);                                   // S8
    b.Type(3);                                   // U16
    b.Type(4);                                   // S16
    b.Type(24);                                  // Currency
    b.Type(9);                                   // Extended
    b.Type(22, Le32(tS32) + Le32(3) + Le32(1));  // static array [1..3]
    b.Type(19);                                  // WideString
    b.Type(21, EncText(std::string(1, '\0')));   // procedure
    b.Type(25, EncText("TTESTOBJECT"));
    b.Type(23, Le32(256));
    b.Type(28);
    b.Type(21, EncText(std::string("\1\1", 2)));  // function (var x)
    const std::pair<uint32_t, const char*> globals[] = {
        {tS32, "A"},    {tS32, "B"},     {tString, "S"},   {tDouble, "D"},   {tU8, "F"},
        {tS64, "L"},    {tVariant, "V"}, {tArrS32, "ARR"}, {tRec, "R"},      {tPointer, "P"},
        {tSet16, "ST"}, {tU32, "U"},     {tProcPtr, "PP"}, {tStatic3, "SA"}, {tCurrency, "C"},
        {tChar, "CH"},  {tWide, "W"},    {tClass, "OBJ"},  {tS8, "SB"},      {tSet256, "BIG"}};
    for (const auto& [type, name] : globals)
      b.Var(type, std::string_view(name));
  }

  // Adds the main procedure.
  uint32_t Main(const Bytes& code) {
    b.MainProc = b.Internal(code.Str());
    return b.MainProc;
  }
  uint32_t Proc(const Bytes& code) { return b.Internal(code.Str()); }
  uint32_t External(std::string name, std::optional<std::string> decl = std::nullopt) {
    return b.External(std::move(name), std::move(decl));
  }
  std::string Finish() const { return b.Finish(); }

  ContainerBuilder b;
};

// A value as text: integers in decimal, floats as FloatToStr shows them, texts as they are.
inline std::string ValueText(const void* data, const TPSTypeRec* type) {
  switch (type->BaseType) {
    case TPSBaseType::Single:
    case TPSBaseType::Double:
    case TPSBaseType::Extended:
    case TPSBaseType::Currency:
      return FloatToScriptText(ReadFloat(data, type));
    case TPSBaseType::String:
    case TPSBaseType::Char:
    case TPSBaseType::WideString:
    case TPSBaseType::UnicodeString:
      return std::string(ReadText(data, type).view());
    case TPSBaseType::Variant:
      return std::string(static_cast<const TPSVariant*>(data)->ToString().view());
    default:
      return std::to_string(ReadInt64(data, type));
  }
}

// The value of an exported global as text.
inline std::string ValueText(const TPSExec& exec, std::string_view name) {
  TPSOwnedValue* v = exec.VarByName(name);
  return v == nullptr ? "<no variable>" : ValueText(v->Data(), v->Type());
}

// A test name made of a case's Name.
template <class Info>
std::string CaseName(const Info& info) {
  std::string n = info.param.Name;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
}

// The pending error as the host shows it.
inline std::string PendingText(const TPSExec& exec) {
  return ErrorText(exec.PendingError(), exec.PendingParam());
}

}  // namespace tarvo::executor::testing
