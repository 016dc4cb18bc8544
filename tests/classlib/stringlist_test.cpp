// String lists: storage and bounds, sorting and Find with duplicates, the text forms,
// name=value lines, files with their line ends, streams and the change events.
#include "engine/classlib/stringlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/classlib/errors.h"
#include "engine/classlib/stream.h"

namespace tarvo::classlib {
namespace {

// Copies the list out through Count and Get, so one comparison checks the number of lines, their
// order and their text.
std::vector<std::string> Lines(const TStrings& list) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < list.Count(); ++i)
    lines.push_back(list.Get(i));
  return lines;
}

// Goes through Add, so on a sorted list each line lands at its sorted place and the duplicates
// setting applies.
void Fill(TStrings& list, std::initializer_list<const char*> lines) {
  for (const char* line : lines)
    list.Add(line);
}

// The smallest stream over a byte string, for the stream members.
class TBytesStream final : public TStream {
 public:
  explicit TBytesStream(std::string bytes = {}) : Bytes(std::move(bytes)) {}
  int64_t Read(void* buffer, int64_t count) override {
    // A short read returns what is left: with six bytes and fPos at 4, a request for 7 gives 2,
    // and at the end it gives 0.
    const int64_t n = std::clamp<int64_t>(static_cast<int64_t>(Bytes.size()) - fPos, 0, count);
    std::memcpy(buffer, Bytes.data() + fPos, static_cast<size_t>(n));
    fPos += n;
    return n;
  }
  int64_t Write(const void* buffer, int64_t count) override {
    // Overwrites up to count bytes from fPos and grows the string when the data runs past its end.
    // A position beyond the end makes replace throw std::out_of_range, so writes cannot leave a
    // gap.
    Bytes.replace(static_cast<size_t>(fPos), static_cast<size_t>(count),
                  static_cast<const char*>(buffer), static_cast<size_t>(count));
    fPos += count;
    return count;
  }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    const int64_t base = origin == TSeekOrigin::soBeginning ? 0
                         : origin == TSeekOrigin::soCurrent ? fPos
                                                            : static_cast<int64_t>(Bytes.size());
    fPos = base + offset;
    return fPos;
  }
  std::string Bytes;

 private:
  // Reading and writing share this one position, so bytes just written can be read back after
  // moving it.
  int64_t fPos = 0;
};

TEST(StringList, IndexesOutsideTheListRaise) {
  TStringList list;
  Fill(list, {"a", "b"});
  EXPECT_THROW(list.Get(2), EStringListError);
  EXPECT_THROW(list.Get(-1), EStringListError);
  EXPECT_THROW(list.Delete(2), EStringListError);
  EXPECT_THROW(list.Insert(3, "x"), EStringListError);
  EXPECT_THROW(list.Objects(5), EStringListError);
  try {
    // The message must quote the index asked for, 7, and not the line count.
    list.Get(7);
  } catch (const EStringListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (7)");
  }
  list.Insert(2, "c");  // Count itself appends
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(StringList, EditingKeepsObjectsWithTheirLines) {
  TStringList list, other;
  // The list holds only the addresses of these local objects, so it must not delete them.
  TObject one, two;
  list.AddObject("one", &one);
  list.AddObject("two", &two);
  list.Add("three");
  // Move takes the line out first and then inserts it, so index 2 is its place in the result.
  // Exchange then gives one, three, two.
  list.Move(0, 2);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"two", "three", "one"}));
  EXPECT_EQ(list.Objects(2), &one);
  list.Exchange(0, 2);
  EXPECT_EQ(list.Objects(0), &one);
  EXPECT_EQ(list.IndexOfObject(&two), 2);
  list.InsertObject(1, "x", &two);
  EXPECT_EQ(list.Objects(1), &two);
  other.Assign(&list);
  EXPECT_TRUE(other.Equals(list));
  // Equals sees the difference between "ONE" and "one" although lookups ignore case by default.
  // Put changes the text and leaves the object in place.
  other.Put(0, "ONE");
  EXPECT_FALSE(other.Equals(list));
  EXPECT_EQ(other.Objects(0), &one);
  // Adding a list to itself must take the four lines it had at the start, giving 8. A loop that
  // read Count again on each pass would not end.
  other.AddStrings(other);
  EXPECT_EQ(other.Count(), 8);
}

