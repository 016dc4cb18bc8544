// TPSStack: the executor's stack of typed value slots (the value stack, the temporaries and
// the view of the global variables), with the typed accessors host routines read and write
// their arguments through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/executor/accessors.h"
#include "engine/executor/typerec.h"

namespace tarvo::executor {

// One value slot: its type and where its value lives.
struct TPSSlot {
  const TPSTypeRec* SlotType;
  void* SlotData;
  // False for a slot that shows a value owned elsewhere (a global variable).
  bool Owned;

  const TPSTypeRec* Type() const { return SlotType; }
  void* Data() const { return SlotData; }
};

// The default bound on the value stack. A script that recurses without end must stop with
// "Out Of Stack Range" long before the machine runs out of memory, while ordinary deep
// recursion (hundreds of thousands of frames) still fits.
inline constexpr uint64_t kDefaultMaxStackBytes = uint64_t{256} << 20;

// Values live in chunks that never move once allocated, so a Pointer value referring to a
// slot stays valid however far the stack grows; popped chunks are kept for reuse and the
// stack never shrinks during a run.
//
// What the slots take counts against the bound: their values and their entries in the slot
// table. The push's fast path does not count: it pushes while the value fits below room_
// and the entry below slotsRoom_, two marks set (by Share) so that what fits below both
// stays within the bound. Where either is reached the slow path counts exactly, and sets
// them again.
class TPSStack {
 public:
  TPSStack() = default;
  ~TPSStack();
  TPSStack(const TPSStack&) = delete;
  TPSStack& operator=(const TPSStack&) = delete;

  uint32_t Count() const { return static_cast<uint32_t>(slotsEnd_ - slots_.get()); }
  // Count() == [n] and Count() > [index], without the division a slot count costs: the run
  // loop asks before every instruction and operand.
  bool CountIs(uint32_t n) const { return SlotTableBytes() == uint64_t{n} * sizeof(TPSSlot); }
  bool Holds(uint32_t index) const { return uint64_t{index} * sizeof(TPSSlot) < SlotTableBytes(); }
  // Slot [index]; a negative index counts from the top (-1 is the top slot). The index must
  // be valid.
  const TPSSlot& operator[](int64_t index) const {
    return index < 0 ? slotsEnd_[index] : slots_[static_cast<size_t>(index)];
  }
  const TPSSlot& Top() const { return slotsEnd_[-1]; }

  // Pushes an initialised value of [type] and returns its storage, or nullptr when the
  // stack would pass its bound (nothing is pushed then). Inline: every call, every
  // temporary and every argument passes here.
  void* Push(const TPSTypeRec* type) {
    const uint64_t bytes = type->SlotSize;
    if (!FitsHere(bytes, 1)) return PushElsewhere(type);
    // Every kind's initial value is all-zero bytes. Most slots take one or two alignment
    // units (numbers; Pointers, which every argument by reference is), cleared without a
    // library call.
    if (bytes == TPSTypeRec::kSlotAlign)
      return Place<TPSTypeRec::kSlotAlign>(type, top_, slotsEnd_);
    if (bytes == 2 * TPSTypeRec::kSlotAlign)
      return Place<2 * TPSTypeRec::kSlotAlign>(type, top_, slotsEnd_);
    return Take(type, bytes);
  }
  // Push for a [type] of one or two alignment units, where that needs no call: nullptr, with
  // nothing pushed, where Push would take its slow path. The handlers of the hottest
  // instructions push through this, so that their own fast paths call nothing.
  [[gnu::always_inline]] void* PushHere(const TPSTypeRec* type) {
    if (!FitsHere(type->SlotSize, 1)) return nullptr;
    return PushFitting(type);
  }
  // PushHere for slots FitsHere has counted already.
  [[gnu::always_inline]] void* PushFitting(const TPSTypeRec* type) {
    return PlaceUnits(type, top_, slotsEnd_);
  }
  // Pushes of slots FitsHere has counted together, one or two alignment units each, the
  // tops kept here and written back by Done (the clearing of each value could alias them,
  // so pushes one by one read them again after every push). Nothing else may look at the
  // stack before Done.
  class Pushing {
   public:
    explicit Pushing(TPSStack& stack) : stack_(stack), top_(stack.top_), end_(stack.slotsEnd_) {}
    // A slot of [type], known to take [Bytes].
    template <uint64_t Bytes>
    [[gnu::always_inline]] void* Take(const TPSTypeRec* type) {
      return Place<Bytes>(type, top_, end_);
    }
    [[gnu::always_inline]] void* Take(const TPSTypeRec* type) {
      return PlaceUnits(type, top_, end_);
    }
    // The [n]th slot pushed here.
    const TPSSlot& Pushed(size_t n) const { return stack_.slotsEnd_[n]; }
    void Done() {
      stack_.top_ = top_;
      stack_.slotsEnd_ = end_;
    }

