// Host registration: declaration strings in the full and the basic grammar, host types,
// constants, variables, procedure slots, classes and interfaces.
#include <array>
#include <string>

#include "engine/compiler/codegen.h"
#include "engine/compiler/compiler.h"
#include "engine/executor/pshelpers.h"

namespace tarvo::compiler {

using executor::FastUppercase;
using executor::IsUppercaseOf;
using executor::MakeHash;

namespace {

// The bytes of names as the lexer reads them: letters, '_' and, past the first, digits.
constexpr std::array<bool, 256> MakeNameBytes() {
  // Value-initialised, so a byte not set below stays false; NUL, blanks, punctuation and bytes
  // above 127 therefore end a name.
  std::array<bool, 256> t{};
  // One pass marks both cases, since the letters of each case lie a fixed distance apart: 'A' (65)
  // also marks 'a' (97).
  for (int c = 'A'; c <= 'Z'; ++c)
    t[c] = t[c + ('a' - 'A')] = true;
  for (int c = '0'; c <= '9'; ++c)
    t[c] = true;
  t['_'] = true;
  return t;
}
constexpr std::array<bool, 256> kNameBytes = MakeNameBytes();

bool IsNameByte(char c) {
  // Plain char may be signed, so the cast keeps the index within 0..255; without it a byte such as
  // 0xE9 could become -23 and read before the table.
  return kNameBytes[static_cast<unsigned char>(c)];
}
// Digits may continue a name but not begin it: "_x1" starts with a name start, "1x" does not.
bool IsNameStart(char c) {
  return IsNameByte(c) && !(c >= '0' && c <= '9');
}

// Replaces the first "%s" and no later one; a pattern without the marker comes back unchanged. The
// inserted text is not searched again, so a "%s" inside a declaration is printed as it stands.
std::string WithParam(std::string_view pattern, std::string_view param) {
  std::string s(pattern);
  size_t at = s.find("%s");
  if (at != std::string::npos) s.replace(at, 2, param);
  return s;
}

// Being noreturn lets a value-returning function such as LookupInterface end in a call to it.
[[noreturn]] void Raise(std::string_view pattern, std::string_view param = {}) {
  throw EPSCompilerRegistration(WithParam(pattern, param));
}

// Open-array element kinds a declaration string may name: the base type, the type's internal
// name and the element type it is declared with.
struct OpenArrayKind {
  TPSBaseType Base;
  // Appended to "!OPENARRAYOF" to form the internal name, which is also the key in
  // fOpenArrayTypes.
  const char* Suffix;
  // Looked up with LookupType when the array type is first built, so a type of this name has to be
  // registered by then.
  const char* Element;
};

// A base type appears at most once here, which lets OpenArrayOf scan the whole table without
// stopping at a match. Record and Pointer elements are absent because OpenArrayOf names those
// arrays itself.
constexpr OpenArrayKind kOpenArrayKinds[] = {
    {TPSBaseType::U8, "U8", "byte"},
    {TPSBaseType::S8, "S8", "ShortInt"},
    {TPSBaseType::U16, "U16", "Word"},
    {TPSBaseType::S16, "S16", "SmallInt"},
    {TPSBaseType::U32, "U32", "Cardinal"},
    {TPSBaseType::S32, "S32", "Longint"},
    {TPSBaseType::Single, "SINGLE", "Single"},
    {TPSBaseType::Double, "DOUBLE", "Double"},
    {TPSBaseType::Extended, "EXTENDED", "Extended"},
    {TPSBaseType::String, "STRING", "String"},
    {TPSBaseType::PChar, "PCHAR", "PChar"},
    {TPSBaseType::Variant, "VARIANT", "variant"},
    {TPSBaseType::S64, "S64", "Int64"},
    {TPSBaseType::Char, "CHAR", "Char"},
    {TPSBaseType::WideString, "WIDESTRING", "WideString"},
    {TPSBaseType::WideChar, "WIDECHAR", "WideChar"},
    {TPSBaseType::Class, "TOBJECT", "TObject"},
    {TPSBaseType::UnicodeString, "UNICODESTRING", "UnicodeString"},
};

constexpr std::string_view kOutsideCompile =
    "This function can only be called from within the OnUses event";

}  // namespace

// Registration is open only while fCompiling is set; at other times the entry points that call
// this throw EPSCompilerRegistration before changing anything.
void TPSPascalCompiler::CheckRegistrationAllowed() const {
  if (!fCompiling) Raise(kOutsideCompile);
}

// Encodes the call shape as raw bytes: first 1 or 0 for a result or none, then one byte per
// parameter, 0 for pmIn and 1 for the other modes. A function taking (const A; var B) gives 1, 0,
// 1, because a const group keeps pmIn. The string may hold NUL bytes, so its length has to travel
// with it.
std::string TPSPascalCompiler::ImportDescriptor(const TPSParametersDecl& decl) {
  std::string s;
  s.push_back(decl.Result ? 1 : 0);
  for (const auto& p : decl.Params)
    s.push_back(p.Mode == TPSParameterMode::pmIn ? 0 : 1);
  return s;
}

// Returns the shared open-array type for an element type, creating it on first use. Null means the
// element is null, has a base type without an open-array form, or needs an element type that is
// not registered; ParseDeclParams then rejects the declaration.
TPSType* TPSPascalCompiler::OpenArrayOf(TPSType* element) {
  TPSType* e = Resolve(element);
  if (!e) return nullptr;
  std::string name;
  std::string elementName;
  if (e->BaseType == TPSBaseType::Record) {
    // The leading '!' is no name byte, so an ordinary identifier cannot spell these internal
    // names. Records carry their own name in it, which gives each differently named record its own
    // array type.
    name = "!OPENARRAYOFRECORD_" + e->Name.Name;
    elementName = e->Name.Name;
  } else if (e->BaseType == TPSBaseType::Pointer) {
    // ARRAY OF CONST arrives here through fPointerType, and any other pointer element type ends up
    // with the same array type.
    name = "!OPENARRAYOFCONST";
    elementName = "___Pointer";
  } else {
    for (const auto& k : kOpenArrayKinds)
      if (k.Base == e->BaseType) {
        name = std::string("!OPENARRAYOF") + k.Suffix;
        elementName = k.Element;
      }
  }
  if (name.empty()) return nullptr;
  // Reusing the stored type makes two declarations with the same element kind refer to one type
  // object instead of two unrelated ones.
  auto it = fOpenArrayTypes.find(name);
  if (it != fOpenArrayTypes.end()) return it->second;
  // A record is used directly; other kinds go through the table's standard name, so an alias of
  // Longint and Longint itself share "!OPENARRAYOFS32".
  TPSType* el = e->BaseType == TPSBaseType::Record ? e : LookupType(elementName);
  if (!el) return nullptr;
  TPSType* t = AddType(std::make_unique<TPSArrayType>(el), name);
  fOpenArrayTypes.emplace(name, t);
  return t;
}

// Params = '(' Group {';' Group} ')'; Group = [CONST|VAR|OUT] names ':' ParamType
// ParamType = TypeName | ARRAY OF TypeName | ARRAY OF CONST | CONST (full grammar only)
bool TPSPascalCompiler::ParseDeclParams(bool fullGrammar, TPSParametersDecl& decl) {
  // Entered on '(' and, when successful, left just past ')'. An empty list "()" skips the loop and
  // succeeds with no parameters.
  Next();
  while (Tok() != tkCloseRound) {
    auto mode = TPSParameterMode::pmIn;
    // Remembered separately because CONST leaves the mode at pmIn; without it "const x" could not
    // be told from a plain "x", which must have a type.
    bool constGroup = Tok() == tkConst;
    if (Tok() == tkConst) {
      Next();
    } else if (Tok() == tkVar) {
      mode = TPSParameterMode::pmInOut;
      Next();
    } else if (Tok() == tkOut) {
      mode = TPSParameterMode::pmOut;
      Next();
    }
    // Names come before their type, so this marks where the group begins. In "A: Byte; B, C: Word"
    // the second group starts at index 1, and only B and C receive Word.
    size_t first = decl.Params.size();
    for (;;) {
      if (Tok() != tkIdentifier) return false;
      TPSParameterDecl d;
      d.OrgName = fP->RawToken();
      d.Mode = mode;
      decl.Params.push_back(std::move(d));
      Next();
      if (Tok() != tkComma) break;
      Next();
    }
    TPSType* t = nullptr;
    bool hasMode = mode != TPSParameterMode::pmIn || constGroup;
    if (fullGrammar && hasMode && (Tok() == tkSemicolon || Tok() == tkCloseRound)) {
      // "const x", "var x": an untyped parameter.
      if (Tok() == tkCloseRound) break;
      // Nothing was read as a type, so the group's Type fields are left alone and parsing goes on
      // with the next group.
      Next();
      continue;
    }
    if (Tok() != tkColon) return false;
    Next();
    // "x: const" leaves t null, and the loop below stores that null as the type of the whole
    // group.
    if (fullGrammar && Tok() == tkConst) {
      Next();
    } else if (fullGrammar && Tok() == tkArray) {
      Next();
      if (Tok() != tkOf) return false;
      Next();
      if (Tok() == tkConst) {
        Next();
        t = OpenArrayOf(fPointerType);
      } else {
        TPSType* e = ReadTypeName(false);
        t = e ? OpenArrayOf(e) : nullptr;
      }
      // An unknown element type and one without an open-array form both fail the declaration.
      if (!t) return false;
    } else {
      t = ReadTypeName(false);
      if (!t) return false;
    }
    for (size_t i = first; i < decl.Params.size(); ++i)
      decl.Params[i].Type = t;
    if (Tok() == tkCloseRound) break;
    if (Tok() != tkSemicolon) return false;
    Next();
  }
  // Both ways out of the loop stand on ')', which is consumed here so that ParseDeclaration next
  // sees the ':' of a result type.
  Next();
  return true;
}

// Declaration = (FUNCTION | PROCEDURE | CONSTRUCTOR) Name [Params] [':' TypeName]
bool TPSPascalCompiler::ParseDeclaration(std::string_view text, bool fullGrammar,
                                         bool allowConstructor, TPSName& name,
                                         TPSParametersDecl& decl, bool& isConstructor) {
  // Tok, Next and ReadTypeName work on fP, so the declaration parser is put in its place for the
  // duration. The caller may be in the middle of reading a script with the saved one.
  TPSPascalParser* savedParser = fP;
  bool savedSilent = fSilent;
  fP = &fDeclParser;
  fSilent = true;
  fDeclParser.LoadText(std::string(text));
  // The grammar sits in a lambda so that its early returns all reach the two restoring lines
  // below.
  bool ok = [&] {
    TPSTokenKind first = Tok();
    // Set before the kind is accepted, so it is also true for a constructor refused because
    // allowConstructor is false.
    isConstructor = first == tkConstructor;
    if (first != tkFunction && first != tkProcedure && !(isConstructor && allowConstructor))
      return false;
    Next();
    if (Tok() != tkIdentifier) return false;
    // Stored before the parameters are read, so a later failure still leaves the caller a name to
    // report.
    name.Set(fP->RawToken());
    Next();
    if (Tok() == tkOpenRound && !ParseDeclParams(fullGrammar, decl)) return false;
    if (first == tkFunction) {
      if (Tok() != tkColon) return false;
      Next();
      decl.Result = ReadTypeName(false);
      if (!decl.Result) return false;
    }
    // Whatever follows the last expected part is not examined, so a closing ';' may be present or
    // left out.
    return true;
  }();
  fP = savedParser;
  fSilent = savedSilent;
  return ok;
}

// Takes ownership, stamps the current group and indexes the entry by its name's hash, so ProcName
// must be set beforehand. The returned pointer stays valid as fRegProcs grows, because the vector
// moves the owning pointers and not the objects.
TPSRegProc* TPSPascalCompiler::AddRegProc(std::unique_ptr<TPSRegProc> rp) {
  rp->Group = RegistrationGroup;
  // The size before the push is the position the new entry is about to take; the index has to be
  // fed first for the two to agree.
  fRegProcIndex.Add(rp->ProcName.Hash, static_cast<uint32_t>(fRegProcs.size()));
  fRegProcs.push_back(std::move(rp));
  return fRegProcs.back().get();
}

TPSRegProc* TPSPascalCompiler::DeclareFunction(std::string_view declaration) {
  CheckRegistrationAllowed();
  auto rp = std::make_unique<TPSRegProc>();
  bool isConstructor = false;
  if (!ParseDeclaration(declaration, true, false, rp->ProcName, rp->Decl, isConstructor))
    Raise("Unable to register function %s", declaration);
  rp->ImportDecl = ImportDescriptor(rp->Decl);
  rp->Declaration = declaration;
  return AddRegProc(std::move(rp));
}

// Same steps as DeclareFunction, but the basic grammar has no untyped parameters and no open
// arrays: "var x" without a type or "x: array of Byte" raises.
TPSRegProc* TPSPascalCompiler::DeclareBasicFunction(std::string_view declaration) {
  CheckRegistrationAllowed();
  auto rp = std::make_unique<TPSRegProc>();
  bool isConstructor = false;
  if (!ParseDeclaration(declaration, false, false, rp->ProcName, rp->Decl, isConstructor))
    Raise("Unable to register function %s",
          rp->ProcName.OrgName.empty() ? declaration : rp->ProcName.OrgName);
  rp->ImportDecl = ImportDescriptor(rp->Decl);
  rp->Declaration = declaration;
  return AddRegProc(std::move(rp));
}

namespace {

// The word of name bytes at [at] of [text], [at] moved past it.
std::string_view ReadWord(std::string_view text, size_t& at) {
  // An empty result means no name byte stood at [at], which is then unchanged. A leading digit is
  // accepted here, so callers that need a name check for it themselves.
  const size_t start = at;
  while (at < text.size() && IsNameByte(text[at]))
    ++at;
  return text.substr(start, at - start);
}

void SkipBlanks(std::string_view text, size_t& at) {
  while (at < text.size() &&
         (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
    ++at;
}

}  // namespace

// The name of [declaration] when it can be read later: it has no comment, begins with
// FUNCTION or PROCEDURE and a name (as the lexer reads them without comments), and every
// type it names after a colon is known now. Empty otherwise: a declaration that may fail on a
// type (an open array, whose element kind decides) is read at once, so that it raises now.
std::string_view TPSPascalCompiler::NameToReadLater(std::string_view declaration) {
  // Any '{' or '/' is enough to refuse, as the word scan below cannot step over comments. Refusing
  // costs only an immediate read by the full parser.
  if (declaration.find('{') != std::string_view::npos ||
      declaration.find('/') != std::string_view::npos)
    return {};
  // The third comment form opens with two bytes, and a '(' alone is normal, so each '(' is tested
  // for a following '*'.
  for (size_t open = declaration.find('('); open != std::string_view::npos;
       open = declaration.find('(', open + 1))
    if (open + 1 < declaration.size() && declaration[open + 1] == '*') return {};
  size_t at = 0;
  SkipBlanks(declaration, at);
  const std::string_view kind = ReadWord(declaration, at);
  if (!IsUppercaseOf("FUNCTION", kind) && !IsUppercaseOf("PROCEDURE", kind)) return {};
  SkipBlanks(declaration, at);
  if (at >= declaration.size() || (declaration[at] >= '0' && declaration[at] <= '9')) return {};
  const std::string_view name = ReadWord(declaration, at);
  if (name.empty()) return {};
  // Visits the word after each colon: "function F(A: Longint): String" checks Longint, then
  // String. The search resumes behind the word just read.
  for (size_t colon = declaration.find(':', at); colon != std::string_view::npos;
       colon = declaration.find(':', at)) {
    at = colon + 1;
    SkipBlanks(declaration, at);
    const std::string_view type = ReadWord(declaration, at);
    if (IsUppercaseOf("CONST", type)) continue;  // an untyped parameter
    if (IsUppercaseOf("ARRAY", type) || LookupType(type) == nullptr) return {};
  }
  return name;
}

// Registers the name alone and leaves the rest to ReadPending, sparing the parse for now. Until
// then Decl and ImportDecl of the entry are unfilled, so Pending has to be resolved before they
// are used. A declaration that NameToReadLater turns down is parsed here and now.
TPSRegProc* TPSPascalCompiler::DeclareFunctionLater(std::string_view declaration,
                                                    bool fullGrammar) {
  CheckRegistrationAllowed();
  const std::string_view name = NameToReadLater(declaration);
  if (name.empty())
    return fullGrammar ? DeclareFunction(declaration) : DeclareBasicFunction(declaration);
  auto rp = std::make_unique<TPSRegProc>();
  rp->ProcName.Set(name);
  // The type count is kept so that the later read sees the types of this moment. With 40 types
  // registered, indexes 0 to 39 stay visible and a type added afterwards under the same name is
  // ignored.
  rp->Pending = TPSRegProc::TPending{declaration, fullGrammar, fTypes.size()};
  return AddRegProc(std::move(rp));
}

// Completes an entry made by DeclareFunctionLater; the entry must still have its Pending value.
// Returns false when the text does not parse.
bool TPSPascalCompiler::ReadPending(TPSRegProc& rp) {
  // Copied first, because the reset on the next line destroys the original. Clearing it also keeps
  // ReadAllDeferred from reading the entry again.
  const TPSRegProc::TPending pending = *rp.Pending;
  rp.Pending.reset();
  rp.Declaration = pending.Text;
  // Type visibility and group are put back to their values at registration for the parse, then
  // restored, so the result does not depend on when the read happens.
  const size_t savedVisible = fVisibleTypes;
  const std::string_view savedGroup = RegistrationGroup;
  fVisibleTypes = pending.VisibleTypes;
  RegistrationGroup = rp.Group;
  bool isConstructor = false;
  // The parser writes the name here and not into rp.ProcName, whose hash fRegProcIndex already
  // holds.
  TPSName name;
  const bool ok =
      ParseDeclaration(rp.Declaration, pending.FullGrammar, false, name, rp.Decl, isConstructor);
  fVisibleTypes = savedVisible;
  RegistrationGroup = savedGroup;
  // Derived from rp.Decl, so it has to come after the parse.
  rp.ImportDecl = ImportDescriptor(rp.Decl);
  return ok;
}

// A failed procedure does not stop the pass: the remaining ones are still read and the class
// members declared, and the result is false if any procedure failed.
bool TPSPascalCompiler::ReadAllDeferred() {
  bool ok = true;
  // Index and size are evaluated anew on each round, so growth of the list during a read does not
  // upset the loop.
  for (size_t i = 0; i < fRegProcs.size(); ++i)
    if (fRegProcs[i]->Pending && !ReadPending(*fRegProcs[i])) ok = false;
  for (size_t i = 0; i < fClasses.size(); ++i)
    fClasses[i].DeclareMembers();
  return ok;
}

// Creates a bare type of the kind's own class, for the caller to complete: Array and Set, for
// instance, start with a null element type.
TPSType* TPSPascalCompiler::DeclareType(std::string_view name, TPSBaseType baseType) {
  CheckRegistrationAllowed();
  std::unique_ptr<TPSType> t;
  switch (baseType) {
    case TPSBaseType::Variant:
      t = std::make_unique<TPSVariantType>();
      break;
    case TPSBaseType::Record:
      t = std::make_unique<TPSRecordType>();
      break;
    case TPSBaseType::Array:
      t = std::make_unique<TPSArrayType>(nullptr);
      break;
    case TPSBaseType::Set:
      t = std::make_unique<TPSSetType>(nullptr);
      break;
    case TPSBaseType::Enum:
      t = std::make_unique<TPSEnumType>(0);
      break;
    case TPSBaseType::ProcPtr:
      t = std::make_unique<TPSProceduralType>();
      break;
    case TPSBaseType::Class:
      t = std::make_unique<TPSClassType>();
      break;
    case TPSBaseType::Interface:
      t = std::make_unique<TPSInterfaceType>();
      break;
    default:
      // The remaining base types need no class of their own and are described by the base type
      // alone.
      t = std::make_unique<TPSType>(baseType);
      break;
  }
  return AddType(std::move(t), name);
}

namespace {

// The values of an enumeration written plainly on one line: "(Name, Name, ...)" with blanks
// and an optional ';' at the end, no value a keyword, at most kMaxValues values.
struct TPlainEnum {
  static constexpr size_t kMaxValues = 256;
  // Values are offsets into the scanned text, not copies, so they mean something only together
  // with that text.
  struct TValue {
    uint32_t Start;
    uint32_t Length;
  };
  // Left uninitialised; only the first Count entries hold values.
  std::array<TValue, kMaxValues> Values;
  size_t Count = 0;
};

// Splits [text] into [e]; false for any other text, which the type reader then reads.
bool ScanPlainEnum(std::string_view text, TPlainEnum& e) {
  size_t at = 0;
  auto skipBlanks = [&] {
    // Only the space counts as blank. Text with a line break is thereby left to the type reader,
    // which DeclarePlainEnum relies on when it gives row 1 to all values.
    while (at < text.size() && text[at] == ' ')
      ++at;
  };
  skipBlanks();
  if (at == text.size() || text[at] != '(') return false;
  ++at;
  for (;;) {
    skipBlanks();
    const size_t start = at;
    // Requiring a name here also refuses "()" and a trailing comma as in "(A,)". The count test
    // stops the 257th value from being written past the array.
    if (at == text.size() || !IsNameStart(text[at]) || e.Count == e.Values.size()) return false;
    while (at < text.size() && IsNameByte(text[at]))
      ++at;
    const size_t length = at - start;
    char upper[16];  // longer than any keyword
    if (length < sizeof upper) {
      for (size_t i = 0; i < length; ++i)
        upper[i] = executor::UpperChar(text[start + i]);
      if (KeywordKind({upper, length}) != tkIdentifier) return false;
    }
    e.Values[e.Count++] = {static_cast<uint32_t>(start), static_cast<uint32_t>(length)};
    skipBlanks();
    if (at == text.size()) return false;
    // Steps past the separator before testing it, which is why the comma test looks one byte back.
    if (text[at++] == ')') break;
    if (text[at - 1] != ',') return false;
  }
  skipBlanks();
  if (at < text.size() && text[at] == ';') ++at;
  skipBlanks();
  return at == text.size();
}

}  // namespace

// Most registered types are plain enumerations: they are read here without the lexer, to the
// same type, values and places as the type reader gives them.
TPSType* TPSPascalCompiler::DeclarePlainEnum(std::string_view name, std::string_view typeText) {
  TPlainEnum e;
  if (!ScanPlainEnum(typeText, e)) return nullptr;
  TPSPascalParser* savedParser = fP;
  fP = &fDeclParser;  // the type's place is set below
  auto* et = static_cast<TPSEnumType*>(AddType(std::make_unique<TPSEnumType>(0), name));
  fP = savedParser;
  for (uint32_t i = 0; i < e.Count; ++i) {
    const TPlainEnum::TValue v = e.Values[i];
    // Offset from 0, row 1, column from 1: Green at offset 6 in "(Red, Green)" is placed in column
    // 7.
    const TPSSourcePos where{v.Start, 1, v.Start + 1};
    if (i == 0) et->Where = where;
    if (!AddEnumValue(*et, typeText.substr(v.Start, v.Length), i, where))
      Raise("Unable to register type %s", name);
  }
  // A successful scan holds at least one value, so the subtraction cannot wrap; three values give
  // 2.
  et->HighValue = static_cast<uint32_t>(e.Count - 1);
  et->ExportName = true;
  return et;
}

TPSType* TPSPascalCompiler::DeclareTypeText(std::string_view name, std::string_view typeText) {
  CheckRegistrationAllowed();
  if (TPSType* t = DeclarePlainEnum(name, typeText)) return t;
  TPSPascalParser* savedParser = fP;
  bool savedSilent = fSilent;
  fP = &fDeclParser;
  fSilent = true;
  fDeclParser.LoadText(std::string(typeText));
  TPSType* t = ReadType(name);
  // Tested while fP is still the declaration parser, since Tok reads from it. The type may be
  // followed by the end of the text or a ';', nothing else.
  bool trailing = Tok() != tkEOF && Tok() != tkSemicolon;
  fP = savedParser;
  fSilent = savedSilent;
  // Raised only after fP and fSilent are restored, so the exception does not leave the compiler on
  // the declaration parser.
  if (!t || trailing) Raise("Unable to register type %s", name);
  t->ExportName = true;
  return t;
}

TPSType* TPSPascalCompiler::DeclareTypeAlias(std::string_view name, TPSType* type) {
  // The alias is an entry of its own that links to the target; Resolve follows the link, so
  // lookups by either name reach the same underlying type.
  CheckRegistrationAllowed();
  if (!type) Raise("Invalid Type");
  return AddType(std::make_unique<TPSTypeLink>(type), name);
}

TPSType* TPSPascalCompiler::DeclareTypeAlias(std::string_view name, std::string_view typeName) {
  CheckRegistrationAllowed();
  // An unknown type name becomes null here and is reported by the other overload as "Invalid
  // Type".
  return DeclareTypeAlias(name, LookupType(typeName));
}

// The constant starts with a type but no value; SetInt or SetString on the returned pointer fills
// it in and checks it against this type.
TPSConstant* TPSPascalCompiler::DeclareConstant(std::string_view name, TPSType* type) {
  CheckRegistrationAllowed();
  if (!type) Raise("Unable to register constant %s", name);
  TPSConstant c;
  c.ConstName.Set(name);
  c.Value.Type = type;
  c.Group = RegistrationGroup;
  fConstIndex.Add(c.ConstName.Hash, static_cast<uint32_t>(fConsts.size()));
  return &fConsts.Add(std::move(c));
}

TPSConstant* TPSPascalCompiler::DeclareConstant(std::string_view name, std::string_view typeName) {
  CheckRegistrationAllowed();
  return DeclareConstant(name, LookupType(typeName));
}

void TPSConstant::SetInt(int64_t value) {
  TPSType* t = Resolve(Value.Type);
  if (!t) Raise("Constant Value is not assigned");
  if (IsIntegerType(t) || t->BaseType == TPSBaseType::Enum) {
    Value.I = value;
  } else if (t->BaseType == TPSBaseType::Currency) {
    // Currency is a fixed-point integer with four decimals, so 5 is stored as 50000.
    Value.I = value * 10000;
  } else if (IsRealType(t)) {
    Value.F = static_cast<long double>(value);
  } else {
    Raise("Constant Value Type Mismatch");
  }
}

void TPSConstant::SetString(std::string_view value) {
  TPSType* t = Resolve(Value.Type);
  if (!t) Raise("Constant Value is not assigned");
  switch (t->BaseType) {
    case TPSBaseType::String:
    case TPSBaseType::PChar:
    case TPSBaseType::WideString:
    case TPSBaseType::UnicodeString:
      Value.S = std::string(value);
      break;
    case TPSBaseType::Char:
    case TPSBaseType::WideChar:
      // A character constant takes the first byte and ignores the rest; empty text gives 0. The
      // cast keeps bytes above 127 positive, so 0xE9 becomes 233 and not -23.
      Value.I = value.empty() ? 0 : static_cast<unsigned char>(value[0]);
      break;
    default:
      Raise("Constant Value Type Mismatch");
  }
}

TPSVar* TPSPascalCompiler::DeclareVariable(std::string_view name, TPSType* type) {
  CheckRegistrationAllowed();
  if (!type) Raise("Invalid type for variable %s", name);
  auto v = std::make_unique<TPSVar>();
  v->VarName.Set(name);
  // Different names can share a hash, so candidates from the index are compared by name before a
  // duplicate is reported.
  for (uint32_t i : fVarIndex.Find(v->VarName.Hash))
    if (fVars[i]->VarName.Name == v->VarName.Name) Raise("Duplicate identifier '%s'", name);
  v->Type = type;
  v->ExportName = v->VarName.Name;
  v->Group = RegistrationGroup;
  fVarIndex.Add(v->VarName.Hash, static_cast<uint32_t>(fVars.size()));
  fVars.push_back(std::move(v));
  return fVars.back().get();
}

TPSVar* TPSPascalCompiler::DeclareUsedVariable(std::string_view name, std::string_view typeName) {
  CheckRegistrationAllowed();
  TPSVar* v = DeclareVariable(name, LookupType(typeName));
  // Marks the variable as used from the start, whether or not a script refers to it.
  v->Used = true;
  return v;
}

// Adds a nameless entry that is not exported and returns the number UseProc gives it. It bypasses
// AddRegProc and so stays out of the name index and carries no group.
uint32_t TPSPascalCompiler::DeclareProcedureSlot() {
  CheckRegistrationAllowed();
  auto rp = std::make_unique<TPSRegProc>();
  rp->ExportName = false;
  // Taken before the move; moving the owner does not move the object, so the pointer remains good.
  TPSRegProc* raw = rp.get();
  fRegProcs.push_back(std::move(rp));
  return UseProc(raw);
}

// Walks the hash matches from the end of the list and compares names, so letter case does not
// matter and a mere hash collision is skipped. Returns null for an unknown name, where
// LookupInterface throws.
TPSCompileTimeClass* TPSPascalCompiler::LookupClass(std::string_view name) {
  if (const std::span<const uint32_t> list = fClassIndex.Find(executor::MakeUpperHash(name));
      !list.empty())
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (executor::IsUppercaseOf(fClasses[*it].ClassName.Name, name)) return &fClasses[*it];
  return nullptr;
}

TPSCompileTimeClass* TPSPascalCompiler::DeclareClass(TPSCompileTimeClass* parent,
                                                     std::string_view name) {
  CheckRegistrationAllowed();
  if (TPSCompileTimeClass* known = LookupClass(name)) {
    // Declaring a known class again may supply a missing parent but does not replace one already
    // set.
    if (!known->Parent) known->Parent = parent;
    return known;
  }
  auto* type = static_cast<TPSClassType*>(AddType(std::make_unique<TPSClassType>(), name));
  type->ExportName = true;
  type->Cl = &fClasses.Add(*this, name, type);
  // The class has already been added, hence size() - 1; the procedure, variable and constant
  // indexes are fed before the push and use size().
  fClassIndex.Add(type->Cl->ClassName.Hash, static_cast<uint32_t>(fClasses.size() - 1));
  type->Cl->Parent = parent;
  return type->Cl;
}

TPSInterface* TPSPascalCompiler::LookupInterface(std::string_view name) {
  std::string upper = FastUppercase(name);
  uint32_t h = MakeHash(upper);
  // Searched from the newest entry, so when DeclareInterface has added a second interface of the
  // same name, the later one is found.
  for (auto it = fInterfaces.rbegin(); it != fInterfaces.rend(); ++it)
    if ((*it)->IntfName.Is(h, upper)) return it->get();
  Raise("Unknown interface: %s", name);
}

TPSInterface* TPSPascalCompiler::DeclareInterface(TPSInterface* parent,
                                                  const std::array<uint8_t, 16>& guid,
                                                  std::string_view name) {
  CheckRegistrationAllowed();
  std::string upper = FastUppercase(name);
  uint32_t h = MakeHash(upper);
  // An interface of this name with neither parent nor methods is completed in place, so pointers
  // to it stay valid. One that has either is left alone and a new entry is added.
  for (auto& known : fInterfaces)
    if (known->IntfName.Is(h, upper) && !known->Parent && known->Methods.empty()) {
      known->Parent = parent;
      known->Guid = guid;
      return known.get();
    }
  auto* type = static_cast<TPSInterfaceType*>(AddType(std::make_unique<TPSInterfaceType>(), name));
  fInterfaces.push_back(std::make_unique<TPSInterface>(*this, name, type));
  TPSInterface* intf = fInterfaces.back().get();
  // The interface received its type on construction; this sets the link in the other direction.
  type->Intf = intf;
  intf->Parent = parent;
  intf->Guid = guid;
  return intf;
}

// Returns the newest visible type of that name with aliases resolved, or null. While ReadPending
// runs, fVisibleTypes hides later registrations: with a limit of 40, a match at index 52 is passed
// over for one at 17.
TPSType* TPSPascalCompiler::LookupType(std::string_view name) {
  // FindTypeNewest for a name in any case, without upper-casing a copy.
  if (const std::span<const uint32_t> list = fTypeIndex.Find(executor::MakeUpperHash(name));
      !list.empty())
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (*it < fVisibleTypes && executor::IsUppercaseOf(fTypes[*it]->Name.Name, name))
        return Resolve(fTypes[*it].get());
  return nullptr;
}

}  // namespace tarvo::compiler
