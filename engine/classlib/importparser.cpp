// TParser as scripts see it.
#include "engine/classlib/classdefs.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/parser.h"

namespace tarvo::classlib {

namespace {

using enum TBinding;

// Exposes TParser to scripts: a constructor that builds a parser over a script's stream, token
// checks and readers bound directly to C++ members, and two read-only properties. CreateParser
// takes the stream by reference, so a nil stream raises EClassesError before any parser is made.
void* CreateParser(TPSExec&, const executor::TPSRuntimeClass&, TPSParams params) {
  return executor::ObjectValue(new TParser(TArg<TStream&>::Get(params[0])));
}

// The constructor leaves the call slot null and fills the maker slot after it. Create and
// HexToBinary name TStream, which is declared only when the library is registered with its stream
// classes.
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

constexpr TPropertyDef kParserProperties[] = {
    {"SourceLine", "Integer", paReadOnly, Accessor, Call<&TParser::SourceLine>},
    {"Token", "Char", paReadOnly, Accessor, Call<&TParser::Token>},
};

}  // namespace

const TClassDef& ParserClassDef() {
  // The null instance maker follows from the constructor: a TParser cannot exist without a stream.
  static constexpr TClassDef kDef{"TParser", "TObject",      &kParserClass,
                                  nullptr,   kParserMethods, kParserProperties};
  return kDef;
}

}  // namespace tarvo::classlib
