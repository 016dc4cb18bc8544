// Bounded line reading and whole-file replacement for the INI engine's text files.
#include "support/linefile.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <utility>

namespace tarvo::support {

namespace fs = std::filesystem;

namespace {

// Another process may pick the same temporary name; a few fresh random names settle that.
constexpr int kTempNameAttempts = 16;
constexpr const char* kTempPrefix = ".tarvo-save-";

std::error_code lastError() {
  return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

}  // namespace

EInOutError::EInOutError(const std::string& path, std::error_code code)
    : std::runtime_error(path + ": " + code.message()), FCode(code) {}

TLineCutter::TLineCutter(size_t maxLine, LineHandler onLine)
    : FMaxLine(maxLine), FOnLine(std::move(onLine)) {}

void TLineCutter::EndLine() {
  FOnLine(FLine);
  FLine.clear();
  FHasLine = false;
}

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
      const size_t room = FMaxLine - FLine.size();
      FLine.append(p, std::min(room, static_cast<size_t>(lineEnd - p)));
    }
    if (lineEnd == last) return;
    FAfterCR = *lineEnd == '\r';
    EndLine();
    p = lineEnd + 1;
  }
}

void TLineCutter::Finish() {
  if (FHasLine) EndLine();
  FAfterCR = false;
}

bool ReadCutLines(std::istream& in, size_t maxLine, size_t bufferSize,
                  const TLineCutter::LineHandler& onLine) {
  std::string buffer(bufferSize, '\0');
  TLineCutter cutter(maxLine, onLine);
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
    cutter.Feed(std::string_view(buffer.data(), static_cast<size_t>(in.gcount())));
  if (in.bad()) return false;
  cutter.Finish();
  return true;
}

void ReadCutLines(const std::string& path, size_t maxLine, size_t bufferSize,
                  const TLineCutter::LineHandler& onLine) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EInOutError(path, lastError());
  if (!ReadCutLines(in, maxLine, bufferSize, onLine)) throw EInOutError(path, lastError());
}

TReplacingFile::TReplacingFile(const std::string& path, size_t bufferSize)
    : FTarget(path), FBuffer(bufferSize, '\0') {
  std::error_code ec;
  // Renaming over a link would replace the link itself; the user meant the file it names.
  if (fs::is_symlink(FTarget, ec)) {
    fs::path real = fs::weakly_canonical(FTarget, ec);
    if (ec) throw EInOutError(path, ec);
    FTarget = real.string();
  }
  OpenTemporary();
}

TReplacingFile::~TReplacingFile() {
  Discard();
}

void TReplacingFile::OpenTemporary() {
  fs::path target(FTarget);
  std::random_device random;
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    // A name of its own length, so a file whose name is near the length limit can still be saved.
    fs::path temp = target.parent_path() / (kTempPrefix + std::to_string(random()));
    FTempName = temp.string();
    errno = 0;
    // "x": never reuse a file someone else is writing under the same name.
    FFile = std::fopen(FTempName.c_str(), "wbx");
    if (FFile != nullptr) break;
    if (errno != EEXIST) throw EInOutError(FTarget, lastError());
  }
  if (FFile == nullptr) throw EInOutError(FTarget, std::make_error_code(std::errc::file_exists));
  std::setvbuf(FFile, FBuffer.data(), _IOFBF, FBuffer.size());
}

void TReplacingFile::Discard() {
  if (FFile != nullptr) std::fclose(std::exchange(FFile, nullptr));
  std::error_code ignored;
  if (!FTempName.empty()) fs::remove(FTempName, ignored);
  FTempName.clear();
}

void TReplacingFile::Fail(std::error_code code) {
  Discard();
  throw EInOutError(FTarget, code);
}

void TReplacingFile::Write(std::string_view text) {
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), FFile) != text.size()) Fail(lastError());
}

void TReplacingFile::Commit() {
  errno = 0;
  if (std::fflush(FFile) != 0) Fail(lastError());
  std::error_code ec;
  fs::file_status old = fs::status(FTarget, ec);
  if (fs::exists(old)) {
    fs::permissions(FTempName, old.permissions(), fs::perm_options::replace, ec);
    if (ec) Fail(ec);
  }
  errno = 0;
  // Some file systems report a failed write only when the file is closed.
  if (std::fclose(std::exchange(FFile, nullptr)) != 0) Fail(lastError());
  fs::rename(FTempName, FTarget, ec);
  if (ec) Fail(ec);
  FTempName.clear();
}

}  // namespace tarvo::support
