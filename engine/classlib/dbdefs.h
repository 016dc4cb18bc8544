// Field and index definitions: what a dataset's data holds (each column's name, type, size
// and attributes) and which indexes it has, kept as collections of named items.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/classlib/collections.h"
#include "engine/classlib/dbfields.h"

namespace tarvo::classlib {

extern const executor::TPSClassInfo kNamedItemClass;
extern const executor::TPSClassInfo kDefCollectionClass;
extern const executor::TPSClassInfo kFieldDefClass;
extern const executor::TPSClassInfo kFieldDefsClass;
extern const executor::TPSClassInfo kIndexDefClass;
extern const executor::TPSClassInfo kIndexDefsClass;

// Field attributes (one bit each).
enum : uint8_t {
  faHiddenCol = 1,
  faReadonly = 2,
  faRequired = 4,
  faLink = 8,
  faUnNamed = 16,
  faFixed = 32
};
// Index options (one bit each).
enum : uint8_t {
  ixPrimary = 1,
  ixUnique = 2,
  ixDescending = 4,
  ixCaseInsensitive = 8,
  ixExpression = 16,
  ixNonMaintained = 32
};

class TNamedItem : public TCollectionItem {
 public:
  using TCollectionItem::TCollectionItem;
  const executor::TPSClassInfo& ClassInfo() const override { return kNamedItemClass; }
  const std::string& Name() const { return FName; }
  void SetName(std::string_view name) { FName = name; }
  std::string DisplayName() const override { return FName; }

 private:
  std::string FName;
};

// A collection of named items that belongs to a dataset.
class TDefCollection : public TCollection {
 public:
  TDefCollection(TDataSet* dataSet, TCollectionItemFactory factory)
      : TCollection(factory), FDataSet(dataSet) {}
  const executor::TPSClassInfo& ClassInfo() const override { return kDefCollectionClass; }
  TDataSet* DataSet() const { return FDataSet; }
  TPersistent* Owner() const override;
  // The item named [name] (any case), or nullptr.
  TNamedItem* Find(std::string_view name) const;
  int32_t IndexOf(std::string_view name) const;
  void GetItemNames(TStrings& list) const;
  bool Updated = false;

 private:
  TDataSet* FDataSet;
};

class TFieldDefs;

class TFieldDef final : public TNamedItem {
 public:
  explicit TFieldDef(TCollection* owner = nullptr) : TNamedItem(owner) {}
  const executor::TPSClassInfo& ClassInfo() const override { return kFieldDefClass; }
  // A field of the definition's type and name, owned by [owner] and joined to the dataset
  // the definitions belong to.
  TField* CreateField(TComponent* owner);
  TFieldType DataType = ftUnknown;
  int32_t Size = 0;
  int32_t Precision = 0;
  uint8_t Attributes = 0;
  bool InternalCalcField = false;
  bool Required() const { return (Attributes & faRequired) != 0; }
  // 1-based position among the definitions.
  int32_t FieldNo() const { return Index() + 1; }
};

class TFieldDefs final : public TDefCollection {
 public:
  explicit TFieldDefs(TDataSet* dataSet = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kFieldDefsClass; }
  TFieldDef* AddFieldDef() { return static_cast<TFieldDef*>(TCollection::Add()); }
  void Add(std::string_view name, TFieldType type, int32_t size = 0, bool required = false);
  TFieldDef* Find(std::string_view name) const {
    return static_cast<TFieldDef*>(TDefCollection::Find(name));
  }
  TFieldDef* Items(int32_t index) const {
    return static_cast<TFieldDef*>(TCollection::Items(index));
  }
  void SetItems(int32_t index, TFieldDef* def) { TCollection::SetItems(index, def); }
  // Asks the dataset to fill the definitions from its data (the script's Update).
  void UpdateDefs();
  bool HiddenFields = false;
};

class TIndexDefs;

class TIndexDef final : public TNamedItem {
 public:
  explicit TIndexDef(TCollection* owner = nullptr) : TNamedItem(owner) {}
  TIndexDef(TIndexDefs* owner, std::string_view name, std::string_view fields, uint8_t options);
  const executor::TPSClassInfo& ClassInfo() const override { return kIndexDefClass; }
  std::string CaseInsFields, DescFields, Expression, Fields, Source;
  uint8_t Options = 0;
};

class TIndexDefs final : public TDefCollection {
 public:
  explicit TIndexDefs(TDataSet* dataSet = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kIndexDefsClass; }
  TIndexDef* AddIndexDef() { return static_cast<TIndexDef*>(TCollection::Add()); }
  void Add(std::string_view name, std::string_view fields, uint8_t options);
  TIndexDef* Find(std::string_view name) const {
    return static_cast<TIndexDef*>(TDefCollection::Find(name));
  }
  TIndexDef* Items(int32_t index) const {
    return static_cast<TIndexDef*>(TCollection::Items(index));
  }
  void SetItems(int32_t index, TIndexDef* def) { TCollection::SetItems(index, def); }
  void UpdateDefs() {}
  // The index whose fields are [fields] (any case), or nullptr.
  TIndexDef* FindIndexForFields(std::string_view fields) const;
  // The first index that begins with [fields], case-insensitive ones only when
  // [caseInsensitive]; nullptr when there is none.
  TIndexDef* GetIndexForFields(std::string_view fields, bool caseInsensitive) const;
};

}  // namespace tarvo::classlib
