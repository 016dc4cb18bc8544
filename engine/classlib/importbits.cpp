// TBits as scripts see it.
#include "engine/classlib/bits.h"
#include "engine/classlib/classdefs.h"
#include "engine/classlib/memberargs.h"

namespace tarvo::classlib {

namespace {

using enum TBinding;

// Exposes TBits to scripts by pairing each declaration text with an adapter that calls the C++
// member.
constexpr TMethodDef kBitsMethods[] = {
    {"function OpenBit:Integer", Static, Call<&TBits::OpenBit>},
};

// Bits is indexed: the type text gives the value type first, then the index type, and CallSetter
// puts the index back ahead of the value for SetBits.
constexpr TPropertyDef kBitsProperties[] = {
    {"Bits", "Boolean Integer", paReadWrite, Accessor, Call<&TBits::Bits>,
     CallSetter<&TBits::SetBits>},
    {"Size", "Integer", paReadWrite, Accessor, Call<&TBits::Size>, CallSetter<&TBits::SetSize>},
};

}  // namespace

const TClassDef& BitsClassDef() {
  static constexpr TClassDef kDef{"TBits",      "TObject",      &kBitsClass, NewInstance<TBits>,
                                  kBitsMethods, kBitsProperties};
  return kDef;
}

}  // namespace tarvo::classlib
