// Tests of the INI file engine: file contents before and after each operation.
#include "support/bigini.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <istream>
#include <streambuf>

#include "tests/support/scratchdir.h"

namespace tarvo::support {
namespace {

using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

namespace fs = std::filesystem;

// An editing scenario: the starting bytes, the calls made and the resulting bytes. An empty After
// stands for "no file exists", not for a file of length zero.
struct EditCase {
  const char* Name;
  std::string Before;  // "" with Missing = no file at all
  bool Missing;
  std::function<void(TBigIniFile&)> Edit;
  std::string After;  // the file's bytes once the engine was freed
};

class IniEdit : public testing::TestWithParam<EditCase> {};

TEST_P(IniEdit, FileAfterEdit) {
  const EditCase& c = GetParam();
  ScratchDir dir;
  const std::string file = dir.File("test.ini");
  if (!c.Missing) WriteBytes(file, c.Before);
  {
    // The engine lives in an inner block because most cases never call UpdateFile: the destructor
    // writes the pending changes, and the bytes can be compared after that.
    TBigIniFile ini(file);
    c.Edit(ini);
  }
  if (c.After.empty())
    EXPECT_FALSE(fs::exists(file)) << ReadBytes(file);
  else
    EXPECT_EQ(ReadBytes(file), c.After);
  // The listing has each name followed by a semicolon, so a temporary file left beside test.ini
  // would show up here.
  EXPECT_EQ(dir.Listing(), c.After.empty() ? "" : "test.ini;");
}

// Longer than the 255 characters a line may have, whatever the key.
const std::string k300(300, 'v');

// A rewritten file has LF line ends and an empty line after each section. That makes rewriting
// visible: "[S]\nk=v\n" comes back with a second final line break if it was saved, and byte for
// byte the same if the engine saw no change. Cases that expect unchanged bytes rely on this.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniEdit,
    testing::Values(
        EditCase{"NewFileCreated", "", true, [](TBigIniFile& i) { i.WriteString("S", "K", "V"); },
                 "[S]\nK=V\n\n"},
        EditCase{"LaterDuplicateSectionKeptButNotRead", "[A]\nx=1\n[a]\ny=2\n", false,
                 [](TBigIniFile& i) {
                   // Lookup stops at the first section whose name matches without regard to case.
                   // So y in the second [a] is not found, and z is added to the first section.
                   EXPECT_EQ(i.ReadString("A", "y", "def"), "def");
                   EXPECT_EQ(i.ReadString("a", "X", "def"), "1");
                   i.WriteString("A", "z", "3");
                 },
                 "[A]\nx=1\nz=3\n\n[a]\ny=2\n\n"},
        EditCase{"KeyInOtherCaseReplaced", "[Sec]\r\nKEY=v\r\nb=2\r\n", false,
                 [](TBigIniFile& i) {
                   // Keys match in any case, but a write replaces the whole line with the caller's
                   // spelling: KEY=v becomes key=w. The header keeps its own spelling, [Sec].
                   EXPECT_EQ(i.ReadString("SEC", "key", ""), "v");
                   i.WriteString("sec", "key", "w");
                 },
                 "[Sec]\nkey=w\nb=2\n\n"},
        EditCase{"SameValueDoesNotRewrite", "[S]\nk=v\n", false,
                 [](TBigIniFile& i) { i.WriteString("S", "k", "v"); }, "[S]\nk=v\n"},
        EditCase{"OtherCaseIsAChange", "[S]\nk=v\n", false,
                 [](TBigIniFile& i) { i.WriteString("S", "k", "V"); }, "[S]\nk=V\n\n"},
        EditCase{"CommentsKeptBeforeAndInSections", ";top\n[S]\n; note\nk=v\n", false,
                 [](TBigIniFile& i) { i.WriteString("S", "k", "w"); },
                 ";top\n\n[S]\n; note\nk=w\n\n"},
        EditCase{"KeptLinesMoveUpWithAnErasedSection", ";top\n[A]\na=1\n[B]\nb=1\n[a]\nx=1\n",
                 false, [](TBigIniFile& i) { i.EraseSection("B"); },
                 ";top\n\n[A]\na=1\n\n[a]\nx=1\n\n"},
        EditCase{"NewSectionAppendedAtEnd", "[A]\na=1\n[B]\nb=2\n", false,
                 [](TBigIniFile& i) { i.WriteString("C", "c", "3"); },
                 "[A]\na=1\n\n[B]\nb=2\n\n[C]\nc=3\n\n"},
        EditCase{"BlanksAroundEqualsAreKeyAndValue", "[S]\nx = 1\n", false,
                 [](TBigIniFile& i) {
                   // Nothing is trimmed around the equals sign. "x = 1" has the key "x " and the
                   // value " 1", so writing "x" adds a second line instead of replacing this one.
                   EXPECT_EQ(i.ReadString("S", "x", "none"), "none");
                   EXPECT_EQ(i.ReadString("S", "x ", "none"), " 1");
                   i.WriteString("S", "x", "2");
                 },
                 "[S]\nx = 1\nx=2\n\n"},
        EditCase{"DeleteMissingKeyKeepsFile", "[S]\nk=v\n", false,
                 [](TBigIniFile& i) {
                   // Neither a missing key nor a missing section may mark the file as changed.
                   i.DeleteKey("S", "other");
                   i.DeleteKey("T", "k");
                 },
                 "[S]\nk=v\n"},
        EditCase{"DeleteKeyLastLineDropsSection", "[S]\nk=v\n[T]\nt=1\n", false,
                 [](TBigIniFile& i) { i.DeleteKey("s", "K"); }, "[T]\nt=1\n\n"},
        EditCase{"EmptyKeyErasesSection", "[S]\nk=v\n[T]\nt=1\n", false,
                 [](TBigIniFile& i) { i.WriteString("s", "", "x"); }, "[T]\nt=1\n\n"},
        EditCase{"AllEmptyOnlyFlushes", "[S]\nk=v\n", false,
                 [](TBigIniFile& i) { i.WriteString("", "", ""); }, "[S]\nk=v\n"},
        EditCase{"LongLineCutTo255", "", true,
                 [](TBigIniFile& i) {
                   // "key=" takes 4 of the 255 characters, which leaves 251 for the value. The cut
                   // is made when writing to memory, as ReadString already returns the short value
                   // before any save.
                   i.WriteString("S", "key", k300);
                   EXPECT_EQ(i.ReadString("S", "key", ""), std::string(251, 'v'));
                 },
                 "[S]\nkey=" + std::string(251, 'v') + "\n\n"},
        EditCase{"SectionWithoutLinesNotWritten", "", true,
                 [](TBigIniFile& i) {
                   // Deleting from a section that doesn't exist must not leave an empty [Empty]
                   // header in the file.
                   i.DeleteKey("Empty", "k");
                   i.WriteInteger("N", "n", -7);
                   i.WriteBool("N", "b", true);
                 },
                 "[N]\nn=-7\nb=1\n\n"},
        EditCase{"ListRewrittenSameKeepsFile", "[L]\nCount=2\n1=a\n2=b\n", false,
                 [](TBigIniFile& i) {
                   i.WriteNumberedList("L", {"a", "b"});
                 },
                 "[L]\nCount=2\n1=a\n2=b\n"},
        EditCase{"ListShrinks", "[L]\nCount=3\n1=a\n2=b\n3=c\n", false,
                 [](TBigIniFile& i) { i.WriteNumberedList("L", {"x"}); }, "[L]\nCount=1\n1=x\n\n"},
        EditCase{"ListKeysMoveBehindOtherKeys", "[L]\nCount=1\n1=a\nother=o\n", false,
                 [](TBigIniFile& i) { i.WriteNumberedList("L", {"a"}); },
                 "[L]\nCount=1\nother=o\n1=a\n\n"},
        EditCase{"EmptyListLeavesCount", "[L]\nCount=2\n1=a\n2=b\n", false,
                 [](TBigIniFile& i) { i.WriteNumberedList("L", {}); }, "[L]\nCount=0\n\n"},
        EditCase{"ListIntoNewFile", "", true,
                 [](TBigIniFile& i) {
                   i.WriteNumberedList("Files", {"a.exe", "b.dll", "readme.txt"});
                 },
                 "[Files]\nCount=3\n1=a.exe\n2=b.dll\n3=readme.txt\n\n"},
        EditCase{"ListWithDamagedCountStaysLinear", "[L]\nCount=2147483647\n1=a\n", false,
                 [](TBigIniFile& i) {
                   // Count claims 2147483647 entries where one line exists. Clearing the old
                   // entries must depend on the lines held, since a search for each claimed number
                   // would take far too long.
                   i.WriteNumberedList("L", {"a", "b"});
                 },
                 "[L]\nCount=2\n1=a\n2=b\n\n"},
        EditCase{"ListChangedAfterOtherChangeStillWritten", "[L]\nCount=1\n1=a\n", false,
                 [](TBigIniFile& i) {
                   // This write leaves a change pending. The list write that follows finds its
                   // section unchanged, and must not clear the mark, or [M] would be lost.
                   i.WriteString("M", "m", "1");
                   i.WriteNumberedList("L", {"a"});
                 },
                 "[L]\nCount=1\n1=a\n\n[M]\nm=1\n\n"}),
    [](const testing::TestParamInfo<EditCase>& p) { return p.param.Name; });

// File bytes and the lines they load as. SaveToStrings puts an empty string after each section it
// writes, hence the "" at the end of each expected list.
struct ReadCase {
  const char* Name;
  std::string Bytes;
  std::vector<std::string> Text;  // SaveToStrings after loading
};

class IniRead : public testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, LoadedText) {
  ScratchDir dir;
  WriteBytes(dir.File("r.ini"), GetParam().Bytes);
  TBigIniFile ini(dir.File("r.ini"));
  TStrings text;
  ini.SaveToStrings(text);
  EXPECT_EQ(text, GetParam().Text);
  // Loading is no change, even when lines were cut or skipped, so destroying the engine leaves the
  // file alone.
  EXPECT_FALSE(ini.HasChanged);
}

