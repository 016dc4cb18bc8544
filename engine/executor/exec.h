// TPSExec: the executor's loaded program (types, procedures, globals, exported names,
// attributes), its status and its pending error, with the host registries binding relies on.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/executor/bytecode.h"
#include "engine/executor/errors.h"
#include "engine/executor/hostregistry.h"
#include "engine/executor/procrec.h"
#include "engine/executor/typerec.h"

namespace tarvo::executor {

enum class TPSStatus : uint8_t { NotLoaded = 0, Loaded = 1, Running = 2, Paused = 3 };

// An exported global variable: its name as the compiler stored it (upper case) and its number.
struct TPSExportedVar {
  std::string Name;
  uint32_t NameHash;
  uint32_t VarNo;
};

// Reported for load errors and any error raised while no procedure is current.
inline constexpr uint32_t kNoProc = 0xFFFFFFFF;
inline constexpr uint32_t kNoPosition = 0xFFFFFFFF;
inline constexpr uint32_t kNoVar = 0xFFFFFFFF;

class TPSExec;

// Receives each loaded attribute of the type name it was registered for; false aborts the load.
using TPSAttributeHandler = bool (*)(TPSExec& exec, std::string_view typeName,
                                     const TPSRuntimeAttribute& attr);
// Called for every error before it becomes the pending error.
using TPSOnError = void (*)(TPSExec& exec, TIFException code, std::string_view param,
                            const std::exception_ptr& object, uint32_t procNo, uint32_t pos);

class TPSExec {
 public:
  TPSExec() = default;
  virtual ~TPSExec();
  TPSExec(const TPSExec&) = delete;
  TPSExec& operator=(const TPSExec&) = delete;

  // Replaces the loaded program by [container]. On failure the error is pending and the
  // executor is empty and not loaded.
  bool LoadContainer(std::string_view container);
  // Binds [proc] to a host routine: by its [name] among the registered routines, or, for an
  // empty name, through the special-procedure handlers chosen by the declaration's prefix.
  virtual bool BindExternal(std::string_view name, TPSExternalProcRec& proc);
  // Frees every table and returns to not loaded.
  virtual void Clear();

  // Registries consulted by BindExternal and the loader.
  void AddHostRoutine(std::string_view name, TPSHostRoutine routine, void* extra1, void* extra2) {
    registry_.AddHostRoutine(name, routine, extra1, extra2);
  }
  void AddSpecialHandler(std::string_view name, TPSSpecialHandler handler, void* tag) {
    registry_.AddSpecialHandler(name, handler, tag);
  }
  void AddAttributeHandler(TPSAttributeHandler handler, std::string_view typeName);
  TPSHostRegistry& Registry() { return registry_; }

  // The exported global variable [name] (any case), or kNoVar; later exports win.
  uint32_t FindVarNumber(std::string_view name) const;
  // The value of global [varNo], or nullptr when there is no such variable.
  TPSOwnedValue* VarByNumber(uint32_t varNo) const;
  TPSOwnedValue* VarByName(std::string_view name) const { return VarByNumber(FindVarNumber(name)); }

  // Reports [code] at the current position; with no procedure current that is kNoProc.
  void RaiseError(TIFException code, std::string_view param = {},
                  std::exception_ptr object = nullptr);
  // Makes the error the pending one, replacing (and releasing) any earlier exception object.
  virtual void SetException(uint32_t procNo, uint32_t pos, TIFException code,
                            std::string_view param, std::exception_ptr object);

  TPSStatus Status() const { return status_; }
  uint32_t MainProcNo() const { return mainProc_; }
  const std::vector<std::unique_ptr<TPSTypeRec>>& Types() const { return types_; }
  const std::vector<std::unique_ptr<TPSProcRec>>& Procs() const { return procs_; }
  uint32_t GlobalVarCount() const { return static_cast<uint32_t>(globals_.size()); }
  const std::vector<TPSExportedVar>& ExportedVars() const { return exportedVars_; }

  TIFException PendingError() const { return pendingError_; }
  const std::string& PendingParam() const { return pendingParam_; }
  const std::exception_ptr& PendingObject() const { return pendingObject_; }
  uint32_t ErrorProc() const { return errorProc_; }
  uint32_t ErrorPos() const { return errorPos_; }

  TPSOnError OnError = nullptr;

 private:
  friend class ContainerLoader;

  struct AttributeHandlerEntry {
    std::string TypeName;
    uint32_t TypeNameHash;
    TPSAttributeHandler Handler;
  };
  bool BindBySpecialHandler(TPSExternalProcRec& proc);
  void FreeTables();

  TPSHostRegistry registry_;
  std::vector<AttributeHandlerEntry> attributeHandlers_;

  std::vector<std::unique_ptr<TPSTypeRec>> types_;
  std::vector<std::unique_ptr<TPSProcRec>> procs_;
  std::vector<std::unique_ptr<TPSOwnedValue>> globals_;
  std::vector<TPSExportedVar> exportedVars_;
  uint32_t mainProc_ = kNoMainProc;
  TPSStatus status_ = TPSStatus::NotLoaded;

  TIFException pendingError_ = TIFException::ErNoError;
  std::string pendingParam_;
  std::exception_ptr pendingObject_;
  uint32_t errorProc_ = kNoProc;
  uint32_t errorPos_ = kNoPosition;
};

}  // namespace tarvo::executor
