// Adapters between script values and C++ members: Call<&C::Method> turns a member function
// into a host call that reads its arguments in declaration order and writes its result, and
// CallSetter<&C::Method> does the same for a property write, whose value comes first. They
// take numbers (integers, Single, Double, Extended, Currency), Boolean, enumerations, texts,
// Variant, sets, the records TRect and TPoint, PChar buffers, open arrays (as std::vector),
// objects and event handlers.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/classlib/errors.h"
#include "engine/classlib/hostvalues.h"
#include "engine/classlib/objects.h"
#include "engine/executor/accessors.h"
#include "engine/executor/classes.h"
#include "engine/executor/variant.h"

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

// Records: each field an Integer at its place in the record value.
template <ScriptRecord R>
R ReadRecord(const TPSValueRef& v) {
  TPSValueRef d = executor::Deref(v.Data, v.Type);
  const auto* rt = dynamic_cast<const executor::TPSTypeRec_Record*>(d.Type);
  constexpr size_t n = std::tuple_size_v<decltype(TRecordFields<R>::Fields)>;
  if (rt == nullptr || rt->Fields.size() != n) throw executor::ETypeMismatch();
  R out;
  size_t i = 0;
  std::apply(
      [&](auto... field) {
        ((out.*field =
              executor::ReadInt32(static_cast<char*>(d.Data) + rt->NativeOffsets[i], rt->Fields[i]),
          ++i),
         ...);
      },
      TRecordFields<R>::Fields);
  return out;
}

template <ScriptRecord R>
void WriteRecord(const TPSValueRef& v, const R& value) {
  TPSValueRef d = executor::Deref(v.Data, v.Type);
  const auto* rt = dynamic_cast<const executor::TPSTypeRec_Record*>(d.Type);
  constexpr size_t n = std::tuple_size_v<decltype(TRecordFields<R>::Fields)>;
  if (rt == nullptr || rt->Fields.size() != n) throw executor::ETypeMismatch();
  size_t i = 0;
  std::apply(
      [&](auto... field) {
        ((executor::WriteInt(static_cast<char*>(d.Data) + rt->NativeOffsets[i], rt->Fields[i],
                             value.*field),
          ++i),
         ...);
      },
      TRecordFields<R>::Fields);
}

// Sets: the first four bytes of the set value hold the elements of a TSmallSet.
uint32_t ReadSetBits(const TPSValueRef& v);
void WriteSetBits(const TPSValueRef& v, uint32_t bits);

// The characters of a String or PChar argument, to be written in place.
TPCharBuffer PCharBufferArg(const TPSValueRef& v);

// Any value with a variant form, and a variant into any slot that takes it.
executor::TPSVariant VariantArg(const TPSValueRef& v);
void SetVariantResult(TPSValueRef result, const executor::TPSVariant& value);

template <class P>
struct TArg;

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// The elements of an open-array (or dynamic or static array) argument, in order.
struct TArrayView {
  const void* First;
  const executor::TPSTypeRec* ElementType;
  size_t Count;
  executor::TPSValueRef At(size_t i) const {
    return {const_cast<char*>(static_cast<const char*>(First)) + i * ElementType->NativeSize,
            ElementType};
  }
};
TArrayView ArrayArg(const TPSValueRef& v);

