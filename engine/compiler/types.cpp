// Type classes, the type-expression reader, type numbering, assignment compatibility and the
// result types of operators.
#include "engine/compiler/types.h"

#include "engine/compiler/codegen.h"
#include "engine/compiler/compiler.h"
#include "engine/executor/pshelpers.h"

namespace tarvo::compiler {

using executor::FastUppercase;
using executor::MakeHash;

namespace {

// A static array may hold fewer elements than this; the container limits the count further.
constexpr int64_t kStaticArrayCountLimit = 536870912;
// Sets of Byte and Char cover every byte value.
constexpr uint32_t kByteSetBits = 256;

}  // namespace

// Keeps the spelling as written in OrgName and an upper-cased copy in Name, then derives Hash from
// that copy. Lookups here compare Hash and Name, so the three must change together, and only a to
// z are folded. An empty name gives Hash 0.
void TPSName::Set(std::string_view written) {
  // Appending to a cleared string copies without the checks for overlap assign makes.
  OrgName.clear();
  OrgName.append(written);
  Name.clear();
  Name.append(written);
  // Upper-cases in place and hashes as MakeHash does, in one pass.
  uint32_t h = 0;
  for (char& c : Name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    // Rotates the hash left by 7 bits and adds the character. For "ab" the first step gives 65 and
    // the second 65 * 128 + 66 = 8386. A different formula here would part these hashes from those
    // MakeHash gives for lookups.
    h = ((h << 7) | (h >> 25)) + static_cast<unsigned char>(c);
  }
  Hash = h;
}

// Follows alias links to the type they stand for; null comes back as null. Much of this code
// compares types by pointer, which is only meaningful after both sides have passed through here.
TPSType* Resolve(TPSType* t) {
  // Links may chain (T3 = T2; T2 = Integer), each pointing at an older type, so this ends.
  while (t && t->Kind == TPSTypeKind::Link)
    t = static_cast<TPSTypeLink*>(t)->LinkType;
  return t;
}

// Two signatures match when result, parameter count, modes and types agree. Types are compared by
// resolved pointer, so an alias equals its target, while parameter names play no part. Two
// procedures without a result match because null equals null.
bool TPSParametersDecl::Same(const TPSParametersDecl& other) const {
  if (Resolve(Result) != Resolve(other.Result) || Params.size() != other.Params.size())
    return false;
  for (size_t i = 0; i < Params.size(); ++i) {
    if (Params[i].Mode != other.Params[i].Mode ||
        Resolve(Params[i].Type) != Resolve(other.Params[i].Type))
      return false;
  }
  return true;
}

// Returns the field's position, or -1 when there is none. The caller passes the upper-cased name
// with its hash, as TPSName::Set produces them.
int TPSRecordType::FindField(uint32_t hash, std::string_view upper) const {
  for (size_t i = 0; i < Fields.size(); ++i)
    if (Fields[i].FieldName.Is(hash, upper)) return static_cast<int>(i);
  return -1;
}

// An enum needs one bit per value, so three values with HighValue 2 take 3 bits. Other element
// types, and a missing one, get the full 256.
uint32_t TPSSetType::BitSize() const {
  const TPSType* e = Resolve(SetType);
  if (e && e->Kind == TPSTypeKind::Enum) return static_cast<const TPSEnumType*>(e)->HighValue + 1;
  return kByteSetBits;
}

// Tests BaseType as it stands, without following links, so aliases should be resolved first. Char
// and Enum do not count as integers, and null gives false.
bool IsIntegerType(const TPSType* t) {
  if (!t) return false;
  switch (t->BaseType) {
    case TPSBaseType::U8:
    case TPSBaseType::S8:
    case TPSBaseType::U16:
    case TPSBaseType::S16:
    case TPSBaseType::U32:
    case TPSBaseType::S32:
    case TPSBaseType::S64:
      return true;
    default:
      return false;
  }
}

bool IsRealType(const TPSType* t) {
  if (!t) return false;
  switch (t->BaseType) {
    case TPSBaseType::Single:
    case TPSBaseType::Double:
    case TPSBaseType::Extended:
    case TPSBaseType::Currency:
      return true;
    default:
      return false;
  }
}

bool IsNumericType(const TPSType* t) {
  return IsIntegerType(t) || IsRealType(t);
}

// Characters count as string-like, which is what lets a Char be assigned to a String or joined
// with one by the + operator.
bool IsStringLike(const TPSType* t) {
  if (!t) return false;
  switch (t->BaseType) {
    case TPSBaseType::String:
    case TPSBaseType::PChar:
    case TPSBaseType::Char:
    case TPSBaseType::WideString:
    case TPSBaseType::WideChar:
    case TPSBaseType::UnicodeString:
      return true;
    default:
      return false;
  }
}

bool IsWideStringLike(const TPSType* t) {
  return t && (t->BaseType == TPSBaseType::WideString || t->BaseType == TPSBaseType::WideChar ||
               t->BaseType == TPSBaseType::UnicodeString);
}

// Boolean itself is known by identity with the type passed in, the other three by their
// upper-cased names. An alias has to be resolved before the call, since neither test looks through
// a link.
bool IsBooleanType(const TPSType* t, const TPSType* booleanType) {
  if (!t) return false;
  if (t == booleanType) return true;
  return t->Name.Name == "LONGBOOL" || t->Name.Name == "WORDBOOL" || t->Name.Name == "BYTEBOOL";
}

bool IsOrdinalLoopType(const TPSType* t) {
  return IsIntegerType(t) ||
         (t && (t->BaseType == TPSBaseType::Variant || t->BaseType == TPSBaseType::Enum));
}

// Finds the lowest and highest value of an ordinal type or the index range of a static array;
// false means the type has no such bounds. The type must not be null, and a link is not followed.
bool FixedBounds(const TPSType* t, int64_t& low, int64_t& high) {
  if (executor::OrdinalRange(t->BaseType, low, high)) return true;
  switch (t->BaseType) {
    case TPSBaseType::Enum:
      low = 0, high = static_cast<const TPSEnumType*>(t)->HighValue;
      return true;
    case TPSBaseType::StaticArray: {
      const auto* a = static_cast<const TPSStaticArrayType*>(t);
      // Start 5 with length 3 gives 5..7. Length is widened to 64 bits before the sum, so a length
      // of 0 yields a high bound one below the low one instead of wrapping.
      low = a->StartOffset, high = a->StartOffset + int64_t{a->Length} - 1;
      return true;
    }
    default:
      return false;
  }
}

namespace {

bool IsVariantLike(const TPSType* t) {
  return t->BaseType == TPSBaseType::Variant || t->BaseType == TPSBaseType::NotificationVariant;
}

bool IsArrayLike(const TPSType* t) {
  return t->BaseType == TPSBaseType::Array || t->BaseType == TPSBaseType::StaticArray;
}

bool Is32BitInteger(const TPSType* t) {
  return t->BaseType == TPSBaseType::U32 || t->BaseType == TPSBaseType::S32;
}

// Accepts an interface where the same one or an ancestor is expected, never the reverse. An
// interface type with no declaration attached is refused.
bool InterfaceAccepts(TPSType* to, TPSType* from) {
  if (from->Kind != TPSTypeKind::Interface || to->Kind != TPSTypeKind::Interface) return false;
  auto* ti = static_cast<TPSInterfaceType*>(to)->Intf;
  auto* fi = static_cast<TPSInterfaceType*>(from)->Intf;
  return ti && fi && fi->InheritsFrom(ti);
}

// A class target takes the same class or a descendant, and also a 32-bit integer. IsCompatibleType
// holds the opposite direction, from class to 32-bit integer.
bool ClassAccepts(TPSType* to, TPSType* from) {
  if (Is32BitInteger(from)) return true;
  if (from->Kind != TPSTypeKind::Class || to->Kind != TPSTypeKind::Class) return false;
  auto* tc = static_cast<TPSClassType*>(to)->Cl;
  auto* fc = static_cast<TPSClassType*>(from)->Cl;
  return tc && fc && fc->InheritsFrom(tc);
}

// Narrow and wide string targets both take any string-like source, characters included. Char
// targets are left to CharAccepts, so a String does not pass as a Char by this rule.
bool StringAccepts(TPSType* to, TPSType* from) {
  TPSBaseType t = to->BaseType;
  if ((t == TPSBaseType::String || t == TPSBaseType::PChar) && IsStringLike(from)) return true;
  if ((t == TPSBaseType::WideString || t == TPSBaseType::UnicodeString) && IsStringLike(from))
    return true;
  return false;
}

bool CharAccepts(TPSType* to, TPSType* from) {
  bool tc = to->BaseType == TPSBaseType::Char || to->BaseType == TPSBaseType::WideChar;
  bool fc = from->BaseType == TPSBaseType::Char || from->BaseType == TPSBaseType::WideChar;
  return tc && fc;
}

}  // namespace

// Tells whether a value of type from may go where to is expected. The rules run in order and the
// first that applies decides, so moving one can change the outcome for types that several rules
// cover. Many are one-way: Double accepts Integer, but Integer does not accept Double. A null type
// on either side is refused.
bool IsCompatibleType(TPSType* to, TPSType* from, bool cast) {
  to = Resolve(to);
  from = Resolve(from);
  if (!to || !from) return false;
  if (to->BaseType == TPSBaseType::ProcPtr && to == from) return true;
  if (to->BaseType == TPSBaseType::Pointer || from->BaseType == TPSBaseType::Pointer) return true;
  if (IsVariantLike(to) || IsVariantLike(from)) return true;
  if (IsIntegerType(to) && IsIntegerType(from)) return true;
  if (IsRealType(to) && IsNumericType(from)) return true;
  if (StringAccepts(to, from)) return true;
  // Arrays are judged by their element types, recursively for nested arrays. The recursion passes
  // false for cast, so an explicit cast does not extend the enum and integer exchange below to
  // elements.
  if (IsArrayLike(to) && IsArrayLike(from))
    return IsCompatibleType(static_cast<TPSArrayType*>(to)->ArrayType,
                            static_cast<TPSArrayType*>(from)->ArrayType, false);
  if (CharAccepts(to, from)) return true;
  if (to->BaseType == TPSBaseType::Set && from->BaseType == TPSBaseType::Set) return true;
  if (from->BaseType == TPSBaseType::UnicodeString) return true;
  // Records match by identity alone: two separately declared records with equal fields stay
  // incompatible, while an alias matches because both sides were resolved above.
  if (to->BaseType == TPSBaseType::Record) return to == from;
  if (to->BaseType == TPSBaseType::Enum && from->BaseType == TPSBaseType::Enum) return true;
  // The cast flag matters only here: turning an integer into an enum or back needs an explicit
  // cast, while plain assignment goes on to the rules below.
  if (cast && ((to->BaseType == TPSBaseType::Enum && IsIntegerType(from)) ||
               (IsIntegerType(to) && from->BaseType == TPSBaseType::Enum)))
    return true;
  if (Is32BitInteger(to) && from->BaseType == TPSBaseType::Class) return true;
  if (to->BaseType == TPSBaseType::Interface) return InterfaceAccepts(to, from);
  if (to->BaseType == TPSBaseType::Class) return ClassAccepts(to, from);
  return false;
}

// ---- the compiler's type table ----

TPSType* TPSPascalCompiler::AddType(std::unique_ptr<TPSType> t, std::string_view name) {
  // The index stores the type's future position in fTypes, so the size must be read before the
  // push_back further down. Unnamed types stay out of the index and cannot be found by name.
  if (!name.empty()) {
    t->Name.Set(name);
    fTypeIndex.Add(t->Name.Hash, static_cast<uint32_t>(fTypes.size()));
  }
  t->Where = CurrentPos();
  t->Group = RegistrationGroup;
  // The first plain type of each base type becomes the one AnonymousType hands out; later plain
  // types of that base leave it in place.
  if (t->Kind == TPSTypeKind::Plain) {
    auto code = static_cast<size_t>(t->BaseType);
    if (fAnonymous.size() <= code) fAnonymous.resize(code + 1, nullptr);
    if (!fAnonymous[code]) fAnonymous[code] = t.get();
  }
  // The table takes ownership. Each type sits behind its own unique_ptr, so raw pointers to it
  // stay valid when the table grows.
  fTypes.push_back(std::move(t));
  return fTypes.back().get();
}

// Searches the types sharing this hash from the front of the index list; the name is compared too,
// since different names can share a hash. Positions from fVisibleTypes upward are skipped, so
// deferred class declarations see only the types that existed when they were queued.
TPSType* TPSPascalCompiler::FindTypeOldest(uint32_t hash, std::string_view upper) const {
  for (uint32_t i : fTypeIndex.Find(hash))
    if (i < fVisibleTypes && fTypes[i]->Name.Name == upper) return fTypes[i].get();
  return nullptr;
}

// Walks the same list backwards, so the latest visible declaration of a repeated name wins.
TPSType* TPSPascalCompiler::FindTypeNewest(uint32_t hash, std::string_view upper) const {
  if (const std::span<const uint32_t> list = fTypeIndex.Find(hash); !list.empty())
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (*it < fVisibleTypes && fTypes[*it]->Name.Name == upper) return fTypes[*it].get();
  return nullptr;
}

// Marks a type as used and gives it a number, after doing the same for the types it is built from.
// Links are resolved first, so an alias never takes a number of its own. Calling it again for the
// same type does nothing.
void TPSPascalCompiler::UseType(TPSType* t) {
  t = Resolve(t);
  if (!t || t->Used) return;
  // Set before the walk below, so a type that reaches itself through its parts ends the recursion
  // instead of repeating it.
  t->Used = true;
  switch (t->Kind) {
    case TPSTypeKind::Record:
      for (auto& f : static_cast<TPSRecordType*>(t)->Fields)
        UseType(f.Type);
      break;
    case TPSTypeKind::Array:
    case TPSTypeKind::StaticArray:
      UseType(static_cast<TPSArrayType*>(t)->ArrayType);
      break;
    case TPSTypeKind::Set:
      UseType(static_cast<TPSSetType*>(t)->SetType);
      break;
    case TPSTypeKind::Procedural: {
      auto& d = static_cast<TPSProceduralType*>(t)->ProcDef;
      UseType(d.Result);
      for (auto& p : d.Params)
        UseType(p.Type);
      break;
    }
    default:
      break;
  }
  // Numbering after the parts gives them lower numbers than the whole. With nothing used yet, an
  // array of a record holding one Integer yields Integer 0, the record 1 and the array 2.
  t->FinalTypeNo = static_cast<int32_t>(fUsedTypeCount++);
  fUsedTypes.push_back(t);
}

// Returns the shared plain type for a base type, creating it on first demand; AddType fills the
// slot that is read afterwards. The type is also marked used, so asking for it is enough to give
// it a number.
TPSType* TPSPascalCompiler::AnonymousType(TPSBaseType bt) {
  auto code = static_cast<size_t>(bt);
  if (fAnonymous.size() <= code || !fAnonymous[code]) AddType(std::make_unique<TPSType>(bt), {});
  UseType(fAnonymous[code]);
  return fAnonymous[code];
}

// ---- the type-expression reader ----

// TypeName: an identifier naming a type, oldest declaration first.
TPSType* TPSPascalCompiler::ReadTypeName(bool unknownIdentifier) {
  if (Tok() != tkIdentifier) {
    Fail(ecIdentifierExpected);
    return nullptr;
  }
  const std::string& upper = fP->TokenText();
  // With fSilent set, the newest declaration of a repeated name is taken instead of the oldest.
  TPSType* t =
      fSilent ? FindTypeNewest(MakeHash(upper), upper) : FindTypeOldest(MakeHash(upper), upper);
  if (!t) {
    // The flag only selects which error is reported. The token is not consumed on failure, so it
    // can still be quoted in the message.
    if (unknownIdentifier)
      Fail(ecUnknownIdentifier, fP->RawToken());
    else
      Fail(ecUnknownType, fP->RawToken());
    return nullptr;
  }
  Next();
  return t;
}

// Type = ProceduralType | SetType | EnumType | ArrayType | RecordType | InterfaceType | TypeName
TPSType* TPSPascalCompiler::ReadType(std::string_view name) {
  // Array elements and record fields call back into this method, so depth is counted here. Past a
  // successful EnterNesting, each case must leave by break and not return, or LeaveNesting is
  // missed and the count stays too high.
  if (!EnterNesting()) return nullptr;
  TPSType* t = nullptr;
  switch (Tok()) {
    case tkProcedure:
    case tkFunction:
      t = ReadProceduralType(name);
      break;
    case tkSet:
      t = ReadSetType(name);
      break;
    case tkOpenRound:
      t = ReadEnumType(name);
      break;
    case tkArray:
      t = ReadArrayType(name);
      break;
    case tkRecord:
      t = ReadRecordType(name);
      break;
    case tkInterface:
      t = ReadInterfaceType(name);
      break;
    case tkIdentifier: {
      t = ReadTypeName(false);
      // A named declaration such as T2 = Integer becomes a link with its own name; in an unnamed
      // position the existing type is returned directly.
      if (t && !name.empty()) t = AddType(std::make_unique<TPSTypeLink>(t), name);
      break;
    }
    default:
      Fail(ecIdentifierExpected);
      break;
  }
  LeaveNesting();
  return t;
}

// ProceduralType = (PROCEDURE | FUNCTION) [ '(' [CONST|VAR|OUT] names ':' TypeName {';' ...} ')' ]
//                  [':' TypeName]
TPSType* TPSPascalCompiler::ReadProceduralType(std::string_view name) {
  bool isFunction = Tok() == tkFunction;
  Next();
  auto pt = std::make_unique<TPSProceduralType>();
  if (Tok() == tkOpenRound) {
    Next();
    // Testing for the closing bracket first admits an empty list, "()", and also a semicolon just
    // before the bracket.
    while (Tok() != tkCloseRound) {
      auto mode = TPSParameterMode::pmIn;
      if (Tok() == tkConst) {
        Next();
      } else if (Tok() == tkVar) {
        mode = TPSParameterMode::pmInOut;
        Next();
      } else if (Tok() == tkOut) {
        mode = TPSParameterMode::pmOut;
        Next();
      }
      // Marks where the current name group starts, because its type is read only after all its
      // names. In "a, b: Integer; c: String" the first group fills entries 0 and 1, and the second
      // starts at 2.
      size_t first = pt->ProcDef.Params.size();
      for (;;) {
        if (Tok() != tkIdentifier) return Fail(ecIdentifierExpected), nullptr;
        TPSParameterDecl d;
        d.OrgName = fP->RawToken();
        d.Mode = mode;
        d.Where = CurrentPos();
        pt->ProcDef.Params.push_back(d);
        Next();
        if (Tok() != tkComma) break;
        Next();
      }
      if (!Expect(tkColon, ecColonExpected)) return nullptr;
      TPSType* t = ReadTypeName(true);
      if (!t) return nullptr;
      for (size_t i = first; i < pt->ProcDef.Params.size(); ++i)
        pt->ProcDef.Params[i].Type = t;
      if (Tok() == tkCloseRound) break;
      if (!Expect(tkSemicolon, ecSemicolonExpected)) return nullptr;
    }
    Next();
  }
  // A procedure goes without a result type, which is how Same tells it from a function.
  if (isFunction) {
    if (!Expect(tkColon, ecColonExpected)) return nullptr;
    pt->ProcDef.Result = ReadTypeName(true);
    if (!pt->ProcDef.Result) return nullptr;
  }
  return AddType(std::move(pt), name);
}

// SetType = SET OF TypeName
TPSType* TPSPascalCompiler::ReadSetType(std::string_view name) {
  Next();
  if (!Expect(tkOf, ecOfExpected)) return nullptr;
  TPSType* e = ReadTypeName(true);
  if (!e) return nullptr;
  // Only enums, Char and Byte may be elements, which keeps plain element values within the 256
  // bits BitSize reserves. The resolved type is stored, so a set over an alias has the same
  // element type as one over its target.
  TPSType* r = Resolve(e);
  if (r->BaseType != TPSBaseType::Enum && r->BaseType != TPSBaseType::Char &&
      r->BaseType != TPSBaseType::U8) {
    Fail(ecTypeMismatch);
    return nullptr;
  }
  return AddType(std::make_unique<TPSSetType>(r), name);
}

// EnumType = '(' ident {',' ident} ')'
TPSType* TPSPascalCompiler::ReadEnumType(std::string_view name) {
  Next();
  // The type is registered before its values are read, because each constant points to it. Its
  // HighValue of 0 is provisional until the closing bracket has been reached.
  auto* et = static_cast<TPSEnumType*>(AddType(std::make_unique<TPSEnumType>(0), name));
  uint32_t count = 0;
  for (;;) {
    if (Tok() != tkIdentifier) return Fail(ecIdentifierExpected), nullptr;
    if (!AddEnumValue(*et, fP->RawToken(), count++, CurrentPos()))
      return Fail(ecDuplicateIdentifier, fP->RawToken()), nullptr;
    Next();
    if (Tok() == tkCloseRound) break;
    if (!Expect(tkComma, ecCloseRoundExpected)) return nullptr;
  }
  Next();
  // For (A, B, C) the values are 0, 1 and 2, and HighValue becomes 2. The loop demands at least
  // one name, so count is never 0 here and the subtraction cannot wrap.
  et->HighValue = count - 1;
  return et;
}

// Adds one enum value as a constant of the enum's type. A name that already belongs to a visible
// type is refused, and nothing is stored in that case.
bool TPSPascalCompiler::AddEnumValue(TPSEnumType& et, std::string_view written, uint32_t value,
                                     const TPSSourcePos& where) {
  TPSName name;
  name.Set(written);
  if (FindTypeOldest(name.Hash, name.Name)) return false;
  // The position is taken before the constant is added, so it is the new entry's own. The hash is
  // also read here, ahead of the move that empties name.
  fConstIndex.Add(name.Hash, static_cast<uint32_t>(fConsts.size()));
  TPSConstant& c = fConsts.Add();
  c.ConstName = std::move(name);
  c.Value.Type = &et;
  c.Value.I = value;
  c.Where = where;
  return true;
}

// Reads one bound as a constant expression of any integer type, aliases included. On failure value
// is left as it was.
bool TPSPascalCompiler::ReadArrayBound(int64_t& value) {
  TPSConstValue c;
  if (!ReadConstExpression(c)) return false;
  if (!IsIntegerType(Resolve(c.Type))) return Fail(ecTypeMismatch);
  value = c.I;
  return true;
}

// ArrayType = ARRAY [ '[' low '..' high ']' ] OF Type
TPSType* TPSPascalCompiler::ReadArrayType(std::string_view name) {
  Next();
  bool isStatic = false;
  int64_t low = 0;
  int64_t high = -1;
  if (Tok() == tkOpenBlock) {
    Next();
    isStatic = true;
    if (!ReadArrayBound(low)) return nullptr;
    if (!Expect(tkTwoDots, ecPeriodExpected)) return nullptr;
    if (!ReadArrayBound(high)) return nullptr;
    // The bounds give the count: [0..9] holds 10 elements, [5..4] is an allowed empty array with
    // 0, and [5..3] gives -1 and is refused. The upper limit also keeps the count within the 32
    // bits it is stored in.
    if (high - low + 1 < 0 || high - low + 1 >= kStaticArrayCountLimit)
      return Fail(ecTypeMismatch), nullptr;
    if (!Expect(tkCloseBlock, ecCloseBlockExpected)) return nullptr;
  }
  if (!Expect(tkOf, ecOfExpected)) return nullptr;
  TPSType* e = ReadType({});
  if (!e) return nullptr;
  if (isStatic)
    return AddType(
        std::make_unique<TPSStaticArrayType>(e, low, static_cast<uint32_t>(high - low + 1)), name);
  // Unnamed dynamic arrays over the same element type share one type object, so separate "array of
  // Integer" declarations are equal by pointer. This applies only once the element type is in use,
  // and the match is on the element pointer before links are resolved.
  if (name.empty() && Resolve(e)->Used) {
    for (auto& t : fTypes)
      if (t->Kind == TPSTypeKind::Array && t->Name.Name.empty() &&
          static_cast<TPSArrayType*>(t.get())->ArrayType == e)
        return t.get();
  }
  return AddType(std::make_unique<TPSArrayType>(e), name);
}

// RecordType = RECORD ident {',' ident} ':' Type ';' { ident {',' ident} ':' Type ';' } END
// At least one field: a compiled program holds no record type without fields, which no
// executor would load.
TPSType* TPSPascalCompiler::ReadRecordType(std::string_view name) {
  Next();
  auto rt = std::make_unique<TPSRecordType>();
  do {
    size_t first = rt->Fields.size();
    for (;;) {
      if (Tok() != tkIdentifier) return Fail(ecIdentifierExpected), nullptr;
      TPSRecordFieldTypeDef f;
      f.FieldName.Set(fP->RawToken());
      // Each name is stored before the next is read, so this also catches a repeat within one
      // group, such as "a, a: Integer".
      if (rt->FindField(f.FieldName.Hash, f.FieldName.Name) >= 0)
        return Fail(ecDuplicateIdentifier, fP->RawToken()), nullptr;
      rt->Fields.push_back(f);
      Next();
      if (Tok() != tkComma) break;
      Next();
    }
    if (!Expect(tkColon, ecColonExpected)) return nullptr;
    TPSType* t = ReadType({});
    if (!t) return nullptr;
    for (size_t i = first; i < rt->Fields.size(); ++i)
      rt->Fields[i].Type = t;
    if (!Expect(tkSemicolon, ecSemicolonExpected)) return nullptr;
  } while (Tok() != tkEnd);
  Next();
  // The record enters the type table only after its fields, so types declared inside it come
  // earlier, and a field cannot refer to the record being declared by its name.
  return AddType(std::move(rt), name);
}

// InterfaceType = INTERFACE '(' Parent ')' '[' 'GUID' ']' { method header } END
TPSType* TPSPascalCompiler::ReadInterfaceType(std::string_view name) {
  Next();
  if (!Expect(tkOpenRound, ecOpenRoundExpected)) return nullptr;
  if (Tok() != tkIdentifier) return Fail(ecIdentifierExpected), nullptr;
  TPSType* parentType = ReadTypeName(false);
  if (!parentType) return nullptr;
  parentType = Resolve(parentType);
  // The parent is mandatory and must be an interface once aliases are resolved; the cast to
  // TPSInterfaceType further down depends on this check.
  if (parentType->Kind != TPSTypeKind::Interface) return Fail(ecTypeMismatch), nullptr;
  if (!Expect(tkCloseRound, ecCloseRoundExpected)) return nullptr;
  if (!Expect(tkOpenBlock, ecOpenBlockExpected)) return nullptr;
  if (Tok() != tkString) return Fail(ecStringExpected), nullptr;
  std::array<uint8_t, 16> guid{};
  const std::string& raw = fP->RawToken();
  // The raw token still has its quotes, so one character is cut from each end before the text is
  // parsed.
  if (!ParseGuid(std::string_view(raw).substr(1, raw.size() - 2), guid))
    return Fail(ecCustomError, "Invalid GUID: " + raw), nullptr;
  Next();
  if (!Expect(tkCloseBlock, ecCloseBlockExpected)) return nullptr;
  // The interface is declared before its methods are read, so that each method can take its slot
  // from the interface's running count.
  TPSInterface* intf = DeclareInterface(static_cast<TPSInterfaceType*>(parentType)->Intf, guid,
                                        name.empty() ? "!INTF" : name);
  while (Tok() == tkProcedure || Tok() == tkFunction) {
    TPSName mname;
    TPSParametersDecl decl;
    TPSSourcePos where;
    if (!ReadProcedureHeader(mname, decl, Tok() == tkFunction, where))
      return Fail(ecCustomError, "Invalid method"), nullptr;
    auto m = std::make_unique<TPSInterfaceMethod>();
    m->MethodName = mname;
    m->Decl = std::move(decl);
    // Taken before the method is added, so it equals the number of methods ahead of it, inherited
    // ones included. Below a parent with 3 methods, the first gets slot 3 and the next slot 4.
    m->Slot = intf->MethodCount();
    intf->Methods.push_back(std::move(m));
  }
  if (!Expect(tkEnd, ecEndExpected)) return nullptr;
  return intf->Type;
}

bool TPSPascalCompiler::ParseGuid(std::string_view text, std::array<uint8_t, 16>& guid) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: the first three groups are stored little-endian.
  static constexpr int kGroupDigits[5] = {8, 4, 4, 4, 12};
  // 38 characters are two braces, 32 hex digits and four dashes. Checking the length first keeps
  // all indexing below inside the text.
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
  size_t at = 1;
  std::string hex;
  for (int g = 0; g < 5; ++g) {
    for (int i = 0; i < kGroupDigits[g]; ++i, ++at)
      if (!std::isxdigit(static_cast<unsigned char>(text[at]))) return false;
    hex += text.substr(at - kGroupDigits[g], kGroupDigits[g]);
    // The test on g comes first, so the position moves past a dash only after the first four
    // groups and the closing brace is not mistaken for one.
    if (g < 4 && text[at++] != '-') return false;
  }
  auto byteAt = [&](size_t i) {
    return static_cast<uint8_t>(std::stoi(hex.substr(i * 2, 2), nullptr, 16));
  };
  static constexpr int kOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  // Each entry of kOrder names the text byte that goes to that place: a GUID starting
  // 00112233-4455 is stored as 33 22 11 00 55 44. All checks are done by now, so a malformed text
  // leaves guid untouched.
  for (int i = 0; i < 16; ++i)
    guid[i] = byteAt(kOrder[i]);
  return true;
}

