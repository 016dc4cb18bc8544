// TLOOKUPLIST, TFIELD and the field classes as scripts see them.
#include "engine/classlib/dataset.h"
#include "engine/classlib/dbclassdefs.h"
#include "engine/classlib/dbfields.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/stream.h"
#include "engine/classlib/strings.h"

namespace tarvo::classlib {

namespace {

using enum TBinding;

// Adapter behind ISVALIDCHAR, the one procedure or function in these tables that is not bound
// through Call. The script's CHAR is read as text while TField::IsValidChar takes a single char,
// so the text is cut to its first byte: "7" asks about '7', and so would "7a".
bool IsValidChar(TPSExec&, void* self, TPSParams params, TPSValueRef result) {
  const std::string c = TextArg(params[0]);
  // An empty text is asked about as '\0', so the field still gets a defined character and gives
  // the answer itself.
  SetResult(result, Self<TField>(self).IsValidChar(c.empty() ? '\0' : c[0]));
  // The return value does not carry the field's answer, which travels in result: a character the
  // field rejects still returns true here.
  return true;
}

// Each text is the declaration scripts are compiled against and the function beside it does the
// work, so a change to the parameters of Add, Clear or ValueOfKey has to be made in both places.
// The constructor differs: its call slot is null and the object comes from the factory in the
// fourth slot.
constexpr TMethodDef kLookupListMethods[] = {
    {"Constructor CREATE", Constructor, nullptr, NewInstance<TLookupList>},
    {"Procedure ADD( const AKEY, AVALUE : VARIANT)", Static, Call<&TLookupList::Add>},
    {"Procedure CLEAR", Static, Call<&TLookupList::Clear>},
    {"Function VALUEOFKEY( const AKEY : VARIANT) : VARIANT", Static,
     Call<&TLookupList::ValueOfKey>},
};

// The field classes further down do not repeat these rows; they name TFIELD as their parent,
// directly or through another class, and list only what they add. ISVALIDCHAR goes to the adapter
// above because its argument needs converting first.
constexpr TMethodDef kFieldMethods[] = {
    {"Procedure CLEAR", Virtual, Call<&TField::Clear>},
    {"Procedure FOCUSCONTROL", Static, Call<&TField::FocusControl>},
    {"Function ISVALIDCHAR( INPUTCHAR : CHAR) : BOOLEAN", Virtual, IsValidChar},
    {"Procedure REFRESHLOOKUPLIST", Static, Call<&TField::RefreshLookupList>},
    {"Procedure SETFIELDTYPE( VALUE : TFIELDTYPE)", Virtual, Call<&TField::SetFieldType>},
};

// Accessor rows name their functions: the paReadWrite ones carry a getter and a setter, the
// paReadOnly ones a getter alone. DataMember and EventMember rows are built from the C++ member
// itself. Unbound rows such as ASBCD hold only a name, a type and an access mode, with no function
// behind them. When giving an Unbound row a function, change its binding to Accessor as well.
constexpr TPropertyDef kFieldProperties[] = {
    {"ASBCD", "TBCD", paReadWrite, Unbound},
    {"ASBOOLEAN", "BOOLEAN", paReadWrite, Accessor, Call<&TField::AsBoolean>,
     CallSetter<&TField::SetAsBoolean>},
    {"ASCURRENCY", "CURRENCY", paReadWrite, Accessor, Call<&TField::AsCurrency>,
     CallSetter<&TField::SetAsCurrency>},
    {"ASDATETIME", "TDATETIME", paReadWrite, Accessor, Call<&TField::AsDateTime>,
     CallSetter<&TField::SetAsDateTime>},
    {"ASFLOAT", "DOUBLE", paReadWrite, Accessor, Call<&TField::AsFloat>,
     CallSetter<&TField::SetAsFloat>},
    {"ASINTEGER", "LONGINT", paReadWrite, Accessor, Call<&TField::AsInteger>,
     CallSetter<&TField::SetAsInteger>},
    {"ASSTRING", "String", paReadWrite, Accessor, Call<&TField::AsString>,
     CallSetter<&TField::SetAsString>},
    {"ASVARIANT", "VARIANT", paReadWrite, Accessor, Call<&TField::AsVariant>,
     CallSetter<&TField::SetAsVariant>},
    DataMember<&TField::AttributeSet>("ATTRIBUTESET", "String"),
    DataMember<&TField::Calculated>("CALCULATED", "BOOLEAN"),
    {"CANMODIFY", "BOOLEAN", paReadOnly, Accessor, Call<&TField::CanModify>},
    {"CURVALUE", "VARIANT", paReadOnly, Accessor, Call<&TField::CurValue>},
    {"DATASET", "TDATASET", paReadWrite, Accessor, Call<&TField::DataSet>,
     CallSetter<&TField::SetDataSet>},
    {"DATASIZE", "INTEGER", paReadOnly, Accessor, Call<&TField::DataSize>},
    {"DATATYPE", "TFIELDTYPE", paReadOnly, Accessor, Call<&TField::DataType>},
    {"DISPLAYNAME", "String", paReadOnly, Accessor, Call<&TField::DisplayName>},
    {"DISPLAYTEXT", "String", paReadOnly, Accessor, Call<&TField::DisplayText>},
    {"EDITMASK", "TEDITMASK", paReadWrite, Unbound},
    {"EDITMASK", "String", paReadWrite, Unbound},
    {"EDITMASKPTR", "TEDITMASK", paReadOnly, Unbound},
    {"EDITMASKPTR", "String", paReadOnly, Unbound},
    {"FIELDNO", "INTEGER", paReadOnly, Accessor, Call<&TField::FieldNo>},
    {"FULLNAME", "String", paReadOnly, Unbound},
    {"ISINDEXFIELD", "BOOLEAN", paReadOnly, Accessor, Call<&TField::IsIndexField>},
    {"ISNULL", "BOOLEAN", paReadOnly, Accessor, Call<&TField::IsNull>},
    {"LOOKUP", "BOOLEAN", paReadWrite, Unbound},
    {"LOOKUPLIST", "TLOOKUPLIST", paReadOnly, Accessor, Call<&TField::LookupList>},
    {"NEWVALUE", "VARIANT", paReadWrite, Accessor, Call<&TField::NewValue>,
     CallSetter<&TField::SetNewValue>},
    {"OFFSET", "INTEGER", paReadOnly, Accessor, Call<&TField::Offset>},
    {"OLDVALUE", "VARIANT", paReadOnly, Accessor, Call<&TField::OldValue>},
    {"PARENTFIELD", "TOBJECTFIELD", paReadWrite, Unbound},
    DataMember<&TField::Size>("SIZE", "INTEGER"),
    {"TEXT", "String", paReadWrite, Accessor, Call<&TField::Text>, CallSetter<&TField::SetText>},
    {"VALIDCHARS", "TFIELDCHARS", paReadWrite, Unbound},
    {"VALUE", "VARIANT", paReadWrite, Accessor, Call<&TField::Value>,
     CallSetter<&TField::SetValue>},
    DataMember<&TField::Alignment>("ALIGNMENT", "TALIGNMENT"),
    {"AUTOGENERATEVALUE", "TAUTOREFRESHFLAG", paReadWrite, Unbound},
    DataMember<&TField::CustomConstraint>("CUSTOMCONSTRAINT", "String"),
    DataMember<&TField::ConstraintErrorMessage>("CONSTRAINTERRORMESSAGE", "String"),
    DataMember<&TField::DefaultExpression>("DEFAULTEXPRESSION", "String"),
    DataMember<&TField::DisplayLabel>("DISPLAYLABEL", "String"),
    DataMember<&TField::DisplayWidth>("DISPLAYWIDTH", "INTEGER"),
    {"FIELDKIND", "TFIELDKIND", paReadWrite, Unbound},
    {"FIELDNAME", "String", paReadWrite, Accessor, Call<&TField::FieldName>,
     CallSetter<&TField::SetFieldName>},
    {"HASCONSTRAINTS", "BOOLEAN", paReadOnly, Accessor, Call<&TField::HasConstraints>},
    {"INDEX", "INTEGER", paReadWrite, Accessor, Call<&TField::Index>,
     CallSetter<&TField::SetIndex>},
    DataMember<&TField::ImportedConstraint>("IMPORTEDCONSTRAINT", "String"),
    DataMember<&TField::LookupDataSet>("LOOKUPDATASET", "TDATASET"),
    DataMember<&TField::LookupKeyFields>("LOOKUPKEYFIELDS", "String"),
    DataMember<&TField::LookupResultField>("LOOKUPRESULTFIELD", "String"),
    DataMember<&TField::KeyFields>("KEYFIELDS", "String"),
    DataMember<&TField::LookupCache>("LOOKUPCACHE", "BOOLEAN"),
    DataMember<&TField::Origin>("ORIGIN", "String"),
    DataMember<&TField::ProviderFlags>("PROVIDERFLAGS", "TPROVIDERFLAGS"),
    DataMember<&TField::ReadOnly>("READONLY", "BOOLEAN"),
    DataMember<&TField::Required>("REQUIRED", "BOOLEAN"),
    DataMember<&TField::Visible>("VISIBLE", "BOOLEAN"),
    EventMember<&TField::OnChange>("ONCHANGE", "TFIELDNOTIFYEVENT"),
    EventMember<&TField::OnGetText>("ONGETTEXT", "TFIELDGETTEXTEVENT"),
    EventMember<&TField::OnSetText>("ONSETTEXT", "TFIELDSETTEXTEVENT"),
    EventMember<&TField::OnValidate>("ONVALIDATE", "TFIELDNOTIFYEVENT"),
};

// VALUE is declared again here as String, where TFIELD has it as VARIANT, and it goes through
// StringValue and SetStringValue instead of TField::Value. The typed field classes below follow
// the same pattern, each with its own type for VALUE.
constexpr TPropertyDef kStringFieldProperties[] = {
    {"VALUE", "String", paReadWrite, Accessor, Call<&TStringField::StringValue>,
     CallSetter<&TStringField::SetStringValue>},
    {"FIXEDCHAR", "BOOLEAN", paReadWrite, Unbound},
    {"TRANSLITERATE", "BOOLEAN", paReadWrite, Unbound},
};

// This row gives VALUE a third type in the chain, after VARIANT in TFIELD and String in
// TSTRINGFIELD. It is Unbound, in line with its class, which has neither run-time class info nor a
// factory.
constexpr TPropertyDef kWideStringFieldProperties[] = {
    {"VALUE", "WIDESTRING", paReadWrite, Unbound},
};

// The integer, large integer and float fields have TNUMERICFIELD as an ancestor, so the two
// formats are listed once here. TDATETIMEFIELD descends straight from TFIELD and therefore needs a
// DISPLAYFORMAT row of its own.
constexpr TPropertyDef kNumericFieldProperties[] = {
    DataMember<&TNumericField::DisplayFormat>("DISPLAYFORMAT", "String"),
    DataMember<&TNumericField::EditFormat>("EDITFORMAT", "String"),
};

// VALUE uses the same pair of functions as ASINTEGER in TFIELD, so the two names read and write
// the same thing. TSMALLINTFIELD, TWORDFIELD and TAUTOINCFIELD have no table of their own and rely
// on this one through their parent.
constexpr TPropertyDef kIntegerFieldProperties[] = {
    {"VALUE", "LONGINT", paReadWrite, Accessor, Call<&TField::AsInteger>,
     CallSetter<&TField::SetAsInteger>},
    DataMember<&TIntegerField::MaxValue>("MAXVALUE", "LONGINT"),
    DataMember<&TIntegerField::MinValue>("MINVALUE", "LONGINT"),
};

// ASLARGEINT and VALUE share one getter and one setter. Those functions belong to TField, yet
// TFIELD's own table has no ASLARGEINT row; the property is declared for this class alone. The
// 64-bit type matters for the limits too: 3000000000 is above the LONGINT maximum of 2147483647
// but fits a LARGEINT.
constexpr TPropertyDef kLargeintFieldProperties[] = {
    {"ASLARGEINT", "LARGEINT", paReadWrite, Accessor, Call<&TField::AsLargeInt>,
     CallSetter<&TField::SetAsLargeInt>},
    {"VALUE", "LARGEINT", paReadWrite, Accessor, Call<&TField::AsLargeInt>,
     CallSetter<&TField::SetAsLargeInt>},
    DataMember<&TLargeintField::MaxValue>("MAXVALUE", "LARGEINT"),
    DataMember<&TLargeintField::MinValue>("MINVALUE", "LARGEINT"),
};

// CURRENCY is bound as Published, so its row names no functions; the reading and writing are in
// kFloatFieldPublished below, found under the same name. Renaming it in one table means renaming
// it in the other. VALUE stays a DOUBLE for TCURRENCYFIELD as well, which adds no table of its
// own.
constexpr TPropertyDef kFloatFieldProperties[] = {
    {"VALUE", "DOUBLE", paReadWrite, Accessor, Call<&TField::AsFloat>,
     CallSetter<&TField::SetAsFloat>},
    {"CURRENCY", "BOOLEAN", paReadWrite, Published},
    DataMember<&TFloatField::MaxValue>("MAXVALUE", "DOUBLE"),
    DataMember<&TFloatField::MinValue>("MINVALUE", "DOUBLE"),
    DataMember<&TFloatField::Precision>("PRECISION", "INTEGER"),
};

// VALUE is the same pair of functions as ASBOOLEAN; only DISPLAYVALUES is new to this class.
constexpr TPropertyDef kBooleanFieldProperties[] = {
    {"VALUE", "BOOLEAN", paReadWrite, Accessor, Call<&TField::AsBoolean>,
     CallSetter<&TField::SetAsBoolean>},
    DataMember<&TBooleanField::DisplayValues>("DISPLAYVALUES", "String"),
};

// TDATEFIELD and TTIMEFIELD take these rows from their parent, so a script sees a full TDATETIME
// in VALUE for them too, not a separate date or time type.
constexpr TPropertyDef kDateTimeFieldProperties[] = {
    {"VALUE", "TDATETIME", paReadWrite, Accessor, Call<&TField::AsDateTime>,
     CallSetter<&TField::SetAsDateTime>},
    DataMember<&TDateTimeField::DisplayFormat>("DISPLAYFORMAT", "String"),
};

// These rows exist for declaration only: all are Unbound, and TBCDFIELD is listed with no class
// info and no factory. VALUE and both limits are CURRENCY here.
constexpr TPropertyDef kBCDFieldProperties[] = {
    {"VALUE", "CURRENCY", paReadWrite, Unbound},    {"CURRENCY", "BOOLEAN", paReadWrite, Unbound},
    {"MAXVALUE", "CURRENCY", paReadWrite, Unbound}, {"MINVALUE", "CURRENCY", paReadWrite, Unbound},
    {"PRECISION", "INTEGER", paReadWrite, Unbound},
};

// Unlike in TBCDFIELD, VALUE is a TBCD while the limits are String, so the two tables cannot be
// merged into one.
constexpr TPropertyDef kFMTBCDFieldProperties[] = {
    {"VALUE", "TBCD", paReadWrite, Unbound},        {"CURRENCY", "BOOLEAN", paReadWrite, Unbound},
    {"MAXVALUE", "String", paReadWrite, Unbound},   {"MINVALUE", "String", paReadWrite, Unbound},
    {"PRECISION", "INTEGER", paReadWrite, Unbound},
};

// The stream methods take a script TSTREAM, so that class name has to be known when these
// declarations are compiled. TMEMOFIELD and TGRAPHICFIELD get all four methods from TBLOBFIELD.
constexpr TMethodDef kBlobFieldMethods[] = {
    {"Procedure LOADFROMFILE( const FILENAME : String)", Static, Call<&TBlobField::LoadFromFile>},
    {"Procedure LOADFROMSTREAM( STREAM : TSTREAM)", Static, Call<&TBlobField::LoadFromStream>},
    {"Procedure SAVETOFILE( const FILENAME : String)", Static, Call<&TBlobField::SaveToFile>},
    {"Procedure SAVETOSTREAM( STREAM : TSTREAM)", Static, Call<&TBlobField::SaveToStream>},
};

// VALUE hands the blob's content to scripts as a String through BlobValue and SetBlobValue.
// TRANSLITERATE is backed by a real member here, whereas the row of the same name in TSTRINGFIELD
// is Unbound.
constexpr TPropertyDef kBlobFieldProperties[] = {
    {"BLOBSIZE", "INTEGER", paReadOnly, Accessor, Call<&TBlobField::BlobSize>},
    DataMember<&TBlobField::Modified>("MODIFIED", "BOOLEAN"),
    {"VALUE", "String", paReadWrite, Accessor, Call<&TBlobField::BlobValue>,
     CallSetter<&TBlobField::SetBlobValue>},
    DataMember<&TBlobField::Transliterate>("TRANSLITERATE", "BOOLEAN"),
    DataMember<&TBlobField::BlobType>("BLOBTYPE", "TBLOBTYPE"),
    {"GRAPHICHEADER", "BOOLEAN", paReadWrite, Unbound},
};

// FIELDVALUES is an indexed property: its type text holds the value's type first and the index's
// type second, so FIELDVALUES[2] is a VARIANT picked by an INTEGER. TADTFIELD and TARRAYFIELD add
// nothing to these rows.
constexpr TPropertyDef kObjectFieldProperties[] = {
    {"FIELDCOUNT", "INTEGER", paReadOnly, Unbound},
    {"FIELDS", "TFIELDS", paReadOnly, Unbound},
    {"FIELDVALUES", "VARIANT INTEGER", paReadWrite, Unbound},
    {"UNNAMED", "BOOLEAN", paReadOnly, Unbound},
    {"OBJECTTYPE", "String", paReadWrite, Unbound},
};

// TREFERENCEFIELD has TDATASETFIELD as its parent, so these two rows are declared for it as well.
constexpr TPropertyDef kDataSetFieldProperties[] = {
    {"NESTEDDATASET", "TDATASET", paReadOnly, Unbound},
    {"INCLUDEOBJECTFIELD", "BOOLEAN", paReadWrite, Unbound},
};

constexpr TPropertyDef kReferenceFieldProperties[] = {
    {"REFERENCETABLENAME", "String", paReadWrite, Unbound},
};

// A parent is given by name, so each class stands after the one it names: TSTRINGFIELD before
// TWIDESTRINGFIELD, TNUMERICFIELD before TINTEGERFIELD before TSMALLINTFIELD. Keep that order when
// adding a class. Their common root, TFIELD, is not in the list and comes from FieldClassDef.
constexpr TClassDef kBeforeLargeInt[] = {
    DBClass("TSTRINGFIELD", "TFIELD", &kStringFieldClass, NewInstance<TStringField>, {},
            kStringFieldProperties),
    DBClass("TWIDESTRINGFIELD", "TSTRINGFIELD", nullptr, nullptr, {}, kWideStringFieldProperties),
    DBClass("TNUMERICFIELD", "TFIELD", &kNumericFieldClass, NewInstance<TNumericField>, {},
            kNumericFieldProperties),
    DBClass("TINTEGERFIELD", "TNUMERICFIELD", &kIntegerFieldClass, NewInstance<TIntegerField>, {},
            kIntegerFieldProperties),
    DBClass("TSMALLINTFIELD", "TINTEGERFIELD", &kSmallintFieldClass, NewInstance<TSmallintField>),
};

// TLARGEINTFIELD, TWORDFIELD and TAUTOINCFIELD have their parents in kBeforeLargeInt, so this list
// has to be taken after that one. It opens with the first class whose properties use the LARGEINT
// type.
constexpr TClassDef kBeforeBlob[] = {
    DBClass("TLARGEINTFIELD", "TNUMERICFIELD", &kLargeintFieldClass, NewInstance<TLargeintField>,
            {}, kLargeintFieldProperties),
    DBClass("TWORDFIELD", "TINTEGERFIELD", &kWordFieldClass, NewInstance<TWordField>),
    DBClass("TAUTOINCFIELD", "TINTEGERFIELD", &kAutoIncFieldClass, NewInstance<TAutoIncField>),
    DBClass("TFLOATFIELD", "TNUMERICFIELD", &kFloatFieldClass, NewInstance<TFloatField>, {},
            kFloatFieldProperties),
    DBClass("TCURRENCYFIELD", "TFLOATFIELD", &kCurrencyFieldClass, NewInstance<TCurrencyField>),
    DBClass("TBOOLEANFIELD", "TFIELD", &kBooleanFieldClass, NewInstance<TBooleanField>, {},
            kBooleanFieldProperties),
    DBClass("TDATETIMEFIELD", "TFIELD", &kDateTimeFieldClass, NewInstance<TDateTimeField>, {},
            kDateTimeFieldProperties),
    DBClass("TDATEFIELD", "TDATETIMEFIELD", &kDateFieldClass, NewInstance<TDateField>),
    DBClass("TTIMEFIELD", "TDATETIMEFIELD", &kTimeFieldClass, NewInstance<TTimeField>),
    DBClass("TBINARYFIELD", "TFIELD", &kBinaryFieldClass, NewInstance<TBinaryField>),
    DBClass("TBYTESFIELD", "TBINARYFIELD", &kBytesFieldClass, NewInstance<TBytesField>),
    DBClass("TVARBYTESFIELD", "TBYTESFIELD", &kVarBytesFieldClass, NewInstance<TVarBytesField>),
    DBClass("TBCDFIELD", "TNUMERICFIELD", nullptr, nullptr, {}, kBCDFieldProperties),
    DBClass("TFMTBCDFIELD", "TNUMERICFIELD", nullptr, nullptr, {}, kFMTBCDFieldProperties),
};

// TBLOBFIELD is the only class here that uses TBLOBTYPE, and it opens the list. The object field
// family and the last two classes have null class info and no factory: they are names to compile
// against, with no run-time object behind them.
constexpr TClassDef kFromBlob[] = {
    DBClass("TBLOBFIELD", "TFIELD", &kBlobFieldClass, NewInstance<TBlobField>, kBlobFieldMethods,
            kBlobFieldProperties),
    DBClass("TMEMOFIELD", "TBLOBFIELD", &kMemoFieldClass, NewInstance<TMemoField>),
    DBClass("TGRAPHICFIELD", "TBLOBFIELD", &kGraphicFieldClass, NewInstance<TGraphicField>),
    DBClass("TObjectField", "TFIELD", nullptr, nullptr, {}, kObjectFieldProperties),
    DBClass("TADTFIELD", "TObjectField", nullptr, nullptr),
    DBClass("TARRAYFIELD", "TObjectField", nullptr, nullptr),
    DBClass("TDATASETFIELD", "TObjectField", nullptr, nullptr, {}, kDataSetFieldProperties),
    DBClass("TREFERENCEFIELD", "TDATASETFIELD", nullptr, nullptr, {}, kReferenceFieldProperties),
    DBClass("TVARIANTFIELD", "TFIELD", nullptr, nullptr),
    DBClass("TGUIDFIELD", "TFIELD", nullptr, nullptr),
};

// The run-time side of TFLOATFIELD's CURRENCY row. Reading and writing both work on the Currency
// member itself, so no setter of the field is named here.
constexpr executor::TPSPublishedProperty kFloatFieldPublished[] = {
    {"CURRENCY", MemberRead<&TFloatField::Currency>, MemberWrite<&TFloatField::Currency>},
};

}  // namespace

// Defined outside the unnamed namespace because it is shared under a name that kBeforeBlob already
// uses further up. The parent is held by address, which is a constant, so constinit can guarantee
// that the object is ready before any dynamic initialization runs.
constinit const executor::TPSClassInfo kFloatFieldClass{"TFLOATFIELD", &kNumericFieldClass,
                                                        kFloatFieldPublished};

// Kept apart from the three lists: TFIELD's LOOKUPLIST property has this class as its type, so the
// name has to be known when TFIELD's properties are compiled.
const TClassDef& LookupListClassDef() {
  // Static storage is what lets the function return a reference; being constexpr, the definition
  // is also fixed at compile time and needs no first-call initialization.
  static constexpr TClassDef kDef = DBClass("TLOOKUPLIST", "TObject", &kLookupListClass,
                                            NewInstance<TLookupList>, kLookupListMethods);
  return kDef;
}

// The root of the field classes. Every class in the three lists reaches TFIELD through its parent
// names, so this definition has to be registered before any of them.
const TClassDef& FieldClassDef() {
  static constexpr TClassDef kDef = DBClass("TFIELD", "TComponent", &kFieldClass,
                                            NewInstance<TField>, kFieldMethods, kFieldProperties);
  return kDef;
}

// The span only views the static table, so it stays valid for the whole run and nothing is copied.
// The three lists make one sequence, to be taken in the order LargeInt, Blob, from Blob, and a
// caller can declare other things at the two breaks.
std::span<const TClassDef> FieldClassesBeforeLargeInt() {
  return kBeforeLargeInt;
}

std::span<const TClassDef> FieldClassesBeforeBlob() {
  return kBeforeBlob;
}

std::span<const TClassDef> FieldClassesFromBlob() {
  return kFromBlob;
}

}  // namespace tarvo::classlib
