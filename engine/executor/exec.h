// TPSExec: the executor's loaded program (types, procedures, globals, exported names,
// attributes), its status and its pending error, with the host registries binding relies on.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/executor/bytecode.h"
#include "engine/executor/classes.h"
#include "engine/executor/errors.h"
#include "engine/executor/hostregistry.h"
#include "engine/executor/procrec.h"
#include "engine/executor/stack.h"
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
class TPSRuntimeClassImporter;
struct QuickProc;
struct RegisterCode;
struct QuickInsn;
class TPSExecClassHost;

// No frame is active: the main procedure's frame base, and the state outside any run.
inline constexpr uint32_t kNoFrame = 0xFFFFFFFF;
// Try-block positions: absent or already used, and "the except section is running".
inline constexpr uint32_t kNoHandlerPos = 0xFFFFFFFF;
inline constexpr uint32_t kExceptRunning = 0xFFFFFFFE;

// One active try block. The exception it holds is the one its except section caught, or the
// one in flight while a finally section runs on the way out of an error.
struct TPSExceptionHandler {
  TPSExceptionHandler(const TPSInternalProcRec* proc, uint32_t basePtr, uint32_t stackSize)
      : CurrProc(proc), BasePtr(basePtr), StackSize(stackSize) {}

  const TPSInternalProcRec* CurrProc;  // nullptr: a barrier around a nested run
  uint32_t BasePtr;                    // frame base at entry
  uint32_t StackSize;                  // value stack depth at entry
  uint32_t FinallyOffset = kNoHandlerPos;
  uint32_t ExceptOffset = kNoHandlerPos;
  uint32_t Finally2Offset = kNoHandlerPos;
  uint32_t EndOfBlock = kNoHandlerPos;
  // The first position of the protected part: a jump out of [StartPos, EndOfBlock) leaves
  // the block.
  uint32_t StartPos = 0;
  // Where a RET or a jump that entered a finally section of this block resumes once the block is
  // left.
  uint32_t ExitPos = kNoHandlerPos;
  bool InFlight = false;
  TIFException ExceptionCode = TIFException::ErNoError;
  std::string ExceptionParam;
  std::exception_ptr ExceptionObject;
  uint32_t ExceptionProc = kNoProc;
  uint32_t ExceptionPos = kNoPosition;
};

using TPSOnStep = void (*)(TPSExec& exec);
class TPSVariant;
// The variant notification callbacks a host may set: a script hands a named value over, or
// asks for one (false: the host has none).
using TPSOnSetNVariant = void (*)(TPSExec& exec, std::string_view name, const TPSVariant& value);
using TPSOnGetNVariant = bool (*)(TPSExec& exec, std::string_view name, TPSVariant& value);
// A clean-up routine registered with AddResource; Clear calls it with its data.
using TPSResourceFree = void (*)(TPSExec& exec, void* data);

// Receives each loaded attribute of the type name it was registered for; false aborts the load.
using TPSAttributeHandler = bool (*)(TPSExec& exec, std::string_view typeName,
                                     const TPSRuntimeAttribute& attr);
// Called for every error before it becomes the pending error.
using TPSOnError = void (*)(TPSExec& exec, TIFException code, std::string_view param,
                            const std::exception_ptr& object, uint32_t procNo, uint32_t pos);

class TPSExec {
 public:
  TPSExec();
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

  // Running (interpreter.cpp). Run starts the main procedure or resumes a paused run and
  // returns true when no error is pending at the end.
  bool Run();
  // Runs procedure [procNo] to its return with [args] (in push order) passed by reference;
  // usable while loaded, running or paused, also from inside a host routine.
  bool RunProcedure(const std::vector<TPSValueRef>& args, uint32_t procNo);
  virtual void Stop();
  virtual void Pause();
  // Only when loaded: empties the stacks and re-initialises every global variable.
  virtual void ResetGlobals();
  // The bound on the value stack, in bytes; past it a push reports "Out Of Stack Range".
  void SetMaxStackBytes(uint64_t bytes) { stack_.SetMaxBytes(bytes); }
  // How a stop signal stops the run: as Stop does, without an error; or with the run-time
  // error "Interrupted" (erCustomError), raised once per run, which finally sections see and
  // no except section catches.
  enum class TStopMode : uint8_t { Stop, Error };
  // A flag another thread or a signal handler sets to stop the run: the executor looks at it
  // before every instruction and, once set, stops the way [mode] says. nullptr: none.
  void SetStopSignal(const std::atomic<bool>* flag, TStopMode mode = TStopMode::Stop) {
    stopRequest_ = flag ? flag : &kNoStopSignal;
    stopSignal_ = stopRequest_;
    stopMode_ = mode;
  }
  // From now until the next run starts, no except section catches an error; finally sections
  // still run. For a host routine that ends the script (Halt).
  void StopCatching() { catching_ = false; }
  bool Catching() const { return catching_; }