// ---- operator typing ----

namespace {

// Sets combine only when they are the same type object, so both sides must be resolved beforehand.
bool SameSet(TPSType* l, TPSType* r) {
  return l->BaseType == TPSBaseType::Set && l == r;
}

}  // namespace

// Gives the result type of a binary operator, or null when the operands do not fit it. The case
// numbers are the operator codes the caller passes. Variant rules are tried ahead of the others
// because a variant operand makes an arithmetic or bitwise result a variant.
TPSType* TPSPascalCompiler::GetTypeForOp(int op, TPSType* l, TPSType* r) {
  l = Resolve(l);
  r = Resolve(r);
  if (!l || !r) return nullptr;
  bool lv = l->BaseType == TPSBaseType::Variant;
  bool rv = r->BaseType == TPSBaseType::Variant;
  // True when both sides are variants, or when one is and the other passes the given test. A
  // variant beside an unsuitable type, such as a record, therefore fails.
  auto variantWith = [&](bool (*other)(const TPSType*)) {
    return (lv && (other(r) || rv)) || (rv && other(l));
  };
  // Two integers take the left operand's type. Once a real is involved the real side wins, so
  // Integer * Double is Double, and between two reals the left one decides.
  auto numericResult = [&]() -> TPSType* {
    if (IsIntegerType(l) && IsIntegerType(r)) return l;
    if (IsNumericType(l) && IsNumericType(r)) return IsRealType(l) ? l : r;
    return nullptr;
  };
  switch (op) {
    case 0:  // +
      if (variantWith([](const TPSType* t) { return IsStringLike(t) || IsNumericType(t); }))
        return fVariantType;
      if (TPSType* n = numericResult()) return n;
      if (SameSet(l, r)) return l;
      // Two characters already make a string: Char + Char is String. One wide operand is enough to
      // make the result UnicodeString, which AnonymousType also marks as used.
      if (IsStringLike(l) && IsStringLike(r))
        return IsWideStringLike(l) || IsWideStringLike(r)
                   ? AnonymousType(TPSBaseType::UnicodeString)
                   : fStringType;
      return nullptr;
    case 1:   // -
    case 2:   // *
    case 3:   // /
    case 11:  // div
      if (variantWith([](const TPSType* t) { return IsStringLike(t) || IsNumericType(t); }))
        return fVariantType;
      // Sets support - and * but neither form of division, although all four operators share this
      // case.
      if ((op == 1 || op == 2) && SameSet(l, r)) return l;
      return numericResult();
    case 4:
    case 5:
    case 6:  // mod shl shr
      if (variantWith(IsIntegerType)) return fVariantType;
      return IsIntegerType(l) && IsIntegerType(r) ? l : nullptr;
    case 7:
    case 8:
    case 9:  // and or xor
      if (variantWith(IsIntegerType)) return fVariantType;
      if (IsIntegerType(l) && IsIntegerType(r)) return l;
      // Logical use needs the same boolean type on both sides, so Boolean combined with LongBool
      // gets no type.
      if (l == r && IsBooleanType(l, fBooleanType)) return l;
      return nullptr;
    case 10:           // as
      return nullptr;  // typed by the expression reader, which knows the type reference
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17: {  // comparisons
      bool ok = (IsNumericType(l) && IsNumericType(r)) || (IsStringLike(l) && IsStringLike(r)) ||
                lv || rv || SameSet(l, r);
      // Codes 16 and 17 accept more than the other comparisons: two values of the same enum, and
      // any two class references, related or not.
      if ((op == 16 || op == 17) && l == r &&
          (l->BaseType == TPSBaseType::Enum || l->BaseType == TPSBaseType::Class))
        ok = true;
      if ((op == 16 || op == 17) && l->BaseType == TPSBaseType::Class &&
          r->BaseType == TPSBaseType::Class)
        ok = true;
      return ok ? fBooleanType : nullptr;
    }
    case 18:  // is
      return r->BaseType == TPSBaseType::Type ? fBooleanType : nullptr;
    case 19:  // in
      // The left operand must be exactly the set's element type; a merely compatible one, such as
      // Integer against a set of Byte, is refused.
      if (r->BaseType == TPSBaseType::Set && Resolve(static_cast<TPSSetType*>(r)->SetType) == l)
        return fBooleanType;
      return nullptr;
    default:
      return nullptr;
  }
}

