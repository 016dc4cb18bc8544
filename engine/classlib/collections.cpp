// TCollection and its items: the collection keeps the item list, the item keeps its link back,
// and every change of membership goes through InsertItem and RemoveItem so both stay in step.
#include "engine/classlib/collections.h"

#include <algorithm>

#include "engine/executor/pshelpers.h"

namespace tarvo::classlib {

// Keeps each item's back link and its collection's list in agreement. An item joins through its
// constructor or SetCollection, which calls RemoveItem on the old collection before InsertItem on
// the new one, and its destructor leaves the same way. These changes end in Changed, which calls
// Update unless FUpdateCount shows an open BeginUpdate; the last EndUpdate then makes one call for
// the batch.
const executor::TPSClassInfo kCollectionClass{"TCollection", &kPersistentClass, {}};
const executor::TPSClassInfo kCollectionItemClass{"TCollectionItem", &kPersistentClass, {}};
const executor::TPSClassInfo kOwnedCollectionClass{"TOwnedCollection", &kCollectionClass, {}};

namespace {

TCollectionItem* MakePlainItem(TCollection* collection) {
  return new TCollectionItem(collection);
}

[[noreturn]] void IndexError(int32_t index) {
  throw EListError("List index out of bounds (" + executor::IntToStr(index) + ")");
}

// An empty collection gives last = -1; raising it to 0 keeps the bounds in order, as std::clamp
// requires.
int32_t Clamp(int32_t index, int32_t last) {
  return std::clamp(index, 0, std::max(last, 0));
}

}  // namespace

// ---- TCollectionItem ----

TCollectionItem::TCollectionItem(TCollection* collection) {
  SetCollection(collection);
}

TCollectionItem::~TCollectionItem() {
  SetCollection(nullptr);
}

void TCollectionItem::BeforeFree() {
  SetCollection(nullptr);
}

// Naming the current collection returns early, so the item keeps its place and ID; a real move
// gives it a new ID from the new collection.
void TCollectionItem::SetCollection(TCollection* collection) {
  if (collection == FCollection) return;
  if (FCollection != nullptr) FCollection->RemoveItem(this);
  if (collection != nullptr) collection->InsertItem(this);
}

int32_t TCollectionItem::Index() const {
  if (FCollection == nullptr) return -1;
  const auto& items = FCollection->FItems;
  return static_cast<int32_t>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int32_t index) {
  if (FCollection != nullptr) FCollection->MoveItem(this, index);
}

std::string TCollectionItem::DisplayName() const {
  return FDisplayName.empty() ? std::string(ClassName()) : FDisplayName;
}

void TCollectionItem::SetDisplayName(std::string_view name) {
  FDisplayName = name;
  if (FCollection != nullptr) FCollection->Changed(this);
}

// ---- TCollection ----

TCollection::TCollection(TCollectionItemFactory itemFactory)
    : FItemFactory(itemFactory != nullptr ? itemFactory : MakePlainItem) {}

TCollection::~TCollection() {
  // Updates are off: nobody is told about a collection that goes away.
  ++FUpdateCount;
  // With the count raised from 0 to 1, Clear takes it to 2 and back to 1, so its EndUpdate never
  // reaches Changed.
  Clear();
}

void TCollection::Assign(const TPersistent* source) {
  const auto* other = dynamic_cast<const TCollection*>(source);
  if (other == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  BeginUpdate();
  try {
    Clear();
    for (const TCollectionItem* item : other->FItems)
      Add()->Assign(item);
  } catch (...) {
    // The count must come down on failure too, or later changes would go unannounced.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TCollectionItem* TCollection::Add() {
  return FItemFactory(this);
}

// The item is appended, then moved: with three items, Insert(1) adds it at 3 and shifts it to 1.
// Outside an update that makes two Changed calls.
TCollectionItem* TCollection::Insert(int32_t index) {
  TCollectionItem* item = Add();
  item->SetIndex(index);
  return item;
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  BeginUpdate();
  while (!FItems.empty()) {
    TCollectionItem* item = FItems.back();
    item->SetCollection(nullptr);
    executor::FreeObjectLater(item);
  }
  EndUpdate();
}

void TCollection::BeginUpdate() {
  ++FUpdateCount;
}

void TCollection::EndUpdate() {
  // An EndUpdate without its BeginUpdate must not leave the collection silent for good.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) Changed();
}

TCollectionItem* TCollection::FindItemID(int32_t id) const {
  for (TCollectionItem* item : FItems)
    if (item->FID == id) return item;
  return nullptr;
}

TCollectionItem* TCollection::Items(int32_t index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return FItems[static_cast<size_t>(index)];
}

void TCollection::SetItems(int32_t index, const TCollectionItem* value) {
  Items(index)->Assign(value);
}

void TCollection::Changed(TCollectionItem* item) {
  if (FUpdateCount == 0) Update(item);
}

void TCollection::InsertItem(TCollectionItem* item) {
  FItems.push_back(item);
  item->FCollection = this;
  // Numbers are not reused: after items 0 to 2 are cleared, the next one gets 3.
  item->FID = FNextID++;
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* item) {
  // The item must be in the list, since erasing at end() is undefined; SetCollection meets this by
  // calling through the item's own FCollection.
  FItems.erase(std::find(FItems.begin(), FItems.end(), item));
  item->FCollection = nullptr;
  Changed();
}

void TCollection::MoveItem(TCollectionItem* item, int32_t index) {
  const int32_t from = item->Index();
  const int32_t to = Clamp(index, Count() - 1);
  if (from == to) return;
  // The target is the final position, counted after the removal: moving A to 2 in A B C D leaves B
  // C D, then gives B C A D.
  FItems.erase(FItems.begin() + from);
  FItems.insert(FItems.begin() + to, item);
  Changed();
}

}  // namespace tarvo::classlib
