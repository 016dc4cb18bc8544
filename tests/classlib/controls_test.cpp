// The control models without any window: alignment, z-order, the parent tree and texts.
#include "engine/classlib/controls.h"

#include <gtest/gtest.h>

#include "engine/classlib/errors.h"
#include "engine/classlib/forms.h"

namespace tarvo::classlib {
namespace {

struct TPlaced {
  int32_t Left, Top, Width, Height;
  friend bool operator==(const TPlaced&, const TPlaced&) = default;
};

TPlaced PlaceOf(const TControl& c) {
  return {c.Left(), c.Top(), c.Width(), c.Height()};
}

// Lets a failed comparison print a place such as "0,10 200x20" instead of raw bytes. It stands in
// the type's own namespace, where the test library's printing finds it.
std::ostream& operator<<(std::ostream& os, const TPlaced& p) {
  return os << p.Left << "," << p.Top << " " << p.Width << "x" << p.Height;
}

struct TChild {
  TAlign Align;
  int32_t Width, Height;
  bool Visible = true;
};

// Expected follows the order of Children, not the order in which the controls are placed: in the
// case with four sides the left control is listed first, though its top of 10 and height of 75
// depend on the top (10) and bottom (15) controls after it.
struct TAlignCase {
  const char* Name;
  std::vector<TChild> Children;
  std::vector<TPlaced> Expected;
};

// Parent client area 200 x 100.
const TAlignCase kAlignCases[] = {
    {"client fills all", {{alClient, 5, 5}}, {{0, 0, 200, 100}}},
    {"tops stack in control order",
     {{alTop, 1, 10}, {alTop, 1, 20}},
     {{0, 0, 200, 10}, {0, 10, 200, 20}}},
    {"bottoms stack upwards",
     {{alBottom, 1, 10}, {alBottom, 1, 20}},
     {{0, 90, 200, 10}, {0, 70, 200, 20}}},
    {"left and right share the height left by top and bottom",
     {{alLeft, 30, 1}, {alRight, 40, 1}, {alTop, 1, 10}, {alBottom, 1, 15}},
     {{0, 10, 30, 75}, {160, 10, 40, 75}, {0, 0, 200, 10}, {0, 85, 200, 15}}},
    {"client takes what is left, whatever its place in the list",
     {{alClient, 1, 1}, {alLeft, 50, 1}, {alTop, 1, 20}},
     {{50, 20, 150, 80}, {0, 20, 50, 80}, {0, 0, 200, 20}}},
    {"a hidden control takes no room",
     {{alTop, 1, 30, false}, {alClient, 1, 1}},
     {{0, 0, 1, 30}, {0, 0, 200, 100}}},
    {"an unaligned control keeps its place",
     {{alNone, 7, 8}, {alClient, 1, 1}},
     {{0, 0, 7, 8}, {0, 0, 200, 100}}},
    {"too much leaves nothing, never less",
     {{alTop, 1, 80}, {alTop, 1, 50}, {alClient, 1, 1}},
     {{0, 0, 200, 80}, {0, 80, 200, 50}, {0, 130, 200, 0}}},
};

// The places are read only after every child is in, because a later child can move earlier ones.
// The results show top and bottom taking their room first, left and right sharing the height
// between them, and the client getting the rest, down to a height of 0.
TEST(ControlAlign, LaysOutTopBottomLeftRightClient) {
  for (const TAlignCase& c : kAlignCases) {
    SCOPED_TRACE(c.Name);
    TWinControl parent;
    parent.SetBounds(0, 0, 200, 100);
    std::vector<TControl*> children;
    for (const TChild& spec : c.Children) {
      // Never deleted here: once SetParent has run, the parent owns the child and frees it at the
      // end of each case.
      auto* child = new TWinControl();
      child->SetBounds(0, 0, spec.Width, spec.Height);
      child->SetVisible(spec.Visible);
      child->SetParent(&parent);
      child->SetAlign(spec.Align);
      children.push_back(child);
    }
    for (size_t i = 0; i < children.size(); ++i)
      EXPECT_EQ(PlaceOf(*children[i]), c.Expected[i]) << "child " << i;
  }
}

// No call asks for a new layout; each change of size, order or visibility must bring it about. Two
// tops of 10 in a height of 50 leave the client 30, and a second top of 25 leaves it 15.
TEST(ControlAlign, FollowsResizesVisibilityAndZOrder) {
  TWinControl parent;
  parent.SetBounds(0, 0, 200, 100);
  auto* first = new TControl();
  auto* second = new TControl();
  auto* client = new TControl();
  for (TControl* c : {first, second, client}) {
    c->SetHeight(10);
    c->SetParent(&parent);
  }
  first->SetAlign(alTop);
  second->SetAlign(alTop);
  client->SetAlign(alClient);
  parent.SetBounds(0, 0, 300, 50);
  EXPECT_EQ(PlaceOf(*client), (TPlaced{0, 20, 300, 30}));
  second->SetHeight(25);
  EXPECT_EQ(PlaceOf(*client), (TPlaced{0, 35, 300, 15}));
  // Sending to the back moves a control to the start of the list. As second goes last, it ends up
  // at index 0, before first, and the tops swap places.
  first->SendToBack();
  second->SendToBack();
  EXPECT_EQ(PlaceOf(*second), (TPlaced{0, 0, 300, 25}));
  EXPECT_EQ(PlaceOf(*first), (TPlaced{0, 25, 300, 10}));
  EXPECT_EQ(parent.Controls(0), second);
  first->Hide();
  EXPECT_EQ(PlaceOf(*client), (TPlaced{0, 25, 300, 25}));
  // While alignment is disabled the client keeps its width of 300, although the parent is now 100
  // wide. Enabling it makes up for the missed layout: 100 - 25 leaves a height of 75.
  parent.DisableAlign();
  parent.SetBounds(0, 0, 100, 100);
  EXPECT_EQ(client->Width(), 300);
  parent.EnableAlign();
  EXPECT_EQ(PlaceOf(*client), (TPlaced{0, 25, 100, 75}));
}

TEST(ControlTree, ParentsOwnTheirControls) {
  auto* parent = new TWinControl();
  auto* other = new TWinControl();
  auto* child = new TWinControl();
  child->SetParent(parent);
  EXPECT_TRUE(parent->ContainsControl(child));
  child->SetParent(other);
  EXPECT_EQ(parent->ControlCount(), 0);
  EXPECT_EQ(other->Controls(0), child);
  // The child already stands inside other, so this would close a circle in the tree; it is
  // refused, as is asking for index 1 when there is one control.
  EXPECT_THROW(other->SetParent(child), EClassesError);
  EXPECT_THROW(other->Controls(1), EClassesError);
  // A child freed by itself leaves its parent; a parent freed takes its children along.
  auto* grandChild = new TControl();
  grandChild->SetParent(child);
  delete grandChild;
  EXPECT_EQ(child->ControlCount(), 0);
  // Takes the child along, which is why the child has no delete of its own.
  delete other;
  delete parent;
}

// A control owned by a form and placed in it goes once, whichever frees it first.
TEST(ControlTree, OwnerAndParentFreeEachControlOnce) {
  // The form owns both controls, but "owned" sits inside "child", so deleting the form can reach
  // it by two ways. There is nothing to compare: a control freed twice would show as a crash or in
  // a memory checker.
  auto* form = new TForm();
  auto* child = new TWinControl();
  form->InsertComponent(child);
  child->SetParent(form);
  auto* owned = new TControl();
  form->InsertComponent(owned);
  owned->SetParent(child);
  delete form;
}

// The size counts the terminator, so 8 bytes hold the seven characters of "Release", and the
// result is the number of characters copied. A size of 0 copies nothing, while GetTextLen gives
// the full 13.
TEST(ControlText, TextBuffersKeepToTheirSize) {
  TControl control;
  control.SetText("Release build");
  char buffer[8] = "xxxxxxx";
  EXPECT_EQ(control.GetTextBuf({buffer, sizeof buffer}, 8), 7);
  EXPECT_STREQ(buffer, "Release");
  EXPECT_EQ(control.GetTextBuf({buffer, sizeof buffer}, 0), 0);
  EXPECT_EQ(control.GetTextLen(), 13);
}

}  // namespace
}  // namespace tarvo::classlib