// ---- host classes and interfaces ----

TPSCompileTimeClass::TPSCompileTimeClass(TPSPascalCompiler& owner, std::string_view name,
                                         TPSClassType* type)
    : ClassType(type), fOwner(owner) {
  ClassName.Set(name);
}

// Queues a declaration to run when the members are first needed. The size of the type table and
// the current group are stored with it, so it later runs under the conditions of this moment.
void TPSCompileTimeClass::DeferMembers(TPSMemberDeclaration declare) {
  fDeferred.push_back({std::move(declare), fOwner.fTypes.size(), fOwner.RegistrationGroup});
}

void TPSCompileTimeClass::DeclareMembers() {
  // The fDeclaring test stops re-entry: queued declarations call DeclareMethod and its siblings,
  // which begin by calling this method again.
  if (fDeferred.empty() || fDeclaring) return;
  // What the declarations see is restored however they end; a declaration may look at the
  // members of another class (a default property among a parent's), which runs that class's.
  struct Restore {
    TPSPascalCompiler& Owner;
    size_t VisibleTypes;
    std::string_view Group;
    bool& Declaring;
    ~Restore() {
      Owner.fVisibleTypes = VisibleTypes;
      Owner.RegistrationGroup = Group;
      Declaring = false;
    }
  } restore{fOwner, fOwner.fVisibleTypes, fOwner.RegistrationGroup, fDeclaring};
  fDeclaring = true;
  fDeferred.RunAll([this](TDeferred& d) {
    // A declaration queued when the table held 40 types sees positions 0 to 39, so a later type of
    // the same name cannot change its meaning.
    fOwner.fVisibleTypes = d.VisibleTypes;
    fOwner.RegistrationGroup = d.Group;
    d.Declare(*this);
  });
}

