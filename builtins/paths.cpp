// File names taken apart as pure text; only ExtractShortPathName asks the file system.
#include "builtins/paths.h"

#include <algorithm>

#include "builtins/textparams.h"
#include "platform/files.h"

namespace tarvo::builtins {

namespace {

bool IsPathDelim(char c) {
  return c == '\\' || c == '/';
}

bool IsDelim(char c) {
  return IsPathDelim(c) || c == ':';
}

// The index just past the last path or drive delimiter: where the file-name part starts.
size_t NameStart(std::string_view name) {
  for (size_t i = name.size(); i > 0; --i)
    if (IsDelim(name[i - 1])) return i;
  return 0;
}

// The index of the extension's dot, or npos. A dot opening the file-name part starts none.
size_t ExtStart(std::string_view name) {
  const size_t start = NameStart(name);
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot <= start ? std::string_view::npos : dot;
}

constexpr TBuiltinRoutine kRoutines[] = {
    {"Backslash", "function Backslash(const Path : String) : String;", TextCall<Backslash>,
     "Path with a path delimiter added at its end unless it ends with one already; an empty Path "
     "stays empty. Both '\\' and '/' count as delimiters, and the delimiter added is the system's "
     "own: '/' on Linux, so Backslash('build') is 'build/' there."},
    {"ChangeFileExt", "function ChangeFileExt(const filename, ext : String) : String;",
     TextCall<ChangeFileExt>,
     "filename with its extension (from the last dot of the file-name part, dot included) replaced "
     "by ext, or ext appended when it has none. ext is used as written, so it normally starts with "
     "a dot: ChangeFileExt('app.exe', '.map') is 'app.map'. A leading dot (.profile) starts no "
     "extension."},
    {"ExtractFilePath", "function ExtractFilePath(const FileName: String): String;",
     TextCall<ExtractFilePath>,
     "The folder part of FileName: everything up to and including its last '\\', '/' or ':'; empty "
     "when it has none."},
    {"ExtractShortPathName", "function ExtractShortPathName(const filename : String) : String;",
     TextCall<ExtractShortPathName>,
     "On Windows the short (8.3) form of the name of an existing file or folder. Linux has no "
     "short names: the name itself when a file or folder exists there, else empty."},
    {"ExtractFileDir", "function ExtractFileDir(const filename : String) : String;",
     TextCall<ExtractFileDir>,
     "Like ExtractFilePath, without the last delimiter unless it belongs to a root: "
     "'C:\\dir\\file.txt' gives 'C:\\dir', 'C:\\file.txt' gives 'C:\\' and '/file.txt' gives '/'."},
    {"ExtractFileName", "function ExtractFileName(const filename : String) : String;",
     TextCall<ExtractFileName>,
     "The file-name part of filename: the text after its last '\\', '/' or ':'; the whole text "
     "when it has none."},
    {"ExtractFileExt", "function ExtractFileExt(const filename : String) : String;",
     TextCall<ExtractFileExt>,
     "The extension of filename with its dot ('.gz' for 'archive.tar.gz'), or empty when it has "
     "none; '.profile' has none."},
    {"ExtractFileDrive", "function ExtractFileDrive(const filename : String) : String;",
     TextCall<ExtractFileDrive>,
     "The drive of filename: 'C:' for 'C:\\dir', '\\\\server\\share' for a network name "
     "'\\\\server\\share\\dir' (and '//server/share' with slashes); empty otherwise, so always "
     "empty for a Linux path such as '/home/me'."},
};

}  // namespace

std::span<const TBuiltinRoutine> PathRoutines() {
  return kRoutines;
}

std::string Backslash(std::string_view path) {
  std::string out(path);
  if (!out.empty() && !IsPathDelim(out.back())) out += kPathDelim;
  return out;
}

std::string ChangeFileExt(std::string_view fileName, std::string_view ext) {
  std::string out(fileName.substr(0, ExtStart(fileName)));
  out += ext;
  return out;
}

std::string ExtractFilePath(std::string_view fileName) {
  return std::string(fileName.substr(0, NameStart(fileName)));
}

std::string ExtractFileDir(std::string_view fileName) {
  size_t end = NameStart(fileName);
  // A delimiter right after another one (or after the drive) belongs to the root: keep it.
  if (end > 1 && IsPathDelim(fileName[end - 1]) && !IsDelim(fileName[end - 2])) --end;
  return std::string(fileName.substr(0, end));
}

std::string ExtractFileName(std::string_view fileName) {
  return std::string(fileName.substr(NameStart(fileName)));
}

std::string ExtractFileExt(std::string_view fileName) {
  const size_t dot = ExtStart(fileName);
  return dot == std::string_view::npos ? std::string() : std::string(fileName.substr(dot));
}

std::string ExtractFileDrive(std::string_view fileName) {
  if (fileName.size() >= 2 && fileName[1] == ':') return std::string(fileName.substr(0, 2));
  if (fileName.size() < 2 || !IsPathDelim(fileName[0]) || !IsPathDelim(fileName[1])) return {};
  // \\server\share: stop at the delimiter after the share name.
  auto delim = std::find_if(fileName.begin() + 2, fileName.end(), IsPathDelim);
  if (delim != fileName.end()) delim = std::find_if(delim + 1, fileName.end(), IsPathDelim);
  return std::string(fileName.begin(), delim);
}

std::string ExtractShortPathName(std::string_view fileName) {
  if (fileName.empty()) return {};
  // Linux keeps no short names: an existing name is its own short form, as it was written.
  const std::string shortName = platform::ShortPathName(NativePath(fileName));
  return shortName.empty() ? std::string() : kPathDelim == '/' ? std::string(fileName) : shortName;
}

std::string NativePath(std::string_view fileName) {
  std::string out(fileName);
  std::replace(out.begin(), out.end(), '\\', kPathDelim);
  return out;
}

}  // namespace tarvo::builtins
