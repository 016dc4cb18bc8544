// Reads the compiler's tables after the host's registrations into the reference entries.
#include "host/reference.h"

#include <algorithm>
#include <map>
#include <set>

#include "builtins/builtin.h"
#include "engine/compiler/compiler.h"
#include "engine/executor/pshelpers.h"
#include "host/runtime.h"

namespace tarvo::host {

namespace {

using compiler::TPSParameterMode;
using compiler::TPSParametersDecl;
using compiler::TPSType;
using compiler::TPSTypeKind;

// A registered text on one line: blanks collapsed, a missing final semicolon added.
std::string OneLine(std::string_view text) {
  std::string line;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (blank) {
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else {
      line += c;
    }
  }
  while (!line.empty() && line.back() == ' ')
    line.pop_back();
  if (!line.empty() && line.back() != ';') line += ';';
  return line;
}

std::string TypeText(const TPSType* t);

std::string ParamsText(const TPSParametersDecl& decl) {
  std::string text;
  for (size_t i = 0; i < decl.Params.size(); ++i) {
    const auto& p = decl.Params[i];
    if (i > 0) text += "; ";
    if (p.Mode == TPSParameterMode::pmInOut) text += "var ";
    if (p.Mode == TPSParameterMode::pmOut) text += "out ";
    text += p.OrgName;
    if (p.Type != nullptr) text += ": " + TypeText(p.Type);
  }
  return text.empty() ? text : "(" + text + ")";
}

std::string ProcText(std::string_view name, const TPSParametersDecl& decl) {
  std::string text = decl.Result != nullptr ? "function" : "procedure";
  if (!name.empty()) text += " " + std::string(name);
  text += ParamsText(decl);
  if (decl.Result != nullptr) text += ": " + TypeText(decl.Result);
  return text;
}

// A type as an unnamed declaration would write it.
std::string SpelledOut(const TPSType* t) {
  switch (t->Kind) {
    case TPSTypeKind::Array:
      return "array of " + TypeText(static_cast<const compiler::TPSArrayType*>(t)->ArrayType);
    case TPSTypeKind::StaticArray: {
      const auto* a = static_cast<const compiler::TPSStaticArrayType*>(t);
      return "array[" + std::to_string(a->StartOffset) + ".." +
             std::to_string(a->StartOffset + a->Length - 1) + "] of " + TypeText(a->ArrayType);
    }
    case TPSTypeKind::Set:
      return "set of " + TypeText(static_cast<const compiler::TPSSetType*>(t)->SetType);
    case TPSTypeKind::Procedural:
      return ProcText({}, static_cast<const compiler::TPSProceduralType*>(t)->ProcDef);
    default:
      return "type " + std::to_string(static_cast<int>(t->BaseType));
  }
}

// A type as a declaration names it: by its name, or spelled out when it has none.
std::string TypeText(const TPSType* t) {
  return t->Name.OrgName.empty() ? SpelledOut(t) : t->Name.OrgName;
}

// What follows "type NAME = ", or empty for a type that is only a name.
std::string TypeDefinition(const TPSType* t, const std::vector<std::string>& enumValues) {
  switch (t->Kind) {
    case TPSTypeKind::Link:
      return TypeText(static_cast<const compiler::TPSTypeLink*>(t)->LinkType);
    case TPSTypeKind::Enum: {
      std::string text;
      for (const std::string& v : enumValues)
        text += (text.empty() ? "(" : ", ") + v;
      return text.empty() ? text : text + ")";
    }
    case TPSTypeKind::Record: {
      std::string text = "record";
      for (const auto& f : static_cast<const compiler::TPSRecordType*>(t)->Fields)
        text += " " + f.FieldName.OrgName + ": " + TypeText(f.Type) + ";";
      return text + " end";
    }
    case TPSTypeKind::Array: {
      const auto* a = static_cast<const compiler::TPSArrayType*>(t);
      return a->ArrayType != nullptr ? "array of " + TypeText(a->ArrayType) : std::string();
    }
    case TPSTypeKind::StaticArray:
    case TPSTypeKind::Set:
    case TPSTypeKind::Procedural:
      return SpelledOut(t);
    case TPSTypeKind::Class: {
      const auto* cl = static_cast<const compiler::TPSClassType*>(t)->Cl;
      return cl->Parent != nullptr ? "class(" + cl->Parent->ClassName.OrgName + ")" : "class";
    }
    case TPSTypeKind::Interface: {
      const auto* intf = static_cast<const compiler::TPSInterfaceType*>(t)->Intf;
      return intf->Parent != nullptr ? "interface(" + intf->Parent->IntfName.OrgName + ")"
                                     : "interface";
    }
    default:
      return {};
  }
}

std::string QuotedText(std::string_view s) {
  std::string text;
  bool quoted = false;
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32) {
      if (quoted) text += '\'';
      quoted = false;
      text += "#" + std::to_string(u);
      continue;
    }
    if (!quoted) text += '\'';
    quoted = true;
    text += c == '\'' ? std::string("''") : std::string(1, c);
  }
  if (quoted) text += '\'';
  return text.empty() ? "''" : text;
}

