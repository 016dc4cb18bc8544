// Writes containers by hand for the loader and listing tests, field by field, so that a test can
// produce well-formed containers as easily as deliberately broken ones.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/executor/bytecode.h"

namespace tarvo::executor::testing {

// Little-endian byte string writer.
class Bytes {
 public:
  Bytes& U8(uint8_t v) {
    s_.push_back(static_cast<char>(v));
    return *this;
  }
  Bytes& U16(uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
  Bytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  Bytes& S32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  Bytes& Raw(std::string_view t) {
    s_.append(t);
    return *this;
  }
  // A uint32 length followed by the text.
  Bytes& Counted(std::string_view t) { return U32(static_cast<uint32_t>(t.size())).Raw(t); }

  // Instruction helpers.
  Bytes& Op(Opcode op) { return U8(static_cast<uint8_t>(op)); }
  Bytes& Var(uint32_t n) { return U8(0).U32(n); }
  // An inline constant: type number then its already encoded value.
  Bytes& Const(uint32_t type, std::string_view encoded) { return U8(1).U32(type).Raw(encoded); }
  Bytes& Element(uint32_t n, uint32_t k) { return U8(2).U32(n).U32(k); }
  Bytes& Indexed(uint32_t n, uint32_t m) { return U8(3).U32(n).U32(m); }

  const std::string& Str() const { return s_; }
  size_t Size() const { return s_.size(); }

 private:
  std::string s_;
};

// Encodes a little-endian uint32 as a 4-byte text, for inline constants and attribute values.
inline std::string Le32(uint32_t v) {
  return Bytes().U32(v).Str();
}

// Collects tables and code blocks and lays them out as the compiler does: header, types,
// procedures, variables, then the code blocks.
class ContainerBuilder {
 public:
  uint32_t Build = kFormatBuild;
  uint32_t MainProc = kNoMainProc;
  uint32_t Magic = kContainerMagic;

  // An empty attribute block, present only for the builds that read one after a type.
  std::string TypeAttributes() const {
    return Build >= kFirstBuildWithTypeAttributes ? Le32(0) : "";
  }

  // A type record given whole (first byte, data, export name, attributes).
  uint32_t RawType(std::string record) {
    types_.push_back(std::move(record));
    return static_cast<uint32_t>(types_.size() - 1);
  }
  // A type whose record is [code], [data] and, when [exportName] is set, the export flag and name.
  uint32_t Type(uint8_t code, std::string_view data = {},
                std::optional<std::string_view> exportName = std::nullopt) {
    Bytes b;
    b.U8(exportName ? code | kTypeExported : code).Raw(data);
    if (exportName) b.Counted(*exportName);
    return RawType(b.Str() + TypeAttributes());
  }

  // An internal procedure whose code block is placed after the tables.
  uint32_t Internal(std::string code,
                    std::optional<std::pair<std::string, std::string>> exported = std::nullopt) {
    procs_.push_back({false, std::move(code), std::move(exported), {}, {}});
    return static_cast<uint32_t>(procs_.size() - 1);
  }
  // An external procedure; [decl] set means the declaration flag and string.
  uint32_t External(std::string name, std::optional<std::string> decl = std::nullopt) {
    procs_.push_back({true, {}, std::nullopt, std::move(name), std::move(decl)});
    return static_cast<uint32_t>(procs_.size() - 1);
  }
  // A procedure record given whole; it is written as is.
  uint32_t RawProc(std::string record) {
    procs_.push_back({false, std::move(record), std::nullopt, {}, {}, true});
    return static_cast<uint32_t>(procs_.size() - 1);
  }

  uint32_t Var(uint32_t type, std::optional<std::string_view> exportName = std::nullopt) {
    Bytes b;
    b.U32(type).U8(exportName ? kVarExported : 0);
    if (exportName) b.Counted(*exportName);
    vars_.push_back(b.Str());
    return static_cast<uint32_t>(vars_.size() - 1);
  }
  void RawVar(std::string record) { vars_.push_back(std::move(record)); }

  std::string Finish() const;

 private:
  struct Proc {
    bool External;
    std::string Code;  // bytecode, or the whole record when Raw
    std::optional<std::pair<std::string, std::string>> Export;
    std::string Name;
    std::optional<std::string> Decl;
    bool Raw = false;
  };
  std::string ProcRecord(const Proc& p, uint32_t codeOffset) const;

  std::vector<std::string> types_;
  std::vector<Proc> procs_;
  std::vector<std::string> vars_;
};

inline std::string ContainerBuilder::ProcRecord(const Proc& p, uint32_t codeOffset) const {
  Bytes b;
  if (p.Raw) return p.Code;
  if (p.External) {
    b.U8(kProcExternal | (p.Decl ? kProcDeclOrExport : 0));
    b.U8(static_cast<uint8_t>(p.Name.size())).Raw(p.Name);
    if (p.Decl) b.Counted(*p.Decl);
    return b.Str();
  }
  b.U8(p.Export ? kProcDeclOrExport : 0).U32(codeOffset).U32(static_cast<uint32_t>(p.Code.size()));
  if (p.Export) b.Counted(p.Export->first).Counted(p.Export->second);
  return b.Str();
}

inline std::string ContainerBuilder::Finish() const {
  // Record sizes do not depend on the code offsets, so one dry pass finds where code begins.
  size_t tables = kHeaderSize;
  for (const auto& t : types_)
    tables += t.size();
  for (const auto& p : procs_)
    tables += ProcRecord(p, 0).size();
  for (const auto& v : vars_)
    tables += v.size();

  Bytes out;
  out.U32(Magic).U32(Build).U32(static_cast<uint32_t>(types_.size()));
  out.U32(static_cast<uint32_t>(procs_.size())).U32(static_cast<uint32_t>(vars_.size()));
  out.U32(MainProc).U32(0);
  for (const auto& t : types_)
    out.Raw(t);
  size_t codeAt = tables;
  std::string code;
  for (const auto& p : procs_) {
    out.Raw(ProcRecord(p, static_cast<uint32_t>(codeAt)));
    if (!p.External && !p.Raw) {
      code += p.Code;
      codeAt += p.Code.size();
    }
  }
  for (const auto& v : vars_)
    out.Raw(v);
  out.Raw(code);
  return out.Str();
}

}  // namespace tarvo::executor::testing
