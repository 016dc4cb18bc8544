// The typed accessors: following pointers, and the write accessors that host routines use
// for results and var parameters.
#include "engine/executor/accessors.h"

#include <gtest/gtest.h>

#include <functional>

#include "value_test_util.h"

namespace tarvo::executor::testing {
namespace {

using BT = TPSBaseType;

// Checks that typed reads and writes go through a pointer to the value it names, and that integer,
// float, currency and text writes either convert to the destination's type or raise a type
// mismatch. The first test works on one pointer, before and after it is given a target. The second
// drives a table of writes, each into a new value, and compares the resulting text.
TEST(ReadAccessors, FollowPointersAndRefuseEmptyOnes) {
  TPSTypeRec ptrType(BT::Pointer);
  Value target = Make(BT::S32, int64_t{5});
  Value ptr = Make(&ptrType);
  // The pointer has no target yet, so the read must raise instead of following it.
  EXPECT_THROW(ReadInt32(ptr->Data(), &ptrType), ETypeMismatch);
  Put(ptr->Data(), TPSPointerValue{target->Data(), target->Type(), 0});
  // The write gets the pointer's own address and type, yet 42 must replace the 5 in the target.
  WriteInt(ptr->Data(), &ptrType, 42);
  EXPECT_EQ(Get<int32_t>(target->Data()), 42);
  EXPECT_EQ(ReadInt64(ptr->Data(), &ptrType), 42);
}

// The write accessors host routines use for results and var parameters.
TEST(WriteAccessors, StoreWithConversionOrRaise) {
  using Write = std::function<void(void*, const TPSTypeRec*)>;
  // Integers too wide for the destination keep their low bits: 300 in a U8 leaves 300 - 256 = 44.
  // Currency is held in ten-thousandths, so 2 is stored as 20000 and a raw 12500 becomes 1.25 in a
  // Double.
  const struct {
    BT dest;
    Write write;
    const char* expected;
  } kCases[] = {
      {BT::U8, [](void* p, const TPSTypeRec* t) { WriteInt(p, t, 300); }, "44"},
      {BT::Char, [](void* p, const TPSTypeRec* t) { WriteInt(p, t, 65); }, "65"},
      {BT::Double, [](void* p, const TPSTypeRec* t) { WriteInt(p, t, -3); }, "-3"},
      {BT::Currency, [](void* p, const TPSTypeRec* t) { WriteInt(p, t, 2); }, "20000"},
      {BT::S64, [](void* p, const TPSTypeRec* t) { WriteInt(p, t, -1); }, "-1"},
      {BT::Variant, [](void* p, const TPSTypeRec* t) { WriteInt(p, t, 7); }, "Integer:7"},
      {BT::String, [](void* p, const TPSTypeRec* t) { WriteInt(p, t, 7); }, "raise Type Mismatch"},
      {BT::S32, [](void* p, const TPSTypeRec* t) { WriteUInt(p, t, 0xFFFFFFFF); }, "-1"},
      {BT::S32, [](void* p, const TPSTypeRec* t) { WriteInt64(p, t, 0x100000002); }, "2"},
      {BT::S32, [](void* p, const TPSTypeRec* t) { WriteFloat(p, t, 1.5L); },
       "raise Type Mismatch"},
      {BT::Single, [](void* p, const TPSTypeRec* t) { WriteFloat(p, t, 0.25L); }, "0.25"},
      {BT::Double, [](void* p, const TPSTypeRec* t) { WriteCurrency(p, t, 12500); }, "1.25"},
      {BT::String, [](void* p, const TPSTypeRec* t) { WriteText(p, t, PSString("t")); }, "'t'"},
      {BT::Variant, [](void* p, const TPSTypeRec* t) { WriteText(p, t, PSString("t")); },
       "String:t"},
      {BT::U8, [](void* p, const TPSTypeRec* t) { WriteText(p, t, PSString("t")); },
       "raise Type Mismatch"},
      {BT::String, [](void* p, const TPSTypeRec* t) { WriteWideText(p, t, PSWideString(u"w")); },
       "'w'"},
      {BT::UnicodeString,
       [](void* p, const TPSTypeRec* t) { WriteUnicodeText(p, t, PSWideString(u"u")); }, "'u'"},
  };
  for (const auto& c : kCases) {
    Value dest = Make(c.dest);
    std::string got = Outcome(
        [&] {
          c.write(dest->Data(), dest->Type());
          // Reached only when the write did not throw; a refused write leaves as an exception,
          // which becomes the "raise" text.
          return TIFException::ErNoError;
        },
        dest->Data(), dest->Type());
    EXPECT_EQ(got, c.expected) << BaseTypeName(c.dest);
  }
}

}  // namespace
}  // namespace tarvo::executor::testing