TEST(StringList, LookupsIgnoreCaseUnlessAsked) {
  TStringList list;
  Fill(list, {"Alpha", "beta", "BETA"});
  // With case ignored, "beta" at 1 matches before the exact "BETA" at 2.
  EXPECT_EQ(list.IndexOf("BETA"), 1);
  EXPECT_EQ(list.IndexOf("gamma"), -1);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf("BETA"), 2);
  EXPECT_EQ(list.IndexOf("alpha"), -1);
}

TEST(StringList, SortingIsStableAndFindGivesFirstOrInsertionPoint) {
  TStringList list;
  Fill(list, {"pear", "Apple", "fig", "apple", "banana"});
  // "Apple" and "apple" compare equal, so they keep the order in which they were added.
  list.Sort();
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"Apple", "apple", "banana", "fig", "pear"}));
  int32_t index = -1;
  EXPECT_TRUE(list.Find("APPLE", index));
  EXPECT_EQ(index, 0);
  // For a missing line, index is where it would go: "cherry" fits between "banana" at 2 and "fig"
  // at 3, and "zebra" goes at the end, 5.
  EXPECT_FALSE(list.Find("cherry", index));
  EXPECT_EQ(index, 3);
  EXPECT_FALSE(list.Find("zebra", index));
  EXPECT_EQ(index, 5);
}

TEST(StringList, SortedListsFollowDuplicates) {
  struct Case {
    TDuplicates Duplicates;
    std::vector<std::string> Expected;
    // When Add raises, Expected is the list as it stood before, so a refused line must leave
    // nothing behind.
    bool Raises;
  };
  const Case cases[] = {
      {TDuplicates::dupIgnore, {"a", "b", "c"}, false},
      {TDuplicates::dupAccept, {"a", "B", "b", "c"}, false},  // before its equals
      {TDuplicates::dupError, {"a", "b", "c"}, true},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(c.Duplicates);
    // The list is sorted before it is filled, so c, a, b already stand as a, b, c when "B" arrives
    // and meets its equal "b".
    Fill(list, {"c", "a", "b"});
    if (c.Raises) {
      EXPECT_THROW(list.Add("B"), EStringListError);
    } else {
      list.Add("B");
    }
    EXPECT_EQ(Lines(list), c.Expected) << static_cast<int>(c.Duplicates);
  }
}

// Text on a sorted list is sorted at once; the lines and the failure must be those of
// adding the lines one by one.
TEST(StringList, SortedTextMatchesAddingLineByLine) {
  const char* lines[] = {"pear", "Fig", "apple", "fig", "FIG", "kiwi", "Apple", "date"};
  for (TDuplicates mode : {TDuplicates::dupIgnore, TDuplicates::dupAccept, TDuplicates::dupError}) {
    TStringList one, all;
    for (TStringList* list : {&one, &all}) {
      list->SetSorted(true);
      list->SetDuplicates(mode);
    }
    bool oneRaised = false, allRaised = false;
    try {
      for (const char* line : lines)
        one.Add(line);
    } catch (const EStringListError&) {
      oneRaised = true;
    }
    std::string text;
    for (const char* line : lines)
      text += std::string(line) + "\n";
    try {
      all.SetText(text);
    } catch (const EStringListError&) {
      allRaised = true;
    }
    EXPECT_EQ(Lines(all), Lines(one)) << static_cast<int>(mode);
    EXPECT_EQ(allRaised, oneRaised);
    all.Add("zzz");  // the update the text started is over: the list still works
    EXPECT_EQ(all.IndexOf("ZZZ"), all.Count() - 1);
  }
}

