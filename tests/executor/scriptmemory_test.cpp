// The count of script memory: every way a value takes memory gives it back, sharing takes
// nothing, and the limit refuses growth (of texts, dynamic and variant arrays) without harming
// the value that asked for it.
#include "engine/executor/scriptmemory.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "engine/executor/pstext.h"
#include "engine/executor/valuemem.h"
#include "engine/executor/variant.h"
#include "value_test_util.h"

namespace tarvo::executor::testing {
namespace {

using BT = TPSBaseType;
// Serves as a byte count and also as an element count: an array of S32 set to kMiB items needs 4
// MiB for its values alone.
constexpr uint64_t kMiB = uint64_t{1} << 20;

// The compound types hold pointers to the members above them, so the simple types come first, strs
// comes before arrs, and the object must outlive every value made from its types.
struct Types {
  TPSTypeRec s32{BT::S32};
  TPSTypeRec str{BT::String};
  TPSTypeRec var{BT::Variant};
  TPSTypeRec_Record rec{{&s32, &str, &var}};
  TPSTypeRec_Array ints{&s32};
  TPSTypeRec_Array strs{&str};
  TPSTypeRec_Array arrs{&strs};
};

// A variant array of [count] unassigned items.
TPSVariant VariantArray(size_t count) {
  TPSVariantArray items;
  items.Items.resize(count);
  return TPSVariant::FromArray(std::move(items));
}

// Sets a limit for one test and puts the previous one back.
class LimitScope {
 public:
  // The initialiser reads the old limit before the body replaces it; the destructor depends on
  // that order.
  explicit LimitScope(uint64_t bytes) : saved_(ScriptMemoryLimit()) { SetScriptMemoryLimit(bytes); }
  ~LimitScope() { SetScriptMemoryLimit(saved_); }
  LimitScope(const LimitScope&) = delete;
  LimitScope& operator=(const LimitScope&) = delete;

