// Every Pascal example the guides show is part of a file under docs/examples, which the
// docs/ script tests compile and, where they need nothing outside, run against their output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kDocs = fs::path(TARVO_TEST_DATA) / ".." / ".." / "docs";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> ExampleFiles() {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(kDocs / "examples"))
    if (entry.path().extension() == ".tarvo") files.push_back(ReadFile(entry.path()));
  return files;
}

// The ```pascal blocks of a Markdown text.
std::vector<std::string> MarkdownBlocks(const std::string& text) {
  std::vector<std::string> blocks;
  const std::string open = "```pascal\n";
  for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
    at += open.size();
    const size_t end = text.find("```", at);
    if (end == std::string::npos) break;
    blocks.push_back(text.substr(at, end - at));
    at = end + 3;
  }
  return blocks;
}

// The <pre> blocks of an HTML page, as text: tags left out, entities read.
std::vector<std::string> HtmlBlocks(const std::string& html) {
  std::vector<std::string> blocks;
  for (size_t at = html.find("<pre>"); at != std::string::npos; at = html.find("<pre>", at)) {
    at += 5;
    const size_t end = html.find("</pre>", at);
    if (end == std::string::npos) break;
    std::string text;
    bool inTag = false;
    for (size_t i = at; i < end; ++i) {
      const char c = html[i];
      if (c == '<') inTag = true;
      if (!inTag) text += c;
      if (c == '>') inTag = false;
    }
    for (auto [entity, c] :
         {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
      for (size_t p = text.find(entity); p != std::string::npos; p = text.find(entity, p))
        text.replace(p, std::string(entity).size(), c);
    blocks.push_back(text + "\n");
    at = end;
  }
  return blocks;
}

TEST(DocExamples, EveryShownExampleIsATestedFile) {
  const std::vector<std::string> files = ExampleFiles();
  ASSERT_FALSE(files.empty());
  size_t shown = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kDocs)) {
    const fs::path& path = entry.path();
    // The reference shows the example files themselves.
    if (path.filename() == "reference.md" || path.string().find("examples") != std::string::npos)
      continue;
    std::vector<std::string> blocks;
    if (path.extension() == ".md") blocks = MarkdownBlocks(ReadFile(path));
    if (path.extension() == ".html") blocks = HtmlBlocks(ReadFile(path));
    for (const std::string& block : blocks) {
      ++shown;
      const bool tested = std::any_of(files.begin(), files.end(), [&](const std::string& f) {
        return f.find(block) != std::string::npos;
      });
      EXPECT_TRUE(tested) << path.filename() << " shows an example no file of docs/examples "
                          << "holds:\n"
                          << block;
    }
  }
  EXPECT_GT(shown, 0u);
}

}  // namespace