template <class T>
std::vector<T> ReadArray(const TPSValueRef& v) {
  const TArrayView array = ArrayArg(v);
  std::vector<T> out;
  out.reserve(array.Count);
  for (size_t i = 0; i < array.Count; ++i)
    out.push_back(TArg<T>::Get(array.At(i)));
  return out;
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
    } else if constexpr (std::is_floating_point_v<Bare>) {
      return static_cast<Bare>(executor::ReadFloat(v.Data, v.Type));
    } else if constexpr (std::is_same_v<Bare, TCurrency>) {
      return TCurrency{executor::ReadCurrency(v.Data, v.Type)};
    } else if constexpr (std::is_same_v<Bare, executor::TPSVariant>) {
      return VariantArg(v);
    } else if constexpr (IsSmallSet<Bare>::value) {
      return Bare{ReadSetBits(v)};
    } else if constexpr (ScriptRecord<Bare>) {
      return ReadRecord<Bare>(v);
    } else if constexpr (std::is_same_v<Bare, TPCharBuffer>) {
      return PCharBufferArg(v);
    } else if constexpr (IsVector<Bare>::value) {
      return ReadArray<typename Bare::value_type>(v);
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

// Event handlers need the executor that runs the script procedure behind them.
template <>
struct TArg<executor::TPSEventHandler> {
  static executor::TPSEventHandler Get(TPSExec& exec, const TPSValueRef& v) {
    return executor::HandlerFromValue(exec, v);
  }
};
template <>
struct TArg<const executor::TPSEventHandler&> : TArg<executor::TPSEventHandler> {};

template <class P>
decltype(auto) GetArg(TPSExec& exec, const TPSValueRef& v) {
  if constexpr (requires { TArg<P>::Get(exec, v); }) {
    return TArg<P>::Get(exec, v);
  } else {
    return TArg<P>::Get(v);
  }
}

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
  } else if constexpr (std::is_same_v<R, TCurrency>) {
    executor::WriteCurrency(result.Data, result.Type, value.Scaled);
  } else if constexpr (std::is_same_v<R, executor::TPSVariant>) {
    SetVariantResult(result, value);
  } else if constexpr (IsSmallSet<R>::value) {
    WriteSetBits(result, value.Bits);
  } else if constexpr (ScriptRecord<R>) {
    WriteRecord(result, value);
  } else {
    static_assert(std::is_pointer_v<R>, "unsupported result type");
    TPSValueRef d = executor::Deref(result.Data, result.Type);
    if (d.Type->BaseType != executor::TPSBaseType::Class) throw executor::ETypeMismatch();
    executor::StoreAs<void*>(d.Data, value == nullptr ? nullptr : executor::ObjectValue(value));
  }
}

