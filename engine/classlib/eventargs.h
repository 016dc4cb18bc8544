// The arguments a host event passes to its handler, built in declaration order: objects,
// integers, enumerations, characters, texts, sets, the records TRect and TPoint, and var
// parameters, which the handler may change and which are written back after it returns.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/classlib/hostvalues.h"
#include "engine/classlib/objects.h"
#include "engine/executor/classes.h"

namespace tarvo::classlib {

class TEventArgs {
 public:
  TEventArgs() = default;
  TEventArgs(const TEventArgs&) = delete;
  TEventArgs& operator=(const TEventArgs&) = delete;

  TEventArgs& Object(TObject* object);
  TEventArgs& Int(int32_t value);
  TEventArgs& Word(uint16_t value);
  TEventArgs& Bool(bool value);
  TEventArgs& Char(char value);
  TEventArgs& Text(std::string_view value);
  // An element of an enumeration, as its ordinal.
  template <class E>
  TEventArgs& Enum(E value) {
    return AddEnum(static_cast<uint8_t>(value));
  }
  // A set of [elements] elements (the enumeration's count).
  template <class E>
  TEventArgs& Set(TSmallSet<E> value, uint32_t elements) {
    return AddSet(value.Bits, elements);
  }
  TEventArgs& Rect(const TRect& value);
  TEventArgs& Point(const TPoint& value);

  // Var parameters: [value] takes what the handler left in the parameter.
  TEventArgs& VarInt(int32_t& value);
  TEventArgs& VarWord(uint16_t& value);
  TEventArgs& VarBool(bool& value);
  TEventArgs& VarChar(char& value);
  TEventArgs& VarText(std::string& value);
  template <class E>
  TEventArgs& VarEnum(E& value) {
    uint8_t* at = AddEnumStorage(static_cast<uint8_t>(value));
    fWriteBacks.push_back([&value, at] { value = static_cast<E>(*at); });
    return *this;
  }

  // Calls [handler] when one is set, then writes the var parameters back. An error the
  // handler's script procedure left unhandled comes out as a host exception, after the write
  // back of what the handler had set until then.
  void Fire(const executor::TPSEventHandler& handler);

  std::span<const executor::TPSValueRef> Values() const { return fRefs; }

 private:
  executor::TPSValueRef Add(const executor::TPSTypeRec* type);
  TEventArgs& AddEnum(uint8_t value);
  uint8_t* AddEnumStorage(uint8_t value);
  TEventArgs& AddSet(uint32_t bits, uint32_t elements);
  template <class T>
  void WriteBackLast(T& value);

  std::vector<std::unique_ptr<executor::TPSOwnedValue>> fValues;
  std::vector<executor::TPSValueRef> fRefs;
  std::vector<std::function<void()>> fWriteBacks;
};

// The type records of host event arguments: a set of [elements] elements, TRect, TPoint.
const executor::TPSTypeRec* SetTypeOf(uint32_t elements);
const executor::TPSTypeRec* RectType();
const executor::TPSTypeRec* PointType();

}  // namespace tarvo::classlib
