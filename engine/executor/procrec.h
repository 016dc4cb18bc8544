// Run-time procedure records: internal procedures with their code, external procedures with
// the host routine they were bound to.
#pragma once

#include <cstdint>
#include <string>

#include "engine/executor/hostregistry.h"
#include "engine/executor/typerec.h"

namespace tarvo::executor {

class TPSProcRec {
 public:
  virtual ~TPSProcRec() = default;
  TPSRuntimeAttributes Attributes;
  // Asked on every call, where a dynamic_cast would cost a type-name comparison.
  bool IsExternal() const { return external_; }

 protected:
  explicit TPSProcRec(bool external) : external_(external) {}

 private:
  bool external_;
};

class TPSInternalProcRec : public TPSProcRec {
 public:
  TPSInternalProcRec() : TPSProcRec(false) {}
  // The procedure's code, copied out of the container. Positions are offsets into it and are
  // the same numbers as offsets into the container's code block.
  std::string Code;
  uint32_t CodeLength() const { return static_cast<uint32_t>(Code.size()); }
  // Empty unless exported; the hash is of the name as stored.
  std::string PublicName;
  uint32_t PublicNameHash = 0;
  std::string PublicDecl;
  // The procedure's number in the loaded table; the executor fills it before running.
  uint32_t ProcNo = 0;
};

class TPSExternalProcRec : public TPSProcRec {
 public:
  TPSExternalProcRec() : TPSProcRec(true) {}
  // The registered host routine name, or empty for a procedure bound by its declaration.
  std::string Name;
  std::string ProcDecl;
  // Filled by binding; a host routine reads Extra1 and Extra2 to tell its registrations apart.
  TPSHostRoutine ProcPtr = nullptr;
  void* Extra1 = nullptr;
  void* Extra2 = nullptr;
};

}  // namespace tarvo::executor
