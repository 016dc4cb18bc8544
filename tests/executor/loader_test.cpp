// The container loader: what a well-formed container turns into, and each rejection rule with
// the error it reports.
#include "engine/executor/loader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/executor/pshelpers.h"
#include "engine/executor/pstext.h"
#include "engine/executor/valuelayout.h"
#include "tests/executor/containerbuilder.h"

namespace tarvo::executor {
namespace {

using testing::Bytes;
using testing::ContainerBuilder;
using testing::Le32;
// Lets the case tables use one error column for containers that must load and those that must be
// refused.
constexpr auto kOk = TIFException::ErNoError;

uint8_t Code(TPSBaseType bt) {
  return static_cast<uint8_t>(bt);
}
// The shortest body the loader takes, since a code length of 0 is refused.
const std::string kRet(1, static_cast<char>(Opcode::RET));

// Loads [container] and returns the error it reports (ErNoError on success), checking the
// state the executor is left in either way. A successful load leaves an earlier error pending.
TIFException Load(TPSExec& exec, const std::string& container) {
  bool ok = exec.LoadContainer(container);
  EXPECT_EQ(exec.Status(), ok ? TPSStatus::Loaded : TPSStatus::NotLoaded);
  if (ok) return kOk;
  // A refusal must leave an error here, so a load that an attribute handler refuses without one
  // has to call LoadContainer directly, as AttributeHandlers does.
  EXPECT_NE(exec.PendingError(), kOk);
  // A failed load leaves no partial tables, and nothing of a program loaded earlier into the same
  // executor.
  EXPECT_TRUE(exec.Types().empty());
  EXPECT_TRUE(exec.Procs().empty());
  EXPECT_EQ(exec.GlobalVarCount(), 0u);
  // No procedure is running during a load, so none is named as the place of the error.
  EXPECT_EQ(exec.ErrorProc(), kNoProc);
  return exec.PendingError();
}

// For cases that need only the error. A new executor has no host routines or handlers, so
// externals cannot bind here.
TIFException Load(const std::string& container) {
  TPSExec exec;
  return Load(exec, container);
}

// Seven 32-bit fields, 28 bytes. Fields 2, 3 and 4 are the counts of types, procedures and
// variables, all zero here; HugeCountsFailWithoutAllocating overwrites them by position, so their
// order matters.
std::string Header(uint32_t magic, uint32_t build) {
  return Bytes().U32(magic).U32(build).U32(0).U32(0).U32(0).U32(kNoMainProc).U32(0).Str();
}

TEST(Loader, Header) {
  struct Case {
    const char* Name;
    std::string Container;
    TIFException Expected;
  };
  // Builds 12 to 23 are accepted, and 11 and 24 probe just outside that range. A header of 27
  // bytes is one short, while bytes after the counted records are ignored.
  const Case cases[] = {
      {"empty", "", TIFException::erInvalidHeader},
      {"27 bytes", Header(kContainerMagic, 23).substr(0, 27), TIFException::erInvalidHeader},
      {"bad magic", Header(0x5842564C, 23), TIFException::erInvalidHeader},
      {"build 11", Header(kContainerMagic, 11), TIFException::erInvalidHeader},
      {"build 24", Header(kContainerMagic, 24), TIFException::erInvalidHeader},
      {"build 12", Header(kContainerMagic, 12), kOk},
      {"build 23", Header(kContainerMagic, 23), kOk},
      {"trailing bytes", Header(kContainerMagic, 23) + "xyz", kOk},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Load(c.Container), c.Expected) << c.Name;
}

TEST(Loader, MainProc) {
  struct Case {
    uint32_t MainProc;
    TIFException Expected;
  };
  // With one procedure, 0 is the only valid number and 1 is the first one past the end.
  // kNoMainProc means there is no main procedure and is not checked against the table.
  for (auto [main, expected] :
       {Case{0, kOk}, Case{1, TIFException::erNoMainProc}, Case{kNoMainProc, kOk},
        Case{0x7FFFFFFF, TIFException::erNoMainProc}}) {
    ContainerBuilder b;
    b.Internal(kRet);
    b.MainProc = main;
    TPSExec exec;
    EXPECT_EQ(Load(exec, b.Finish()), expected) << main;
    if (expected == kOk) {
      EXPECT_EQ(exec.MainProcNo(), main);
    }
  }
}

// One type record (after the types [before] adds) and the error it gives.
struct TypeCase {
  const char* Name;
  // Called after TypeRecordRules has added a U8 as type 0, so the first type added here is number
  // 1.
  std::function<void(ContainerBuilder&)> Add;
  TIFException Expected;
};

TEST(Loader, TypeRecordRules) {
  // RawType adds the bytes as they are, so the attribute block that the current build expects
  // after a type has to be appended by hand.
  auto raw = [](std::string bytes) {
    return [bytes](ContainerBuilder& b) { b.RawType(bytes + b.TypeAttributes()); };
  };
  // A record that ends early must not be followed by an attribute block the reader would
  // take for its missing data.
  auto cut = [](std::string bytes) { return [bytes](ContainerBuilder& b) { b.RawType(bytes); }; };
  const uint8_t kRecord = Code(TPSBaseType::Record);
  const uint8_t kStatic = Code(TPSBaseType::StaticArray);
  // The record under test is type 1, and a type may refer only to lower numbers: 0 loads, 1 is
  // itself. A record reports ErOutOfRange for this and the arrays report ErTypeMismatch. The
  // limits are tested on both sides: 0x1FFFFFFF static array elements, 256 set elements and 255
  // characters of class name pass, and one more is refused. An export name over its length limit
  // is erInvalidType, but one that merely runs past the data is erUnexpectedEof.
  const TypeCase cases[] = {
      {"code 0", raw(Bytes().U8(0).Str()), TIFException::erInvalidType},
      {"ResourcePointer", raw(Bytes().U8(0x0F).Str()), TIFException::erInvalidType},
      {"NotificationVariant", raw(Bytes().U8(0x1B).Str()), TIFException::erInvalidType},
      {"code 29", raw(Bytes().U8(29).Str()), TIFException::erInvalidType},
      {"exported code 0", raw(Bytes().U8(0x80).Str()), TIFException::erInvalidType},
      {"UnicodeString", raw(Bytes().U8(28).Str()), kOk},
      {"record of no fields", raw(Bytes().U8(kRecord).U32(0).Str()), TIFException::erUnexpectedEof},
      {"record of itself", raw(Bytes().U8(kRecord).U32(1).U32(1).Str()),
       TIFException::ErOutOfRange},
      {"record of earlier", raw(Bytes().U8(kRecord).U32(1).U32(0).Str()), kOk},
      {"record cut short", cut(Bytes().U8(kRecord).U32(2).U32(0).Str()),
       TIFException::erUnexpectedEof},
      {"array of itself", raw(Bytes().U8(Code(TPSBaseType::Array)).U32(1).Str()),
       TIFException::ErTypeMismatch},
      {"static array forward", raw(Bytes().U8(kStatic).U32(5).U32(1).U32(0).Str()),
       TIFException::ErTypeMismatch},
      {"static array at count limit", raw(Bytes().U8(kStatic).U32(0).U32(0x1FFFFFFF).U32(0).Str()),
       kOk},
      {"static array past count limit",
       raw(Bytes().U8(kStatic).U32(0).U32(0x20000000).U32(0).Str()), TIFException::erUnexpectedEof},
      {"static array without low bound", cut(Bytes().U8(kStatic).U32(0).U32(3).Str()),
       TIFException::erUnexpectedEof},
      {"set of 256", raw(Bytes().U8(Code(TPSBaseType::Set)).U32(256).Str()), kOk},
      {"set of 257", raw(Bytes().U8(Code(TPSBaseType::Set)).U32(257).Str()),
       TIFException::ErTypeMismatch},
      {"class name of 255",
       raw(Bytes().U8(Code(TPSBaseType::Class)).Counted(std::string(255, 'C')).Str()), kOk},
      {"class name of 256",
       raw(Bytes().U8(Code(TPSBaseType::Class)).Counted(std::string(256, 'C')).Str()),
       TIFException::erUnexpectedEof},
      {"proc type decl of 256",
       raw(Bytes().U8(Code(TPSBaseType::ProcPtr)).Counted(std::string(256, 'd')).Str()),
       TIFException::erUnexpectedEof},
      {"interface guid cut short",
       raw(Bytes().U8(Code(TPSBaseType::Interface)).Raw("0123456789").Str()),
       TIFException::erUnexpectedEof},
      {"export name too long", raw(Bytes().U8(0x80 | 1).U32(0x40000001).Str()),
       TIFException::erInvalidType},
      {"export name cut short", raw(Bytes().U8(0x80 | 1).U32(10).Raw("abc").Str()),
       TIFException::erUnexpectedEof},
      {"nested static arrays too large to exist",
       [kStatic](ContainerBuilder& b) {
         // Both counts are within the limit by themselves. The second type holds 0x1FFFFFFF copies
         // of the first, nearly 2^58 bytes, and it is this total size that is refused.
         b.Type(kStatic, Bytes().U32(0).U32(0x1FFFFFFF).U32(0).Str());
         b.Type(kStatic, Bytes().U32(1).U32(0x1FFFFFFF).U32(0).Str());
       },
       TIFException::erInvalidType},
  };
  for (const auto& c : cases) {
    ContainerBuilder b;
    // Type 0, the valid target for the references in the cases.
    b.Type(Code(TPSBaseType::U8));
    c.Add(b);
    EXPECT_EQ(Load(b.Finish()), c.Expected) << c.Name;
  }
}

TEST(Loader, HugeCountsFailWithoutAllocating) {
  // Counts of 0xFFFFFFFF types, procedures or variables with nothing after the header.
  for (int field = 2; field <= 4; ++field) {
    std::string c = Header(kContainerMagic, 23);
    // Fields are 4 bytes wide, so field 2, the type count, starts at byte 8.
    c.replace(4 * field, 4, Le32(0xFFFFFFFF));
    EXPECT_EQ(Load(c), TIFException::erUnexpectedEof) << field;
  }
  // The same count of types, 64 of which are there (build 20 types have no attributes).
  std::string c = Header(kContainerMagic, 20);
  c.replace(8, 4, Le32(0xFFFFFFFF));
  // Byte 1 is the code for U8 and a complete record in build 20. The 64 records are read, and the
  // 65th finds the end of the data.
  EXPECT_EQ(Load(c + std::string(64, '\x01')), TIFException::erUnexpectedEof);

  ContainerBuilder b;
  b.Type(Code(TPSBaseType::U8));
  // The field count promises far more type numbers than the single one present, so it must be
  // checked against the remaining data before space is reserved for it.
  b.RawType(Bytes().U8(Code(TPSBaseType::Record)).U32(0xFFFFFFFF).U32(0).Str());
  EXPECT_EQ(Load(b.Finish()), TIFException::erUnexpectedEof);
}

TEST(Loader, TypeTableContents) {
  ContainerBuilder b;
  uint32_t s32 = b.Type(Code(TPSBaseType::S32));
  uint32_t u8 = b.Type(Code(TPSBaseType::U8));
  b.Type(Code(TPSBaseType::Extended));
  // Fields of types 1, 0 and 2 (U8, S32 and Extended) are out of table order, so the checks below
  // can tell field order from type order.
  b.Type(0x0B, Bytes().U32(3).U32(u8).U32(s32).U32(2).Str(), "TPOINT");
  // Element type 0, five elements and low bound -2, so the valid indexes run from -2 to 2.
  b.Type(Code(TPSBaseType::StaticArray), Bytes().U32(s32).U32(5).S32(-2).Str());
  // Nine elements take 9 bits, which round up to the two bytes checked below.
  b.Type(Code(TPSBaseType::Set), Bytes().U32(9).Str());
  b.Type(Code(TPSBaseType::Class), Bytes().Counted("TStringList").Str());
  TPSExec exec;
  ASSERT_EQ(Load(exec, b.Finish()), kOk);
  const auto& types = exec.Types();
  ASSERT_EQ(types.size(), 7u);

  // The cast to a reference throws if the loader built another kind of type record, which fails
  // the test at this point.
  const auto& rec = dynamic_cast<const TPSTypeRec_Record&>(*types[3]);
  EXPECT_EQ(rec.PublicName, "TPOINT");
  EXPECT_EQ(rec.PublicNameHash, MakeHash("TPOINT"));
  // Fields point at the records in the type table and are not copies, so addresses are compared.
  EXPECT_EQ(rec.Fields,
            (std::vector<const TPSTypeRec*>{types[1].get(), types[0].get(), types[2].get()}));
  // Storage is packed without alignment: U8 at 0, S32 at 1 and Extended at 5, whose 10 bytes bring
  // the size to 15.
  EXPECT_EQ(rec.Offsets, (std::vector<uint64_t>{0, 1, 5}));
  EXPECT_EQ(rec.StorageSize, 15u);

  const auto& arr = dynamic_cast<const TPSTypeRec_StaticArray&>(*types[4]);
  EXPECT_EQ(arr.ElementType, types[0].get());
  EXPECT_EQ(arr.ElementCount, 5u);
  EXPECT_EQ(arr.LowBound, -2);
  EXPECT_EQ(dynamic_cast<const TPSTypeRec_Set&>(*types[5]).SetByteSize(), 2u);
  EXPECT_EQ(dynamic_cast<const TPSTypeRec_Class&>(*types[6]).ClassName, "TStringList");
}

TEST(Loader, TypeAttributesOnlyFromBuild21) {
  // The same bytes: a U8 type followed by four zero bytes, which build 21 reads as an empty
  // attribute block and build 20 as the start of the next type (code 0: refused).
  std::string types = Bytes().U8(1).U32(0).U8(1).U32(0).Str();
  for (auto [build, expected] : {std::pair{20u, TIFException::erInvalidType}, {21u, kOk}}) {
    std::string c =
        Bytes().U32(kContainerMagic).U32(build).U32(2).U32(0).U32(0).U32(kNoMainProc).U32(0).Str() +
        types;
    EXPECT_EQ(Load(c), expected) << build;
  }
  ContainerBuilder b;
  // The reader looks for the attribute count and meets the end of the data. Attribute blocks
  // report this as ErOutOfRange, where the type record's own data would give erUnexpectedEof.
  b.RawType(Bytes().U8(1).Str());  // no attribute block although build 23
  EXPECT_EQ(Load(b.Finish()), TIFException::ErOutOfRange);
}

TEST(Loader, InternalProcedures) {
  // Header, one 9-byte procedure record, then 4 code bytes at offsets 37..40.
  constexpr int32_t kSize = kHeaderSize + 9 + 4;
  struct Case {
    const char* Name;
    int32_t Offset, Length;
    TIFException Expected;
  };
  // Offsets count from the start of the container, which is 41 bytes long. 37 + 4 and 40 + 1 both
  // end exactly at 41 and load, and 37 + 5 is one too many. A length of 0 is refused even where
  // the offset is valid. Both fields are signed, so -1 must be caught as negative.
  const Case cases[] = {
      {"whole block", 37, 4, kOk},
      {"last byte", kSize - 1, 1, kOk},
      {"one byte past the end", 37, 5, TIFException::erUnexpectedEof},
      {"empty", 37, 0, TIFException::erUnexpectedEof},
      {"negative length", 37, -1, TIFException::erUnexpectedEof},
      {"starts at the end", kSize, 1, TIFException::erUnexpectedEof},
      {"negative offset", -1, 1, TIFException::erUnexpectedEof},
  };
  for (const auto& c : cases) {
    ContainerBuilder b;
    // One flag byte and two 32-bit fields make up the 9-byte record that kSize allows for.
    b.RawProc(Bytes().U8(0).S32(c.Offset).S32(c.Length).Str());
    // The code is appended after the finished container, which puts it at offset 37, right behind
    // the record.
    std::string container = b.Finish() + "\x09\x09\x09\x09";
    // The offsets in the table hold only for this layout, so the test stops if the builder
    // produces another one.
    ASSERT_EQ(container.size(), static_cast<size_t>(kSize));
    TPSExec exec;
    EXPECT_EQ(Load(exec, container), c.Expected) << c.Name;
    if (c.Expected == kOk) {
      // The code bytes are equal, so it is the number copied that tells "whole block" from "last
      // byte".
      EXPECT_EQ(dynamic_cast<const TPSInternalProcRec&>(*exec.Procs()[0]).Code,
                std::string(static_cast<size_t>(c.Length), '\x09'));
    }
  }
}

TEST(Loader, ExportedInternalProcedure) {
  ContainerBuilder b;
  b.Internal(kRet, std::pair{std::string("MAIN"), std::string("!decl")});
  TPSExec exec;
  ASSERT_EQ(Load(exec, b.Finish()), kOk);
  const auto& p = dynamic_cast<const TPSInternalProcRec&>(*exec.Procs()[0]);
  EXPECT_EQ(p.PublicName, "MAIN");
  EXPECT_EQ(p.PublicNameHash, MakeHash("MAIN"));
  EXPECT_EQ(p.PublicDecl, "!decl");

  ContainerBuilder tooLong;
  // The code block is one byte at kHeaderSize, which exists, so only the name length can cause the
  // refusal. The same length on a type's export name gives erInvalidType instead.
  tooLong.RawProc(Bytes().U8(kProcDeclOrExport).U32(kHeaderSize).U32(1).U32(0x40000001).Str());
  EXPECT_EQ(Load(tooLong.Finish()), TIFException::erUnexpectedEof);
}

// Loading binds routines without running them, so the tests use this one only for its address.
bool HostA(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack&) {
  return true;
}

TEST(Loader, ExternalBindsByRegisteredName) {
  // Only the addresses matter: two distinct pointers show that both extras are passed on, and in
  // the right order.
  int extra1 = 0, extra2 = 0;
  struct Case {
    const char* Registered;
    const char* InContainer;
    bool Binds;
  };
  // The registered name is compared in upper case and the container's name as it stands. "WriteLn"
  // therefore matches "WRITELN" when it is the registered one, but not when it is the one in the
  // container.
  for (auto c : {Case{"WriteLn", "WRITELN", true}, Case{"WRITELN", "WRITELN", true},
                 Case{"WriteLn", "WriteLn", false}, Case{"WriteLn", "WRITE", false}}) {
    TPSExec exec;
    exec.AddHostRoutine(c.Registered, HostA, &extra1, &extra2);
    ContainerBuilder b;
    b.External(c.InContainer);
    EXPECT_EQ(Load(exec, b.Finish()), c.Binds ? kOk : TIFException::erCannotImport)
        << c.Registered << " " << c.InContainer;
    if (!c.Binds) {
      // The name that could not be bound is kept as the error's parameter.
      EXPECT_EQ(exec.PendingParam(), c.InContainer);
      continue;
    }
    const auto& p = dynamic_cast<const TPSExternalProcRec&>(*exec.Procs()[0]);
    EXPECT_EQ(p.ProcPtr, &HostA);
    EXPECT_EQ(p.Extra1, &extra1);
    EXPECT_EQ(p.Extra2, &extra2);
  }
}

// Special handlers record the order in which they were asked, and bind when their tag says so.
struct HandlerProbe {
  std::string Name;
  bool Accept;
  // Points to a list owned by the test and shared between its probes, so that one list gives the
  // order across handlers.
  std::vector<std::string>* Asked;
};

bool ProbeHandler(TPSExec&, TPSExternalProcRec& proc, void* tag) {
  auto* probe = static_cast<HandlerProbe*>(tag);
  // Recorded before the decision, so a handler that refuses also appears in the order.
  probe->Asked->push_back(probe->Name);
  // A refusal passes the declaration on to the next older handler that matches; if none accepts,
  // the load ends in erCannotImport.
  if (!probe->Accept) return false;
  proc.ProcPtr = HostA;
  // Keeps a pointer to the probe, which must outlive the use of the record; the test declares its
  // probes before the executor.
  proc.Extra1 = probe;
  return true;
}

TEST(Loader, ExternalBindsThroughSpecialHandlers) {
  struct Case {
    const char* Decl;
    bool ClassAccepts, AnyAccepts;
    std::vector<std::string> Asked;
    TIFException Expected;
  };
  // The text before the colon selects the handlers, compared with case, and a handler with an
  // empty name is asked about any declaration. So "Class:TFoo" and "dll:x" reach only "any", while
  // "class:TFoo|Bar" goes on to "class" when "any" refuses.
  const Case cases[] = {
      // Newest first: "any" (empty name) was registered after "class".
      {"class:TFoo|Bar", true, true, {"any"}, kOk},
      {"class:TFoo|Bar", true, false, {"any", "class"}, kOk},
      {"class:TFoo|Bar", false, false, {"any", "class"}, TIFException::erCannotImport},
      {"Class:TFoo", true, false, {"any"}, TIFException::erCannotImport},
      {"dll:x", true, false, {"any"}, TIFException::erCannotImport},
      {"class", true, false, {"any"}, TIFException::erCannotImport},  // no ':' means prefix ""
  };
  for (const auto& c : cases) {
    std::vector<std::string> asked;
    // The "intf" probe would accept, yet no declaration has its prefix. Asking it by mistake would
    // show in the list and could turn an expected refusal into a success.
    HandlerProbe cls{"class", c.ClassAccepts, &asked}, any{"any", c.AnyAccepts, &asked},
        intf{"intf", true, &asked};
    TPSExec exec;
    exec.AddSpecialHandler("intf", ProbeHandler, &intf);
    exec.AddSpecialHandler("class", ProbeHandler, &cls);
    exec.AddSpecialHandler("", ProbeHandler, &any);
    ContainerBuilder b;
    b.External("", c.Decl);
    EXPECT_EQ(Load(exec, b.Finish()), c.Expected) << c.Decl;
    EXPECT_EQ(asked, c.Asked) << c.Decl;
    if (c.Expected != kOk) {
      EXPECT_EQ(exec.PendingParam(), c.Decl);
    }
  }
}

void RecordError(TPSExec&, TIFException code, std::string_view param, const std::exception_ptr&,
                 uint32_t procNo, uint32_t pos);
// The error callback has no user pointer, so its results have to go into a global, which a test
// clears before use.
std::vector<std::string> gErrors;
void RecordError(TPSExec&, TIFException code, std::string_view param, const std::exception_ptr&,
                 uint32_t procNo, uint32_t) {
  gErrors.push_back(ErrorText(code, param) + "@" + std::to_string(procNo));
}

TEST(Loader, CannotImportShowsDeclarationUpToControlCharacter) {
  gErrors.clear();
  TPSExec exec;
  exec.OnError = RecordError;
  ContainerBuilder b;
  // 14 characters, a NUL, 11 more and a control character make 27. The length is explicit because
  // construction from the literal alone would stop at the NUL.
  std::string decl("dll:user32.dll\0MessageBoxA\x03", 27);
  b.External("", decl);
  EXPECT_EQ(Load(exec, b.Finish()), TIFException::erCannotImport);
  // The parameter keeps the full declaration; only the message text is cut, here at the NUL. The
  // procedure number 4294967295 in the message stands for none.
  EXPECT_EQ(exec.PendingParam(), decl);
  EXPECT_EQ(gErrors, std::vector<std::string>{"Cannot Import dll:user32.dll@4294967295"});
}

TEST(Loader, ExternalDeclarationLongerThanContainer) {
  ContainerBuilder b;
  // An empty name makes the loader read a declaration, whose length claims 0xFFFFFFFF bytes with
  // four present. The length must be checked against the remaining data before anything is copied.
  b.RawProc(Bytes().U8(kProcExternal | kProcDeclOrExport).U8(0).U32(0xFFFFFFFF).Raw("dll:").Str());
  EXPECT_EQ(Load(b.Finish()), TIFException::erUnexpectedEof);
}

TEST(Loader, GlobalVariables) {
  ContainerBuilder b;
  uint32_t s32 = b.Type(Code(TPSBaseType::S32));
  uint32_t str = b.Type(Code(TPSBaseType::String));
  b.Var(s32, "COUNT");
  b.Var(str);
  b.Var(str, "COUNT");  // a later export of the same name wins
  TPSExec exec;
  ASSERT_EQ(Load(exec, b.Finish()), kOk);
  ASSERT_EQ(exec.GlobalVarCount(), 3u);
  EXPECT_EQ(exec.VarByNumber(1)->Type(), exec.Types()[str].get());
  // Variables start out zeroed.
  EXPECT_EQ(*static_cast<int32_t*>(exec.VarByNumber(0)->Data()), 0);
  // Exported names are stored in upper case here and the lookup ignores the case of the name it is
  // given. On a duplicate it returns the later variable, number 2 and not 0.
  EXPECT_EQ(exec.FindVarNumber("count"), 2u);
  EXPECT_EQ(exec.VarByName("Count"), exec.VarByNumber(2));
  // The whole name has to match; a prefix finds nothing.
  EXPECT_EQ(exec.FindVarNumber("COUN"), kNoVar);
  // A number past the last variable gives null, as an unknown name does, so callers have to test
  // the result.
  EXPECT_EQ(exec.VarByNumber(3), nullptr);
  EXPECT_EQ(exec.VarByName("missing"), nullptr);
}

TEST(Loader, GlobalVariableRules) {
  struct Case {
    const char* Name;
    std::function<void(ContainerBuilder&)> Add;
    TIFException Expected;
  };
  // The only type is number 0, so a variable of type 1 is out of range. The record cut short has
  // its type number but lacks the flag byte that follows.
  const Case cases[] = {
      {"type out of range", [](ContainerBuilder& b) { b.Var(1); }, TIFException::erInvalidType},
      {"record cut short", [](ContainerBuilder& b) { b.RawVar(Bytes().U32(0).Str()); },
       TIFException::erUnexpectedEof},
      {"export name cut short",
       [](ContainerBuilder& b) { b.RawVar(Bytes().U32(0).U8(1).U32(100).Raw("AB").Str()); },
       TIFException::erUnexpectedEof},
      {"more storage than any script needs",
       [](ContainerBuilder& b) {
         // TypeRecordRules shows that this type loads by itself. It is the variable that would
         // need 0x1FFFFFFF bytes, about 512 MB, that is refused.
         uint32_t big =
             b.Type(Code(TPSBaseType::StaticArray), Bytes().U32(0).U32(0x1FFFFFFF).U32(0).Str());
         b.Var(big);
       },
       TIFException::erInvalidType},
  };
  for (const auto& c : cases) {
    ContainerBuilder b;
    b.Type(Code(TPSBaseType::U8));
    c.Add(b);
    EXPECT_EQ(Load(b.Finish()), c.Expected) << c.Name;
  }
}

// An attribute block with one attribute "Tag" holding the given encoded values.
std::string AttributeBlock(std::string_view values, uint32_t valueCount) {
  // The value count is passed separately from the values, so that a case can promise more values
  // than it supplies.
  return Bytes().U32(1).Counted("Tag").U32(valueCount).Raw(values).Str();
}

TEST(Loader, AttributeValues) {
  ContainerBuilder b;
  uint32_t u32 = b.Type(Code(TPSBaseType::U32));
  uint32_t str = b.Type(Code(TPSBaseType::String));
  uint32_t wide = b.Type(Code(TPSBaseType::UnicodeString));
  // Ten elements take two bytes, so the value below is written as a U16.
  uint32_t set = b.Type(Code(TPSBaseType::Set), Le32(10));
  uint32_t proc = b.Type(Code(TPSBaseType::ProcPtr), Bytes().Counted("").Str());
  uint32_t cur = b.Type(Code(TPSBaseType::Currency));
  // A value is a 32-bit type number followed by data in that type's encoding. There is no length
  // in between, so a wrong size for one value would shift the reading of those after it.
  std::string values = Bytes()
                           .U32(u32)
                           .U32(0xDEADBEEF)
                           .U32(str)
                           .Counted("abc")
                           .U32(wide)
                           .U32(2)
                           .U16(0x41)
                           .U16(0x20AC)
                           .U32(set)
                           .U16(0x0201)
                           .U32(proc)
                           .U32(7)
                           .U32(cur)
                           .U32(50000)
                           .U32(0)
                           .Str();
  // The block belongs to the last type, so the types its values refer to are already in the table.
  b.RawType(Bytes().U8(Code(TPSBaseType::U8)).Str() + AttributeBlock(values, 6));
  TPSExec exec;
  ASSERT_EQ(Load(exec, b.Finish()), kOk);
  const TPSRuntimeAttributes& attrs = exec.Types().back()->Attributes;
  ASSERT_EQ(attrs.Count(), 1u);
  const TPSRuntimeAttribute& a = attrs.Item(0);
  EXPECT_EQ(a.AttribType(), "Tag");
  ASSERT_EQ(a.ValueCount(), 6u);
  EXPECT_EQ(*static_cast<uint32_t*>(a.Value(0).Data()), 0xDEADBEEF);
  EXPECT_EQ(static_cast<PSString*>(a.Value(1).Data())->view(), "abc");
  EXPECT_EQ(static_cast<PSWideString*>(a.Value(2).Data())->view(), u"A\u20AC");
  EXPECT_EQ(*static_cast<uint16_t*>(a.Value(3).Data()), 0x0201);
  // A procedure pointer is stored as a procedure number. Number 7 does not exist in this
  // container, and the load does not check it.
  EXPECT_EQ(static_cast<TPSProcPtrValue*>(a.Value(4).Data())->ProcNo, 7u);
  // Currency is held as a 64-bit count of ten-thousandths, so 50000 is the amount 5.
  EXPECT_EQ(*static_cast<int64_t*>(a.Value(5).Data()), 50000);
}

TEST(Loader, AttributeRules) {
  struct Case {
    const char* Name;
    std::string Block;
    TIFException Expected;
  };
  // Type 0 is U32, type 1 Variant (no encoding); the attribute sits on the procedure.
  const Case cases[] = {
      {"empty block", Le32(0), kOk},
      {"count cut short", std::string("\x01\x00", 2), TIFException::ErOutOfRange},
      {"name longer than the rest", Bytes().U32(1).U32(1000).Raw("Tag").Str(),
       TIFException::ErOutOfRange},
      {"value type out of range", AttributeBlock(Bytes().U32(2).U32(1).Str(), 1),
       TIFException::ErOutOfRange},
      {"value type without encoding", AttributeBlock(Bytes().U32(1).Str(), 1),
       TIFException::erInvalidType},
      {"value cut short", AttributeBlock(Bytes().U32(0).U16(1).Str(), 1),
       TIFException::ErOutOfRange},
      {"fewer values than counted", AttributeBlock(Bytes().U32(0).U32(1).Str(), 2),
       TIFException::ErOutOfRange},
  };
  for (const auto& c : cases) {
    ContainerBuilder b;
    // Two types make 2 the first number out of range in the cases above.
    b.Type(Code(TPSBaseType::U32));
    b.Type(Code(TPSBaseType::Variant));
    // The name has a one-byte length in front, and the attribute block follows it directly.
    b.RawProc(Bytes().U8(kProcExternal | kProcHasAttributes).U8(1).Raw("F").Raw(c.Block).Str());
    TPSExec exec;
    // With "F" registered the import always binds, so an error can come only from the attribute
    // block.
    exec.AddHostRoutine("F", HostA, nullptr, nullptr);
    EXPECT_EQ(Load(exec, b.Finish()), c.Expected) << c.Name;
  }
}

// Attribute handlers are given no user pointer either, so their calls are recorded in a global
// that has to be cleared before each load.
std::vector<std::string> gHandled;
bool AcceptAttribute(TPSExec&, std::string_view name, const TPSRuntimeAttribute& a) {
  gHandled.push_back("accept " + std::string(name) + " " + std::to_string(a.ValueCount()));
  return true;
}
bool RefuseAttribute(TPSExec&, std::string_view name, const TPSRuntimeAttribute&) {
  gHandled.push_back("refuse " + std::string(name));
  return false;
}

TEST(Loader, AttributeHandlers) {
  ContainerBuilder b;
  // The attribute's value is of type 0, the very type that carries it, and holds the byte 5.
  b.RawType(Bytes().U8(Code(TPSBaseType::U8)).Str() +
            AttributeBlock(Bytes().U32(0).U8(5).Str(), 1));
  std::string container = b.Finish();

  gHandled.clear();
  TPSExec exec;
  exec.AddAttributeHandler(AcceptAttribute, "Tag");
  exec.AddAttributeHandler(AcceptAttribute, "TAG");  // names compare exactly
  // The same function is registered again for "Tag", and both registrations are called, which
  // gives two equal entries.
  exec.AddAttributeHandler(AcceptAttribute, "Tag");
  EXPECT_EQ(Load(exec, container), kOk);
  EXPECT_EQ(gHandled, (std::vector<std::string>{"accept Tag 1", "accept Tag 1"}));

  gHandled.clear();
  TPSExec refusing;
  refusing.AddAttributeHandler(AcceptAttribute, "Tag");
  // Registered last and therefore asked first. Its refusal ends the load, so the accepting handler
  // leaves no entry.
  refusing.AddAttributeHandler(RefuseAttribute, "Tag");
  // Called directly because the Load helper expects a pending error after a failure, and this
  // refusal sets none.
  EXPECT_FALSE(refusing.LoadContainer(container));
  EXPECT_EQ(refusing.Status(), TPSStatus::NotLoaded);
  EXPECT_EQ(refusing.PendingError(), kOk);  // refused without a message of its own
  EXPECT_EQ(gHandled, std::vector<std::string>{"refuse Tag"});
}

TEST(Loader, AttributeValuesMayBeOfTheirOwnType) {
  // Type 0 carries a value of itself, type 1 a value of type 0: freeing the tables must not
  // release a value after its type record (the sanitizer build catches that).
  ContainerBuilder b;
  std::string ofString = AttributeBlock(Bytes().U32(0).Counted("shared text").Str(), 1);
  b.RawType(Bytes().U8(Code(TPSBaseType::String)).Str() + ofString);
  b.RawType(Bytes().U8(Code(TPSBaseType::Record)).U32(1).U32(0).Str() + ofString);
  // The third type fails only after the first two and their values exist, so the tables are freed
  // on the failure path too.
  b.RawType(Bytes().U8(Code(TPSBaseType::Record)).U32(1).U32(1).Str() +
            AttributeBlock(Bytes().U32(2).Str(), 1));  // a record has no encoding
  TPSExec exec;
  EXPECT_EQ(Load(exec, b.Finish()), TIFException::erInvalidType);
  b = ContainerBuilder();
  b.RawType(Bytes().U8(Code(TPSBaseType::String)).Str() + ofString);
  b.RawType(Bytes().U8(Code(TPSBaseType::U8)).Str() + ofString);
  // The executor that has just failed is used again, and its tables are freed a second time, by
  // the normal route, when it goes out of scope.
  ASSERT_EQ(Load(exec, b.Finish()), kOk);
  EXPECT_EQ(static_cast<PSString*>(exec.Types()[0]->Attributes.Item(0).Value(0).Data())->view(),
            "shared text");
}

TEST(Loader, ReloadReplacesTheProgram) {
  ContainerBuilder first;
  first.Type(Code(TPSBaseType::U8));
  first.Var(0);
  first.Internal(kRet);
  TPSExec exec;
  ASSERT_EQ(Load(exec, first.Finish()), kOk);
  ContainerBuilder second;
  second.Internal(kRet);
  second.Internal(kRet);
  // The second program has no types or variables, so anything left over from the first would show
  // in the checks below.
  ASSERT_EQ(Load(exec, second.Finish()), kOk);
  EXPECT_TRUE(exec.Types().empty());
  EXPECT_EQ(exec.Procs().size(), 2u);
  EXPECT_EQ(exec.GlobalVarCount(), 0u);
  // A failed load does not bring the previous program back; Load checks that the tables are empty.
  EXPECT_EQ(Load(exec, "KVBX"), TIFException::erInvalidHeader);
}

}  // namespace
}  // namespace tarvo::executor
