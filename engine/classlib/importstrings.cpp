// TStrings and TStringList as scripts see them.
#include "engine/classlib/classdefs.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/stream.h"
#include "engine/classlib/stringlist.h"

namespace tarvo::classlib {

namespace {

using enum TBinding;

bool Find(TPSExec&, void* self, TPSParams params, TPSValueRef result) {
  int32_t index = 0;
  const bool found = Self<TStringList>(self).Find(TextArg(params[0]), index);
  executor::WriteInt(params[1].Data, params[1].Type, index);
  SetResult(result, found);
  return true;
}

executor::TPSEventHandler ReadOnChange(void* self) {
  return Self<TStringList>(self).OnChange;
}
void WriteOnChange(void* self, const executor::TPSEventHandler& handler) {
  Self<TStringList>(self).OnChange = handler;
}
executor::TPSEventHandler ReadOnChanging(void* self) {
  return Self<TStringList>(self).OnChanging;
}
void WriteOnChanging(void* self, const executor::TPSEventHandler& handler) {
  Self<TStringList>(self).OnChanging = handler;
}

// The declarations keep the spelling scripts have always been given, blanks included.
constexpr TMethodDef kStringsMethods[] = {
    {"function Add(S: string): Integer;", Virtual, Call<&TStrings::Add>},
    {"procedure Append(S: string);", Static, Call<&TStrings::Append>},
    {"procedure AddStrings(Strings: TStrings);", Virtual, Call<&TStrings::AddStrings>},
    {"procedure Clear;", Virtual, Call<&TStrings::Clear>},                    // V(TStringList)
    {"procedure Delete(Index: Integer);", Virtual, Call<&TStrings::Delete>},  // V(TStringList)
    {"function IndexOf(const S: string): Integer; ", Virtual, Call<&TStrings::IndexOf>},
    {"procedure Insert(Index: Integer; S: string); ", Virtual,
     Call<&TStrings::Insert>},  // V(TStringList)
    {"procedure LoadFromFile(FileName: string); ", Virtual, Call<&TStrings::LoadFromFile>},
    {"procedure SaveToFile(FileName: string); ", Virtual, Call<&TStrings::SaveToFile>},
    {"procedure BeginUpdate;", Static, Call<&TStrings::BeginUpdate>},
    {"procedure EndUpdate;", Static, Call<&TStrings::EndUpdate>},
    {"function Equals(Strings: TStrings): Boolean;", Static, Call<&TStrings::Equals>},
    {"procedure Exchange(Index1, Index2: Integer);", Virtual, Call<&TStrings::Exchange>},
    {"function IndexOfName(Name: string): Integer;", Static, Call<&TStrings::IndexOfName>},
    {"procedure LoadFromStream(Stream: TStream); ", Virtual, Call<&TStrings::LoadFromStream>},
    {"procedure Move(CurIndex, NewIndex: Integer); ", Virtual, Call<&TStrings::Move>},
    {"procedure SaveToStream(Stream: TStream); ", Virtual, Call<&TStrings::SaveToStream>},
    {"procedure SetText(Text: PChar); ", Virtual, Call<&TStrings::SetText>},
    {"function AddObject(S:String;AObject:TObject):integer", Virtual, Call<&TStrings::AddObject>},
    {"function GetText:PChar", Virtual, Call<&TStrings::GetText>},
    {"function IndexofObject(AObject:tObject):Integer", Static, Call<&TStrings::IndexOfObject>},
    {"procedure InsertObject(Index:Integer;S:String;AObject:TObject)", Static,
     Call<&TStrings::InsertObject>},
};

constexpr TPropertyDef kStringsProperties[] = {
    {"Count", "Integer", paReadOnly, Accessor, Call<&TStrings::Count>},
    {"Text", "String", paReadWrite, Accessor, Call<&TStrings::GetText>,
     CallSetter<&TStrings::SetText>},
    {"CommaText", "String", paReadWrite, Accessor, Call<&TStrings::CommaText>,
     CallSetter<&TStrings::SetCommaText>},
    {"Strings", "String Integer", paReadWrite, Accessor, Call<&TStrings::Get>,
     CallSetter<&TStrings::Put>},
    {"Objects", "TObject Integer", paReadWrite, Accessor, Call<&TStrings::Objects>,
     CallSetter<&TStrings::PutObject>},
    {"Names", "String Integer", paReadOnly, Accessor, Call<&TStrings::Names>},
    {"Values", "String String", paReadWrite, Accessor, Call<&TStrings::Values>,
     CallSetter<&TStrings::SetValues>},
    {"ValueFromIndex", "String Integer", paReadWrite, Accessor, Call<&TStrings::ValueFromIndex>,
     CallSetter<&TStrings::SetValueFromIndex>},
};

constexpr TMethodDef kStringListMethods[] = {
    {"function Find(S:String;var Index:Integer):Boolean", Virtual, Find},
    {"procedure Sort", Virtual, Call<&TStringList::Sort>},
};

constexpr TPropertyDef kStringListProperties[] = {
    {"Duplicates", "TDuplicates", paReadWrite, Accessor, Call<&TStringList::Duplicates>,
     CallSetter<&TStringList::SetDuplicates>},
    {"Sorted", "Boolean", paReadWrite, Accessor, Call<&TStringList::Sorted>,
     CallSetter<&TStringList::SetSorted>},
    {"OnChange", "TNotifyEvent", paReadWrite, Event, nullptr, nullptr, ReadOnChange, WriteOnChange},
    {"OnChanging", "TNotifyEvent", paReadWrite, Event, nullptr, nullptr, ReadOnChanging,
     WriteOnChanging},
};

}  // namespace

const TClassDef& StringsClassDef() {
  static constexpr TClassDef kDef{"TStrings",      "TPersistent",      &kStringsClass, nullptr,
                                  kStringsMethods, kStringsProperties, "Strings",      coAbstract};
  return kDef;
}

const TClassDef& StringListClassDef() {
  static constexpr TClassDef kDef{"TStringList",      "TStrings",
                                  &kStringListClass,  NewInstance<TStringList>,
                                  kStringListMethods, kStringListProperties};
  return kDef;
}

}  // namespace tarvo::classlib