// A class counts as inheriting from itself. Null gives false, because the walk stops before
// comparing it.
bool TPSCompileTimeClass::InheritsFrom(const TPSCompileTimeClass* other) const {
  for (const TPSCompileTimeClass* c = this; c; c = c->Parent)
    if (c == other) return true;
  return false;
}

// Searches from this class up through its parents, so a member declared nearer hides an inherited
// one of the same name. Queued members of each class on the way are declared just before that
// class is searched.
TPSDelphiClassItem* TPSCompileTimeClass::FindMember(uint32_t hash, std::string_view upper) {
  for (TPSCompileTimeClass* c = this; c; c = c->Parent) {
    c->DeclareMembers();
    for (auto& m : c->fMembers)
      if (m->MemberName.Is(hash, upper)) return m.get();
  }
  return nullptr;
}

bool TPSCompileTimeClass::DeclareMethod(std::string_view declaration) {
  // Runs the queued declarations first, so members keep the order in which they were requested.
  // Within a queued declaration this call does nothing.
  DeclareMembers();
  auto item = std::make_unique<TPSDelphiClassItem>();
  bool isConstructor = false;
  if (!fOwner.ParseDeclaration(declaration, true, true, item->MemberName, item->Decl,
                               isConstructor))
    return false;
  item->Owner = this;
  item->Declaration = declaration;
  // A constructor's result is the class itself, whatever the parsed declaration put there.
  if (isConstructor) {
    item->ItemKind = TPSClassItemKind::Constructor;
    item->Decl.Result = ClassType;
  }
  fMembers.push_back(std::move(item));
  return true;
}

