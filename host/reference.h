// The reference of everything a script can name: what the host registers with the compiler
// for an empty script, in registration order, with each declaration as the compiler read it
// and the description kept beside its registration.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::host {

enum class TRefKind { Routine, Constant, Type, Class, Interface, Variable, Member };

struct TRefEntry {
  TRefKind Kind = TRefKind::Routine;
  std::string Name;
  std::string Declaration;         // one line, as a script would write it
  std::string Doc;                 // empty when the registration has none
  std::string Group;               // the reference page; empty for a registration of no group
  std::vector<TRefEntry> Members;  // a class's methods, constructors and properties
};

struct TReference {
  std::vector<TRefEntry> Entries;
  // Descriptions of nothing registered, and names descriptions use that nobody registers,
  // each with what names it.
  std::vector<std::string> StrayDocs;
};

class TfrmRuntime;

// Compiles an empty script through [host] and reads the compiler's tables.
TReference ReadReference(TfrmRuntime& host);
// The same through a fresh host: what every script sees.
TReference BuildReference();

// Every registered name (members as CLASS.MEMBER) that has no description.
std::vector<std::string> UndescribedNames(const TReference& reference);

// The pages of the reference: the groups in order of first appearance (routines first, then
// types, constants and variables), each with its entries in registration order.
struct TRefPage {
  std::string Title;
  std::vector<const TRefEntry*> Entries;
};
std::vector<TRefPage> ReferencePages(const TReference& reference);

// The text cut into words (letters, digits and '_') and the runs between them, in order.
struct TTextPiece {
  std::string_view Text;
  bool Word;
};
std::vector<TTextPiece> TextPieces(std::string_view text);

// A word written as a code name: a lower-case letter, and after it an upper-case letter, or an
// underscore (fileExists, TStringList, scr_Path); plain words such as Date or XDG_DATA_HOME
// are not.
bool IsCodeName(std::string_view word);

}  // namespace tarvo::host
