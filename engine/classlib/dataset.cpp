// The dataset's states, cursor, edit buffer, searches and filters.
//
// Invariant: FView lists, in order, the records the filter lets through (all of them when
// Filtered is off); FCursor is a position in FView, -1 exactly when FView is empty. In dsEdit
// and dsInsert the fields show FBuffer; otherwise the record at the cursor.
#include "engine/classlib/dataset.h"

#include <algorithm>

#include "engine/executor/pshelpers.h"

namespace tarvo::classlib {

const executor::TPSClassInfo kDataSetClass{"TDATASET", &kComponentClass, {}};

namespace {

bool Editing(TDataSetState s) {
  return s == dsEdit || s == dsInsert;
}

// The values of a key: one per field, from a single value or a variant array.
std::vector<TPSVariant> KeyValues(const TPSVariant& keyValues, size_t fields) {
  std::vector<TPSVariant> out;
  if (keyValues.VType() == executor::TPSVarType::Array) {
    for (const TPSVariant& v : keyValues.AsArray()->Items)
      out.push_back(v);
  } else {
    out.push_back(keyValues);
  }
  if (out.size() != fields)
    throw EDatabaseError("The key values do not match the " + executor::IntToStr(int64_t(fields)) +
                         " key field(s)");
  return out;
}

bool KeyMatches(const TPSVariant& have, const TPSVariant& key, const TField& field,
                TLocateOptions options) {
  const bool keyNull = key.IsNull() || key.IsEmpty();
  if (have.IsNull() || keyNull) return have.IsNull() && keyNull;
  if (ValueKindOf(field.DataType()) == TValueKind::Text || have.IsText()) {
    std::string a(have.ToString().view());
    std::string b = ValueText(key, ftUnknown);
    if (options & (1u << loCaseInsensitive)) {
      a = executor::FastUppercase(a);
      b = executor::FastUppercase(b);
    }
    return (options & (1u << loPartialKey)) ? a.starts_with(b) : a == b;
  }
  return executor::VariantEquals(have, CoerceValue(key, field.DataType(), field.FieldName()));
}

}  // namespace

TDataSet::TDataSet(TComponent* owner) : TComponent(owner) {
  FFields.SetPart();
  FFieldDefs.SetPart();
  FIndexDefs.SetPart();
}

TDataSet::~TDataSet() {
  BeforeClose = AfterClose = {};
  Close();
  DestroyComponents();
}

void TDataSet::CheckActive() const {
  if (!Active()) throw EDatabaseError("Operation not allowed on a closed dataset");
}

void TDataSet::CheckInactive() const {
  if (Active()) throw EDatabaseError("Operation not allowed on an open dataset");
}

template <class Step>
void TDataSet::WithErrorEvent(const executor::TPSEventHandler& errorEvent, Step step) {
  for (;;) {
    try {
      step();
      return;
    } catch (const std::exception&) {
      if (!errorEvent) throw;
      void* sender = executor::ObjectValue(this);
      void* error = nullptr;
      uint8_t action = daFail;
      const executor::TPSValueRef args[] = {
          {&sender, executor::PlainType(executor::TPSBaseType::Class)},
          {&error, executor::PlainType(executor::TPSBaseType::Class)},
          {&action, executor::PlainType(executor::TPSBaseType::U8)}};
      executor::FireEvent(errorEvent, args);
      if (action == daRetry) continue;
      if (action == daAbort) throw EDatabaseError("Operation aborted");
      throw;
    }
  }
}

// ---- opening and closing ----

void TDataSet::Open() {
  if (Active()) return;
  FireSenderEvent(BeforeOpen, this);
  FState = dsOpening;
  try {
    FRecords.clear();
    InternalOpen(FRecords);
    if (FFields.Count() == 0) {
      CreateDefaultFields();
    } else {
      BindFields();
    }
  } catch (...) {
    FState = dsInactive;
    FRecords.clear();
    throw;
  }
  FState = dsBrowse;
  FCursor = -1;
  RebuildView(-1);
  FCursor = FView.empty() ? -1 : 0;
  FBof = true;
  FEof = FView.empty();
  FireSenderEvent(AfterOpen, this);
  FireSenderEvent(AfterScroll, this);
}

void TDataSet::CreateDefaultFields() {
  for (int32_t i = 0; i < FFieldDefs.Count(); ++i)
    FFieldDefs.Items(i)->CreateField(this);
  FDefaultFields = true;
}

void TDataSet::BindFields() {
  for (int32_t i = 0; i < FFields.Count(); ++i) {
    TField* field = FFields.Fields(i);
    if (field->Calculated) continue;
    TFieldDef* def = FFieldDefs.Find(field->FieldName());
    if (def == nullptr) throw EDatabaseError("Field '" + field->FieldName() + "' not found");
    field->SetFieldNo(def->FieldNo());
  }
}

void TDataSet::Close() {
  if (!Active()) return;
  FireSenderEvent(BeforeClose, this);
  FState = dsInactive;
  FBuffer.clear();
  FModified = false;
  InternalClose();
  FRecords.clear();
  FView.clear();
  FCursor = -1;
  FBof = FEof = true;
  if (FDefaultFields) {
    std::vector<TField*> made;
    for (int32_t i = 0; i < FFields.Count(); ++i)
      if (FFields.Fields(i)->Owner() == this) made.push_back(FFields.Fields(i));
    for (TField* f : made)
      delete f;
    FDefaultFields = false;
  }
  FireSenderEvent(AfterClose, this);
}

void TDataSet::Refresh() {
  CheckActive();
  CheckBrowseMode();
  const int32_t recNo = RecNo();
  FRecords.clear();
  InternalOpen(FRecords);
  BindFields();
  FCursor = -1;
  RebuildView(-1);
  MoveTo(recNo - 1);
}

// ---- record values ----

const TRecordValues* TDataSet::ShownRecord() const {
  if (FPeek != nullptr) return FPeek;
  if (Editing(FState)) return &FBuffer;
  if (FCursor < 0) return nullptr;
  return &FRecords[FView[static_cast<size_t>(FCursor)]];
}

TPSVariant TDataSet::CurrentValue(int32_t fieldNo) const {
  const TRecordValues* r = ShownRecord();
  if (r == nullptr || fieldNo < 1 || static_cast<size_t>(fieldNo) > r->size())
    return TPSVariant::Null();
  return (*r)[static_cast<size_t>(fieldNo - 1)];
}

TPSVariant TDataSet::OldValueOf(int32_t fieldNo) const {
  if (FState == dsInsert) return TPSVariant::Null();
  if (FState == dsEdit && FCursor >= 0) {
    const TRecordValues& r = FRecords[FView[static_cast<size_t>(FCursor)]];
    if (fieldNo >= 1 && static_cast<size_t>(fieldNo) <= r.size())
      return r[static_cast<size_t>(fieldNo - 1)];
  }
  return CurrentValue(fieldNo);
}

void TDataSet::StoreValue(int32_t fieldNo, const TPSVariant& value) {
  if (!Editing(FState)) throw EDatabaseError("Dataset not in edit or insert mode");
  if (fieldNo < 1 || static_cast<size_t>(fieldNo) > FBuffer.size())
    throw EDatabaseError("Field number out of range (" + executor::IntToStr(fieldNo) + ")");
  FBuffer[static_cast<size_t>(fieldNo - 1)] = value;
  FModified = true;
}

TPSVariant TDataSet::FieldValues(std::string_view names) const {
  const std::vector<std::string> list = SplitFieldNames(names);
  if (list.size() == 1) return FieldByName(list[0])->Value();
  executor::TPSVariantArray values;
  for (const std::string& name : list)
    values.Items.push_back(FieldByName(name)->Value());
  return TPSVariant::FromArray(std::move(values));
}

void TDataSet::SetFieldValues(std::string_view names, const TPSVariant& value) {
  const std::vector<std::string> list = SplitFieldNames(names);
  if (list.size() == 1) return FieldByName(list[0])->SetValue(value);
  const std::vector<TPSVariant> values = KeyValues(value, list.size());
  for (size_t i = 0; i < list.size(); ++i)
    FieldByName(list[i])->SetValue(values[i]);
}

// ---- moving ----

void TDataSet::RebuildView(int64_t keep) {
  const int64_t oldCursor = FCursor;
  FView.clear();
  for (size_t i = 0; i < FRecords.size(); ++i)
    if (!FFiltered || FilterAccepts(i)) FView.push_back(i);
  FCursor = -1;
  if (keep >= 0) {
    const auto it = std::find(FView.begin(), FView.end(), static_cast<size_t>(keep));
    if (it != FView.end()) FCursor = it - FView.begin();
  }
  if (FCursor < 0 && !FView.empty())
    FCursor = std::clamp<int64_t>(oldCursor, 0, static_cast<int64_t>(FView.size()) - 1);
  FBof = FEof = FView.empty();
}

void TDataSet::MoveTo(int64_t pos) {
  FireSenderEvent(BeforeScroll, this);
  if (FView.empty()) {
    FCursor = -1;
    FBof = FEof = true;
  } else {
    FCursor = std::clamp<int64_t>(pos, 0, static_cast<int64_t>(FView.size()) - 1);
    FBof = FEof = false;
  }
  FireSenderEvent(AfterScroll, this);
}

void TDataSet::First() {
  CheckActive();
  CheckBrowseMode();
  MoveTo(0);
  FBof = true;
}

void TDataSet::Last() {
  CheckActive();
  CheckBrowseMode();
  MoveTo(static_cast<int64_t>(FView.size()) - 1);
  FEof = true;
}

void TDataSet::Next() {
  MoveBy(1);
}

void TDataSet::Prior() {
  MoveBy(-1);
}

int32_t TDataSet::MoveBy(int32_t distance) {
  CheckActive();
  CheckBrowseMode();
  if (distance == 0 || (distance > 0 && FEof) || (distance < 0 && FBof)) return 0;
  FireSenderEvent(BeforeScroll, this);
  const int64_t last = static_cast<int64_t>(FView.size()) - 1;
  const int64_t target = FCursor + distance;
  const int64_t reached = std::clamp<int64_t>(target, 0, std::max<int64_t>(last, 0));
  const int32_t moved = static_cast<int32_t>(reached - FCursor);
  FCursor = FView.empty() ? -1 : reached;
  FBof = target < 0 || FView.empty();
  FEof = target > last || FView.empty();
  FireSenderEvent(AfterScroll, this);
  return moved;
}

int32_t TDataSet::RecNo() const {
  if (FState == dsInsert || FCursor < 0) return 0;
  return static_cast<int32_t>(FCursor + 1);
}

void TDataSet::SetRecNo(int32_t recNo) {
  CheckActive();
  CheckBrowseMode();
  if (recNo == RecNo()) return;
  MoveTo(recNo - 1);
}

// ---- editing ----

void TDataSet::Edit() {
  CheckActive();
  if (Editing(FState)) return;
  if (FView.empty()) return Insert();
  if (!CanModify()) throw EDatabaseError("Cannot modify a read-only dataset");
  FireSenderEvent(BeforeEdit, this);
  WithErrorEvent(OnEditError, [&] {
    FBuffer = FRecords[FView[static_cast<size_t>(FCursor)]];
    FState = dsEdit;
    FModified = false;
  });
  FireSenderEvent(AfterEdit, this);
}

void TDataSet::Insert() {
  BeginInsert(false);
}

void TDataSet::Append() {
  BeginInsert(true);
}

void TDataSet::BeginInsert(bool append) {
  CheckActive();
  CheckBrowseMode();
  if (!CanModify()) throw EDatabaseError("Cannot modify a read-only dataset");
  FireSenderEvent(BeforeInsert, this);
  FireSenderEvent(BeforeScroll, this);
  FInsertAt = append || FCursor < 0 ? static_cast<int64_t>(FView.size()) : FCursor;
  FBuffer.assign(static_cast<size_t>(FFieldDefs.Count()), TPSVariant::Null());
  FState = dsInsert;
  FModified = false;
  FireSenderEvent(OnNewRecord, this);
  FireSenderEvent(AfterInsert, this);
  FireSenderEvent(AfterScroll, this);
}

void TDataSet::Post() {
  CheckActive();
  if (!Editing(FState)) throw EDatabaseError("Dataset not in edit or insert mode");
  FireSenderEvent(BeforePost, this);
  for (int32_t i = 0; i < FFields.Count(); ++i) {
    const TField* f = FFields.Fields(i);
    if (f->Required && !f->ReadOnly && f->IsNull() && f->DataType() != ftAutoInc)
      throw EDatabaseError("Field '" + f->DisplayName() + "' must have a value");
  }
  const bool inserting = FState == dsInsert;
  const TRecordValues* old = inserting ? nullptr : &FRecords[FView[static_cast<size_t>(FCursor)]];
  WithErrorEvent(OnPostError, [&] { InternalPost(old, FBuffer); });
  size_t index = 0;
  if (inserting) {
    index = FInsertAt < static_cast<int64_t>(FView.size()) ? FView[static_cast<size_t>(FInsertAt)]
                                                           : FRecords.size();
    FRecords.insert(FRecords.begin() + static_cast<std::ptrdiff_t>(index), std::move(FBuffer));
  } else {
    index = FView[static_cast<size_t>(FCursor)];
    FRecords[index] = std::move(FBuffer);
  }
  FBuffer.clear();
  FState = dsBrowse;
  FModified = false;
  RebuildView(static_cast<int64_t>(index));
  FireSenderEvent(AfterPost, this);
}

void TDataSet::Cancel() {
  if (!Editing(FState)) return;
  const bool inserting = FState == dsInsert;
  FireSenderEvent(BeforeCancel, this);
  FState = dsBrowse;
  FBuffer.clear();
  FModified = false;
  FireSenderEvent(AfterCancel, this);
  if (inserting) FireSenderEvent(AfterScroll, this);
}

void TDataSet::Delete() {
  CheckActive();
  if (FState == dsInsert) return Cancel();
  if (FView.empty()) throw EDatabaseError("Cannot perform this operation on an empty dataset");
  if (!CanModify()) throw EDatabaseError("Cannot modify a read-only dataset");
  FireSenderEvent(BeforeDelete, this);
  FireSenderEvent(BeforeScroll, this);
  const size_t index = FView[static_cast<size_t>(FCursor)];
  WithErrorEvent(OnDeleteError, [&] { InternalDelete(FRecords[index]); });
  FRecords.erase(FRecords.begin() + static_cast<std::ptrdiff_t>(index));
  FState = dsBrowse;
  FBuffer.clear();
  FModified = false;
  RebuildView(-1);
  FireSenderEvent(AfterDelete, this);
  FireSenderEvent(AfterScroll, this);
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  if (!Editing(FState)) return;
  if (FModified) {
    Post();
  } else {
    Cancel();
  }
}

void TDataSet::ClearFields() {
  if (!Editing(FState)) throw EDatabaseError("Dataset not in edit or insert mode");
  std::fill(FBuffer.begin(), FBuffer.end(), TPSVariant::Null());
  FModified = true;
}

TUpdateStatus TDataSet::UpdateStatus() const {
  if (FState == dsInsert) return usInserted;
  if (FState == dsEdit && FModified) return usModified;
  return usUnmodified;
}

// ---- finding ----

bool TDataSet::RecordMatches(size_t record, const std::vector<TField*>& fields,
                             const std::vector<TPSVariant>& values, TLocateOptions options) const {
  const TRecordValues& r = FRecords[record];
  for (size_t i = 0; i < fields.size(); ++i) {
    const int32_t no = fields[i]->FieldNo();
    const TPSVariant have = no >= 1 && static_cast<size_t>(no) <= r.size()
                                ? r[static_cast<size_t>(no - 1)]
                                : TPSVariant::Null();
    if (!KeyMatches(have, values[i], *fields[i], options)) return false;
  }
  return true;
}

int64_t TDataSet::FindRecord(std::string_view keyFields, const TPSVariant& keyValues,
                             TLocateOptions options) {
  CheckActive();
  std::vector<TField*> fields;
  for (const std::string& name : SplitFieldNames(keyFields))
    fields.push_back(FieldByName(name));
  if (fields.empty()) throw EDatabaseError("Key fields missing");
  const std::vector<TPSVariant> values = KeyValues(keyValues, fields.size());
  for (size_t pos = 0; pos < FView.size(); ++pos)
    if (RecordMatches(FView[pos], fields, values, options)) return static_cast<int64_t>(pos);
  return -1;
}

bool TDataSet::Locate(std::string_view keyFields, const TPSVariant& keyValues,
                      TLocateOptions options) {
  CheckBrowseMode();
  const int64_t pos = FindRecord(keyFields, keyValues, options);
  FFound = pos >= 0;
  if (FFound) MoveTo(pos);
  return FFound;
}

TPSVariant TDataSet::Lookup(std::string_view keyFields, const TPSVariant& keyValues,
                            std::string_view resultFields) {
  const int64_t pos = FindRecord(keyFields, keyValues, 0);
  if (pos < 0) return TPSVariant::Null();
  FPeek = &FRecords[FView[static_cast<size_t>(pos)]];
  try {
    TPSVariant result = FieldValues(resultFields);
    FPeek = nullptr;
    return result;
  } catch (...) {
    FPeek = nullptr;
    throw;
  }
}

bool TDataSet::FindAccepted(bool fromEnd, bool forward) {
  CheckActive();
  CheckBrowseMode();
  const int64_t n = static_cast<int64_t>(FView.size());
  int64_t pos = fromEnd ? (forward ? 0 : n - 1) : FCursor + (forward ? 1 : -1);
  FFound = false;
  for (; pos >= 0 && pos < n; pos += forward ? 1 : -1) {
    if (FilterAccepts(FView[static_cast<size_t>(pos)])) {
      FFound = true;
      MoveTo(pos);
      break;
    }
  }
  return FFound;
}

bool TDataSet::FindFirst() {
  return FindAccepted(true, true);
}

bool TDataSet::FindLast() {
  return FindAccepted(true, false);
}

bool TDataSet::FindNext() {
  return FindAccepted(false, true);
}

bool TDataSet::FindPrior() {
  return FindAccepted(false, false);
}

// ---- filters ----

bool TDataSet::FilterAccepts(size_t record) {
  if (!FFilterExpr && !OnFilterRecord) return true;
  const TDataSetState state = FState;
  const TRecordValues* peek = FPeek;
  FPeek = &FRecords[record];
  FState = dsFilter;
  bool accept = true;
  try {
    if (FFilterExpr)
      accept = EvaluateFilter(
          *FFilterExpr, [this](std::string_view name) { return FieldByName(name)->Value(); },
          false);
    if (accept && OnFilterRecord) {
      void* sender = executor::ObjectValue(this);
      uint8_t flag = 1;
      const executor::TPSValueRef args[] = {
          {&sender, executor::PlainType(executor::TPSBaseType::Class)},
          {&flag, executor::PlainType(executor::TPSBaseType::U8)}};
      executor::FireEvent(OnFilterRecord, args);
      accept = flag != 0;
    }
  } catch (...) {
    FState = state;
    FPeek = peek;
    throw;
  }
  FState = state;
  FPeek = peek;
  return accept;
}

void TDataSet::SetFilter(std::string_view text) {
  TFilterTree tree = ParseFilter(text);
  if (Active() && FFiltered) CheckBrowseMode();
  FFilterText = text;
  FFilterExpr = std::move(tree);
  if (Active() && FFiltered) {
    RebuildView(-1);
    First();
  }
}

void TDataSet::SetFiltered(bool filtered) {
  if (filtered == FFiltered) return;
  if (Active()) CheckBrowseMode();
  FFiltered = filtered;
  if (Active()) {
    RebuildView(-1);
    First();
  }
}

}  // namespace tarvo::classlib
