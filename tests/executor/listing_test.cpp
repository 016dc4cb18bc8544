// The bytecode listing: the exact text of every section, every instruction and operand kind,
// and how malformed code ends a procedure's listing.
#include "engine/executor/listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/executor/containerbuilder.h"

namespace tarvo::executor {
namespace {

using testing::Bytes;
using testing::ContainerBuilder;
using testing::Le32;

// Gives the one-byte code that opens a type record. Setting bit 0x80 in it marks the type as
// exported: WholeContainer writes 0x8B for an exported Record, whose code is 0x0B.
uint8_t Code(TPSBaseType bt) {
  return static_cast<uint8_t>(bt);
}

// The type table every instruction case uses; the numbers are the type numbers.
enum StandardType : uint32_t {
  // The values count up from 0 and have to match the order in which AddStandardTypes adds the
  // types. kString is 9, so PUSHTYPE lists it as "9(String)"; a type inserted in only one of the
  // two places shifts the numbers after it.
  kU8,
  kS8,
  kU16,
  kS16,
  kU32,
  kS32,
  kSingle,
  kDouble,
  kExtended,
  kString,
  kPChar,
  kS64,
  kChar,
  kWideString,
  kWideChar,
  kProcPtr,
  kSet,
  kUnicodeString,
  kCurrency,
  kVariant
};

// A type's number is its position in the container, so this has to run before other types are
// added to the builder.
void AddStandardTypes(ContainerBuilder& b) {
  for (TPSBaseType bt :
       {TPSBaseType::U8, TPSBaseType::S8, TPSBaseType::U16, TPSBaseType::S16, TPSBaseType::U32,
        TPSBaseType::S32, TPSBaseType::Single, TPSBaseType::Double, TPSBaseType::Extended,
        TPSBaseType::String, TPSBaseType::PChar, TPSBaseType::S64, TPSBaseType::Char,
        TPSBaseType::WideString, TPSBaseType::WideChar}) {
    b.Type(Code(bt));
  }
  // A ProcPtr record continues with a counted declaration string, which must be present even
  // though the listing does not show it.
  b.Type(Code(TPSBaseType::ProcPtr), Bytes().Counted("0").Str());
  // Twelve elements need 12 bits, rounded up to two bytes, which is why the kSet constant in the
  // Constants test is two bytes long.
  b.Type(Code(TPSBaseType::Set), Le32(12));
  b.Type(Code(TPSBaseType::UnicodeString));
  b.Type(Code(TPSBaseType::Currency));
  b.Type(Code(TPSBaseType::Variant));
}

// Cuts only at the pair CR LF, so a lone CR or LF stays inside its line and makes a comparison
// fail.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  // The loop leaves start just past the last CR LF. For "a\r\nb\r\n" that is 6, the size of the
  // text; an unterminated tail would leave it smaller and is not among the returned lines.
  EXPECT_EQ(start, text.size()) << "text after the last CR LF";
  return lines;
}

// The instruction lines the listing prints for one procedure holding [code].
std::vector<std::string> ListCode(const std::string& code) {
  // A new container per call makes code offsets and the stack depth start from 0 again, so cases
  // cannot influence one another.
  ContainerBuilder b;
  AddStandardTypes(b);
  b.Internal(code);
  std::string text;
  EXPECT_TRUE(ContainerToText(b.Finish(), text));
  std::vector<std::string> lines = SplitLines(text);
  // A procedure without an export name has exactly this header, so whole lines can be compared.
  auto proc = std::find(lines.begin(), lines.end(), "Proc [0]");
  EXPECT_NE(proc, lines.end());
  // Procedures come last in the text and this container has one, so the remaining lines are its
  // instructions. Code whose first instruction cannot be decoded gives an empty vector.
  return std::vector<std::string>(proc + 1, lines.end());
}

// Starts a byte string with the opcode, so that a case can chain the operands in encoding order
// and finish with Str().
Bytes Op(Opcode op) {
  return Bytes().Op(op);
}
// Expected when decoding fails on the operands of the first instruction: the procedure header is
// printed with nothing below it.
const std::vector<std::string> kNoLines;

// Code holds the encoded instructions and Lines the expected text without CR LF, which SplitLines
// has removed.
struct CodeCase {
  std::string Code;
  std::vector<std::string> Lines;
};

void ExpectListings(const std::vector<CodeCase>& cases) {
  for (const auto& c : cases) {
    // Shown when a case fails, because the code itself is not printable. The bytes come out in
    // decimal, and going through unsigned char prints 0xFF as 255 rather than -1.
    std::string hex;
    for (unsigned char ch : c.Code)
      hex += std::to_string(ch) + ' ';
    EXPECT_EQ(ListCode(c.Code), c.Lines) << hex;
  }
}

// The number in front is the instruction's offset, and the one after "//" is the stack depth once
// it has run. Depth is unsigned and starts at 0, so a lone POP wraps to 4294967295.
TEST(Listing, Instructions) {
  // Jump targets count from the end of the instruction. GOTO is 1 opcode byte and 4 offset bytes,
  // so -10 leads to 5 - 10 = -5, printed unsigned as 4294967291. COND_GOTO also has a 5-byte
  // variable operand, so +3 leads to 10 + 3 = 13. SETSTACKTYPE prints its type number without
  // looking it up, while PUSHTYPE needs a type that exists.
  ExpectListings({
      {Op(Opcode::ASSIGN).Var(0).Var(1).Str(), {" [0] ASSIGN GlobalVar[0], GlobalVar[1]"}},
      {Op(Opcode::PUSH).Var(0).Str(), {" [0] PUSH GlobalVar[0] // 1"}},
      {Op(Opcode::PUSHVAR).Var(0).Str(), {" [0] PUSHVAR GlobalVar[0] // 1"}},
      {Op(Opcode::POP).Str(), {" [0] POP // 4294967295"}},
      {Op(Opcode::CALL).U32(0xFFFFFFFF).Str(), {" [0] CALL 4294967295"}},
      {Op(Opcode::GOTO).S32(-10).Str(), {" [0] GOTO currpos + 4294967286 [4294967291]"}},
      {Op(Opcode::GOTO).S32(0).Str(), {" [0] GOTO currpos + 0 [5]"}},
      {Op(Opcode::COND_GOTO).S32(3).Var(0).Str(), {" [0] COND_GOTO currpos + 3 GlobalVar[0] [13]"}},
      {Op(Opcode::COND_NOT_GOTO).S32(-2).Var(0).Str(),
       {" [0] COND_NOT_GOTO currpos + 4294967294 GlobalVar[0] [8]"}},
      {Op(Opcode::RET).Str(), {" [0] RET"}},
      {Op(Opcode::SETSTACKTYPE).U32(1).U32(0xFFFFFFFE).Str(),
       {" [0] SETSTACKTYPE Base[1] 4294967294"}},
      {Op(Opcode::PUSHTYPE).U32(kString).Str(), {" [0] PUSHTYPE 9(String) // 1"}},
      {Op(Opcode::CALLVAR).Var(0).Str(), {" [0] CALLVAR GlobalVar[0]"}},
      {Op(Opcode::SETPOINTER).Var(0x60000001).Var(0).Str(),
       {" [0] SETPOINTER Base[1]: GlobalVar[0]"}},
      {Op(Opcode::BNOT).Var(0).Str(), {" [0] BNOT GlobalVar[0]"}},
      {Op(Opcode::MINUS).Var(0).Str(), {" [0] MINUS GlobalVar[0]"}},
      {Op(Opcode::SETFLAG).Var(0).U8(0).Str(), {" [0] SETFLAG GlobalVar[0]"}},
      {Op(Opcode::SETFLAG).Var(0).U8(2).Str(), {" [0] SETFLAG NOT GlobalVar[0]"}},
      {Op(Opcode::FLAGGOTO).S32(2).Str(), {" [0] FLAGGOTO currpos + 2 [7]"}},
      {Op(Opcode::PUSHEXCEPTION).U32(1).U32(0xFFFFFFFF).U32(3).U32(4).Str(),
       {" [0] PUSHEXCEPTION 1 4294967295 3 4"}},
      {Op(Opcode::POPEXCEPTION).U8(200).Str(), {" [0] POPEXCEPTION 200"}},
      {Op(Opcode::INOT).Var(0).Str(), {" [0] INOT GlobalVar[0]"}},
      {Op(Opcode::SETCOPYPOINTER).Var(0x60000001).Var(0).Str(),
       {" [0] SETCOPYPOINTER Base[1]: GlobalVar[0]"}},
      {Op(Opcode::INC).Var(0).Str(), {" [0] INC GlobalVar[0]"}},
      {Op(Opcode::DEC).Var(0).Str(), {" [0] DEC GlobalVar[0]"}},
      {Op(Opcode::POP_GOTO).S32(1).Str(), {" [0] POP/GOTO currpos + 1 [6]"}},
      {Op(Opcode::POP2_GOTO).S32(1).Str(), {" [0] POP2/GOTO currpos + 1 [6]"}},
  });
}

TEST(Listing, CalcAndCompareOperators) {
  // The position in this table is the operator byte in the code, so the order is part of the test.
  // Byte 10, the first one past it, is covered in MalformedCodeEndsTheProcedure.
  const char* calc[] = {"+", "-", "*", "/", "MOD", "SHL", "SHR", "AND", "OR", "XOR"};
  for (uint8_t op = 0; op < 10; ++op) {
    EXPECT_EQ(
        ListCode(Op(Opcode::CALC).U8(op).Var(0).Var(0x60000001).Str()),
        std::vector<std::string>{std::string(" [0] CALC GlobalVar[0] ") + calc[op] + " Base[1]"});
  }
  // Indexed by operator byte like calc. The two tables are separate numberings: 0 is "+" for CALC
  // and ">=" for COMPARE.
  const char* compare[] = {">=", "<=", ">", "<", "<>", "="};
  for (uint8_t op = 0; op < 6; ++op) {
    // COMPARE encodes the operator byte first, then the destination, then the left and right
    // sides.
    EXPECT_EQ(
        ListCode(Op(Opcode::COMPARE).U8(op).Var(0).Var(1).Var(2).Str()),
        std::vector<std::string>{std::string(" [0] COMPARE into GlobalVar[0]: GlobalVar[1] ") +
                                 compare[op] + " GlobalVar[2]"});
  }
}

TEST(Listing, Operands) {
  // INC takes a single operand, so whatever follows the mnemonic is the text of the operand under
  // test.
  auto inc = [](Bytes operand) { return Op(Opcode::INC).Raw(operand.Str()).Str(); };
  // Variable numbers below 0x40000000 are globals; from there on they are relative to 0x60000000.
  // So 0x5FFFFFFF is Base[-1], and 0x40000000 is -0x20000000, or Base[-536870912]. An Element
  // index is a literal number, printed unsigned, whereas an Indexed one is itself a variable.
  ExpectListings({
      {inc(Bytes().Var(0x3FFFFFFF)), {" [0] INC GlobalVar[1073741823]"}},
      {inc(Bytes().Var(0x40000000)), {" [0] INC Base[-536870912]"}},
      {inc(Bytes().Var(0x60000001)), {" [0] INC Base[1]"}},
      {inc(Bytes().Var(0x5FFFFFFF)), {" [0] INC Base[-1]"}},
      {inc(Bytes().Element(0x60000002, 0xFFFFFFFF)), {" [0] INC Base[2].[4294967295]"}},
      {inc(Bytes().Indexed(3, 0x60000001)), {" [0] INC GlobalVar[3].Base[1]"}},
      {inc(Bytes().U8(4).U32(0)), kNoLines},  // no such operand kind
  });
}

TEST(Listing, Constants) {
  // A constant operand is a type number followed by the value in that type's encoding, so the same
  // bytes list differently under another type.
  auto push = [](uint32_t type, std::string encoded) {
    return Op(Opcode::PUSH).Const(type, encoded).Str();
  };
  // One push on an empty stack, hence the fixed depth of 1.
  auto line = [](std::string text) {
    return std::vector<std::string>{" [0] PUSH [" + text + "] // 1"};
  };
  // Wide strings are a count of 16-bit units, not of bytes, followed by the units.
  const std::string wideHi = Bytes().U32(2).U16('h').U16('i').Str();
  const std::string euro = Bytes().U32(1).U16(0x20AC).Str();
  // Numbers are stored low word first: the two S64 words form 0xFFFFFFFDE78EE600, which is
  // -9000000000. The second Extended has the top mantissa bit clear under a normal exponent, which
  // is no valid number. In strings a quote is doubled and control characters leave the quotes as
  // #n, while single characters are always listed as #n. The euro sign, U+20AC, comes out as
  // UTF-8. The literal "\x01" is split off because the escape would otherwise swallow the "a".
  ExpectListings({
      {push(kU8, "\xC8"), line("200")},
      {push(kS8, "\xFF"), line("-1")},
      {push(kU16, "\xFF\xFF"), line("65535")},
      {push(kS16, "\xFE\xFF"), line("-2")},
      {push(kU32, Le32(0xFFFFFFFF)), line("4294967295")},
      {push(kS32, Le32(0xFFFFFFFB)), line("-5")},
      {push(kS64, Le32(0xE78EE600) + Le32(0xFFFFFFFD)), line("-9000000000")},
      {push(kSingle, Le32(0x3FC00000)), line("1.5")},
      {push(kDouble, Le32(0) + Le32(0x3FD00000)), line("0.25")},
      {push(kExtended, Le32(0) + Le32(0x80000000) + "\xFF\x3F"), line("1")},
      {push(kExtended, Le32(0) + Le32(0x40000000) + "\xFF\x3F"), line("NaNa")},
      {push(kString, Bytes().Counted("it's\r\n").Str()), line("'it''s'#13#10")},
      {push(kString, Le32(0)), line("''")},
      {push(kString, Bytes()
                         .Counted("\x01"
                                  "a\x02")
                         .Str()),
       line("#1'a'#2")},
      {push(kPChar, Bytes().Counted("ab").Str()), line("'ab'")},
      {push(kChar, "A"), line("#65")},
      {push(kWideChar, "\xAC\x20"), line("#8364")},
      {push(kWideString, wideHi), line("'hi'")},
      {push(kUnicodeString, euro), line("'\xE2\x82\xAC'")},
      {push(kProcPtr, Le32(3)), line("PROC: 3")},
      {push(kSet, "A\x01"), line("'A'#1")},
  });
}

TEST(Listing, MalformedCodeEndsTheProcedure) {
  // A valid instruction in front shows that lines decoded before the failure are kept. Where ret
  // also follows the bad code, it shows that decoding does not resume.
  const std::string ret = Op(Opcode::RET).Str();
  // Bad or missing operands end the listing silently, while a byte that is no opcode adds " Disasm
  // Error". The Currency constant has its 8 bytes in place and still ends it, since the listing
  // has no constant form for that type.
  ExpectListings({
      {ret + Op(Opcode::ASSIGN).Var(0).Str(), {" [0] RET"}},      // operand missing
      {ret + Op(Opcode::GOTO).U16(0).Str(), {" [0] RET"}},        // offset cut short
      {ret + Op(Opcode::PUSH).U8(0).U16(0).Str(), {" [0] RET"}},  // variable cut short
      {ret + Op(Opcode::PUSH).Const(kString, Le32(5) + "ab").Str(), {" [0] RET"}},
      {ret + Op(Opcode::PUSH).Const(kWideString, Le32(2) + "abc").Str(), {" [0] RET"}},
      {ret + Op(Opcode::PUSH).Const(kCurrency, Le32(0) + Le32(0)).Str(), {" [0] RET"}},
      {ret + Op(Opcode::PUSH).Const(kVariant, "").Str(), {" [0] RET"}},
      {ret + Op(Opcode::PUSH).Const(99, "").Str(), {" [0] RET"}},  // no such type
      {ret + Op(Opcode::PUSHTYPE).U32(99).Str(), {" [0] RET"}},
      {ret + Op(Opcode::CALC).U8(10).Var(0).Var(1).Str() + ret, {" [0] RET"}},
      {ret + Op(Opcode::COMPARE).U8(6).Var(0).Var(1).Var(2).Str() + ret, {" [0] RET"}},
      {ret + Op(Opcode::COMPARE).U8(7).Var(0).Var(1).Var(2).Str() + ret, {" [0] RET"}},
      {ret + Bytes().U8(kNoOperation).Str() + ret, {" [0] RET", " Disasm Error"}},
      {ret + Bytes().U8(kOpcodeCount).Str() + ret, {" [0] RET", " Disasm Error"}},
  });
}

TEST(Listing, StackDepthComments) {
  // Instruction sizes give the offsets: 5 for PUSHTYPE, 6 for PUSH, 5 for POP_GOTO, 6 for PUSHVAR
  // and 1 for POP, hence 0, 5, 11, 16, 22 and 23.
  std::string code = Op(Opcode::PUSHTYPE).U32(kS32).Str() + Op(Opcode::PUSH).Var(0).Str() +
                     Op(Opcode::POP_GOTO).S32(0).Str() + Op(Opcode::PUSHVAR).Var(0).Str() +
                     Op(Opcode::POP).Str() + Op(Opcode::POP).Str();
  // POP/GOTO leaves the counted depth alone, so PUSHVAR goes from 2 to 3. The extra parentheses
  // keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(ListCode(code), (std::vector<std::string>{
                                " [0] PUSHTYPE 5(S32) // 1",
                                " [5] PUSH GlobalVar[0] // 2",
                                " [11] POP/GOTO currpos + 0 [16]",
                                " [16] PUSHVAR GlobalVar[0] // 3",
                                " [22] POP // 2",
                                " [23] POP // 1",
                            }));
}

