// The file version of a Windows executable or library, read from its version resource.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace tarvo::support {

class TVersionInfo {
 public:
  // Reads the version resource of [fileName]; a file without one leaves the object empty.
  explicit TVersionInfo(const std::string& fileName);
  // Reads the version resource of a file already open.
  explicit TVersionInfo(std::istream& file);
  TVersionInfo(const TVersionInfo&) = delete;  // FixedInfo points into Data
  TVersionInfo& operator=(const TVersionInfo&) = delete;

  // Major, minor, release and build, 16 bits each from the top; 0 without a version.
  uint64_t FileVersion() const;
  // "major.minor.release.build" of [version].
  static std::string VersionToText(uint64_t version);
  std::string FileVersionText() const { return VersionToText(FileVersion()); }

  std::vector<uint8_t> Data;  // the raw version resource
  bool Valid = false;         // the resource was read
  // The fixed file information block inside Data, or null when the resource has none.
  const uint8_t* FixedInfo = nullptr;

 private:
  void Read(std::istream& file);
  void FindFixedInfo();
};

}  // namespace tarvo::support
