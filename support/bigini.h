// The INI file engine: a whole INI file held in memory, read once and written back when changed.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "support/inivalues.h"
#include "support/linefile.h"

namespace tarvo::support {

// A string list as the engine fills it: callers append to or replace its items.
using TStrings = std::vector<std::string>;

// The sections of one INI file in file order: each item is a section name with its lines,
// stored exactly as read or written.
class TSectionList {
 public:
  struct Item {
    std::string Name;
    TStrings Lines;
    // What the file held after this section that reading passes over: later sections of an
    // earlier name, each header with its lines. Written back after this section as it was.
    TStrings Kept;
  };

  // The lines before the first section header (comments), written back first as they were.
  TStrings Preamble;

  // The name search starts here, so asking for the same section again costs one comparison.
  int PrevIndex = 0;

  // Compares from PrevIndex to the last item, then from the first item on, without regard to
  // ASCII case; the match becomes PrevIndex. -1 when no name matches.
  virtual int IndexOf(std::string_view name);
  virtual ~TSectionList() = default;

  int Count() const { return static_cast<int>(FItems.size()); }
  Item& operator[](int index) { return FItems[static_cast<size_t>(index)]; }
  const Item& operator[](int index) const { return FItems[static_cast<size_t>(index)]; }
  // Appends a section without lines and returns its index.
  int Add(std::string name);
  void Delete(int index);
  void Clear();

 private:
  std::vector<Item> FItems;
};

class TBigIniFile {
 public:
  // Every name, value and line passes through short strings of this many characters.
  static constexpr size_t kMaxShortString = 255;
  // Loading stops with an error past this many lines (headers included): every line costs
  // memory, up to 255 bytes and its bookkeeping, so this bounds what any file can take, while
  // it is ten times the largest settings file the engine is measured with.
  static constexpr size_t kMaxLoadedLines = 1000000;
  // The buffer through which the file is read and written.
  static constexpr size_t TextBufferSize = 524287;

  // Loads [fileName] when it exists; an empty name gives an engine without a file.
  explicit TBigIniFile(std::string_view fileName);
  // Writes pending changes. A failure of that last write cannot leave a destructor, so callers
  // that must see it call UpdateFile first.
  virtual ~TBigIniFile();
  TBigIniFile(const TBigIniFile&) = delete;
  TBigIniFile& operator=(const TBigIniFile&) = delete;

  virtual std::string ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue);
  // An empty [key] erases the section; with [section] and [value] empty too it only writes
  // pending changes. Raises std::invalid_argument, changing nothing, for a text that would not
  // stay one line: a line break anywhere, a key holding "=" or starting with "[".
  virtual void WriteString(std::string_view section, std::string_view key, std::string_view value);
  // Decimal, "$" or "0x" hexadecimal, with an optional sign; [defaultValue] for anything else.
  virtual int32_t ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue);
  virtual void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  virtual bool ReadBool(std::string_view section, std::string_view key, bool defaultValue);
  virtual void WriteBool(std::string_view section, std::string_view key, bool value);
  virtual void ReadSection(std::string_view section, TStrings& strings);
  virtual void ReadSections(TStrings& strings);
  virtual void ReadSectionValues(std::string_view section, TStrings& strings);
  virtual void EraseSection(std::string_view section);
  virtual void DeleteKey(std::string_view section, std::string_view key);
  virtual void SaveToStrings(TStrings& strings);
  // Rewrites the whole file when something changed; raises EInOutError when that fails and
  // then leaves the old file and the pending changes as they were.
  virtual void UpdateFile();
  // Adds the sections of [fileName], when it exists, after those already held. Raises
  // EInOutError when it cannot be read or holds more than kMaxLoadedLines lines; the lines
  // before stay loaded.
  virtual void LoadFromFile(std::string_view fileName);
  // Adds the sections read from [in] after those already held; false when reading failed or
  // stopped at kMaxLoadedLines.
  bool LoadFromStream(std::istream& in);
  // Raises EConvertError for a text that is neither a colour name nor a number.
  virtual TColor ReadColor(std::string_view section, std::string_view key, TColor defaultValue);
  virtual void WriteColor(std::string_view section, std::string_view key, TColor value);

  const std::string& FileName() const { return FFileName; }
  // Writes pending changes to the old file, then loads [fileName].
  void SetFileName(std::string_view fileName);

  // Appends the values of the keys "1" to "Count" of [section], [defaultValue] for a missing one.
  void ReadNumberedList(std::string_view section, TStrings& strings, std::string_view defaultValue);
  // Replaces the numbered list of [section]; the file counts as changed only when the section's
  // lines end up different. Refuses an item with a line break as WriteString does.
  void WriteNumberedList(std::string_view section, const TStrings& strings);

  bool HasChanged = false;
  TSectionList Sections;
  int PrevSection = 0;

 private:
  int FindSection(std::string_view section, bool create);
  void ForEachOutputLine(const std::function<void(std::string_view)>& emit);
  void ReplaceNumberedKeys(TStrings& lines, int32_t oldCount, const TStrings& items);

  std::string FFileName;
};

}  // namespace tarvo::support
