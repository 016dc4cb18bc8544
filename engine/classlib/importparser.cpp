// TParser as scripts see it.
#include "engine/classlib/classdefs.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/parser.h"

namespace tarvo::classlib {

namespace {

using enum TBinding;

// The parser gets the script's own stream by reference, not a copy, so reading tokens moves that
// stream. The new object is wrapped as a script value at once, and the class passed in is not
// consulted.
void* CreateParser(TPSExec&, const executor::TPSRuntimeClass&, TPSParams params) {
  return executor::ObjectValue(new TParser(TArg<TStream&>::Get(params[0])));
}

// Making a parser already reads the first token, so a script tests Token before it calls
// NextToken; calling NextToken first would skip one. The Token... functions read the current
// token, and TokenComponentIdent also takes in the dotted parts after it. The headers must match
// the native members, since Call passes the parameters on.
constexpr TMethodDef kParserMethods[] = {
    {"constructor Create(Stream:TStream)", Constructor, nullptr, CreateParser},
    {"procedure CheckToken(t:char)", Static, Call<&TParser::CheckToken>},
    {"procedure CheckTokenSymbol(s:string)", Static, Call<&TParser::CheckTokenSymbol>},
    {"procedure Error(Ident:Integer)", Static, Call<&TParser::Error>},
    {"procedure ErrorStr(Message:String)", Static, Call<&TParser::ErrorStr>},
    {"procedure HexToBinary(Stream:TStream)", Static, Call<&TParser::HexToBinary>},
    {"function NextToken:Char", Static, Call<&TParser::NextToken>},
    {"function SourcePos:LongInt", Static, Call<&TParser::SourcePos>},
    {"function TokenComponentIdent:String", Static, Call<&TParser::TokenComponentIdent>},
    {"function TokenFloat:Extended", Static, Call<&TParser::TokenFloat>},
    {"function TokenInt:LongInt", Static, Call<&TParser::TokenInt>},
    {"function TokenString:String", Static, Call<&TParser::TokenString>},
    {"function TokenSymbolIs(S:String):Boolean", Static, Call<&TParser::TokenSymbolIs>},
};

// Both are read-only because they follow from where the parser stands; moving through the text is
// what changes them.
constexpr TPropertyDef kParserProperties[] = {
    {"SourceLine", "Integer", paReadOnly, Accessor, Call<&TParser::SourceLine>},
    {"Token", "Char", paReadOnly, Accessor, Call<&TParser::Token>},
};

// Texts are matched to members by name, so a renamed method needs its row here renamed too.
constexpr TDocDef kParserDocs[] = {
    {"",
     "Reads a text from a stream as tokens: symbols, strings, integers and floats, as in form "
     "files. Errors raise a run-time error whose text ends with ' on line N'."},
    {"Create", "Makes a parser over the rest of Stream and reads the first token."},
    {"CheckToken",
     "Raises a run-time error unless the current token is of kind t (toSymbol, toString, "
     "toInteger, toFloat or a character)."},
    {"CheckTokenSymbol",
     "Raises a run-time error unless the current token is the symbol s (any case)."},
    {"Error", "Raises the parser's run-time error for the message number Ident."},
    {"ErrorStr", "Raises a run-time error with Message and the current line."},
    {"HexToBinary",
     "Reads hexadecimal digits from the text and writes the bytes they stand for to Stream."},
    {"NextToken", "Moves to the next token and returns its kind (toEOF at the end)."},
    {"SourcePos", "The position of the current token in the stream."},
    {"TokenComponentIdent", "The current symbol with any dotted parts that follow (a.b.c)."},
    {"TokenFloat", "The current number token as a real number."},
    {"TokenInt", "The current integer token's value."},
    {"TokenString", "The text of the current token (a string token without its quotes)."},
    {"TokenSymbolIs", "True when the current token is the symbol S (any case)."},
    {"SourceLine", "The line of the current token, counted from 1."},
    {"Token",
     "The kind of the current token: toEOF, toSymbol, toString, toInteger, toFloat or the "
     "character itself."},
};

}  // namespace

// Gives the same constant object on each call, so callers may keep the reference. The instance
// maker is null, which leaves CreateParser as the way to make a parser: it cannot exist without a
// stream.
const TClassDef& ParserClassDef() {
  static constexpr TClassDef kDef{"TParser", "TObject",      &kParserClass,
                                  nullptr,   kParserMethods, kParserProperties,
                                  {},        coNone,         kParserDocs};
  return kDef;
}

}  // namespace tarvo::classlib