// The first word of typeList is the property's type and the rest are index types: "String Integer"
// gives a String property with one Integer parameter named param1. A word that names no known
// type, or an empty list, means no property is added and nothing is reported.
void TPSCompileTimeClass::DeclareProperty(std::string_view name, std::string_view typeList,
                                          uint8_t access) {
  DeclareMembers();
  auto item = std::make_unique<TPSDelphiClassItem>();
  item->ItemKind = TPSClassItemKind::Property;
  item->MemberName.Set(name);
  item->Owner = this;
  item->Access = access;
  item->Declaration = typeList;
  std::string rest(typeList);
  bool first = true;
  while (!rest.empty()) {
    std::string word = executor::GRFW(rest);
    if (word.empty()) continue;
    TPSType* t = fOwner.LookupType(word);
    if (!t) return;
    if (first) {
      item->Decl.Result = t;
      first = false;
    } else {
      TPSParameterDecl p;
      p.OrgName = "param" + std::to_string(item->Decl.Params.size() + 1);
      p.Type = t;
      item->Decl.Params.push_back(p);
    }
  }
  if (first) return;
  fMembers.push_back(std::move(item));
}

void TPSCompileTimeClass::SetDefaultProperty(std::string_view name) {
  DeclareMembers();
  std::string upper = FastUppercase(name);
  // The search includes parent classes, so an inherited array property can become this class's
  // default. A name that does not lead to a property with index parameters throws.
  TPSDelphiClassItem* m = FindMember(MakeHash(upper), upper);
  if (!m) throw EPSCompilerRegistration("Unknown Property");
  if (m->ItemKind != TPSClassItemKind::Property) throw EPSCompilerRegistration("Not a property");
  if (m->Decl.Params.empty()) throw EPSCompilerRegistration("Not an array property");
  fDefaultProperty = m;
}

