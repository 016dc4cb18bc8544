// The queue of work kept for later: oldest first, including what running work keeps.
#include "engine/executor/keptqueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo::executor {
namespace {

TEST(KeptQueue, RunsOldestFirstAndWhatRunningKeepsAfterTheOlder) {
  // An item of one letter keeps the letter again when it runs.
  struct Case {
    std::vector<std::string> Kept;
    std::vector<std::string> Ran;
  };
  const Case cases[] = {
      {{}, {}},
      {{"a"}, {"a", "aa"}},
      {{"a", "b", "c"}, {"a", "b", "c", "aa", "bb", "cc"}},
      {{"xy", "b"}, {"xy", "b", "bb"}},
  };
  for (const Case& c : cases) {
    TPSKeptQueue<std::string> queue;
    for (const std::string& item : c.Kept)
      queue.push_back(item);
    std::vector<std::string> ran;
    queue.RunAll([&](const std::string& item) {
      ran.push_back(item);
      if (item.size() == 1) queue.push_back(item + item);
    });
    EXPECT_EQ(ran, c.Ran) << ::testing::PrintToString(c.Kept);
    EXPECT_TRUE(queue.empty());
  }
}

}  // namespace
}  // namespace tarvo::executor
