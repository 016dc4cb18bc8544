// The loaded-program tables of TPSExec, binding of external procedures, exported-variable
// lookup and the error path.
#include "engine/executor/exec.h"

#include "engine/executor/pshelpers.h"
#include "engine/executor/quickcode.h"
#include "engine/executor/registertier.h"

namespace tarvo::executor {

TPSExec::~TPSExec() {
  // Stack slots hold values of loaded types: they go before the types do.
  ClearRunState();
  FreeTables();
}

void TPSExec::Clear() {
  ClearRunState();
  FreeTables();
  mainProc_ = kNoMainProc;
  status_ = TPSStatus::NotLoaded;
}

// Globals and attribute values are values of loaded types, and a type's attributes may hold
// values of that very type, so every value goes before the first type record does.
void TPSExec::FreeTables() {
  globals_.clear();
  exportedVars_.clear();
  for (auto& proc : procs_)
    proc->Attributes = {};
  for (auto& type : types_)
    type->Attributes = {};
  procs_.clear();
  types_.clear();
}

bool TPSExec::BindExternal(std::string_view name, TPSExternalProcRec& proc) {
  if (name.empty()) return BindBySpecialHandler(proc);
  const TPSRegisteredRoutine* r = registry_.FindHostRoutine(name);
  if (r == nullptr) return false;
  proc.ProcPtr = r->Routine;
  proc.Extra1 = r->Extra1;
  proc.Extra2 = r->Extra2;
  return true;
}

// The declaration's text before its first ':' picks the handlers; a handler registered with
// an empty name is offered every declaration. The newest registration is asked first.
bool TPSExec::BindBySpecialHandler(TPSExternalProcRec& proc) {
  std::string_view decl = proc.ProcDecl;
  size_t colon = decl.find(':');
  std::string_view prefix =
      colon == std::string_view::npos ? std::string_view() : decl.substr(0, colon);
  uint32_t hash = MakeHash(prefix);
  const auto& handlers = registry_.SpecialHandlers();
  for (size_t i = handlers.size(); i-- > 0;) {
    const TPSSpecialProc& h = handlers[i];
    bool matches = h.Name.empty() || (h.NameHash == hash && h.Name == prefix);
    if (matches && h.Handler(*this, proc, h.Tag)) return true;
  }
  return false;
}

void TPSExec::AddAttributeHandler(TPSAttributeHandler handler, std::string_view typeName) {
  attributeHandlers_.push_back({std::string(typeName), MakeHash(typeName), handler});
}

uint32_t TPSExec::FindVarNumber(std::string_view name) const {
  std::string upper = FastUppercase(name);
  uint32_t hash = MakeHash(upper);
  for (size_t i = exportedVars_.size(); i-- > 0;) {
    const TPSExportedVar& v = exportedVars_[i];
    if (v.NameHash == hash && v.Name == upper) return v.VarNo;
  }
  return kNoVar;
}

TPSOwnedValue* TPSExec::VarByNumber(uint32_t varNo) const {
  return varNo < globals_.size() ? globals_[varNo].get() : nullptr;
}

void TPSExec::RaiseError(TIFException code, std::string_view param, std::exception_ptr object) {
  ReportError(CurrentProcNo(), CurrentPosition(), code, param, std::move(object));
}

void TPSExec::SetException(uint32_t procNo, uint32_t pos, TIFException code, std::string_view param,
                           std::exception_ptr object) {
  errorProc_ = procNo;
  errorPos_ = pos;
  pendingError_ = code;
  pendingParam_ = std::string(param);
  pendingObject_ = std::move(object);
  if (code != TIFException::ErNoError) {
    ++errorSerial_;
    Unwind();
  }
}

}  // namespace tarvo::executor
