// Registration of TParser.
#include "engine/classlib/parserreg.h"

#include "engine/classlib/memberargs.h"
#include "engine/classlib/parser.h"

namespace tarvo::classlib {

using executor::TPSExec;
using executor::TPSValueRef;

namespace {

// Makes TParser usable from scripts in two halves: DeclareTParser gives the compiler the
// signatures, and BindTParser gives the run-time class the functions to call. Each function takes
// the object from self, reads its arguments by position, calls the parser and writes any answer to
// result. The two halves meet only through member names and argument order, so a change to a
// signature must be made in both. Errors raised by the parser pass through these functions
// uncaught.
TParser& Parser(void* self) {
  return SelfAs<TParser>(self);
}

char CharArg(TMemberArgs a, size_t i) {
  // Keeps only the low eight bits, as the parser compares tokens as single bytes: 321 would arrive
  // as 65, the letter A.
  return static_cast<char>(executor::ReadUInt32(a[i].Data, a[i].Type));
}

void* CreateParser(TPSExec&, const executor::TPSRuntimeClass&, TMemberArgs a) {
  // The constructor reads the stream and scans the first token, so Create itself can raise
  // EParserError; the language then releases the memory of the half-made object. On success the
  // new parser leaves here as a plain pointer that nothing in these bindings deletes.
  return executor::ObjectValue(new TParser(RequiredObjectArg<TStream>(a, 0, "Stream")));
}

bool ParserCheckToken(TPSExec&, void* self, TMemberArgs a, TPSValueRef) {
  Parser(self).CheckToken(CharArg(a, 0));
  return true;
}
bool ParserCheckTokenSymbol(TPSExec&, void* self, TMemberArgs a, TPSValueRef) {
  Parser(self).CheckTokenSymbol(TextArg(a, 0));
  return true;
}
bool ParserError(TPSExec&, void* self, TMemberArgs a, TPSValueRef) {
  // Error is marked noreturn, so control does not reach the end of the function and no return
  // value is needed. The same holds for ErrorStr below.
  Parser(self).Error(IntArg(a, 0));
}
bool ParserErrorStr(TPSExec&, void* self, TMemberArgs a, TPSValueRef) {
  Parser(self).ErrorStr(TextArg(a, 0));
}
bool ParserHexToBinary(TPSExec&, void* self, TMemberArgs a, TPSValueRef) {
  // The stream argument receives the decoded bytes; it is not the stream the parser was made from,
  // whose text has already been copied.
  Parser(self).HexToBinary(RequiredObjectArg<TStream>(a, 0, "Stream"));
  return true;
}
bool ParserNextToken(TPSExec&, void* self, TMemberArgs, TPSValueRef result) {
  // Goes through unsigned char because char may be signed: a byte of 0xE9 then reaches the script
  // as 233 and not as -23.
  SetInt(result, static_cast<unsigned char>(Parser(self).NextToken()));
  return true;
}
bool ParserSourcePos(TPSExec&, void* self, TMemberArgs, TPSValueRef result) {
  SetInt(result, Parser(self).SourcePos());
  return true;
}
bool ParserTokenComponentIdent(TPSExec&, void* self, TMemberArgs, TPSValueRef result) {
  // Changes the parser as well as answering: the current token afterwards covers the whole dotted
  // name, so a following TokenString returns the same text.
  SetText(result, Parser(self).TokenComponentIdent());
  return true;
}
bool ParserTokenFloat(TPSExec&, void* self, TMemberArgs, TPSValueRef result) {
  // Written straight from the long double, with no narrowing to double on this side of the call.
  executor::WriteFloat(result.Data, result.Type, Parser(self).TokenFloat());
  return true;
}
bool ParserTokenInt(TPSExec&, void* self, TMemberArgs, TPSValueRef result) {
  SetInt(result, Parser(self).TokenInt());
  return true;
}
bool ParserTokenString(TPSExec&, void* self, TMemberArgs, TPSValueRef result) {
  SetText(result, Parser(self).TokenString());
  return true;
}
bool ParserTokenSymbolIs(TPSExec&, void* self, TMemberArgs a, TPSValueRef result) {
  SetBool(result, Parser(self).TokenSymbolIs(TextArg(a, 0)));
  return true;
}
bool ParserSourceLine(TPSExec&, void* self, TMemberArgs, TPSValueRef result) {
  SetInt(result, Parser(self).SourceLine());
  return true;
}
bool ParserToken(TPSExec&, void* self, TMemberArgs, TPSValueRef result) {
  // Needs the same widening as NextToken, so that both give a script equal values for the same
  // token.
  SetInt(result, static_cast<unsigned char>(Parser(self).Token()));
  return true;
}

}  // namespace

void DeclareTParser(compiler::TPSPascalCompiler& c) {
  // The parent matches the one named in kParserClass, so compiler and run time agree on where the
  // class descends from.
  compiler::TPSCompileTimeClass* cl = c.DeclareClass(c.LookupClass("TObject"), "TParser");
  cl->DeclareMethod("constructor Create(Stream:TStream)");
  cl->DeclareMethod("procedure CheckToken(t:char)");
  cl->DeclareMethod("procedure CheckTokenSymbol(s:string)");
  cl->DeclareMethod("procedure Error(Ident:Integer)");
  cl->DeclareMethod("procedure ErrorStr(Message:String)");
  cl->DeclareMethod("procedure HexToBinary(Stream:TStream)");
  cl->DeclareMethod("function NextToken:Char");
  cl->DeclareMethod("function SourcePos:LongInt");
  cl->DeclareMethod("function TokenComponentIdent:String");
  cl->DeclareMethod("function TokenFloat:Extended");
  cl->DeclareMethod("function TokenInt:LongInt");
  cl->DeclareMethod("function TokenString:String");
  cl->DeclareMethod("function TokenSymbolIs(S:String):Boolean");
  // SourceLine and Token are declared as properties, so they are bound below with property helpers
  // and not as methods.
  cl->DeclareProperty("SourceLine", "Integer", 1);
  cl->DeclareProperty("Token", "Char", 1);
}

void BindTParser(executor::TPSRuntimeClassImporter& ri) {
  executor::TPSRuntimeClass& rc = ri.Add(kParserClass);
  rc.RegisterConstructor("Create", CreateParser);
  rc.RegisterMethod("CheckToken", ParserCheckToken);
  rc.RegisterMethod("CheckTokenSymbol", ParserCheckTokenSymbol);
  rc.RegisterMethod("Error", ParserError);
  rc.RegisterMethod("ErrorStr", ParserErrorStr);
  rc.RegisterMethod("HexToBinary", ParserHexToBinary);
  rc.RegisterMethod("NextToken", ParserNextToken);
  rc.RegisterMethod("SourcePos", ParserSourcePos);
  rc.RegisterMethod("TokenComponentIdent", ParserTokenComponentIdent);
  rc.RegisterMethod("TokenFloat", ParserTokenFloat);
  rc.RegisterMethod("TokenInt", ParserTokenInt);
  rc.RegisterMethod("TokenString", ParserTokenString);
  rc.RegisterMethod("TokenSymbolIs", ParserTokenSymbolIs);
  // The null pointer stands in the writer's place: there is no function that sets the line or the
  // token, since both change only as the parser scans.
  rc.RegisterPropertyHelper(ParserSourceLine, nullptr, "SourceLine");
  rc.RegisterPropertyHelper(ParserToken, nullptr, "Token");
}

}  // namespace tarvo::classlib
