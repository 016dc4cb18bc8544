// Fields of a dataset: the value of one column in the current record, read and written in the
// forms scripts ask for (text, integer, float, date, Boolean, Currency, variant), with the
// field's own checks and its get-text, set-text, validate and change events. TFields is the
// list of a dataset's fields and TLookupList a key-to-value table.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/classlib/errors.h"
#include "engine/classlib/hostvalues.h"
#include "engine/classlib/objects.h"
#include "engine/executor/variant.h"

namespace tarvo::classlib {

using executor::TPSVariant;

class TDataSet;
class TStrings;

// What a dataset or a field cannot do: a field that is not there, a value it does not take,
// a dataset in the wrong state, and the errors of the database behind a dataset.
class EDatabaseError : public EClassesError {
 public:
  using EClassesError::EClassesError;
};

enum TFieldType : uint8_t {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBytes,
  ftVarBytes,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftFmtMemo,
  ftParadoxOle,
  ftDBaseOle,
  ftTypedBinary,
  ftCursor,
  ftFixedChar,
  ftWideString,
  ftLargeint,
  ftADT,
  ftArray,
  ftReference,
  ftDataSet,
  ftOraBlob,
  ftOraClob,
  ftVariant,
  ftInterface,
  ftIDispatch,
  ftGuid,
  ftTimeStamp,
  ftFMTBcd,
};

// The name scripts know a field type by ("ftInteger").
std::string_view FieldTypeName(TFieldType type);

// What kind of value a field type holds.
enum class TValueKind : uint8_t { Text, Integer, Float, Boolean, DateTime, Blob, Other };
TValueKind ValueKindOf(TFieldType type);

// [value] in the form a field or parameter of [type] keeps it: a text, a whole number, a
// Double, a Boolean or a TDateTime, or Null. [what] names the field or parameter in the
// EDatabaseError a value that does not convert raises.
TPSVariant CoerceValue(const TPSVariant& value, TFieldType type, std::string_view what);
// The text a value shows: whole numbers in decimal, floats with up to 15 digits and '.',
// Booleans as True/False, dates as "yyyy-mm-dd", times as "hh:nn:ss", both together, Null as ''.
std::string ValueText(const TPSVariant& value, TFieldType type);

extern const executor::TPSClassInfo kLookupListClass;
extern const executor::TPSClassInfo kFieldsClass;
extern const executor::TPSClassInfo kFieldClass;
extern const executor::TPSClassInfo kStringFieldClass;
extern const executor::TPSClassInfo kNumericFieldClass;
extern const executor::TPSClassInfo kIntegerFieldClass;
extern const executor::TPSClassInfo kSmallintFieldClass;
extern const executor::TPSClassInfo kLargeintFieldClass;
extern const executor::TPSClassInfo kWordFieldClass;
extern const executor::TPSClassInfo kAutoIncFieldClass;
extern const executor::TPSClassInfo kFloatFieldClass;
extern const executor::TPSClassInfo kCurrencyFieldClass;
extern const executor::TPSClassInfo kBooleanFieldClass;
extern const executor::TPSClassInfo kDateTimeFieldClass;
extern const executor::TPSClassInfo kDateFieldClass;
extern const executor::TPSClassInfo kTimeFieldClass;
extern const executor::TPSClassInfo kBinaryFieldClass;
extern const executor::TPSClassInfo kBytesFieldClass;
extern const executor::TPSClassInfo kVarBytesFieldClass;
extern const executor::TPSClassInfo kBlobFieldClass;
extern const executor::TPSClassInfo kMemoFieldClass;
extern const executor::TPSClassInfo kGraphicFieldClass;

// Keys and their values, found by key (variants compared as scripts compare them).
class TLookupList final : public TObject {
 public:
  const executor::TPSClassInfo& ClassInfo() const override { return kLookupListClass; }
  void Add(const TPSVariant& key, const TPSVariant& value);
  void Clear() { FItems.clear(); }
  // The value of the first entry whose key equals [key]; Null when there is none.
  TPSVariant ValueOfKey(const TPSVariant& key) const;

 private:
  std::vector<std::pair<TPSVariant, TPSVariant>> FItems;
};

enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

// One column. A field of an open dataset reads and writes the dataset's current record; a
// field without a dataset (or of a closed one) keeps a value of its own.
class TField : public TComponent {
 public:
  explicit TField(TComponent* owner = nullptr, TFieldType type = ftUnknown);
  ~TField() override;

  const executor::TPSClassInfo& ClassInfo() const override { return kFieldClass; }

  TFieldType DataType() const { return FDataType; }
  // Changes the type of a field that belongs to no open dataset.
  virtual void SetFieldType(TFieldType type);

