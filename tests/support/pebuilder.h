// Builds small PE files with a version resource, and damaged variants of them, for the tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvo::support::test {

struct PeOptions {
  bool Pe32Plus = false;
  bool WithResources = true;
  bool WithVersion = true;  // the resource tree holds a type-16 entry
  uint32_t VersionName = 1;
  uint32_t FileVersionMs = 0x00010002;
  uint32_t FileVersionLs = 0x00030004;
  uint32_t Signature = 0xFEEF04BD;
  uint16_t ValueLength = 52;
};

// Offsets of the parts that the damaged variants change.
struct PeLayout {
  size_t PeHeader;          // "PE\0\0"
  size_t ResourceRvaField;  // resource directory address in the optional header
  size_t SectionHeader;     // the one section's header
  size_t ResourceStart;     // file offset of the resource tree
  size_t NameDirEntry;      // the second-level directory's entry (name -> language directory)
  size_t DataEntry;         // the leaf's data entry
};

class PeBuilder {
 public:
  static constexpr uint32_t kResourceRva = 0x1000;
  static constexpr size_t kResourceFileOffset = 0x200;

  explicit PeBuilder(const PeOptions& o) : FOptions(o) { Build(); }
  const std::vector<uint8_t>& Bytes() const { return FBytes; }
  const PeLayout& Layout() const { return FLayout; }
  std::string Text() const { return std::string(FBytes.begin(), FBytes.end()); }

 private:
  void Put16(size_t at, uint32_t v) {
    Grow(at + 2);
    FBytes[at] = static_cast<uint8_t>(v);
    FBytes[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  void Put32(size_t at, uint32_t v) {
    Put16(at, v & 0xFFFF);
    Put16(at + 2, v >> 16);
  }
  void Grow(size_t n) {
    if (FBytes.size() < n) FBytes.resize(n, 0);
  }

  void Build() {
    const size_t pe = 0x40;
    FBytes.assign(pe, 0);
    FBytes[0] = 'M';
    FBytes[1] = 'Z';
    Put32(0x3C, pe);
    Put32(pe, 0x00004550);  // "PE\0\0"
    const size_t coff = pe + 4;
    Put16(coff, FOptions.Pe32Plus ? 0x8664 : 0x14C);
    Put16(coff + 2, 1);  // one section
    const uint16_t optionalSize = FOptions.Pe32Plus ? 240 : 224;
    Put16(coff + 16, optionalSize);
    const size_t optional = coff + 20;
    Put16(optional, FOptions.Pe32Plus ? 0x20B : 0x10B);
    const size_t dirs = optional + (FOptions.Pe32Plus ? 112 : 96);
    Put32(dirs - 4, 16);  // NumberOfRvaAndSizes
    FLayout.PeHeader = pe;
    FLayout.ResourceRvaField = dirs + 2 * 8;
    const size_t section = optional + optionalSize;
    FLayout.SectionHeader = section;
    FBytes.resize(section + 40, 0);
    std::copy_n(".rsrc", 5, FBytes.begin() + static_cast<long>(section));
    FLayout.ResourceStart = kResourceFileOffset;
    const size_t end = FOptions.WithResources ? BuildResources() : kResourceFileOffset + 16;
    Put32(section + 8, static_cast<uint32_t>(end - kResourceFileOffset));   // VirtualSize
    Put32(section + 12, kResourceRva);                                      // VirtualAddress
    Put32(section + 16, static_cast<uint32_t>(end - kResourceFileOffset));  // SizeOfRawData
    Put32(section + 20, kResourceFileOffset);                               // PointerToRawData
    if (FOptions.WithResources) {
      Put32(FLayout.ResourceRvaField, kResourceRva);
      Put32(FLayout.ResourceRvaField + 4, static_cast<uint32_t>(end - kResourceFileOffset));
    }
    Grow(end);
  }

  // Root (type) -> name directory -> language directory -> data entry -> version block.
  size_t BuildResources() {
    const size_t root = kResourceFileOffset;
    const size_t names = root + 0x20, languages = root + 0x40, data = root + 0x60;
    const size_t block = root + 0x80;
    auto dir = [&](size_t at, uint32_t id, uint32_t target) {
      Put16(at + 14, 1);  // one ID entry
      Put32(at + 16, id);
      Put32(at + 20, target);
    };
    dir(root, FOptions.WithVersion ? 16 : 3, 0x80000000u | static_cast<uint32_t>(names - root));
    dir(names, FOptions.VersionName, 0x80000000u | static_cast<uint32_t>(languages - root));
    dir(languages, 0x409, static_cast<uint32_t>(data - root));
    FLayout.NameDirEntry = names + 16;
    FLayout.DataEntry = data;
    const size_t blockSize = BuildVersionBlock(block);
    Put32(data, kResourceRva + static_cast<uint32_t>(block - root));
    Put32(data + 4, static_cast<uint32_t>(blockSize));
    return block + blockSize;
  }

  size_t BuildVersionBlock(size_t at) {
    const std::string key = "VS_VERSION_INFO";
    size_t pos = at + 6;
    for (char c : key) {
      Put16(pos, static_cast<uint8_t>(c));
      pos += 2;
    }
    Put16(pos, 0);
    pos += 2;
    pos = (pos + 3) & ~size_t{3};
    Put32(pos, FOptions.Signature);
    Put32(pos + 4, 0x00010000);
    Put32(pos + 8, FOptions.FileVersionMs);
    Put32(pos + 12, FOptions.FileVersionLs);
    Put32(pos + 16, 0x00090009);  // product version, never taken for the file version
    Put32(pos + 20, 0x00090009);
    const size_t size = pos + 52 - at;
    Put16(at, static_cast<uint32_t>(size));
    Put16(at + 2, FOptions.ValueLength);
    return size;
  }

  PeOptions FOptions;
  std::vector<uint8_t> FBytes;
  PeLayout FLayout{};
};

}  // namespace tarvo::support::test