void TPSCompileTimeClass::Describe(std::string_view name, std::string_view doc) {
  // A description waits for the members kept before it, which it may name.
  if (!fDeferred.empty() && !fDeclaring) {
    // The name is copied because the call runs later, but doc is captured as a view, so its
    // characters must live until then. During that later run fDeclaring is set, so the description
    // is applied instead of being queued again.
    DeferMembers(
        [name = std::string(name), doc](TPSCompileTimeClass& c) { c.Describe(name, doc); });
    return;
  }
  std::string upper = FastUppercase(name);
  bool found = false;
  // The loop does not stop at the first match, so all members of this class sharing the name get
  // the text. Parent classes are not searched; a name without a match is kept in fStrayDocs.
  for (auto& m : fMembers)
    if (m->MemberName.Name == upper) {
      m->Doc = doc;
      found = true;
    }
  if (!found) fStrayDocs.emplace_back(name);
}

TPSInterface::TPSInterface(TPSPascalCompiler& owner, std::string_view name, TPSInterfaceType* type)
    : Type(type), fOwner(owner) {
  IntfName.Set(name);
}

bool TPSInterface::InheritsFrom(const TPSInterface* other) const {
  for (const TPSInterface* i = this; i; i = i->Parent)
    if (i == other) return true;
  return false;
}

