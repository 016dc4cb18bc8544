// TDATASET, and the two classes that reach real databases, TSQLConnection and TSQLQuery, as
// scripts see them.
#include "engine/classlib/dbclassdefs.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/sqlquery.h"
#include "engine/classlib/streams.h"

namespace tarvo::classlib {

namespace {

using enum TBinding;

[[noreturn]] void NoRawRecords(std::string_view what) {
  throw EDatabaseError(std::string(what) +
                       " is not available: records are kept as values, not raw buffers");
}

bool ActiveBuffer(TPSExec&, void*, TPSParams, TPSValueRef) {
  NoRawRecords("ActiveBuffer");
}

bool GetCurrentRecord(TPSExec&, void*, TPSParams, TPSValueRef) {
  NoRawRecords("GetCurrentRecord");
}

// Copies [SRC] into [DEST] as it is: the system has no OEM code page to translate to.
bool Translate(TPSExec&, void*, TPSParams params, TPSValueRef result) {
  const TPCharBuffer src = PCharBufferArg(params[0]);
  const TPCharBuffer dest = PCharBufferArg(params[1]);
  const size_t n = std::min(src.Size, dest.Size);
  std::copy(src.Data, src.Data + n, dest.Data);
  SetResult(result, static_cast<int32_t>(n));
  return true;
}

// A stream over the blob's content, for reading; the script frees it.
bool CreateBlobStream(TPSExec&, void*, TPSParams params, TPSValueRef result) {
  const TField* field = TArg<TField*>::Get(params[0]);
  if (field == nullptr) throw EDatabaseError("CreateBlobStream needs a field");
  if (TArg<uint32_t>::Get(params[1]) != 0)
    throw EDatabaseError("Blob streams are for reading: write a blob through the field's Value");
  SetResult(result, static_cast<TStream*>(new TStringStream(field->AsString())));
  return true;
}

// No data source exists in this system, so no dataset is linked to one.
bool IsLinkedTo(TPSExec&, void*, TPSParams, TPSValueRef result) {
  SetResult(result, false);
  return true;
}

bool ReadDataSource(TPSExec&, void*, TPSParams, TPSValueRef result) {
  SetResult(result, static_cast<TObject*>(nullptr));
  return true;
}

bool Locate(TPSExec&, void* self, TPSParams params, TPSValueRef result) {
  const bool found = Self<TDataSet>(self).Locate(TextArg(params[0]), VariantArg(params[1]),
                                                 static_cast<uint8_t>(ReadSetBits(params[2])));
  SetResult(result, found);
  return true;
}

bool ReadRecordSize(TPSExec&, void* self, TPSParams, TPSValueRef result) {
  SetResult(result, static_cast<uint16_t>(Self<TDataSet>(self).RecordSize()));
  return true;
}

template <auto Member>
constexpr TPropertyDef NotifyEvent(std::string_view name) {
  return {name,     "TDATASETNOTIFYEVENT", paReadWrite,
          Accessor, MemberRead<Member>,    MemberWrite<Member>};
}

constexpr auto kFields = static_cast<TFields* (TDataSet::*)()>(&TDataSet::Fields);

constexpr TMethodDef kDataSetMethods[] = {
    {"Function ACTIVEBUFFER : PCHAR", Static, ActiveBuffer},
    {"Procedure APPEND", Static, Call<&TDataSet::Append>},
    {"Procedure CANCEL", Virtual, Call<&TDataSet::Cancel>},
    {"Procedure CHECKBROWSEMODE", Static, Call<&TDataSet::CheckBrowseMode>},
    {"Procedure CLEARFIELDS", Static, Call<&TDataSet::ClearFields>},
    {"Procedure CLOSE", Static, Call<&TDataSet::Close>},
    {"Function CONTROLSDISABLED : BOOLEAN", Static, Call<&TDataSet::ControlsDisabled>},
    {"Function CREATEBLOBSTREAM( FIELD : TFIELD; MODE : TBLOBSTREAMMODE) : TSTREAM", Virtual,
     CreateBlobStream},
    {"Procedure CURSORPOSCHANGED", Static, Call<&TDataSet::CursorPosChanged>},
    {"Procedure DELETE", Static, Call<&TDataSet::Delete>},
    {"Procedure DISABLECONTROLS", Static, Call<&TDataSet::DisableControls>},
    {"Procedure EDIT", Static, Call<&TDataSet::Edit>},
    {"Procedure ENABLECONTROLS", Static, Call<&TDataSet::EnableControls>},
    {"Function FIELDBYNAME( const FIELDNAME : STRING) : TFIELD", Static,
     Call<&TDataSet::FieldByName>},
    {"Function FINDFIELD( const FIELDNAME : STRING) : TFIELD", Static, Call<&TDataSet::FindField>},
    {"Function FINDFIRST : BOOLEAN", Static, Call<&TDataSet::FindFirst>},
    {"Function FINDLAST : BOOLEAN", Static, Call<&TDataSet::FindLast>},
    {"Function FINDNEXT : BOOLEAN", Static, Call<&TDataSet::FindNext>},
    {"Function FINDPRIOR : BOOLEAN", Static, Call<&TDataSet::FindPrior>},
    {"Procedure FIRST", Static, Call<&TDataSet::First>},
    {"Function GETCURRENTRECORD( BUFFER : PCHAR) : BOOLEAN", Virtual, GetCurrentRecord},
    {"Procedure GETFIELDNAMES( LIST : TSTRINGS)", Static, Call<&TDataSet::GetFieldNames>},
    {"Procedure INSERT", Static, Call<&TDataSet::Insert>},
    {"Function ISEMPTY : BOOLEAN", Static, Call<&TDataSet::IsEmpty>},
    {"Function ISLINKEDTO( DATASOURCE : TDATASOURCE) : BOOLEAN", Static, IsLinkedTo},
    {"Function ISSEQUENCED : BOOLEAN", Virtual, Call<&TDataSet::IsSequenced>},
    {"Procedure LAST", Static, Call<&TDataSet::Last>},
    {"Function LOCATE( const KEYFIELDS : String; const KEYVALUES : VARIANT; OPTIONS : "
     "TLOCATEOPTIONS) : BOOLEAN",
     Virtual, Locate},
    {"Function LOOKUP( const KEYFIELDS : String; const KEYVALUES : VARIANT; const RESULTFIELDS "
     ": String) : VARIANT",
     Virtual, Call<&TDataSet::Lookup>},
    {"Function MOVEBY( DISTANCE : INTEGER) : INTEGER", Static, Call<&TDataSet::MoveBy>},
    {"Procedure NEXT", Static, Call<&TDataSet::Next>},
    {"Procedure OPEN", Static, Call<&TDataSet::Open>},
    {"Procedure POST", Virtual, Call<&TDataSet::Post>},
    {"Procedure PRIOR", Static, Call<&TDataSet::Prior>},
    {"Procedure REFRESH", Static, Call<&TDataSet::Refresh>},
    {"Function TRANSLATE( SRC, DEST : PCHAR; TOOEM : BOOLEAN) : INTEGER", Virtual, Translate},
    {"Procedure UPDATECURSORPOS", Static, Call<&TDataSet::UpdateCursorPos>},
    {"Procedure UPDATERECORD", Static, Call<&TDataSet::UpdateRecord>},
    {"Function UPDATESTATUS : TUPDATESTATUS", Virtual, Call<&TDataSet::UpdateStatus>},
};

constexpr TPropertyDef kDataSetProperties[] = {
    {"AGGFIELDS", "TFIELDS", paReadOnly, Unbound},
    {"BOF", "BOOLEAN", paReadOnly, Accessor, Call<&TDataSet::Bof>},
    {"CANMODIFY", "BOOLEAN", paReadOnly, Accessor, Call<&TDataSet::CanModify>},
    {"DATASETFIELD", "TDATASETFIELD", paReadWrite, Unbound},
    {"DATASOURCE", "TDATASOURCE", paReadOnly, Accessor, ReadDataSource},
    {"DEFAULTFIELDS", "BOOLEAN", paReadOnly, Accessor, Call<&TDataSet::DefaultFields>},
    {"DESIGNER", "TDATASETDESIGNER", paReadOnly, Unbound},
    {"EOF", "BOOLEAN", paReadOnly, Accessor, Call<&TDataSet::Eof>},
    {"BLOCKREADSIZE", "INTEGER", paReadWrite, Unbound},
    {"FIELDCOUNT", "INTEGER", paReadOnly, Accessor, Call<&TDataSet::FieldCount>},
    {"FIELDDEFS", "TFIELDDEFS", paReadWrite, Unbound},
    {"FIELDDEFLIST", "TFIELDDEFLIST", paReadOnly, Unbound},
    {"FIELDS", "TFIELDS", paReadOnly, Accessor, Call<kFields>},
    {"FIELDLIST", "TFIELDLIST", paReadOnly, Unbound},
    {"FIELDVALUES", "VARIANT String", paReadWrite, Accessor, Call<&TDataSet::FieldValues>,
     CallSetter<&TDataSet::SetFieldValues>},
    {"FOUND", "BOOLEAN", paReadOnly, Accessor, Call<&TDataSet::Found>},
    {"ISUNIDIRECTIONAL", "BOOLEAN", paReadOnly, Accessor, Call<&TDataSet::IsUnidirectional>},
    {"MODIFIED", "BOOLEAN", paReadOnly, Accessor, Call<&TDataSet::Modified>},
    {"OBJECTVIEW", "BOOLEAN", paReadWrite, Unbound},
    {"RECORDCOUNT", "INTEGER", paReadOnly, Accessor, Call<&TDataSet::RecordCount>},
    {"RECNO", "INTEGER", paReadWrite, Accessor, Call<&TDataSet::RecNo>,
     CallSetter<&TDataSet::SetRecNo>},
    {"RECORDSIZE", "WORD", paReadOnly, Accessor, ReadRecordSize},
    {"SPARSEARRAYS", "BOOLEAN", paReadWrite, Unbound},
    {"STATE", "TDATASETSTATE", paReadOnly, Accessor, Call<&TDataSet::State>},
    {"FILTER", "String", paReadWrite, Accessor, Call<&TDataSet::Filter>,
     CallSetter<&TDataSet::SetFilter>},
    {"FILTERED", "BOOLEAN", paReadWrite, Accessor, Call<&TDataSet::Filtered>,
     CallSetter<&TDataSet::SetFiltered>},
    {"FILTEROPTIONS", "TFILTEROPTIONS", paReadWrite, Unbound},
    {"ACTIVE", "BOOLEAN", paReadWrite, Accessor, Call<&TDataSet::Active>,
     CallSetter<&TDataSet::SetActive>},
    {"AUTOCALCFIELDS", "BOOLEAN", paReadWrite, Accessor, MemberRead<&TDataSet::AutoCalcFields>,
     MemberWrite<&TDataSet::AutoCalcFields>},
    NotifyEvent<&TDataSet::BeforeOpen>("BEFOREOPEN"),
    NotifyEvent<&TDataSet::AfterOpen>("AFTEROPEN"),
    NotifyEvent<&TDataSet::BeforeClose>("BEFORECLOSE"),
    NotifyEvent<&TDataSet::AfterClose>("AFTERCLOSE"),
    NotifyEvent<&TDataSet::BeforeInsert>("BEFOREINSERT"),
    NotifyEvent<&TDataSet::AfterInsert>("AFTERINSERT"),
    NotifyEvent<&TDataSet::BeforeEdit>("BEFOREEDIT"),
    NotifyEvent<&TDataSet::AfterEdit>("AFTEREDIT"),
    NotifyEvent<&TDataSet::BeforePost>("BEFOREPOST"),
    NotifyEvent<&TDataSet::AfterPost>("AFTERPOST"),
    NotifyEvent<&TDataSet::BeforeCancel>("BEFORECANCEL"),
    NotifyEvent<&TDataSet::AfterCancel>("AFTERCANCEL"),
    NotifyEvent<&TDataSet::BeforeDelete>("BEFOREDELETE"),
    NotifyEvent<&TDataSet::AfterDelete>("AFTERDELETE"),
    NotifyEvent<&TDataSet::BeforeScroll>("BEFORESCROLL"),
    NotifyEvent<&TDataSet::AfterScroll>("AFTERSCROLL"),
    {"BEFOREREFRESH", "TDATASETNOTIFYEVENT", paReadWrite, Unbound},
    {"AFTERREFRESH", "TDATASETNOTIFYEVENT", paReadWrite, Unbound},
    EventMember<&TDataSet::OnCalcFields>("ONCALCFIELDS", "TDATASETNOTIFYEVENT"),
    EventMember<&TDataSet::OnDeleteError>("ONDELETEERROR", "TDATASETERROREVENT"),
    EventMember<&TDataSet::OnEditError>("ONEDITERROR", "TDATASETERROREVENT"),
    EventMember<&TDataSet::OnFilterRecord>("ONFILTERRECORD", "TFILTERRECORDEVENT"),
    EventMember<&TDataSet::OnNewRecord>("ONNEWRECORD", "TDATASETNOTIFYEVENT"),
    EventMember<&TDataSet::OnPostError>("ONPOSTERROR", "TDATASETERROREVENT"),
};

// ---- TSQLConnection and TSQLQuery ----

constexpr TMethodDef kConnectionMethods[] = {
    {"procedure Open", Static, Call<&TSQLConnection::Open>},
    {"procedure Close", Static, Call<&TSQLConnection::Close>},
    {"procedure StartTransaction", Static, Call<&TSQLConnection::StartTransaction>},
    {"procedure Commit", Static, Call<&TSQLConnection::Commit>},
    {"procedure Rollback", Static, Call<&TSQLConnection::Rollback>},
    {"procedure ExecuteDirect(const SQL: String)", Static, Call<&TSQLConnection::ExecuteDirect>},
};

constexpr TPropertyDef kConnectionProperties[] = {
    DataMember<&TSQLConnection::DriverName>("DriverName", "String"),
    DataMember<&TSQLConnection::DatabaseName>("DatabaseName", "String"),
    DataMember<&TSQLConnection::HostName>("HostName", "String"),
    DataMember<&TSQLConnection::Port>("Port", "Integer"),
    DataMember<&TSQLConnection::UserName>("UserName", "String"),
    {"Password", "String", paReadWrite, Accessor, Call<&TSQLConnection::Password>,
     CallSetter<&TSQLConnection::SetPassword>},
    {"Params", "TStrings", paReadOnly, Accessor, Call<&TSQLConnection::Params>},
    {"Connected", "Boolean", paReadWrite, Accessor, Call<&TSQLConnection::Connected>,
     CallSetter<&TSQLConnection::SetConnected>},
    {"InTransaction", "Boolean", paReadOnly, Accessor, Call<&TSQLConnection::InTransaction>},
};

bool RowsAffected(TPSExec&, void* self, TPSParams, TPSValueRef result) {
  const int64_t n = Self<TSQLQuery>(self).RowsAffected();
  SetResult(result, static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX)));
  return true;
}