  // One place in a chain of calls: a procedure and a code position in it.
  struct TPSCallSite {
    uint32_t ProcNo;
    uint32_t Pos;
  };
  // When set, every error raised notes the chain of calls that led to it (ErrorChain).
  bool TrackCallChain = false;
  // The chain of the error raised last: where it was raised, then each call site that led
  // there, innermost first. Empty unless TrackCallChain was set.
  const std::vector<TPSCallSite>& ErrorChain() const { return errorChain_; }

  TPSOnStep OnStep = nullptr;
  TPSOnSetNVariant OnSetNVariant = nullptr;
  TPSOnGetNVariant OnGetNVariant = nullptr;
  bool ResetAfterRun = false;

  TPSStack& Stack() { return stack_; }
  const TPSStack& Stack() const { return stack_; }
  TPSStack& GlobalStack();
  const TPSInternalProcRec* CurrentProc() const { return curProc_; }
  // The current procedure's number, or kNoProc.
  uint32_t CurrentProcNo() const;
  uint32_t CurrentPosition() const { return curProc_ ? pos_ : kNoPosition; }
  uint32_t FrameBase() const { return frameBase_; }
  const std::vector<TPSExceptionHandler>& Handlers() const { return handlers_; }
  // Reports an error at an explicit place (the error hook, then SetException).
  void ReportError(uint32_t procNo, uint32_t pos, TIFException code, std::string_view param,
                   std::exception_ptr object);
  // Converts a host exception into a script error (EPSException keeps its own place).
  void ReportHostException(const std::exception_ptr& e);
  // Calls an external procedure's routine with the host-call error rules.
  void CallExternal(TPSExternalProcRec& proc);
  // Re-raises the exception caught by the innermost running except section; false outside one.
  bool RaiseLastException();

  void AddResource(TPSResourceFree proc, void* data);
  // The data of the newest resource registered with [proc], or nullptr.
  void* FindProcResource(TPSResourceFree proc) const;
  // Forgets (without calling) the resource registered with [proc] and [data].
  void DeleteResource(TPSResourceFree proc, void* data);

  // Host calls (hostcalls.cpp).
  // Registers [function] under [name] with the generic native caller, which shapes the call
  // by the external procedure's declaration; [object] is passed to it as its object.
  void AddNativeFunction(std::string_view name, TPSNativeCall function, void* object = nullptr);
  // Registers the "class" special handler over [importer], which the caller keeps alive.
  void AddClassHandler(TPSRuntimeClassImporter& importer);
  TPSRuntimeClassImporter* ClassImporter() const { return classImporter_; }
  const IPSClassHost* ClassHost() const;
  // Registers the executor's own routines again (after the host cleared the registry).
  void RegisterStandardRoutines();
  // Empties the registered host routines and attribute handlers, then registers the
  // executor's own routines again.
  void ClearFunctionList();
  void ClearSpecialProcList() { registry_.ClearSpecialHandlers(); }

  // The executor's own type records, part of no container.
  const TPSTypeRec* VariantType() const;
  const TPSTypeRec* VariantArrayType() const;

