// The classes library: its constants, its types and its classes, in the order scripts have
// always been given them.
#include "engine/classlib/classdefs.h"
#include "engine/classlib/imports.h"

namespace tarvo::classlib {

namespace {

struct TConstantDef {
  std::string_view Name;
  std::string_view Type;  // "Longint" or "Char"
  int32_t Value;          // a Char constant is the character with this code
  std::string_view Group;
  std::string_view Doc;
};

constexpr std::string_view kStreams = "Streams";
constexpr std::string_view kClassesGroup = "Classes";

constexpr TConstantDef kConstants[] = {
    {"soFromBeginning", "Longint", 0, kStreams,
     "Seek origin: the offset counts from the start of the stream."},
    {"soFromCurrent", "Longint", 1, kStreams,
     "Seek origin: the offset counts from the current position."},
    {"soFromEnd", "Longint", 2, kStreams,
     "Seek origin: the offset counts from the end of the stream (use 0 or a negative offset)."},
    {"toEOF", "Char", 0, kStreams, "TParser token kind: the end of the text."},
    {"toSymbol", "Char", 1, kStreams, "TParser token kind: a name."},
    {"toString", "Char", 2, kStreams, "TParser token kind: a quoted string."},
    {"toInteger", "Char", 3, kStreams, "TParser token kind: an integer."},
    {"toFloat", "Char", 4, kStreams, "TParser token kind: a real number."},
    {"fmCreate", "Longint", 65535, kStreams,
     "TFileStream mode: make the file, or empty it when it exists."},
    {"fmOpenRead", "Longint", 0, kStreams, "TFileStream mode: open an existing file for reading."},
    {"fmOpenWrite", "Longint", 1, kStreams, "TFileStream mode: open an existing file for writing."},
    {"fmOpenReadWrite", "Longint", 2, kStreams,
     "TFileStream mode: open an existing file for reading and writing."},
    {"fmShareCompat", "Longint", 0, kStreams,
     "Sharing flag added to a TFileStream mode; Windows only, no effect on Linux."},
    {"fmShareExclusive", "Longint", 16, kStreams,
     "Sharing flag: others may not open the file (Windows only; no effect on Linux)."},
    {"fmShareDenyWrite", "Longint", 32, kStreams,
     "Sharing flag: others may not write the file (Windows only; no effect on Linux)."},
    {"fmShareDenyRead", "Longint", 48, kStreams,
     "Sharing flag: others may not read the file (Windows only; no effect on Linux)."},
    {"fmShareDenyNone", "Longint", 64, kStreams,
     "Sharing flag: others may read and write the file (Windows only; no effect on Linux)."},
    {"SecsPerDay", "Longint", 86400, "Dates and times", "The number of seconds in a day: 86400."},
    {"MSecPerDay", "Longint", 86400000, "Dates and times",
     "The number of milliseconds in a day: 86400000."},
    {"DateDelta", "Longint", 693594, "Dates and times",
     "The number of days from 1 January of the year 1 to 30 December 1899, the day TDateTime "
     "counts from."},
};

struct TTypeText {
  std::string_view Name;
  std::string_view Text;
  std::string_view Group;
  std::string_view Doc;
};

constexpr TTypeText kTypes[] = {
    {"TAlignment", "(taLeftJustify, taRightJustify, taCenter)", kClassesGroup,
     "How a text is aligned: taLeftJustify, taRightJustify or taCenter."},
    {"THelpEvent", "function (Command: Word; Data: Longint; var CallHelp: Boolean): Boolean",
     kClassesGroup, "A handler function that a help request calls."},
    {"TGetStrProc", "procedure(const S: string)", kClassesGroup,
     "A procedure that takes one text."},
    {"TDuplicates", "(dupIgnore, dupAccept, dupError)", "String lists",
     "What a sorted TStringList does with a text it holds already (its Duplicates property)."},
    {"TOperation", "(opInsert, opRemove)", kClassesGroup,
     "Whether a component joins (opInsert) or leaves (opRemove) another's notice."},
    {"THANDLE", "Longint", kStreams, "A handle of the operating system, as a Longint."},
    {"TNotifyEvent", "procedure (Sender: TObject)", kClassesGroup,
     "An event handler: a procedure of the script that takes the object that reports the event "
     "(Sender)."},
};

struct TLibraryClass {
  const TClassDef& (*Def)();
  bool StreamClass;  // registered only with the stream members
  std::string_view Group;
};

// The classes in registration order: a class can name only the classes before it.
constexpr TLibraryClass kClasses[] = {
    {StreamClassDef, true, kStreams},
    {StringsClassDef, false, "String lists"},
    {StringListClassDef, false, "String lists"},
    {BitsClassDef, false, kClassesGroup},
    {HandleStreamClassDef, true, kStreams},
    {FileStreamClassDef, true, kStreams},
    {StringStreamClassDef, true, kStreams},
    {CustomMemoryStreamClassDef, true, kStreams},
    {MemoryStreamClassDef, true, kStreams},
    {ResourceStreamClassDef, true, kStreams},
    {ParserClassDef, false, kStreams},
    {CollectionItemForwardDef, false, kClassesGroup},
    {CollectionClassDef, false, kClassesGroup},
    {CollectionItemClassDef, false, kClassesGroup},
    {OwnedCollectionClassDef, false, kClassesGroup},
};

}  // namespace

void CompileClassesLibrary(compiler::TPSPascalCompiler& comp, bool streams) {
  for (const TConstantDef& c : kConstants) {
    comp.RegistrationGroup = c.Group;
    compiler::TPSConstant* constant = comp.DeclareConstant(c.Name, c.Type);
    constant->Doc = c.Doc;
    if (c.Type == "Char") {
      constant->SetString(std::string(1, static_cast<char>(c.Value)));
    } else {
      constant->SetInt(c.Value);
    }
  }
  for (const TTypeText& t : kTypes) {
    comp.RegistrationGroup = t.Group;
    comp.DeclareTypeText(t.Name, t.Text)->Doc = t.Doc;
  }
  for (const TLibraryClass& c : kClasses)
    if (streams || !c.StreamClass) {
      comp.RegistrationGroup = c.Group;
      CompileClass(comp, c.Def());
    }
}

void ExecClassesLibrary(executor::TPSRuntimeClassImporter& ri, bool streams) {
  for (const TLibraryClass& c : kClasses)
    if (streams || !c.StreamClass) ExecClass(ri, c.Def());
}

}  // namespace tarvo::classlib
