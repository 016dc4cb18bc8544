// Bounded line reading and whole-file replacement for the INI engine's text files.
#include "support/linefile.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <utility>

namespace tarvo::support {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTempPrefix = ".tarvo-save-";

// Code 0 would read as success in the error's message, so an errno that was never set becomes EIO.
std::error_code lastError() {
  return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

}  // namespace

EInOutError::EInOutError(const std::string& path, std::error_code code)
    : std::runtime_error(path + ": " + code.message()), FCode(code) {}

TLineCutter::TLineCutter(size_t maxLine, LineHandler onLine)
    : FMaxLine(maxLine), FOnLine(std::move(onLine)) {}

// FLine is reused for the next line, so a handler must copy what it keeps.
void TLineCutter::EndLine() {
  FOnLine(FLine);
  FLine.clear();
  FHasLine = false;
}

// State outlives the call, so a line or a CR LF pair may be split between chunks: "a\r" then "\nb"
// ends "a" once, with no blank line between, and leaves "b" open until a break or Finish.
void TLineCutter::Feed(std::string_view chunk) {
  const char* p = chunk.data();
  const char* const last = p + chunk.size();
  while (p != last) {
    if (FAfterCR && *p == '\n') {
      FAfterCR = false;
      ++p;
      continue;
    }
    FAfterCR = false;
    const char* lineEnd = std::find_if(p, last, [](char c) { return c == '\n' || c == '\r'; });
    if (lineEnd != p) {
      FHasLine = true;
      // FLine never exceeds FMaxLine, so this cannot wrap. With a limit of 255 and 200 characters
      // held, 55 more fit; the rest of the line is dropped, not carried into a new one.
      const size_t room = FMaxLine - FLine.size();
      FLine.append(p, std::min(room, static_cast<size_t>(lineEnd - p)));
    }
    if (lineEnd == last) return;
    FAfterCR = *lineEnd == '\r';
    EndLine();
    p = lineEnd + 1;
  }
}

// Hands over a last line that has no break; text ending in a break adds no blank line.
void TLineCutter::Finish() {
  if (FHasLine) EndLine();
  FAfterCR = false;
}

bool ReadCutLines(std::istream& in, size_t maxLine, size_t bufferSize,
                  const TLineCutter::LineHandler& onLine) {
  std::string buffer(bufferSize, '\0');
  TLineCutter cutter(maxLine, onLine);
  // The last, short read fails yet still delivers bytes, so gcount decides whether to go on.
  // bufferSize must be at least 1, since reading zero bytes succeeds without ever reaching the
  // end.
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
    cutter.Feed(std::string_view(buffer.data(), static_cast<size_t>(in.gcount())));
  // Reaching the end sets failbit as well, so only badbit means a read error; the unfinished line
  // is then not handed over.
  if (in.bad()) return false;
  cutter.Finish();
  return true;
}

void ReadCutLines(const std::string& path, size_t maxLine, size_t bufferSize,
                  const TLineCutter::LineHandler& onLine) {
  // Cleared so that lastError cannot report a code left by an earlier call.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EInOutError(path, lastError());
  if (!ReadCutLines(in, maxLine, bufferSize, onLine)) throw EInOutError(path, lastError());
}

TReplacingFile::TReplacingFile(const std::string& path, size_t bufferSize)
    : FTarget(path), FBufferSize(std::max<size_t>(bufferSize, 1)) {
  try {
    FFile = std::make_unique<platform::TFileReplacement>(path, kTempPrefix, 0666);
  } catch (const std::system_error& e) {
    throw EInOutError(path, e.code());
  }
  FBuffer.reserve(FBufferSize);
}

void TReplacingFile::Flush() {
  try {
    FFile->Write(FBuffer.data(), FBuffer.size());
  } catch (const std::system_error& e) {
    // Dropping the file makes later Write and Commit calls throw, so a partly written text is
    // never committed.
    FFile.reset();
    throw EInOutError(FTarget, e.code());
  }
  FBuffer.clear();
}

void TReplacingFile::Write(std::string_view text) {
  if (FFile == nullptr) throw EInOutError(FTarget, std::make_error_code(std::errc::io_error));
  // Flushing first keeps the text in order: with a buffer of 10 holding 8, a text of 5 sends out
  // the 8 and is then held itself.
  if (FBuffer.size() + text.size() > FBufferSize) Flush();
  if (text.size() >= FBufferSize) {
    FBuffer.assign(text);
    Flush();
    return;
  }
  FBuffer.append(text);
}

void TReplacingFile::Commit() {
  if (FFile == nullptr) throw EInOutError(FTarget, std::make_error_code(std::errc::io_error));
  Flush();
  try {
    FFile->Commit();
  } catch (const std::system_error& e) {
    FFile.reset();
    throw EInOutError(FTarget, e.code());
  }
  // A commit ends the object's use: another Write or Commit throws io_error.
  FFile.reset();
}

}  // namespace tarvo::support
