// Base64 against the RFC 4648 vectors and the lenient decoding scripts rely on.
#include "builtins/base64.h"

#include <gtest/gtest.h>

namespace tarvo::builtins {
namespace {

TEST(Base64, Rfc4648Vectors) {
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(Base64Encode(plain), encoded);
    EXPECT_EQ(Base64Decode(encoded), plain);
  }
}

TEST(Base64, EveryByteValueRoundTrips) {
  std::string all;
  for (int i = 0; i < 256; ++i)
    all += static_cast<char>(i);
  EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
}

TEST(Base64, LenientDecoding) {
  const std::pair<std::string, std::string> cases[] = {
      {"YW Jj", "abc"},           // blanks skipped
      {"YW\r\nJj", "abc"},        // line breaks skipped
      {"Y!W*J#j", "abc"},         // any foreign character skipped
      {"YQ==YWJj", "a"},          // decoding stops at the padded group
      {"YWJjYQ=x", "abca"},       // "=" third: one byte
      {"YWJjYWI=YWJj", "abcab"},  // "=" fourth: two bytes
      {"YWJj=QAA", "abc"},        // "=" first: nothing
      {"YWJjY=AA", "abc"},        // "=" second: nothing
      {"YWJjYQ", "abca"},         // unpadded tail keeps its whole bytes
      {"YWJjY", "abc"},           // a lone character carries no byte
      {"====", ""},
  };
  for (const auto& [encoded, plain] : cases)
    EXPECT_EQ(Base64Decode(encoded), plain) << encoded;
}

}  // namespace
}  // namespace tarvo::builtins
