// Tests of reading input a line at a time: line ends, a last line without one, and that no
// byte past the line is taken, whether the input can be positioned or not.
#include "platform/input_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tarvo::platform {
namespace {

// An input over a string; each read gives at most MaxRead bytes, as a pipe may.
struct TFakeInput {
  std::string Bytes;
  size_t Position = 0;
  size_t MaxRead = 0;
} gInput;

int64_t FakeRead(char* buffer, size_t size) {
  const size_t n = std::min({size, gInput.MaxRead, gInput.Bytes.size() - gInput.Position});
  std::memcpy(buffer, gInput.Bytes.data() + gInput.Position, n);
  gInput.Position += n;
  return static_cast<int64_t>(n);
}

void FakeSeek(int64_t offset) {
  gInput.Position = static_cast<size_t>(offset);
}

TEST(ReadInputLine, GivesEachLineAndLeavesTheRest) {
  struct Case {
    const char* Bytes;
    size_t MaxRead;
    std::vector<std::string> Lines;
  };
  const Case cases[] = {
      {"", 100, {}},
      {"one\ntwo\r\nlast", 100, {"one", "two", "last"}},
      {"\n\r\n", 100, {"", ""}},
      {"a line longer than a read\nb\n", 4, {"a line longer than a read", "b"}},
      {"keeps\rinner CR\n", 3, {"keeps\rinner CR"}},
  };
  for (const Case& c : cases) {
    for (const bool seekable : {true, false}) {
      SCOPED_TRACE(testing::Message() << '"' << c.Bytes << "\" seekable " << seekable);
      gInput = {c.Bytes, 0, c.MaxRead};
      std::vector<std::string> lines;
      std::string line;
      size_t next = 0;  // where the line after the one just read begins
      while (ReadInputLine(FakeRead, FakeSeek, seekable ? int64_t(gInput.Position) : -1, line)) {
        lines.push_back(line);
        next = std::min(gInput.Bytes.find('\n', next), gInput.Bytes.size() - 1) + 1;
        EXPECT_EQ(gInput.Position, next) << "after \"" << line << '"';
      }
      EXPECT_EQ(lines, c.Lines);
      EXPECT_TRUE(line.empty());
      EXPECT_EQ(gInput.Position, gInput.Bytes.size());
    }
  }
}

TEST(ReadInputAll, ReadsToTheEnd) {
  gInput = {std::string(70000, 'x') + "\nend", 0, 1000};
  EXPECT_EQ(ReadInputAll(FakeRead), gInput.Bytes);
}

}  // namespace
}  // namespace tarvo::platform
