// TDataSet: records in a fixed order with a cursor over them. It opens and closes, moves
// (First, Next, Prior, Last, MoveBy, RecNo), edits a record in a buffer of its own (Edit,
// Insert, Append, then Post or Cancel), deletes, finds records (Locate, Lookup, FindFirst ...)
// and hides those a filter refuses; each step fires its before and after events. A
// descendant supplies the records when the dataset opens and writes each posted or deleted
// record back to where they came from.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/classlib/dbdefs.h"
#include "engine/classlib/dbfields.h"
#include "engine/classlib/dbfilter.h"

namespace tarvo::classlib {

extern const executor::TPSClassInfo kDataSetClass;

enum TDataSetState : uint8_t {
  dsInactive,
  dsBrowse,
  dsEdit,
  dsInsert,
  dsSetKey,
  dsCalcFields,
  dsFilter,
  dsNewValue,
  dsOldValue,
  dsCurValue,
  dsBlockRead,
  dsInternalCalc,
  dsOpening,
};

enum TLocateOption : uint8_t { loCaseInsensitive, loPartialKey };
// One bit per TLocateOption.
using TLocateOptions = uint8_t;

enum TUpdateStatus : uint8_t { usUnmodified, usModified, usInserted, usDeleted };
enum TDataAction : uint8_t { daFail, daAbort, daRetry };

// One record: a value per field definition, Null where empty.
using TRecordValues = std::vector<TPSVariant>;

class TDataSet : public TComponent {
 public:
  explicit TDataSet(TComponent* owner = nullptr);
  ~TDataSet() override;
  const executor::TPSClassInfo& ClassInfo() const override { return kDataSetClass; }

  // ---- opening and closing ----
  void Open();
  // Posts nothing: an edit under way is cancelled.
  void Close();
  bool Active() const { return FState != dsInactive; }
  void SetActive(bool active) { active ? Open() : Close(); }
  TDataSetState State() const { return FState; }
  // Closes and opens again, staying on the same record number where there is one.
  void Refresh();

  // ---- fields ----
  TFields* Fields() { return &FFields; }
  const TFields* Fields() const { return &FFields; }
  TFieldDefs* FieldDefs() { return &FFieldDefs; }
  const TFieldDefs* FieldDefs() const { return &FFieldDefs; }
  TIndexDefs* IndexDefs() { return &FIndexDefs; }
  const TIndexDefs* IndexDefs() const { return &FIndexDefs; }
  int32_t FieldCount() const { return FFields.Count(); }
  TField* FindField(std::string_view name) const { return FFields.FindField(name); }
  TField* FieldByName(std::string_view name) const { return FFields.FieldByName(name); }
  void GetFieldNames(TStrings& list) const { FFields.GetFieldNames(list); }
  // True when the fields were made from the field definitions as the dataset opened.
  bool DefaultFields() const { return FDefaultFields; }
  // The values of the ';'-separated fields [names]: one value, or a variant array.
  TPSVariant FieldValues(std::string_view names) const;
  void SetFieldValues(std::string_view names, const TPSVariant& value);

  // ---- moving ----
  void First();
  void Last();
  void Next();
  void Prior();
  // Moves up to [distance] records (back when negative); returns how many it moved.
  int32_t MoveBy(int32_t distance);
  bool Bof() const { return FBof; }
  bool Eof() const { return FEof; }
  bool IsEmpty() const { return FView.empty(); }
  // The 1-based number of the current record among the visible ones; 0 when there is none
  // (and while a new record is inserted).
  int32_t RecNo() const;
  void SetRecNo(int32_t recNo);
  int32_t RecordCount() const { return static_cast<int32_t>(FView.size()); }
  bool IsSequenced() const { return true; }
  bool IsUnidirectional() const { return false; }

  // ---- editing ----
  void Edit();
  void Insert();
  void Append();
  // Checks the required fields, writes the record back and returns to browsing.
  virtual void Post();
  virtual void Cancel();
  void Delete();
  // Posts an edit that changed something, cancels one that did not.
  void CheckBrowseMode();
  void ClearFields();
  void UpdateRecord() {}
  bool Modified() const { return FModified; }
  virtual bool CanModify() const { return true; }
  TUpdateStatus UpdateStatus() const;

