// TBits as scripts see it.
#include "engine/classlib/bits.h"
#include "engine/classlib/classdefs.h"
#include "engine/classlib/memberargs.h"

namespace tarvo::classlib {

namespace {

using enum TBinding;

// Describes TBits to scripts in constant tables of members and their docs, which BitsClassDef
// joins into one class definition for its caller to register.
constexpr TMethodDef kBitsMethods[] = {
    {"function OpenBit:Integer", Static, Call<&TBits::OpenBit>},
};

// Bits is indexed by its second type, Integer, so its setter takes the index as well as the
// Boolean; Size takes only the new value.
constexpr TPropertyDef kBitsProperties[] = {
    {"Bits", "Boolean Integer", paReadWrite, Accessor, Call<&TBits::Bits>,
     CallSetter<&TBits::SetBits>},
    {"Size", "Integer", paReadWrite, Accessor, Call<&TBits::Size>, CallSetter<&TBits::SetSize>},
};

constexpr TDocDef kBitsDocs[] = {
    {"", "A row of bits, each True or False, that grows as bits are set."},
    {"OpenBit", "The index of the first bit that is False (Size when all are True)."},
    {"Bits",
     "The bit at Index (from 0); setting a bit past the end makes the row longer. A negative index "
     "raises a run-time error."},
    {"Size", "The number of bits; setting it cuts or extends the row with False bits."},
};

}  // namespace

// The definition is static and built at compile time, so the returned reference stays valid for
// the whole run.
const TClassDef& BitsClassDef() {
  static constexpr TClassDef kDef{"TBits",      "TObject",       &kBitsClass, NewInstance<TBits>,
                                  kBitsMethods, kBitsProperties, {},          coNone,
                                  kBitsDocs};
  return kDef;
}

}  // namespace tarvo::classlib