  TDataSet* DataSet() const { return FDataSet; }
  // Moves the field to [dataSet]'s field list, out of the one it was in.
  void SetDataSet(TDataSet* dataSet);
  // 1-based column number in the dataset's data; 0 for a field without one.
  int32_t FieldNo() const { return FFieldNo; }
  void SetFieldNo(int32_t no) { FFieldNo = no; }
  // Position in the dataset's field list; -1 outside one.
  int32_t Index() const;
  void SetIndex(int32_t index);

  // The value as a variant: Null for an empty field.
  TPSVariant Value() const;
  // Converts [value] to the field's type (raising EDatabaseError when it does not convert),
  // runs the field's checks and OnValidate, stores it and fires OnChange.
  void SetValue(const TPSVariant& value);
  bool IsNull() const { return Value().IsNull(); }
  // Empties the field (Null).
  virtual void Clear() { SetValue(TPSVariant::Null()); }

  std::string AsString() const;
  void SetAsString(std::string_view text) { SetValue(ParseText(text)); }
  int32_t AsInteger() const;
  void SetAsInteger(int32_t v) { SetValue(TPSVariant::FromInt(v)); }
  int64_t AsLargeInt() const;
  void SetAsLargeInt(int64_t v) { SetValue(TPSVariant::FromInt64(v)); }
  double AsFloat() const;
  void SetAsFloat(double v) { SetValue(TPSVariant::FromDouble(v)); }
  double AsDateTime() const { return AsFloat(); }
  void SetAsDateTime(double v) { SetValue(TPSVariant::FromDouble(v)); }
  bool AsBoolean() const;
  void SetAsBoolean(bool v) { SetValue(TPSVariant::FromBool(v)); }
  TCurrency AsCurrency() const;
  void SetAsCurrency(TCurrency v) { SetValue(TPSVariant::FromCurrency(v.Scaled)); }
  TPSVariant AsVariant() const { return Value(); }
  void SetAsVariant(const TPSVariant& v) { SetValue(v); }

  // The text for editing (OnGetText with DisplayText False) and for showing (True).
  std::string Text() const { return GetText(false); }
  std::string DisplayText() const { return GetText(true); }
  // Sets the value from text: through OnSetText when it is set, else as AsString does.
  void SetText(std::string_view text);

  std::string DisplayName() const { return DisplayLabel.empty() ? FFieldName : DisplayLabel; }
  const std::string& FieldName() const { return FFieldName; }
  void SetFieldName(std::string_view name) { FFieldName = name; }
  // Bytes a value of this field takes in a record buffer.
  int32_t DataSize() const;
  bool CanModify() const;
  bool IsIndexField() const;
  // The value before the current edit, and the value now; Null outside a dataset.
  TPSVariant OldValue() const;
  TPSVariant NewValue() const { return Value(); }
  TPSVariant CurValue() const { return OldValue(); }
  void SetNewValue(const TPSVariant& v) { SetValue(v); }
  bool HasConstraints() const { return !CustomConstraint.empty() || !ImportedConstraint.empty(); }
  int32_t Offset() const { return 0; }
  TLookupList* LookupList() { return &FLookupList; }
  // Fills LookupList from LookupDataSet: each record's LookupKeyFields value as the key,
  // its LookupResultField value as the value.
  void RefreshLookupList();
  void FocusControl() {}
  // True for a character a value of this field may contain.
  virtual bool IsValidChar(char c) const;

  // Settings kept for the dataset and its users.
  std::string AttributeSet, CustomConstraint, ConstraintErrorMessage, DefaultExpression,
      DisplayLabel, ImportedConstraint, KeyFields, LookupKeyFields, LookupResultField, Origin;
  TDataSet* LookupDataSet = nullptr;
  bool Calculated = false, LookupCache = false, ReadOnly = false, Required = false, Visible = true;
  TAlignment Alignment = taLeftJustify;
  int32_t DisplayWidth = 10;
  int32_t Size = 0;
  uint8_t ProviderFlags = 0;

  executor::TPSEventHandler OnChange, OnGetText, OnSetText, OnValidate;

 protected:
  // Extra checks of a converted value (a range, say); raise EDatabaseError.
  virtual void CheckValue(const TPSVariant& /*value*/) const {}
  // The text of the value when no OnGetText is set.
  virtual std::string DefaultText(const TPSVariant& value, bool display) const;
  // [text] as a value for SetValue to convert.
  virtual TPSVariant ParseText(std::string_view text) const;

 private:
  friend class TDataSet;
  friend class TFields;
  std::string GetText(bool display) const;

  TFieldType FDataType;
  TDataSet* FDataSet = nullptr;
  int32_t FFieldNo = 0;
  std::string FFieldName;
  TPSVariant FOwnValue;  // the value of a field outside an open dataset
  TLookupList FLookupList;

