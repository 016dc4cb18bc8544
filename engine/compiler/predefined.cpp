// The predefined types, procedures and constants every compilation starts with. ORDER MATTERS:
// type numbers, and so every container, follow the order of these declarations.
#include "engine/compiler/codegen.h"
#include "engine/compiler/compiler.h"

namespace tarvo::compiler {

namespace {

// The adjacent literals join into one enumeration text, which DeclareTypeText receives for
// TIFException. Pascal numbers enumeration members from 0 in order, so ErNoError is 0,
// ErDivideByZero 15 and erCustomError 24; inserting a name shifts those behind it.
constexpr std::string_view kExceptionKinds =
    "(ErNoError, erCannotImport, erInvalidType, ErInternalError, erInvalidHeader, erInvalidOpcode, "
    "erInvalidOpcodeParameter, erNoMainProc, erOutOfGlobalVarsRange, erOutOfProcRange, "
    "ErOutOfRange, "
    "erOutOfStackRange, ErTypeMismatch, erUnexpectedEof, erVersionError, ErDivideByZero, "
    "ErMathError,"
    "erCouldNotCallProc, erOutofRecordRange, erOutOfMemory, erException, erNullPointerException, "
    "erNullVariantError, erInterfaceNotSupported, erCustomError)";

// Used for two declarations, IUnknown and IInterface, which therefore carry the same identifier.
constexpr std::array<uint8_t, 16> kIUnknownGuid = {0,    0, 0, 0, 0, 0, 0, 0,
                                                   0xC0, 0, 0, 0, 0, 0, 0, 0x46};
constexpr std::array<uint8_t, 16> kIDispatchGuid = {0,    4, 2, 0, 0, 0, 0, 0,
                                                    0xC0, 0, 0, 0, 0, 0, 0, 0x46};

// ORDER: the procedures every script may call, basic grammar.
constexpr std::string_view kBasicProcs[] = {
    "function IntToStr(i: Int64): String;",
    "function StrToInt(s: String): Longint;",
    "function StrToIntDef(s: String; def: Longint): Longint;",
    "function Copy(s: AnyString; iFrom, iCount: Longint): AnyString;",
    "function Pos(SubStr, S: AnyString): Longint;",
    "procedure Delete(var s: AnyString; ifrom, icount: Longint);",
    "procedure Insert(s: AnyString; var s2: AnyString; iPos: Longint);",
    "Function StrGet(var S : String; I : Integer) : Char;",
    "Function StrGet2(S : String; I : Integer) : Char;",
    "procedure StrSet(c : Char; I : Integer; var s : String);",
    "Function WStrGet(var S : AnyString; I : Integer) : WideChar;",
    "procedure WStrSet(c : AnyString; I : Integer; var s : AnyString);",
    "Function AnsiUppercase(s : String) : String;",
    "Function AnsiLowercase(s : String) : String;",
    "Function Uppercase(s : AnyString) : AnyString;",
    "Function Lowercase(s : AnyString) : AnyString;",
    "Function Trim(s : AnyString) : AnyString;",
    "Function Sin(e : Extended) : Extended;",
    "Function Cos(e : Extended) : Extended;",
    "Function Sqrt(e : Extended) : Extended;",
    "Function Round(e : Extended) : Longint;",
    "Function Trunc(e : Extended) : Longint;",
    "Function Int(e : Extended) : Extended;",
    "Function Pi : Extended;",
    "Function Abs(e : Extended) : Extended;",
    "function StrToFloat(s: String): Extended;",
    "Function FloatToStr(e : Extended) : String;",
    "Function Padl(s : AnyString;I : longInt) : AnyString;",
    "Function Padr(s : AnyString;I : longInt) : AnyString;",
    "Function Padz(s : AnyString;I : longInt) : AnyString;",
    "Function Replicate(c : char;I : longInt) : String;",
    "Function StringOfChar(c : char;I : longInt) : String;",
    "procedure RaiseLastException;",
    "procedure RaiseException(Ex: TIFException; Param: String);",
    "function ExceptionType: TIFException;",
    "function ExceptionParam: String;",
    "function ExceptionProc: Cardinal;",
    "function ExceptionPos: Cardinal;",
    "function ExceptionToString(er: TIFException; Param: String): String;",
    "function StrToInt64(s: String): int64;",
    "function Int64ToStr(i: Int64): String;",
    "function StrToInt64Def(s: String; def: int64): int64;",
};

// ORDER: the same, full grammar.
constexpr std::string_view kFullProcs[] = {
    "Function VarArrayGet(var S : Variant; I : Integer) : Variant;",
    "procedure VarArraySet(c : Variant; I : Integer; var s : Variant);",
    "function Unassigned: Variant;",
    "function VarIsEmpty(const V: Variant): Boolean;",
    "function Null: Variant;",
    "function VarIsNull(const V: Variant): Boolean;",
    "function VarType(const V: Variant): TVarType;",
    "function IDispatchInvoke(Self: IDispatch; PropertySet: Boolean; const Name: String; Par: "
    "array of variant): "
    "variant;",
};

// A routine whose parameters are untyped ([untyped] bit i set: parameter i takes any type).
struct UntypedProc {
  // Holds just the typed parameters and the result. The untyped ones are put in front after
  // parsing, so "SetArrayLength(count: Longint)" ends up with arr, then count.
  std::string_view Declaration;
  std::string_view FirstParam;  // name of the untyped first parameter
  // True for routines that change their argument, such as Inc or SetLength: the parameter is then
  // passed as pmInOut instead of pmIn.
  bool FirstIsVar;
  // Filled for Include and Exclude, which take a set and a member. There is no mode flag for it,
  // so its mode stays at the default of TPSParameterDecl.
  std::string_view SecondParam;  // a second untyped parameter, or empty
};

// ORDER: routines whose first parameters are untyped; the declaration gives the typed rest.
constexpr UntypedProc kUntypedProcs[] = {
    {"function GetArrayLength: integer;", "arr", false, {}},
    {"procedure SetArrayLength(count: Longint);", "arr", true, {}},
    {"Function Length: Integer;", "s", false, {}},
    {"procedure SetLength(NewLength: Longint);", "s", true, {}},
    {"Function Low: Int64;", "x", false, {}},
    {"Function High: Int64;", "x", false, {}},
    {"procedure Dec;", "x", true, {}},
    {"procedure Inc;", "x", true, {}},
    {"procedure Include;", "s", true, "m"},
    {"procedure Exclude;", "s", true, "m"},
    {"Function SizeOf: Longint;", "Data", false, {}},
};

// One named number that becomes a script constant of type TVarType.
struct VarTypeConstant {
  std::string_view Name;
  int Value;
};

// The values must fit TVarType, which is an alias of the 16-bit Word; the largest here is 16384.
constexpr VarTypeConstant kVarTypeConstants[] = {
    {"varEmpty", 0},       {"varNull", 1},      {"varSmallInt", 2},  {"varInteger", 3},
    {"varSingle", 4},      {"varDouble", 5},    {"varCurrency", 6},  {"varDate", 7},
    {"varOleStr", 8},      {"varDispatch", 9},  {"varError", 10},    {"varBoolean", 11},
    {"varVariant", 12},    {"varUnknown", 13},  {"varShortInt", 16}, {"varByte", 17},
    {"varWord", 18},       {"varLongWord", 19}, {"varInt64", 20},    {"varString", 256},
    {"varTypeMask", 4095}, {"varArray", 8192},  {"varByRef", 16384},
};

}  // namespace

// Types come first because the later steps depend on them: the routine declarations name
// TIFException, TVarType and IDispatch, and the constants look up TVARTYPE. Swapping steps would
// also change the declaration order.
void TPSPascalCompiler::DeclarePredefined() {
  DeclarePredefinedTypes();
  DeclarePredefinedProcs();
  DeclareUntypedHelpers();
  DeclareVarTypeConstants();
}

// Declares the base types, marks them as used, caches the ones the compiler keeps in fields, then
// adds the types built on top of them. An alias or lookup works on a name declared above it, so
// new entries must respect both that and the numbering.
void TPSPascalCompiler::DeclarePredefinedTypes() {
  DeclareType("Byte", TPSBaseType::U8);
  // Made from an enumeration text, so False is 0 and True is 1. The result is kept in
  // fBooleanType.
  fBooleanType = DeclareTypeText("Boolean", "(False, True)");
  // These boolean types are enumerations given by their highest value alone, with no member names:
  // 2147483647, 65535 and 255. Spelling std::pair on one entry gives the whole braced list its
  // element type.
  for (auto [name, high] :
       {std::pair{"LongBool", 2147483647u}, {"WordBool", 65535u}, {"ByteBool", 255u}})
    AddType(std::make_unique<TPSEnumType>(high), name);
  // Five names, from AnsiString to tbtString, share the base type String, yet each is declared by
  // its own DeclareType call and not as an alias.
  for (auto [name, bt] : {std::pair{"Char", TPSBaseType::Char},
                          {"WideChar", TPSBaseType::WideChar},
                          {"WideString", TPSBaseType::WideString},
                          {"UnicodeString", TPSBaseType::UnicodeString},
                          {"AnsiString", TPSBaseType::String},
                          {"String", TPSBaseType::String},
                          {"NativeString", TPSBaseType::String},
                          {"AnyString", TPSBaseType::String},
                          {"tbtString", TPSBaseType::String},
                          {"ShortInt", TPSBaseType::S8},
                          {"Word", TPSBaseType::U16},
                          {"SmallInt", TPSBaseType::S16},
                          {"LongInt", TPSBaseType::S32},
                          {"___Pointer", TPSBaseType::Pointer},
                          {"LongWord", TPSBaseType::U32}})
    DeclareType(name, bt);
  // The target is written in upper case although it was declared as "LongInt", like the names
  // passed to LookupType below. LongInt and LongWord must already exist at this point.
  DeclareTypeAlias("Integer", "LONGINT");
  DeclareTypeAlias("Cardinal", "LONGWORD");
  // Kept apart from the list above because the two aliases have to come between them in the
  // declaration order. The '!' in the last name is no Pascal identifier character, so a script
  // can't spell that type.
  for (auto [name, bt] : {std::pair{"Int64", TPSBaseType::S64},
                          {"Single", TPSBaseType::Single},
                          {"Double", TPSBaseType::Double},
                          {"Extended", TPSBaseType::Extended},
                          {"Currency", TPSBaseType::Currency},
                          {"PChar", TPSBaseType::PChar},
                          {"Variant", TPSBaseType::Variant},
                          {"!NotificationVariant", TPSBaseType::NotificationVariant}})
    DeclareType(name, bt);
  // Covers the types declared so far. TVariantArray and the types after it are added later and get
  // no UseType call from this loop.
  for (auto& t : fTypes)
    UseType(t.get());
  fPointerType = LookupType("___POINTER");
  // Requested by base type and not by name, unlike the pointer and variant types around it.
  fStringType = AnonymousType(TPSBaseType::String);
  fVariantType = LookupType("VARIANT");
  fNotificationType = LookupType("!NOTIFICATIONVARIANT");
  fS32Type = AnonymousType(TPSBaseType::S32);
  fU32Type = AnonymousType(TPSBaseType::U32);
  // Needs fVariantType, which is set a few lines above, as its element type.
  AddType(std::make_unique<TPSArrayType>(fVariantType), "TVariantArray");
  // Must exist before DeclarePredefinedProcs, where VarType returns it, and before the constants
  // that are typed with it.
  DeclareTypeAlias("TVarType", "WORD");
  DeclareTypeText("TIFException", kExceptionKinds);
  // The result is kept because IDispatch names it as its parent. IInterface below is a separate
  // declaration without a parent, and nothing derives from it here.
  TPSInterface* unknown = DeclareInterface(nullptr, kIUnknownGuid, "IUnknown");
  DeclareInterface(nullptr, kIUnknownGuid, "IInterface");
  TPSInterface* dispatch = DeclareInterface(unknown, kIDispatchGuid, "IDispatch");
  // Of the three interfaces, this one alone has its type marked with ExportName here. The same
  // type is then cached in fIDispatchType.
  dispatch->Type->ExportName = true;
  fIDispatchType = dispatch->Type;
}

void TPSPascalCompiler::DeclarePredefinedProcs() {
  // The two lists go through different parsers, so a declaration must stay in the list whose
  // grammar it needs. Moving one across also changes its place in the order.
  for (std::string_view d : kBasicProcs)
    DeclareBasicFunction(d);
  for (std::string_view d : kFullProcs)
    DeclareFunction(d);
}

// Builds routines the declaration text can't fully express. The first group is parsed with its
// typed parameters and then extended; the second is parsed under an ordinary name and registered
// under an internal one.
void TPSPascalCompiler::DeclareUntypedHelpers() {
  for (const auto& u : kUntypedProcs) {
    // The routine is already registered when this returns. The changes below are made in place
    // through the returned pointer.
    TPSRegProc* rp = DeclareBasicFunction(u.Declaration);
    // Starts with the one untyped parameter each row has. Just its name and mode are filled in,
    // and no type is assigned.
    std::vector<TPSParameterDecl> untyped(1);
    untyped[0].OrgName = std::string(u.FirstParam);
    untyped[0].Mode = u.FirstIsVar ? TPSParameterMode::pmInOut : TPSParameterMode::pmIn;
    if (!u.SecondParam.empty()) {
      untyped.emplace_back();
      untyped[1].OrgName = std::string(u.SecondParam);
    }
    // Inserting at the front keeps the typed parameters behind the untyped ones. Include has no
    // typed ones, so its list becomes s, m.
    rp->Decl.Params.insert(rp->Decl.Params.begin(), untyped.begin(), untyped.end());
    // The descriptor is derived from the declaration, so it has to be computed again after the
    // insertion; otherwise it would describe the routine without its untyped parameters.
    rp->ImportDecl = ImportDescriptor(rp->Decl);
  }
  // The '!' names can't be written in a declaration, so each routine is parsed as Assigned or _T
  // first. Sharing _T is harmless because the name is replaced before registration.
  for (auto [internal, decl] :
       {std::pair{"!ASSIGNED", "function Assigned(I: Longint): Boolean;"},
        {"!NOTIFICATIONVARIANTSET", "procedure _T(Name: tbtString; v: Variant);"},
        {"!NOTIFICATIONVARIANTGET", "function _T(Name: tbtString): Variant;"}}) {
    auto rp = std::make_unique<TPSRegProc>();
    // ParseDeclaration requires this output argument; its value isn't used here.
    bool isConstructor = false;
    ParseDeclaration(decl, false, false, rp->ProcName, rp->Decl, isConstructor);
    // Has to follow the parse, which receives ProcName to fill in, and precede AddRegProc, so that
    // the routine is registered under its internal name.
    rp->ProcName.Set(internal);
    rp->ImportDecl = ImportDescriptor(rp->Decl);
    // Ownership passes to the compiler, so rp must not be used after this line.
    AddRegProc(std::move(rp));
  }
}

void TPSPascalCompiler::DeclareVarTypeConstants() {
  // Looked up once for the whole table. It relies on DeclarePredefinedTypes having declared the
  // alias.
  TPSType* varType = LookupType("TVARTYPE");
  // Each constant is created with the type and then given its number, so varArray becomes a
  // TVarType constant with value 8192.
  for (const auto& c : kVarTypeConstants)
    DeclareConstant(c.Name, varType)->SetInt(c.Value);
}

}  // namespace tarvo::compiler