 protected:
  // The step routine, called before every instruction when HasStepRoutine says so (decided
  // once per run, so a run without one pays nothing per instruction).
  virtual bool HasStepRoutine() const { return OnStep != nullptr; }
  virtual void StepRoutine() {
    if (OnStep) OnStep(*this);
  }
  // The source-line marks of procedure [procNo] (marks[p]: the instruction at p starts a line),
  // or nullptr for none. With a step routine present, the run loop skips it before an
  // instruction that starts no line, stays in the procedure last stepped in (StepProc) and
  // runs while StepEveryInstruction is false and OnStep is unset.
  virtual const std::vector<bool>* LineStarts(uint32_t procNo) const {
    (void)procNo;
    return nullptr;
  }
  // Throws away the decoded procedures, for a subclass whose line marks changed.
  void ForgetDecodedCode();
  bool StepEveryInstruction = true;
  const TPSInternalProcRec* StepProc = nullptr;
  // What the step routine does at a decoded instruction that starts a source line in
  // StepProc (its line marks say so) while StepEveryInstruction is false and OnStep unset,
  // without the rest of the step routine; nullptr to have the step routine called there too.
  void (*LineRoutine)(TPSExec& exec) = nullptr;
  // True while a line start needs nothing but noting (nobody listens to source lines and
  // nobody steps): the run loop then sets quietLine_ instead of calling the line routine,
  // and runs on. Asked wherever the loop looks again (after calls, at loop heads).
  virtual bool QuietLines() const { return false; }
  // The decoded instruction of the source line last started while lines were quiet, or
  // nullptr when the step routine has updated the location since. It stays valid until the
  // run state is cleared, which calls SettleQuietLine first.
  const QuickInsn* quietLine_ = nullptr;
  virtual void SettleQuietLine() { quietLine_ = nullptr; }

 private:
  friend class ContainerLoader;
  friend struct QuickOps;
  friend struct RegisterFormAccess;
  friend struct RegisterTier;
  // Runs the current procedure's register code from pos_ if it has an entry there, noting
  // line starts when [lines]; false when it does not run.
  bool EnterRegisterTier(bool lines);
  // Whether the current procedure's register code has an entry at [pos] (made on first ask).
  bool HasRegisterEntry(uint32_t pos);
  // A decoded variable operand: where its value is, its type, and whether it is an inline
  // constant (which no instruction may write).
  struct Operand {
    void* Data;
    const TPSTypeRec* Type;
    bool Temp;
  };
  struct Resource {
    TPSResourceFree Proc;
    void* Data;
  };

