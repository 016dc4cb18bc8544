// The concrete streams: memory growth and gaps, seeking rules, file open modes and failures,
// the string stream and the resource stream's failure on Linux.
#include "engine/classlib/streams.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tarvo::classlib {
namespace {

namespace fs = std::filesystem;

// Exercises memory, string, file, handle and resource streams, mostly through the calls they share
// as a TStream. Text goes in through WriteText and comes back through ReadAll, which reads from
// the current position to the end, so tests rewind after writing. File tests also compare with
// what the standard library reads from a folder made for the test and removed after it.
std::string ReadAll(TStream& s) {
  std::string out(static_cast<size_t>(s.Size() - s.Position()), '\0');
  s.ReadBuffer(out.data(), static_cast<int64_t>(out.size()));
  return out;
}

// WriteBuffer raises an error where Write would only return a smaller count, so a short write
// cannot pass unnoticed.
void WriteText(TStream& s, std::string_view text) {
  s.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

// A folder of its own per test: ctest runs the cases in parallel.
class StreamFiles : public ::testing::Test {
 protected:
  StreamFiles() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps simultaneous runs of the same test apart; a folder left under the same
    // name is removed first.
    dir = fs::temp_directory_path() /
          ("tarvo_streams_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~StreamFiles() override { fs::remove_all(dir); }
  std::string Path(std::string_view name) const { return (dir / name).string(); }
  // Reads without the stream classes, so a mistake shared by their reading and writing would still
  // show. Binary mode keeps line ends as stored.
  static std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path dir;
};

TEST(MemoryStream, ReadsBackThroughTheBaseClassWhatItWrote) {
  TMemoryStream memory;
  TStream& s = memory;
  WriteText(s, "hello world");
  EXPECT_EQ(s.Size(), 11);
  // Five back from the end of 11 bytes is position 6, the start of "world".
  EXPECT_EQ(s.Seek(-5, TSeekOrigin::soEnd), 6);
  char buffer[16] = {};
  // Only 5 of the 16 bytes asked for remain, so the read is short, not an error. The zeroed buffer
  // ends the string after them.
  EXPECT_EQ(s.Read(buffer, 16), 5);
  EXPECT_EQ(std::string(buffer), "world");
  EXPECT_EQ(s.Read(buffer, 16), 0);
  s.SetPosition(0);
  EXPECT_EQ(ReadAll(s), "hello world");
}

TEST(MemoryStream, ManySmallWritesKeepEveryByte) {
  TMemoryStream s;
  std::string expected;
  // Single-byte writes make the memory grow many times over; the repeating alphabet reveals bytes
  // lost or moved on the way.
  for (int i = 0; i < 100000; ++i) {
    const char c = static_cast<char>('a' + i % 26);
    s.WriteBuffer(&c, 1);
    expected.push_back(c);
  }
  s.SetPosition(0);
  EXPECT_EQ(ReadAll(s), expected);
}

TEST(MemoryStream, GapsAndGrowthReadAsZeros) {
  TMemoryStream s;
  WriteText(s, "abcdef");
  s.SetSize(2);  // the old bytes past the new end must not come back
  // Shrinking pulls the position back from 6 to the new end.
  EXPECT_EQ(s.Position(), 2);
  s.SetSize(4);
  // Seeking past the end is allowed. The write at 6 then fills the gap: "ab", zeros at 2 to 5, "Z"
  // at 6, seven bytes in all. The expected string needs its explicit length because of those
  // zeros.
  EXPECT_EQ(s.Seek(6, TSeekOrigin::soBeginning), 6);
  WriteText(s, "Z");
  s.SetPosition(0);
  EXPECT_EQ(ReadAll(s), std::string("ab\0\0\0\0Z", 7));
}

TEST(MemoryStream, SeekBeforeTheStartIsRefused) {
  TMemoryStream s;
  WriteText(s, "abc");
  // 3 - 4 lies before the start, so Seek returns -1 and the position stays at 3.
  EXPECT_EQ(s.Seek(-4, TSeekOrigin::soCurrent), -1);
  EXPECT_EQ(s.Position(), 3);
  EXPECT_THROW(s.SetSize(-1), EStreamError);
  EXPECT_THROW(s.SetSize(kMaxMemoryStreamSize + 1), EStreamError);
}

TEST(MemoryStream, ClearAndLoadFromStreamReplaceTheContent) {
  TMemoryStream s;
  WriteText(s, "old content");
  s.Clear();
  EXPECT_EQ(s.Size(), 0);
  TStringStream source("new");
  source.SetPosition(2);  // loading reads the source from its start
  s.LoadFromStream(source);
  // Loading leaves the position at the start, which is why ReadAll needs no rewind here.
  EXPECT_EQ(s.Position(), 0);
  EXPECT_EQ(ReadAll(s), "new");
}

TEST(StringStream, WritesOverwriteAndExtendTheText) {
  TStringStream s("abcdef");
  s.SetPosition(4);
  // Starting at 4, X and Y replace e and f, and Z extends the text to seven characters.
  WriteText(s, "XYZ");
  EXPECT_EQ(s.DataString(), "abcdXYZ");
  s.SetPosition(1);
  char buffer[3];
  EXPECT_EQ(s.Read(buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 3), "bcd");
  EXPECT_EQ(s.Seek(-1, TSeekOrigin::soBeginning), -1);
}

TEST_F(StreamFiles, CreateWriteAndReadBack) {
  const std::string path = Path("out.bin");
  {
    TFileStream out(path, fmCreate);
    WriteText(out, "line one\nline two");
  }
  TFileStream in(path, fmOpenRead);
  // Eight characters, one line feed and eight more: the line end is stored as one byte,
  // untranslated.
  EXPECT_EQ(in.Size(), 17);
  EXPECT_EQ(ReadAll(in), "line one\nline two");
  char c;
  // Write reports the refusal as a count of 0, which WriteBuffer turns into EWriteError.
  EXPECT_EQ(in.Write(&c, 1), 0);  // opened for reading only
  EXPECT_THROW(in.WriteBuffer(&c, 1), EWriteError);
}

TEST_F(StreamFiles, CreateEmptiesAnExistingFile) {
  const std::string path = Path("again.txt");
  // The old text is longer than the new one, so any bytes left from it would show.
  std::ofstream(path) << "a long old text";
  {
    TFileStream out(path, fmCreate);
    WriteText(out, "new");
  }
  EXPECT_EQ(FileText(path), "new");
}

TEST_F(StreamFiles, BackslashesReachTheFileSystemAsSlashes) {
  fs::create_directories(dir / "sub");
  // The backslash is joined on as plain text, so it reaches TFileStream unchanged.
  std::string windowsName = Path("sub") + "\\name.txt";
  {
    TFileStream out(windowsName, fmCreate);
    WriteText(out, "x");
  }
  EXPECT_EQ(FileText(Path("sub/name.txt")), "x");
}

TEST_F(StreamFiles, OpenFailuresNameTheFile) {
  const std::string missing = Path("missing.txt");
  try {
    TFileStream s(missing, fmOpenRead);
    FAIL() << "opened a missing file";
  } catch (const EFOpenError& e) {
    // The reason is the system's own text.
#ifdef _WIN32
    EXPECT_TRUE(std::string(e.what()).starts_with("Cannot open file \"" + missing + "\". "))
        << e.what();
#else
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"" + missing + "\". No such file or directory");
#endif
  }
  // fmCreate would make a missing file, so it takes a missing folder to fail, and the error is
  // EFCreateError instead of EFOpenError.
  const std::string noFolder = Path("none/new.txt");
  try {
    TFileStream s(noFolder, fmCreate);
    FAIL() << "created a file in a missing folder";
  } catch (const EFCreateError& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot create file \"" + noFolder + "\""),
              std::string::npos);
  }
}