TEST(Listing, WholeContainer) {
  ContainerBuilder b;
  uint32_t s32 = b.Type(Code(TPSBaseType::S32));
  uint32_t str = b.Type(Code(TPSBaseType::String), {}, "TNAME");
  // Element types are listed by their base type, so this reads "Array of String" and not "Array of
  // TNAME".
  b.Type(Code(TPSBaseType::Array), Le32(str));
  uint32_t point = b.Type(0x8B, Bytes().U32(2).U32(s32).U32(s32).Str(), "TPOINT");
  // Element type, count and low bound; the low bound of 1 does not appear in the listing.
  b.Type(Code(TPSBaseType::StaticArray), Bytes().U32(point).U32(3).S32(1).Str());
  b.Type(Code(TPSBaseType::Set), Le32(256));
  b.Type(Code(TPSBaseType::Class), Bytes().Counted("TObject").Str());
  b.Type(Code(TPSBaseType::Interface), std::string(16, '\x11'));
  // The listing ends a variable's line with the export name of its type, here TPOINT, and not with
  // "P". For s32, which has none, the line ends in a blank.
  b.Var(point, "P");
  b.Var(s32);
  b.External("WRITELN");
  // The length is explicit because the declaration contains a NUL. In the listing, NUL, 0x81 and
  // 0x1F become a backslash and two hex digits and the backslash is doubled, but 0x80 passes
  // through unchanged.
  b.External("", std::string("dll:a\0b\\c\x80\x81\x1F", 12));
  b.Internal(Op(Opcode::PUSHTYPE).U32(s32).Str() + Op(Opcode::INC).Var(0x60000001).Str() +
                 Op(Opcode::POP).Str() + Op(Opcode::RET).Str(),
             std::pair{std::string("MAIN"), std::string("!0 x")});
  // The error ends this procedure only; the next one is still listed.
  b.Internal(Bytes().U8(kNoOperation).Str() + Op(Opcode::RET).Str());
  b.Internal(Op(Opcode::RET).Str());
  b.MainProc = 2;

  // Old content shows that a successful listing replaces the string instead of appending to it.
  std::string text = "previous";
  ASSERT_TRUE(ContainerToText(b.Finish(), text));
  EXPECT_EQ(text,
            "[TYPES]\r\n"
            "Type [0]: S32\r\n"
            "Type [1]: String Export: TNAME\r\n"
            "Type [2]: Array of String\r\n"
            "Type [3]: Record(S32,S32) Export: TPOINT\r\n"
            "Type [4]: StaticArray[3] of Record(S32,S32)\r\n"
            "Type [5]: Set\r\n"
            "Type [6]: Class\r\n"
            "Type [7]: Interface\r\n"
            "[VARS]\r\n"
            "Var [0]: 3 Record(S32,S32) TPOINT\r\n"
            "Var [1]: 0 S32 \r\n"
            "[PROCS]\r\n"
            "Proc [0]: External: WRITELN\r\n"
            "Proc [1]: External Decl: dll:a\\00b\\\\c\x80\\81\\1F \r\n"
            "Proc [2] Export: MAIN !0 x\r\n"
            " [0] PUSHTYPE 0(S32) // 1\r\n"
            " [5] INC Base[1]\r\n"
            " [11] POP // 0\r\n"
            " [12] RET\r\n"
            "Proc [3]\r\n"
            " Disasm Error\r\n"
            "Proc [4]\r\n"
            " [0] RET\r\n");
}

