// Bounded line reading and whole-file replacement for the INI engine's text files.
#include "support/linefile.h"

#include <cerrno>
#include <filesystem>
#include <memory>
#include <random>

namespace tarvo::support {

namespace fs = std::filesystem;

namespace {

// Another process may pick the same temporary name; a few fresh random names settle that.
constexpr int kTempNameAttempts = 16;
constexpr const char* kTempPrefix = ".tarvo-save-";

// A failed call may leave errno at 0, which would read as success, so EIO stands in. Callers zero
// errno beforehand to keep out a stale code.
std::error_code lastError() {
  return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

EInOutError::EInOutError(const std::string& path, std::error_code code)
    : std::runtime_error(path + ": " + code.message()), FCode(code) {}

TLineCutter::TLineCutter(size_t maxLine, LineHandler onLine)
    : FMaxLine(maxLine), FOnLine(std::move(onLine)) {}

// The handler gets a view of FLine, which is cleared right after the call, so a handler that keeps
// the text must copy it.
void TLineCutter::EndLine() {
  FOnLine(FLine);
  FLine.clear();
  FHasLine = false;
}

void TLineCutter::Feed(std::string_view chunk) {
  for (char c : chunk) {
    if (c == '\n') {
      // The CR has already delivered this line. The flag is a member, so a CR LF pair split
      // between two chunks still counts once; "a\r\n\n" gives "a" and one empty line.
      if (FAfterCR) {
        FAfterCR = false;
        continue;
      }
      EndLine();
    } else if (c == '\r') {
      FAfterCR = true;
      EndLine();
    } else {
      FAfterCR = false;
      FHasLine = true;
      // With a limit of 3, "abcdef" is delivered as "abc".
      if (FLine.size() < FMaxLine) FLine.push_back(c);
    }
  }
}

void TLineCutter::Finish() {
  if (FHasLine) EndLine();
  FAfterCR = false;
}

void ReadCutLines(const std::string& path, size_t maxLine, size_t bufferSize,
                  const TLineCutter::LineHandler& onLine) {
  errno = 0;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) throw EInOutError(path, lastError());
  std::string buffer(bufferSize, '\0');
  TLineCutter cutter(maxLine, onLine);
  for (;;) {
    size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
    cutter.Feed(std::string_view(buffer.data(), got));
    // A short read means end of file or an error, which ferror tells apart below. After an error,
    // complete lines have already been delivered, but the unfinished one is not. The buffer size
    // must be above 0 for this test to end the loop.
    if (got < buffer.size()) break;
  }
  if (std::ferror(file.get())) throw EInOutError(path, lastError());
  cutter.Finish();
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
  // Runs after the link is resolved, so the temporary file lies in the real target's folder and
  // the rename stays within it.
  OpenTemporary();
}

TReplacingFile::~TReplacingFile() {
  // A null FFile means Commit or Fail has already closed the stream and dealt with the temporary
  // file.
  if (FFile == nullptr) return;
  std::fclose(FFile);
  std::error_code ignored;
  fs::remove(FTempName, ignored);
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
    // Only a name clash is worth another attempt.
    if (errno != EEXIST) throw EInOutError(FTarget, lastError());
  }
  if (FFile == nullptr) throw EInOutError(FTarget, std::make_error_code(std::errc::file_exists));
  // setvbuf must come before any other operation on the stream, and FBuffer must keep its storage
  // while the stream is open.
  std::setvbuf(FFile, FBuffer.data(), _IOFBF, FBuffer.size());
}

void TReplacingFile::Fail(std::error_code code) {
  std::fclose(FFile);
  // Cleared before the throw so that the destructor does not close the stream again.
  FFile = nullptr;
  std::error_code ignored;
  fs::remove(FTempName, ignored);
  throw EInOutError(FTarget, code);
}

void TReplacingFile::Write(std::string_view text) {
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), FFile) != text.size()) Fail(lastError());
}

void TReplacingFile::Commit() {
  errno = 0;
  // Forces buffered bytes out, so a full disk is reported while the old file is still in place.
  if (std::fflush(FFile) != 0) Fail(lastError());
  std::error_code ec;
  fs::file_status old = fs::status(FTarget, ec);
  if (fs::exists(old)) {
    fs::permissions(FTempName, old.permissions(), fs::perm_options::replace, ec);
    if (ec) Fail(ec);
  }
  std::FILE* file = FFile;
  // fclose ends the stream even when it fails, so the destructor must no longer see it.
  FFile = nullptr;
  errno = 0;
  if (std::fclose(file) != 0) {
    std::error_code closeError = lastError();
    fs::remove(FTempName, ec);
    throw EInOutError(FTarget, closeError);
  }
  fs::rename(FTempName, FTarget, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(FTempName, ignored);
    throw EInOutError(FTarget, ec);
  }
}

}  // namespace tarvo::support