// Lines are cut to 255 characters before they are judged. "[" with 260 letters and "]" has 262
// characters, so the cut leaves "[" and 254 letters without the closing bracket: an ordinary line,
// no header. A line holding a single 0x1A is skipped like an empty one, but two of them are kept.
// The binary case passes explicit lengths because its zero byte would otherwise end the string.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    testing::Values(
        ReadCase{"LineEndsMixed", "[S]\r\na=1\nb=2\rc=3", {"[S]", "a=1", "b=2", "c=3", ""}},
        ReadCase{"EmptyAndEndMarkLinesSkipped",
                 "[S]\n\n\x1A\n\r\na=1\n\x1A\x1A\n",
                 {"[S]", "a=1", "\x1A\x1A", ""}},
        ReadCase{"LongLineCut",
                 "[S]\n" + std::string(300, 'k') + "\nb=2\n",
                 {"[S]", std::string(255, 'k'), "b=2", ""}},
        ReadCase{"HeaderJudgedAfterCut",
                 "[" + std::string(260, 'n') + "]\nx=1\n",
                 {"[" + std::string(254, 'n'), "x=1", ""}},
        ReadCase{"HeaderNotTrimmed", "[ S ]\nx=1\n [T]\n", {"[ S ]", "x=1", " [T]", ""}},
        ReadCase{"EmptySectionName", "[]\nx=1\n[", {"[]", "x=1", "[", ""}},
        ReadCase{"LinesBeforeFirstSectionKept",
                 "x=1\n;c\n[S]\ny=2\n",
                 {"x=1", ";c", "", "[S]", "y=2", ""}},
        ReadCase{"DuplicateWithoutLinesStillHidesLater",
                 "[A]\n[B]\nb=1\n[a]\nx=1\n",
                 {"[B]", "b=1", "", "[a]", "x=1", ""}},
        ReadCase{"BinaryBytesKept",
                 std::string("[S]\n\0\xff=\x80\n", 9),
                 {"[S]", std::string("\0\xff=\x80", 4), ""}}),
    [](const testing::TestParamInfo<ReadCase>& p) { return p.param.Name; });

