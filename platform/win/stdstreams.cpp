// Standard streams over the process's standard handles. Output to a console goes through
// WriteConsoleW, so UTF-8 text shows right whatever the console's code page; everything else
// gets the bytes as they are, line ends included.
#include "platform/stdstreams.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>

#include "platform/input_lines.h"
#include "platform/win/wide.h"

namespace tarvo::platform {
namespace {

constexpr DWORD kChunk = 65536;

// The longest UTF-8 sequence: a piece for the console never ends inside one.
constexpr size_t kMaxSequence = 4;

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// Where a piece of [text] may end without cutting a character.
size_t CharacterBoundary(std::string_view text, size_t limit) {
  if (limit >= text.size()) return text.size();
  size_t cut = limit;
  while (cut > 0 && limit - cut < kMaxSequence &&
         (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;
  return cut > 0 ? cut : limit;
}

int WriteAll(DWORD which, std::string_view text) {
  const HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return 0;
  if (IsConsole(handle)) {
    while (!text.empty()) {
      const size_t cut = CharacterBoundary(text, kChunk);
      const std::wstring wide = win::Widen(text.substr(0, cut));
      DWORD n = 0;
      if (!WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &n, nullptr))
        return static_cast<int>(GetLastError());
      text.remove_prefix(cut);
    }
    return 0;
  }
  while (!text.empty()) {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(text.size(), 1u << 30));
    if (!WriteFile(handle, text.data(), want, &n, nullptr)) return static_cast<int>(GetLastError());
    text.remove_prefix(n);
  }
  return 0;
}

HANDLE Input() {
  return GetStdHandle(STD_INPUT_HANDLE);
}

// One read of standard input; 0 at its end or on an error.
int64_t ReadSome(char* buffer, size_t size) {
  DWORD n = 0;
  const DWORD want = static_cast<DWORD>(std::min<size_t>(size, kChunk));
  return ReadFile(Input(), buffer, want, &n, nullptr) ? n : 0;
}

void SeekTo(int64_t offset) {
  LARGE_INTEGER to{};
  to.QuadPart = offset;
  SetFilePointerEx(Input(), to, nullptr, FILE_BEGIN);
}

}  // namespace

void GuardStandardStreams() {
  const DWORD which[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (DWORD w : which) {
    const HANDLE h = GetStdHandle(w);
    if (h != nullptr && h != INVALID_HANDLE_VALUE) continue;
    const HANDLE null =
        CreateFileW(L"NUL", w == STD_INPUT_HANDLE ? GENERIC_READ : GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (null != INVALID_HANDLE_VALUE) SetStdHandle(w, null);
  }
  // What still goes through the C runtime keeps its bytes: no LF becomes CR LF on the way.
  for (FILE* stream : {stdin, stdout, stderr})
    _setmode(_fileno(stream), _O_BINARY);
}

int WriteStandardOutput(std::string_view text) {
  return WriteAll(STD_OUTPUT_HANDLE, text);
}

int WriteStandardError(std::string_view text) {
  return WriteAll(STD_ERROR_HANDLE, text);
}

bool ReadStandardInputLine(std::string& line) {
  const HANDLE in = Input();
  LARGE_INTEGER zero{}, start{};
  const bool seekable =
      GetFileType(in) == FILE_TYPE_DISK && SetFilePointerEx(in, zero, &start, FILE_CURRENT);
  return ReadInputLine(ReadSome, SeekTo, seekable ? start.QuadPart : -1, line);
}

std::string ReadStandardInputAll() {
  return ReadInputAll(ReadSome);
}

}  // namespace tarvo::platform
