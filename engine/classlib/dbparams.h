// Parameters of an SQL text: the :name markers ParseSQL finds, each a TParam with its value,
// data type and kind, kept in a TParams collection. Values reach the database only as bound
// parameters, never as part of the text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/classlib/collections.h"
#include "engine/classlib/dbfields.h"

namespace tarvo::classlib {

extern const executor::TPSClassInfo kParamClass;
extern const executor::TPSClassInfo kParamsClass;

// The kinds of a parameter. Scripts name them by the PT constants, which are powers of two;
// TParam keeps the kind in that form, so that ParamType reads back what a script wrote.
enum : uint8_t { ptUnknown = 1, ptInput = 2, ptOutput = 4, ptInputOutput = 8, ptResult = 16 };

class TParams;

class TParam final : public TCollectionItem {
 public:
  explicit TParam(TCollection* owner = nullptr) : TCollectionItem(owner) {}
  const executor::TPSClassInfo& ClassInfo() const override { return kParamClass; }
  void Assign(const TPersistent* source) override;

  const std::string& Name() const { return FName; }
  void SetName(std::string_view name) { FName = name; }
  std::string DisplayName() const override { return FName; }

  const TPSVariant& Value() const { return FValue; }
  // Stores [value] as it is; a parameter of unknown type takes the type that fits it.
  void SetValue(const TPSVariant& value);
  bool IsNull() const { return FValue.IsNull() || FValue.IsEmpty(); }
  // Bound is set by every value assignment and cleared by Clear.
  void Clear();

  std::string AsString() const { return IsNull() ? std::string() : ValueText(FValue, FDataType); }
  void SetAsString(std::string_view v) {
    SetTyped(TPSVariant::FromString(executor::PSString(v)), ftString);
  }
  void SetAsMemo(std::string_view v) {
    SetTyped(TPSVariant::FromString(executor::PSString(v)), ftMemo);
  }
  void SetAsBlob(std::string_view v) {
    SetTyped(TPSVariant::FromString(executor::PSString(v)), ftBlob);
  }
  int32_t AsInteger() const;
  void SetAsInteger(int32_t v) { SetTyped(TPSVariant::FromInt(v), ftInteger); }
  void SetAsSmallInt(int32_t v) { SetTyped(TPSVariant::FromInt(v), ftSmallint); }
  void SetAsWord(int32_t v) { SetTyped(TPSVariant::FromInt(v), ftWord); }
  int64_t AsLargeInt() const;
  void SetAsLargeInt(int64_t v) { SetTyped(TPSVariant::FromInt64(v), ftLargeint); }
  double AsFloat() const;
  void SetAsFloat(double v) { SetTyped(TPSVariant::FromDouble(v), ftFloat); }
  void SetAsCurrency(TCurrency v) { SetTyped(TPSVariant::FromCurrency(v.Scaled), ftCurrency); }
  TCurrency AsCurrency() const;
  void SetAsDate(double v) { SetTyped(TPSVariant::FromDouble(v), ftDate); }
  void SetAsTime(double v) { SetTyped(TPSVariant::FromDouble(v), ftTime); }
  void SetAsDateTime(double v) { SetTyped(TPSVariant::FromDouble(v), ftDateTime); }
  bool AsBoolean() const;
  void SetAsBoolean(bool v) { SetTyped(TPSVariant::FromBool(v), ftBoolean); }

  // Takes [field]'s name, type and value.
  void AssignField(const TField& field);
  // Takes [field]'s type and [value].
  void AssignFieldValue(const TField& field, const TPSVariant& value);
  int32_t GetDataSize() const;
  void LoadFromFile(std::string_view fileName, uint8_t blobType);
  void LoadFromStream(TStream& stream, uint8_t blobType);

  TFieldType DataType() const { return FDataType; }
  // Converts a value already held to [type].
  void SetDataType(TFieldType type);
  uint8_t ParamType = ptUnknown;
  int32_t Precision = 0, NumericScale = 0, Size = 0;
  bool Bound = false;

 private:
  void SetTyped(const TPSVariant& value, TFieldType type);

  std::string FName;
  TPSVariant FValue = TPSVariant::Null();
  TFieldType FDataType = ftUnknown;
};

class TParams final : public TCollection {
 public:
  TParams();
  const executor::TPSClassInfo& ClassInfo() const override { return kParamsClass; }
  void Assign(const TPersistent* source) override;

  TParam* Items(int32_t index) const { return static_cast<TParam*>(TCollection::Items(index)); }
  void SetItems(int32_t index, TParam* param) { TCollection::SetItems(index, param); }
  void AddParam(TParam* param) { param->SetCollection(this); }
  void RemoveParam(TParam* param) { param->SetCollection(nullptr); }
  TParam* CreateParam(TFieldType type, std::string_view name, uint8_t paramType);
  // Same count, names and values.
  bool IsEqual(const TParams& other) const;
  // The parameter named [name] (any case), or nullptr.
  TParam* FindParam(std::string_view name) const;
  // Raises EDatabaseError "Parameter '%s' not found" when there is none.
  TParam* ParamByName(std::string_view name) const;
  // The values of the ';'-separated parameters [names]: one value, or a variant array.
  TPSVariant ParamValues(std::string_view names) const;
  void SetParamValues(std::string_view names, const TPSVariant& value);
  // Copies the values of the parameters of [source] with the same names.
  void AssignValues(const TParams& source);

  // Finds the :name markers of [sql] (outside quoted texts, quoted names and comments; "::"
  // is a cast, not a marker) and, when [doCreate], makes a parameter for each new name in
  // the order they appear. The result is [sql] with every marker replaced by '?'.
  std::string ParseSQL(std::string_view sql, bool doCreate);
};

// Where the markers of an SQL text are: each marker's name, and the text with each marker
// replaced by [placeholder] and its 1-based number (for "$%d") or by '?' alone.
struct TParsedSQL {
  std::string Text;
  std::vector<std::string> Names;  // one per marker, in order; a name may come back
};
TParsedSQL ParseSQLMarkers(std::string_view sql, bool numbered);

// True when [sql] holds more than one statement: a ';' outside quotes and comments that is
// followed by anything but blanks and comments.
bool HasSeveralStatements(std::string_view sql);

}  // namespace tarvo::classlib
