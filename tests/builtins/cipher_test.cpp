// The cipher against the published Blowfish vectors and the properties stored texts rely on.
#include "builtins/cipher.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "builtins/base64.h"

namespace tarvo::builtins {
namespace {

// Checks the cipher at three levels: the block function on two 32-bit halves, the byte-string
// functions that read those halves little-endian, and the text functions that add zero padding and
// Base64. One table of 64-bit vectors feeds the first two levels, with numbers turned into strings
// most significant byte first. The text tests then fix output lengths, key length, repetition of
// equal blocks and the results for empty or wrong input.
std::string Bytes(uint64_t v) {
  std::string s(8, '\0');
  for (int i = 0; i < 8; ++i)
    s[i] = static_cast<char>((v >> (56 - 8 * i)) & 0xFF);
  return s;
}

// The same 8 bytes with each 4-byte half reversed: the standard big-endian block as the
// little-endian halves the script cipher reads.
std::string SwapHalves(std::string s) {
  // The bytes 01 23 45 67 89 AB CD EF become 67 45 23 01 EF CD AB 89. A second swap restores them.
  std::reverse(s.begin(), s.begin() + 4);
  std::reverse(s.begin() + 4, s.end());
  return s;
}

struct Vector {
  uint64_t key, plain, cipher;
};

constexpr Vector kVectors[] = {
    {0x0000000000000000, 0x0000000000000000, 0x4EF997456198DD78},
    {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0x51866FD5B85ECB8A},
    {0x3000000000000000, 0x1000000000000001, 0x7D856F9A613063F2},
    {0x1111111111111111, 0x1111111111111111, 0x2466DD878B963C9D},
    {0x0123456789ABCDEF, 0x1111111111111111, 0x61F9C3802281B096},
    {0xFEDCBA9876543210, 0x0123456789ABCDEF, 0x0ACEAB0FC6A0A28D},
    {0x7CA110454A1A6E57, 0x01A1D6D039776742, 0x59C68245EB05282B},
};

TEST(Blowfish, StandardVectorsOnTheBlockFunction) {
  for (const Vector& v : kVectors) {
    TBlowfish bf(Bytes(v.key));
    auto l = static_cast<uint32_t>(v.plain >> 32), r = static_cast<uint32_t>(v.plain);
    bf.EncryptBlock(l, r);
    // The left half is widened to 64 bits before the shift, because shifting a 32-bit value by 32
    // is undefined.
    EXPECT_EQ((uint64_t{l} << 32) | r, v.cipher) << std::hex << v.key;
    bf.DecryptBlock(l, r);
    EXPECT_EQ((uint64_t{l} << 32) | r, v.plain) << std::hex << v.key;
  }
}

TEST(Blowfish, StandardVectorsThroughTheLittleEndianHalves) {
  for (const Vector& v : kVectors) {
    const std::string plain = SwapHalves(Bytes(v.plain));
    const std::string cipher = BlowfishEncryptBytes(plain, Bytes(v.key));
    EXPECT_EQ(cipher, SwapHalves(Bytes(v.cipher))) << std::hex << v.key;
    EXPECT_EQ(BlowfishDecryptBytes(cipher, Bytes(v.key)), plain);
  }
}

TEST(Blowfish, OnlyTheFirst56KeyBytesCount) {
  const std::string key(56, 'k');
  EXPECT_EQ(BfEncrypt("some text", key + "X"), BfEncrypt("some text", key + "Y"));
  // With 55 bytes in front, the last character is key byte 56 and still counts; behind 56 bytes it
  // was byte 57 and did not.
  EXPECT_NE(BfEncrypt("some text", key.substr(1) + "X"),
            BfEncrypt("some text", key.substr(1) + "Y"));
}

TEST(BfEncrypt, LengthsAndPadding) {
  struct Case {
    // Text is filled up to whole 8-byte blocks before encoding: 9 bytes become 16, which take 24
    // Base64 characters.
    size_t textBytes, base64Chars;
  } cases[] = {{1, 12}, {7, 12}, {8, 12}, {9, 24}, {16, 24}, {17, 32}};
  for (const Case& c : cases) {
    const std::string text(c.textBytes, 'a');
    const std::string enc = BfEncrypt(text, "pw");
    EXPECT_EQ(enc.size(), c.base64Chars) << c.textBytes;
    // The outer remainder makes the fill 0 rather than 8 for a full block. Decryption leaves the
    // zero bytes on the text.
    const std::string padded = text + std::string((8 - c.textBytes % 8) % 8, '\0');
    EXPECT_EQ(BfDecrypt(enc, "pw"), padded) << c.textBytes;
  }
}

TEST(BfEncrypt, CodebookModeRepeatsEqualBlocks) {
  const std::string cipher = Base64Decode(BfEncrypt("ABCDEFGHABCDEFGH", "pw"));
  ASSERT_EQ(cipher.size(), 16u);
  EXPECT_EQ(cipher.substr(0, 8), cipher.substr(8));
  EXPECT_EQ(BfEncrypt("ABCDEFGH", "pw"), BfEncrypt("ABCDEFGH", "pw"));
}

TEST(BfEncrypt, EmptyTextAndEmptyPassword) {
  EXPECT_EQ(BfEncrypt("", ""), "");
  EXPECT_EQ(BfDecrypt("", ""), "");
  EXPECT_THROW(BfEncrypt("x", ""), std::runtime_error);
  // This text decodes to 8 zero bytes, one whole block, so a key is needed; empty text above
  // returns before the password matters.
  EXPECT_THROW(BfDecrypt("AAAAAAAAAAA=", ""), std::runtime_error);
}

TEST(BfDecrypt, ShortLastBlockIsZeroFilledAndWrongPasswordIsNotDetected) {
  const std::string enc = BfEncrypt("hello world", "right");
  EXPECT_NE(BfDecrypt(enc, "wrong"), BfDecrypt(enc, "right"));
  EXPECT_EQ(BfDecrypt(enc, "wrong").size(), 16u);
  // Three bytes of ciphertext decrypt as one zero-filled block cut back to three bytes.
  EXPECT_EQ(BfDecrypt("AAAA", "pw").size(), 3u);
}

}  // namespace
}  // namespace tarvo::builtins
