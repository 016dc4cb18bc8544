// TStream as scripts see it: the abstract stream the string lists load from and save to.
#include "engine/classlib/classdefs.h"
#include "engine/classlib/stream.h"

namespace tarvo::classlib {

const TClassDef& StreamClassDef() {
  // The members join with the concrete streams, which give them their behaviour.
  static constexpr TClassDef kDef{"TStream", "TObject", &kStreamClass, nullptr, {}, {}};
  return kDef;
}

}  // namespace tarvo::classlib