// A constant as a const section would declare it; a text that depends on the script (its
// file name) is shown with its type only.
std::string ConstantText(const compiler::TPSConstant& c) {
  const TPSType* t = compiler::Resolve(c.Value.Type);
  const std::string head = "const " + c.ConstName.OrgName;
  if (compiler::IsIntegerType(t)) return head + " = " + std::to_string(c.Value.I) + ";";
  if (t->BaseType == executor::TPSBaseType::Char)
    return head + " = " + QuotedText(std::string(1, static_cast<char>(c.Value.I))) + ";";
  if (compiler::IsRealType(t)) return head + " = " + executor::FloatToStr(c.Value.F) + ";";
  if (compiler::IsStringLike(t) && !c.Value.S.empty())
    return head + " = " + QuotedText(c.Value.S) + ";";
  return head + ": " + TypeText(c.Value.Type) + ";";
}

// Methods keep their registered text; a property is written from its registered type list
// (its type, then the types of its index parameters).
std::string MemberText(const compiler::TPSDelphiClassItem& m) {
  if (m.ItemKind != compiler::TPSClassItemKind::Property) return OneLine(m.Declaration);
  std::vector<std::string> types;
  std::string word;
  for (char c : m.Declaration + ' ') {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      types.push_back(word);
      word.clear();
    }
  }
  std::string text = "property " + m.MemberName.OrgName;
  if (types.size() > 1) {
    text += "[";
    for (size_t i = 1; i < types.size(); ++i) {
      if (i > 1) text += "; ";
      text += types.size() == 2 ? std::string("Index") : "Index" + std::to_string(i);
      text += ": " + types[i];
    }
    text += "]";
  }
  text += ": " + (types.empty() ? std::string() : types[0]) + ";";
  if (m.Access == 1) text += " read only";
  if (m.Access == 2) text += " write only";
  return text;
}

bool IsInternal(std::string_view name) {
  return name.empty() || name[0] == '!';
}

TRefEntry Entry(TRefKind kind, std::string name, std::string declaration, std::string_view doc,
                std::string_view group) {
  TRefEntry e;
  e.Kind = kind;
  e.Name = std::move(name);
  e.Declaration = std::move(declaration);
  e.Doc = std::string(doc);
  e.Group = std::string(group);
  return e;
}

void ReadRoutines(const compiler::TPSPascalCompiler& comp, TReference& ref) {
  for (size_t i = 0; i < comp.RegProcCount(); ++i) {
    const compiler::TPSRegProc& rp = *comp.RegProcAt(i);
    if (IsInternal(rp.ProcName.OrgName) || rp.Declaration.empty()) continue;
    // Routines with untyped parameters declare those apart from their text.
    const bool untyped = std::any_of(rp.Decl.Params.begin(), rp.Decl.Params.end(),
                                     [](const auto& p) { return p.Type == nullptr; });
    std::string decl =
        untyped ? ProcText(rp.ProcName.OrgName, rp.Decl) + ";" : OneLine(rp.Declaration);
    ref.Entries.push_back(Entry(TRefKind::Routine, rp.ProcName.OrgName, decl, rp.Doc, rp.Group));
  }
}