// In a sorted list the order decides the place, so calls that name an index raise. "aa" goes to 1
// and pushes "b" to 2.
TEST(StringList, SortedListsRefusePlacedLines) {
  TStringList list;
  Fill(list, {"b", "a"});
  list.SetSorted(true);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b"}));
  EXPECT_THROW(list.Insert(0, "z"), EStringListError);
  EXPECT_THROW(list.Put(0, "z"), EStringListError);
  EXPECT_EQ(list.Add("aa"), 1);
  EXPECT_EQ(list.IndexOf("B"), 2);
}

TEST(StringList, TextSplitsAtEveryLineEnd) {
  struct Case {
    const char* Text;
    std::vector<std::string> Lines;
  };
  const Case cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo\rthree", {"one", "two", "three"}},
      {"\r\n", {""}},
      {"a\n\nb\r\r\n", {"a", "", "b", ""}},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.Add("old");
    list.SetText(c.Text);
    EXPECT_EQ(Lines(list), c.Lines) << c.Text;
  }
  TStringList list;
  Fill(list, {"x", "", "y"});
  EXPECT_EQ(list.GetText(), "x\n\ny\n");
  list.LineBreak = "\r\n";
  EXPECT_EQ(list.GetText(), "x\r\n\r\ny\r\n");
}

// A single empty line is written as a pair of quotes, because empty text reads back as no lines.
// Between commas an empty line needs no quotes.
TEST(StringList, CommaTextQuotesWhatWouldNotReadBack) {
  struct Case {
    std::vector<std::string> Lines;
    const char* Text;
  };
  const Case cases[] = {
      {{}, ""},
      {{"a", "b c", "d,e", "say \"hi\""}, "a,\"b c\",\"d,e\",\"say \"\"hi\"\"\""},
      {{""}, "\"\""},
      {{"a", "", "b"}, "a,,b"},
  };
  for (const Case& c : cases) {
    TStringList list;
    for (const auto& line : c.Lines)
      list.Add(line);
    EXPECT_EQ(list.CommaText(), c.Text);
    TStringList back;
    back.SetCommaText(c.Text);
    EXPECT_EQ(Lines(back), c.Lines) << c.Text;
  }
}

TEST(StringList, CommaTextReadsBlanksAsSeparators) {
  struct Case {
    // A string_view with its length keeps the NUL inside "a\0b"; a plain C string would end at
    // "a".
    std::string_view Text;
    std::vector<std::string> Lines;
  };
  const Case cases[] = {
      {"  a b ,c", {"a", "b", "c"}},
      {"a,", {"a", ""}},
      {"\"x \"\"y\"\"\"z", {"x \"y\"", "z"}},
      {"\"open", {"open"}},
      {std::string_view("a\0b", 3), {"a", "b"}},  // NUL separates, as any control character
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetCommaText(c.Text);
    EXPECT_EQ(Lines(list), c.Lines) << c.Text;
  }
}

// The first '=' splits the line, so the value of "Mode" may hold another one. Lines without '='
// have an empty name and value.
TEST(StringList, NameValueLines) {
  TStringList list;
  Fill(list, {"Path=/usr/bin", "plain", "Mode=fast=yes"});
  EXPECT_EQ(list.Names(0), "Path");
  EXPECT_EQ(list.Names(1), "");
  EXPECT_EQ(list.Values("path"), "/usr/bin");
  EXPECT_EQ(list.Values("Mode"), "fast=yes");
  EXPECT_EQ(list.Values("plain"), "");
  EXPECT_EQ(list.ValueFromIndex(1), "");
  EXPECT_EQ(list.IndexOfName("MODE"), 2);
  list.SetValues("Mode", "slow");
  list.SetValues("New", "1");
  // An empty value deletes the line, which moves "Mode" from index 2 to 1.
  list.SetValues("Path", "");
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"plain", "Mode=slow", "New=1"}));
  list.SetValueFromIndex(1, "off");
  EXPECT_EQ(list.Get(1), "Mode=off");
}

class StringListFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name in the path keeps the tests of this fixture out of each other's folder.
    folder = std::filesystem::temp_directory_path() /
             ("tarvo_stringlist_" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what a run that ended before TearDown may have left.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string Path(const char* name) const { return (folder / name).string(); }
  std::filesystem::path folder;
};