TEST(Listing, ExternalsNeedNoHostRoutines) {
  ContainerBuilder named;
  named.External("NOT_REGISTERED");
  // Unlike the plain TPSExec of the loader tests, this executor accepts a named external for which
  // no routine was registered.
  TMyPSExec exec;
  EXPECT_TRUE(exec.LoadContainer(named.Finish()));

  ContainerBuilder unnamed;
  unnamed.External("", "class:TFoo|Bar");
  unnamed.External("", "");
  EXPECT_FALSE(exec.LoadContainer(unnamed.Finish()));  // only the listing's handler binds these
  std::string text;
  ASSERT_TRUE(ContainerToText(unnamed.Finish(), text));
  // An empty declaration is listed like a named external with an empty name, not as "External
  // Decl:".
  EXPECT_EQ(SplitLines(text).back(), "Proc [1]: External: ");
}

TEST(Listing, ContainerThatDoesNotLoadLeavesTheOutput) {
  ContainerBuilder b;
  // Type code 0 is refused by the loader, so the failure comes after a valid header; "KVBX" below
  // is too short to hold one.
  b.Type(0);
  std::string text = "previous";
  EXPECT_FALSE(ContainerToText(b.Finish(), text));
  EXPECT_EQ(text, "previous");
  EXPECT_FALSE(ContainerToText("KVBX", text));
  EXPECT_EQ(text, "previous");
}

