// The INI file engine: a whole INI file held in memory, read once and written back when changed.
#include "support/bigini.h"

#include <filesystem>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "engine/executor/pshelpers.h"
#include "platform/files.h"

namespace tarvo::support {

namespace {

using executor::FastUppercase;
using executor::IntToStr;

// A Count beyond this is a damaged file, not a list: reading stops there so that one line of a
// hostile file cannot make the reader append billions of defaults.
constexpr int32_t kMaxNumberedListItems = 1000000;

// A stream brings its own buffer, so it is read in small chunks rather than through the file
// text buffer.
constexpr size_t kStreamChunkSize = 4096;

// The old end-of-file mark; a line of only this character reads as empty.
constexpr char kEndOfFileMark = '\x1A';

std::string_view cut(std::string_view s) {
  return s.substr(0, TBigIniFile::kMaxShortString);
}

// The text before the first "=", or false for a line without one.
bool lineKey(std::string_view line, std::string_view& key) {
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  key = line.substr(0, eq);
  return true;
}

// A written text becomes part of one line: a line break in it would start a line of its own
// (another key, or a section header), so it is refused rather than written.
void checkLineText(const char* what, std::string_view text) {
  if (text.find_first_of("\r\n") != std::string_view::npos)
    throw std::invalid_argument(std::string("INI ") + what + " holds a line break");
}

// A key also ends at its first "=", and a line starting with "[" may read as a section header.
void checkKey(std::string_view key) {
  checkLineText("key", key);
  if (key.find('=') != std::string_view::npos || key.front() == '[')
    throw std::invalid_argument("INI key \"" + std::string(key) +
                                "\" holds \"=\" or starts with \"[\"");
}

int findKey(const TStrings& lines, std::string_view key) {
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view k;
    if (lineKey(lines[i], k) && SameText(k, key)) return static_cast<int>(i);
  }
  return -1;
}

// The number that a numbered-list key spells, as IntToStr writes it, or 0 for any other key.
int64_t listNumber(std::string_view key) {
  if (key.empty() || key.size() > 10 || key[0] < '1' || key[0] > '9') return 0;
  int64_t n = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Adds the sections of a file, line by line, to a section list. Later sections whose names repeat
// an earlier one are dropped; skipping them while reading keeps a file of repeated headers from
// filling memory first. Throws TooManyLines past kMaxLoadedLines.
struct TooManyLines {};

class SectionReader {
 public:
  explicit SectionReader(TSectionList& sections) : FSections(sections) {
    for (int i = 0; i < sections.Count(); ++i)
      FSeen.insert(FastUppercase(sections[i].Name));
  }

  void operator()(std::string_view line) {
    if (line.empty() || (line.size() == 1 && line[0] == kEndOfFileMark)) return;
    if (++FHeld > TBigIniFile::kMaxLoadedLines) throw TooManyLines();
    if (line.front() == '[' && line.back() == ']') {
      std::string_view name = line.substr(1, line.size() - 2);
      FKept = !FSeen.insert(FastUppercase(name)).second;
      if (!FKept) FCurrent = FSections.Add(std::string(name));
    }
    // A later section of an earlier name is kept, header and all, after the last section read.
    TStrings& to = FCurrent < 0 ? FSections.Preamble
                   : FKept      ? FSections[FCurrent].Kept
                                : FSections[FCurrent].Lines;
    if (FKept || FCurrent < 0 || line.front() != '[' || line.back() != ']') to.emplace_back(line);
  }

 private:
  TSectionList& FSections;
  std::unordered_set<std::string> FSeen;
  // The section lines go to; -1 before the first header (the preamble).
  int FCurrent = -1;
  bool FKept = false;  // within a later section of an earlier name
  size_t FHeld = 0;
};

}  // namespace

int TSectionList::IndexOf(std::string_view name) {
  const int count = Count();
  if (PrevIndex < 0 || PrevIndex >= count) PrevIndex = 0;
  for (int n = 0; n < count; ++n) {
    int i = (PrevIndex + n) % count;
    if (SameText(FItems[static_cast<size_t>(i)].Name, name)) {
      PrevIndex = i;
      return i;
    }
  }
  return -1;
}

int TSectionList::Add(std::string name) {
  FItems.push_back(Item{std::move(name), {}, {}});
  return Count() - 1;
}

void TSectionList::Delete(int index) {
  // What was kept after the section stays where it was in the file.
  TStrings& kept = FItems[static_cast<size_t>(index)].Kept;
  TStrings& to = index > 0 ? FItems[static_cast<size_t>(index) - 1].Kept : Preamble;
  to.insert(to.end(), kept.begin(), kept.end());
  FItems.erase(FItems.begin() + index);
}

void TSectionList::Clear() {
  FItems.clear();
  Preamble.clear();
  PrevIndex = 0;
}

TBigIniFile::TBigIniFile(std::string_view fileName) {
  SetFileName(fileName);
}

TBigIniFile::~TBigIniFile() {
  try {
    UpdateFile();
  } catch (const EInOutError&) {
    // Nowhere to report it from here; the old file is still whole.
  }
}

void TBigIniFile::SetFileName(std::string_view fileName) {
  UpdateFile();
  Sections.Clear();
  FFileName = cut(fileName);
  if (!FFileName.empty()) LoadFromFile(FFileName);
  // Dropping duplicate sections while loading is no change of its own.
  HasChanged = false;
}

void TBigIniFile::LoadFromFile(std::string_view fileName) {
  PrevSection = 0;
  const std::string path(fileName);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  try {
    ReadCutLines(path, kMaxShortString, TextBufferSize, SectionReader(Sections));
  } catch (const TooManyLines&) {
    throw EInOutError(path, std::make_error_code(std::errc::file_too_large));
  }
}

bool TBigIniFile::LoadFromStream(std::istream& in) {
  PrevSection = 0;
  try {
    return ReadCutLines(in, kMaxShortString, kStreamChunkSize, SectionReader(Sections));
  } catch (const TooManyLines&) {
    return false;
  }
}

// Starts at PrevSection and wraps around, so repeated access to one section costs one comparison.
int TBigIniFile::FindSection(std::string_view section, bool create) {
  const int count = Sections.Count();
  if (PrevSection < 0 || PrevSection >= count) PrevSection = 0;
  for (int n = 0; n < count; ++n) {
    int i = (PrevSection + n) % count;
    if (SameText(Sections[i].Name, section)) {
      PrevSection = i;
      return i;
    }
  }
  if (!create) return -1;
  PrevSection = Sections.Add(std::string(section));
  return PrevSection;
}

std::string TBigIniFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) {
  int s = FindSection(cut(section), false);
  if (s >= 0) {
    const TStrings& lines = Sections[s].Lines;
    int k = findKey(lines, cut(key));
    if (k >= 0) {
      const std::string& line = lines[static_cast<size_t>(k)];
      return line.substr(line.find('=') + 1);
    }
  }
  return std::string(cut(defaultValue));
}

void TBigIniFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
  section = cut(section);
  key = cut(key);
  value = cut(value);
  if (key.empty()) {
    if (section.empty() && value.empty())
      UpdateFile();
    else
      EraseSection(section);
    return;
  }
  checkLineText("section name", section);
  checkKey(key);
  checkLineText("value", value);
  std::string line(key);
  line += '=';
  line += value;
  line.resize(std::min(line.size(), kMaxShortString));

  TStrings& lines = Sections[FindSection(section, true)].Lines;
  int k = findKey(lines, key);
  if (k < 0) {
    lines.push_back(std::move(line));
    HasChanged = true;
  } else if (lines[static_cast<size_t>(k)] != line) {
    lines[static_cast<size_t>(k)] = std::move(line);
    HasChanged = true;
  }
}

int32_t TBigIniFile::ReadInteger(std::string_view section, std::string_view key,
                                 int32_t defaultValue) {
  std::string s = ReadString(section, key, "");
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s = "$" + s.substr(2);
  int32_t value = 0;
  return TryStrToInt32(s, value) ? value : defaultValue;
}

void TBigIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, IntToStr(value));
}

bool TBigIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TBigIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

TColor TBigIniFile::ReadColor(std::string_view section, std::string_view key, TColor defaultValue) {
  return StringToColor(ReadString(section, key, ColorToString(defaultValue)));
}

void TBigIniFile::WriteColor(std::string_view section, std::string_view key, TColor value) {
  WriteString(section, key, ColorToString(value));
}

void TBigIniFile::ReadSection(std::string_view section, TStrings& strings) {
  int s = Sections.IndexOf(cut(section));
  if (s < 0) return;
  for (const std::string& line : Sections[s].Lines) {
    std::string_view key;
    strings.emplace_back(lineKey(line, key) ? key : std::string_view());
  }
}

void TBigIniFile::ReadSections(TStrings& strings) {
  strings.clear();
  for (int i = 0; i < Sections.Count(); ++i)
    strings.push_back(Sections[i].Name);
}

void TBigIniFile::ReadSectionValues(std::string_view section, TStrings& strings) {
  int s = FindSection(cut(section), false);
  if (s < 0) return;
  const TStrings& lines = Sections[s].Lines;
  strings.insert(strings.end(), lines.begin(), lines.end());
}

void TBigIniFile::EraseSection(std::string_view section) {
  int s = Sections.IndexOf(cut(section));
  if (s < 0) return;
  Sections.Delete(s);
  Sections.PrevIndex = 0;
  HasChanged = true;
  if (PrevSection >= Sections.Count()) PrevSection = 0;
}