 protected:
  // A field a script frees leaves its dataset at once.
  void BeforeFree() override;
};

class TStringField : public TField {
 public:
  explicit TStringField(TComponent* owner = nullptr, TFieldType type = ftString)
      : TField(owner, type) {
    Size = 20;
  }
  const executor::TPSClassInfo& ClassInfo() const override { return kStringFieldClass; }
  std::string StringValue() const { return AsString(); }
  void SetStringValue(std::string_view v) { SetAsString(v); }

 protected:
  // A text longer than Size (when Size is set) raises EDatabaseError.
  void CheckValue(const TPSVariant& value) const override;
};

class TNumericField : public TField {
 public:
  using TField::TField;
  const executor::TPSClassInfo& ClassInfo() const override { return kNumericFieldClass; }
  bool IsValidChar(char c) const override;
  // FormatFloat-like patterns of 0, # and '.'; empty shows the plain text.
  std::string DisplayFormat, EditFormat;

 protected:
  std::string DefaultText(const TPSVariant& value, bool display) const override;
};

class TIntegerField : public TNumericField {
 public:
  explicit TIntegerField(TComponent* owner = nullptr, TFieldType type = ftInteger)
      : TNumericField(owner, type) {}
  const executor::TPSClassInfo& ClassInfo() const override { return kIntegerFieldClass; }
  // 0 and 0 mean no limit.
  int32_t MaxValue = 0, MinValue = 0;

 protected:
  void CheckValue(const TPSVariant& value) const override;
};

class TSmallintField : public TIntegerField {
 public:
  explicit TSmallintField(TComponent* owner = nullptr) : TIntegerField(owner, ftSmallint) {}
  const executor::TPSClassInfo& ClassInfo() const override { return kSmallintFieldClass; }
};

class TWordField : public TIntegerField {
 public:
  explicit TWordField(TComponent* owner = nullptr) : TIntegerField(owner, ftWord) {}
  const executor::TPSClassInfo& ClassInfo() const override { return kWordFieldClass; }
};

class TAutoIncField : public TIntegerField {
 public:
  explicit TAutoIncField(TComponent* owner = nullptr) : TIntegerField(owner, ftAutoInc) {}
  const executor::TPSClassInfo& ClassInfo() const override { return kAutoIncFieldClass; }
};

class TLargeintField : public TNumericField {
 public:
  explicit TLargeintField(TComponent* owner = nullptr) : TNumericField(owner, ftLargeint) {}
  const executor::TPSClassInfo& ClassInfo() const override { return kLargeintFieldClass; }
  int64_t MaxValue = 0, MinValue = 0;

 protected:
  void CheckValue(const TPSVariant& value) const override;
};

class TFloatField : public TNumericField {
 public:
  explicit TFloatField(TComponent* owner = nullptr, TFieldType type = ftFloat)
      : TNumericField(owner, type) {}
  const executor::TPSClassInfo& ClassInfo() const override { return kFloatFieldClass; }
  double MaxValue = 0, MinValue = 0;
  int32_t Precision = 15;
  // Shown with two decimals.
  bool Currency = false;

 protected:
  void CheckValue(const TPSVariant& value) const override;
  std::string DefaultText(const TPSVariant& value, bool display) const override;
};

class TCurrencyField : public TFloatField {
 public:
  explicit TCurrencyField(TComponent* owner = nullptr) : TFloatField(owner, ftCurrency) {
    Currency = true;
  }
  const executor::TPSClassInfo& ClassInfo() const override { return kCurrencyFieldClass; }
};

class TBooleanField : public TField {
 public:
  explicit TBooleanField(TComponent* owner = nullptr) : TField(owner, ftBoolean) {}
  const executor::TPSClassInfo& ClassInfo() const override { return kBooleanFieldClass; }
  // "TrueText;FalseText": how the field shows and reads its values; empty is "True;False".
  std::string DisplayValues;

 protected:
  std::string DefaultText(const TPSVariant& value, bool display) const override;
  TPSVariant ParseText(std::string_view text) const override;
};

class TDateTimeField : public TField {
 public:
  explicit TDateTimeField(TComponent* owner = nullptr, TFieldType type = ftDateTime)
      : TField(owner, type) {}
  const executor::TPSClassInfo& ClassInfo() const override { return kDateTimeFieldClass; }
  // A FormatDateTime format for DisplayText; empty shows the plain text.
  std::string DisplayFormat;