TEST(Listing, NestedRecordNamesAreCut) {
  // Each record holds the previous one twice, doubling its name: 30 levels would name the
  // last type with gigabytes of text.
  ContainerBuilder b;
  uint32_t t = b.Type(Code(TPSBaseType::U8));
  for (int i = 0; i < 30; ++i) {
    t = b.Type(Code(TPSBaseType::Record), Bytes().U32(2).U32(t).U32(t).Str());
    // Type 0 is the U8, so the record made at i == 20 is type 21. It occupies 2^21 bytes, small
    // enough for a variable, while type 30 would need 2^30.
    if (i == 20) b.Var(t);
  }
  std::string text;
  ASSERT_TRUE(ContainerToText(b.Finish(), text));
  // A single uncut name near the end of the chain would already exceed this bound many times over.
  EXPECT_LT(text.size(), 200000u);
  std::vector<std::string> lines = SplitLines(text);
  std::string last = lines[lines.size() - 4];  // [VARS], the variable and [PROCS] follow
  EXPECT_EQ(last.substr(0, 31), "Type [30]: Record(Record(Record");
  EXPECT_EQ(last.substr(last.size() - 3), "...");
  std::string var = lines[lines.size() - 2];
  EXPECT_EQ(var.substr(0, 25), "Var [0]: 21 Record(Record");
  // The record has no export name, so the blank that precedes it ends the line after the dots.
  EXPECT_EQ(var.substr(var.size() - 4), "... ");
}

}  // namespace
}  // namespace tarvo::executor