void ReadTypes(const compiler::TPSPascalCompiler& comp, TReference& ref) {
  std::map<const TPSType*, std::vector<std::string>> enumValues;
  for (size_t i = 0; i < comp.ConstCount(); ++i) {
    const compiler::TPSConstant& c = *comp.ConstAt(i);
    if (c.Value.Type != nullptr && c.Value.Type->Kind == TPSTypeKind::Enum)
      enumValues[c.Value.Type].push_back(c.ConstName.OrgName);
  }
  for (size_t i = 0; i < comp.TypeCount(); ++i) {
    const TPSType* t = comp.TypeAt(i);
    if (IsInternal(t->Name.OrgName)) continue;
    const std::string definition = TypeDefinition(t, enumValues[t]);
    std::string decl = "type " + t->Name.OrgName;
    decl += definition.empty() ? ";" : " = " + definition + ";";
    TRefKind kind = t->Kind == TPSTypeKind::Class       ? TRefKind::Class
                    : t->Kind == TPSTypeKind::Interface ? TRefKind::Interface
                                                        : TRefKind::Type;
    TRefEntry e = Entry(kind, t->Name.OrgName, decl, t->Doc, t->Group);
    if (t->Kind == TPSTypeKind::Class) {
      compiler::TPSCompileTimeClass& cl = *static_cast<const compiler::TPSClassType*>(t)->Cl;
      for (const auto& m : cl.Members())
        e.Members.push_back(
            Entry(TRefKind::Member, m->MemberName.OrgName, MemberText(*m), m->Doc, t->Group));
      for (const std::string& stray : cl.StrayDocs())
        ref.StrayDocs.push_back(t->Name.OrgName + "." + stray + " (a member the class lacks)");
    }
    ref.Entries.push_back(std::move(e));
  }
}

void ReadConstantsAndVariables(const compiler::TPSPascalCompiler& comp, TReference& ref) {
  for (size_t i = 0; i < comp.ConstCount(); ++i) {
    const compiler::TPSConstant& c = *comp.ConstAt(i);
    // Enumeration values are part of their type's declaration.
    if (c.Value.Type == nullptr || c.Value.Type->Kind == TPSTypeKind::Enum) continue;
    ref.Entries.push_back(
        Entry(TRefKind::Constant, c.ConstName.OrgName, ConstantText(c), c.Doc, c.Group));
  }
  for (size_t i = 0; i < comp.VarCount(); ++i) {
    const compiler::TPSVar& v = *comp.VarAt(i);
    ref.Entries.push_back(Entry(TRefKind::Variable, v.VarName.OrgName,
                                "var " + v.VarName.OrgName + ": " + TypeText(v.Type) + ";", v.Doc,
                                v.Group));
  }
}

// A routine of a group that the host never registers has a description of nothing.
void FindUnregisteredBuiltins(TReference& ref) {
  std::set<std::string> registered;
  for (const TRefEntry& e : ref.Entries)
    if (e.Kind == TRefKind::Routine) registered.insert(executor::FastUppercase(e.Name));
  for (const builtins::TBuiltinRoutine* r : builtins::AllBuiltins())
    if (!registered.contains(executor::FastUppercase(r->Name)))
      ref.StrayDocs.push_back(std::string(r->Name) + " (a routine of a group the host skips)");
}

// The code names of [text]; texts in single quotes are left out.
std::vector<std::string> CodeNames(std::string_view text) {
  std::vector<std::string> names;
  bool quoted = false;
  bool afterWord = false;
  for (const TTextPiece& piece : TextPieces(text)) {
    if (piece.Word) {
      if (!quoted && IsCodeName(piece.Text)) names.emplace_back(piece.Text);
    } else {
      for (size_t k = 0; k < piece.Text.size(); ++k)
        if (piece.Text[k] == '\'') {
          // An apostrophe inside a word (the source's) opens no text.
          const bool inWord = k == 0 && afterWord;
          if (quoted || !inWord) quoted = !quoted;
        }
    }
    afterWord = piece.Word;
  }
  return names;
}

