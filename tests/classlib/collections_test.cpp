// Collections: membership kept in step from both sides, identifiers, moves, clearing, update
// announcements and index errors.
#include "engine/classlib/collections.h"

#include <gtest/gtest.h>

namespace tarvo::classlib {
namespace {

// Counts the announcements a collection makes.
class TCountingCollection final : public TCollection {
 public:
  int Updates = 0;

 protected:
  void Update(TCollectionItem*) override { ++Updates; }
};

// Lists the identifiers in index order, so one comparison checks both the order of the items and
// which items they are.
std::vector<int32_t> Ids(const TCollection& c) {
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < c.Count(); ++i)
    ids.push_back(c.Items(i)->ID());
  return ids;
}

TEST(Collection, ItemsKnowTheirPlaceAndKeepTheirId) {
  TCollection c;
  TCollectionItem* a = c.Add();
  TCollectionItem* b = c.Add();
  // The third item gets identifier 2 although it goes in front, because identifiers follow
  // creation and not position. The order becomes 2, 0, 1.
  TCollectionItem* front = c.Insert(0);
  EXPECT_EQ(Ids(c), (std::vector<int32_t>{2, 0, 1}));
  EXPECT_EQ(front->Index(), 0);
  EXPECT_EQ(a->Index(), 1);
  // Moving identifier 1 to the front pushes the others back by one, from 2, 0, 1 to 1, 2, 0.
  b->SetIndex(0);
  EXPECT_EQ(Ids(c), (std::vector<int32_t>{1, 2, 0}));
  b->SetIndex(99);  // clamped to the last place
  EXPECT_EQ(b->Index(), 2);
  EXPECT_EQ(c.FindItemID(0), a);
  EXPECT_EQ(c.FindItemID(7), nullptr);
  EXPECT_EQ(a->Collection(), &c);
}

TEST(Collection, FreeingAnItemTakesItOut) {
  TCollection c;
  c.Add();
  TCollectionItem* middle = c.Add();
  c.Add();
  // The item's destructor takes it out of the collection, so no separate removal call is needed
  // and the pointer must not be used afterwards.
  delete middle;
  EXPECT_EQ(Ids(c), (std::vector<int32_t>{0, 2}));
  c.Add();
  EXPECT_EQ(Ids(c), (std::vector<int32_t>{0, 2, 3}));  // identifiers are never reused
  c.Clear();
  EXPECT_EQ(c.Count(), 0);
}

TEST(Collection, ItemsMoveBetweenCollections) {
  TCollection from, to;
  TCollectionItem* item = from.Add();
  to.Add();
  // The item joins at the end of its new collection. That one has already given out 0, so the
  // newcomer becomes 1.
  item->SetCollection(&to);
  EXPECT_EQ(from.Count(), 0);
  EXPECT_EQ(to.Count(), 2);
  EXPECT_EQ(item->Index(), 1);
  EXPECT_EQ(item->ID(), 1);  // numbered again by its new collection
  // Without a collection the item has no owner left to free it, which is why the test deletes it
  // itself.
  item->SetCollection(nullptr);
  EXPECT_EQ(to.Count(), 1);
  EXPECT_EQ(item->Index(), -1);
  delete item;

  // An item that belongs to no collection may live on the stack. Until a display name is set, it
  // shows its class name.
  TCollectionItem free(nullptr);
  EXPECT_EQ(free.Collection(), nullptr);
  EXPECT_EQ(free.DisplayName(), "TCollectionItem");
  free.SetDisplayName("named");
  EXPECT_EQ(free.DisplayName(), "named");
}

TEST(Collection, UpdatesAreAnnouncedOnceAtTheEnd) {
  TCountingCollection c;
  c.Add();
  EXPECT_EQ(c.Updates, 1);
  // The two calls nest. Two additions and a move happen inside, the first EndUpdate still
  // announces nothing, and the second makes one announcement for all of them.
  c.BeginUpdate();
  c.BeginUpdate();
  c.Add();
  c.Add()->SetIndex(0);
  c.EndUpdate();
  EXPECT_EQ(c.Updates, 1);
  c.EndUpdate();
  EXPECT_EQ(c.Updates, 2);
  c.EndUpdate();  // unmatched: the collection must not fall silent
  c.Add();
  EXPECT_EQ(c.Updates, 3);
  // Four items go at once, yet the count rises by one.
  c.Clear();
  EXPECT_EQ(c.Updates, 4);
}

TEST(Collection, IndexesOutsideTheCollectionRaise) {
  TCollection c;
  c.Add();
  EXPECT_THROW(c.Items(1), EListError);
  EXPECT_THROW(c.Items(-1), EListError);
  try {
    c.Items(5);
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (5)");
  }
}

TEST(Collection, OwnedCollectionNamesItsOwner) {
  TCollection owner;
  TOwnedCollection owned(&owner);
  EXPECT_EQ(owned.Owner(), &owner);
  EXPECT_EQ(TCollection().Owner(), nullptr);
}

}  // namespace
}  // namespace tarvo::classlib