TEST_F(StringListFiles, SaveWritesLinuxLineEndsAndLoadReadsAnyLineEnd) {
  TStringList list;
  Fill(list, {"first", "", "last"});
  list.SaveToFile(Path("out.txt"));
  std::ifstream in(Path("out.txt"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "first\n\nlast\n");

  std::ofstream(Path("mixed.txt"), std::ios::binary) << "a\nb\r\nc\rd";
  TStringList loaded;
  loaded.LoadFromFile(Path("mixed.txt"));
  EXPECT_EQ(Lines(loaded), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(StringListFiles, MissingFileRaisesAndKeepsTheList) {
  TStringList list;
  list.Add("kept");
  // The open must fail before the old lines are cleared.
  EXPECT_THROW(list.LoadFromFile(Path("absent.txt")), EFOpenError);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"kept"}));
}

TEST(StringList, StreamsCarryTheText) {
  TStringList list;
  Fill(list, {"one", "two"});
  TBytesStream stream("head:");
  stream.Seek(0, TSeekOrigin::soEnd);
  list.SaveToStream(stream);
  EXPECT_EQ(stream.Bytes, "head:one\ntwo\n");
  stream.SetPosition(5);
  TStringList back;
  back.LoadFromStream(stream);
  EXPECT_EQ(Lines(back), Lines(list));
  EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(Stream, BufferCallsRaiseOnShortTransfers) {
  TBytesStream source("abcdef"), dest;
  char buffer[8];
  EXPECT_THROW(source.ReadBuffer(buffer, 7), EReadError);
  source.SetPosition(2);
  // A count above zero copies from the source's current position: three bytes from 2 are "cde".
  EXPECT_EQ(dest.CopyFrom(source, 3), 3);
  EXPECT_EQ(dest.Bytes, "cde");
  EXPECT_EQ(dest.CopyFrom(source, 0), 6);  // all of the source, from its start
  EXPECT_EQ(dest.Bytes, "cdeabcdef");
  // The full copy left the source at its end, so even one byte is too many.
  EXPECT_THROW(dest.CopyFrom(source, 1), EReadError);
  EXPECT_THROW(dest.SetSize(0), EStreamError);
}

// What the change handlers saw: 'g' for OnChanging, 'c' for OnChange, each with its sender.
struct TEventLog {
  std::string Seen;
  const TStringList* Sender = nullptr;
  bool SenderOk = true;
};

// Mark is a template argument, so one body yields two plain functions, while the log arrives
// through data.
template <char Mark>
void Note(void* data, std::span<const executor::TPSValueRef> args, executor::TPSValueRef) {
  auto& log = *static_cast<TEventLog*>(data);
  log.Seen += Mark;
  // Data points to the variable that holds the object pointer, hence the double indirection.
  const void* sender = *static_cast<void* const*>(args[0].Data);
  // Once false, SenderOk stays false, so a single check at the end covers each event.
  log.SenderOk = log.SenderOk && args.size() == 1 &&
                 executor::AsObject(const_cast<void*>(sender)) ==
                     static_cast<const executor::TPSObject*>(log.Sender);
}

TEST(StringList, ChangeEventsBracketEachChangeOrAnUpdate) {
  TStringList list;
  TEventLog log;
  log.Sender = &list;
  list.OnChanging = {Note<'g'>, &log};
  list.OnChange = {Note<'c'>, &log};
  list.Add("b");
  list.Add("a");
  EXPECT_EQ(log.Seen, "gcgc");
  log.Seen.clear();
  list.BeginUpdate();
  list.Sort();
  list.Delete(0);
  list.Clear();
  EXPECT_EQ(log.Seen, "g");
  list.EndUpdate();
  EXPECT_EQ(log.Seen, "gc");
  log.Seen.clear();
  list.Clear();  // nothing to clear, nothing to tell
  // A rejected index must be found before OnChanging fires, or the log would hold a 'g' without
  // its 'c'.
  EXPECT_THROW(list.Delete(0), EStringListError);
  EXPECT_EQ(log.Seen, "");
  EXPECT_TRUE(log.SenderOk);
}

}  // namespace
}  // namespace tarvo::classlib
