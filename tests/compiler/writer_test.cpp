// The output writer: the container layout, type, procedure and variable records, code placement
// and the debug information.
#include <gtest/gtest.h>

#include "engine/executor/bytecode.h"
#include "tests/compiler/compile_fixture.h"

namespace tarvo::compiler::testing {
namespace {

using executor::kHeaderSize;

struct Header {
  uint32_t Magic, Version, NumTypes, NumProcs, NumVars, MainProc, Reserved;
};

Header ReadHeader(const std::string& c) {
  return {ReadU32(c, 0),  ReadU32(c, 4),  ReadU32(c, 8), ReadU32(c, 12),
          ReadU32(c, 16), ReadU32(c, 20), ReadU32(c, 24)};
}

TEST(Writer, AnEmptyScriptHasTheMainBlockAndThePredefinedTypes) {
  CompileResult r = CompileScript("", icAllowNoEnd);
  ASSERT_TRUE(r.Ok);
  Header h = ReadHeader(r.Container);
  EXPECT_EQ(h.Magic, executor::kContainerMagic);
  EXPECT_EQ(h.Version, 23u);
  EXPECT_EQ(h.NumTypes, 28u);
  EXPECT_EQ(h.NumProcs, 1u);
  EXPECT_EQ(h.NumVars, 0u);
  EXPECT_EQ(h.MainProc, 0u);
  EXPECT_EQ(h.Reserved, 0u);
  // The main block's code is the single RET, placed last.
  EXPECT_EQ(r.Container.back(), static_cast<char>(executor::Opcode::RET));
  EXPECT_NE(r.Listing.find("Proc [0] Export: !MAIN -1\n [0] RET\n"), std::string::npos);
}

TEST(Writer, TypeRecordsStartWithTheWrittenBaseTypeAndExportName) {
  CompileResult r = CompileScript("", icAllowNoEnd);
  ASSERT_TRUE(r.Ok);
  // Byte: U8, no export, an empty attribute block.
  EXPECT_EQ(r.Container.substr(kHeaderSize, 5), std::string("\x01\0\0\0\0", 5));
  // Boolean: U8 with the export bit, the name, an empty attribute block.
  EXPECT_EQ(r.Container.substr(kHeaderSize + 5, 16),
            std::string("\x81\x07\0\0\0BOOLEAN\0\0\0\0", 16));
}

TEST(Writer, EnumerationsAreWrittenBySize) {
  std::string names;
  for (int i = 0; i < 300; ++i)
    names += (i ? ", e" : "e") + std::to_string(i);
  CompileResult r =
      CompileScript("type TE = (a, b, c); TBig = (" + names + "); var x: TE; y: TBig; begin end.");
  ASSERT_TRUE(r.Ok);
  auto types = TypeLines(r.Listing);
  ASSERT_EQ(types.size(), 30u);
  EXPECT_EQ(types[28], "Type [28]: U8");
  EXPECT_EQ(types[29], "Type [29]: U16");
}

TEST(Writer, ProcedureRecordsCarryNamesAndDeclarations) {
  CompileResult r = CompileScript(
      "procedure P(var s: String); begin end;\n"
      "function F(i: Integer; var s: String): Boolean; begin Result := True; end;\n"
      "var s: String; begin P(s); s := IntToStr(1); end.");
  ASSERT_TRUE(r.Ok);
  EXPECT_NE(r.Listing.find("Proc [1] Export: P -1 !10\n"), std::string::npos);
  EXPECT_NE(r.Listing.find("Proc [2] Export: F 1 @17 !10\n"), std::string::npos);
  EXPECT_NE(r.Listing.find("Proc [3]: External Decl: \\01\\00 INTTOSTR\n"), std::string::npos);
  // Host procedures the script never calls are not written.
  EXPECT_EQ(r.Listing.find("STRTOINT"), std::string::npos);
  EXPECT_EQ(ReadHeader(r.Container).NumProcs, 4u);
}

TEST(Writer, VariableRecordsExportHostVariables) {
  TPSPascalCompiler c;
  c.OnUses = [](TPSPascalCompiler& comp, const std::string&) {
    comp.DeclareUsedVariable("Counter", "Integer");
    return true;
  };
  CompileResult r = CompileWith(c, "var x: Byte; begin x := 1; end.");
  ASSERT_TRUE(r.Ok);
  EXPECT_EQ(ReadHeader(r.Container).NumVars, 2u);
  size_t vars = r.Container.find(std::string("\x11\0\0\0\x01\x07\0\0\0COUNTER", 16));
  ASSERT_NE(vars, std::string::npos);
  EXPECT_EQ(r.Container.substr(vars + 16, 5), std::string("\0\0\0\0\0", 5));  // x: type 0, flag 0
}

TEST(Writer, CodeBlocksFollowTheTablesAtTheirOffsets) {
  CompileResult r = CompileScript("procedure P; begin end; begin P; end.");
  ASSERT_TRUE(r.Ok);
  // The first procedure record follows the type records; find it through its name.
  size_t rec = r.Container.find(std::string("\x05\0\0\0!MAIN", 9));
  ASSERT_NE(rec, std::string::npos);
  uint32_t offset = ReadU32(r.Container, rec - 8);
  uint32_t length = ReadU32(r.Container, rec - 4);
  ASSERT_EQ(offset + length + 1, r.Container.size());  // P's single RET comes last
  EXPECT_EQ(r.Container.substr(offset, length),
            std::string("\x05\x01\0\0\0\x09", 6));  // CALL 1, RET
}

TEST(Writer, TheBeforeOutputHookCanRefuse) {
  TPSPascalCompiler c;
  c.OnBeforeOutput = [](TPSPascalCompiler&) { return false; };
  CompileResult r = CompileWith(c, "begin end.");
  EXPECT_FALSE(r.Ok);
  EXPECT_TRUE(r.Messages.empty());
  std::string out;
  EXPECT_FALSE(c.GetOutput(out));
}

TEST(Writer, DebugInformationHoldsStatementsAndNames) {
  TPSPascalCompiler c;
  ASSERT_TRUE(
      CompileWith(
          c,
          "var Total: Integer;\nprocedure Go(n: Integer); var k: Integer; begin k := n; end;\n"
          "begin\n  Total := 1;\n  Go(Total);\nend.")
          .Ok);
  std::string dbg;
  ASSERT_TRUE(c.GetDebugOutput(dbg));
  // The procedure header: number, result and parameter names, then the locals.
  EXPECT_NE(dbg.find(std::string("\x02\x01\0\0\0n\x01\0\x03\x01\0\0\0k\x01\0", 16)),
            std::string::npos);
  // A statement record: file name (empty), procedure 0, code position 0, position, row 4, column 3.
  std::string record("\x04\x01\0\0\0\0\0\0\0\0", 10);
  size_t at = dbg.find(record);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(ReadU32(dbg, at + 14), 4u);
  EXPECT_EQ(ReadU32(dbg, at + 18), 3u);
  // The name table closes the debug information.
  EXPECT_EQ(dbg.substr(dbg.size() - 14), std::string("\0\x01Go\x01\0\x01Total\x01\0", 14));
}

}  // namespace
}  // namespace tarvo::compiler::testing
