// Reading `external` texts of shared-library routines, the import declaration they become,
// and the messages a faulty text leaves.
#include "engine/compiler/dllexternal.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tarvo::compiler {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using executor::TPSCallingConvention;
using executor::TPSDllImportDecl;
using enum TPSCallingConvention;

struct TextCase {
  // A view carries its own length, so the texts with a zero byte inside (the sv literals) reach
  // the parser whole instead of ending at that byte.
  std::string_view Text;
  // For a result other than Ok the fields below are not compared, and their values in the table
  // mean nothing.
  TDllTextResult Result;
  std::string_view Library;
  std::string_view Routine;
  TPSCallingConvention Convention;
  bool DelayLoad;
  bool AlteredSearchPath;
};

constexpr TDllTextResult kOk = TDllTextResult::Ok;
constexpr TDllTextResult kBadExternal = TDllTextResult::InvalidExternal;
constexpr TDllTextResult kBadConvention = TDllTextResult::InvalidCallingConvention;

const TextCase kTextCases[] = {
    {"MessageBoxA@user32.dll stdcall", kOk, "user32.dll", "MessageBoxA", cdStdCall, false, false},
    {"GetTickCount@kernel32.dll stdcall delayload", kOk, "kernel32.dll", "GetTickCount", cdStdCall,
     true, false},
    {"Sum@tools.dll", kOk, "tools.dll", "Sum", cdRegister, false, false},
    {"Sum@tools.dll cdecl loadwithalteredsearchpath delayload", kOk, "tools.dll", "Sum", cdCdecl,
     true, true},
    {"P@lib.so PASCAL", kOk, "lib.so", "P", cdPascal, false, false},
    {"P@lib.so Register DelayLoad", kOk, "lib.so", "P", cdRegister, true, false},
    // The routine name is everything before the last at-sign, its case kept.
    {"my@Name@lib.so cdecl", kOk, "lib.so", "my@Name", cdCdecl, false, false},
    {"p@/usr/lib/x.so cdecl", kOk, "/usr/lib/x.so", "p", cdCdecl, false, false},
    // Quotes: stripped from a name without blanks; around a name with blanks.
    {"p@\"lib.so\"", kOk, "lib.so", "p", cdRegister, false, false},
    {"p@\"my lib.so\" stdcall delayload", kOk, "my lib.so", "p", cdStdCall, true, false},
    {"p@\"my lib.so\"stdcall", kOk, "my lib.so", "p", cdStdCall, false, false},
    {"p@\"my lib.so\"", kBadConvention, "", "", cdRegister, false, false},
    {"p@\"my lib.so", kBadConvention, "", "", cdRegister, false, false},
    {"@lib.so", kOk, "lib.so", "", cdRegister, false, false},
    {"p@", kOk, "", "p", cdRegister, false, false},
    {"no at-sign here", kBadExternal, "", "", cdRegister, false, false},
    {"", kBadExternal, "", "", cdRegister, false, false},
    {"p\0q@lib.so"sv, kBadExternal, "", "", cdRegister, false, false},
    {"p@lib\0.so cdecl"sv, kBadExternal, "", "", cdRegister, false, false},
    // An empty option word: a blank at the end, or two blanks in a row.
    {"p@lib.so cdecl ", kBadExternal, "", "", cdRegister, false, false},
    {"p@lib.so  cdecl", kBadExternal, "", "", cdRegister, false, false},
    {"p@lib.so cdecl delayload  ", kBadExternal, "", "", cdRegister, false, false},
    {"p@lib.so cdecl lazy", kBadExternal, "", "", cdRegister, false, false},
    // Options are checked before the convention word.
    {"p@lib.so fastcall lazy", kBadExternal, "", "", cdRegister, false, false},
    {"p@lib.so fastcall", kBadConvention, "", "", cdRegister, false, false},
    {"p@lib.so safecall", kBadConvention, "", "", cdRegister, false, false},
    {"p@lib.so delayload", kBadConvention, "", "", cdRegister, false, false},
    {"p@lib.so ", kBadConvention, "", "", cdRegister, false, false},
};

TEST(DllExternalText, ReadsNamesConventionAndOptions) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(std::string(c.Text));
    // A new object for each row, so that no value left from the row before can pass for one just
    // read.
    TPSDllImportDecl decl;
    ASSERT_EQ(ParseDllExternalText(c.Text, decl), c.Result);
    if (c.Result != kOk) continue;
    EXPECT_EQ(decl.Library, c.Library);
    EXPECT_EQ(decl.Routine, c.Routine);
    EXPECT_EQ(decl.CallingConv, c.Convention);
    EXPECT_EQ(decl.DelayLoad, c.DelayLoad);
    EXPECT_EQ(decl.AlteredSearchPath, c.AlteredSearchPath);
  }
}

