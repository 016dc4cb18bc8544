// Handles of host objects: a freed object's handle never resolves again, not even once its
// slot serves a new object, and an object freed while host code runs outlives that code.
#include "engine/executor/objecthandles.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/executor/classes.h"

namespace tarvo::executor {
namespace {

const TPSClassInfo kProbeClass{"TProbe", nullptr, {}};

// Counts its own deletion.
class TProbe : public TPSObject {
 public:
  explicit TProbe(int* deleted) : deleted_(deleted) {}
  ~TProbe() override { ++*deleted_; }
  const TPSClassInfo& ClassInfo() const override { return kProbeClass; }

 private:
  int* deleted_;
};

TEST(ObjectHandles, FreedObjectsHandleNeverResolvesAgain) {
  int deleted = 0;
  auto* first = new TProbe(&deleted);
  void* old = first->ClassValue();
  EXPECT_EQ(AsObject(old), first);
  FreeObjectLater(first);
  EXPECT_EQ(deleted, 1);
  // The slot goes to the next object, under another generation.
  auto* second = new TProbe(&deleted);
  EXPECT_NE(second->ClassValue(), old);
  EXPECT_EQ(ResolveObjectHandle(reinterpret_cast<uintptr_t>(old)), nullptr);
  EXPECT_THROW(AsObject(old), EObjectFreed);
  EXPECT_EQ(AsObject(nullptr), nullptr);
  FreeObjectLater(second);
}

// Slots are laid out in chunks that double in size: objects that fill several chunks each
// resolve to themselves, and a slot past every object made resolves to nothing.
TEST(ObjectHandles, ManyObjectsResolveAcrossChunks) {
  int deleted = 0;
  std::vector<TProbe*> probes;
  for (int i = 0; i < 5000; ++i)
    probes.push_back(new TProbe(&deleted));
  for (TProbe* p : probes)
    EXPECT_EQ(AsObject(p->ClassValue()), p);
  const auto last = reinterpret_cast<uintptr_t>(probes.back()->ClassValue());
  EXPECT_EQ(ResolveObjectHandle((last & ~uint64_t{0xFFFFFFFF}) | ((last + 1) & 0xFFFFFFFF)),
            nullptr);
  for (TProbe* p : probes)
    FreeObjectLater(p);
  EXPECT_EQ(deleted, 5000);
}

TEST(ObjectHandles, ForgedHandlesResolveToNothing) {
  for (uint64_t forged : {uint64_t{1}, uint64_t{0xFFFFFFFF}, ~uint64_t{0}, uint64_t{7} << 32})
    EXPECT_EQ(ResolveObjectHandle(forged), nullptr) << forged;
}

TEST(ObjectHandles, FreeInsideNestedHostCallWaitsForTheOutermost) {
  int deleted = 0;
  auto* probe = new TProbe(&deleted);
  const uint32_t live = LiveObjectHandles();
  {
    TPSHostCallScope outer;  // the host routine that fired an event
    {
      TPSHostCallScope inner;  // the script's Free inside the event handler
      FreeObjectLater(probe);
      FreeObjectLater(probe);  // a second Free of the same object is no second delete
    }
    EXPECT_EQ(deleted, 0);
    EXPECT_TRUE(probe->Freed());
    EXPECT_EQ(LiveObjectHandles(), live - 1);
  }
  EXPECT_EQ(deleted, 1);
}

TEST(ObjectHandles, CopyGetsItsOwnHandle) {
  int deleted = 0;
  TProbe a(&deleted);
  TProbe b(a);
  EXPECT_NE(a.ClassValue(), b.ClassValue());
  EXPECT_EQ(AsObject(b.ClassValue()), &b);
}

}  // namespace
}  // namespace tarvo::executor