void TBigIniFile::DeleteKey(std::string_view section, std::string_view key) {
  TStrings& lines = Sections[FindSection(cut(section), true)].Lines;
  int k = findKey(lines, cut(key));
  if (k < 0) return;
  lines.erase(lines.begin() + k);
  HasChanged = true;
}

void TBigIniFile::ForEachOutputLine(const std::function<void(std::string_view)>& emit) {
  // Blank lines are not kept: one follows each section and each block of kept lines.
  auto emitKept = [&](const TStrings& lines) {
    for (const std::string& line : lines)
      emit(line);
    if (!lines.empty()) emit("");
  };
  emitKept(Sections.Preamble);
  for (int i = 0; i < Sections.Count(); ++i) {
    const TSectionList::Item& item = Sections[i];
    if (!item.Lines.empty()) {
      emit("[" + item.Name + "]");
      for (const std::string& line : item.Lines)
        emit(line);
      emit("");
    }
    emitKept(item.Kept);
  }
}

void TBigIniFile::SaveToStrings(TStrings& strings) {
  ForEachOutputLine([&](std::string_view line) { strings.emplace_back(line); });
}

void TBigIniFile::UpdateFile() {
  if (!HasChanged) return;
  if (!FFileName.empty()) {
    TReplacingFile file(FFileName, TextBufferSize);
    ForEachOutputLine([&](std::string_view line) {
      file.Write(line);
      file.Write(platform::kLineBreak);
    });
    file.Commit();
  }
  HasChanged = false;
}

void TBigIniFile::ReadNumberedList(std::string_view section, TStrings& strings,
                                   std::string_view defaultValue) {
  const int32_t count = std::min(ReadInteger(section, "Count", 0), kMaxNumberedListItems);
  if (count <= 0) return;
  // One pass over the lines instead of one search per item: long lists stay linear.
  std::unordered_map<int64_t, std::string_view> values;
  int s = FindSection(cut(section), false);
  if (s >= 0) {
    for (const std::string& line : Sections[s].Lines) {
      std::string_view key;
      if (!lineKey(line, key)) continue;
      int64_t n = listNumber(key);
      if (n >= 1 && n <= count) values.emplace(n, std::string_view(line).substr(key.size() + 1));
    }
  }
  const std::string_view fallback = cut(defaultValue);
  for (int32_t i = 1; i <= count; ++i) {
    auto it = values.find(i);
    strings.emplace_back(it != values.end() ? it->second : fallback);
  }
}

// Deletes the first line of each key "1".."oldCount", then writes "1".."n" for the items: over
// an existing line of that key, else appended. One pass each instead of a search per key, so a
// damaged Count or a long list costs no more than the section's size.
void TBigIniFile::ReplaceNumberedKeys(TStrings& lines, int32_t oldCount, const TStrings& items) {
  std::unordered_set<int64_t> deleted;
  TStrings kept;
  kept.reserve(lines.size());
  for (std::string& line : lines) {
    std::string_view key;
    int64_t n = lineKey(line, key) ? listNumber(key) : 0;
    if (n >= 1 && n <= oldCount && deleted.insert(n).second) continue;
    kept.push_back(std::move(line));
  }
  if (kept.size() != lines.size()) HasChanged = true;
  lines = std::move(kept);

  std::unordered_map<int64_t, size_t> firstLine;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view key;
    int64_t n = lineKey(lines[i], key) ? listNumber(key) : 0;
    if (n >= 1 && n <= static_cast<int64_t>(items.size())) firstLine.emplace(n, i);
  }
  for (size_t i = 0; i < items.size(); ++i) {
    std::string line = IntToStr(static_cast<int64_t>(i + 1)) + "=";
    line += cut(items[i]);
    line.resize(std::min(line.size(), kMaxShortString));
    auto it = firstLine.find(static_cast<int64_t>(i + 1));
    if (it == firstLine.end()) {
      lines.push_back(std::move(line));
      HasChanged = true;
    } else if (lines[it->second] != line) {
      lines[it->second] = std::move(line);
      HasChanged = true;
    }
  }
}

void TBigIniFile::WriteNumberedList(std::string_view section, const TStrings& strings) {
  for (const std::string& item : strings)
    checkLineText("list item", cut(item));
  TStrings before;
  ReadSectionValues(section, before);
  const int32_t oldCount = ReadInteger(section, "Count", 0);
  WriteInteger(section, "Count", static_cast<int32_t>(strings.size()));
  const bool wasChanged = HasChanged;
  TStrings& lines = Sections[FindSection(cut(section), true)].Lines;
  ReplaceNumberedKeys(lines, oldCount, strings);
  if (!wasChanged) HasChanged = lines != before;
}

}  // namespace tarvo::support
