// The predefined types, procedures and constants every compilation starts with. ORDER MATTERS:
// type numbers, and so every container, follow the order of these declarations.
#include "engine/compiler/codegen.h"
#include "engine/compiler/compiler.h"
#include "engine/executor/pshelpers.h"

namespace tarvo::compiler {

namespace {

// Parsed as an ordinary enumeration declaration when TIFException is declared, so a name's place
// in the list is its ordinal, counted from 0: ErNoError is 0, ErOutOfRange 10, ErDivideByZero 15
// and erCustomError 24. Inserting or moving a name renumbers the ones behind it. The adjacent
// literals join into one text, so each piece must end with its comma; a missing blank between two
// pieces does no harm.
constexpr std::string_view kExceptionKinds =
    "(ErNoError, erCannotImport, erInvalidType, ErInternalError, erInvalidHeader, erInvalidOpcode, "
    "erInvalidOpcodeParameter, erNoMainProc, erOutOfGlobalVarsRange, erOutOfProcRange, "
    "ErOutOfRange, "
    "erOutOfStackRange, ErTypeMismatch, erUnexpectedEof, erVersionError, ErDivideByZero, "
    "ErMathError,"
    "erCouldNotCallProc, erOutofRecordRange, erOutOfMemory, erException, erNullPointerException, "
    "erNullVariantError, erInterfaceNotSupported, erCustomError)";

// Used for both IUnknown and IInterface, which are declared as two root interfaces with the same
// identifier.
constexpr std::array<uint8_t, 16> kIUnknownGuid = {0,    0, 0, 0, 0, 0, 0, 0,
                                                   0xC0, 0, 0, 0, 0, 0, 0, 0x46};
// Identifies IDispatch, the one interface declared here that has a parent.
constexpr std::array<uint8_t, 16> kIDispatchGuid = {0,    4, 2, 0, 0, 0, 0, 0,
                                                    0xC0, 0, 0, 0, 0, 0, 0, 0x46};

// A procedure of the run-time library: its declaration, its page in the reference and its
// description.
struct TPredefinedProc {
  // A complete routine header in script syntax, ending in a semicolon. Its type names must already
  // be declared when the header is resolved. Letter case is free, so 'Function' and 'function'
  // both occur. The view points at a string literal, which lives as long as the program.
  std::string_view Declaration;
  // Copied to RegistrationGroup just before the entry is declared. Groups may alternate within a
  // table, as StrToFloat returns to the text group after Abs.
  std::string_view Group;
  // Stored on the object that the declaring call returns, so it is no part of the parsed header.
  std::string_view Doc;
};

// ORDER: the procedures every script may call, basic grammar.
constexpr TPredefinedProc kBasicProcs[] = {
    {"function IntToStr(i: Int64): String;", "Text and numbers",
     "The decimal text of i: IntToStr(-42) is '-42'."},
    {"function StrToInt(s: String): Longint;", "Text and numbers",
     "The integer that the text s holds, written without blanks. A text that is no integer, or "
     "one beyond the range of Longint, stops the script with a run-time error; use StrToIntDef to "
     "get a default instead."},
    {"function StrToIntDef(s: String; def: Longint): Longint;", "Text and numbers",
     "The integer that the text s holds, or def when s is no integer within the range of Longint."},
    {"function Copy(s: AnyString; iFrom, iCount: Longint): AnyString;", "Text and numbers",
     "iCount characters of s from position iFrom on (positions count from 1); fewer when s ends "
     "first, empty when iFrom is past its end. Copy('abcdef', 2, 3) is 'bcd'."},
    {"function Pos(SubStr, S: AnyString): Longint;", "Text and numbers",
     "The position (from 1) of the first occurrence of SubStr in S, compared exactly; 0 when there "
     "is none. Pos('cd', 'abcdef') is 3."},
    {"procedure Delete(var s: AnyString; ifrom, icount: Longint);", "Text and numbers",
     "Removes icount characters from the variable s, starting at position ifrom; positions past "
     "the end remove nothing."},
    {"procedure Insert(s: AnyString; var s2: AnyString; iPos: Longint);", "Text and numbers",
     "Inserts the text s into the variable s2 before position iPos; a position past the end "
     "appends it."},
    {"Function StrGet(var S : String; I : Integer) : Char;", "Text and numbers",
     "The character at position I of S, what S[I] reads. A position outside 1 to Length(S) stops "
     "the script with the run-time error 'Out of string range'."},
    {"Function StrGet2(S : String; I : Integer) : Char;", "Text and numbers",
     "As StrGet, for a value that is no variable: the character at position I of S; 'Out of string "
     "range' outside 1 to Length(S)."},
    {"procedure StrSet(c : Char; I : Integer; var s : String);", "Text and numbers",
     "Stores the character c at position I of the variable s, what s[I] := c does; 'Out of string "
     "range' outside 1 to Length(s)."},
    {"Function WStrGet(var S : AnyString; I : Integer) : WideChar;", "Text and numbers",
     "The character at position I of a wide text S; 'Out of string range' outside 1 to Length(S)."},
    {"procedure WStrSet(c : AnyString; I : Integer; var s : AnyString);", "Text and numbers",
     "Stores the first character of c at position I of the wide text variable s; 'Out of string "
     "range' outside 1 to Length(s)."},
    {"Function AnsiUppercase(s : String) : String;", "Text and numbers",
     "s in upper case by the rules of the system's locale."},
    {"Function AnsiLowercase(s : String) : String;", "Text and numbers",
     "s in lower case by the rules of the system's locale."},
    {"Function Uppercase(s : AnyString) : AnyString;", "Text and numbers",
     "s with the letters a to z made upper case; other characters stay as they are."},
    {"Function Lowercase(s : AnyString) : AnyString;", "Text and numbers",
     "s with the letters A to Z made lower case; other characters stay as they are."},
    {"Function Trim(s : AnyString) : AnyString;", "Text and numbers",
     "s without the blanks and control characters at its start and end."},
    {"Function Sin(e : Extended) : Extended;", "Maths", "The sine of e (in radians)."},
    {"Function Cos(e : Extended) : Extended;", "Maths", "The cosine of e (in radians)."},
    {"Function Sqrt(e : Extended) : Extended;", "Maths",
     "The square root of e; not a number for a negative e."},
    {"Function Round(e : Extended) : Longint;", "Maths",
     "e rounded to the nearest whole number, halves to the even one: Round(2.5) is 2 and "
     "Round(3.5) is 4."},
    {"Function Trunc(e : Extended) : Longint;", "Maths",
     "The whole-number part of e, rounded towards zero: Trunc(-2.7) is -2."},
    {"Function Int(e : Extended) : Extended;", "Maths",
     "The whole-number part of e as a real number."},
    {"Function Pi : Extended;", "Maths", "The number pi, 3.14159..."},
    {"Function Abs(e : Extended) : Extended;", "Maths",
     "The absolute value of e, as a real number."},
    {"function StrToFloat(s: String): Extended;", "Text and numbers",
     "The real number that the text s holds, with '.' as the decimal separator. A text that is no "
     "number stops the script with the run-time error 'Invalid float'."},
    {"Function FloatToStr(e : Extended) : String;", "Text and numbers",
     "The decimal text of e with up to 15 significant digits, in exponent form (1E20, 1E-5) when "
     "the plain form would need more: FloatToStr(0.5) is '0.5'."},
    {"Function Padl(s : AnyString;I : longInt) : AnyString;", "Text and numbers",
     "s with blanks added at its start to make it I characters long; a longer s is left as it is."},
    {"Function Padr(s : AnyString;I : longInt) : AnyString;", "Text and numbers",
     "s with blanks added at its end to make it I characters long; a longer s is left as it is."},
    {"Function Padz(s : AnyString;I : longInt) : AnyString;", "Text and numbers",
     "s with zeros added at its start to make it I characters long: Padz('7', 3) is '007'."},
    {"Function Replicate(c : char;I : longInt) : String;", "Text and numbers",
     "A text of I times the character c."},
    {"Function StringOfChar(c : char;I : longInt) : String;", "Text and numbers",
     "A text of I times the character c: StringOfChar('-', 3) is '---'."},
    {"procedure RaiseLastException;", "Exceptions",
     "Inside an except section, raises the caught exception again, as if it had not been caught; "
     "outside one it does nothing."},
    {"procedure RaiseException(Ex: TIFException; Param: String);", "Exceptions",
     "Raises a run-time error of the kind Ex with the text Param; RaiseException(erCustomError, "
     "'message') raises an error whose text is the message. An error nobody catches stops the "
     "script with exit status 2."},
    {"function ExceptionType: TIFException;", "Exceptions",
     "Inside an except section, the kind of the exception caught (ErDivideByZero, erCustomError, "
     "...)."},
    {"function ExceptionParam: String;", "Exceptions",
     "Inside an except section, the text that came with the exception caught (the message of "
     "RaiseException)."},
    {"function ExceptionProc: Cardinal;", "Exceptions",
     "The number of the procedure that owns the innermost try block; scripts seldom need it."},
    {"function ExceptionPos: Cardinal;", "Exceptions",
     "The position field of the innermost exception handler; scripts seldom need it."},
    {"function ExceptionToString(er: TIFException; Param: String): String;", "Exceptions",
     "The text a run-time error of kind er with the text Param shows: "
     "ExceptionToString(ErTypeMismatch, '') is 'Type Mismatch', and for erCustomError the text is "
     "Param itself."},
    {"function StrToInt64(s: String): int64;", "Text and numbers",
     "The 64-bit integer that the text s holds; a text that is no such integer stops the script "
     "with a run-time error."},
    {"function Int64ToStr(i: Int64): String;", "Text and numbers",
     "The decimal text of the 64-bit integer i."},
    {"function StrToInt64Def(s: String; def: int64): int64;", "Text and numbers",
     "The 64-bit integer that the text s holds, or def when it holds none."},
};

// ORDER: the same, full grammar.
constexpr TPredefinedProc kFullProcs[] = {
    {"Function VarArrayGet(var S : Variant; I : Integer) : Variant;", "Variants",
     "The element I of the variant array S."},
    {"procedure VarArraySet(c : Variant; I : Integer; var s : Variant);", "Variants",
     "Stores c as the element I of the variant array s."},
    {"function Unassigned: Variant;", "Variants",
     "The empty variant, which VarIsEmpty recognises."},
    {"function VarIsEmpty(const V: Variant): Boolean;", "Variants",
     "True when V holds no value (it is unassigned)."},
    {"function Null: Variant;", "Variants", "The null variant, which VarIsNull recognises."},
    {"function VarIsNull(const V: Variant): Boolean;", "Variants",
     "True when V is the null variant."},
    {"function VarType(const V: Variant): TVarType;", "Variants",
     "The kind of value V holds, as one of the var constants (varInteger, varString, ...), with "
     "varArray added for an array."},
    {"function IDispatchInvoke(Self: IDispatch; PropertySet: Boolean; const Name: String; Par: "
     "array of variant): "
     "variant;",
     "Variants",
     "Calls the method or property Name of the automation object Self with the arguments Par (a "
     "property is set when PropertySet is True). Linux has no automation objects, so no script "
     "there has an IDispatch value to pass."},
};

// A routine whose parameters are untyped ([untyped] bit i set: parameter i takes any type).
struct UntypedProc {
  // Holds only the typed parameters, because script syntax as used here has no way to write the
  // untyped ones in front. 'procedure Dec;' therefore stands for a routine that takes one
  // argument, x.
  std::string_view Declaration;
  // Always present in this table, since DeclareUntypedHelpers inserts a first parameter without
  // testing for an empty name.
  std::string_view FirstParam;  // name of the untyped first parameter
  // True makes the first parameter pmInOut, as SetLength, Inc and Include need because they change
  // their argument; false makes it pmIn, as for Length or SizeOf.
  bool FirstIsVar;
  // Used by Include and Exclude for the element m. There is no flag for its mode: the parameter
  // keeps whatever mode a new TPSParameterDecl starts with.
  std::string_view SecondParam;  // a second untyped parameter, or empty
  // Stored on the registered routine. It can mention the untyped parameters by name, although the
  // declaration text does not show them.
  std::string_view Doc;
};

// ORDER: routines whose first parameters are untyped; the declaration gives the typed rest.
constexpr UntypedProc kUntypedProcs[] = {
    {"function GetArrayLength: integer;",
     "arr",
     false,
     {},
     "The number of elements of the array arr; the same as Length(arr)."},
    {"procedure SetArrayLength(count: Longint);",
     "arr",
     true,
     {},
     "Makes the dynamic array arr count elements long; the same as SetLength(arr, count)."},
    {"Function Length: Integer;",
     "s",
     false,
     {},
     "The number of characters of a text, or of elements of an array."},
    {"procedure SetLength(NewLength: Longint);",
     "s",
     true,
     {},
     "Makes the text or dynamic array variable s NewLength long, keeping what fits; new elements "
     "are empty or zero."},
    {"Function Low: Int64;",
     "x",
     false,
     {},
     "The lowest index or value of x: 0 for a dynamic array, 1 for a text, the first element of a "
     "static array, the smallest value of an ordinal type."},
    {"Function High: Int64;",
     "x",
     false,
     {},
     "The highest index or value of x: Length - 1 for a dynamic array, Length for a text, the last "
     "element of a static array, the largest value of an ordinal type."},
    {"procedure Dec;", "x", true, {}, "Decreases the ordinal variable x by one."},
    {"procedure Inc;", "x", true, {}, "Increases the ordinal variable x by one."},
    {"procedure Include;", "s", true, "m", "Adds the element m to the set variable s."},
    {"procedure Exclude;", "s", true, "m", "Removes the element m from the set variable s."},
    {"Function SizeOf: Longint;",
     "Data",
     false,
     {},
     "The number of bytes a value of the type of Data takes: 4 for an Integer, 12 for a record of "
     "an Integer and a Double."},
};

// Ties a description to a type through its name alone. The name is upper-cased before the search,
// so its letter case does not matter, but its spelling must match a declared type or the set-up
// throws.
struct TTypeDoc {
  std::string_view Name;
  std::string_view Doc;
};

// The descriptions of the predefined types, by name; every type declared below has one.
constexpr TTypeDoc kTypeDocs[] = {
    {"Byte", "A whole number from 0 to 255."},
    {"Boolean", "False or True. Conditions of if, while and repeat must be Boolean."},
    {"LongBool",
     "A Boolean kept in 32 bits, for routines of shared libraries; any value but 0 is true."},
    {"WordBool", "A Boolean kept in 16 bits, for routines of shared libraries."},
    {"ByteBool", "A Boolean kept in 8 bits, for routines of shared libraries."},
    {"Char", "One 8-bit character, written 'a' or #97. A String is a sequence of them."},
    {"WideChar", "One 16-bit character of a WideString."},
    {"WideString", "A text of 16-bit characters; assignments convert between it and String."},
    {"UnicodeString", "A text of 16-bit characters, as WideString."},
    {"AnsiString", "The same as String."},
    {"String",
     "A text of 8-bit characters (bytes) of any length, counted from 1; the texts of the built-in "
     "routines are UTF-8. Written in single quotes, with '' for a quote inside."},
    {"NativeString", "The same as String."},
    {"AnyString",
     "In a routine's declaration: a parameter that takes a String or a WideString, and a result of "
     "the same kind."},
    {"tbtString", "The same as String."},
    {"ShortInt", "A whole number from -128 to 127."},
    {"Word", "A whole number from 0 to 65535."},
    {"SmallInt", "A whole number from -32768 to 32767."},
    {"LongInt", "A whole number from -2147483648 to 2147483647."},
    {"___Pointer", "An untyped pointer, used inside the run-time library only."},
    {"LongWord", "A whole number from 0 to 4294967295."},
    {"Integer",
     "The same as LongInt: a 32-bit whole number. / of two Integers is integer division."},
    {"Cardinal", "The same as LongWord: a 32-bit whole number without sign."},
    {"Int64", "A whole number from -9223372036854775808 to 9223372036854775807."},
    {"Single", "A real number with about 7 significant digits."},
    {"Double", "A real number with about 15 significant digits."},
    {"Extended",
     "A real number with about 19 significant digits; the routines of the maths group take and "
     "give it."},
    {"Currency", "A fixed-point number with four decimals, for money."},
    {"PChar",
     "A pointer to a zero-ended text, for routines of shared libraries; a String converts to it."},
    {"Variant",
     "A value of any of the simple types, that knows its kind (see VarType); also Null and "
     "unassigned."},
    {"TVariantArray", "A dynamic array of Variant values."},
    {"TVarType",
     "The kind of value a Variant holds, as VarType gives it (a Word; see the var constants)."},
    {"TIFException",
     "The kinds of run-time error, as ExceptionType gives them and RaiseException takes them: "
     "ErDivideByZero, ErOutOfRange, ErTypeMismatch, erOutOfMemory, erNullPointerException, "
     "erCustomError (a script's own) and others."},
    {"IUnknown", "The interface every interface descends from."},
    {"IInterface", "The same as IUnknown."},
    {"IDispatch",
     "An automation interface, called by name through late binding. Linux has no automation "
     "objects."},
};

// One named constant of type TVarType. That type is an alias of Word, so Value has to stay within
// 0 to 65535 although the field is an int.
struct VarTypeConstant {
  std::string_view Name;
  int Value;
  std::string_view Doc;
};

// The kinds lie below 4096 and the two flags above, so varTypeMask separates them: a variant array
// of 32-bit integers gives 8192 + 3 = 8195, and 8195 and 4095 is 3 again. A new kind must fit
// under the mask. The numbers have gaps (13 is followed by 16, 20 by 256), so a value is no index
// into this table.
constexpr VarTypeConstant kVarTypeConstants[] = {
    {"varEmpty", 0, "VarType of a variant that holds an unassigned variant."},
    {"varNull", 1, "VarType of a variant that holds the null variant."},
    {"varSmallInt", 2, "VarType of a variant that holds a 16-bit integer."},
    {"varInteger", 3, "VarType of a variant that holds a 32-bit integer."},
    {"varSingle", 4, "VarType of a variant that holds a Single."},
    {"varDouble", 5, "VarType of a variant that holds a Double."},
    {"varCurrency", 6, "VarType of a variant that holds a Currency."},
    {"varDate", 7, "VarType of a variant that holds a date and time."},
    {"varOleStr", 8, "VarType of a variant that holds a wide text."},
    {"varDispatch", 9, "VarType of a variant that holds an automation object."},
    {"varError", 10, "VarType of a variant that holds an error code."},
    {"varBoolean", 11, "VarType of a variant that holds a Boolean."},
    {"varVariant", 12, "VarType of a variant that holds a variant (inside arrays)."},
    {"varUnknown", 13, "VarType of a variant that holds an interface."},
    {"varShortInt", 16, "VarType of a variant that holds an 8-bit integer."},
    {"varByte", 17, "VarType of a variant that holds a Byte."},
    {"varWord", 18, "VarType of a variant that holds a Word."},
    {"varLongWord", 19, "VarType of a variant that holds a 32-bit unsigned integer."},
    {"varInt64", 20, "VarType of a variant that holds a 64-bit integer."},
    {"varString", 256, "VarType of a variant that holds a text."},
    {"varTypeMask", 4095,
     "The bits of a VarType result that give the kind of value: VarType(v) and varTypeMask."},
    {"varArray", 8192, "Added to a VarType result for a variant array."},
    {"varByRef", 16384, "Added to a VarType result for a variant that refers to a value."},
};

}  // namespace

// Runs the four steps in dependency order. The routine headers name types such as TIFException,
// TVarType and IDispatch, and the constants look up TVARTYPE, so the types have to come first.
// Swapping steps would also change the order of registration.
void TPSPascalCompiler::DeclarePredefined() {
  DeclarePredefinedTypes();
  DeclarePredefinedProcs();
  DeclareUntypedHelpers();
  DeclareVarTypeConstants();
}

// Builds the types in stages: simple types first, then the cached pointers to some of them, then
// the types built from those, and the descriptions last. A new type belongs in the stage where
// what it refers to already exists, and a change of place changes the order of declaration.
void TPSPascalCompiler::DeclarePredefinedTypes() {
  // RegistrationGroup is state of the compiler object that stays in force until the next
  // assignment, so this one value covers the whole method.
  RegistrationGroup = "Types";
  DeclareType("Byte", TPSBaseType::U8);
  // Boolean is a real enumeration made from its text, so False is 0 and True is 1. The result is
  // kept because the compiler needs the type itself, not just its name.
  fBooleanType = DeclareTypeText("Boolean", "(False, True)");
  // These three are enumerations without named elements, given only their highest ordinal:
  // 2147483647, 65535 and 255, for 32, 16 and 8 bits. The first entry must keep its explicit
  // std::pair, since the element type of the braced list is deduced from it and the plain entries
  // convert to that type.
  for (auto [name, high] :
       {std::pair{"LongBool", 2147483647u}, {"WordBool", 65535u}, {"ByteBool", 255u}})
    AddType(std::make_unique<TPSEnumType>(high), name);
  // Several names share one base type here: AnsiString, String, NativeString, AnyString and
  // tbtString are each declared with TPSBaseType::String. As above, only the first entry fixes the
  // pair type of the list. The order of the entries is the order of declaration, so add to it with
  // care.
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
  // The targets are given by their upper-cased names and were declared in the loop just above; the
  // aliases have to stay below it.
  DeclareTypeAlias("Integer", "LONGINT");
  DeclareTypeAlias("Cardinal", "LONGWORD");
  // '!NotificationVariant' starts with a character that cannot begin an identifier, so no script
  // can write the name or collide with it. The compiler reaches the type through fNotificationType
  // instead.
  for (auto [name, bt] : {std::pair{"Int64", TPSBaseType::S64},
                          {"Single", TPSBaseType::Single},
                          {"Double", TPSBaseType::Double},
                          {"Extended", TPSBaseType::Extended},
                          {"Currency", TPSBaseType::Currency},
                          {"PChar", TPSBaseType::PChar},
                          {"Variant", TPSBaseType::Variant},
                          {"!NotificationVariant", TPSBaseType::NotificationVariant}})
    DeclareType(name, bt);
  // Reaches only the types that fTypes holds at this moment. The ones declared further down, such
  // as TIFException and the interfaces, are not passed to UseType here, so moving a declaration
  // across this loop changes its treatment as well as its order.
  for (auto& t : fTypes)
    UseType(t.get());
  // Lookups take the upper-cased name, so '___Pointer' is searched as '___POINTER'. The cached
  // pointers are plain, non-owning ones into types declared above.
  fPointerType = LookupType("___POINTER");
  // String, S32 and U32 are requested by base type through AnonymousType rather than by a script
  // name, unlike the variant and pointer types around them.
  fStringType = AnonymousType(TPSBaseType::String);
  // Must be set before TVariantArray is created below, which takes this pointer as its element
  // type.
  fVariantType = LookupType("VARIANT");
  fNotificationType = LookupType("!NOTIFICATIONVARIANT");
  fS32Type = AnonymousType(TPSBaseType::S32);
  fU32Type = AnonymousType(TPSBaseType::U32);
  // The array type is created directly and given its name by AddType, which takes over ownership.
  AddType(std::make_unique<TPSArrayType>(fVariantType), "TVariantArray");
  // DeclareVarTypeConstants later looks this name up as 'TVARTYPE' to give the var constants their
  // type.
  DeclareTypeAlias("TVarType", "WORD");
  // Goes through the same text route as Boolean, so the ordinals come from the order of the names
  // in kExceptionKinds.
  DeclareTypeText("TIFException", kExceptionKinds);
  // A null parent makes this a root interface. The result is kept only because IDispatch needs it
  // as its parent.
  TPSInterface* unknown = DeclareInterface(nullptr, kIUnknownGuid, "IUnknown");
  // Declared as a second root with the same identifier, not as a child of IUnknown or through
  // DeclareTypeAlias.
  DeclareInterface(nullptr, kIUnknownGuid, "IInterface");
  // Has IUnknown as its parent, so it cannot be declared before it.
  TPSInterface* dispatch = DeclareInterface(unknown, kIDispatchGuid, "IDispatch");
  // Set on IDispatch alone among the types declared here.
  dispatch->Type->ExportName = true;
  fIDispatchType = dispatch->Type;
  // Runs last so that the types it describes exist. The check goes one way: a description without
  // a type is an error, while a type without a description passes silently.
  for (const TTypeDoc& d : kTypeDocs) {
    std::string upper = executor::FastUppercase(d.Name);
    // The hash and the name are both made from the upper-cased text, so 'Byte' is searched as
    // 'BYTE'. Hashing the original spelling would make the two arguments disagree.
    TPSType* t = FindTypeNewest(executor::MakeHash(upper), upper);
    // A misspelled or removed type name in kTypeDocs therefore stops the set-up at once, and the
    // message carries the upper-cased name.
    if (!t) throw EPSCompilerRegistration("A description names the unknown type " + upper);
    t->Doc = d.Doc;
  }
}

// Declares the two tables one after the other, each from top to bottom, so the position of an
// entry decides its place in the registration order. Append with that in mind.
void TPSPascalCompiler::DeclarePredefinedProcs() {
  for (const TPredefinedProc& p : kBasicProcs) {
    // Set anew for each entry, before the declaring call, because neighbouring entries of the
    // table can belong to different groups.
    RegistrationGroup = p.Group;
    // Passes false explicitly, which sets the basic-grammar routines apart from the table below.
    // The returned object is used at once to attach the description.
    DeclareFunctionLater(p.Declaration, false)->Doc = p.Doc;
  }
  for (const TPredefinedProc& p : kFullProcs) {
    RegistrationGroup = p.Group;
    // Leaves the second argument at its default, as these headers need the full grammar:
    // IDispatchInvoke, for one, takes an 'array of variant'.
    DeclareFunctionLater(p.Declaration)->Doc = p.Doc;
  }
}

// Registers two sorts of routine that a plain header cannot express: those with untyped leading
// parameters, which are added after parsing, and internal ones whose names no script can write,
// which are renamed after parsing.
void TPSPascalCompiler::DeclareUntypedHelpers() {
  RegistrationGroup = "Arrays and ordinals";
  for (const auto& u : kUntypedProcs) {
    // At this point the routine has only its typed parameters: SetLength has NewLength but not yet
    // s. The object is already registered, so the steps below change it in place through the
    // returned pointer.
    TPSRegProc* rp = DeclareBasicFunction(u.Declaration);
    rp->Doc = u.Doc;
    // Starts with one element because a first untyped parameter is always added; a second is
    // appended only on demand.
    std::vector<TPSParameterDecl> untyped(1);
    untyped[0].OrgName = std::string(u.FirstParam);
    // Only name and mode are filled in. No type is assigned, and that is what leaves the parameter
    // untyped.
    untyped[0].Mode = u.FirstIsVar ? TPSParameterMode::pmInOut : TPSParameterMode::pmIn;
    // True for Include and Exclude, whose parameter lists become s, m.
    if (!u.SecondParam.empty()) {
      untyped.emplace_back();
      untyped[1].OrgName = std::string(u.SecondParam);
    }
    // Inserting at the front puts the untyped parameters before the typed ones and keeps their own
    // order: SetArrayLength goes from (count) to (arr, count). Appending instead would swap the
    // arguments that a script passes.
    rp->Decl.Params.insert(rp->Decl.Params.begin(), untyped.begin(), untyped.end());
    // The descriptor is derived from the parameter list, so it has to be made again after the
    // insertion; one made earlier would describe the routine without its untyped parameters.
    rp->ImportDecl = ImportDescriptor(rp->Decl);
  }
  for (auto [internal, decl] :
       {std::pair{"!ASSIGNED", "function Assigned(I: Longint): Boolean;"},
        {"!NOTIFICATIONVARIANTSET", "procedure _T(Name: tbtString; v: Variant);"},
        {"!NOTIFICATIONVARIANTGET", "function _T(Name: tbtString): Variant;"}}) {
    // Built by hand rather than through DeclareBasicFunction, so that the name can be changed
    // before registration.
    auto rp = std::make_unique<TPSRegProc>();
    // Filled by ParseDeclaration, which requires the argument; the value is not read afterwards,
    // as these headers are plain functions and procedures.
    bool isConstructor = false;
    ParseDeclaration(decl, false, false, rp->ProcName, rp->Decl, isConstructor);
    // Has to follow ParseDeclaration, which writes the name from the header into ProcName and
    // would overwrite an internal name set earlier.
    rp->ProcName.Set(internal);
    rp->ImportDecl = ImportDescriptor(rp->Decl);
    // Hands ownership to the compiler and leaves rp empty, so name, parameters and descriptor must
    // be complete before this call.
    AddRegProc(std::move(rp));
  }
}

// Needs TVarType to exist already. The type is looked up once and shared by the constants, which
// are declared in table order.
void TPSPascalCompiler::DeclareVarTypeConstants() {
  RegistrationGroup = "Variants";
  TPSType* varType = LookupType("TVARTYPE");
  for (const auto& c : kVarTypeConstants) {
    TPSConstant* constant = DeclareConstant(c.Name, varType);
    // The constant comes back with its type but still needs its value, which is stored here as an
    // integer: 8192 for varArray, for instance.
    constant->SetInt(c.Value);
    constant->Doc = c.Doc;
  }
  // Clears the group at the end of the predefined set, so that whatever is registered next does
  // not land under 'Variants'.
  RegistrationGroup = {};
}

}  // namespace tarvo::compiler