   private:
    TPSStack& stack_;
    char* top_;
    TPSSlot* end_;
  };
  // Whether [count] slots whose values take [bytes] together fit on the push's fast path.
  bool FitsHere(uint64_t bytes, uint64_t count) const {
    return static_cast<uint64_t>(room_ - top_) >= bytes &&
           static_cast<uint64_t>(reinterpret_cast<const char*>(slotsRoom_) -
                                 reinterpret_cast<const char*>(slotsEnd_)) >=
               count * sizeof(TPSSlot);
  }
  // Pushes a slot showing [data], which someone else owns and releases.
  void PushView(const TPSTypeRec* type, void* data);
  // Releases and removes the top slot.
  void Pop() {
    // Read field by field, as pushes write them: a copy of the whole would read them back in
    // a wider piece and wait until those writes are done.
    const TPSSlot& top = *--slotsEnd_;
    if (!top.Owned) return;
    const TPSTypeRec* type = top.SlotType;
    auto* at = static_cast<char*>(top.SlotData);
    // The common case: a value without release work (also a Pointer owning no copy, such
    // as every argument passed by reference), the last thing in the current chunk.
    const bool plain =
        !type->NeedsFinalize || (type->BaseType == TPSBaseType::Pointer &&
                                 !static_cast<const TPSPointerValue*>(top.SlotData)->OwnsCopy);
    if (plain && at >= base_ && at < top_) {
      // The top slot's value is the last one in the chunk: it takes the bytes up to top_.
      top_ = at;
      return;
    }
    // A copy: releasing may push onto the stack again where the slot was.
    Release(TPSSlot{type, at, true});
  }
  // Pop where that needs no call: false, with nothing popped, where the stack is empty or
  // the top slot is a return address, needs release work or lies outside the current chunk.
  [[gnu::always_inline]] bool PopPlain() {
    if (slotsEnd_ == slots_.get()) return false;
    const TPSSlot& slot = slotsEnd_[-1];
    if (!slot.Owned) {
      --slotsEnd_;
      return true;
    }
    if (!NeedsNoRelease(slot)) return false;
    return DropTop();
  }
  // DropTop, then PopPlain [n] times, all or nothing: false, with nothing removed, where any
  // of them would refuse. The tops are written once, at the end (a return and the pops of
  // its arguments after it).
  [[gnu::always_inline]] bool DropTopAndPopPlain(uint32_t n) {
    TPSSlot* end = slotsEnd_ - 1;
    char* top = static_cast<char*>(end->SlotData);
    if (top < base_ || top >= top_) return false;
    for (uint32_t i = 0; i != n; ++i, --end) {
      if (end == slots_.get()) return false;
      const TPSSlot& slot = end[-1];
      if (!slot.Owned) continue;
      auto* at = static_cast<char*>(slot.SlotData);
      if (!NeedsNoRelease(slot) || at < base_ || at >= top) return false;
      top = at;
    }
    top_ = top;
    slotsEnd_ = end;
    return true;
  }
  // DropTop and the [n] slots below it, which were pushed together right before it, in
  // one chunk, and take [bytes]; of them only the top one, a Pointer, may need release work
  // (where it owns a copy). False, with nothing removed, where it does or they do not all
  // lie in the current chunk. The slots below a return address are never popped
  // before it, so they are as they were pushed.
  [[gnu::always_inline]] bool DropTopAndPacked(uint32_t n, uint32_t bytes) {
    TPSSlot* end = slotsEnd_ - 1;
    char* top = static_cast<char*>(end->SlotData);
    if (top < base_ || top >= top_ || static_cast<uint64_t>(top - base_) < bytes) return false;
    if (static_cast<const TPSPointerValue*>(end[-1].SlotData)->OwnsCopy != 0) return false;
    top_ = top - bytes;
    slotsEnd_ = end - n;
    return true;
  }
  // Whether owned [slot] is no return address and its value needs no release work (also a
  // Pointer owning no copy, such as every argument passed by reference).
  [[gnu::always_inline]] static bool NeedsNoRelease(const TPSSlot& slot) {
    const TPSTypeRec* type = slot.SlotType;
    if (type->BaseType == TPSBaseType::ReturnAddress) return false;
    return !type->NeedsFinalize || (type->BaseType == TPSBaseType::Pointer &&
                                    !static_cast<const TPSPointerValue*>(slot.SlotData)->OwnsCopy);
  }
  // Removes the top slot, which is owned and needs no release work, where it lies in the
  // current chunk; false, with nothing removed, where it does not.
  [[gnu::always_inline]] bool DropTop() {
    auto* at = static_cast<char*>(slotsEnd_[-1].SlotData);
    if (at < base_ || at >= top_) return false;
    top_ = at;
    --slotsEnd_;
    return true;
  }
  // Pops until [count] slots remain.
  void PopTo(uint32_t count) {
    while (Count() > count)
      Pop();
  }
  void Clear() { PopTo(0); }

