// TCollection, TCollectionItem and TOwnedCollection: ordered lists of items that belong to
// their collection, know their place in it and carry an identifier that never changes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/classlib/errors.h"
#include "engine/classlib/objects.h"

namespace tarvo::classlib {

extern const executor::TPSClassInfo kCollectionClass;
extern const executor::TPSClassInfo kCollectionItemClass;
extern const executor::TPSClassInfo kOwnedCollectionClass;

// An index outside a collection.
class EListError : public EClassesError {
 public:
  using EClassesError::EClassesError;
};

class TCollection;

// An item joins [collection] when it is made with one and leaves it when it is freed.
class TCollectionItem : public TPersistent {
 public:
  explicit TCollectionItem(TCollection* collection = nullptr);
  ~TCollectionItem() override;
  TCollectionItem(const TCollectionItem&) = delete;
  TCollectionItem& operator=(const TCollectionItem&) = delete;

  const executor::TPSClassInfo& ClassInfo() const override { return kCollectionItemClass; }

  TCollection* Collection() const { return FCollection; }
  // Moves the item to the end of [collection]; nullptr takes it out of every collection.
  void SetCollection(TCollection* collection);
  // Unique within the collection that numbered the item; -1 before it joined one.
  int32_t ID() const { return FID; }
  // The position in the collection, or -1 outside one.
  int32_t Index() const;
  // Moves the item within its collection; the index is clamped to the collection.
  void SetIndex(int32_t index);
  // The name set for the item, else its class name.
  virtual std::string DisplayName() const;
  virtual void SetDisplayName(std::string_view name);

 protected:
  // An item freed leaves its collection at once; its deletion may come later.
  void BeforeFree() override;

 private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
  int32_t FID = -1;
  std::string FDisplayName;
};

// Makes a new item of a collection's item class inside [collection].
using TCollectionItemFactory = TCollectionItem* (*)(TCollection* collection);

// The collection owns its items: Clear and the destructor free them.
class TCollection : public TPersistent {
 public:
  // Items that Add and Insert make come from [itemFactory]; plain TCollectionItem by default.
  explicit TCollection(TCollectionItemFactory itemFactory = nullptr);
  ~TCollection() override;
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;

  const executor::TPSClassInfo& ClassInfo() const override { return kCollectionClass; }

  // Copies the items of another collection: the same count, each assigned from its partner.
  void Assign(const TPersistent* source) override;

  TCollectionItem* Add();
  // A new item at [index] (clamped to 0 .. Count).
  TCollectionItem* Insert(int32_t index);
  void Clear();
  // Changes made between these calls are announced once, at the last EndUpdate.
  virtual void BeginUpdate();
  virtual void EndUpdate();
  int32_t UpdateCount() const { return FUpdateCount; }
  // The item whose ID is [id], or nullptr.
  TCollectionItem* FindItemID(int32_t id) const;

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // Raise EListError for an index outside 0 .. Count - 1.
  TCollectionItem* Items(int32_t index) const;
  // Assigns [value] to the item at [index].
  void SetItems(int32_t index, const TCollectionItem* value);

  // The object the collection belongs to; a plain collection belongs to nobody.
  virtual TPersistent* Owner() const { return nullptr; }

 protected:
  // Calls Update with [item] unless an update is under way.
  void Changed(TCollectionItem* item = nullptr);
  // Told after each change made outside an update, and once when the last update ends;
  // [item] is the item that changed, or nullptr when the whole collection may have.
  virtual void Update(TCollectionItem* /*item*/) {}

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* item);
  void RemoveItem(TCollectionItem* item);
  void MoveItem(TCollectionItem* item, int32_t index);

  TCollectionItemFactory FItemFactory;
  std::vector<TCollectionItem*> FItems;
  int32_t FNextID = 0;
  int32_t FUpdateCount = 0;
};

// A collection that names the object it belongs to.
class TOwnedCollection final : public TCollection {
 public:
  explicit TOwnedCollection(TPersistent* owner = nullptr,
                            TCollectionItemFactory itemFactory = nullptr)
      : TCollection(itemFactory), FOwner(owner) {}

  const executor::TPSClassInfo& ClassInfo() const override { return kOwnedCollectionClass; }
  TPersistent* Owner() const override { return FOwner; }

 private:
  TPersistent* FOwner;
};

}  // namespace tarvo::classlib
