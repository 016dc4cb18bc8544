// Finds the version resource of a Windows executable or library by reading its headers.
#include "support/peresource.h"

#include <algorithm>
#include <optional>

namespace tarvo::support {

namespace {

// Layout of the headers, as offsets from the start of each structure.
constexpr uint64_t kDosNewHeaderOffset = 0x3C;  // e_lfanew: where the PE signature lies
constexpr size_t kCoffHeaderSize = 20;
constexpr size_t kSectionHeaderSize = 40;
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr uint32_t kPe32DirectoryCount = 92;  // NumberOfRvaAndSizes in the optional header
constexpr uint32_t kPe32PlusDirectoryCount = 108;
constexpr uint32_t kResourceDirectory = 2;  // index of the resource table among the directories
constexpr size_t kResourceDirHeaderSize = 16;
constexpr size_t kResourceEntrySize = 8;
constexpr uint32_t kSubdirectoryBit = 0x80000000u;
constexpr uint32_t kNamedEntryBit = 0x80000000u;
constexpr uint32_t kVersionType = 16;
constexpr uint32_t kVersionName = 1;

// Random access to the file with every read checked against its size.
class FileBytes {
 public:
  explicit FileBytes(std::istream& in) : FIn(in) {
    if (!FIn) return;
    FIn.seekg(0, std::ios::end);
    std::streamoff end = FIn.tellg();
    FSize = end > 0 ? static_cast<uint64_t>(end) : 0;
  }

  bool Read(uint64_t offset, size_t count, std::vector<uint8_t>& out) {
    if (offset > FSize || count > FSize - offset) return false;
    out.resize(count);
    FIn.clear();
    FIn.seekg(static_cast<std::streamoff>(offset));
    FIn.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(count));
    return static_cast<size_t>(FIn.gcount()) == count;
  }

  std::optional<uint32_t> U32(uint64_t offset) {
    if (!Read(offset, 4, FScratch)) return std::nullopt;
    return ReadLE32(FScratch.data());
  }
  std::optional<uint16_t> U16(uint64_t offset) {
    if (!Read(offset, 2, FScratch)) return std::nullopt;
    return ReadLE16(FScratch.data());
  }

 private:
  std::istream& FIn;
  uint64_t FSize = 0;
  std::vector<uint8_t> FScratch;
};

struct Section {
  uint32_t VirtualAddress, VirtualSize, RawOffset, RawSize;
};

class PeReader {
 public:
  explicit PeReader(std::istream& in) : FFile(in) {}

  bool ReadVersion(std::vector<uint8_t>& data) {
    uint32_t resourceRva = 0;
    if (!ReadHeaders(resourceRva) || resourceRva == 0) return false;
    FRoot = resourceRva;
    return FindVersionData(data);
  }

 private:
  // DOS header, PE signature, COFF header, optional header and section table.
  bool ReadHeaders(uint32_t& resourceRva) {
    std::vector<uint8_t> b;
    if (!FFile.Read(0, 2, b) || b[0] != 'M' || b[1] != 'Z') return false;
    auto peOffset = FFile.U32(kDosNewHeaderOffset);
    if (!peOffset || !FFile.Read(*peOffset, 4 + kCoffHeaderSize, b)) return false;
    if (b[0] != 'P' || b[1] != 'E' || b[2] != 0 || b[3] != 0) return false;
    const uint16_t sectionCount = ReadLE16(&b[6]);
    const uint16_t optionalSize = ReadLE16(&b[20]);
    const uint64_t optional = uint64_t{*peOffset} + 4 + kCoffHeaderSize;
    if (!ReadResourceDirectory(optional, optionalSize, resourceRva)) return false;
    return ReadSections(optional + optionalSize, sectionCount);
  }

  bool ReadResourceDirectory(uint64_t optional, uint16_t optionalSize, uint32_t& resourceRva) {
    auto magic = FFile.U16(optional);
    if (!magic) return false;
    uint32_t countField;
    if (*magic == kPe32Magic)
      countField = kPe32DirectoryCount;
    else if (*magic == kPe32PlusMagic)
      countField = kPe32PlusDirectoryCount;
    else
      return false;
    const uint32_t entryOffset = countField + 4 + kResourceDirectory * 8;
    if (optionalSize < entryOffset + 8) return false;  // the header ends before the entry
    auto count = FFile.U32(optional + countField);
    if (!count || *count <= kResourceDirectory) return false;
    auto rva = FFile.U32(optional + entryOffset);
    if (!rva) return false;
    resourceRva = *rva;
    return true;
  }

