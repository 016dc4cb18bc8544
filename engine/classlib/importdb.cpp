// The database library as scripts see it, registered in its fixed order: the first types, the
// classes later declarations name, then definitions, field lists, fields, parameters and the
// dataset, each group after the types and constants it needs; TSQLConnection and TSQLQuery
// come last. Every class is declared by one rule: declared when new, otherwise given the
// named parent (coReplaceParent).
#include "engine/classlib/dataset.h"
#include "engine/classlib/dbclassdefs.h"
#include "engine/classlib/dbdefs.h"
#include "engine/classlib/dbdocs.h"
#include "engine/classlib/dbparams.h"
#include "engine/classlib/imports.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/stream.h"
#include "engine/classlib/strings.h"

namespace tarvo::classlib {

namespace {

using enum TBinding;

// Both members are views that own no text, so whatever they point to must outlive the table; here
// they are string literals.
struct TTypeText {
  std::string_view Name;
  std::string_view Text;
};

// The value is 32 bits wide to match LONGINT, the type DeclareConstants gives every such constant.
struct TNamedValue {
  std::string_view Name;
  int32_t Value;
};

// Rows are declared from top to bottom, so an element type stands before the set built on it, as
// TLocateOption does before TLocateOptions. The order inside an enumeration fixes its numbers:
// ftUnknown is 0 and ftInteger is 3. Field types cross to C++ members such as TFieldDef::DataType,
// so reordering the names would change what existing values mean.
constexpr TTypeText kFirstTypes[] = {
    {"TFieldType",
     "(ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, "
     "ftBCD, ftDate, ftTime, ftDateTime,ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, "
     "ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, "
     "ftWideString,ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, "
     "ftVariant, ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd)"},
    {"TDataSetState",
     "(dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue, "
     "dsOldValue, dsCurValue, dsBlockRead, dsInternalCalc, dsOpening)"},
    {"TLocateOption", "(loCaseInsensitive, loPartialKey)"},
    {"TLocateOptions", "set of TLocateOption"},
    {"TUpdateStatus", "(usUnmodified, usModified, usInserted, usDeleted)"},
    {"TUpdateStatusSet", "set of TUpdateStatus"},
    {"TPARAMTYPE", "BYTE"},
};

// The values come from the C++ constants, so a script and the engine use the same numbers.
// TFIELDATTRIBUTES is a BYTE, so a combination must stay within 0 to 255.
constexpr TNamedValue kFieldAttributes[] = {
    {"FAHIDDENCOL", faHiddenCol}, {"FAREADONLY", faReadonly}, {"FAREQUIRED", faRequired},
    {"FALINK", faLink},           {"FAUNNAMED", faUnNamed},   {"FAFIXED", faFixed},
};
// A script passes these as TINDEXOPTIONS, a BYTE, and CreateIndexDef reads that argument as
// uint8_t. A new option has to fit in those eight bits.
constexpr TNamedValue kIndexOptions[] = {
    {"IXPRIMARY", ixPrimary},       {"IXUNIQUE", ixUnique},
    {"IXDESCENDING", ixDescending}, {"IXCASEINSENSITIVE", ixCaseInsensitive},
    {"IXEXPRESSION", ixExpression}, {"IXNONMAINTAINED", ixNonMaintained},
};
// Each value is a separate bit, so kinds can be added together: FKDATA + FKLOOKUP is 5. All five
// together make 31, which fits the BYTE behind TFIELDKINDS.
constexpr TNamedValue kFieldKinds[] = {
    {"FKDATA", 1}, {"FKCALCULATED", 2}, {"FKLOOKUP", 4}, {"FKINTERNALCALC", 8}, {"FKAGGREGATE", 16},
};
// Separate bits again: PFINUPDATE + PFINWHERE is 3, and all four give 15. Their type,
// TPROVIDERFLAGS, opens the table of field event types, which is declared right after them.
constexpr TNamedValue kProviderFlags[] = {
    {"PFINUPDATE", 1},
    {"PFINWHERE", 2},
    {"PFINKEY", 4},
    {"PFHIDDEN", 8},
};
// These are LONGINT constants, while TPARAMTYPE, the type of the PARAMTYPE property, was declared
// as a BYTE with the first types.
constexpr TNamedValue kParamTypes[] = {
    {"PTUNKNOWN", ptUnknown},         {"PTINPUT", ptInput},   {"PTOUTPUT", ptOutput},
    {"PTINPUTOUTPUT", ptInputOutput}, {"PTRESULT", ptResult},
};

// The event types take a TFIELD, which works before that class has its members because the name is
// among those declared ahead. The mixed case of the names does not matter, since Pascal ignores
// case.
constexpr TTypeText kFieldEventTypes[] = {
    {"TPROVIDERFLAGS", "BYTE"},
    {"TFIELDNOTIFYEVENT", "Procedure ( SENDER : TFIELD)"},
    {"TFIELDGETTEXTEVENT",
     "Procedure ( SENDER : TFIELD; var TEXT : STRING; DISPLAYTEXT : BOOLEAN)"},
    {"TFIELDSETTEXTEVENT", "Procedure ( SENDER : TFIELD; const TEXT : String)"},
    {"TAUTOREFRESHFLAG", "( ARNONE, ARAUTOINC, ARDEFAULT )"},
};

// TDATAACTION has to stay above TDATASETERROREVENT, whose last parameter uses it. The TDATASET in
// these events is the class named ahead, so the table can be declared before the dataset's
// members.
constexpr TTypeText kDataSetTypes[] = {
    {"TDATAACTION", "( DAFAIL, DAABORT, DARETRY )"},
    {"TBLOBSTREAMMODE", "( BMREAD, BMWRITE, BMREADWRITE )"},
    {"TDATAOPERATION", "Procedure"},
    {"TDATASETNOTIFYEVENT", "Procedure ( DATASET : TDATASET)"},
    {"TDATASETERROREVENT",
     "Procedure ( DATASET : TDATASET; E : TObject; var ACTION : TDATAACTION)"},
    {"TFILTERRECORDEVENT", "Procedure ( DATASET : TDATASET; var ACCEPT : BOOLEAN)"},
};

// Named first, so that members declared before their own registration can use them.
constexpr std::string_view kNamedAhead[] = {"TDATASET",    "TFIELD",       "TFIELDDEFS",
                                            "TINDEXDEFS",  "TObjectField", "TDataLink",
                                            "TDataSource", "TParam"};

// ---- definitions ----

void* CreateFieldDefs(TPSExec&, const executor::TPSRuntimeClass&, TPSParams params) {
  // The script may pass any TPersistent. The dynamic_cast yields null for a null owner or one that
  // is not a TDataSet, so the new TFieldDefs is then constructed with a null dataset rather than a
  // wrongly typed pointer.
  auto* owner = TArg<TPersistent*>::Get(params[0]);
  return executor::ObjectValue(new TFieldDefs(dynamic_cast<TDataSet*>(owner)));
}

// No cast is needed as in CreateFieldDefs, because the script declaration already asks for a
// TDATASET.
void* CreateIndexDefs(TPSExec&, const executor::TPSRuntimeClass&, TPSParams params) {
  return executor::ObjectValue(new TIndexDefs(TArg<TDataSet*>::Get(params[0])));
}

// NAME and FIELDS share one type in the declaration but are two parameters, so the indices run
// from 0 for the owner to 3 for the options.
void* CreateIndexDef(TPSExec&, const executor::TPSRuntimeClass&, TPSParams params) {
  return executor::ObjectValue(new TIndexDef(TArg<TIndexDefs*>::Get(params[0]), TextArg(params[1]),
                                             TextArg(params[2]), TArg<uint8_t>::Get(params[3])));
}

void* CreateFields(TPSExec&, const executor::TPSRuntimeClass&, TPSParams params) {
  return executor::ObjectValue(new TFields(TArg<TDataSet*>::Get(params[0])));
}

// The new field takes [FIELDNAME] and belongs to [OWNER]; child fields do not exist here.
bool CreateFieldOfDef(TPSExec&, void* self, TPSParams params, TPSValueRef result) {
  TFieldDef& def = Self<TFieldDef>(self);
  TComponent* owner = TArg<TComponent*>::Get(params[0]);
  // The name is at index 2 because PARENTFIELD takes index 1. Neither that parameter nor
  // CREATECHILDREN at index 3 is read, so passing them has no effect.
  const std::string name = TextArg(params[2]);
  TField* field = def.CreateField(owner);
  // An empty FIELDNAME leaves the field with the name that CreateField gave it.
  if (!name.empty()) field->SetFieldName(name);
  SetResult(result, field);
  return true;
}

// The row names no accessor, and TNAMEDITEM is absent from RunTimeDefs, so this table is used only
// while declaring the class to the compiler.
constexpr TPropertyDef kNamedItemProperties[] = {{"NAME", "String", paReadWrite, Unbound}};

// These are the general forms, without handlers. TFIELDDEFS and TINDEXDEFS each declare a FIND of
// their own that is bound and returns the exact item class instead of TNAMEDITEM.
constexpr TMethodDef kDefCollectionMethods[] = {
    {"Function FIND( const ANAME : String) : TNAMEDITEM", Unbound},
    {"Procedure GETITEMNAMES( LIST : TSTRINGS)", Unbound},
    {"Function INDEXOF( const ANAME : String) : INTEGER", Unbound},
};
constexpr TPropertyDef kDefCollectionProperties[] = {
    {"DATASET", "TDATASET", paReadOnly, Unbound},
    {"UPDATED", "BOOLEAN", paReadWrite, Unbound},
};

// CREATEFIELD has a handler written by hand because its four script parameters do not match
// TFieldDef::CreateField, which is called with the owner alone.
constexpr TMethodDef kFieldDefMethods[] = {
    {"Function ADDCHILD : TFIELDDEF", Unbound},
    {"Function CREATEFIELD( OWNER : TCOMPONENT; PARENTFIELD : TOBJECTFIELD; const FIELDNAME : "
     "String; CREATECHILDREN : BOOLEAN) : TFIELD",
     Static, CreateFieldOfDef},
    {"Function HASCHILDDEFS : BOOLEAN", Unbound},
};
// DataMember rows reach a C++ data member directly, so no getter or setter function stands between
// script and object. The Unbound rows give the name and type without any C++ counterpart.
constexpr TPropertyDef kFieldDefProperties[] = {
    {"FIELDCLASS", "TFIELDCLASS", paReadWrite, Unbound},
    {"FIELDNO", "INTEGER", paReadWrite, Unbound},
    DataMember<&TFieldDef::InternalCalcField>("INTERNALCALCFIELD", "BOOLEAN"),
    {"PARENTDEF", "TFIELDDEF", paReadOnly, Unbound},
    {"REQUIRED", "BOOLEAN", paReadWrite, Unbound},
    DataMember<&TFieldDef::Attributes>("ATTRIBUTES", "TFIELDATTRIBUTES"),
    {"CHILDDEFS", "TFIELDDEFS", paReadWrite, Unbound},
    DataMember<&TFieldDef::DataType>("DATATYPE", "TFIELDTYPE"),
    DataMember<&TFieldDef::Precision>("PRECISION", "INTEGER"),
    DataMember<&TFieldDef::Size>("SIZE", "INTEGER"),
};

// A constructor row leaves the method slot null and puts its function in the slot after it, since
// that function returns a new object instead of working on an existing one. UPDATE is bound to a
// C++ method of another name, UpdateDefs.
constexpr TMethodDef kFieldDefsMethods[] = {
    {"Constructor CREATE( AOWNER : TPERSISTENT)", Constructor, nullptr, CreateFieldDefs},
    {"Function ADDFIELDDEF : TFIELDDEF", Static, Call<&TFieldDefs::AddFieldDef>},
    {"Function FIND( const NAME : String) : TFIELDDEF", Static, Call<&TFieldDefs::Find>},
    {"Procedure UPDATE", Static, Call<&TFieldDefs::UpdateDefs>},
    {"Procedure ADD( const NAME : String; DATATYPE : TFIELDTYPE; SIZE : INTEGER; REQUIRED : "
     "BOOLEAN)",
     Unbound},
};
// The type text of an indexed property holds the value type first and the index type second: ITEMS
// gives a TFIELDDEF for an INTEGER.
constexpr TPropertyDef kFieldDefsProperties[] = {
    DataMember<&TFieldDefs::HiddenFields>("HIDDENFIELDS", "BOOLEAN"),
    {"ITEMS", "TFIELDDEF INTEGER", paReadWrite, Accessor, Call<&TFieldDefs::Items>,
     CallSetter<&TFieldDefs::SetItems>},
    {"PARENTDEF", "TFIELDDEF", paReadOnly, Unbound},
};

// The constructor names TINDEXDEFS, which is declared only after this class; that works because
// TINDEXDEFS is among the names declared ahead.
constexpr TMethodDef kIndexDefMethods[] = {
    {"Constructor CREATE( OWNER : TINDEXDEFS; const NAME, FIELDS : String; OPTIONS : "
     "TINDEXOPTIONS)",
     Constructor, nullptr, CreateIndexDef},
};
// The two Published rows carry no accessors here. Their reading and writing functions are in
// kIndexDefPublished under the same names, so a rename must be made in both tables.
constexpr TPropertyDef kIndexDefProperties[] = {
    {"FIELDEXPRESSION", "String", paReadOnly, Unbound},
    {"CASEINSFIELDS", "String", paReadWrite, Published},
    {"DESCFIELDS", "String", paReadWrite, Published},
    DataMember<&TIndexDef::Expression>("EXPRESSION", "String"),
    DataMember<&TIndexDef::Fields>("FIELDS", "String"),
    DataMember<&TIndexDef::Options>("OPTIONS", "TINDEXOPTIONS"),
    DataMember<&TIndexDef::Source>("SOURCE", "String"),
    {"GROUPINGLEVEL", "INTEGER", paReadWrite, Unbound},
};

// Unlike its counterpart in TFIELDDEFS, ADD is bound here and goes straight to TIndexDefs::Add. As
// with the field definitions, UPDATE stands for UpdateDefs.
constexpr TMethodDef kIndexDefsMethods[] = {
    {"Constructor CREATE( ADATASET : TDATASET)", Constructor, nullptr, CreateIndexDefs},
    {"Function ADDINDEXDEF : TINDEXDEF", Static, Call<&TIndexDefs::AddIndexDef>},
    {"Function FIND( const NAME : String) : TINDEXDEF", Static, Call<&TIndexDefs::Find>},
    {"Procedure UPDATE", Static, Call<&TIndexDefs::UpdateDefs>},
    {"Function FINDINDEXFORFIELDS( const FIELDS : String) : TINDEXDEF", Static,
     Call<&TIndexDefs::FindIndexForFields>},
    {"Function GETINDEXFORFIELDS( const FIELDS : String; CASEINSENSITIVE : BOOLEAN) : TINDEXDEF",
     Static, Call<&TIndexDefs::GetIndexForFields>},
    {"Procedure ADD( const NAME, FIELDS : String; OPTIONS : TINDEXOPTIONS)", Static,
     Call<&TIndexDefs::Add>},
};
constexpr TPropertyDef kIndexDefsProperties[] = {
    {"ITEMS", "TINDEXDEF INTEGER", paReadWrite, Accessor, Call<&TIndexDefs::Items>,
     CallSetter<&TIndexDefs::SetItems>},
};

// The flat lists and their two descendants are declared by name and type only: no row in their
// tables has a C++ function.
constexpr TMethodDef kFlatListMethods[] = {
    {"Constructor CREATE( ADATASET : TDATASET)", Unbound},
    {"Procedure UPDATE", Unbound},
};
constexpr TPropertyDef kFlatListProperties[] = {{"DATASET", "TDATASET", paReadOnly, Unbound}};
constexpr TMethodDef kFieldDefListMethods[] = {
    {"Function FIELDBYNAME( const NAME : String) : TFIELDDEF", Unbound},
    {"Function FIND( const NAME : String) : TFIELDDEF", Unbound},
};
constexpr TPropertyDef kFieldDefListProperties[] = {
    {"FIELDDEFS", "TFIELDDEF INTEGER", paReadOnly, Unbound}};
constexpr TMethodDef kFieldListMethods[] = {
    {"Function FIELDBYNAME( const NAME : String) : TFIELD", Unbound},
    {"Function FIND( const NAME : String) : TFIELD", Unbound},
};
constexpr TPropertyDef kFieldListProperties[] = {{"FIELDS", "TFIELD INTEGER", paReadOnly, Unbound}};

// The constructor goes through CreateFields because it needs the dataset argument; the other rows
// call the C++ method directly, so each declaration must keep the parameter order and types of its
// method.
constexpr TMethodDef kFieldsMethods[] = {
    {"Constructor CREATE( ADATASET : TDATASET)", Constructor, nullptr, CreateFields},
    {"Procedure ADD( FIELD : TFIELD)", Static, Call<&TFields::Add>},
    {"Procedure CHECKFIELDNAME( const FIELDNAME : String)", Static, Call<&TFields::CheckFieldName>},
    {"Procedure CHECKFIELDNAMES( const FIELDNAMES : String)", Static,
     Call<&TFields::CheckFieldNames>},
    {"Procedure CLEAR", Static, Call<&TFields::Clear>},
    {"Function FINDFIELD( const FIELDNAME : String) : TFIELD", Static, Call<&TFields::FindField>},
    {"Function FIELDBYNAME( const FIELDNAME : String) : TFIELD", Static,
     Call<&TFields::FieldByName>},
    {"Function FIELDBYNUMBER( FIELDNO : INTEGER) : TFIELD", Static, Call<&TFields::FieldByNumber>},
    {"Procedure GETFIELDNAMES( LIST : TSTRINGS)", Static, Call<&TFields::GetFieldNames>},
    {"Function INDEXOF( FIELD : TFIELD) : INTEGER", Static, Call<&TFields::IndexOf>},
    {"Procedure REMOVE( FIELD : TFIELD)", Static, Call<&TFields::Remove>},
};
// COUNT and DATASET have a getter only, in line with paReadOnly. FIELDS is indexed by INTEGER and
// needs both functions, the setter taking the index as well as the new value.
constexpr TPropertyDef kFieldsProperties[] = {
    {"COUNT", "INTEGER", paReadOnly, Accessor, Call<&TFields::Count>},
    {"DATASET", "TDATASET", paReadOnly, Accessor, Call<&TFields::DataSet>},
    {"FIELDS", "TFIELD INTEGER", paReadWrite, Accessor, Call<&TFields::Fields>,
     CallSetter<&TFields::SetFields>},
};

// ---- parameters ----

constexpr TMethodDef kParamMethods[] = {
    {"Procedure ASSIGNFIELD( FIELD : TFIELD)", Static, Call<&TParam::AssignField>},
    {"Procedure ASSIGNFIELDVALUE( FIELD : TFIELD; const VALUE : VARIANT)", Static,
     Call<&TParam::AssignFieldValue>},
    {"Procedure CLEAR", Static, Call<&TParam::Clear>},
    {"Function GETDATASIZE : INTEGER", Static, Call<&TParam::GetDataSize>},
    {"Procedure LOADFROMFILE( const FILENAME : String; BLOBTYPE : TBLOBTYPE)", Static,
     Call<&TParam::LoadFromFile>},
    {"Procedure LOADFROMSTREAM( STREAM : TSTREAM; BLOBTYPE : TBLOBTYPE)", Static,
     Call<&TParam::LoadFromStream>},
};

// Several names share one getter and differ in the setter. ASDATE, ASTIME and ASDATETIME all read
// through AsFloat, but each writes through its own function, so the name chosen for writing
// matters even where reading is the same. ASSMALLINT and ASWORD likewise read through AsInteger.
// ASSTRING, TEXT and NATIVESTR are the same in both directions.
constexpr TPropertyDef kParamProperties[] = {
    {"ASBCD", "CURRENCY", paReadWrite, Unbound},
    {"ASBLOB", "TBLOBDATA", paReadWrite, Accessor, Call<&TParam::AsString>,
     CallSetter<&TParam::SetAsBlob>},
    {"ASBOOLEAN", "BOOLEAN", paReadWrite, Accessor, Call<&TParam::AsBoolean>,
     CallSetter<&TParam::SetAsBoolean>},
    {"ASCURRENCY", "CURRENCY", paReadWrite, Accessor, Call<&TParam::AsCurrency>,
     CallSetter<&TParam::SetAsCurrency>},
    {"ASDATE", "TDATETIME", paReadWrite, Accessor, Call<&TParam::AsFloat>,
     CallSetter<&TParam::SetAsDate>},
    {"ASDATETIME", "TDATETIME", paReadWrite, Accessor, Call<&TParam::AsFloat>,
     CallSetter<&TParam::SetAsDateTime>},
    {"ASFLOAT", "DOUBLE", paReadWrite, Accessor, Call<&TParam::AsFloat>,
     CallSetter<&TParam::SetAsFloat>},
    {"ASFMTBCD", "TBCD", paReadWrite, Unbound},
    {"ASINTEGER", "LONGINT", paReadWrite, Accessor, Call<&TParam::AsInteger>,
     CallSetter<&TParam::SetAsInteger>},
    {"ASSMALLINT", "LONGINT", paReadWrite, Accessor, Call<&TParam::AsInteger>,
     CallSetter<&TParam::SetAsSmallInt>},
    {"ASMEMO", "String", paReadWrite, Accessor, Call<&TParam::AsString>,
     CallSetter<&TParam::SetAsMemo>},
    {"ASSTRING", "String", paReadWrite, Accessor, Call<&TParam::AsString>,
     CallSetter<&TParam::SetAsString>},
    {"ASTIME", "TDATETIME", paReadWrite, Accessor, Call<&TParam::AsFloat>,
     CallSetter<&TParam::SetAsTime>},
    {"ASWORD", "LONGINT", paReadWrite, Accessor, Call<&TParam::AsInteger>,
     CallSetter<&TParam::SetAsWord>},
    DataMember<&TParam::Bound>("BOUND", "BOOLEAN"),
    {"ISNULL", "BOOLEAN", paReadOnly, Accessor, Call<&TParam::IsNull>},
    {"NATIVESTR", "String", paReadWrite, Accessor, Call<&TParam::AsString>,
     CallSetter<&TParam::SetAsString>},
    {"TEXT", "String", paReadWrite, Accessor, Call<&TParam::AsString>,
     CallSetter<&TParam::SetAsString>},
    {"DATATYPE", "TFIELDTYPE", paReadWrite, Accessor, Call<&TParam::DataType>,
     CallSetter<&TParam::SetDataType>},
    DataMember<&TParam::Precision>("PRECISION", "INTEGER"),
    DataMember<&TParam::NumericScale>("NUMERICSCALE", "INTEGER"),
    DataMember<&TParam::Size>("SIZE", "INTEGER"),
    {"NAME", "String", paReadWrite, Accessor, Call<&TParam::Name>, CallSetter<&TParam::SetName>},
    DataMember<&TParam::ParamType>("PARAMTYPE", "TPARAMTYPE"),
    {"VALUE", "VARIANT", paReadWrite, Accessor, Call<&TParam::Value>,
     CallSetter<&TParam::SetValue>},
};

// CREATEPARAM uses TFIELDTYPE and TPARAMTYPE, both declared with the first types, and returns a
// TPARAM, whose class is declared before this one. ASSIGNVALUES is the only row without a handler.
constexpr TMethodDef kParamsMethods[] = {
    {"Procedure ASSIGNVALUES( VALUE : TPARAMS)", Unbound},
    {"Procedure ADDPARAM( VALUE : TPARAM)", Static, Call<&TParams::AddParam>},
    {"Procedure REMOVEPARAM( VALUE : TPARAM)", Static, Call<&TParams::RemoveParam>},
    {"Function CREATEPARAM( FLDTYPE : TFIELDTYPE; const PARAMNAME : String; PARAMTYPE : "
     "TPARAMTYPE) : TPARAM",
     Static, Call<&TParams::CreateParam>},
    {"Function ISEQUAL( VALUE : TPARAMS) : BOOLEAN", Static, Call<&TParams::IsEqual>},
    {"Function PARSESQL( SQL : String; DOCREATE : BOOLEAN) : String", Static,
     Call<&TParams::ParseSQL>},
    {"Function PARAMBYNAME( const VALUE : String) : TPARAM", Static, Call<&TParams::ParamByName>},
    {"Function FINDPARAM( const VALUE : String) : TPARAM", Static, Call<&TParams::FindParam>},
};

// The two properties differ in their index: ITEMS takes a position, PARAMVALUES takes a String and
// gives a VARIANT.
constexpr TPropertyDef kParamsProperties[] = {
    {"ITEMS", "TPARAM INTEGER", paReadWrite, Accessor, Call<&TParams::Items>,
     CallSetter<&TParams::SetItems>},
    {"PARAMVALUES", "VARIANT String", paReadWrite, Accessor, Call<&TParams::ParamValues>,
     CallSetter<&TParams::SetParamValues>},
};

// ---- the tables in their groups ----

constexpr TClassDef kDefinitions[] = {
    DBClass("TNAMEDITEM", "TCollectionItem", nullptr, nullptr, {}, kNamedItemProperties),
};
// Kept apart from kDefinitions because TDEFUPDATEMETHOD is declared between the two, and the
// registration order is fixed.
constexpr TClassDef kDefCollection = DBClass("TDEFCOLLECTION", "TOwnedCollection", nullptr, nullptr,
                                             kDefCollectionMethods, kDefCollectionProperties);
// The item class comes before its collection, whose methods return it. The reverse reference,
// CHILDDEFS in TFIELDDEF, is covered by TFIELDDEFS having been named ahead. The closing "ITEMS"
// must match a name in the property table.
constexpr TClassDef kFieldDefClasses[] = {
    DBClass("TFIELDDEF", "TNAMEDITEM", &kFieldDefClass, NewInstance<TFieldDef>, kFieldDefMethods,
            kFieldDefProperties),
    DBClass("TFIELDDEFS", "TDEFCOLLECTION", &kFieldDefsClass, NewInstance<TFieldDefs>,
            kFieldDefsMethods, kFieldDefsProperties, "ITEMS"),
};
// TINDEXDEF is not among the names declared ahead, so it must stand before TINDEXDEFS, which
// returns it. TFLATLIST likewise has to precede the two classes that name it as parent.
constexpr TClassDef kIndexDefClasses[] = {
    DBClass("TINDEXDEF", "TNAMEDITEM", &kIndexDefClass, NewInstance<TIndexDef>, kIndexDefMethods,
            kIndexDefProperties),
    DBClass("TINDEXDEFS", "TDEFCOLLECTION", &kIndexDefsClass, NewInstance<TIndexDefs>,
            kIndexDefsMethods, kIndexDefsProperties, "ITEMS"),
    DBClass("TFLATLIST", "TStringList", nullptr, nullptr, kFlatListMethods, kFlatListProperties),
    DBClass("TFIELDDEFLIST", "TFLATLIST", nullptr, nullptr, kFieldDefListMethods,
            kFieldDefListProperties),
    DBClass("TFIELDLIST", "TFLATLIST", nullptr, nullptr, kFieldListMethods, kFieldListProperties,
            "FIELDS"),
};
// No NewInstance function is given, unlike the other classes here that have a C++ class; the
// constructor row makes a TFields through CreateFields, with a dataset.
constexpr TClassDef kFieldsDef = DBClass("TFIELDS", "TObject", &kFieldsClass, nullptr,
                                         kFieldsMethods, kFieldsProperties, "FIELDS");
// Declares the bare name with the parent TObject. The full entry in kParamClasses later gives
// TPARAMS its members and replaces the parent with TCollection.
constexpr TClassDef kParamsAhead = DBClass("TPARAMS", "TObject", nullptr, nullptr);
// TParam was first named with the parent TComponent, so this entry also moves it to
// TCollectionItem. It stands before TPARAMS, whose methods take and return it.
constexpr TClassDef kParamClasses[] = {
    DBClass("TParam", "TCollectionItem", &kParamClass, NewInstance<TParam>, kParamMethods,
            kParamProperties),
    DBClass("TPARAMS", "TCollection", &kParamsClass, NewInstance<TParams>, kParamsMethods,
            kParamsProperties),
};

// Supplies the reading and writing functions for the two Published rows of kIndexDefProperties,
// found through the class information of TINDEXDEF below.
constexpr executor::TPSPublishedProperty kIndexDefPublished[] = {
    {"CASEINSFIELDS", MemberRead<&TIndexDef::CaseInsFields>,
     MemberWrite<&TIndexDef::CaseInsFields>},
    {"DESCFIELDS", MemberRead<&TIndexDef::DescFields>, MemberWrite<&TIndexDef::DescFields>},
};

// The description is looked up by the declared name, so a renamed type needs its entry in the
// descriptions renamed too.
void DeclareType(compiler::TPSPascalCompiler& comp, std::string_view name, std::string_view text) {
  comp.DeclareTypeText(name, text)->Doc = DatabaseNameDoc(name);
}

// Goes strictly from first to last, which is what lets a row use a type from an earlier row of the
// same table.
void DeclareTypes(compiler::TPSPascalCompiler& comp, std::span<const TTypeText> types) {
  for (const TTypeText& t : types)
    DeclareType(comp, t.Name, t.Text);
}

// Every constant becomes a LONGINT, even where the matching set type is a BYTE; the value and the
// description are filled in after the declaration.
void DeclareConstants(compiler::TPSPascalCompiler& comp, std::span<const TNamedValue> values) {
  for (const TNamedValue& c : values) {
    compiler::TPSConstant* constant = comp.DeclareConstant(c.Name, "LONGINT");
    constant->SetInt(c.Value);
    constant->Doc = DatabaseNameDoc(c.Name);
  }
}

// Declares [def] with the descriptions of its class.
void Compile(compiler::TPSPascalCompiler& comp, const TClassDef& def) {
  // The tables are constexpr and cannot be changed, so the descriptions go into a copy. The copy
  // is shallow where it holds views and pointers, and it lives only until this call ends.
  TClassDef described = def;
  described.Docs = DatabaseClassDocs(def.Name);
  CompileClass(comp, described);
}

// Keeps the order of the table, so a parent has to be listed before the classes derived from it.
void CompileClasses(compiler::TPSPascalCompiler& comp, std::span<const TClassDef> defs) {
  for (const TClassDef& def : defs)
    Compile(comp, def);
}

// Every table with a run-time class, in registration order.
std::vector<const TClassDef*> RunTimeDefs() {
  // Holds pointers, not copies, so the definitions must outlive the vector. Those of this file are
  // constants that last as long as the program.
  std::vector<const TClassDef*> defs;
  // The loop variable is a reference, so &d is the address of the entry in the table itself. Taken
  // by value, it would be the address of a temporary copy and dangle after each turn.
  auto add = [&](std::span<const TClassDef> group) {
    for (const TClassDef& d : group)
      defs.push_back(&d);
  };
  // From here the groups follow the order in which CompileDatabaseLibrary declares them, and a new
  // group belongs in both places. TNAMEDITEM, TDEFCOLLECTION and the early form of TPARAMS are
  // left out; TPARAMS enters once, through kParamClasses.
  add(kFieldDefClasses);
  add(kIndexDefClasses);
  defs.push_back(&kFieldsDef);
  defs.push_back(&LookupListClassDef());
  defs.push_back(&FieldClassDef());
  add(FieldClassesBeforeLargeInt());
  add(FieldClassesBeforeBlob());
  add(FieldClassesFromBlob());
  add(kParamClasses);
  defs.push_back(&DataSetClassDef());
  add(SQLClassDefs());
  return defs;
}

}  // namespace

// Lies outside the unnamed namespace although the tables above already use its address. With
// constinit the compiler rejects any initializer that would have to run at program start, so the
// information is ready before other static objects are built. It links TINDEXDEF to its parent's
// information and its published properties.
constinit const executor::TPSClassInfo kIndexDefClass{"TINDEXDEF", &kNamedItemClass,
                                                      kIndexDefPublished};

// The order of the steps is part of the contract: each declaration is given as text and can name
// only what was declared before it. Moving a step up can leave a type or parent unknown at that
// point.
void CompileDatabaseLibrary(compiler::TPSPascalCompiler& comp) {
  comp.RegistrationGroup = "Database";
  // 1. the first types; 2. the classes named ahead.
  DeclareTypes(comp, kFirstTypes);
  // Each name first becomes a class without members or a C++ class. Six of the eight are declared
  // again below, when they get their members and, where it differs, their real parent.
  for (std::string_view name : kNamedAhead) {
    // Only TDataLink and TDataSource stay as named here, so only they take their description
    // now; the others take theirs with their members.
    const bool final = name == "TDataLink" || name == "TDataSource";
    // TComponent is a provisional parent for most of them: TFIELDDEFS, for example, ends up under
    // TDEFCOLLECTION in step 3.
    TClassDef ahead = DBClass(name, "TComponent", nullptr, nullptr);
    // The descriptions are set on the local definition and CompileClass is called directly, since
    // Compile would look them up for every name.
    if (final) ahead.Docs = DatabaseClassDocs(name);
    CompileClass(comp, ahead);
  }
  // 3. named items, definitions and their collections.
  CompileClasses(comp, kDefinitions);
  // A procedure type without parameters, declared before TDEFCOLLECTION.
  DeclareType(comp, "TDEFUPDATEMETHOD", "Procedure");
  Compile(comp, kDefCollection);
  DeclareConstants(comp, kFieldAttributes);
  // Has to precede TFIELDDEF, whose ATTRIBUTES property is of this type.
  DeclareType(comp, "TFIELDATTRIBUTES", "BYTE");
  CompileClasses(comp, kFieldDefClasses);
  // 4. index definitions and the flat lists.
  DeclareConstants(comp, kIndexOptions);
  // Needed by the constructor and the OPTIONS property of TINDEXDEF and by ADD of TINDEXDEFS, all
  // in the group that follows.
  DeclareType(comp, "TINDEXOPTIONS", "BYTE");
  CompileClasses(comp, kIndexDefClasses);
  // 5. field lists.
  DeclareConstants(comp, kFieldKinds);
  DeclareType(comp, "TFIELDKINDS", "BYTE");
  // TFIELDS refers to TFIELD and TDATASET, which at this point exist only as the names declared
  // ahead.
  Compile(comp, kFieldsDef);
  // 6. fields.
  DeclareConstants(comp, kProviderFlags);
  DeclareTypes(comp, kFieldEventTypes);
  Compile(comp, LookupListClassDef());
  Compile(comp, FieldClassDef());
  CompileClasses(comp, FieldClassesBeforeLargeInt());
  // The field classes come in three groups so that this type and TBLOBTYPE can be declared between
  // them.
  DeclareType(comp, "LARGEINT", "INT64");
  CompileClasses(comp, FieldClassesBeforeBlob());
  // Also used later by LOADFROMFILE and LOADFROMSTREAM of TParam, so it must stay ahead of step 7
  // as well.
  DeclareType(comp, "TBLOBTYPE", "BYTE");
  CompileClasses(comp, FieldClassesFromBlob());
  // 7. parameters.
  DeclareType(comp, "TBLOBDATA", "STRING");
  DeclareConstants(comp, kParamTypes);
  CompileClass(comp, kParamsAhead);  // described with its members below
  // By now TBLOBDATA, TBLOBTYPE and TPARAMTYPE all exist, which the members of TParam name.
  CompileClasses(comp, kParamClasses);
  // 8. the dataset; then the classes that reach real databases.
  DeclareTypes(comp, kDataSetTypes);
  // Completes TDATASET, which was only a name until now although the definitions, field lists and
  // events above already refer to it.
  Compile(comp, DataSetClassDef());
  CompileClasses(comp, SQLClassDefs());
}

// Registers classes only. The types and constants of the compile side have no step here, because
// the run-time list is made up of class definitions.
void ExecDatabaseLibrary(executor::TPSRuntimeClassImporter& ri) {
  // The vector returned by RunTimeDefs is kept alive for the whole loop, so its pointers can be
  // used without storing it first.
  for (const TClassDef* def : RunTimeDefs())
    ExecClass(ri, *def);
}

}  // namespace tarvo::classlib
