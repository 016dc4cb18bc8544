// The value stack: chunked slot storage, its bound, and typed slot access.
#include "engine/executor/stack.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/executor/valuemem.h"

namespace tarvo::executor {

namespace {

// A fresh chunk holds at least this much, so small slots rarely open one.
constexpr size_t kMinChunkBytes = size_t{64} << 10;

}  // namespace

TPSStack::~TPSStack() {
  Clear();
}

// Push found no room in the current chunk (or no chunk at all).
char* TPSStack::Allocate(size_t bytes) {
  if (!chunks_.empty()) {
    chunks_[current_].Used = static_cast<size_t>(top_ - base_);
    earlierBytes_ += chunks_[current_].Used;
  }
  if (!chunks_.empty() && current_ + 1 < chunks_.size() &&
      chunks_[current_ + 1].Capacity >= bytes) {
    // The next chunk is an empty spare big enough.
    ++current_;
  } else {
    if (!chunks_.empty()) chunks_.resize(current_ + 1);
    const size_t capacity = std::max(bytes, kMinChunkBytes);
    // Not cleared: every push clears its value, and a short run touches a few pages of it.
    chunks_.push_back({std::make_unique_for_overwrite<char[]>(capacity), capacity});
    current_ = chunks_.size() - 1;
  }
  EnterChunk();
  top_ = base_ + bytes;
  return base_;
}

void TPSStack::EnterChunk() {
  base_ = chunks_[current_].Memory.get();
  limit_ = base_ + chunks_[current_].Capacity;
}

void* TPSStack::PushElsewhere(const TPSTypeRec* type) {
  const size_t bytes = SlotBytes(type);
  if (UsedBytes() + bytes + sizeof(TPSSlot) > maxBytes_) return nullptr;
  if (slotsEnd_ == slotsCap_) GrowSlots();
  char* data = static_cast<size_t>(limit_ - top_) >= bytes ? std::exchange(top_, top_ + bytes)
                                                           : Allocate(bytes);
  std::memset(data, 0, bytes);
  *slotsEnd_++ = {type, data, true};
  Share();
  return data;
}

void TPSStack::Share() {
  const uint64_t used = UsedBytes();
  const uint64_t left = used < maxBytes_ ? maxBytes_ - used : 0;
  const uint64_t values = std::min<uint64_t>(static_cast<uint64_t>(limit_ - top_), left / 2);
  room_ = top_ + values;
  const uint64_t entries = std::min<uint64_t>(static_cast<uint64_t>(slotsCap_ - slotsEnd_),
                                              (left - values) / sizeof(TPSSlot));
  slotsRoom_ = slotsEnd_ + entries;
}

void TPSStack::GrowSlots() {
  const size_t count = Count();
  const size_t capacity = std::max<size_t>(64, count * 2);
  auto grown = std::make_unique<TPSSlot[]>(capacity);
  std::copy(slots_.get(), slotsEnd_, grown.get());
  slots_ = std::move(grown);
  slotsEnd_ = slots_.get() + count;
  slotsCap_ = slots_.get() + capacity;
  Share();
}

void TPSStack::PushView(const TPSTypeRec* type, void* data) {
  // A view is pushed whatever the bound: past the fast path's share, what is left is
  // shared anew.
  if (slotsEnd_ == slotsCap_) GrowSlots();
  const bool past = slotsEnd_ == slotsRoom_;
  *slotsEnd_++ = {type, data, false};
  if (past) Share();
}

void TPSStack::Release(const TPSSlot& slot) {
  // Text temporaries (every text argument) are the common case.
  if (slot.SlotType->BaseType == TPSBaseType::String)
    static_cast<PSString*>(slot.SlotData)->Clear();
  else if (slot.SlotType->NeedsFinalize)
    FinalizeValues(slot.SlotData, slot.SlotType);
  auto* at = static_cast<char*>(slot.SlotData);
  if (at >= base_ && at < top_) {
    top_ = at;
    return;
  }
  // Slots are released in reverse order of allocation, so the slot is the last thing in its
  // chunk: in the current one, or at the end of an earlier one when the current one is empty.
  const bool elsewhere = at < base_ || at >= limit_;
  while (current_ > 0 && (at < base_ || at >= limit_)) {
    --current_;
    earlierBytes_ -= chunks_[current_].Used;
    EnterChunk();
  }
  top_ = at;
  if (elsewhere) Share();
}

int32_t TPSStack::GetInt(int64_t index) const {
  TPSValueRef r = Ref(index);
  return ReadInt32(r.Data, r.Type);
}
uint32_t TPSStack::GetUInt(int64_t index) const {
  TPSValueRef r = Ref(index);
  return ReadUInt32(r.Data, r.Type);
}
int64_t TPSStack::GetInt64(int64_t index) const {
  TPSValueRef r = Ref(index);
  return ReadInt64(r.Data, r.Type);
}
long double TPSStack::GetReal(int64_t index) const {
  TPSValueRef r = Ref(index);
  return ReadFloat(r.Data, r.Type);
}
PSString TPSStack::GetString(int64_t index) const {
  TPSValueRef r = Ref(index);
  return ReadText(r.Data, r.Type);
}
PSWideString TPSStack::GetWideString(int64_t index) const {
  TPSValueRef r = Ref(index);
  return ReadUnicodeText(r.Data, r.Type);
}
void TPSStack::SetInt(int64_t index, int32_t value) const {
  TPSValueRef r = Ref(index);
  WriteInt(r.Data, r.Type, value);
}
void TPSStack::SetUInt(int64_t index, uint32_t value) const {
  TPSValueRef r = Ref(index);
  WriteUInt(r.Data, r.Type, value);
}
void TPSStack::SetInt64(int64_t index, int64_t value) const {
  TPSValueRef r = Ref(index);
  WriteInt64(r.Data, r.Type, value);
}
void TPSStack::SetReal(int64_t index, long double value) const {
  TPSValueRef r = Ref(index);
  WriteFloat(r.Data, r.Type, value);
}
void TPSStack::SetString(int64_t index, const PSString& value) const {
  TPSValueRef r = Ref(index);
  WriteText(r.Data, r.Type, value);
}
void TPSStack::SetWideString(int64_t index, const PSWideString& value) const {
  TPSValueRef r = Ref(index);
  WriteUnicodeText(r.Data, r.Type, value);
}

}  // namespace tarvo::executor