  void Prepare();
  void ClearRunState();
  void Unwind();
  void Reraise(TPSExceptionHandler& h);
  void Fail(TIFException code, std::string_view param = {});
  // The stop signal was seen: stops the run, or raises the interrupt error. False when the
  // run no longer goes on.
  bool StopRequested();
  void NoteCallChain(uint32_t procNo, uint32_t pos);
  // Inline: every call and every return passes here.
  void SetCurrentProc(const TPSInternalProcRec* proc) {
    if (!IsDecoded(proc)) return SetCurrentProcFirst(proc);
    SwitchTo(*quick_[proc->ProcNo]);
  }
  // Whether [proc] is a procedure whose decoded form is made.
  bool IsDecoded(const TPSInternalProcRec* proc) const {
    return proc != nullptr && proc->ProcNo < quick_.size() && quick_[proc->ProcNo] != nullptr;
  }
  // SetCurrentProc for the procedure decoded as [q], which is current.
  void SwitchTo(const QuickProc& q);
  // SetCurrentProc for no procedure, or one not decoded yet.
  void SetCurrentProcFirst(const TPSInternalProcRec* proc);
  // The decoded form of [proc], made on first use (quickcode.cpp).
  const QuickProc* QuickFor(const TPSInternalProcRec& proc);
  // The decoded instruction at pos_ (kOutsideCode when pos_ lies outside the code). Inline
  // (quickcode.h): every call and every return passes here.
  inline const QuickInsn* LocateInsn();
  void RunLoop();
  void ExecuteOne(uint8_t op);
  // Drops the values the byte decoder made for the instruction just run (text and other
  // constants that are no plain numbers); only the byte decoder makes any.
  void DropTemporaries() {
    if (!temps_.CountIs(tempFloor_)) temps_.PopTo(tempFloor_);
  }
  bool ReadU8(uint8_t& v);
  bool ReadU32(uint32_t& v);
  bool ReadVar(Operand& out, bool deref);
  bool ReadVarSlow(Operand& out, bool deref);
  bool ReadSlot(uint32_t n, const TPSSlot*& out);
  bool ReadElement(Operand& base, uint8_t kind, bool deref);
  bool ReadDestination(Operand& out);
  void Jump(int32_t offset) { pos_ += static_cast<uint32_t>(offset); }
  // Calls procedure [procNo]; true when a procedure of the script was entered (its first
  // instruction runs next), false for a routine of the host or a failure. Inline, as
  // EnterProc: every call passes here.
  bool CallProc(uint32_t procNo) {
    if (procNo >= procs_.size()) {
      Fail(TIFException::erOutOfProcRange);
      return false;
    }
    TPSProcRec* proc = procs_[procNo].get();
    if (!proc->IsExternal()) return EnterProc(static_cast<const TPSInternalProcRec*>(proc));
    CallExternal(*static_cast<TPSExternalProcRec*>(proc));
    return false;
  }
  bool EnterProc(const TPSInternalProcRec* proc) {
    auto* ret = static_cast<TPSReturnAddress*>(stack_.Push(returnAddressType_));
    if (ret == nullptr) {
      Fail(TIFException::erOutOfStackRange);
      return false;
    }
    *ret = TPSReturnAddress{curProc_, pos_, frameBase_};
    frameBase_ = stack_.Count() - 1;
    SetCurrentProc(proc);
    pos_ = 0;
    return true;
  }
  // Each instruction reads its operands and hands them to its body (the part after the
  // operands), which the decoded form of a procedure calls directly.
  void DoAssign();
  void AssignBody(const Operand& dest, const Operand& src);
  void DoCalc();
  void CalcBody(uint8_t op, const Operand& dest, const Operand& src);
  void DoPush();
  void PushBody(const Operand& src);
  void DoPushVar();
  void PushVarBody(const Operand& var);
  void DoPop(uint32_t count);
  bool PopSlots(uint32_t count);
  void DoCondGoto(bool whenNonZero);
  void CondGotoBody(bool whenNonZero, uint32_t off, const Operand& cond);
  // Inline where no try block is open and a caller waits: every return passes here.
  void DoRet() {
    if (!handlers_.empty() || frameBase_ == kNoFrame) return RetElsewhere();
    ReturnToCaller();
  }
  // RET with try blocks open, or at the end of the run.
  void RetElsewhere();
  // Drops the frame and goes on after the call.
  void ReturnToCaller() {
    stack_.PopTo(frameBase_ + 1);
    const TPSReturnAddress ret = *static_cast<const TPSReturnAddress*>(stack_.Top().SlotData);
    stack_.Pop();
    SetCurrentProc(ret.Proc);
    pos_ = ret.Position;
    frameBase_ = ret.FrameBase;
    if (ret.Proc == nullptr) status_ = runEntryStatus_;
  }
  void DoPushType();
  void PushTypeBody(uint32_t typeNo);
  void DoCompare();
  void CompareBody(uint8_t op, const Operand& dest, const Operand& a, const Operand& b);
  void DoCallVar();
  void CallVarBody(const Operand& var);
  void DoSetPointer(bool copy);
  void SetPointerBody(bool copy, const Operand& ptr, const Operand& target);
  void DoBoolNot();
  void BoolNotBody(const Operand& var);
  void DoMinus();
  void MinusBody(const Operand& var);
  void DoSetFlag();
  void SetFlagBody(const Operand& cond, uint8_t negate);
  void DoFlagGoto();
  void DoPushException();
  void DoPopException();
  void DoIntNot();
  void IntNotBody(const Operand& var);
  void DoIncDec(int delta);
  void IncDecBody(int delta, const Operand& var);
  void LeaveBlock();
  bool LeaveTryByJump(uint32_t jumpPos, uint32_t target);
  void DoGoto();
  void CallHostMethod(const TPSTypeRec* procType, void* code, void* object);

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
  // Never nullptr, so the run loop's look at it is one load.
  static inline const std::atomic<bool> kNoStopSignal{false};
  // The flag the host set, and the one the run loop looks at: the same, until a stop that
  // raises an error has done so.
  const std::atomic<bool>* stopRequest_ = &kNoStopSignal;
  const std::atomic<bool>* stopSignal_ = &kNoStopSignal;
  TStopMode stopMode_ = TStopMode::Stop;
  bool catching_ = true;
  std::vector<TPSCallSite> errorChain_;

