// Adapters between script values and C++ members: Call<&C::Method> turns a member function
// into a host call that reads its arguments in declaration order and writes its result, and
// CallSetter<&C::Method> does the same for a property write, whose value comes first.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/classlib/errors.h"
#include "engine/classlib/objects.h"
#include "engine/executor/accessors.h"

namespace tarvo::classlib {

using executor::TPSExec;
using executor::TPSValueRef;
using TPSParams = std::span<const TPSValueRef>;

// The object a Class value holds as a [T], nullptr for nil. An object of another class is
// an error of the script (a cast gone wrong), raised as a host exception.
template <class T>
T* ObjectOf(void* classValue) {
  if (classValue == nullptr) return nullptr;
  auto* object = dynamic_cast<T*>(executor::AsObject(classValue));
  if (object == nullptr) throw EClassesError("Object is not of the expected class");
  return object;
}

template <class T>
T& Self(void* self) {
  return *ObjectOf<T>(self);
}

inline void* ClassValue(const TPSValueRef& v) {
  TPSValueRef d = executor::Deref(v.Data, v.Type);
  if (d.Type->BaseType != executor::TPSBaseType::Class) throw executor::ETypeMismatch();
  return executor::LoadAs<void*>(d.Data);
}

inline std::string TextArg(const TPSValueRef& v) {
  return std::string(executor::ReadText(v.Data, v.Type).view());
}

// Reads one argument as the C++ parameter type [P] expects it.
template <class P>
struct TArg {
  using Bare = std::remove_cvref_t<P>;
  static decltype(auto) Get(const TPSValueRef& v) {
    if constexpr (std::is_same_v<Bare, std::string_view> || std::is_same_v<Bare, std::string>) {
      return TextArg(v);
    } else if constexpr (std::is_same_v<Bare, bool>) {
      return executor::ReadUInt32(v.Data, v.Type) != 0;
    } else if constexpr (std::is_enum_v<Bare>) {
      return static_cast<Bare>(executor::ReadUInt32(v.Data, v.Type));
    } else if constexpr (std::is_integral_v<Bare> && sizeof(Bare) <= 4) {
      return static_cast<Bare>(executor::ReadInt32(v.Data, v.Type));
    } else if constexpr (std::is_integral_v<Bare>) {
      return static_cast<Bare>(executor::ReadInt64(v.Data, v.Type));
    } else if constexpr (std::is_pointer_v<Bare>) {
      return ObjectOf<std::remove_cv_t<std::remove_pointer_t<Bare>>>(ClassValue(v));
    } else {
      static_assert(std::is_reference_v<P>, "objects are passed by pointer or reference");
      Bare* object = ObjectOf<Bare>(ClassValue(v));
      if (object == nullptr) throw EClassesError("Object reference is nil");
      return static_cast<Bare&>(*object);
    }
  }
};

// Writes a member's result into the script's result slot.
template <class R>
void SetResult(TPSValueRef result, const R& value) {
  if constexpr (std::is_same_v<R, std::string>) {
    executor::WriteText(result.Data, result.Type, executor::PSString(value));
  } else if constexpr (std::is_same_v<R, bool> || std::is_enum_v<R>) {
    executor::WriteUInt(result.Data, result.Type, static_cast<uint32_t>(value));
  } else if constexpr (std::is_integral_v<R> && sizeof(R) <= 4) {
    executor::WriteInt(result.Data, result.Type, static_cast<int32_t>(value));
  } else if constexpr (std::is_integral_v<R>) {
    executor::WriteInt64(result.Data, result.Type, static_cast<int64_t>(value));
  } else if constexpr (std::is_floating_point_v<R>) {
    executor::WriteFloat(result.Data, result.Type, value);
  } else {
    static_assert(std::is_pointer_v<R>, "unsupported result type");
    TPSValueRef d = executor::Deref(result.Data, result.Type);
    if (d.Type->BaseType != executor::TPSBaseType::Class) throw executor::ETypeMismatch();
    executor::StoreAs<void*>(d.Data, value == nullptr ? nullptr : executor::ObjectValue(value));
  }
}

template <class F>
struct TMemberTraits;
template <class C, class R, class... A>
struct TMemberTraits<R (C::*)(A...)> {
  using Class = C;
  using Result = R;
  static constexpr size_t Arity = sizeof...(A);
  template <size_t I>
  using Arg = std::tuple_element_t<I, std::tuple<A...>>;
};
template <class C, class R, class... A>
struct TMemberTraits<R (C::*)(A...) const> : TMemberTraits<R (C::*)(A...)> {};

// Calls [Fn] on [self] with the arguments taken from [params] in the order [Order] gives.
template <auto Fn, size_t... Order, size_t... I>
void Invoke(void* self, TPSParams params, TPSValueRef result, std::index_sequence<I...>) {
  using Traits = TMemberTraits<decltype(Fn)>;
  constexpr size_t kOrder[] = {Order..., 0};
  auto& object = Self<typename Traits::Class>(self);
  if constexpr (std::is_void_v<typename Traits::Result>) {
    (object.*Fn)(TArg<typename Traits::template Arg<I>>::Get(params[kOrder[I]])...);
  } else {
    SetResult(result,
              (object.*Fn)(TArg<typename Traits::template Arg<I>>::Get(params[kOrder[I]])...));
  }
}

template <auto Fn, size_t... I>
bool CallInOrder(TPSParams params, void* self, TPSValueRef result, std::index_sequence<I...> seq) {
  Invoke<Fn, I...>(self, params, result, seq);
  return true;
}

// A method or property read: the arguments in declaration order.
template <auto Fn>
bool Call(TPSExec&, void* self, TPSParams params, TPSValueRef result) {
  constexpr size_t n = TMemberTraits<decltype(Fn)>::Arity;
  if (params.size() < n) return false;
  return CallInOrder<Fn>(params, self, result, std::make_index_sequence<n>());
}

// A property write: [params] holds the value and then the index values; [Fn] takes the
// index values and then the value.
template <auto Fn, size_t... I>
bool CallRotated(TPSParams params, void* self, std::index_sequence<I...> seq) {
  constexpr size_t n = sizeof...(I);
  Invoke<Fn, (I + 1 == n ? 0 : I + 1)...>(self, params, {nullptr, nullptr}, seq);
  return true;
}

template <auto Fn>
bool CallSetter(TPSExec&, void* self, TPSParams params, TPSValueRef) {
  constexpr size_t n = TMemberTraits<decltype(Fn)>::Arity;
  if (params.size() < n) return false;
  return CallRotated<Fn>(params, self, std::make_index_sequence<n>());
}

}  // namespace tarvo::classlib