template <class R>
void SetResultOf(TPSExec& exec, TPSValueRef result, const R& value) {
  if constexpr (std::is_same_v<R, executor::TPSEventHandler>) {
    executor::HandlerToValue(exec, value, result);
  } else {
    SetResult(result, value);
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
void Invoke(TPSExec& exec, void* self, TPSParams params, TPSValueRef result,
            std::index_sequence<I...>) {
  using Traits = TMemberTraits<decltype(Fn)>;
  constexpr size_t kOrder[] = {Order..., 0};
  auto& object = Self<typename Traits::Class>(self);
  if constexpr (std::is_void_v<typename Traits::Result>) {
    (object.*Fn)(GetArg<typename Traits::template Arg<I>>(exec, params[kOrder[I]])...);
  } else {
    SetResultOf(exec, result,
                (object.*Fn)(GetArg<typename Traits::template Arg<I>>(exec, params[kOrder[I]])...));
  }
}

template <auto Fn, size_t... I>
bool CallInOrder(TPSExec& exec, TPSParams params, void* self, TPSValueRef result,
                 std::index_sequence<I...> seq) {
  Invoke<Fn, I...>(exec, self, params, result, seq);
  return true;
}

// A method or property read: the arguments in declaration order.
template <auto Fn>
bool Call(TPSExec& exec, void* self, TPSParams params, TPSValueRef result) {
  constexpr size_t n = TMemberTraits<decltype(Fn)>::Arity;
  if (params.size() < n) return false;
  return CallInOrder<Fn>(exec, params, self, result, std::make_index_sequence<n>());
}

// A property write: [params] holds the value and then the index values; [Fn] takes the
// index values and then the value.
template <auto Fn, size_t... I>
bool CallRotated(TPSExec& exec, TPSParams params, void* self, std::index_sequence<I...> seq) {
  constexpr size_t n = sizeof...(I);
  Invoke<Fn, (I + 1 == n ? 0 : I + 1)...>(exec, self, params, {nullptr, nullptr}, seq);
  return true;
}

template <auto Fn>
bool CallSetter(TPSExec& exec, void* self, TPSParams params, TPSValueRef) {
  constexpr size_t n = TMemberTraits<decltype(Fn)>::Arity;
  if (params.size() < n) return false;
  return CallRotated<Fn>(exec, params, self, std::make_index_sequence<n>());
}

// A property that holds an object of its own (a canvas's Font, Pen, Brush): writing copies
// the given object into it with Assign, as the property's owner keeps its own.
template <auto Getter>
bool AssignSetter(TPSExec&, void* self, TPSParams params, TPSValueRef) {
  using Traits = TMemberTraits<decltype(Getter)>;
  if (params.empty()) return false;
  auto* target = (Self<typename Traits::Class>(self).*Getter)();
  target->Assign(TArg<TPersistent*>::Get(params[0]));
  return true;
}

// Entries of a class's published property table (what P properties are found by): a value,
// set or event property read and written through [Getter] and [Setter]; a read-only one; an
// object property whose owner keeps its own object, written by Assign.
template <auto Getter, auto Setter>
constexpr executor::TPSPublishedProperty PublishedValue(std::string_view name) {
  return {name, Call<Getter>, CallSetter<Setter>};
}
template <auto Getter>
constexpr executor::TPSPublishedProperty PublishedReadOnly(std::string_view name) {
  return {name, Call<Getter>, nullptr};
}
template <auto Getter>
constexpr executor::TPSPublishedProperty PublishedObject(std::string_view name) {
  return {name, Call<Getter>, AssignSetter<Getter>};
}

// An event held in a handler field of the class ([Field] a pointer to that member), read and
// written through the published-property lookup.
template <class C>
struct TEventMember {
  template <executor::TPSEventHandler C::*Field>
  static bool Read(TPSExec& exec, void* self, TPSParams, TPSValueRef result) {
    executor::HandlerToValue(exec, Self<C>(self).*Field, result);
    return true;
  }
  template <executor::TPSEventHandler C::*Field>
  static bool Write(TPSExec& exec, void* self, TPSParams params, TPSValueRef) {
    if (params.empty()) return false;
    Self<C>(self).*Field = executor::HandlerFromValue(exec, params[0]);
    return true;
  }
};
template <class C, executor::TPSEventHandler C::*Field>
constexpr executor::TPSPublishedProperty PublishedEvent(std::string_view name) {
  return {name, TEventMember<C>::template Read<Field>, TEventMember<C>::template Write<Field>};
}

// Data members as properties: MemberRead<&C::Field> and MemberWrite<&C::Field> read and write
// a public data member as Call and CallSetter do a getter and a setter.
template <class M>
struct TDataMemberTraits;
template <class C, class T>
struct TDataMemberTraits<T C::*> {
  using Class = C;
  using Type = T;
};

template <auto Member>
bool MemberRead(TPSExec& exec, void* self, TPSParams, TPSValueRef result) {
  using Traits = TDataMemberTraits<decltype(Member)>;
  SetResultOf(exec, result, Self<typename Traits::Class>(self).*Member);
  return true;
}

template <auto Member>
bool MemberWrite(TPSExec& exec, void* self, TPSParams params, TPSValueRef) {
  using Traits = TDataMemberTraits<decltype(Member)>;
  if (params.empty()) return false;
  Self<typename Traits::Class>(self).*Member = GetArg<typename Traits::Type>(exec, params[0]);
  return true;
}

// An event handler kept in a data member, for event property bindings.
template <auto Member>
executor::TPSEventHandler MemberEventRead(void* self) {
  return Self<typename TDataMemberTraits<decltype(Member)>::Class>(self).*Member;
}

template <auto Member>
void MemberEventWrite(void* self, const executor::TPSEventHandler& handler) {
  Self<typename TDataMemberTraits<decltype(Member)>::Class>(self).*Member = handler;
}

}  // namespace tarvo::classlib