TEST(IniRead, IntegersAndBooleans) {
  ScratchDir dir;
  // Hexadecimal numbers may fill all 32 bits, so $FFFFFFFF reads as -1, while $100000000 needs 33
  // bits and is refused. Decimal ones must fit the signed range: 2147483648 is one too many.
  WriteBytes(dir.File("n.ini"),
             "[N]\nhex=0X10\ndollar=$10\nneg=-5\nbad=5a\nlow=0x1f\nnone=0x\nempty=\n"
             "max=2147483647\nover=2147483648\nmin=-2147483648\nall=$FFFFFFFF\nbig=$100000000\n"
             "negHex=-$10\nblank= 1\nfalse=0\n");
  TBigIniFile ini(dir.File("n.ini"));
  // 99 is the default passed below and is stored under no key, so it marks text that was refused
  // as a whole: "5a" doesn't read as 5, nor " 1" as 1.
  const std::pair<const char*, int32_t> cases[] = {
      {"hex", 16},  {"dollar", 16}, {"neg", -5},         {"bad", 99},   {"low", 31},
      {"none", 99}, {"empty", 99},  {"max", 2147483647}, {"over", 99},  {"min", INT32_MIN},
      {"all", -1},  {"big", 99},    {"negHex", -16},     {"blank", 99}, {"missing", 99},
  };
  for (const auto& [key, expected] : cases)
    EXPECT_EQ(ini.ReadInteger("N", key, 99), expected) << key;
  // Any number but 0 is true. Text that is no number gives the default, which is why "bad" is read
  // with both defaults.
  EXPECT_TRUE(ini.ReadBool("N", "neg", false));
  EXPECT_FALSE(ini.ReadBool("N", "false", true));
  EXPECT_TRUE(ini.ReadBool("N", "bad", true));
  EXPECT_FALSE(ini.ReadBool("N", "bad", false));
}

