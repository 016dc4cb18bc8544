// TStrings and TStringList as scripts see them.
#include "engine/classlib/classdefs.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/stream.h"
#include "engine/classlib/stringlist.h"

namespace tarvo::classlib {

namespace {

using enum TBinding;

// Find has two results: the Boolean goes to the script as the function result, and the position
// goes back through the var parameter Index. In a sorted list holding 'a' and 'c', looking for 'b'
// gives False with Index 1, the place where 'b' would go.
bool Find(TPSExec&, void* self, TPSParams params, TPSValueRef result) {
  // The search fills this local first and not the script's variable, whose integer type may differ
  // from int32_t. Starting at 0 gives it a defined value in any case.
  int32_t index = 0;
  const bool found = Self<TStringList>(self).Find(TextArg(params[0]), index);
  // The index is stored whether or not the text was found, since a failed search reports the
  // insertion place. WriteInt is given the variable's own type along with its address, so the
  // store follows that type. This has to come after the search, which sets the index.
  executor::WriteInt(params[1].Data, params[1].Type, index);
  SetResult(result, found);
  return true;
}

// Events do not go through Call and CallSetter as the accessor properties do: these functions read
// and assign the handler field of the list directly. The handler is returned by value, so changing
// the returned copy leaves the list as it was.
executor::TPSEventHandler ReadOnChange(void* self) {
  return Self<TStringList>(self).OnChange;
}
// Assigning replaces the handler held before, so a list has one OnChange handler at a time. The
// assignment only stores it and does not call it.
void WriteOnChange(void* self, const executor::TPSEventHandler& handler) {
  Self<TStringList>(self).OnChange = handler;
}
// OnChanging is a field separate from OnChange, so a script can set either one without the other.
executor::TPSEventHandler ReadOnChanging(void* self) {
  return Self<TStringList>(self).OnChanging;
}
// As with WriteOnChange, the new handler takes the place of the old one and is not called here.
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

// The second field gives the property's type first and then the type of its index, if it has one:
// "String Integer" is a text found by number, "String String" a text found by another text, as in
// list.Values['name']. Read-only rows stop after the getter. Text uses the same C++ functions as
// the script methods GetText and SetText, so a change to either function alters both the property
// and the method.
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

// These members belong to TStringList and are not declared for TStrings, so a variable declared as
// TStrings does not offer them. Find names the adapter above, which handles the var parameter;
// Sort has no parameters and goes through Call.
constexpr TMethodDef kStringListMethods[] = {
    {"function Find(S:String;var Index:Integer):Boolean", Virtual, Find},
    {"procedure Sort", Virtual, Call<&TStringList::Sort>},
};

// The two kinds of row fill different fields. Accessor rows give the getter and setter in the
// fifth and sixth; Event rows leave those null and give the handler functions in the last two. A
// reader and its writer must name the same field of the list, or a script would read back another
// handler than it set.
constexpr TPropertyDef kStringListProperties[] = {
    {"Duplicates", "TDuplicates", paReadWrite, Accessor, Call<&TStringList::Duplicates>,
     CallSetter<&TStringList::SetDuplicates>},
    {"Sorted", "Boolean", paReadWrite, Accessor, Call<&TStringList::Sorted>,
     CallSetter<&TStringList::SetSorted>},
    {"OnChange", "TNotifyEvent", paReadWrite, Event, nullptr, nullptr, ReadOnChange, WriteOnChange},
    {"OnChanging", "TNotifyEvent", paReadWrite, Event, nullptr, nullptr, ReadOnChanging,
     WriteOnChanging},
};

// The entries use the member names as the declarations spell them, IndexofObject included, and
// follow the order of the method table and then the property table. A member added to either table
// needs its entry here as well.
constexpr TDocDef kStringsDocs[] = {
    {"",
     "An ordered list of texts, each with an optional object. Scripts use its descendant "
     "TStringList; list[i] reads the item at i (counted from 0)."},
    {"Add",
     "Adds S at the end (or at its sorted place in a sorted list) and returns its index. A sorted "
     "list with Duplicates = dupIgnore ignores a text it holds already, and with dupError raises a "
     "run-time error."},
    {"Append", "Adds S as Add does, without returning the index."},
    {"AddStrings", "Adds every item of Strings, in order."},
    {"Clear", "Removes every item."},
    {"Delete",
     "Removes the item at Index; an index outside 0 to Count - 1 raises the run-time error 'List "
     "index out of bounds (N)'."},
    {"IndexOf", "The index of the first item equal to S without regard to case, or -1."},
    {"Insert",
     "Inserts S before the item at Index (Index = Count appends); not allowed in a sorted list."},
    {"LoadFromFile",
     "Replaces the items with the lines of the text file FileName (lines end with CR LF, LF or "
     "CR). '\\' in the name is taken as '/'. A missing file raises a run-time error."},
    {"SaveToFile",
     "Writes the items to FileName as lines ended by CR LF, replacing the file. A file that cannot "
     "be written raises a run-time error."},
    {"BeginUpdate",
     "Holds back OnChange and OnChanging until the matching EndUpdate, for many changes in a row."},
    {"EndUpdate", "Ends a BeginUpdate; after the last one the list reports its change once."},
    {"Equals", "True when Strings holds the same texts in the same order (compared exactly)."},
    {"Exchange", "Swaps the items at Index1 and Index2."},
    {"IndexOfName",
     "The index of the first item of the form Name=value whose name is Name (any case), or -1."},
    {"LoadFromStream", "Replaces the items with the lines of the rest of Stream."},
    {"Move", "Moves the item at CurIndex to NewIndex."},
    {"SaveToStream", "Writes the items as lines to Stream at its position."},
    {"SetText", "Replaces the items with the lines of Text."},
    {"AddObject",
     "Adds S with the object AObject attached and returns its index; the list does not free the "
     "object."},
    {"GetText", "All items as one text, each followed by CR LF."},
    {"IndexofObject", "The index of the first item whose object is AObject, or -1."},
    {"InsertObject", "Inserts S with the object AObject before the item at Index."},
    {"Count", "The number of items."},
    {"Text",
     "All items as one text, each followed by CR LF; setting it splits the text into lines."},
    {"CommaText",
     "The items as one comma-separated text, items with blanks, commas or quotes in double quotes; "
     "setting it splits such a text."},
    {"Strings",
     "The item at Index (from 0): list.Strings[i] or list[i]. An index outside 0 to Count - 1 "
     "raises 'List index out of bounds (N)'."},
    {"Objects", "The object attached to the item at Index, or nil."},
    {"Names",
     "The name part of the item at Index when it has the form Name=value; empty otherwise."},
    {"Values",
     "The value of the first item Name=value with the given name (any case); empty when there is "
     "none. Setting it changes or adds that item; an empty value removes it."},
    {"ValueFromIndex", "The value part of the item at Index (after its first '=')."},
};
// Only the members that TStringList adds are described; the inherited ones have their entries in
// kStringsDocs.
constexpr TDocDef kStringListDocs[] = {
    {"",
     "The string list that scripts create and use: listCreate(lst) or lst := TStringList.Create, "
     "and lst.Free when done. Unsorted and compared without regard to case unless set otherwise."},
    {"Find",
     "In a sorted list, looks for S (without regard to case) by bisection: True with Index set to "
     "its position, or False with Index set to where it would go."},
    {"Sort", "Sorts the items without regard to case."},
    {"Duplicates",
     "What Add does in a sorted list with a text it holds already: dupIgnore (ignore it), "
     "dupAccept (add it, the default) or dupError (raise a run-time error)."},
    {"Sorted", "True keeps the items sorted (setting it sorts them); Insert is then not allowed."},
    {"OnChange",
     "A procedure(Sender: TObject) of the script called after each change of the list."},
    {"OnChanging",
     "A procedure(Sender: TObject) of the script called before each change of the list."},
};

}  // namespace

const TClassDef& StringsClassDef() {
  // "Strings" names the property that list[i] stands for, and it must match the row of that name
  // in kStringsProperties. The class is abstract and has no instance maker, so scripts make its
  // descendant TStringList.
  static constexpr TClassDef kDef{"TStrings", "TPersistent",   &kStringsClass,
                                  nullptr,    kStringsMethods, kStringsProperties,
                                  "Strings",  coAbstract,      kStringsDocs};
  return kDef;
}

const TClassDef& StringListClassDef() {
  // NewInstance makes the list without arguments, which is why the method table needs no
  // constructor row. The field for the list[i] property is empty because TStrings, named here as
  // the parent, already gives it.
  static constexpr TClassDef kDef{"TStringList",
                                  "TStrings",
                                  &kStringListClass,
                                  NewInstance<TStringList>,
                                  kStringListMethods,
                                  kStringListProperties,
                                  {},
                                  coNone,
                                  kStringListDocs};
  return kDef;
}

}  // namespace tarvo::classlib
