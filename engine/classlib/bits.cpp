// TBits: bits packed 64 to a word; the words past Size are kept clear so that growing the set
// never brings old bits back.
#include "engine/classlib/bits.h"

#include <bit>

namespace tarvo::classlib {

const executor::TPSClassInfo kBitsClass{"TBits", &kObjectClass, {}};

namespace {

constexpr int32_t kWordBits = 64;
constexpr std::string_view kBitsIndexError = "Bits index out of range";

[[noreturn]] void BitsError() {
  throw EBitsError(std::string(kBitsIndexError));
}

uint64_t Mask(int32_t index) {
  return uint64_t{1} << (index % kWordBits);
}

}  // namespace

void TBits::SetSize(int32_t size) {
  if (size < 0 || size > kMaxBitFlags) BitsError();
  const size_t words = (static_cast<size_t>(size) + kWordBits - 1) / kWordBits;
  FWords.resize(words, 0);
  // Clears the bits past the new end of the last word, which a shrink leaves behind.
  if (size % kWordBits != 0) FWords.back() &= Mask(size) - 1;
  FSize = size;
}

bool TBits::Bits(int32_t index) const {
  if (index < 0 || index >= FSize) BitsError();
  return (FWords[static_cast<size_t>(index / kWordBits)] & Mask(index)) != 0;
}

void TBits::SetBits(int32_t index, bool value) {
  if (index < 0 || index >= kMaxBitFlags) BitsError();
  if (index >= FSize) SetSize(index + 1);
  uint64_t& word = FWords[static_cast<size_t>(index / kWordBits)];
  word = value ? word | Mask(index) : word & ~Mask(index);
}

int32_t TBits::OpenBit() const {
  for (size_t w = 0; w < FWords.size(); ++w) {
    if (FWords[w] == ~uint64_t{0}) continue;
    const auto bit = static_cast<int32_t>(w) * kWordBits + std::countr_one(FWords[w]);
    return bit < FSize ? bit : FSize;
  }
  return FSize;
}

}  // namespace tarvo::classlib