TEST(IniRead, ColoursByNameOrNumber) {
  ScratchDir dir;
  WriteBytes(dir.File("c.ini"), "[C]\nname=CLRED\nnum=$00FF00\ndec=255\nbad=reddish\n");
  TBigIniFile ini(dir.File("c.ini"));
  // Red is the lowest byte, so clRed, 0x0000FF and decimal 255 are the same colour.
  EXPECT_EQ(ini.ReadColor("C", "name", 0), 0x0000FF);
  EXPECT_EQ(ini.ReadColor("C", "num", 0), 0x00FF00);
  EXPECT_EQ(ini.ReadColor("C", "dec", 0), 255);
  EXPECT_EQ(ini.ReadColor("C", "missing", 0x123456), 0x123456);
  // Unlike ReadInteger, bad text throws here; the default serves for a missing key.
  EXPECT_THROW(ini.ReadColor("C", "bad", 0), EConvertError);
  // A colour with a known name is written by name, any other as $ and eight hexadecimal digits.
  ini.WriteColor("C", "w1", 0xC0C0C0);
  ini.WriteColor("C", "w2", 0x123456);
  ini.WriteColor("C", "w3", static_cast<TColor>(0x8000000F));
  EXPECT_EQ(ini.ReadString("C", "w1", ""), "clSilver");
  EXPECT_EQ(ini.ReadString("C", "w2", ""), "$00123456");
  EXPECT_EQ(ini.ReadString("C", "w3", ""), "clBtnFace");
  // Drops the three writes, so the destructor has nothing to save.
  ini.HasChanged = false;
}

TEST(IniLists, ReadNumberedListAppendsWithDefaults) {
  ScratchDir dir;
  WriteBytes(dir.File("l.ini"),
             "[L]\nCount=4\n1=a\n01=zero-padded\n3=c\n3=second\n4=d=e\n[Big]\nCount=2000000000\n"
             "[Neg]\nCount=-3\n1=x\n");
  TBigIniFile ini(dir.File("l.ini"));
  TStrings list{"kept"};
  // Count=4 asks for the keys 1 to 4. "01" is not the key "1", 2 is missing and takes the default,
  // the first of the two 3 lines wins, and "4=d=e" splits at its first equals sign. The items go
  // behind those already in the list.
  ini.ReadNumberedList("l", list, "def");
  EXPECT_EQ(list, (TStrings{"kept", "a", "def", "c", "d=e"}));

  TStrings none;
  ini.ReadNumberedList("Neg", none, "def");
  ini.ReadNumberedList("Missing", none, "def");
  EXPECT_TRUE(none.empty());

  // A damaged Count reads as a bounded list rather than exhausting memory.
  TStrings big;
  ini.ReadNumberedList("Big", big, "");
  // The 2000000000 entries asked for are capped at a million, each holding the default.
  EXPECT_EQ(big.size(), 1000000u);
}