  // The most bytes slots may take together (values and bookkeeping).
  void SetMaxBytes(uint64_t bytes) {
    maxBytes_ = bytes;
    Share();
  }
  uint64_t MaxBytes() const { return maxBytes_; }
  uint64_t UsedBytes() const {
    return earlierBytes_ + static_cast<uint64_t>(top_ - base_) + SlotTableBytes();
  }
  // Whether slots costing [bytes] together may still be pushed.
  bool Fits(uint64_t bytes) const {
    return static_cast<uint64_t>(room_ - top_) >= bytes || UsedBytes() + bytes <= maxBytes_;
  }
  // What a slot of [type] adds to UsedBytes().
  static uint64_t SlotCost(const TPSTypeRec* type) { return SlotCost(SlotBytes(type)); }
  // What a slot whose value takes [bytes] adds to UsedBytes().
  static constexpr uint64_t SlotCost(uint64_t bytes) { return bytes + sizeof(TPSSlot); }

  // Typed access for host routines: slot [index] as for operator[], read and written with
  // the accessors of accessors.h (so a Pointer slot reaches the value it refers to).
  TPSValueRef Ref(int64_t index) const {
    const TPSSlot& s = (*this)[index];
    return {s.SlotData, s.SlotType};
  }
  int32_t GetInt(int64_t index) const;
  uint32_t GetUInt(int64_t index) const;
  int64_t GetInt64(int64_t index) const;
  long double GetReal(int64_t index) const;
  PSString GetString(int64_t index) const;
  PSWideString GetWideString(int64_t index) const;
  void SetInt(int64_t index, int32_t value) const;
  void SetUInt(int64_t index, uint32_t value) const;
  void SetInt64(int64_t index, int64_t value) const;
  void SetReal(int64_t index, long double value) const;
  void SetString(int64_t index, const PSString& value) const;
  void SetWideString(int64_t index, const PSWideString& value) const;

