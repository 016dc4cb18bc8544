// Field and index definitions.
#include "engine/classlib/dbdefs.h"

#include "engine/classlib/dataset.h"
#include "engine/classlib/strings.h"
#include "engine/executor/pshelpers.h"

namespace tarvo::classlib {

// Keeps a dataset's column and index definitions and finds them by name or by field list.
// TDefCollection does the searching by name for both collections, and the factory each one passes
// up decides whether an added item is a TFieldDef or a TIndexDef. A field definition can then make
// the field it describes and join it to the same dataset. Texts are compared without case.
const executor::TPSClassInfo kNamedItemClass{"TNAMEDITEM", &kCollectionItemClass, {}};
const executor::TPSClassInfo kDefCollectionClass{"TDEFCOLLECTION", &kOwnedCollectionClass, {}};
const executor::TPSClassInfo kFieldDefClass{"TFIELDDEF", &kNamedItemClass, {}};
const executor::TPSClassInfo kFieldDefsClass{"TFIELDDEFS", &kDefCollectionClass, {}};
const executor::TPSClassInfo kIndexDefsClass{"TINDEXDEFS", &kDefCollectionClass, {}};

namespace {

bool SameName(std::string_view a, std::string_view b) {
  return executor::FastUppercase(a) == executor::FastUppercase(b);
}

TCollectionItem* MakeFieldDef(TCollection* owner) {
  return new TFieldDef(owner);
}

TCollectionItem* MakeIndexDef(TCollection* owner) {
  return new TIndexDef(owner);
}

}  // namespace

TPersistent* TDefCollection::Owner() const {
  return FDataSet;
}

TNamedItem* TDefCollection::Find(std::string_view name) const {
  const int32_t i = IndexOf(name);
  return i < 0 ? nullptr : static_cast<TNamedItem*>(Items(i));
}

// Gives the lowest index when a name occurs twice, and -1 when there is none; Find turns the -1
// into nullptr.
int32_t TDefCollection::IndexOf(std::string_view name) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (SameName(static_cast<TNamedItem*>(Items(i))->Name(), name)) return i;
  return -1;
}

void TDefCollection::GetItemNames(TStrings& list) const {
  list.BeginUpdate();
  list.Clear();
  for (int32_t i = 0; i < Count(); ++i)
    list.Add(static_cast<TNamedItem*>(Items(i))->Name());
  list.EndUpdate();
}

TField* TFieldDef::CreateField(TComponent* owner) {
  TField* field = NewFieldOfType(DataType, owner);
  field->SetFieldName(Name());
  // For other types the field keeps the Size that NewFieldOfType gave it.
  if (DataType == ftString || DataType == ftFixedChar || DataType == ftWideString ||
      DataType == ftBytes || DataType == ftVarBytes)
    field->Size = Size;
  field->Required = Required();
  field->ReadOnly = (Attributes & faReadonly) != 0;
  field->Visible = (Attributes & faHiddenCol) == 0;
  field->SetFieldNo(FieldNo());
  // The cast requires that a field definition sits in a TDefCollection or in none.
  auto* defs = static_cast<TDefCollection*>(Collection());
  // Joining comes last, so the dataset receives a field that already has its name, size and flags.
  if (defs != nullptr && defs->DataSet() != nullptr) field->SetDataSet(defs->DataSet());
  return field;
}

TFieldDefs::TFieldDefs(TDataSet* dataSet) : TDefCollection(dataSet, MakeFieldDef) {}

void TFieldDefs::Add(std::string_view name, TFieldType type, int32_t size, bool required) {
  // Both checks come before AddFieldDef, so a refused name leaves no half-filled item behind.
  if (name.empty()) throw EDatabaseError("Field name missing");
  if (Find(name) != nullptr)
    throw EDatabaseError("Duplicate field name '" + std::string(name) + "'");
  TFieldDef* def = AddFieldDef();
  def->SetName(name);
  def->DataType = type;
  def->Size = size;
  if (required) def->Attributes |= faRequired;
}

void TFieldDefs::UpdateDefs() {
  // An open dataset is left alone, since closing it here would end the caller's use of it.
  if (DataSet() != nullptr && !DataSet()->Active()) {
    DataSet()->Open();
    DataSet()->Close();
  }
  Updated = true;
}

TIndexDef::TIndexDef(TIndexDefs* owner, std::string_view name, std::string_view fields,
                     uint8_t options)
    : TNamedItem(owner), Fields(fields), Options(options) {
  SetName(name);
}

TIndexDefs::TIndexDefs(TDataSet* dataSet) : TDefCollection(dataSet, MakeIndexDef) {}

void TIndexDefs::Add(std::string_view name, std::string_view fields, uint8_t options) {
  // No check for a repeated name; the collection passed as owner holds the new item.
  new TIndexDef(this, name, fields, options);
}

TIndexDef* TIndexDefs::FindIndexForFields(std::string_view fields) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (SameName(Items(i)->Fields, fields)) return Items(i);
  return nullptr;
}

TIndexDef* TIndexDefs::GetIndexForFields(std::string_view fields, bool caseInsensitive) const {
  const std::string want = executor::FastUppercase(fields);
  for (int32_t i = 0; i < Count(); ++i) {
    TIndexDef* def = Items(i);
    if (caseInsensitive != ((def->Options & ixCaseInsensitive) != 0)) continue;
    const std::string have = executor::FastUppercase(def->Fields);
    // The match must end at a whole field: "ID" finds "ID;NAME" because ';' follows, but "ID;NA"
    // does not.
    if (have.starts_with(want) && (have.size() == want.size() || have[want.size()] == ';'))
      return def;
  }
  return nullptr;
}

}  // namespace tarvo::classlib