  bool ReadSections(uint64_t offset, uint16_t count) {
    std::vector<uint8_t> b;
    if (!FFile.Read(offset, size_t{count} * kSectionHeaderSize, b)) return false;
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* h = &b[i * kSectionHeaderSize];
      FSections.push_back({ReadLE32(h + 12), ReadLE32(h + 8), ReadLE32(h + 20), ReadLE32(h + 16)});
    }
    return true;
  }

  // The file offset of an address in the loaded image, when a section's file data holds it.
  std::optional<uint64_t> FileOffset(uint32_t rva) const {
    for (const Section& s : FSections) {
      const uint64_t start = s.VirtualAddress;
      const uint64_t size = s.VirtualSize != 0 ? std::min(s.VirtualSize, s.RawSize) : s.RawSize;
      if (rva >= start && rva < start + size) return uint64_t{s.RawOffset} + (rva - start);
    }
    return std::nullopt;
  }

  // Walks the three fixed levels of the resource tree (type 16, name 1, first language). A tree
  // that points back into itself cannot make this loop: each level is visited once.
  bool FindVersionData(std::vector<uint8_t>& data) {
    auto names = Subdirectory(FRoot, kVersionType);
    if (!names) return false;
    auto languages = Subdirectory(*names, kVersionName);
    if (!languages) return false;
    auto leaf = Entry(*languages, std::nullopt);
    if (!leaf || (*leaf & kSubdirectoryBit) != 0) return false;
    return ReadData(FRoot + *leaf, data);
  }

  // The address of the directory that the entry with [id] of the directory at [dir] leads to.
  std::optional<uint64_t> Subdirectory(uint64_t dir, uint32_t id) {
    auto target = Entry(dir, id);
    if (!target || (*target & kSubdirectoryBit) == 0) return std::nullopt;
    return FRoot + (*target & ~kSubdirectoryBit);
  }

  // The OffsetToData field of the entry with [id] of the directory at address [dir], or of its
  // first entry when no [id] is asked for.
  std::optional<uint32_t> Entry(uint64_t dir, std::optional<uint32_t> id) {
    std::vector<uint8_t> b;
    if (!ReadAt(dir, kResourceDirHeaderSize, b)) return std::nullopt;
    const size_t count = size_t{ReadLE16(&b[12])} + ReadLE16(&b[14]);
    if (count == 0 || !ReadAt(dir + kResourceDirHeaderSize, count * kResourceEntrySize, b))
      return std::nullopt;
    if (!id) return ReadLE32(&b[4]);
    for (size_t i = 0; i < count; ++i) {
      const uint32_t name = ReadLE32(&b[i * kResourceEntrySize]);
      if ((name & kNamedEntryBit) == 0 && name == *id)
        return ReadLE32(&b[i * kResourceEntrySize + 4]);
    }
    return std::nullopt;
  }

  // Reads [count] bytes at an address of the loaded image.
  bool ReadAt(uint64_t address, size_t count, std::vector<uint8_t>& out) {
    if (address > UINT32_MAX) return false;
    auto offset = FileOffset(static_cast<uint32_t>(address));
    return offset && FFile.Read(*offset, count, out);
  }

  // A data entry holds the address and size of the resource itself.
  bool ReadData(uint64_t entry, std::vector<uint8_t>& data) {
    std::vector<uint8_t> b;
    if (!ReadAt(entry, 8, b)) return false;
    auto offset = FileOffset(ReadLE32(&b[0]));
    const size_t size = std::min<size_t>(ReadLE32(&b[4]), kMaxVersionResourceSize);
    return size != 0 && offset && FFile.Read(*offset, size, data);
  }

  FileBytes FFile;
  std::vector<Section> FSections;
  uint64_t FRoot = 0;  // address of the resource tree's root directory
};

}  // namespace

bool ReadVersionResource(std::istream& in, std::vector<uint8_t>& data) {
  data.clear();
  PeReader reader(in);
  if (reader.ReadVersion(data)) return true;
  data.clear();
  return false;
}

}  // namespace tarvo::support