TEST(IniLists, WriteNumberedListKeepsDuplicateKeyTwin) {
  // Only the first line of each old numbered key goes; a later duplicate is overwritten in place.
  ScratchDir dir;
  WriteBytes(dir.File("d.ini"), "[L]\nCount=1\n1=a\nx=y\n1=dup\n");
  TBigIniFile ini(dir.File("d.ini"));
  ini.WriteNumberedList("L", {"n"});
  TStrings lines;
  ini.ReadSectionValues("L", lines);
  // Count=1 removes "1=a". Writing item 1 then finds "1=dup" and turns it into "1=n", so the item
  // ends up behind x=y.
  EXPECT_EQ(lines, (TStrings{"Count=1", "x=y", "1=n"}));
}

TEST(IniSections, ListingOperations) {
  ScratchDir dir;
  WriteBytes(dir.File("s.ini"), "[A]\na=1\nno key\n=empty\n[B]\n[C]\nc=3\n");
  TBigIniFile ini(dir.File("s.ini"));

  TStrings names{"old"};
  ini.ReadSections(names);
  // B is listed although it has no lines.
  EXPECT_EQ(names, (TStrings{"A", "B", "C"}));

  TStrings keys{"first"};
  ini.ReadSection("a", keys);
  // A line without an equals sign yields an empty key, as does "=empty", so the keys still match
  // the section's lines one for one.
  EXPECT_EQ(keys, (TStrings{"first", "a", "", ""}));

  TStrings values;
  ini.ReadSectionValues("A", values);
  EXPECT_EQ(values, (TStrings{"a=1", "no key", "=empty"}));
  // An empty key can be read: it finds "=empty" and passes over "no key", which has no equals
  // sign.
  EXPECT_EQ(ini.ReadString("A", "", "d"), "empty");
}

TEST(IniSections, SearchStartsAtSectionUsedLast) {
  ScratchDir dir;
  WriteBytes(dir.File("p.ini"), "[A]\na=1\n[B]\nb=1\n[C]\nc=1\n");
  TBigIniFile ini(dir.File("p.ini"));
  // PrevSection is the zero-based index where the next search starts. A successful lookup moves
  // it, and a failed one, as for "missing" below, leaves it where it was.
  EXPECT_EQ(ini.PrevSection, 0);
  ini.ReadString("c", "c", "");
  EXPECT_EQ(ini.PrevSection, 2);
  ini.ReadString("A", "a", "");  // wraps around from the last section
  EXPECT_EQ(ini.PrevSection, 0);
  ini.ReadString("missing", "k", "");
  EXPECT_EQ(ini.PrevSection, 0);

  EXPECT_EQ(ini.Sections.IndexOf("b"), 1);
  EXPECT_EQ(ini.Sections.PrevIndex, 1);
  EXPECT_EQ(ini.Sections.IndexOf("a"), 0);
  EXPECT_EQ(ini.Sections.IndexOf("nope"), -1);

  ini.ReadString("C", "c", "");
  ini.EraseSection("c");  // PrevSection pointed past the new last section
  // Index 2 is out of range once two sections remain, so both positions go back to 0.
  EXPECT_EQ(ini.PrevSection, 0);
  EXPECT_EQ(ini.Sections.PrevIndex, 0);
  EXPECT_EQ(ini.Sections.Count(), 2);
  ini.HasChanged = false;
}