// Counts inherited methods along with the interface's own, which makes the result the next free
// slot. Adding methods to a parent after a child has its own would make slots overlap.
uint32_t TPSInterface::MethodCount() const {
  return static_cast<uint32_t>(Methods.size()) + (Parent ? Parent->MethodCount() : 0);
}

// The interface's own methods are searched before its parents', so the nearest declaration of a
// name is returned; null means there is none in the chain.
TPSInterfaceMethod* TPSInterface::FindMethod(uint32_t hash, std::string_view upper) {
  for (TPSInterface* i = this; i; i = i->Parent)
    for (auto& m : i->Methods)
      if (m->MethodName.Is(hash, upper)) return m.get();
  return nullptr;
}

bool TPSInterface::RegisterMethod(std::string_view declaration, uint8_t callingConvention) {
  auto m = std::make_unique<TPSInterfaceMethod>();
  bool isConstructor = false;
  // A declaration that cannot be parsed returns false before anything is added, so it uses up no
  // slot.
  if (!fOwner.ParseDeclaration(declaration, false, false, m->MethodName, m->Decl, isConstructor))
    return false;
  m->CallingConvention = callingConvention;
  m->Slot = MethodCount();
  Methods.push_back(std::move(m));
  return true;
}

}  // namespace tarvo::compiler
