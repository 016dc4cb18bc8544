// The file version of a Windows executable or library, read from its version resource.
#include "support/versioninfo.h"

#include <cstdio>
#include <fstream>

#include "support/peresource.h"

namespace tarvo::support {

namespace {

// The root block: length, value length and type (16 bits each), a NUL-terminated UTF-16 key,
// padding to 32 bits, then its value, the fixed file information.
constexpr size_t kBlockHeaderSize = 6;
constexpr size_t kFixedInfoSize = 52;
constexpr uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr size_t kFileVersionMsOffset = 8;
constexpr size_t kFileVersionLsOffset = 12;

}  // namespace

TVersionInfo::TVersionInfo(const std::string& fileName) {
  std::ifstream file(fileName, std::ios::binary);
  if (file) Read(file);
}

TVersionInfo::TVersionInfo(std::istream& file) {
  Read(file);
}

void TVersionInfo::Read(std::istream& file) {
  if (!ReadVersionResource(file, Data)) return;
  Valid = true;
  FindFixedInfo();
}

void TVersionInfo::FindFixedInfo() {
  const size_t size = Data.size();
  if (size < kBlockHeaderSize) return;
  const size_t length = ReadLE16(&Data[0]);
  const size_t valueLength = ReadLE16(&Data[2]);
  if (length > size || valueLength < kFixedInfoSize) return;
  size_t pos = kBlockHeaderSize;
  while (pos + 2 <= length && ReadLE16(&Data[pos]) != 0)
    pos += 2;
  pos = (pos + 2 + 3) & ~size_t{3};  // past the key's NUL, then to the 32-bit boundary
  if (pos + kFixedInfoSize > length) return;
  if (ReadLE32(&Data[pos]) != kFixedInfoSignature) return;
  FixedInfo = &Data[pos];
}

uint64_t TVersionInfo::FileVersion() const {
  if (!Valid || FixedInfo == nullptr) return 0;
  return (uint64_t{ReadLE32(FixedInfo + kFileVersionMsOffset)} << 32) |
         ReadLE32(FixedInfo + kFileVersionLsOffset);
}

std::string TVersionInfo::VersionToText(uint64_t version) {
  char text[32];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", static_cast<unsigned>((version >> 48) & 0xFFFF),
                static_cast<unsigned>((version >> 32) & 0xFFFF),
                static_cast<unsigned>((version >> 16) & 0xFFFF),
                static_cast<unsigned>(version & 0xFFFF));
  return text;
}

}  // namespace tarvo::support