constexpr TMethodDef kQueryMethods[] = {
    {"procedure ExecSQL", Static, Call<&TSQLQuery::ExecSQL>},
    {"procedure Prepare", Static, Call<&TSQLQuery::Prepare>},
    {"function ParamByName(const Value: String): TParam", Static, Call<&TSQLQuery::ParamByName>},
};

constexpr TPropertyDef kQueryProperties[] = {
    {"Connection", "TSQLConnection", paReadWrite, Accessor, Call<&TSQLQuery::Connection>,
     CallSetter<&TSQLQuery::SetConnection>},
    {"SQL", "TStrings", paReadOnly, Accessor, Call<&TSQLQuery::SQL>},
    {"Params", "TPARAMS", paReadOnly, Accessor, Call<&TSQLQuery::Params>},
    {"RowsAffected", "Integer", paReadOnly, Accessor, RowsAffected},
};

constexpr TClassDef kSQLDefs[] = {
    {"TSQLConnection",
     "TComponent",
     &kSQLConnectionClass,
     NewInstance<TSQLConnection>,
     kConnectionMethods,
     kConnectionProperties,
     {},
     coReplaceParent},
    {"TSQLQuery",
     "TDATASET",
     &kSQLQueryClass,
     NewInstance<TSQLQuery>,
     kQueryMethods,
     kQueryProperties,
     {},
     coReplaceParent},
};

}  // namespace

const TClassDef& DataSetClassDef() {
  static constexpr TClassDef kDef{"TDATASET",      "TComponent",
                                  &kDataSetClass,  nullptr,
                                  kDataSetMethods, kDataSetProperties,
                                  "FieldValues",   TClassOptions(coAbstract | coReplaceParent)};
  return kDef;
}

std::span<const TClassDef> SQLClassDefs() {
  return kSQLDefs;
}

}  // namespace tarvo::classlib
