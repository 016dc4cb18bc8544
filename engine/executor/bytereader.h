// Bounds-checked little-endian reading of a byte string: every read of the loader and the
// listing goes through it, so malformed input can only make a read fail, never overrun.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tarvo::executor {

class ByteReader {
 public:
  explicit ByteReader(std::string_view data, size_t pos = 0) : data_(data), pos_(pos) {}

  size_t Pos() const { return pos_; }
  size_t Remaining() const { return pos_ < data_.size() ? data_.size() - pos_ : 0; }
  std::string_view Data() const { return data_; }

  // Copies the next [n] bytes to [out] and advances; fails (and stays put) when fewer remain.
  bool Read(void* out, size_t n) {
    if (n > Remaining()) return false;
    if (n != 0) std::memcpy(out, data_.data() + pos_, n);
    pos_ += n;
    return true;
  }

  bool ReadU8(uint8_t& v) { return Read(&v, 1); }
  bool ReadU16(uint16_t& v) { return ReadLittle(v); }
  bool ReadU32(uint32_t& v) { return ReadLittle(v); }
  bool ReadS32(int32_t& v) {
    uint32_t u;
    if (!ReadU32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
  }

  // Reads [n] bytes as text. The length check comes first, so a huge [n] allocates nothing.
  bool ReadText(size_t n, std::string& out) {
    if (n > Remaining()) return false;
    out.assign(data_.data() + pos_, n);
    pos_ += n;
    return true;
  }

  // Reads a uint32 length and that many bytes; fails when the length exceeds [maxLength].
  bool ReadCountedText(uint32_t maxLength, std::string& out) {
    uint32_t n;
    return ReadU32(n) && n <= maxLength && ReadText(n, out);
  }

  // Reads a uint32 count of 16-bit code units and the units; sized only once they are there.
  bool ReadCountedWideText(std::u16string& out) {
    uint32_t n;
    if (!ReadU32(n) || n > Remaining() / 2) return false;
    out.resize(n);
    for (char16_t& c : out) {
      c = static_cast<char16_t>(static_cast<unsigned char>(data_[pos_]) |
                                static_cast<unsigned char>(data_[pos_ + 1]) << 8);
      pos_ += 2;
    }
    return true;
  }

  bool Skip(size_t n) {
    if (n > Remaining()) return false;
    pos_ += n;
    return true;
  }

 private:
  template <typename T>
  bool ReadLittle(T& v) {
    unsigned char b[sizeof(T)];
    if (!Read(b, sizeof(T))) return false;
    T r = 0;
    for (size_t i = sizeof(T); i-- > 0;)
      r = static_cast<T>((r << 8) | b[i]);
    v = r;
    return true;
  }

  std::string_view data_;
  size_t pos_;
};

}  // namespace tarvo::executor
