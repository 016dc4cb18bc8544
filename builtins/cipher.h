// The text cipher: Blowfish in codebook mode over little-endian halves, carried as Base64, and
// the bfEncrypt and bfDecrypt routines.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "builtins/builtin.h"

namespace tarvo::builtins {

std::span<const TBuiltinRoutine> CipherRoutines();

// The standard 16-round Blowfish function with its standard key schedule.
class TBlowfish {
 public:
  // Only the first kMaxKeyBytes bytes of [key] count; [key] must not be empty.
  explicit TBlowfish(std::string_view key);
  void EncryptBlock(uint32_t& left, uint32_t& right) const;
  void DecryptBlock(uint32_t& left, uint32_t& right) const;

  static constexpr size_t kMaxKeyBytes = 56;  // 448 bits, the algorithm's key limit

 private:
  uint32_t F(uint32_t x) const;
  std::array<uint32_t, 18> p_;
  std::array<std::array<uint32_t, 256>, 4> s_;
};

// Ciphertext bytes of [text] (zero-padded to whole blocks); raises on an empty password.
std::string BlowfishEncryptBytes(std::string_view text, std::string_view password);
// Plaintext bytes of [cipher], as many as [cipher] has; raises on an empty password.
std::string BlowfishDecryptBytes(std::string_view cipher, std::string_view password);

std::string BfEncrypt(std::string_view text, std::string_view password);
std::string BfDecrypt(std::string_view text, std::string_view password);

}  // namespace tarvo::builtins
