// Base64 encoding and the lenient decoding scripts rely on.
#include "builtins/base64.h"

#include <array>
#include <cstdint>

#include "builtins/textparams.h"

namespace tarvo::builtins {

namespace {

// Both directions go through a 24-bit value: encoding packs three bytes into it and takes four
// sextets out, while decoding packs four sextets and takes up to three bytes out. The decoding
// table is built from the encoding alphabet at compile time, so the two directions cannot
// disagree.
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Both markers are negative, so neither can collide with a sextet value of 0 to 63.
constexpr int8_t kSkip = -1;
constexpr int8_t kPad = -2;

constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> table{};
  // A zero entry would decode as 'A', so the whole table is marked as skipped before the alphabet
  // is filled in.
  for (auto& v : table)
    v = kSkip;
  for (size_t i = 0; i < kAlphabet.size(); ++i)
    table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
  table['='] = kPad;
  return table;
}
constexpr auto kDecode = MakeDecodeTable();

// The bytes of a group of [count] sextets (2 to 4 carry 1 to 3 bytes).
void EmitGroup(const int8_t* sextets, int count, std::string& out) {
  uint32_t bits = 0;
  // Absent sextets count as zero, which keeps the first byte in bits 16 to 23 for any count.
  // "TWE=" gives 19, 22, 4 and so 0x4D6100, of which the bytes 0x4D and 0x61 ("Ma") are written.
  for (int i = 0; i < 4; ++i)
    bits = (bits << 6) | static_cast<uint32_t>(i < count ? sextets[i] : 0);
  for (int i = 0; i < count - 1; ++i)
    out += static_cast<char>((bits >> (16 - 8 * i)) & 0xFF);
}

constexpr TBuiltinRoutine kRoutines[] = {
    {"base64Encode", "function base64Encode(const s:string):String;", TextCall<Base64Encode>,
     "The Base64 text (standard alphabet, '=' padding, no line breaks) of the bytes of s; empty "
     "for an empty s."},
    {"base64Decode", "function base64Decode(const s:string):String;", TextCall<Base64Decode>,
     "The bytes that the Base64 text s stands for. Blanks, line breaks and other characters "
     "outside the alphabet are skipped, and decoding stops at the first group with '=' padding."},
};

}  // namespace

std::span<const TBuiltinRoutine> Base64Routines() {
  return kRoutines;
}

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t bits = 0;
    for (size_t k = 0; k < 3; ++k)
      bits = (bits << 8) | (k < n ? static_cast<uint8_t>(bytes[i + k]) : 0u);
    // A group of n bytes gives n + 1 digits and padding for the rest: the single byte 'M' becomes
    // "TQ==".
    for (size_t k = 0; k < 4; ++k)
      out += k <= n ? kAlphabet[(bits >> (18 - 6 * k)) & 0x3F] : '=';
  }
  return out;
}

std::string Base64Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3 + 3);
  int8_t group[4];
  int count = 0;
  for (char c : text) {
    const int8_t v = kDecode[static_cast<uint8_t>(c)];
    if (v == kSkip) continue;
    group[count++] = v;
    if (count < 4) continue;
    count = 0;
    if (group[2] == kPad) {
      // "=" first or second carries nothing; third carries one byte.
      if (group[0] != kPad && group[1] != kPad) EmitGroup(group, 2, out);
      return out;
    }
    // Reached only when the third character is a digit, as in "A=BC", which ends decoding without
    // output.
    if (group[0] == kPad || group[1] == kPad) return out;
    if (group[3] == kPad) {
      EmitGroup(group, 3, out);
      return out;
    }
    EmitGroup(group, 4, out);
  }
  // An unpadded tail of two or three characters still carries whole bytes.
  if (count >= 2) EmitGroup(group, count, out);
  return out;
}

}  // namespace tarvo::builtins