 private:
  uint64_t saved_;
};

// Three quarters of 5120 MiB is 3840 MiB, still under the ceiling, while 16384 MiB would give
// 12288 MiB and is cut to it. A physical size of 0 also yields the ceiling, not a limit of 0.
TEST(ScriptMemory, DefaultIsThreeQuartersOfTheMachineAtMostTheCeiling) {
  const struct {
    uint64_t physical, limit;
  } cases[] = {
      {0, kScriptMemoryCeiling},
      {1024 * kMiB, 768 * kMiB},
      {5120 * kMiB, 3840 * kMiB},
      {16384 * kMiB, kScriptMemoryCeiling},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DefaultScriptMemoryLimit(c.physical), c.limit) << c.physical;
}

TEST(ScriptMemory, EveryValueGivesBackWhatItTook) {
  Types t;
  const struct {
    const char* name;
    std::function<void()> run;
  } cases[] = {
      {"appended text",
       [] {
         PSString s("start");
         for (int i = 0; i < 100; ++i)
           s.Append("more text ");
         PSWideString w(u"wide");
         w.Resize(1000);
       }},
      {"text unshared for writing",
       [] {
         PSString a("shared");
         PSString b = a;
         // The block is shared with a, so writing must first give b its own; c then joins b's
         // block and leaves it again for a's.
         b.MutableData()[0] = 'S';
         PSString c = b;
         c = a;
       }},
      {"text held by a variant",
       [] {
         TPSVariant v = TPSVariant::FromString(PSString("in a variant"));
         TPSVariant w = v;
         w = TPSVariant::FromWide(PSWideString(u"wide"));
       }},
      {"variant array copied, grown and replaced",
       [] {
         TPSVariantArray items;
         items.Items.resize(1000, TPSVariant::FromString(PSString("item")));
         TPSVariant v = TPSVariant::FromArray(std::move(items));
         TPSVariant w = v;
         // Only w grows: v keeps its 1000 items until the next assignment replaces them with a
         // copy of the 50000.
         w.MutableArray()->Items.resize(50000);
         v = w;
         w = TPSVariant::FromArray({});
       }},
      {"array grown and shrunk in place",
       [&] {
         Value a = Make(&t.ints);
         for (int64_t n : {10, 100000, 3, 50000})
           SetArrayLength(a->Data(), &t.ints, n);
       }},
      {"shared array copied on resize",
       [&] {
         Value a = Make(&t.strs);
         SetArrayLength(a->Data(), &t.strs, 4);
         *static_cast<PSString*>(DynArrayElement(a->Data(), &t.str, 2)) = PSString("kept");
         Value b = Make(&t.strs);
         ASSERT_TRUE(CopyValues(b->Data(), a->Data(), &t.strs));
         // The block still belongs to a as well, so b needs one of its own for 9 items, and the
         // text in item 2 ends up held from both arrays.
         SetArrayLength(b->Data(), &t.strs, 9);
       }},
      {"nested arrays",
       [&] {
         Value outer = Make(&t.arrs);
         SetArrayLength(outer->Data(), &t.arrs, 3);
         for (size_t i = 0; i < 3; ++i)
           SetArrayLength(DynArrayElement(outer->Data(), &t.strs, i), &t.strs, 5);
       }},
      {"heap record",
       [&] {
         void* r = AllocateValue(&t.rec);
         // Index 1 is the String field of rec. Its text is a separate block, so FreeValue has to
         // release the field as well as the record's own memory.
         auto* field = static_cast<char*>(r) + t.rec.NativeOffsets[1];
         *reinterpret_cast<PSString*>(field) = PSString("field");
         FreeValue(r, &t.rec);
       }},
  };
  for (const auto& c : cases) {
    // Values local to a case are destroyed when its lambda returns, before the second reading. A
    // failed ASSERT inside a case leaves only that lambda, so the count is still compared.
    const uint64_t before = ScriptMemoryInUse();
    c.run();
    EXPECT_EQ(ScriptMemoryInUse(), before) << c.name;
  }
}

TEST(ScriptMemory, SharingTakesNothing) {
  Types t;
  PSString text(std::string(kMiB, 'x'));
  Value array = Make(&t.ints);
  SetArrayLength(array->Data(), &t.ints, 1000);
  // The variables themselves are heap values of their own; their contents are what is shared.
  std::vector<Value> arrays;
  for (int i = 0; i < 100; ++i)
    arrays.push_back(Make(&t.ints));
  const uint64_t before = ScriptMemoryInUse();
  // Copying the characters would add 100 MiB here; sharing leaves the count unchanged.
  std::vector<PSString> copies(100, text);
  for (Value& copy : arrays)
    ASSERT_TRUE(CopyValues(copy->Data(), array->Data(), &t.ints));
  EXPECT_EQ(ScriptMemoryInUse(), before);
}

TEST(ScriptMemory, LimitRefusesGrowthAndKeepsTheValue) {
  Types t;
  PSString text("abc");
  Value array = Make(&t.ints);
  SetArrayLength(array->Data(), &t.ints, 16);
  // A second holder of the block lets SameBlock show later that a refused change did not detach
  // text from it.
  PSString shared = text;
  Value copy = Make(&t.ints);
  TPSVariant small = VariantArray(16);
  // At least close to 2 MiB of items, so it must be built before the limit below leaves room for
  // just 1 MiB more.
  TPSVariant big = VariantArray(2 * kMiB / sizeof(TPSVariant));
  TPSVariant kept = TPSVariant::FromInt(7);
  // Set relative to current use, so the headroom is 1 MiB whatever is already held. Being declared
  // last, the scope ends first and restores the limit before the values go.
  LimitScope scope(ScriptMemoryInUse() + kMiB);
  const uint64_t before = ScriptMemoryInUse();

  EXPECT_THROW(text.Append(std::string(2 * kMiB, 'y')), std::bad_alloc);
  EXPECT_THROW(text.Resize(2 * kMiB), std::bad_alloc);
  EXPECT_EQ(text.view(), "abc");
  EXPECT_TRUE(text.SameBlock(shared));

  EXPECT_THROW(SetArrayLength(array->Data(), &t.ints, kMiB), std::bad_alloc);
  EXPECT_EQ(GetArrayLength(array->Data(), &t.ints), 16);
  ASSERT_TRUE(CopyValues(copy->Data(), array->Data(), &t.ints));
  EXPECT_THROW(SetArrayLength(copy->Data(), &t.ints, kMiB), std::bad_alloc);
  // A count of 2 shows that the refused resize had not yet let go of the shared block.
  EXPECT_EQ(DynArrayRefCount(array->Data()), 2u);

  // A variant array copies its items, so a copy takes as much again as the original.
  EXPECT_THROW(small.MutableArray()->Items.resize(kMiB), std::bad_alloc);
  EXPECT_EQ(small.AsArray()->Items.size(), 16u);
  // The copy of big has to succeed before the old value is dropped, or kept would lose its 7.
  EXPECT_THROW(kept = big, std::bad_alloc);
  EXPECT_EQ(kept.ToInt64(), 7);
  EXPECT_EQ(ScriptMemoryInUse(), before);

  // Below the limit the same values still grow.
  text.Append("def");
  // Still shared with copy, so this growth takes a new block of about 4 KiB, well within the
  // headroom.
  SetArrayLength(array->Data(), &t.ints, 1024);
  small.MutableArray()->Items.resize(1024);
  EXPECT_EQ(text.view(), "abcdef");
  EXPECT_GT(ScriptMemoryInUse(), before);
}

}  // namespace
}  // namespace tarvo::executor::testing
