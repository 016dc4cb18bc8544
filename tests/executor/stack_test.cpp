// The value stack's bound: what its slots take is counted exactly, across chunks, views and
// pops, whichever path a push takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/executor/stack.h"
#include "engine/executor/typerec.h"

namespace tarvo::executor {
namespace {

struct Types {
  TPSTypeRec Int{TPSBaseType::S32};
  // 4,000 bytes: several fit in a chunk.
  TPSTypeRec_StaticArray Block{&Int, 1000, 0};
  // 400,000 bytes: more than a chunk holds, so each opens one of its own.
  TPSTypeRec_StaticArray Huge{&Int, 100000, 0};
};

// Pushes slots until the stack refuses one, slot n of type types[n % types.size()], marking
// each value with its number; checks every push's cost on the way. Returns how many slots
// the stack holds then.
uint32_t Fill(TPSStack& stack, const std::vector<const TPSTypeRec*>& types) {
  for (uint32_t n = stack.Count();; ++n) {
    const TPSTypeRec* type = types[n % types.size()];
    const uint64_t before = stack.UsedBytes();
    void* data = stack.Push(type);
    if (data == nullptr) {
      EXPECT_GT(before + TPSStack::SlotCost(type), stack.MaxBytes()) << "refused slot " << n;
      EXPECT_EQ(stack.UsedBytes(), before);
      return n;
    }
    EXPECT_EQ(stack.UsedBytes(), before + TPSStack::SlotCost(type)) << "slot " << n;
    if (stack.UsedBytes() > stack.MaxBytes()) {
      ADD_FAILURE() << "slot " << n << " pushed past the bound";
      return n + 1;
    }
    std::memcpy(data, &n, sizeof n);
  }
}

// Every value still holds its number: no slot moved or was overwritten.
void ExpectMarks(const TPSStack& stack) {
  for (uint32_t n = 0; n < stack.Count(); ++n) {
    uint32_t mark;
    std::memcpy(&mark, stack[n].Data(), sizeof mark);
    EXPECT_EQ(mark, n);
  }
}

// Pushes slots of [type] until one opens a chunk of its own; returns the value of the last
// one in the chunk before, or nullptr where a push is refused.
const char* PushUntilNewChunk(TPSStack& stack, const TPSTypeRec* type) {
  const char* last = static_cast<const char*>(stack.Push(type));
  for (;;) {
    const char* data = static_cast<const char*>(stack.Push(type));
    if (data == nullptr) return nullptr;
    if (data != last + type->SlotSize) return last;
    last = data;
  }
}

struct BoundCase {
  const char* Name;
  uint64_t MaxBytes;
  std::vector<int> Kinds;  // 0 Int, 1 Block, 2 Huge, pushed in turn
};

class StackCount : public ::testing::TestWithParam<BoundCase> {};

TEST_P(StackCount, TakesSlotsUpToTheBoundAndAgainAfterPopping) {
  Types t;
  const TPSTypeRec* kinds[] = {&t.Int, &t.Block, &t.Huge};
  std::vector<const TPSTypeRec*> types;
  for (int k : GetParam().Kinds)
    types.push_back(kinds[k]);
  TPSStack stack;
  stack.SetMaxBytes(GetParam().MaxBytes);

  const uint32_t full = Fill(stack, types);
  EXPECT_GT(full, 0u);
  ExpectMarks(stack);

  // Back across chunks to half, and up again: the bound is where it was.
  const uint32_t half = full / 2;
  stack.PopTo(half);
  uint64_t expected = 0;
  for (uint32_t n = 0; n < half; ++n)
    expected += TPSStack::SlotCost(types[n % types.size()]);
  EXPECT_EQ(stack.UsedBytes(), expected);
  EXPECT_EQ(Fill(stack, types), full);
  ExpectMarks(stack);

  stack.Clear();
  EXPECT_EQ(stack.UsedBytes(), 0u);
  EXPECT_EQ(Fill(stack, types), full);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StackCount,
    ::testing::Values(BoundCase{"SmallValuesTightBound", 1000, {0}},
                      BoundCase{"SmallValuesManyChunksOfTable", 3'000'000, {0}},
                      BoundCase{"BlocksAcrossChunks", 1'000'000, {1}},
                      BoundCase{"HugeValuesEachInAChunk", 2'000'000, {2}},
                      BoundCase{"MixedSizesLeaveChunkTails", 3'000'000, {0, 1, 2, 1}}),
    [](const ::testing::TestParamInfo<BoundCase>& c) { return std::string(c.param.Name); });

TEST(StackViews, CountAgainstTheBoundButAreNeverRefused) {
  Types t;
  TPSStack stack;
  const uint64_t max = 64 * TPSStack::SlotCost(&t.Int);
  stack.SetMaxBytes(max);
  const uint32_t full = Fill(stack, {&t.Int});
  EXPECT_EQ(full, 64u);
  stack.PopTo(60);

  // Eight views where four slots were: past the bound.
  int32_t owned[8] = {};
  for (int32_t& v : owned)
    stack.PushView(&t.Int, &v);
  EXPECT_EQ(stack.UsedBytes(), 60 * TPSStack::SlotCost(&t.Int) + 8 * sizeof(TPSSlot));
  EXPECT_EQ(stack.Push(&t.Int), nullptr);
  EXPECT_FALSE(stack.Fits(1));

  // Off again, the room they took is back.
  stack.PopTo(60);
  EXPECT_TRUE(stack.Fits(4 * TPSStack::SlotCost(&t.Int)));
  EXPECT_FALSE(stack.Fits(4 * TPSStack::SlotCost(&t.Int) + 1));
  EXPECT_EQ(Fill(stack, {&t.Int}), 64u);
}

TEST(StackFits, AnswersAsTheExactCountWould) {
  Types t;
  TPSStack stack;
  const uint64_t max = 50'000;
  stack.SetMaxBytes(max);
  const TPSTypeRec* const types[] = {&t.Int, &t.Block, &t.Int, &t.Block, &t.Int};
  for (const TPSTypeRec* type : types) {
    ASSERT_NE(stack.Push(type), nullptr);
    const uint64_t left = max - stack.UsedBytes();
    for (uint64_t ask : {uint64_t{0}, left / 2, left - 1, left, left + 1, left + 4000}) {
      EXPECT_EQ(stack.Fits(ask), ask <= left) << "asking " << ask << " with " << left << " left";
    }
  }
  // A smaller bound set while slots stand: nothing more fits.
  stack.SetMaxBytes(stack.UsedBytes() - 1);
  EXPECT_FALSE(stack.Fits(1));
  EXPECT_EQ(stack.Push(&t.Int), nullptr);
}

// The pop the hottest instructions make without a call takes only what needs nothing more:
// every other slot is left for the full pop, which must then find the stack as it was.
TEST(StackPopPlain, LeavesReleaseWorkReturnAddressesAndEarlierChunksAlone) {
  Types t;
  TPSTypeRec text{TPSBaseType::String};
  TPSTypeRec ret{TPSBaseType::ReturnAddress};
  TPSStack stack;
  EXPECT_FALSE(stack.PopPlain());

  ASSERT_NE(stack.Push(&ret), nullptr);
  EXPECT_FALSE(stack.PopPlain());
  ASSERT_NE(stack.Push(&text), nullptr);
  EXPECT_FALSE(stack.PopPlain());
  EXPECT_EQ(stack.Count(), 2u);
  stack.Pop();

  // Views and plain numbers go.
  int32_t owned = 7;
  const uint64_t before = stack.UsedBytes();
  ASSERT_NE(stack.PushHere(&t.Int), nullptr);
  stack.PushView(&t.Int, &owned);
  EXPECT_TRUE(stack.PopPlain());
  EXPECT_TRUE(stack.PopPlain());
  EXPECT_EQ(stack.UsedBytes(), before);
  EXPECT_EQ(owned, 7);

  // Numbers until one opens a chunk of its own: it goes, the one below it in the earlier
  // chunk waits for the full pop.
  const char* last = PushUntilNewChunk(stack, &t.Int);
  ASSERT_NE(last, nullptr);
  const uint32_t count = stack.Count();
  EXPECT_TRUE(stack.PopPlain());
  EXPECT_FALSE(stack.PopPlain());
  EXPECT_FALSE(stack.DropTop());
  EXPECT_EQ(stack.Count(), count - 1);
  stack.Pop();
  EXPECT_EQ(stack.UsedBytes(), before + (count - 3) * TPSStack::SlotCost(&t.Int));
  EXPECT_EQ(stack.PushHere(&t.Int), last);
}

// A return drops its return address and pops the arguments below it in one go, or leaves
// all of them, where any one would be refused alone.
TEST(StackDropTopAndPopPlain, TakesAllOrNothing) {
  Types t;
  TPSTypeRec text{TPSBaseType::String};
  TPSTypeRec ret{TPSBaseType::ReturnAddress};
  TPSTypeRec pointer{TPSBaseType::Pointer};
  int32_t owned = 7;
  enum Slot { kInt, kView, kText, kRet, kPointer, kCopyingPointer };
  struct Case {
    const char* Name;
    std::vector<Slot> Below;  // bottom first; a return address goes on top of them
    uint32_t Pops;
    bool Taken;
  };
  const Case cases[] = {
      {"two numbers", {kInt, kInt}, 2, true},
      {"a number and a view", {kInt, kView}, 2, true},
      {"Pointers owning no copy", {kPointer, kPointer}, 2, true},
      {"none", {kInt}, 0, true},
      {"fewer than asked", {kInt, kInt}, 3, false},
      {"a text under a number", {kText, kInt}, 2, false},
      {"a Pointer owning a copy", {kInt, kCopyingPointer}, 2, false},
      {"another return address", {kRet, kInt}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TPSStack stack;
    std::vector<TPSPointerValue*> copying;
    for (const Slot slot : c.Below) {
      switch (slot) {
        case kInt:
          ASSERT_NE(stack.Push(&t.Int), nullptr);
          break;
        case kView:
          stack.PushView(&t.Int, &owned);
          break;
        case kText:
          ASSERT_NE(stack.Push(&text), nullptr);
          break;
        case kRet:
          ASSERT_NE(stack.Push(&ret), nullptr);
          break;
        case kPointer:
        case kCopyingPointer: {
          auto* p = static_cast<TPSPointerValue*>(stack.Push(&pointer));
          ASSERT_NE(p, nullptr);
          if (slot == kCopyingPointer) {
            p->OwnsCopy = 1;
            copying.push_back(p);
          }
          break;
        }
      }
    }
    const uint32_t under = stack.Count();
    const uint64_t usedUnder = stack.UsedBytes();
    ASSERT_NE(stack.Push(&ret), nullptr);
    const uint64_t usedAll = stack.UsedBytes();
    EXPECT_EQ(stack.DropTopAndPopPlain(c.Pops), c.Taken);
    if (c.Taken) {
      EXPECT_EQ(stack.Count(), under - c.Pops);
      // What is left is counted as before: the popped slots and their values are gone.
      uint64_t left = usedUnder;
      for (uint32_t n = under - c.Pops; n != under; ++n)
        left -= c.Below[n] == kView ? sizeof(TPSSlot) : TPSStack::SlotCost(stack[n].Type());
      EXPECT_EQ(stack.UsedBytes(), left);
    } else {
      EXPECT_EQ(stack.Count(), under + 1);
      EXPECT_EQ(stack.UsedBytes(), usedAll);
    }
    for (TPSPointerValue* p : copying)
      p->OwnsCopy = 0;
    stack.Clear();
  }

  // Numbers until one opens a chunk, and the return address on it: the number in the new
  // chunk goes with it, the one below it in the earlier chunk waits for the full pop.
  TPSStack stack;
  ASSERT_NE(PushUntilNewChunk(stack, &t.Int), nullptr);
  const uint32_t count = stack.Count();
  ASSERT_NE(stack.Push(&ret), nullptr);
  EXPECT_FALSE(stack.DropTopAndPopPlain(2));
  EXPECT_EQ(stack.Count(), count + 1);
  EXPECT_TRUE(stack.DropTopAndPopPlain(1));
  EXPECT_EQ(stack.Count(), count - 1);
}

// A return to a call site that pushed its arguments, a Pointer on top, right before the
// return address drops them all by their known bytes, and leaves the stack as popping them
// one by one would; it takes nothing where the Pointer owns a copy or the return address
// lies in an earlier chunk.
TEST(StackDropTopAndPacked, LeavesWhatPopsWouldLeave) {
  Types t;
  TPSTypeRec ret{TPSBaseType::ReturnAddress};
  TPSTypeRec pointer{TPSBaseType::Pointer};
  TPSStack stack;
  ASSERT_NE(stack.Push(&t.Int), nullptr);  // below the site's slots, stays
  const uint32_t under = stack.Count();
  const uint64_t usedUnder = stack.UsedBytes();
  auto push = [&](bool copy) {
    ASSERT_NE(stack.Push(&t.Int), nullptr);
    ASSERT_NE(stack.Push(&t.Int), nullptr);
    auto* p = static_cast<TPSPointerValue*>(stack.Push(&pointer));
    ASSERT_NE(p, nullptr);
    p->OwnsCopy = copy ? 1 : 0;
    ASSERT_NE(stack.Push(&ret), nullptr);
  };
  const uint32_t bytes = static_cast<uint32_t>(2 * t.Int.SlotSize + pointer.SlotSize);
  push(true);
  const uint64_t usedAll = stack.UsedBytes();
  EXPECT_FALSE(stack.DropTopAndPacked(3, bytes));
  EXPECT_EQ(stack.Count(), under + 4);
  EXPECT_EQ(stack.UsedBytes(), usedAll);
  static_cast<TPSPointerValue*>(stack[-2].Data())->OwnsCopy = 0;
  EXPECT_TRUE(stack.DropTopAndPacked(3, bytes));
  EXPECT_EQ(stack.Count(), under);
  EXPECT_EQ(stack.UsedBytes(), usedUnder);
  // The next push takes the place the dropped slots left.
  push(false);
  EXPECT_EQ(stack.UsedBytes(), usedAll);
  EXPECT_TRUE(stack.DropTopAndPacked(3, bytes));
  EXPECT_EQ(stack.UsedBytes(), usedUnder);

  // A Pointer that fills a chunk and the return address in the next one: the full pop
  // takes them.
  const char* last = PushUntilNewChunk(stack, &pointer);
  ASSERT_NE(last, nullptr);
  stack.Pop();
  const uint32_t count = stack.Count();
  ASSERT_EQ(stack[-1].Data(), last);
  ASSERT_NE(stack.Push(&ret), nullptr);
  ASSERT_NE(stack[-1].Data(), last + pointer.SlotSize);
  EXPECT_FALSE(stack.DropTopAndPacked(1, static_cast<uint32_t>(pointer.SlotSize)));
  EXPECT_EQ(stack.Count(), count + 1);
}

TEST(StackPushHere, RefusesWhatThePushWouldTakeItsSlowPathFor) {
  Types t;
  TPSStack stack;
  EXPECT_EQ(stack.PushHere(&t.Int), nullptr);  // no chunk yet
  stack.SetMaxBytes(8 * TPSStack::SlotCost(&t.Int));
  ASSERT_NE(stack.Push(&t.Int), nullptr);
  uint32_t pushed = 1;
  while (stack.PushHere(&t.Int) != nullptr)
    ++pushed;
  EXPECT_EQ(stack.Count(), pushed);
  EXPECT_LE(stack.UsedBytes(), stack.MaxBytes());
  // What the fast path leaves, the exact count still grants up to the bound.
  EXPECT_EQ(Fill(stack, {&t.Int}), 8u);
}

}  // namespace
}  // namespace tarvo::executor