  TIFException pendingError_ = TIFException::ErNoError;
  std::string pendingParam_;
  std::exception_ptr pendingObject_;
  uint32_t errorProc_ = kNoProc;
  uint32_t errorPos_ = kNoPosition;

  // Run state (interpreter.cpp).
  // An instruction reads at most three operands; a fourth scratch slot is spare.
  static constexpr uint32_t kScratchSlots = 4;
  struct alignas(16) Scratch {
    unsigned char Bytes[16];
  };
  Scratch scratch_[kScratchSlots] = {};
  uint32_t scratchNext_ = 0;
  bool prepared_ = false;
  TPSStack globalsView_;
  TPSStack stack_;
  TPSStack temps_;
  uint32_t tempFloor_ = 0;
  std::vector<TPSExceptionHandler> handlers_;
  std::vector<Resource> resources_;
  const TPSTypeRec* pointerType_ = nullptr;
  const TPSTypeRec* const returnAddressType_ = PlainType(TPSBaseType::ReturnAddress);
  std::unique_ptr<TPSTypeRec> variantArrayType_;
  const TPSInternalProcRec* curProc_ = nullptr;
  // The decoded form of each procedure (by number), made when a run first enters it.
  std::vector<std::unique_ptr<QuickProc>> quick_;
  const QuickProc* curQuick_ = nullptr;
  std::vector<std::unique_ptr<QuickProc>> retiredQuick_;
  // How many times the decoded procedures were forgotten (see QuickProc::Generation).
  uint32_t quickGeneration_ = 0;
  const uint8_t* code_ = nullptr;
  uint32_t codeLen_ = 0;
  uint32_t pos_ = 0;
  uint32_t frameBase_ = kNoFrame;
  bool conditionFlag_ = false;
  // The notices (QuickInsn::Notice) below which a handler runs the next instruction itself
  // instead of handing it to the run loop: none while the loop looks at every instruction,
  // kLineNotice while it looks at line starts, kCheckpointNotice while lines are quiet (the
  // handler then notes the line start as the loop would, and a call or return the change of
  // procedure). Other checkpoints always go to the loop.
  uint8_t threadNotices_ = 0;
  // How many more calls and jumps back to a loop head may go straight on before one goes back
  // to the run loop, which sets it again: the loop must still see a stop request now and
  // then, and what handlers leave on the stack stays bounded.
  static constexpr uint32_t kHandOns = 1024;
  uint32_t handOns_ = 0;
  TPSStatus runEntryStatus_ = TPSStatus::Loaded;
  // Errors raised inside a host routine are unwound when the routine returns, so that the
  // routine never sees its own argument slots popped under it.
  uint32_t hostCallDepth_ = 0;
  // Counts errors, so a host call can tell whether its routine raised one.
  uint32_t errorSerial_ = 0;

  // Host calls (hostcalls.cpp).
  TPSRuntimeClassImporter* classImporter_ = nullptr;
  std::unique_ptr<TPSExecClassHost> classHost_;

  // The registers of the chain of temporaries running now (QuickReg, see quickcode.h). Only
  // handlers run chains, and a chain's steps run no script code, so chains never nest.
  alignas(16) unsigned char chainRegs_[256] = {};

  // The register tier's state (registertier.h), after the run state the handlers read, whose
  // places in the executor they are tuned to.
  // The register code of each procedure (by number), made when a run first reaches one of
  // its checkpoints with UseRegisterForm; null where there is none.
  std::vector<std::unique_ptr<RegisterCode>> registerCode_;
  std::vector<bool> registerTried_;
  uint64_t registerRuns_ = 0;
  // The loop head the decoded form last asked about, and whether the register tier takes it.
  const QuickInsn* lastHead_ = nullptr;
  bool lastHeadTaken_ = false;

 public:
  // Runs procedures' register forms (registertier.h) from the checkpoints of the run loop
  // while nobody steps; off, everything runs on the decoded form and the byte decoder.
  bool UseRegisterForm = false;
  // How many times a run entered the register tier.
  uint64_t RegisterTierRuns() const { return registerRuns_; }
};

}  // namespace tarvo::executor