// A description that names, as code, a routine, type or constant nobody registers describes
// something scripts cannot use. The entry's own declaration (its parameters) counts as known.
void FindUnknownNamesInDescriptions(const compiler::TPSPascalCompiler& comp, TReference& ref) {
  // The programs are named too.
  std::set<std::string> known = {"TVRUN", "TVEDITOR", "TVWIZARD", "TVREFERENCE"};
  for (size_t i = 0; i < comp.ConstCount(); ++i)
    known.insert(comp.ConstAt(i)->ConstName.Name);
  for (const TRefEntry& e : ref.Entries) {
    known.insert(executor::FastUppercase(e.Name));
    for (const TRefEntry& m : e.Members)
      known.insert(executor::FastUppercase(m.Name));
  }
  auto check = [&](const std::string& owner, const TRefEntry& e) {
    std::set<std::string> local;
    for (const std::string& n : CodeNames(e.Declaration))
      local.insert(executor::FastUppercase(n));
    for (const std::string& n : CodeNames(e.Doc)) {
      const std::string upper = executor::FastUppercase(n);
      if (!known.contains(upper) && !local.contains(upper))
        ref.StrayDocs.push_back(n + " (named by the description of " + owner + ")");
    }
  };
  for (const TRefEntry& e : ref.Entries) {
    check(e.Name, e);
    for (const TRefEntry& m : e.Members)
      check(e.Name + "." + m.Name, m);
  }
}

}  // namespace

std::vector<TTextPiece> TextPieces(std::string_view text) {
  auto isWordChar = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  };
  std::vector<TTextPiece> pieces;
  size_t i = 0;
  while (i < text.size()) {
    const bool word = isWordChar(text[i]);
    size_t end = i;
    while (end < text.size() && isWordChar(text[end]) == word)
      ++end;
    pieces.push_back({text.substr(i, end - i), word});
    i = end;
  }
  return pieces;
}

bool IsCodeName(std::string_view word) {
  const size_t lower = word.find_first_of("abcdefghijklmnopqrstuvwxyz");
  if (lower == std::string_view::npos) return false;
  return word.find('_') != std::string_view::npos ||
         word.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ", lower) != std::string_view::npos;
}

TReference BuildReference() {
  TfrmRuntime host;
  return ReadReference(host);
}

TReference ReadReference(TfrmRuntime& host) {
  host.sysScript.Script = {"begin", "end."};
  TReference ref;
  if (!host.sysScript.Compile()) return ref;
  if (!host.sysScript.Comp().ReadAllDeferred()) return ref;
  const compiler::TPSPascalCompiler& comp = host.sysScript.Comp();
  ReadRoutines(comp, ref);
  ReadTypes(comp, ref);
  ReadConstantsAndVariables(comp, ref);
  FindUnregisteredBuiltins(ref);
  FindUnknownNamesInDescriptions(comp, ref);
  return ref;
}

std::vector<std::string> UndescribedNames(const TReference& reference) {
  std::vector<std::string> names;
  for (const TRefEntry& e : reference.Entries) {
    if (e.Doc.empty()) names.push_back(e.Name);
    for (const TRefEntry& m : e.Members)
      if (m.Doc.empty()) names.push_back(e.Name + "." + m.Name);
  }
  return names;
}

std::vector<TRefPage> ReferencePages(const TReference& reference) {
  std::vector<TRefPage> pages;
  for (const TRefEntry& e : reference.Entries) {
    const std::string title = e.Group.empty() ? std::string("Other") : e.Group;
    auto page = std::find_if(pages.begin(), pages.end(),
                             [&](const TRefPage& p) { return p.Title == title; });
    if (page == pages.end()) page = pages.insert(pages.end(), TRefPage{title, {}});
    page->Entries.push_back(&e);
  }
  return pages;
}

}  // namespace tarvo::host