TEST(IniFile, SetFileNameSavesOldAndLoadsNew) {
  ScratchDir dir;
  WriteBytes(dir.File("two.ini"), "[T]\nt=2\n");
  // A file that doesn't exist is accepted and gives an engine without sections.
  TBigIniFile ini(dir.File("one.ini"));
  ini.WriteString("O", "o", "1");
  // The order matters: the pending change must reach one.ini before the held sections are dropped
  // and two.ini is loaded.
  ini.SetFileName(dir.File("two.ini"));
  EXPECT_EQ(ReadBytes(dir.File("one.ini")), "[O]\no=1\n\n");
  EXPECT_EQ(ini.ReadString("O", "o", "gone"), "gone");
  EXPECT_EQ(ini.ReadString("T", "t", ""), "2");

  ini.SetFileName("");
  ini.WriteString("X", "x", "1");
  ini.UpdateFile();  // no file: the change is dropped
  EXPECT_FALSE(ini.HasChanged);
}

TEST(IniFile, LoadFromFileAddsSectionsAfterHeldOnes) {
  ScratchDir dir;
  WriteBytes(dir.File("a.ini"), "[A]\na=1\n");
  WriteBytes(dir.File("b.ini"), "[a]\nx=2\n[B]\nb=2\n");
  TBigIniFile ini(dir.File("a.ini"));
  // In contrast to SetFileName, this keeps the sections already held. The loaded [a] comes behind
  // [A] as a duplicate, so its x can't be read and its name isn't listed again.
  ini.LoadFromFile(dir.File("b.ini"));
  TStrings names;
  ini.ReadSections(names);
  EXPECT_EQ(names, (TStrings{"A", "B"}));
  EXPECT_EQ(ini.ReadString("A", "x", "def"), "def");
}

// Hands out its text, then fails as a broken disk would.
class FailingBuffer : public std::streambuf {
 public:
  // The read pointers refer to FText itself, so it must be filled before setg and must not change
  // afterwards.
  explicit FailingBuffer(std::string text) : FText(std::move(text)) {
    setg(FText.data(), FText.data(), FText.data() + FText.size());
  }

 protected:
  // Called once the text is used up. A standard input stream catches the exception while reading
  // and sets its bad bit, so the loader has to check for that to tell an error from the end of the
  // file.
  int_type underflow() override { throw std::ios_base::failure("read error"); }

 private:
  std::string FText;
};

TEST(IniFile, ReadErrorStopsLoading) {
  FailingBuffer buffer("[S]\nk=v\n");
  std::istream in(&buffer);
  TBigIniFile ini("");
  EXPECT_FALSE(ini.LoadFromStream(in));
}

TEST(IniFile, LineLimitBoundsMemory) {
  // Lines of one character: the file that costs the most memory per byte read.
  auto fileOf = [](size_t lines) {
    // The header counts as the first line, so the loop starts at 1. Each round adds one line that
    // is kept and an empty one that is skipped and must not count towards the limit.
    std::string text = "[S]\n";
    for (size_t i = 1; i < lines; ++i)
      text += "a\n\n";
    return text;
  };
  ScratchDir dir;
  WriteBytes(dir.File("at.ini"), fileOf(TBigIniFile::kMaxLoadedLines));
  WriteBytes(dir.File("past.ini"), fileOf(TBigIniFile::kMaxLoadedLines + 1));
  TBigIniFile ini(dir.File("at.ini"));
  TStrings lines;
  ini.ReadSectionValues("S", lines);
  // One less than the limit, because the header isn't among the section's values.
  EXPECT_EQ(lines.size(), TBigIniFile::kMaxLoadedLines - 1);
  // EXPECT_THROW would check the type alone; the error code has to be checked too.
  try {
    TBigIniFile past(dir.File("past.ini"));
    ADD_FAILURE() << "loaded past the limit";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Code(), std::errc::file_too_large);
  }
}