  // ---- finding ----
  // Moves to the first record whose [keyFields] (';'-separated) equal [keyValues] (one value,
  // or a variant array of one per field); the cursor stays where it was when none does.
  virtual bool Locate(std::string_view keyFields, const TPSVariant& keyValues,
                      TLocateOptions options);
  // The [resultFields] values of that record, without moving; Null when none matches.
  virtual TPSVariant Lookup(std::string_view keyFields, const TPSVariant& keyValues,
                            std::string_view resultFields);
  // Move among the records the filter accepts even when Filtered is off; each sets Found.
  bool FindFirst();
  bool FindLast();
  bool FindNext();
  bool FindPrior();
  bool Found() const { return FFound; }

  // ---- filters ----
  const std::string& Filter() const { return FFilterText; }
  // Raises EDatabaseError for a filter text that does not parse.
  void SetFilter(std::string_view text);
  bool Filtered() const { return FFiltered; }
  void SetFiltered(bool filtered);

  void DisableControls() { ++FDisableCount; }
  void EnableControls() {
    if (FDisableCount > 0) --FDisableCount;
  }
  bool ControlsDisabled() const { return FDisableCount > 0; }
  void CursorPosChanged() {}
  void UpdateCursorPos() {}
  int32_t RecordSize() const { return FFields.Count() * static_cast<int32_t>(sizeof(TPSVariant)); }

  bool AutoCalcFields = true;
  executor::TPSEventHandler BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeInsert,
      AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeCancel, AfterCancel,
      BeforeDelete, AfterDelete, BeforeScroll, AfterScroll, OnCalcFields, OnDeleteError,
      OnEditError, OnFilterRecord, OnNewRecord, OnPostError;

  // The value of column [fieldNo] (1-based) in the record the fields show, and its value
  // before the edit under way; Null when there is no record.
  TPSVariant CurrentValue(int32_t fieldNo) const;
  TPSVariant OldValueOf(int32_t fieldNo) const;
  // Stores into the edit buffer; raises EDatabaseError outside dsEdit and dsInsert.
  void StoreValue(int32_t fieldNo, const TPSVariant& value);

 protected:
  // Fills FieldDefs (when the descendant knows them) and [records], in their order.
  virtual void InternalOpen(std::vector<TRecordValues>& records) = 0;
  virtual void InternalClose() {}
  // Writes a posted record back: [old] is nullptr for a new record. May change [record]
  // (an identity the database gave it, say). Raises EDatabaseError on failure.
  virtual void InternalPost(const TRecordValues* old, TRecordValues& record) = 0;
  virtual void InternalDelete(const TRecordValues& record) = 0;
  // Raises EDatabaseError "Operation not allowed on a closed dataset" and the like.
  void CheckActive() const;
  void CheckInactive() const;

 private:
  void CreateDefaultFields();
  void BindFields();
  // Recomputes the visible records after the records or the filter changed, keeping the
  // cursor on [keep] (an index into FRecords) when it stays visible.
  void RebuildView(int64_t keep);
  // True when the filter text and OnFilterRecord accept [record] (an index into FRecords).
  bool FilterAccepts(size_t record);
  // Moves the cursor to visible position [pos] (clamped), with the scroll events.
  void MoveTo(int64_t pos);
  void BeginInsert(bool append);
  // Runs [step]; when it raises, asks [errorEvent] whether to fail, abort or retry.
  template <class Step>
  void WithErrorEvent(const executor::TPSEventHandler& errorEvent, Step step);
  bool RecordMatches(size_t record, const std::vector<TField*>& fields,
                     const std::vector<TPSVariant>& values, TLocateOptions options) const;
  int64_t FindRecord(std::string_view keyFields, const TPSVariant& keyValues,
                     TLocateOptions options);
  const TRecordValues* ShownRecord() const;
  // Moves to the next visible record the filter accepts, from the first or last one when
  // [fromEnd], forward or backward; sets Found.
  bool FindAccepted(bool fromEnd, bool forward);

  TFields FFields{this};
  TFieldDefs FFieldDefs{this};
  TIndexDefs FIndexDefs{this};
  TDataSetState FState = dsInactive;
  std::vector<TRecordValues> FRecords;
  std::vector<size_t> FView;  // the visible records, as indexes into FRecords
  int64_t FCursor = -1;       // position in FView; -1 when there is no record
  bool FBof = true, FEof = true, FFound = false, FModified = false, FDefaultFields = false;
  TRecordValues FBuffer;   // the record under edit or insertion
  int64_t FInsertAt = -1;  // where an inserted record goes in FView
  // The record the fields show while a filter or a search looks at records one by one.
  const TRecordValues* FPeek = nullptr;
  std::string FFilterText;
  TFilterTree FFilterExpr;
  bool FFiltered = false;
  int32_t FDisableCount = 0;
};

}  // namespace tarvo::classlib