#ifdef _WIN32
constexpr bool kAdvisoryLocks = false;
#else
constexpr bool kAdvisoryLocks = true;
#endif

TEST_F(StreamFiles, ShareModesKeepOutConflictingOpeners) {
  const std::string path = Path("shared.txt");
  std::ofstream(path) << "data";
  struct Case {
    uint16_t first, second;
    bool secondOpens;
  };
  const Case cases[] = {
      {fmOpenRead | fmShareExclusive, fmOpenRead | fmShareDenyWrite, false},
      {fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyWrite, true},
      {fmOpenRead | fmShareDenyWrite, fmOpenReadWrite | fmShareExclusive, false},
      // Linux's advisory locks keep out only openers that lock; Windows keeps out everyone.
      {fmOpenRead | fmShareDenyNone, fmOpenRead | fmShareExclusive, kAdvisoryLocks},
  };
  for (const Case& c : cases) {
    // Stays open while the second opener tries, and closes at the end of each pass so that the
    // next case starts without its lock.
    TFileStream first(path, c.first);
    bool opened = true;
    try {
      TFileStream second(path, c.second);
    } catch (const EFOpenError&) {
      opened = false;
    }
    EXPECT_EQ(opened, c.secondOpens) << c.first << " then " << c.second;
  }
}

TEST_F(StreamFiles, MemoryStreamSavesAndLoadsFiles) {
  TMemoryStream s;
  WriteText(s, "saved bytes");
  // The position is at the end after writing, yet the whole content must be saved, not just what
  // follows the position.
  s.SaveToFile(Path("m.bin"));
  EXPECT_EQ(FileText(Path("m.bin")), "saved bytes");
  TMemoryStream loaded;
  loaded.LoadFromFile(Path("m.bin"));
  EXPECT_EQ(ReadAll(loaded), "saved bytes");
  EXPECT_THROW(loaded.LoadFromFile(Path("none.bin")), EFOpenError);
}

TEST_F(StreamFiles, HandleStreamWorksOnTheHandleWithoutClosingIt) {
  TFileStream file(Path("h.txt"), fmCreate);
  {
    // Borrows the handle: when this stream goes out of scope, the file must stay usable for the
    // calls below.
    THandleStream handle(file.Handle());
    WriteText(handle, "through the handle");
  }
  // Both streams work on one handle, so the write has moved the file's position and a rewind is
  // needed.
  file.SetPosition(0);
  EXPECT_EQ(ReadAll(file), "through the handle");
  file.SetSize(7);
  EXPECT_EQ(file.Size(), 7);
}

TEST(ResourceStream, ExplainsThatThereAreNoResources) {
  try {
    TResourceStream s(0, "BUILDINFO", "RCDATA");
    FAIL() << "found a resource";
  } catch (const EResNotFound& e) {
    EXPECT_NE(std::string(e.what()).find("BUILDINFO"), std::string::npos);
  }
  // A resource given by number must fail in the same way as one given by name.
  EXPECT_THROW(TResourceStream(0, 7, "RCDATA"), EResNotFound);
}

}  // namespace
}  // namespace tarvo::classlib
