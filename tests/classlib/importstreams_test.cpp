// The stream, bit set, parser and collection classes as a script host registers them: what
// loads, what fails to load, and what the stream switch leaves out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/executor/errors.h"
#include "host/classlibplugins.h"
#include "host/psscript.h"

namespace tarvo::classlib {
namespace {

// Gives each case a script host with just the class library plug-in attached. Cases may still
// change the plug-in's switches before their first Compile.
class ClassesScript : public ::testing::Test {
 protected:
  // The script host is given the address of the classes member, so later changes to that member
  // reach it without attaching the plug-in again.
  ClassesScript() {
    script.CompilerOptions = compiler::icAllowNoBegin | compiler::icAllowNoEnd;
    script.Plugins().SetPlugin(script.Plugins().Add(), &classes);
  }
  // Replaces the whole script, so a table of cases can run through one host. The result covers
  // loading as well as compiling: it is false for a script that compiles but can't be loaded.
  bool Compile(std::string text) {
    script.Script = {std::move(text)};
    return script.Compile();
  }
  // The empty text stands for no message, which lets failure output call this without checking the
  // count.
  std::string FirstMessage() const {
    return script.MessageCount() > 0 ? script.MessageAt(0).ShortText() : std::string();
  }

  // Declared before the script so that it is destroyed after it; the script holds a pointer to
  // this plug-in.
  host::TPSImport_Classes classes;
  host::TPSScript script;
};

TEST_F(ClassesScript, UnboundMembersCompileButDoNotLoad) {
  ASSERT_FALSE(Compile(
      "var C: TCollection; P: TPersistent; begin C := TCollection.Create; P := C.Owner; end."));
  // The compiler accepted it; the loader refused it, reported at the member's first use.
  ASSERT_EQ(script.MessageCount(), 1u);
  EXPECT_EQ(script.MessageAt(0).Row(), 1u);
  const std::string text = script.MessageAt(0).ShortText();
  EXPECT_EQ(text.rfind("Cannot Import ", 0), 0u) << text;
  EXPECT_NE(text.find("TCOLLECTION|OWNER"), std::string::npos) << text;
}

TEST_F(ClassesScript, EveryClassLoadsAndRuns) {
  // The parser reads from S, so it is freed first. Opening a file with an empty name is expected
  // to raise, and the script's own try block swallows that. The collection item isn't freed by the
  // script because C owns it.
  ASSERT_TRUE(
      Compile("var S: TStream; B: TBits; C: TOwnedCollection; P: TParser; begin"
              "  S := TMemoryStream.Create; S.Write('a = 1', 5); S.Position := 0;"
              "  P := TParser.Create(S); P.CheckTokenSymbol('a'); P.Free; S.Free;"
              "  S := TSTRINGSTREAM.Create('x'); S.Free;"
              "  try S := TFileStream.Create('', fmOpenRead); except end;"
              "  S := THandleStream.Create(-1); S.Free;"
              "  B := TBits.Create; B.Bits[3] := True; B.Free;"
              "  C := TOwnedCollection.Create; TCollectionItem.Create(C); C.Free;"
              "end."))
      << FirstMessage();
  // Classes made by constructors of their own are no abstract classes to the compiler.
  EXPECT_EQ(script.MessageCount(), 0u) << FirstMessage();
  // Compile has already loaded the script; this runs it, so a constructor or method that fails
  // when called shows up here.
  EXPECT_TRUE(script.Execute()) << executor::ErrorText(script.Exec().PendingError(),
                                                       script.Exec().PendingParam());
}

TEST_F(ClassesScript, WithoutStreamsOnlyTheStreamClassesAreMissing) {
  // Set after the plug-in was attached but before the first Compile, and still expected to take
  // effect.
  classes.EnableStreams = false;
  struct Case {
    const char* source;
    bool compiles;
  };
  // Naming a stream class in a declaration is enough to stop the script. The last row fails for
  // the same reason, since S is declared as a TStream.
  const Case cases[] = {
      {"var B: TBits; begin B := TBits.Create; B.Free; end.", true},
      {"var C: TCollection; begin C := TCollection.Create; C.Free; end.", true},
      {"var M: TMemoryStream; begin end.", false},
      {"var F: TFileStream; begin end.", false},
      {"var P: TParser; S: TStream; begin P := TParser.Create(S); end.", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Compile(c.source), c.compiles) << c.source << ": " << FirstMessage();
}

}  // namespace
}  // namespace tarvo::classlib
