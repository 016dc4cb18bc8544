// HTML export of highlighted script text.
#include "editor/htmlexport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tarvo::editor {
namespace {

// The tests compare exported HTML with a stored document or look for the parts that matter in it.
// Files are read in binary mode, so line ends are compared exactly; an unreadable file gives an
// empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(HtmlExport, SmallScriptGivesTheExpectedDocument) {
  std::string script = readFile(TARVO_TEST_DATA "/data/demo.tarvo");
  // Stops here if the sample could not be read, instead of comparing the export of nothing.
  ASSERT_FALSE(script.empty());
  EXPECT_EQ(exportHtml(script, "demo.tarvo"), readFile(TARVO_TEST_DATA "/data/demo.html"));
}

TEST(HtmlExport, TitleIsEscapedAndLineBreaksBecomeLineFeeds) {
  std::string html = exportHtml("a\r\nb\rc", "x<y>&\"z\".tarvo");
  EXPECT_NE(html.find("<title>x&lt;y&gt;&amp;&quot;z&quot;.tarvo</title>"), std::string::npos);
  // CR LF counts as one break, so no empty line appears between a and b.
  EXPECT_NE(html.find("<pre><span class=\"identifier\">a</span>\n"
                      "<span class=\"identifier\">b</span>\n"
                      "<span class=\"identifier\">c</span></pre>"),
            std::string::npos);
  EXPECT_EQ(html.find('\r'), std::string::npos);
}

TEST(HtmlExport, EmptyTextStillGivesACompleteDocument) {
  std::string html = exportHtml("", kUntitledTitle);
  EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html>\n<head>\n", 0), 0u);
  EXPECT_NE(html.find("<title>Untitled</title>"), std::string::npos);
  EXPECT_NE(html.find("<pre></pre>\n</body>\n</html>\n"), std::string::npos);
}

}  // namespace
}  // namespace tarvo::editor