 protected:
  std::string DefaultText(const TPSVariant& value, bool display) const override;
};

class TDateField final : public TDateTimeField {
 public:
  explicit TDateField(TComponent* owner = nullptr) : TDateTimeField(owner, ftDate) {}
  const executor::TPSClassInfo& ClassInfo() const override { return kDateFieldClass; }
};

class TTimeField final : public TDateTimeField {
 public:
  explicit TTimeField(TComponent* owner = nullptr) : TDateTimeField(owner, ftTime) {}
  const executor::TPSClassInfo& ClassInfo() const override { return kTimeFieldClass; }
};

class TBinaryField : public TField {
 public:
  explicit TBinaryField(TComponent* owner = nullptr, TFieldType type = ftBytes)
      : TField(owner, type) {}
  const executor::TPSClassInfo& ClassInfo() const override { return kBinaryFieldClass; }
};

class TBytesField : public TBinaryField {
 public:
  explicit TBytesField(TComponent* owner = nullptr, TFieldType type = ftBytes)
      : TBinaryField(owner, type) {}
  const executor::TPSClassInfo& ClassInfo() const override { return kBytesFieldClass; }
};

class TVarBytesField final : public TBytesField {
 public:
  explicit TVarBytesField(TComponent* owner = nullptr) : TBytesField(owner, ftVarBytes) {}
  const executor::TPSClassInfo& ClassInfo() const override { return kVarBytesFieldClass; }
};

class TStream;

// A field of unlimited bytes or text, loaded from and saved to files and streams.
class TBlobField : public TField {
 public:
  explicit TBlobField(TComponent* owner = nullptr, TFieldType type = ftBlob)
      : TField(owner, type) {}
  const executor::TPSClassInfo& ClassInfo() const override { return kBlobFieldClass; }
  int32_t BlobSize() const { return static_cast<int32_t>(AsString().size()); }
  void LoadFromFile(std::string_view fileName);
  void SaveToFile(std::string_view fileName) const;
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream) const;
  std::string BlobValue() const { return AsString(); }
  void SetBlobValue(std::string_view v) {
    SetAsString(v);
    Modified = true;
  }
  bool Modified = false, Transliterate = false;
  uint8_t BlobType = 0;
};

class TMemoField final : public TBlobField {
 public:
  explicit TMemoField(TComponent* owner = nullptr) : TBlobField(owner, ftMemo) {}
  const executor::TPSClassInfo& ClassInfo() const override { return kMemoFieldClass; }
};

class TGraphicField final : public TBlobField {
 public:
  explicit TGraphicField(TComponent* owner = nullptr) : TBlobField(owner, ftGraphic) {}
  const executor::TPSClassInfo& ClassInfo() const override { return kGraphicFieldClass; }
};

// A new field of the class that fits [type], owned by [owner].
TField* NewFieldOfType(TFieldType type, TComponent* owner);

// The fields of a dataset, in their order. The list does not own its fields: their owner
// (the dataset for fields it made) frees them, and a freed field leaves the list.
class TFields final : public TObject {
 public:
  explicit TFields(TDataSet* dataSet = nullptr) : FDataSet(dataSet) {}
  ~TFields() override;
  TFields(const TFields&) = delete;
  TFields& operator=(const TFields&) = delete;
  const executor::TPSClassInfo& ClassInfo() const override { return kFieldsClass; }

  TDataSet* DataSet() const { return FDataSet; }
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  // Raises EDatabaseError for an index outside the list.
  TField* Fields(int32_t index) const;
  void SetFields(int32_t index, TField* field);
  void Add(TField* field);
  void Remove(TField* field);
  void Clear();
  int32_t IndexOf(const TField* field) const;
  // Raises EDatabaseError when a field of that name (any case) is in the list already.
  void CheckFieldName(std::string_view fieldName) const;
  // The same for each name of a ';'-separated list.
  void CheckFieldNames(std::string_view fieldNames) const;
  TField* FindField(std::string_view fieldName) const;
  // Raises EDatabaseError "Field '%s' not found" when there is none.
  TField* FieldByName(std::string_view fieldName) const;
  // The field whose FieldNo is [fieldNo], or nullptr.
  TField* FieldByNumber(int32_t fieldNo) const;
  void GetFieldNames(TStrings& list) const;
  void Move(TField* field, int32_t index);

 private:
  TDataSet* FDataSet;
  std::vector<TField*> FList;
};

// Fires [handler] with [sender] as its one argument (the notify events of fields and datasets).
void FireSenderEvent(const executor::TPSEventHandler& handler, TObject* sender);

// The whole content of [fileName] ('\\' read as '/'); raises EFOpenError when it cannot be read.
std::string ReadFileContent(std::string_view fileName);
// What is left of [stream] from its position.
std::string ReadStreamRest(TStream& stream);

// The names of a ';'-separated list, blanks trimmed, empty names dropped.
std::vector<std::string> SplitFieldNames(std::string_view names);

}  // namespace tarvo::classlib
