// Typed access to the arguments and results of class members for the run-time bindings of the
// stream, bit set, parser and collection classes.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/executor/accessors.h"
#include "engine/executor/classes.h"
#include "engine/executor/errors.h"
#include "engine/executor/pstext.h"

namespace tarvo::classlib {

using TMemberArgs = std::span<const executor::TPSValueRef>;

// A Class argument or the member's own object as host class [T]; nullptr for nil and for an
// object of another class.
template <class T>
T* ObjectAs(void* object) {
  return object == nullptr ? nullptr : dynamic_cast<T*>(executor::AsObject(object));
}

template <class T>
T* ObjectArg(TMemberArgs args, size_t i) {
  executor::TPSValueRef v = executor::Deref(args[i].Data, args[i].Type);
  if (v.Type->BaseType != executor::TPSBaseType::Class) throw executor::ETypeMismatch();
  return ObjectAs<T>(executor::LoadAs<void*>(v.Data));
}

// A Class argument that must be an object of class [T]: nil and objects of other classes raise
// a host exception naming [what].
template <class T>
T& RequiredObjectArg(TMemberArgs args, size_t i, std::string_view what) {
  T* object = ObjectArg<T>(args, i);
  if (object == nullptr) throw executor::Exception(std::string(what) + " is not a valid object");
  return *object;
}

inline int32_t IntArg(TMemberArgs args, size_t i) {
  return executor::ReadInt32(args[i].Data, args[i].Type);
}
inline bool BoolArg(TMemberArgs args, size_t i) {
  return executor::ReadUInt32(args[i].Data, args[i].Type) != 0;
}
inline std::string TextArg(TMemberArgs args, size_t i) {
  return std::string(executor::ReadText(args[i].Data, args[i].Type).view());
}

inline void SetInt(executor::TPSValueRef result, int64_t value) {
  executor::WriteInt(result.Data, result.Type, static_cast<int32_t>(value));
}
inline void SetBool(executor::TPSValueRef result, bool value) {
  executor::WriteUInt(result.Data, result.Type, value ? 1 : 0);
}
inline void SetText(executor::TPSValueRef result, std::string_view value) {
  executor::WriteText(result.Data, result.Type, executor::PSString(value));
}
inline void SetObject(executor::TPSValueRef result, executor::TPSObject* object) {
  executor::TPSValueRef v = executor::Deref(result.Data, result.Type);
  if (v.Type->BaseType != executor::TPSBaseType::Class) throw executor::ETypeMismatch();
  executor::StoreAs<void*>(v.Data, executor::ObjectValue(object));
}

// The member's own object; the registry only binds a member to objects of its class.
template <class T>
T& SelfAs(void* self) {
  T* object = ObjectAs<T>(self);
  if (object == nullptr) throw executor::ETypeMismatch();
  return *object;
}

}  // namespace tarvo::classlib
