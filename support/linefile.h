// Bounded line reading and whole-file replacement for the INI engine's text files.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/replacefile.h"

namespace tarvo::support {

// Raised when a file cannot be opened, read, written or replaced; the run-time turns it into
// its input/output error.
class EInOutError : public std::runtime_error {
 public:
  EInOutError(const std::string& path, std::error_code code);
  std::error_code Code() const { return FCode; }

 private:
  std::error_code FCode;
};

// Splits a stream of bytes, fed in chunks, into lines. A line ends at LF, CR LF or a lone CR;
// each line is cut to [maxLine] bytes and the rest of a longer line is skipped, so the memory
// held stays at [maxLine] bytes whatever the input holds.
class TLineCutter {
 public:
  using LineHandler = std::function<void(std::string_view)>;
  TLineCutter(size_t maxLine, LineHandler onLine);

  void Feed(std::string_view chunk);
  // Delivers the last line when the input does not end with a line break.
  void Finish();

 private:
  void EndLine();

  size_t FMaxLine;
  LineHandler FOnLine;
  std::string FLine;
  bool FHasLine = false;  // bytes seen since the last line end, so a final unterminated line counts
  bool FAfterCR = false;  // an LF right after a CR belongs to the same line end
};

// Reads [in] to its end through a buffer of [bufferSize] bytes and hands each line, cut as
// TLineCutter does, to [onLine]. False when reading failed; the lines before stay delivered.
bool ReadCutLines(std::istream& in, size_t maxLine, size_t bufferSize,
                  const TLineCutter::LineHandler& onLine);

// Reads the file at [path] through a buffer of [bufferSize] bytes and hands each line, cut as
// TLineCutter does, to [onLine]. Raises EInOutError when the file cannot be opened or read.
void ReadCutLines(const std::string& path, size_t maxLine, size_t bufferSize,
                  const TLineCutter::LineHandler& onLine);

// Writes a new content for [path] as platform::TFileReplacement does: into a temporary file
// in the same folder, renamed over the old file on Commit, so a failed write leaves the old
// file whole; in place where replacing would change what the file is (a device, a FIFO,
// another hard link, an owner the user cannot give). Every failure raises EInOutError; a
// replacement that was not committed removes its temporary file.
class TReplacingFile {
 public:
  TReplacingFile(const std::string& path, size_t bufferSize);
  TReplacingFile(const TReplacingFile&) = delete;
  TReplacingFile& operator=(const TReplacingFile&) = delete;

  void Write(std::string_view text);
  void Commit();

 private:
  void Flush();

  std::string FTarget;
  std::unique_ptr<platform::TFileReplacement> FFile;
  std::string FBuffer;
  size_t FBufferSize;
};

}  // namespace tarvo::support
