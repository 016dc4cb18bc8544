// The operations of TStrings built on its storage operations.
#include "engine/classlib/strings.h"

#include <system_error>

#include "builtins/paths.h"
#include "engine/classlib/errors.h"
#include "engine/classlib/stream.h"
#include "engine/executor/pshelpers.h"
#include "engine/executor/scriptmemory.h"
#include "platform/files.h"
#include "support/linefile.h"

namespace tarvo::classlib {

namespace {

// Big enough that saving a long list does few writes.
constexpr size_t kSaveBufferSize = 64 * 1024;

// Only 'a' to 'z' change, each by 32, so 'a' (97) becomes 'A' (65). Every other byte, those of
// multi-byte characters included, comes back as it is.
unsigned char FoldCase(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

// Blanks and control characters, NUL included, separate items of a delimited text.
bool IsSeparatorBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

// Looks for the characters that have a meaning to SetDelimitedWith. An empty string needs no
// quotes here, because two delimiters in a row already read back as an empty item.
bool NeedsQuotes(std::string_view s, char delimiter, char quote) {
  for (char c : s)
    if (static_cast<unsigned char>(c) <= ' ' || c == delimiter || c == quote) return true;
  return false;
}

// Reads a quoted item starting at [pos] (on the opening quote); a doubled quote stands for
// one. Leaves [pos] after the closing quote or at the end of [text].
std::string ReadQuoted(std::string_view text, size_t& pos, char quote) {
  std::string item;
  ++pos;
  while (pos < text.size()) {
    if (text[pos] == quote) {
      // The test for a second quote comes before the closing case. With '"' as the quote, "a""b"
      // yields a"b: the pair adds one quote and moves [pos] by two.
      if (pos + 1 < text.size() && text[pos + 1] == quote) {
        item += quote;
        pos += 2;
        continue;
      }
      ++pos;
      break;
    }
    item += text[pos++];
  }
  return item;
}

}  // namespace

constinit const executor::TPSClassInfo kStringsClass{"TStrings", &kPersistentClass, {}};

// The first pair of differing bytes decides, compared as unsigned values; when one string is the
// beginning of the other, the shorter one comes first. Because letters are folded upwards, "_"
// (95) sorts after "a", which counts as 65.
int CompareText(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = FoldCase(static_cast<unsigned char>(a[i]));
    const unsigned char y = FoldCase(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void TStrings::CheckIndex(int32_t index, int32_t count) {
  if (index < 0 || index >= count)
    throw EStringListError("List index out of bounds (" + executor::IntToStr(index) + ")");
}

// ---- storage defaults ----

void TStrings::Put(int32_t index, std::string_view s) {
  // The object is fetched before Delete, which takes the line out of the list. A bad index is also
  // raised here, before an update is opened.
  TObject* object = Objects(index);
  BeginUpdate();
  Delete(index);
  InsertObject(index, s, object);
  EndUpdate();
}

TObject* TStrings::Objects(int32_t index) const {
  CheckIndex(index, Count());
  return nullptr;
}

void TStrings::PutObject(int32_t index, TObject*) {
  CheckIndex(index, Count());
}

// ---- operations ----

int32_t TStrings::Add(std::string_view s) {
  // Taken before the insertion, since Count is one higher afterwards.
  const int32_t index = Count();
  Insert(index, s);
  return index;
}

int32_t TStrings::AddObject(std::string_view s, TObject* object) {
  // Uses the index that the virtual Add returns, because a descendant may place the string
  // somewhere other than the end.
  const int32_t index = Add(s);
  PutObject(index, object);
  return index;
}

void TStrings::AddStrings(const TStrings& strings) {
  BeginUpdate();
  // Adding a list to itself adds its lines once: the count is taken first.
  const int32_t n = strings.Count();
  for (int32_t i = 0; i < n; ++i)
    AddObject(strings.Get(i), strings.Objects(i));
  EndUpdate();
}

void TStrings::Assign(const TPersistent* source) {
  const auto* strings = dynamic_cast<const TStrings*>(source);
  // The cast also gives null for a null source, so that case goes to the inherited Assign too.
  if (strings == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  // Without this return, Clear would empty the source before AddStrings could read it.
  if (strings == this) return;
  BeginUpdate();
  Clear();
  AddStrings(*strings);
  EndUpdate();
}

void TStrings::InsertObject(int32_t index, std::string_view s, TObject* object) {
  Insert(index, s);
  PutObject(index, object);
}

void TStrings::Exchange(int32_t index1, int32_t index2) {
  BeginUpdate();
  // The first line and its object are kept aside, because the next Put overwrites them. Each
  // PutObject follows its Put, so the object ends up with the exchanged line.
  const std::string s1 = Get(index1);
  TObject* o1 = Objects(index1);
  Put(index1, Get(index2));
  PutObject(index1, Objects(index2));
  Put(index2, s1);
  PutObject(index2, o1);
  EndUpdate();
}

void TStrings::Move(int32_t curIndex, int32_t newIndex) {
  if (curIndex == newIndex) return;
  BeginUpdate();
  const std::string s = Get(curIndex);
  TObject* object = Objects(curIndex);
  Delete(curIndex);
  InsertObject(newIndex, s, object);
  EndUpdate();
}

// Objects and CompareStrings play no part, so "A" and "a" differ here although the default IndexOf
// takes them as equal.
bool TStrings::Equals(const TStrings& strings) const {
  const int32_t n = Count();
  if (n != strings.Count()) return false;
  for (int32_t i = 0; i < n; ++i)
    if (Get(i) != strings.Get(i)) return false;
  return true;
}

int32_t TStrings::IndexOf(std::string_view s) const {
  const int32_t n = Count();
  for (int32_t i = 0; i < n; ++i)
    if (CompareStrings(Get(i), s) == 0) return i;
  return -1;
}

int32_t TStrings::IndexOfName(std::string_view name) const {
  const int32_t n = Count();
  for (int32_t i = 0; i < n; ++i) {
    const std::string line = Get(i);
    const size_t cut = line.find(NameValueSeparator);
    // The first separator ends the name, so "a=b=c" has the name "a". A line without a separator
    // is passed over, even when its whole text equals [name].
    if (cut != std::string::npos &&
        CompareStrings(std::string_view(line).substr(0, cut), name) == 0)
      return i;
  }
  return -1;
}

int32_t TStrings::IndexOfObject(const TObject* object) const {
  const int32_t n = Count();
  for (int32_t i = 0; i < n; ++i)
    if (Objects(i) == object) return i;
  return -1;
}

int TStrings::CompareStrings(std::string_view s1, std::string_view s2) const {
  return CompareText(s1, s2);
}

void TStrings::BeginUpdate() {
  // Pairs may nest: only the step from 0 to 1 is announced, and EndUpdate announces only the step
  // back to 0.
  if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  // A surplus EndUpdate is ignored, so the count does not fall below zero.
  if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

// ---- text forms ----

std::string TStrings::GetText() const {
  std::string text;
  const int32_t n = Count();
  for (int32_t i = 0; i < n; ++i) {
    text += Get(i);
    // The last line gets its break too, so a list of one empty line gives a lone LineBreak while
    // an empty list gives an empty text.
    text += LineBreak;
  }
  return text;
}

void TStrings::SetText(std::string_view text) {
  BeginUpdate();
  Clear();
  support::TLineCutter cutter(SIZE_MAX, [this](std::string_view line) { Add(line); });
  cutter.Feed(text);
  cutter.Finish();
  EndUpdate();
}

std::string TStrings::DelimitedWith(char delimiter, char quote) const {
  std::string text;
  const int32_t n = Count();
  for (int32_t i = 0; i < n; ++i) {
    if (i > 0) text += delimiter;
    const std::string s = Get(i);
    if (!NeedsQuotes(s, delimiter, quote)) {
      text += s;
      continue;
    }
    text += quote;
    for (char c : s) {
      // With the delimiter ',' and the quote '"', the line a"b is written as "a""b", which
      // ReadQuoted turns back into a"b.
      if (c == quote) text += quote;
      text += c;
    }
    text += quote;
  }
  // A lone empty line is quoted, so that it reads back as one line and not as none.
  if (n == 1 && text.empty()) return {quote, quote};
  return text;
}

void TStrings::SetDelimitedWith(std::string_view text, char delimiter, char quote) {
  BeginUpdate();
  Clear();
  size_t pos = 0;
  auto skipBlanks = [&] {
    while (pos < text.size() && IsSeparatorBlank(text[pos]))
      ++pos;
  };
  skipBlanks();
  while (pos < text.size()) {
    if (text[pos] == quote) {
      Add(ReadQuoted(text, pos, quote));
    } else {
      const size_t start = pos;
      // A quote inside an unquoted item is plain text; only one at the start of an item opens a
      // quoted item.
      while (pos < text.size() && !IsSeparatorBlank(text[pos]) && text[pos] != delimiter)
        ++pos;
      Add(text.substr(start, pos - start));
    }
    skipBlanks();
    // At most one delimiter is taken after each item. In "a,,b" the second comma is therefore met
    // as the start of an unquoted item of length zero, which gives a, an empty item and b.
    if (pos < text.size() && text[pos] == delimiter) {
      // A delimiter at the very end stands before one more, empty, item.
      if (pos + 1 == text.size()) Add("");
      ++pos;
      skipBlanks();
    }
  }
  EndUpdate();
}

std::string TStrings::DelimitedText() const {
  return DelimitedWith(Delimiter, QuoteChar);
}

void TStrings::SetDelimitedText(std::string_view text) {
  SetDelimitedWith(text, Delimiter, QuoteChar);
}

std::string TStrings::CommaText() const {
  return DelimitedWith(',', '"');
}

void TStrings::SetCommaText(std::string_view text) {
  SetDelimitedWith(text, ',', '"');
}

// ---- name=value lines ----

std::string TStrings::Names(int32_t index) const {
  const std::string line = Get(index);
  const size_t cut = line.find(NameValueSeparator);
  return cut == std::string::npos ? std::string() : line.substr(0, cut);
}

std::string TStrings::Values(std::string_view name) const {
  const int32_t index = IndexOfName(name);
  return index < 0 ? std::string() : ValueFromIndex(index);
}

void TStrings::SetValues(std::string_view name, std::string_view value) {
  const int32_t index = IndexOfName(name);
  if (value.empty()) {
    if (index >= 0) Delete(index);
    return;
  }
  // The line is rebuilt with the name as the caller spells it: setting "KEY" to 2 on the line
  // "key=1" leaves "KEY=2" under the default comparison.
  std::string line = std::string(name) + NameValueSeparator + std::string(value);
  if (index < 0) {
    Add(line);
  } else {
    Put(index, line);
  }
}

std::string TStrings::ValueFromIndex(int32_t index) const {
  const std::string line = Get(index);
  const size_t cut = line.find(NameValueSeparator);
  return cut == std::string::npos ? std::string() : line.substr(cut + 1);
}

void TStrings::SetValueFromIndex(int32_t index, std::string_view value) {
  if (value.empty()) {
    Delete(index);
    return;
  }
  Put(index, Names(index) + NameValueSeparator + std::string(value));
}

// ---- files and streams ----

void TStrings::LoadFromFile(const std::string& fileName) {
  std::string content;
  // The text counts against the script memory limit while it is read and split.
  executor::TScriptMemoryCharge held;
  try {
    // The room left for the script bounds the read. Only std::system_error becomes EFOpenError;
    // other exceptions pass through unchanged.
    content = platform::ReadWholeFile(builtins::NativePath(fileName), executor::ScriptMemoryRoom());
  } catch (const std::system_error& e) {
    throw EFOpenError("Cannot open file \"" + fileName + "\": " + e.code().message());
  }
  // The charge lives until the method returns, so the whole text still counts while SetText builds
  // the lines from it.
  held.Set(content.size());
  SetText(content);
}

void TStrings::SaveToFile(const std::string& fileName) const {
  // Lines are written one by one, which avoids building the whole text in memory first. An
  // exception in the loop leaves the function before Commit is reached.
  support::TReplacingFile file(builtins::NativePath(fileName), kSaveBufferSize);
  const int32_t n = Count();
  for (int32_t i = 0; i < n; ++i) {
    file.Write(Get(i));
    file.Write(LineBreak);
  }
  file.Commit();
}

void TStrings::LoadFromStream(TStream& stream) {
  // A position beyond the end makes this negative; the size is then taken as 0 and the list ends
  // up with no lines.
  const int64_t size = stream.Size() - stream.Position();
  std::string content(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
  stream.ReadBuffer(content.data(), static_cast<int64_t>(content.size()));
  SetText(content);
}

void TStrings::SaveToStream(TStream& stream) const {
  const std::string text = GetText();
  stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

}  // namespace tarvo::classlib
