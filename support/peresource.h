// Finds the version resource of a Windows executable or library by reading its headers.
#pragma once

#include <cstdint>
#include <istream>
#include <vector>

namespace tarvo::support {

// Fields of PE files and their resources are little-endian, whatever the machine.
inline uint16_t ReadLE16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t ReadLE32(const uint8_t* p) {
  return static_cast<uint32_t>(ReadLE16(p)) | (static_cast<uint32_t>(ReadLE16(p + 2)) << 16);
}

// The version resource can hold no more: its length field is 16 bits wide.
constexpr size_t kMaxVersionResourceSize = 0xFFFF;

// Reads the raw version resource of the PE file [in] into [data]: the DOS header leads
// to the PE headers, their resource directory entry through the section table to the resource
// tree, and that tree (type 16, name 1, first language) to the data.
// False, with [data] empty, for a missing or unreadable file, any other kind of file, a file
// without version resource, or headers and offsets that do not fit the file. Reads only the
// structures it follows, never the whole file, and at most kMaxVersionResourceSize data bytes.
bool ReadVersionResource(std::istream& in, std::vector<uint8_t>& data);

}  // namespace tarvo::support
