// The string list routines on the class library's TStringList.
#include "builtins/lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo::builtins {
namespace {

using classlib::TStringList;
using Lines = std::vector<std::string>;

void Fill(TStringList& list, const Lines& lines) {
  for (const std::string& line : lines)
    list.Add(line);
}

// Reads back through Count and Strings, so the tests compare what a user of the list would see.
Lines LinesOf(const TStringList& list) {
  Lines out;
  for (int32_t i = 0; i < list.Count(); ++i)
    out.push_back(list.Strings(i));
  return out;
}

// A delimiter closes an item, so a trailing one opens no further item: "a,b," gives two items and
// "," gives one empty item. Blanks and quotes are ordinary text, which is why "b;c" is split
// inside its quotes.
TEST(LstParse, SplitsAtEveryDelimiter) {
  struct Case {
    const char* text;
    char delimiter;
    Lines expected;
  };
  const Case cases[] = {
      {"a,,b", ',', {"a", "", "b"}},
      {"a,b,", ',', {"a", "b"}},
      {",a", ',', {"", "a"}},
      {",", ',', {""}},
      {" a ; \"b;c\" ", ';', {" a ", " \"b", "c\" "}},
      {"single", ',', {"single"}},
      {"", ',', {"kept"}},
  };
  for (const Case& c : cases) {
    TStringList list;
    // The earlier entry tells replacing from leaving alone: text with content replaces the list,
    // while empty text returns without touching it and "kept" survives.
    list.Add("kept");
    LstParse(list, c.text, c.delimiter);
    EXPECT_EQ(LinesOf(list), c.expected) << c.text;
  }
}

TEST(ListDelDuplicates, KeepsFirstOfEachTextWithoutRegardToCase) {
  struct Case {
    Lines before;
    Lines after;
  };
  const Case cases[] = {
      {{"B", "a", "b", "A", "c"}, {"B", "a", "c"}},
      {{}, {}},
      {{"x", "x", "x"}, {"x"}},
      {{"z", "y", "Z", "x", "Y"}, {"z", "y", "x"}},
  };
  for (const Case& c : cases) {
    TStringList list;
    // Even a list set to be case-sensitive must lose "A" after "a"; the comparison does not follow
    // the list's own setting.
    list.SetCaseSensitive(true);
    Fill(list, c.before);
    ListDelDuplicates(list);
    EXPECT_EQ(LinesOf(list), c.after);
  }
}

// The reversed list carries texts only. The object stored with "1" at index 0 is not found at
// index 2, where "1" ends up, and the changed Delimiter and LineBreak are back at ',' and "\n".
TEST(ListReverse, ReversesAndDropsObjectsAndSettings) {
  TStringList list;
  Fill(list, {"1", "2", "3"});
  TStringList owner;
  list.PutObject(0, &owner);
  list.Delimiter = ';';
  list.LineBreak = "\r\n";
  ListReverse(list);
  EXPECT_EQ(LinesOf(list), (Lines{"3", "2", "1"}));
  EXPECT_EQ(list.Objects(2), nullptr);
  EXPECT_EQ(list.Delimiter, ',');
  EXPECT_EQ(list.LineBreak, "\n");

  TStringList empty;
  ListReverse(empty);
  EXPECT_EQ(empty.Count(), 0);
}

TEST(ListCopy, AppendsWithoutEmptyingAndEndsOnItself) {
  TStringList from, to;
  Fill(from, {"a", "b"});
  Fill(to, {"z"});
  ListCopy(from, to);
  EXPECT_EQ(LinesOf(to), (Lines{"z", "a", "b"}));
  EXPECT_EQ(LinesOf(from), (Lines{"a", "b"}));
  // With source and target the same list, the number of lines has to be fixed before the first one
  // is added; a loop that asked for Count each time would chase its own additions. Two lines
  // become four.
  ListCopy(from, from);
  EXPECT_EQ(LinesOf(from), (Lines{"a", "b", "a", "b"}));
}

}  // namespace
}  // namespace tarvo::builtins