 private:
  static size_t SlotBytes(const TPSTypeRec* type) { return type->SlotSize; }

  uint64_t SlotTableBytes() const {
    return static_cast<uint64_t>(reinterpret_cast<const char*>(slotsEnd_) -
                                 reinterpret_cast<const char*>(slots_.get()));
  }

  struct Chunk {
    std::unique_ptr<char[]> Memory;
    size_t Capacity;
    // The bytes values take in the chunk, while a later one is current.
    size_t Used = 0;
  };
  // The push's fast path for a slot of [type], known to take [Bytes] (one or two alignment
  // units), at [top] with its entry at [end], both moved past it. The value is cleared in
  // words (a memset of a known size that later stores partly cover may be trimmed into a
  // string instruction), last: its stores may alias anything, so what comes after reloads.
  template <uint64_t Bytes>
  [[gnu::always_inline]] static void* Place(const TPSTypeRec* type, char*& top, TPSSlot*& end) {
    static_assert(Bytes == TPSTypeRec::kSlotAlign || Bytes == 2 * TPSTypeRec::kSlotAlign);
    char* data = top;
    TPSSlot* slot = end;
    top = data + Bytes;
    end = slot + 1;
    *slot = {type, data, true};
    const uint64_t zero = 0;
    for (uint64_t at = 0; at < Bytes; at += sizeof zero)
      std::memcpy(data + at, &zero, sizeof zero);
    return data;
  }
  // Place for a [type] of one or two alignment units.
  [[gnu::always_inline]] static void* PlaceUnits(const TPSTypeRec* type, char*& top,
                                                 TPSSlot*& end) {
    return type->SlotSize == TPSTypeRec::kSlotAlign
               ? Place<TPSTypeRec::kSlotAlign>(type, top, end)
               : Place<2 * TPSTypeRec::kSlotAlign>(type, top, end);
  }
  // The push's fast path, for a slot of any other size that fits there.
  [[gnu::always_inline]] void* Take(const TPSTypeRec* type, uint64_t bytes) {
    // The clearing last: its stores may alias anything, so what comes after it reloads.
    char* data = top_;
    TPSSlot* slot = slotsEnd_;
    top_ = data + bytes;
    slotsEnd_ = slot + 1;
    *slot = {type, data, true};
    std::memset(data, 0, bytes);
    return data;
  }
  // Push when the current chunk or the slot table has no room left.
  void* PushElsewhere(const TPSTypeRec* type);
  // Room for one more slot in the table.
  void GrowSlots();
  // Storage for a slot of [bytes] when the current chunk has no room for it.
  char* Allocate(size_t bytes);
  // Makes chunk current_ the current one for base_ and limit_.
  void EnterChunk();
  void Release(const TPSSlot& slot);
  // Sets room_ and slotsRoom_ for what the bound leaves: at most half of it to the values,
  // the rest to the table entries.
  void Share();

  // The slots, bottom first: [slots_, slotsEnd_) in use, room up to slotsCap_.
  std::unique_ptr<TPSSlot[]> slots_;
  TPSSlot* slotsEnd_ = nullptr;
  TPSSlot* slotsCap_ = nullptr;
  // The fast path's mark in the slot table: slotsEnd_ <= slotsRoom_ <= slotsCap_.
  TPSSlot* slotsRoom_ = nullptr;
  // Chunks after the current one are empty spares. In the current chunk, values take
  // [base_, top_) and [top_, limit_) is free; all three are null before the first push.
  std::vector<Chunk> chunks_;
  size_t current_ = 0;
  char* base_ = nullptr;
  char* top_ = nullptr;
  char* limit_ = nullptr;
  // The fast path's mark in the current chunk: top_ <= room_ <= limit_.
  char* room_ = nullptr;
  // The bytes values take in the chunks before the current one.
  uint64_t earlierBytes_ = 0;
  uint64_t maxBytes_ = kDefaultMaxStackBytes;
};

}  // namespace tarvo::executor
