// The C++ forms of the script values host members take and give besides numbers, texts and
// objects: Currency, sets, the records TRect and TPoint, and PChar buffers. The adapters of
// memberargs.h convert between these and script values.
#pragma once
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>

namespace tarvo::classlib {

// A Currency value: units of 1/10000.
struct TCurrency {
  int64_t Scaled = 0;
  friend bool operator==(const TCurrency&, const TCurrency&) = default;
};

// A set of an enumeration of at most 32 elements, one bit per element (bit 0 the first).
template <class E>
struct TSmallSet {
  static_assert(std::is_enum_v<E>);
  uint32_t Bits = 0;

  bool Contains(E e) const { return (Bits >> static_cast<unsigned>(e)) & 1u; }
  TSmallSet& Include(E e) {
    Bits |= 1u << static_cast<unsigned>(e);
    return *this;
  }
  TSmallSet& Exclude(E e) {
    Bits &= ~(1u << static_cast<unsigned>(e));
    return *this;
  }
  friend bool operator==(const TSmallSet&, const TSmallSet&) = default;
};

template <class T>
struct IsSmallSet : std::false_type {};
template <class E>
struct IsSmallSet<TSmallSet<E>> : std::true_type {};

struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

struct TPoint {
  int32_t X = 0, Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// The fields of a record type scripts know, in declaration order; every field is an Integer.
template <class R>
struct TRecordFields;
template <>
struct TRecordFields<TRect> {
  static constexpr auto Fields =
      std::make_tuple(&TRect::Left, &TRect::Top, &TRect::Right, &TRect::Bottom);
};
template <>
struct TRecordFields<TPoint> {
  static constexpr auto Fields = std::make_tuple(&TPoint::X, &TPoint::Y);
};

template <class R>
concept ScriptRecord = requires {
  TRecordFields<R>::Fields;
};

// The characters of the text a script passed as a PChar buffer, written in place (as a PChar
// of a string points into that string); at most Size characters, the text's own length.
struct TPCharBuffer {
  char* Data = nullptr;
  size_t Size = 0;
};

}  // namespace tarvo::classlib
