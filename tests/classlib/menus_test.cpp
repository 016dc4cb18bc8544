// Short-cut values in the Windows encoding, their texts and their keys.
#include "engine/classlib/menus.h"

#include <gtest/gtest.h>

namespace tarvo::classlib {
namespace {

// Checks that a key with its modifiers, the packed value and the text all convert into one
// another, that input naming no short-cut gives zero or an empty text, and that radio items of a
// menu uncheck one another only within a group. One table row feeds all four conversions, so its
// fields must describe the same short-cut.
struct TShortCutCase {
  uint16_t Key;
  uint32_t Shift;
  TShortCut Value;
  const char* Text;
};

// The key sits in the low byte and the modifiers above it: 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt.
// Shift+Ctrl+Alt+F12 is thus 0xE000 | 0x7B = 0xE07B. Texts are compared exactly, so modifiers must
// stand in that order.
constexpr TShortCutCase kCases[] = {
    {'S', kCtrlBit, 0x4053, "Ctrl+S"},
    {'A', 0, 0x0041, "A"},
    {'0', kAltBit, 0x8030, "Alt+0"},
    {0x70, 0, 0x0070, "F1"},
    {0x74, kShiftBit, 0x2074, "Shift+F5"},
    {0x7B, kShiftBit | kCtrlBit | kAltBit, 0xE07B, "Shift+Ctrl+Alt+F12"},
    {0x2E, kCtrlBit | kAltBit, 0xC02E, "Ctrl+Alt+Del"},
    {0x0D, 0, 0x000D, "Enter"},
    {0x1B, kShiftBit, 0x201B, "Shift+Esc"},
    {0x20, kCtrlBit, 0x4020, "Ctrl+Space"},
    {0x08, kAltBit, 0x8008, "Alt+BkSp"},
    {0x21, 0, 0x0021, "PgUp"},
    {0x28, kShiftBit, 0x2028, "Shift+Down"},
};

TEST(ShortCut, EncodingsTextsAndKeysAgree) {
  for (const TShortCutCase& c : kCases) {
    EXPECT_EQ(ShortCut(c.Key, c.Shift), c.Value) << c.Text;
    EXPECT_EQ(ShortCutToText(c.Value), c.Text);
    EXPECT_EQ(TextToShortCut(c.Text), c.Value) << c.Text;
    uint16_t key = 0;
    uint32_t shift = 0;
    ShortCutToKey(c.Value, key, shift);
    EXPECT_EQ(key, c.Key) << c.Text;
    EXPECT_EQ(shift, c.Shift) << c.Text;
  }
}

TEST(ShortCut, TextsIgnoreCaseAndOrderOfModifiers) {
  EXPECT_EQ(TextToShortCut("ctrl+s"), 0x4053);
  EXPECT_EQ(TextToShortCut("Alt+Ctrl+Del"), 0xC02E);
  EXPECT_EQ(TextToShortCut("SHIFT+f5"), 0x2074);
}

TEST(ShortCut, WhatNamesNoShortCutGivesNothing) {
  for (const char* text : {"", "Ctrl+", "Ctrl+Nope", "Hyper+S", "SS", "F13", "Ctrl S"})
    EXPECT_EQ(TextToShortCut(text), 0) << text;
  EXPECT_EQ(ShortCutToText(0), "");
  EXPECT_EQ(ShortCutToText(0x4000 | 0xFF), "");  // a key without a name
  EXPECT_EQ(ShortCut(0x1234, kCtrlBit), 0);      // no virtual key
}

TEST(MenuItem, RadioItemsUncheckTheirGroupOnly) {
  TMenuItem parent;
  TMenuItem a, b, c, other;
  for (TMenuItem* item : {&a, &b, &c, &other}) {
    item->SetRadioItem(true);
    parent.Add(item);
  }
  // The other three stay in the default group, so checking b must clear a but leave this one
  // checked.
  other.SetGroupIndex(1);
  a.SetChecked(true);
  other.SetChecked(true);
  b.SetChecked(true);
  EXPECT_FALSE(a.Checked());
  EXPECT_TRUE(b.Checked());
  EXPECT_FALSE(c.Checked());
  EXPECT_TRUE(other.Checked());
  // The items are destroyed before parent, being declared after it, so they are detached while all
  // of them still exist.
  for (TMenuItem* item : {&a, &b, &c, &other})
    parent.Remove(item);
}

}  // namespace
}  // namespace tarvo::classlib
