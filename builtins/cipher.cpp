// Blowfish as the stored cipher texts of scripts expect it: each 8-byte block read as two
// little-endian 32-bit halves, no chaining, zero padding, Base64 around it.
#include "builtins/cipher.h"

#include <stdexcept>

#include "builtins/base64.h"
#include "builtins/blowfishtables.h"
#include "builtins/textparams.h"

namespace tarvo::builtins {

namespace {

// Encrypts script texts into Base64 and back. BfEncrypt and BfDecrypt handle the Base64 layer and
// the empty text; the byte functions beneath them get a TBlowfish from KeyFrom and run one of its
// block operations over the data through MapBlocks. The constructor encrypts with its own
// half-built tables, so the order of its steps decides the result; afterwards the tables stay
// unchanged. Blocks do not influence each other, so equal plain blocks under one password give
// equal cipher blocks.
constexpr size_t kBlock = 8;
constexpr size_t kRounds = 16;
constexpr const char* kEmptyPassphrase = "Empty passphrase is not allowed in constructor";

// Each byte is widened before its shift, since b[3] << 24 on a plain int would run into the sign
// bit from 0x80 on. The bytes 01 02 00 00 load as 0x0201, or 513.
uint32_t LoadLE(const unsigned char* b) {
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void StoreLE(uint32_t v, char* b) {
  for (int i = 0; i < 4; ++i)
    b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Runs [op] over every block of [bytes], the last one zero-filled, and keeps [keep] bytes.
template <typename Op>
std::string MapBlocks(std::string_view bytes, size_t keep, Op op) {
  // Rounds up to whole blocks: 11 bytes give (11 + 7) / 8 * 8 = 16, and 16 stays 16. Empty input
  // gives no block, so the loop does not run.
  std::string out((bytes.size() + kBlock - 1) / kBlock * kBlock, '\0');
  std::copy(bytes.begin(), bytes.end(), out.begin());
  for (size_t i = 0; i < out.size(); i += kBlock) {
    auto* b = reinterpret_cast<unsigned char*>(out.data() + i);
    uint32_t left = LoadLE(b), right = LoadLE(b + 4);
    op(left, right);
    StoreLE(left, out.data() + i);
    StoreLE(right, out.data() + i + 4);
  }
  out.resize(keep);
  return out;
}

TBlowfish KeyFrom(std::string_view password) {
  // This must come before the constructor, which takes the key position modulo key.size().
  if (password.empty()) throw std::runtime_error(kEmptyPassphrase);
  return TBlowfish(password);
}

constexpr TBuiltinRoutine kRoutines[] = {
    {"bfEncrypt", "function bfEncrypt(str, password: string): string;", TextCall<BfEncrypt>,
     "str encrypted with Blowfish under password (its first 56 bytes), carried as Base64 text. The "
     "text is padded with zero bytes to a multiple of 8 bytes and no salt is used, so equal texts "
     "give equal results; this hides a text from a casual reader and is no protection for secrets. "
     "An empty str gives an empty result; an empty password raises the run-time error 'Empty "
     "passphrase is not allowed in constructor'."},
    {"bfDecrypt", "function bfDecrypt(str, password: string): string;", TextCall<BfDecrypt>,
     "Decrypts a text made by bfEncrypt with the same password. The zero bytes that padded the "
     "text stay at the end of the result (remove them with strStripChar(s, #0)); a wrong password "
     "is not detected and gives other bytes. An empty str gives an empty result; an empty password "
     "raises 'Empty passphrase is not allowed in constructor'."},
};

}  // namespace

std::span<const TBuiltinRoutine> CipherRoutines() {
  return kRoutines;
}

TBlowfish::TBlowfish(std::string_view key) {
  if (key.size() > kMaxKeyBytes) key = key.substr(0, kMaxKeyBytes);
  std::copy(std::begin(pidigits::kInitialP), std::end(pidigits::kInitialP), p_.begin());
  for (size_t b = 0; b < 4; ++b)
    std::copy(std::begin(pidigits::kInitialS[b]), std::end(pidigits::kInitialS[b]), s_[b].begin());
  size_t k = 0;
  for (uint32_t& p : p_) {
    uint32_t word = 0;
    // k runs on from word to word and wraps at the end of the key: "abc" gives the words "abca",
    // "bcab", "cabc". The first byte lands highest here, unlike in LoadLE. The cast to uint8_t
    // stops a negative char from setting the higher bits of word.
    for (int i = 0; i < 4; ++i, k = (k + 1) % key.size())
      word = (word << 8) | static_cast<uint8_t>(key[k]);
    p ^= word;
  }
  // One zero block is encrypted again and again, and each result replaces two entries that the
  // next call already uses. That makes 9 calls for p_ and 512 for s_, spent anew for every
  // TBlowfish.
  uint32_t left = 0, right = 0;
  for (size_t i = 0; i < p_.size(); i += 2) {
    EncryptBlock(left, right);
    p_[i] = left;
    p_[i + 1] = right;
  }
  for (auto& box : s_)
    for (size_t i = 0; i < box.size(); i += 2) {
      EncryptBlock(left, right);
      box[i] = left;
      box[i + 1] = right;
    }
}

uint32_t TBlowfish::F(uint32_t x) const {
  return ((s_[0][x >> 24] + s_[1][(x >> 16) & 0xFF]) ^ s_[2][(x >> 8) & 0xFF]) + s_[3][x & 0xFF];
}

void TBlowfish::EncryptBlock(uint32_t& left, uint32_t& right) const {
  uint32_t l = left, r = right;
  for (size_t i = 0; i < kRounds; ++i) {
    l ^= p_[i];
    r ^= F(l);
    std::swap(l, r);
  }
  // Undoes the swap of the last round, so that the two remaining subkeys meet the right halves.
  std::swap(l, r);
  right = r ^ p_[kRounds];
  left = l ^ p_[kRounds + 1];
}

// Runs the same rounds with the subkeys backwards, 17 down to 2 in the loop and then 1 and 0. F
// needs no inverse, because its value is just XORed in again.
void TBlowfish::DecryptBlock(uint32_t& left, uint32_t& right) const {
  uint32_t l = left, r = right;
  for (size_t i = kRounds + 1; i > 1; --i) {
    l ^= p_[i];
    r ^= F(l);
    std::swap(l, r);
  }
  std::swap(l, r);
  right = r ^ p_[1];
  left = l ^ p_[0];
}

std::string BlowfishEncryptBytes(std::string_view text, std::string_view password) {
  const TBlowfish bf = KeyFrom(password);
  // The same rounding as in MapBlocks, so the final resize cuts nothing off; a smaller value would
  // lose cipher bytes.
  const size_t padded = (text.size() + kBlock - 1) / kBlock * kBlock;
  return MapBlocks(text, padded, [&](uint32_t& l, uint32_t& r) { bf.EncryptBlock(l, r); });
}

std::string BlowfishDecryptBytes(std::string_view cipher, std::string_view password) {
  const TBlowfish bf = KeyFrom(password);
  return MapBlocks(cipher, cipher.size(), [&](uint32_t& l, uint32_t& r) { bf.DecryptBlock(l, r); });
}

std::string BfEncrypt(std::string_view text, std::string_view password) {
  // Returns before the password is looked at, so an empty text with an empty password raises
  // nothing.
  if (text.empty()) return {};
  return Base64Encode(BlowfishEncryptBytes(text, password));
}

std::string BfDecrypt(std::string_view text, std::string_view password) {
  if (text.empty()) return {};
  // The padding stays in the result: "abc" comes back as 8 bytes, the text and five zero bytes.
  return BlowfishDecryptBytes(Base64Decode(text), password);
}

}  // namespace tarvo::builtins
