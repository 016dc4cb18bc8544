// The output writer: serialises a finished compilation into the bytecode container and completes
// the debug information with the procedure and variable name table.
#include "engine/compiler/codegen.h"
#include "engine/compiler/compiler.h"
#include "engine/executor/bytecode.h"

namespace tarvo::compiler {

// Turns the compiled types, procedures and variables into one binary string and appends a name
// table to the debug output. WriteOutput drives the work: it marks variable types as used, settles
// the main procedure, builds the declaration texts, then writes the header, type records,
// procedure records, variable records and code in that order. Records refer to types by number, so
// a type needs its FinalTypeNo before anything mentioning it is written. Code offsets are known
// only at the end, so procedure records first hold zeros that are patched later.
TPSBaseType WrittenBaseTypeOf(TPSType* t);

namespace {

// Rough sizes of the container's records apart from their texts and code, for reserving.
constexpr size_t kTypeRecordEstimate = 16;
constexpr size_t kVarRecordEstimate = 8;
constexpr size_t kProcRecordEstimate = 24;

void PutText32(std::string& s, std::string_view text) {
  PutU32(s, static_cast<uint32_t>(text.size()));
  s += text;
}

// Overwrites four bytes already in the string, lowest byte first, so 0x0102 becomes 02 01 00 00.
// The caller must ensure that at + 4 does not pass the end.
void SetU32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Links are resolved first, so an alias yields its target's number. A null type, such as that of
// an untyped parameter, gives 0.
uint32_t TypeNo(TPSType* t) {
  t = Resolve(t);
  return t ? static_cast<uint32_t>(t->FinalTypeNo) : 0;
}

}  // namespace

// Builds the result type number, or -1 for none, then one entry per parameter: @ for pmIn, ! for
// both pmOut and pmInOut. A result of type 3 with an in parameter of type 5 and an in-out one of
// type 7 gives "3 @5 !7".
std::string TPSPascalCompiler::PublicDecl(const TPSInternalProcedure& proc) const {
  std::string s = proc.Decl.Result ? std::to_string(TypeNo(proc.Decl.Result)) : "-1";
  for (const auto& p : proc.Decl.Params) {
    s += p.Mode == TPSParameterMode::pmIn ? " @" : " !";
    s += std::to_string(TypeNo(p.Type));
  }
  return s;
}

void TPSPascalCompiler::WriteAttributes(std::string& out, const std::vector<TPSAttribute>& attrs) {
  PutU32(out, static_cast<uint32_t>(attrs.size()));
  for (const auto& a : attrs) {
    PutText32(out, a.TypeName);
    PutU32(out, static_cast<uint32_t>(a.Values.size()));
    for (const auto& v : a.Values)
      WriteConstant(out, v);
  }
}

void TPSPascalCompiler::WriteTypeRecord(std::string& out, TPSType* t) {
  auto code = static_cast<uint8_t>(WrittenBaseTypeOf(t));
  out.push_back(static_cast<char>(code | (t->ExportName ? executor::kTypeExported : 0)));
  switch (t->Kind) {
    case TPSTypeKind::Interface: {
      auto* intf = static_cast<TPSInterfaceType*>(t)->Intf;
      // Without an interface description the record still carries sixteen bytes, all zero, which
      // keeps its length fixed.
      std::array<uint8_t, 16> guid{};
      if (intf) guid = intf->Guid;
      out.append(reinterpret_cast<const char*>(guid.data()), guid.size());
      break;
    }
    case TPSTypeKind::Class:
      PutText32(out, t->Name.Name);
      break;
    case TPSTypeKind::Procedural: {
      const auto& d = static_cast<TPSProceduralType*>(t)->ProcDef;
      PutText32(out, ImportDescriptor(d));
      break;
    }
    case TPSTypeKind::Set:
      PutU32(out, static_cast<TPSSetType*>(t)->BitSize());
      break;
    case TPSTypeKind::Array:
      PutU32(out, TypeNo(static_cast<TPSArrayType*>(t)->ArrayType));
      break;
    case TPSTypeKind::StaticArray: {
      auto* sa = static_cast<TPSStaticArrayType*>(t);
      PutU32(out, TypeNo(sa->ArrayType));
      PutU32(out, sa->Length);
      // The low bound is stored as its low 32 bits, so -5 is written as 0xFFFFFFFB.
      PutU32(out, static_cast<uint32_t>(sa->StartOffset));
      break;
    }
    case TPSTypeKind::Record: {
      auto* rt = static_cast<TPSRecordType*>(t);
      // Only the field types are written, in declaration order; field names do not reach the
      // record.
      PutU32(out, static_cast<uint32_t>(rt->Fields.size()));
      for (const auto& f : rt->Fields)
        PutU32(out, TypeNo(f.Type));
      break;
    }
    default:
      // A plain type with the ProcPtr base has no ProcDef, so an empty text takes the place of the
      // descriptor.
      if (t->BaseType == TPSBaseType::ProcPtr) PutText32(out, {});
      break;
  }
  if (t->ExportName) PutText32(out, t->Name.Name);
  WriteAttributes(out, {});
}

void TPSPascalCompiler::AppendDebugNameTable() {
  fDebugOutput.push_back('\0');
  for (size_t i = 0; i < fProcs.size(); ++i) {
    const TPSProcedure& p = *fProcs[i];
    // Procedure 0 gets an empty name but still its terminator, so an entry's position equals the
    // procedure index. With a second procedure Foo and one variable X the table is \0 \1 Foo \1 \0
    // \1 X \1 \0.
    if (i > 0) {
      fDebugOutput += p.External
                          ? static_cast<const TPSExternalProcedure&>(p).RegProc->ProcName.OrgName
                          : static_cast<const TPSInternalProcedure&>(p).ProcName.OrgName;
    }
    fDebugOutput.push_back('\1');
  }
  fDebugOutput.push_back('\0');
  fDebugOutput.push_back('\1');
  for (const auto& v : fVars) {
    fDebugOutput += v->VarName.OrgName;
    fDebugOutput.push_back('\1');
  }
  fDebugOutput.push_back('\0');
}

bool TPSPascalCompiler::WriteOutput() {
  // A callback that returns false stops the work before this method has changed any output.
  if (OnBeforeOutput && !OnBeforeOutput(*this)) return false;
  for (auto& v : fVars)
    UseType(v->Type);
  // The first internal procedure named !MAIN wins; kNoMainProc stays when there is none.
  uint32_t mainProc = executor::kNoMainProc;
  for (size_t i = 0; i < fProcs.size() && mainProc == executor::kNoMainProc; ++i)
    if (!fProcs[i]->External &&
        static_cast<TPSInternalProcedure&>(*fProcs[i]).ProcName.Name == "!MAIN")
      mainProc = static_cast<uint32_t>(i);
  AppendDebugNameTable();

  std::string out;
  // Public declarations name type numbers, so every type they mention is numbered first.
  std::vector<std::string> decls(fProcs.size());
  for (size_t i = 0; i < fProcs.size(); ++i)
    if (!fProcs[i]->External) decls[i] = PublicDecl(static_cast<TPSInternalProcedure&>(*fProcs[i]));
  // The code and the procedure records make up nearly all of a container: reserving their
  // size at once spares a big program the copies of a string that grows by doubling.
  size_t expected = fUsedTypes.size() * kTypeRecordEstimate + fVars.size() * kVarRecordEstimate;
  for (size_t i = 0; i < fProcs.size(); ++i) {
    expected += kProcRecordEstimate + decls[i].size();
    if (!fProcs[i]->External) {
      const auto& ip = static_cast<const TPSInternalProcedure&>(*fProcs[i]);
      expected += ip.ProcName.Name.size() + ip.Data.size();
    }
  }
  out.reserve(expected);
  PutU32(out, executor::kContainerMagic);
  PutU32(out, executor::kFormatBuild);
  PutU32(out, fUsedTypeCount);
  PutU32(out, static_cast<uint32_t>(fProcs.size()));
  PutU32(out, static_cast<uint32_t>(fVars.size()));
  PutU32(out, mainProc);
  PutU32(out, 0);
  for (TPSType* t : fUsedTypes)
    WriteTypeRecord(out, t);

  // Holds where each internal procedure's offset and length fields start; entries of external
  // procedures stay 0 and are not read.
  std::vector<size_t> placeholders(fProcs.size(), 0);
  for (size_t i = 0; i < fProcs.size(); ++i) {
    TPSProcedure& p = *fProcs[i];
    uint8_t attrFlag = p.Attributes.empty() ? 0 : executor::kProcHasAttributes;
    if (!p.External) {
      auto& ip = static_cast<TPSInternalProcedure&>(p);
      out.push_back(static_cast<char>(executor::kProcDeclOrExport | attrFlag));
      placeholders[i] = out.size();
      PutU32(out, 0);
      PutU32(out, 0);
      PutText32(out, ip.ProcName.Name);
      PutText32(out, decls[i]);
    } else {
      TPSRegProc& rp = *static_cast<TPSExternalProcedure&>(p).RegProc;
      // The length goes into a single byte, hence the cut. A procedure that is not exported gets
      // length 0 and no name.
      std::string name =
          rp.ExportName ? rp.ProcName.Name.substr(0, executor::kMaxShortTextLength) : std::string();
      bool hasDecl = !rp.ImportDecl.empty();
      out.push_back(static_cast<char>(executor::kProcExternal |
                                      (hasDecl ? executor::kProcDeclOrExport : 0) | attrFlag));
      out.push_back(static_cast<char>(name.size()));
      out += name;
      if (hasDecl) PutText32(out, rp.ImportDecl);
    }
    if (attrFlag) WriteAttributes(out, p.Attributes);
  }
  for (const auto& v : fVars) {
    PutU32(out, TypeNo(v->Type));
    if (v->ExportName.empty()) {
      out.push_back('\0');
    } else {
      out.push_back(static_cast<char>(executor::kVarExported));
      PutText32(out, v->ExportName);
    }
  }
  for (size_t i = 0; i < fProcs.size(); ++i) {
    if (fProcs[i]->External) continue;
    auto& ip = static_cast<TPSInternalProcedure&>(*fProcs[i]);
    // An empty body becomes a single RET, so each internal procedure has at least one byte of code
    // to run.
    if (ip.Data.empty()) ip.Data.push_back(static_cast<char>(executor::Opcode::RET));
    // The offset counts from the start of the container and must be taken before the code is
    // appended.
    SetU32(out, placeholders[i], static_cast<uint32_t>(out.size()));
    SetU32(out, placeholders[i] + 4, static_cast<uint32_t>(ip.Data.size()));
    out += ip.Data;
  }
  fOutput = std::move(out);
  return true;
}

}  // namespace tarvo::compiler