TEST(DllImportDecl, DecodesWhatWasEncodedAndRefusesTruncatedDeclarations) {
  // The shape is built with an explicit length because it contains a zero byte, at which a plain
  // literal would end.
  TPSDllImportDecl decl{"lib.so", "Sum", cdStdCall, true, false, std::string("\1\0\1", 3)};
  const std::string bytes = executor::EncodeDllImportDecl(decl);
  // Both names end in a zero byte. Then follow one byte each for the convention (3 for cdStdCall),
  // delay loading (1) and the altered search path (0), and the shape bytes unchanged.
  EXPECT_EQ(bytes, "dll:lib.so\0Sum\0\3\1\0\1\0\1"s);
  TPSDllImportDecl back;
  ASSERT_TRUE(executor::DecodeDllImportDecl(bytes, back));
  EXPECT_EQ(back.Library, "lib.so");
  EXPECT_EQ(back.Routine, "Sum");
  EXPECT_EQ(back.CallingConv, cdStdCall);
  EXPECT_TRUE(back.DelayLoad);
  EXPECT_FALSE(back.AlteredSearchPath);
  EXPECT_EQ(back.Shape, decl.Shape);
  // Every shorter prefix lacks a name end, a flag byte or the shape's result byte.
  for (size_t n = 0; n + decl.Shape.size() <= bytes.size(); ++n)
    EXPECT_FALSE(executor::DecodeDllImportDecl(bytes.substr(0, n), back)) << n;
  // Cuts off the 4 characters of "dll:" and puts another prefix in their place, so the prefix is
  // the sole reason for the refusal.
  EXPECT_FALSE(executor::DecodeDllImportDecl("class:" + bytes.substr(4), back));
}

// Compiles [source] with the hook installed and returns the import declaration of the one
// external routine in the output, or the first message's text after a failure.
struct CompileOutcome {
  bool Ok;
  // Contains zero bytes, so it must be compared as a std::string and not as a C string. Stays
  // empty if no such routine was found.
  std::string ImportDecl;
  std::string FirstMessage;
  size_t MessageCount;
};

CompileOutcome CompileExternal(std::string_view source) {
  TPSPascalCompiler compiler;
  compiler.OnUses = [](TPSPascalCompiler&, const std::string&) { return true; };
  compiler.OnExternalProc = DllExternalProc;
  // A braced list is evaluated from left to right, so MsgCount() is read after Compile has run.
  // With parentheses in place of the braces that order would not be guaranteed.
  CompileOutcome out{compiler.Compile(source), {}, {}, compiler.MsgCount()};
  if (compiler.MsgCount() > 0) out.FirstMessage = compiler.Msg(0).ShortText();
  // The cast skips procedures that are not external, and the prefix test skips external ones
  // imported in another way. If several matched, the last would win.
  for (size_t i = 0; i < compiler.ProcCount(); ++i)
    if (auto* p = dynamic_cast<TPSExternalProcedure*>(compiler.ProcAt(i)))
      if (p->RegProc->ImportDecl.starts_with("dll:")) out.ImportDecl = p->RegProc->ImportDecl;
  return out;
}

// The shape is a result byte followed by one byte for each parameter: 1 for var and out, 0 for
// value and const. Mix returns an Integer and gives 1, then 0, 1, 1, 0; its three bytes before the
// shape are 2 for cdecl and two set flags. Tick has neither result nor parameters, so a single 0
// is its whole shape.
TEST(DllExternalProc, WritesTheImportDeclarationWithTheParameterShape) {
  struct Case {
    std::string_view Source;
    std::string Expected;
  } cases[] = {
      {"function Mix(a: Integer; var b: Double; out c: String; const d: String): Integer;\n"
       "  external 'mix_it@\"my lib.so\" cdecl delayload loadwithalteredsearchpath';\n"
       "var d: Double; s: String;\n"
       "begin Mix(1, d, s, s); end.",
       "dll:my lib.so\0mix_it\0\2\1\1\1\0\1\1\0"s},
      {"procedure Tick; external 'tick@lib.so';\nbegin Tick; end.", "dll:lib.so\0tick\0\0\0\0\0"s},
  };
  for (const Case& c : cases) {
    CompileOutcome r = CompileExternal(c.Source);
    ASSERT_TRUE(r.Ok) << r.FirstMessage;
    EXPECT_EQ(r.ImportDecl, c.Expected);
  }
}

TEST(DllExternalProc, FaultyTextsFailTheDeclarationWithTheirMessage) {
  struct Case {
    std::string_view Text;
    std::string_view Message;
  } cases[] = {
      {"nothing", kInvalidExternal},
      {"p@lib.so cdecl ", kInvalidExternal},
      {"p@lib.so fastcall", kInvalidCallingConvention},
      {"p@lib.so delayload", kInvalidCallingConvention},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Text));
    // The text is pasted between single quotes of the script, so a case must not contain one
    // itself.
    CompileOutcome r =
        CompileExternal("procedure P; external '" + std::string(c.Text) + "';\nbegin P; end.");
    EXPECT_FALSE(r.Ok);
    // ShortText is compared with the bare message constant, so the position of the error is not
    // tested here.
    EXPECT_EQ(r.FirstMessage, c.Message);
  }
}

}  // namespace
}  // namespace tarvo::compiler
