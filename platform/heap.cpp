// Heap tuning for short runs through the C library's allocator options.
#include "platform/heap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

// Sanitizer builds replace the C library's allocator, whose options are set here.
#if defined(__SANITIZE_ADDRESS__)
#define TARVO_LIBC_ALLOCATOR 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVO_LIBC_ALLOCATOR 0
#endif
#endif
#ifndef TARVO_LIBC_ALLOCATOR
#define TARVO_LIBC_ALLOCATOR 1
#endif

namespace tarvo::platform {

#if defined(__GLIBC__) && TARVO_LIBC_ALLOCATOR

namespace {

// Blocks below this size come from the heap, whose freed space later requests reuse; the C
// library accepts at most 32 MiB here on 64-bit systems.
constexpr int kMmapThreshold = 32 << 20;
// Freed space at the heap's top stays in the process up to this much.
constexpr int kTrimThreshold = 512 << 20;
// The part of the heap laid out at once and offered large pages, in blocks just below the
// threshold: a 100,000-line script compiles in about 50 MiB, while a short script touches
// only a few of its pages.
constexpr size_t kHeapBlock = size_t{30} << 20;
constexpr int kHeapBlocks = 3;
// The large page size of x86-64 and most 64-bit ARM systems; on others the advice only
// covers a range that is a little smaller than it could be.
constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
// The start of the heap, all that a short script touches, keeps small pages: the first touch
// of a large page clears the whole of it.
constexpr size_t kSmallPagedStart = size_t{2} << 20;

// Without large pages the advice fails and the range simply keeps small ones.
void AdviseLargePages(void* block, size_t size) {
  const uintptr_t begin = reinterpret_cast<uintptr_t>(block);
  const uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t last = (begin + size) & ~(kLargePage - 1);
  if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace

void PrepareHeapForShortRun() {
  if (mallopt(M_MMAP_THRESHOLD, kMmapThreshold) == 0) return;
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
  // Blocks below the threshold grow the heap (address space only, no page is touched); their
  // freed space stays at the heap's top for the allocations that follow.
  void* blocks[kHeapBlocks] = {};
  for (void*& block : blocks) {
    block = std::malloc(kHeapBlock);
    if (block == nullptr) continue;
    const size_t small = &block == &blocks[0] ? kSmallPagedStart : 0;
    AdviseLargePages(static_cast<char*>(block) + small, kHeapBlock - small);
  }
  for (void* block : blocks)
    std::free(block);
}

#else

// Another allocator (a sanitizer's, or another system's) keeps its own policy.
void PrepareHeapForShortRun() {}

#endif

}  // namespace tarvo::platform
