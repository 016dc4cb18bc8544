// The classes library: its constants, its types and its classes, in the order scripts have
// always been given them.
#include "engine/classlib/classdefs.h"
#include "engine/classlib/imports.h"

namespace tarvo::classlib {

namespace {

// Registers the classes library from shared tables. CompileClassesLibrary declares constants, then
// types, then classes to the compiler, while ExecClassesLibrary hands the classes alone to the
// executor. Both walk kClasses in its order and skip the stream entries when the flag is false, so
// the two calls must get the same flag for compiled scripts to find the same classes at run time.
struct TConstantDef {
  std::string_view Name;
  std::string_view Type;  // "Longint" or "Char"
  int32_t Value;          // a Char constant is the character with this code
};

constexpr TConstantDef kConstants[] = {
    {"soFromBeginning", "Longint", 0},
    {"soFromCurrent", "Longint", 1},
    {"soFromEnd", "Longint", 2},
    {"toEOF", "Char", 0},
    {"toSymbol", "Char", 1},
    {"toString", "Char", 2},
    {"toInteger", "Char", 3},
    {"toFloat", "Char", 4},
    {"fmCreate", "Longint", 65535},
    {"fmOpenRead", "Longint", 0},
    {"fmOpenWrite", "Longint", 1},
    {"fmOpenReadWrite", "Longint", 2},
    {"fmShareCompat", "Longint", 0},
    {"fmShareExclusive", "Longint", 16},
    {"fmShareDenyWrite", "Longint", 32},
    {"fmShareDenyRead", "Longint", 48},
    {"fmShareDenyNone", "Longint", 64},
    {"SecsPerDay", "Longint", 86400},
    {"MSecPerDay", "Longint", 86400000},
    {"DateDelta", "Longint", 693594},
};

struct TTypeText {
  std::string_view Name;
  std::string_view Text;
};

constexpr TTypeText kTypes[] = {
    {"TAlignment", "(taLeftJustify, taRightJustify, taCenter)"},
    {"THelpEvent", "function (Command: Word; Data: Longint; var CallHelp: Boolean): Boolean"},
    {"TGetStrProc", "procedure(const S: string)"},
    {"TDuplicates", "(dupIgnore, dupAccept, dupError)"},
    {"TOperation", "(opInsert, opRemove)"},
    {"THANDLE", "Longint"},
    {"TNotifyEvent", "procedure (Sender: TObject)"},
};

struct TLibraryClass {
  // A function address fits a constexpr table even though each descriptor is a local static inside
  // its own function; the descriptor is fetched only while registering.
  const TClassDef& (*Def)();
  bool StreamClass;  // registered only with the stream members
};

// The classes in registration order: a class can name only the classes before it.
constexpr TLibraryClass kClasses[] = {
    {StreamClassDef, true},           {StringsClassDef, false},
    {StringListClassDef, false},      {BitsClassDef, false},
    {HandleStreamClassDef, true},     {FileStreamClassDef, true},
    {StringStreamClassDef, true},     {CustomMemoryStreamClassDef, true},
    {MemoryStreamClassDef, true},     {ResourceStreamClassDef, true},
    {ParserClassDef, false},          {CollectionItemForwardDef, false},
    {CollectionClassDef, false},      {CollectionItemClassDef, false},
    {OwnedCollectionClassDef, false},
};

}  // namespace

// Types go in before classes because members name them: TStringList's OnChange needs TNotifyEvent
// and its Duplicates needs TDuplicates.
void CompileClassesLibrary(compiler::TPSPascalCompiler& comp, bool streams) {
  for (const TConstantDef& c : kConstants) {
    compiler::TPSConstant* constant = comp.DeclareConstant(c.Name, c.Type);
    if (c.Type == "Char") {
      // The length of 1 is explicit so that code 0 works too: toEOF becomes a string holding one
      // NUL character, not an empty string.
      constant->SetString(std::string(1, static_cast<char>(c.Value)));
    } else {
      constant->SetInt(c.Value);
    }
  }
  for (const TTypeText& t : kTypes)
    comp.DeclareTypeText(t.Name, t.Text);
  // TCollectionItem passes through this loop twice, first as a forward entry without members and
  // later in full, with TCollection between them.
  for (const TLibraryClass& c : kClasses)
    if (streams || !c.StreamClass) CompileClass(comp, c.Def());
}

void ExecClassesLibrary(executor::TPSRuntimeClassImporter& ri, bool streams) {
  for (const TLibraryClass& c : kClasses)
    if (streams || !c.StreamClass) ExecClass(ri, c.Def());
}

}  // namespace tarvo::classlib