// Each of these would write a second line (another key or a section header) into the file.
TEST(IniWrite, TextThatWouldNotStayOneLineIsRefused) {
  // Besides line breaks, two cases would read back as something else: key "a=b" as key "a" with
  // value "b=v", and key "[T" with value "]" as "[T=]", a section header.
  const struct {
    const char* Section;
    const char* Key;
    const char* Value;
  } cases[] = {
      {"S", "k", "v\nAdmin=1"}, {"S", "k", "v\r"}, {"S\n[T]", "k", "v"},
      {"S", "k\nx", "v"},       {"S", "a=b", "v"}, {"S", "[T", "]"},
  };
  ScratchDir dir;
  const std::string file = dir.File("test.ini");
  WriteBytes(file, "[S]\nk=old\n");
  TBigIniFile ini(file);
  for (const auto& c : cases)
    EXPECT_THROW(ini.WriteString(c.Section, c.Key, c.Value), std::invalid_argument) << c.Key;
  // The first item is valid and the second isn't. The whole list must be checked before Count or
  // any item is changed, which the unchanged bytes below confirm.
  EXPECT_THROW(ini.WriteNumberedList("S", {"a", "b\n2=c"}), std::invalid_argument);
  ini.UpdateFile();
  EXPECT_FALSE(ini.HasChanged);
  EXPECT_EQ(ReadBytes(file), "[S]\nk=old\n");
}

TEST(IniFile, FolderInsteadOfFileIsAnError) {
  ScratchDir dir;
  fs::create_directory(dir.File("sub.ini"));
  // A missing file is fine, but a path that exists and can't be read as a file is not.
  EXPECT_THROW(TBigIniFile ini(dir.File("sub.ini")), EInOutError);
}

TEST(IniFile, WriteIntoMissingFolderFailsAndStaysPending) {
  ScratchDir dir;
  TBigIniFile ini(dir.File("no/such/x.ini"));
  ini.WriteString("S", "k", "v");
  EXPECT_THROW(ini.UpdateFile(), EInOutError);
  // The change stays marked after a failed save, so a later UpdateFile can try again.
  EXPECT_TRUE(ini.HasChanged);
  // Without this the destructor would try the same save once more.
  ini.HasChanged = false;
}

TEST(IniFile, FailedWriteLeavesOldFileWhole) {
  ScratchDir dir;
  const std::string file = dir.File("keep.ini");
  const std::string old = "[S]\nk=old\n";
  WriteBytes(file, old);
  TBigIniFile ini(file);
  // 400 lines of 206 to 208 bytes come to about 83,000 bytes, well past the 65,536 allowed below.
  for (int i = 0; i < 400; ++i)
    ini.WriteString("S", "key" + std::to_string(i), std::string(200, 'x'));

  // Let the file-size limit break the write part way.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Lowering just the soft limit lets the process raise it again without special rights.
  small.rlim_cur = 64 * 1024;
  // By default this signal ends the process; when it is ignored, the write fails with an error
  // instead.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  EXPECT_THROW(ini.UpdateFile(), EInOutError);
  // The limit applies to the whole process, so it is restored before anything else is written.
  // EXPECT_THROW doesn't leave the test on failure, so this line is reached either way.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(ReadBytes(file), old);
  // The partly written temporary file must be gone as well.
  EXPECT_EQ(dir.Listing(), "keep.ini;");
  // The changes are still held in memory, so the same call succeeds now that the limit is lifted.
  ini.UpdateFile();
  EXPECT_EQ(ini.ReadString("S", "key399", ""), std::string(200, 'x'));
  EXPECT_GT(fs::file_size(file), 64u * 1024);
}

TEST(IniFile, ReplacementKeepsPermissionsAndLinks) {
  ScratchDir dir;
  const std::string file = dir.File("real.ini");
  WriteBytes(file, "[S]\nk=v\n");
  const auto perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  // Group read without access for others differs from the usual mode of a new file, so a
  // replacement that didn't copy the permissions would be noticed.
  fs::permissions(file, perms);
  // The relative target is resolved from the link's own folder.
  fs::create_symlink("real.ini", dir.File("link.ini"));
  {
    // Opened through the link: the new content must replace real.ini, not turn link.ini into a
    // regular file.
    TBigIniFile ini(dir.File("link.ini"));
    ini.WriteString("S", "k", "w");
  }
  EXPECT_TRUE(fs::is_symlink(dir.File("link.ini")));
  EXPECT_EQ(ReadBytes(file), "[S]\nk=w\n\n");
  EXPECT_EQ(fs::status(file).permissions(), perms);
  EXPECT_EQ(dir.Listing(), "link.ini;real.ini;");
}

}  // namespace
}  // namespace tarvo::support
