// Decodes arbitrary text as Base64 and runs the cipher both ways over it: any crash or
// undefined behaviour is a fault, and the cipher must give back what it was given.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "builtins/base64.h"
#include "builtins/cipher.h"

namespace {

// The first byte chooses the password length, so passwords of every size meet every text.
constexpr size_t kMaxPassword = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarvo::builtins;
  if (size == 0) return 0;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const size_t passwordSize = std::min<size_t>(data[0] % kMaxPassword + 1, size - 1);
  const std::string_view password = all.substr(1, passwordSize);
  const std::string_view text = all.substr(1 + passwordSize);

  const std::string decoded = Base64Decode(text);
  if (Base64Decode(Base64Encode(decoded)) != decoded) std::abort();
  if (password.empty()) return 0;
  BfDecrypt(std::string(text), std::string(password));
  const std::string sealed = BfEncrypt(text, password);
  const std::string opened = BfDecrypt(sealed, password);
  if (opened.compare(0, text.size(), text) != 0 || opened.size() % 8 != 0) std::abort();
  return 0;
}
