// F1's lookup in the reference index: a name finds its page and anchor whatever its case,
// a member only as CLASS.MEMBER, and a word the index lacks nothing.
#include "editor/referencelookup.h"

#include <gtest/gtest.h>

namespace tarvo::editor {
namespace {

const QString kIndex = QStringLiteral(
    "<ul><li><a href=\"files.html#filecopy\">fileCopy</a></li>"
    "<li><a href=\"classes.html#tstringlist\">TStringList</a></li>"
    "<li><a href=\"classes.html#tstringlist-add\">TStringList.Add</a></li>"
    "<li><a href=\"files.html\">Files</a></li></ul>");

TEST(ReferenceLookup, FindsTheEntryOfAName) {
  const struct {
    const char* Word;
    const char* Target;
  } cases[] = {
      {"fileCopy", "files.html#filecopy"},
      {"FILECOPY", "files.html#filecopy"},
      {"tstringlist", "classes.html#tstringlist"},
      {"TStringList.Add", "classes.html#tstringlist-add"},
      {"Add", ""},    // a member alone is no name of its own
      {"Files", ""},  // a page's own link has no anchor
      {"fileCop", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(referenceTarget(kIndex, QString::fromUtf8(c.Word)), QString::fromUtf8(c.Target))
        << c.Word;
}

}  // namespace
}  // namespace tarvo::editor
