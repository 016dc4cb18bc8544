// The messages list: parsing the host's message text into rows, pictures and places.
#include "editor/messagelist.h"

#include <gtest/gtest.h>

#include <QTreeWidget>

#include <memory>

#include "tests/qtapplication.h"

namespace tarvo::editor {
namespace {

[[maybe_unused]] ::testing::Environment* const kQtApplication =
    tarvo::test::AddQtApplication("editor_messagelist_tests");

class MessageListTest : public ::testing::Test {
 protected:
  void SetUp() override { list_.reset(createMessageList(QFont())); }

  QStringList row(int i) const {
    QTreeWidgetItem* item = list_->topLevelItem(i);
    QStringList texts;
    for (int c = 0; c < item->columnCount(); ++c)
      texts << item->text(c);
    return texts;
  }
  // The picture of a row, told apart by comparing with a row of a known kind.
  qint64 imageKey(int i) const { return list_->topLevelItem(i)->icon(0).cacheKey(); }

  std::unique_ptr<QTreeWidget> list_;
};

TEST_F(MessageListTest, ColumnsOfTheReportView) {
  ASSERT_EQ(list_->columnCount(), 5);
  const char* titles[] = {"Type", "Col", "Row", "Message", "File"};
  // The file column takes the rest of the width.
  const int widths[] = {100, 75, 75, 255};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(list_->headerItem()->text(i), QString::fromLatin1(titles[i]));
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(list_->columnWidth(i), widths[i]);
}

TEST_F(MessageListTest, EachLineWithFourFieldsMakesOneRow) {
  struct Case {
    const char* text;
    QStringList row;  // empty: the line adds nothing
  };
  const Case cases[] = {
      {"3|5| Unknown identifier 'x' | Error\n", {"Error", "5", "3", "Unknown identifier 'x'"}},
      {"12|1| Variable 'a' never used | Hint", {"Hint", "1", "12", "Variable 'a' never used"}},
      // A bar inside the text: the fourth field is the kind, the rest is dropped.
      {"4|2| a | b | Warning\n", {"b", "2", "4", "a"}},
      // No kind suffix: three fields only.
      {"4|2| something odd\n", {}},
      {"4|2|\n", {}},
      // Empty text between two bars still makes a field.
      {"1||| Error", {"Error", "", "1", ""}},
      {"   \r\n\n", {}},
  };
  for (const Case& c : cases) {
    FillMessages(*list_, QString::fromLatin1(c.text));
    if (c.row.isEmpty()) {
      EXPECT_EQ(list_->topLevelItemCount(), 0) << c.text;
      continue;
    }
    ASSERT_EQ(list_->topLevelItemCount(), 1) << c.text;
    EXPECT_EQ(row(0), c.row) << c.text;
  }
}

TEST_F(MessageListTest, LinesEndAtAnyBreakAndTheListIsRebuilt) {
  FillMessages(*list_, QStringLiteral("1|1| old | Error\n"));
  FillMessages(*list_, QStringLiteral("1|2| a | Error\r\n2|3| b | Warning\r3|4| c | Hint\n\n"));
  ASSERT_EQ(list_->topLevelItemCount(), 3);
  EXPECT_EQ(row(0).last(), QStringLiteral("a"));
  EXPECT_EQ(row(1).last(), QStringLiteral("b"));
  EXPECT_EQ(row(2).last(), QStringLiteral("c"));
}

TEST_F(MessageListTest, PictureFollowsTheKindWrittenInTheLine) {
  FillMessages(*list_, QStringLiteral("1|1| e | Error\n"
                                      "1|1| w | Warning\n"
                                      "1|1| h | Hint\n"
                                      "1|1| x | Other\n"
                                      // Warning wins over Error when both appear.
                                      "1|1| | Error in text | Warning\n"));
  ASSERT_EQ(list_->topLevelItemCount(), 5);
  EXPECT_NE(imageKey(0), imageKey(1));
  EXPECT_NE(imageKey(0), imageKey(2));
  EXPECT_NE(imageKey(1), imageKey(2));
  EXPECT_EQ(imageKey(3), imageKey(2));
  EXPECT_EQ(imageKey(4), imageKey(1));
  EXPECT_FALSE(list_->topLevelItem(0)->icon(0).isNull());
}

// Files pair with the lines that are not blank, also with those that add no row.
TEST_F(MessageListTest, EachRowKeepsTheIncludeFileOfItsLine) {
  FillMessages(
      *list_,
      QStringLiteral("1|1| main | Error\n\n2|2| odd\n3|3| inc | Warning\n4|4| last | Hint\n"),
      {QString(), QStringLiteral("/x/skipped.inc"), QStringLiteral("/x/lib/steps.inc")});
  ASSERT_EQ(list_->topLevelItemCount(), 3);
  EXPECT_EQ(messageFile(*list_->topLevelItem(0)), QString());
  EXPECT_EQ(list_->topLevelItem(0)->text(4), QString());
  EXPECT_EQ(messageFile(*list_->topLevelItem(1)), QStringLiteral("/x/lib/steps.inc"));
  EXPECT_EQ(list_->topLevelItem(1)->text(4), QStringLiteral("steps.inc"));
  EXPECT_EQ(messageFile(*list_->topLevelItem(2)), QString());  // beyond the list: main text
}

TEST_F(MessageListTest, PlaceNeedsWholeNumbers) {
  FillMessages(*list_, QStringLiteral("7|3| a | Error\nx|3| b | Error\n7|3.5| c | Error\n"));
  ASSERT_EQ(list_->topLevelItemCount(), 3);
  MessagePlace place;
  ASSERT_TRUE(messagePlace(*list_->topLevelItem(0), place));
  EXPECT_EQ(place.row, 7);
  EXPECT_EQ(place.col, 3);
  EXPECT_FALSE(messagePlace(*list_->topLevelItem(1), place));
  EXPECT_FALSE(messagePlace(*list_->topLevelItem(2), place));
}

}  // namespace
}  // namespace tarvo::editor
