// Reference-counted texts of 8-bit and 16-bit characters, the String, WideString and
// UnicodeString values of scripts: one pointer per value, nullptr for the empty text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace tarvo::executor {

// A text shares its block until someone changes it (copy on write); the block keeps a NUL
// after the characters so that PChar views need no copy. One thread owns a text at a time, so
// the count is a plain integer.
template <class C>
class PSCountedText {
 public:
  using View = std::basic_string_view<C>;

  PSCountedText() = default;
  explicit PSCountedText(View text);
  PSCountedText(const PSCountedText& other) : block_(other.block_) { AddRef(); }
  PSCountedText(PSCountedText&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  PSCountedText& operator=(const PSCountedText& other);
  PSCountedText& operator=(PSCountedText&& other) noexcept;
  ~PSCountedText() { Drop(); }

  size_t size() const { return block_ ? block_->Length : 0; }
  bool empty() const { return block_ == nullptr; }
  // Never nullptr; always followed by a NUL.
  const C* data() const;
  View view() const { return View(data(), size()); }
  C operator[](size_t i) const { return data()[i]; }

  // Write access to the characters; unshares the block first.
  C* MutableData();
  // New length; new characters are NUL. Unshares the block first.
  void Resize(size_t length);
  void Append(View text);
  void Clear() { Drop(); }

  // True when both share one block (or both are empty): what byte-wise comparison of two
  // text references sees.
  bool SameBlock(const PSCountedText& other) const { return block_ == other.block_; }
  uint32_t RefCount() const { return block_ ? block_->RefCount : 0; }

  // Raw hand-over for holders that keep a text as an untyped word (variants): the handle
  // carries one reference.
  void* ReleaseHandle() { return std::exchange(block_, nullptr); }
  static PSCountedText AdoptHandle(void* handle) {
    PSCountedText t;
    t.block_ = static_cast<Block*>(handle);
    return t;
  }
  static PSCountedText ShareHandle(void* handle) {
    PSCountedText t = AdoptHandle(handle);
    t.AddRef();
    return t;
  }

 private:
  struct Block {
    uint32_t RefCount;
    size_t Length;
    size_t Capacity;
  };
  static Block* Allocate(size_t capacity);
  static void Free(Block* block);
  C* Chars() const { return reinterpret_cast<C*>(block_ + 1); }
  void AddRef() {
    if (block_) ++block_->RefCount;
  }
  void Drop();
  // Makes this the only holder of a block of at least [capacity] characters, keeping at most
  // that many of them.
  void Reserve(size_t capacity);

  Block* block_ = nullptr;
};

using PSString = PSCountedText<char>;
using PSWideString = PSCountedText<char16_t>;

extern template class PSCountedText<char>;
extern template class PSCountedText<char16_t>;

// Conversions between the 8-bit and 16-bit forms. Script texts carry UTF-8 like the user
// interface, so that is the encoding assumed; a byte that starts no valid UTF-8 sequence
// becomes the code unit of the same value, and an unpaired surrogate becomes '?'.
PSWideString WidenText(std::string_view text);
PSString NarrowText(std::u16string_view text);

}  // namespace tarvo::executor
