// Reference-counted script texts and the conversions between their 8-bit and 16-bit forms.
#include "engine/executor/pstext.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/executor/scriptmemory.h"

namespace tarvo::executor {

namespace {

// Appending to a text in a loop is the common way scripts build output; growing by half
// keeps that linear.
constexpr size_t kMinCapacity = 16;
// Scripts see a text's length as an Integer: a longer text is "Out Of Memory", not a length
// that turns negative.
constexpr size_t kMaxTextLength = INT32_MAX;

// Stands in for the missing block of an empty text, so data() can return a NUL-terminated pointer
// without allocating.
template <class C>
constexpr C kEmptyText[1] = {0};

}  // namespace

template <class C>
PSCountedText<C>::PSCountedText(View text) {
  // The empty text must stay without a block, because empty() tests only the pointer and never
  // looks at Length.
  if (text.empty()) return;
  block_ = Allocate(text.size());
  std::memcpy(Chars(), text.data(), text.size() * sizeof(C));
  block_->Length = text.size();
  Chars()[text.size()] = 0;
}

template <class C>
PSCountedText<C>& PSCountedText<C>::operator=(const PSCountedText& other) {
  // Comparing blocks covers self-assignment and two texts already sharing one block; either way
  // the count must not change.
  if (block_ != other.block_) {
    Block* old = block_;
    block_ = other.block_;
    AddRef();
    if (old && --old->RefCount == 0) Free(old);
  }
  return *this;
}

template <class C>
PSCountedText<C>& PSCountedText<C>::operator=(PSCountedText&& other) noexcept {
  if (this != &other) {
    // Two distinct texts may share a block here: Drop then lowers its count from 2 to 1, and the
    // reference taken over from other keeps it alive.
    Drop();
    block_ = other.block_;
    other.block_ = nullptr;
  }
  return *this;
}

template <class C>
const C* PSCountedText<C>::data() const {
  return block_ ? Chars() : kEmptyText<C>;
}

template <class C>
typename PSCountedText<C>::Block* PSCountedText<C>::Allocate(size_t capacity) {
  // Checked before the byte size is computed, so the sum and product below cannot wrap.
  if (capacity > kMaxTextLength) throw std::bad_alloc();
  auto* block =
      static_cast<Block*>(TakeScriptMemory(sizeof(Block) + (capacity + 1) * sizeof(C), false));
  block->RefCount = 1;
  block->Length = 0;
  block->Capacity = capacity;
  return block;
}

template <class C>
void PSCountedText<C>::Free(Block* block) {
  // Repeats the size formula of Allocate, which works only because Capacity never changes once a
  // block is made. Change both together.
  GiveScriptMemory(block, sizeof(Block) + (block->Capacity + 1) * sizeof(C));
}

template <class C>
void PSCountedText<C>::Drop() {
  if (block_ && --block_->RefCount == 0) Free(block_);
  block_ = nullptr;
}

template <class C>
void PSCountedText<C>::Reserve(size_t capacity) {
  if (block_ && block_->RefCount == 1 && block_->Capacity >= capacity) return;
  // A shared text cut shorter keeps only what the fresh block holds.
  const size_t length = std::min(size(), capacity);
  // Allocated before the old block is dropped: if this throws, the text is unchanged, and the old
  // characters are still needed for the copy.
  Block* fresh = Allocate(capacity);
  if (length) std::memcpy(reinterpret_cast<C*>(fresh + 1), Chars(), length * sizeof(C));
  fresh->Length = length;
  reinterpret_cast<C*>(fresh + 1)[length] = 0;
  Drop();
  block_ = fresh;
}

template <class C>
C* PSCountedText<C>::MutableData() {
  if (!block_) return nullptr;
  Reserve(block_->Length);
  return Chars();
}

template <class C>
void PSCountedText<C>::Resize(size_t length) {
  if (length == 0) {
    Drop();
    return;
  }
  size_t old = size();
  Reserve(length);
  // Only growth needs filling: going from 3 to 5 clears characters 3 and 4, and the NUL goes to
  // index 5.
  if (length > old) std::memset(Chars() + old, 0, (length - old) * sizeof(C));
  block_->Length = length;
  Chars()[length] = 0;
}

template <class C>
void PSCountedText<C>::Append(View text) {
  if (text.empty()) return;
  size_t old = size();
  // Written as a subtraction so that it cannot overflow; old never exceeds the limit because
  // Allocate enforces it.
  if (text.size() > kMaxTextLength - old) throw std::bad_alloc();
  size_t need = old + text.size();
  size_t capacity = need;
  bool mustGrow = !block_ || block_->RefCount != 1 || block_->Capacity < need;
  // A first append gets exactly the size it needs; later ones get slack. With 100 characters and 1
  // appended, need is 101 and the capacity becomes 150.
  if (mustGrow && old > 0)
    capacity = std::min(std::max({need, old + old / 2, kMinCapacity}), kMaxTextLength);
  // Compared as integers, since ordering pointers into unrelated blocks is unspecified in C++.
  auto at = reinterpret_cast<uintptr_t>(text.data());
  auto start = block_ ? reinterpret_cast<uintptr_t>(Chars()) : 0;
  if (block_ && at >= start && at <= start + old * sizeof(C)) {
    // Appending a text to itself: the source lives in the block that may move.
    PSCountedText copy(text);
    Reserve(capacity);
    std::memcpy(Chars() + old, copy.data(), text.size() * sizeof(C));
  } else {
    Reserve(capacity);
    std::memcpy(Chars() + old, text.data(), text.size() * sizeof(C));
  }
  block_->Length = need;
  Chars()[need] = 0;
}

// The member bodies are visible only in this file, so another character type would need its own
// instantiation here.
template class PSCountedText<char>;
template class PSCountedText<char16_t>;

namespace {

// Length of the valid UTF-8 sequence at [s] (1..4) and its code point, or 0 when the bytes
// there start no valid sequence.
size_t DecodeUtf8(std::string_view s, char32_t& cp) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b0 = byte(0);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  // A continuation byte (0x80 to 0xBF) cannot lead a sequence and gets length 0.
  size_t len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
  if (len == 0 || len > s.size() || b0 > 0xF4) return 0;
  // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and
  // 4. E2 82 AC starts with 2 and ends as 0x20AC.
  char32_t v = b0 & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    v = (v << 6) | (byte(i) & 0x3F);
  }
  static constexpr char32_t kMinForLength[5] = {0, 0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms, such as C0 80, which decodes to 0 where two bytes must give at least
  // 0x80, as well as surrogates and values past the Unicode range.
  if (v < kMinForLength[len] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  cp = v;
  return len;
}

// Does not check cp; NarrowText replaces lone surrogates before calling.
void EncodeUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

PSWideString WidenText(std::string_view text) {
  std::u16string out;
  // Enough for any input: no sequence yields more units than it has bytes.
  out.reserve(text.size());
  while (!text.empty()) {
    char32_t cp = 0;
    size_t len = DecodeUtf8(text, cp);
    if (len == 0) {
      // Consumes just one byte, so decoding resumes at the next. This does not round-trip: a lone
      // FF becomes U+00FF, which NarrowText writes as C3 BF.
      cp = static_cast<unsigned char>(text[0]);
      len = 1;
    }
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper part 0x3D gives D83D and whose low ten bits 0x200 give
      // DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    text.remove_prefix(len);
  }
  return PSWideString(out);
}

PSString NarrowText(std::u16string_view text) {
  std::string out;
  // Only a starting size, as one unit can take up to three bytes.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      EncodeUtf8(0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00), out);
      // The low surrogate was consumed with the high one; without this step it would also come out
      // as '?'.
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      out += '?';
    } else {
      EncodeUtf8(u, out);
    }
  }
  return PSString(out);
}

}  // namespace tarvo::executor
