// The executor's run loop: operand decoding, every instruction, try blocks, the unwinding
// error path, and runs started by the host (Run, RunProcedure, Stop, Pause).
//
// Invariant of the run loop: between instructions, curProc_/code_/codeLen_ describe the
// current procedure, pos_ is the offset of the next opcode in it, frameBase_ is the stack
// index of the current frame's return-address slot (kNoFrame in the outermost frame), and
// the temporary stack holds nothing above tempFloor_.
#include <cassert>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/executor/exec.h"
#include "engine/executor/extended.h"
#include "engine/executor/fastarith.h"
#include "engine/executor/hostcalls.h"
#include "engine/executor/loader.h"
#include "engine/executor/objecthandles.h"
#include "engine/executor/quickcode.h"
#include "engine/executor/registertier.h"
#include "engine/executor/routines.h"
#include "engine/executor/valuelayout.h"
#include "engine/executor/valuemem.h"
#include "engine/executor/values.h"
#include "engine/executor/variant.h"

namespace tarvo::executor {

using enum TIFException;

namespace {

constexpr uint32_t kOperandHead = 5;  // kind byte and the first uint32

// Runs started from host code nest on the machine's stack (an OnChange handler that changes
// its list fires OnChange again), unlike script calls, which live on the value stack. One
// level takes about 2.5 KB of it, 6.5 KB in the sanitizer build; 256 levels stay far inside
// the 8 MB a thread has by default, and far beyond what a sound script nests.
constexpr uint32_t kMaxNestedRuns = 256;
thread_local uint32_t tNestedRuns = 0;

struct NestedRun {
  NestedRun() { ++tNestedRuns; }
  ~NestedRun() { --tNestedRuns; }
  NestedRun(const NestedRun&) = delete;
  NestedRun& operator=(const NestedRun&) = delete;
};

bool IsPointer(const TPSTypeRec* t) {
  return t->BaseType == TPSBaseType::Pointer;
}

// Handlers of frames nearer the outermost one have smaller frame bases; the outermost
// frame's kNoFrame counts as the lowest of all.
int64_t FrameDepth(uint32_t frameBase) {
  return frameBase == kNoFrame ? -1 : static_cast<int64_t>(frameBase);
}

}  // namespace

// ---- state, errors and unwinding ----

uint32_t TPSExec::CurrentProcNo() const {
  return curProc_ ? curProc_->ProcNo : kNoProc;
}

void TPSExec::SetCurrentProcFirst(const TPSInternalProcRec* proc) {
  curProc_ = proc;
  curQuick_ = proc ? QuickFor(*proc) : nullptr;
  code_ = proc ? reinterpret_cast<const uint8_t*>(proc->Code.data()) : nullptr;
  codeLen_ = proc ? proc->CodeLength() : 0;
}

void TPSExec::ReportError(uint32_t procNo, uint32_t pos, TIFException code, std::string_view param,
                          std::exception_ptr object) {
  if (TrackCallChain) NoteCallChain(procNo, pos);
  if (OnError != nullptr) OnError(*this, code, param, object, procNo, pos);
  SetException(procNo, pos, code, param, std::move(object));
}

void TPSExec::Fail(TIFException code, std::string_view param) {
  ReportError(CurrentProcNo(), CurrentPosition(), code, param, nullptr);
}

// Each frame's return address holds the caller, the position after its call and the caller's
// frame; the walk ends at the main procedure's frame or at a nested run's bottom.
void TPSExec::NoteCallChain(uint32_t procNo, uint32_t pos) {
  errorChain_.clear();
  errorChain_.push_back({procNo, pos});
  uint32_t frame = frameBase_;
  while (frame != kNoFrame && stack_.Holds(frame)) {
    const TPSSlot& slot = stack_[frame];
    if (slot.Type() != returnAddressType_) break;
    const auto& ret = *static_cast<const TPSReturnAddress*>(slot.Data());
    if (ret.Proc == nullptr) break;
    errorChain_.push_back({ret.Proc->ProcNo, ret.Position});
    frame = ret.FrameBase;
  }
}

bool TPSExec::StopRequested() {
  if (stopMode_ == TStopMode::Stop) {
    Stop();
    return false;
  }
  // Once: the finally sections the error runs through must be able to finish.
  stopSignal_ = &kNoStopSignal;
  catching_ = false;
  Fail(erCustomError, kTextInterrupted);
  return status_ == TPSStatus::Running;
}

void TPSExec::ReportHostException(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const EPSException& x) {
    ReportError(x.ProcNo(), x.ProcPos(), erCustomError, x.what(), nullptr);
  } catch (const EObjectFreed& x) {
    ReportError(CurrentProcNo(), CurrentPosition(), erCustomError, x.what(), nullptr);
  } catch (const EDivByZero& x) {
    ReportError(CurrentProcNo(), CurrentPosition(), ErDivideByZero, x.what(), e);
  } catch (const EZeroDivide& x) {
    ReportError(CurrentProcNo(), CurrentPosition(), ErDivideByZero, x.what(), e);
  } catch (const EMathError& x) {
    ReportError(CurrentProcNo(), CurrentPosition(), ErMathError, x.what(), e);
  } catch (const std::bad_alloc&) {
    // Memory the script asked for (a huge array or text) is a script error, not a crash.
    ReportError(CurrentProcNo(), CurrentPosition(), erOutOfMemory, {}, nullptr);
  } catch (const std::exception& x) {
    ReportError(CurrentProcNo(), CurrentPosition(), erException, x.what(), e);
  } catch (...) {
    ReportError(CurrentProcNo(), CurrentPosition(), erException, {}, e);
  }
}

// Hands the pending error to the innermost try block that can take it, cutting the value
// stack back to the depth the block recorded. A barrier (a nested run's bottom) stops the
// walk and pauses the nested run with the error still pending.
void TPSExec::Unwind() {
  if (hostCallDepth_ > 0) return;
  while (!handlers_.empty()) {
    TPSExceptionHandler& h = handlers_.back();
    stack_.PopTo(h.StackSize);
    if (h.CurrProc == nullptr) {
      handlers_.pop_back();
      frameBase_ = kNoFrame;
      status_ = TPSStatus::Paused;
      return;
    }
    SetCurrentProc(h.CurrProc);
    frameBase_ = h.BasePtr;
    uint32_t* section = nullptr;
    if (h.FinallyOffset != kNoHandlerPos) {
      section = &h.FinallyOffset;
    } else if (h.ExceptOffset != kNoHandlerPos && h.ExceptOffset != kExceptRunning && catching_) {
      section = &h.ExceptOffset;
    } else if (h.Finally2Offset != kNoHandlerPos) {
      section = &h.Finally2Offset;
    }
    if (section == nullptr) {
      handlers_.pop_back();
      continue;
    }
    pos_ = *section;
    bool caught = section == &h.ExceptOffset;
    *section = caught ? kExceptRunning : kNoHandlerPos;
    // The block takes the error over: an except section has caught it; a finally section
    // carries it and raises it again when the section ends.
    h.InFlight = !caught;
    h.ExceptionCode = pendingError_;
    h.ExceptionParam = std::move(pendingParam_);
    h.ExceptionObject = std::move(pendingObject_);
    h.ExceptionProc = errorProc_;
    h.ExceptionPos = errorPos_;
    h.ExitPos = kNoHandlerPos;
    pendingError_ = ErNoError;
    pendingParam_.clear();
    pendingObject_ = nullptr;
    return;
  }
  if (status_ == TPSStatus::Running) status_ = TPSStatus::Paused;
}

// Raises the error [h] carries again, at the place it was first raised. [h] must already be
// off the try-block stack or about to be skipped by the walk.
void TPSExec::Reraise(TPSExceptionHandler& h) {
  std::exception_ptr object = std::move(h.ExceptionObject);
  std::string param = std::move(h.ExceptionParam);
  SetException(h.ExceptionProc, h.ExceptionPos, h.ExceptionCode, param, std::move(object));
}

bool TPSExec::RaiseLastException() {
  for (size_t i = handlers_.size(); i-- > 0;) {
    const TPSExceptionHandler& h = handlers_[i];
    if (h.CurrProc == nullptr) break;
    if (h.ExceptOffset == kExceptRunning && !h.InFlight) {
      TPSExceptionHandler copy{h.CurrProc, h.BasePtr, h.StackSize};
      copy.ExceptionCode = h.ExceptionCode;
      copy.ExceptionParam = h.ExceptionParam;
      copy.ExceptionObject = h.ExceptionObject;
      copy.ExceptionProc = h.ExceptionProc;
      copy.ExceptionPos = h.ExceptionPos;
      Reraise(copy);
      return true;
    }
  }
  return false;
}

// ---- preparing, clearing and host-started runs ----

TPSExec::TPSExec()
    : variantArrayType_(std::make_unique<TPSTypeRec_Array>(PlainType(TPSBaseType::Variant))) {
  RegisterStandardRoutines();
  AddSpecialHandler("intf", IntfSpecialHandler, nullptr);
}

const TPSTypeRec* TPSExec::VariantType() const {
  return PlainType(TPSBaseType::Variant);
}
const TPSTypeRec* TPSExec::VariantArrayType() const {
  return variantArrayType_.get();
}

TPSStack& TPSExec::GlobalStack() {
  Prepare();
  return globalsView_;
}

// Builds what running needs from the loaded tables, once per load.
void TPSExec::Prepare() {
  if (prepared_ || status_ == TPSStatus::NotLoaded) return;
  prepared_ = true;
  ForgetDecodedCode();
  globalsView_.Clear();
  for (const auto& g : globals_)
    globalsView_.PushView(g->Type(), g->Data());
  for (uint32_t i = 0; i < procs_.size(); ++i)
    if (auto* p = dynamic_cast<TPSInternalProcRec*>(procs_[i].get())) p->ProcNo = i;
  pointerType_ = PlainType(TPSBaseType::Pointer);
  for (const auto& t : types_) {
    if (IsPointer(t.get())) {
      pointerType_ = t.get();
      break;
    }
  }
}

void TPSExec::ClearRunState() {
  stack_.Clear();
  temps_.Clear();
  tempFloor_ = 0;
  handlers_.clear();
  globalsView_.Clear();
  prepared_ = false;
  SetCurrentProc(nullptr);
  ForgetDecodedCode();
  SettleQuietLine();
  retiredQuick_.clear();
  pos_ = 0;
  frameBase_ = kNoFrame;
  for (size_t i = resources_.size(); i-- > 0;)
    resources_[i].Proc(*this, resources_[i].Data);
  resources_.clear();
}

void TPSExec::AddResource(TPSResourceFree proc, void* data) {
  resources_.push_back({proc, data});
}

void* TPSExec::FindProcResource(TPSResourceFree proc) const {
  for (size_t i = resources_.size(); i-- > 0;)
    if (resources_[i].Proc == proc) return resources_[i].Data;
  return nullptr;
}

void TPSExec::DeleteResource(TPSResourceFree proc, void* data) {
  for (size_t i = resources_.size(); i-- > 0;) {
    if (resources_[i].Proc == proc && resources_[i].Data == data) {
      resources_.erase(resources_.begin() + static_cast<ptrdiff_t>(i));
      return;
    }
  }
}

void TPSExec::Stop() {
  if (status_ == TPSStatus::Running) {
    status_ = TPSStatus::Loaded;
  } else if (status_ == TPSStatus::Paused) {
    status_ = TPSStatus::Loaded;
    stack_.Clear();
    temps_.Clear();
  }
}

void TPSExec::Pause() {
  if (status_ == TPSStatus::Running) status_ = TPSStatus::Paused;
}

void TPSExec::ResetGlobals() {
  if (status_ != TPSStatus::Loaded) return;
  stack_.Clear();
  temps_.Clear();
  for (const auto& g : globals_) {
    FinalizeValues(g->Data(), g->Type());
    InitValues(g->Data(), g->Type());
  }
}

bool TPSExec::Run() {
  Prepare();
  if (status_ == TPSStatus::Loaded) {
    handlers_.clear();
    catching_ = true;
    stopSignal_ = stopRequest_;
  }
  SetException(kNoProc, kNoPosition, ErNoError, {}, nullptr);
  switch (status_) {
    case TPSStatus::Loaded: {
      if (mainProc_ == kNoMainProc) return false;
      status_ = TPSStatus::Running;
      auto* main = dynamic_cast<const TPSInternalProcRec*>(procs_[mainProc_].get());
      if (main == nullptr) {
        Fail(erNoMainProc);
        status_ = TPSStatus::Loaded;
        return false;
      }
      SetCurrentProc(main);
      pos_ = 0;
      frameBase_ = kNoFrame;
      runEntryStatus_ = TPSStatus::Loaded;
      break;
    }
    case TPSStatus::Paused:
      runEntryStatus_ = TPSStatus::Paused;
      status_ = TPSStatus::Running;
      break;
    default:
      return false;
  }
  RunLoop();
  if (status_ == TPSStatus::Loaded) {
    stack_.Clear();
    temps_.Clear();
    if (ResetAfterRun) ResetGlobals();
  }
  return pendingError_ == ErNoError;
}

bool TPSExec::RunProcedure(const std::vector<TPSValueRef>& args, uint32_t procNo) {
  if (status_ == TPSStatus::NotLoaded) return false;
  Prepare();
  if (procNo >= procs_.size()) {
    Fail(erOutOfProcRange);
    return false;
  }
  if (tNestedRuns >= kMaxNestedRuns) {
    Fail(erOutOfStackRange);
    return false;
  }
  const NestedRun nested;
  // Everything the nested run may change, restored afterwards. A pending error of the outer
  // run (a finally section on its way out) survives a nested run that succeeds.
  const uint32_t depth = stack_.Count();
  const TPSInternalProcRec* savedProc = curProc_;
  const uint32_t savedPos = pos_, savedFrame = frameBase_, savedTempFloor = tempFloor_;
  const uint32_t savedHostDepth = hostCallDepth_;
  const TPSStatus savedStatus = status_, savedEntry = runEntryStatus_;
  const TIFException savedError = pendingError_;
  std::string savedParam = pendingParam_;
  std::exception_ptr savedObject = pendingObject_;
  const uint32_t savedErrorProc = errorProc_, savedErrorPos = errorPos_;

  for (const TPSValueRef& a : args) {
    auto* p = static_cast<TPSPointerValue*>(stack_.Push(pointerType_));
    if (p == nullptr) {
      stack_.PopTo(depth);
      Fail(erOutOfStackRange);
      return false;
    }
    if (IsPointer(a.Type)) {
      const auto& src = *static_cast<const TPSPointerValue*>(a.Data);
      *p = TPSPointerValue{src.Address, src.Type, 0};
    } else {
      *p = TPSPointerValue{a.Data, a.Type, 0};
    }
  }
  const uint32_t argsTop = stack_.Count();
  const size_t barrier = handlers_.size();
  handlers_.push_back(TPSExceptionHandler{nullptr, frameBase_, argsTop});
  hostCallDepth_ = 0;
  tempFloor_ = temps_.Count();

  bool ok;
  if (auto* ext = dynamic_cast<TPSExternalProcRec*>(procs_[procNo].get())) {
    const uint32_t serial = errorSerial_;
    CallExternal(*ext);
    ok = errorSerial_ == serial || pendingError_ == ErNoError;
  } else {
    auto* ret = static_cast<TPSReturnAddress*>(stack_.Push(returnAddressType_));
    if (ret == nullptr) {
      Fail(erOutOfStackRange);
      ok = false;
    } else {
      *ret = TPSReturnAddress{nullptr, pos_, frameBase_};
      frameBase_ = stack_.Count() - 1;
      SetCurrentProc(static_cast<const TPSInternalProcRec*>(procs_[procNo].get()));
      pos_ = 0;
      status_ = TPSStatus::Paused;
      ok = Run();
    }
  }

  if (handlers_.size() > barrier)
    handlers_.erase(handlers_.begin() + static_cast<ptrdiff_t>(barrier), handlers_.end());
  stack_.PopTo(depth);
  temps_.PopTo(tempFloor_);
  const bool stopped = status_ == TPSStatus::Loaded && savedStatus == TPSStatus::Running;
  SetCurrentProc(savedProc);
  pos_ = savedPos;
  frameBase_ = savedFrame;
  tempFloor_ = savedTempFloor;
  hostCallDepth_ = savedHostDepth;
  status_ = stopped ? TPSStatus::Loaded : savedStatus;
  runEntryStatus_ = savedEntry;
  if (ok) {
    pendingError_ = savedError;
    pendingParam_ = std::move(savedParam);
    pendingObject_ = std::move(savedObject);
    errorProc_ = savedErrorProc;
    errorPos_ = savedErrorPos;
  }
  return ok;
}

// ---- the run loop ----

// Each instruction comes from the current procedure's decoded form. The step routine is
// called where it can do something: before every instruction while StepEveryInstruction or
// OnStep asks for it, otherwise at instructions that start a source line and on the first
// instruction after a change of procedure. The stop request is seen at checkpoints (loop
// heads, procedure entries, the instructions after calls) and wherever the loop looks up an
// instruction from the position.
void TPSExec::RunLoop() {
  const bool step = HasStepRoutine();
  // Asked once: host code may change it only between runs.
  const bool tier = UseRegisterForm;
  // A run loop inside a handler (a host routine calling the script) leaves the outer
  // loop's handlers as it found them.
  const uint8_t outerNotices = threadNotices_;
  threadNotices_ = 0;
  while (status_ == TPSStatus::Running) {
    try {
      const QuickInsn* in = LocateInsn();
      // Whether lines are quiet changes only in code outside the handlers (host routines,
      // the step routine), after which the loop asks again. Without a step routine line
      // starts need nothing.
      bool quiet = !step, ask = step;
      // While lines are quiet the loop keeps StepProc itself; when they stop being quiet the
      // step routine takes over from the next instruction on.
      auto askQuiet = [&] {
        const bool now = !StepEveryInstruction && OnStep == nullptr && QuietLines();
        if (quiet && !now) StepProc = nullptr;
        quiet = now;
      };
      while (status_ == TPSStatus::Running) {
        if (stopSignal_->load(std::memory_order_relaxed)) {
          if (!StopRequested()) break;
          in = LocateInsn();
          continue;
        }
        if (step) {
          const bool every = StepEveryInstruction || OnStep != nullptr;
          if (ask) {
            askQuiet();
            ask = false;
          }
          if (every || in->LineStart || curProc_ != StepProc) {
            if (quiet && in->Pos == pos_) {
              // A decoded instruction (the byte decoder's entries stand for positions that
              // start no instruction): it starts a line, or another procedure runs, whose
              // lack of line information clears the location.
              if (curProc_ != StepProc) {
                StepProc = curProc_;
                if (!curQuick_->HasLines) quietLine_ = &kNoLine;
              }
              if (in->LineStart) quietLine_ = in;
            } else {
              const bool lineOnly = !every && curProc_ == StepProc && in->Pos == pos_ &&
                                    in->LineStart && LineRoutine != nullptr;
              if (lineOnly)
                LineRoutine(*this);
              else
                StepRoutine();
              if (status_ != TPSStatus::Running) break;
              // The step routine may have changed what runs next, and whether lines are
              // quiet.
              if (!lineOnly || curQuick_ != in->Owner || pos_ != in->Pos) in = LocateInsn();
              askQuiet();
            }
          }
          if (every) {
            in = in->Run(*this, *in);
            if (in == nullptr) in = LocateInsn();
            ask = true;
            continue;
          }
        }
        // Nothing above can change unless a handler hands back nullptr (a host call, the
        // byte decoder), so handlers run straight on, noting the lines they start while
        // lines are quiet. At a checkpoint only a stop request and another procedure need
        // the loop above; while lines are quiet the change of procedure is noted here.
        if (!quiet) {
          // Then every instruction the loop looks at needs the loop above.
          threadNotices_ = QuickInsn::kLineNotice;
          do
            in = in->Run(*this, *in);
          while (in != nullptr && in->Notice == QuickInsn::kNoNotice);
        } else {
          threadNotices_ = QuickInsn::kCheckpointNotice;
          handOns_ = kHandOns;
          for (;;) {
            in = in->Run(*this, *in);
            if (in == nullptr) break;
            assert(status_ == TPSStatus::Running);
            const uint8_t notice = in->Notice;
            if (notice == QuickInsn::kNoNotice) continue;
            if (notice == QuickInsn::kLineNotice) {
              quietLine_ = in;
              continue;
            }
            if (in->Pos != pos_ || stopSignal_->load(std::memory_order_relaxed)) break;
            handOns_ = kHandOns;
            if (step && curProc_ != StepProc) {
              StepProc = curProc_;
              if (!curQuick_->HasLines) quietLine_ = &kNoLine;
            }
            if (in->LineStart) quietLine_ = in;
            // The register tier leaves at an instruction of its procedure that the loop then
            // looks up, seeing a stop request or a pause first.
            if (tier && EnterRegisterTier(step)) {
              in = nullptr;
              break;
            }
          }
        }
        threadNotices_ = 0;
        if (in == nullptr) {
          in = LocateInsn();
          ask = step;
        }
      }
    } catch (...) {
      threadNotices_ = 0;
      ReportHostException(std::current_exception());
      DropTemporaries();
    }
  }
  threadNotices_ = outerNotices;
  DropTemporaries();
}

void TPSExec::ExecuteOne(uint8_t op) {
  switch (static_cast<Opcode>(op)) {
    case Opcode::ASSIGN:
      return DoAssign();
    case Opcode::CALC:
      return DoCalc();
    case Opcode::PUSH:
      return DoPush();
    case Opcode::PUSHVAR:
      return DoPushVar();
    case Opcode::POP:
      return DoPop(1);
    case Opcode::CALL: {
      uint32_t procNo;
      if (!ReadU32(procNo)) return Fail(ErOutOfRange);
      CallProc(procNo);
      return;
    }
    case Opcode::GOTO:
      return DoGoto();
    case Opcode::COND_GOTO:
      return DoCondGoto(true);
    case Opcode::COND_NOT_GOTO:
      return DoCondGoto(false);
    case Opcode::RET:
      return DoRet();
    case Opcode::PUSHTYPE:
      return DoPushType();
    case Opcode::COMPARE:
      return DoCompare();
    case Opcode::CALLVAR:
      return DoCallVar();
    case Opcode::SETPOINTER:
      return DoSetPointer(false);
    case Opcode::BNOT:
      return DoBoolNot();
    case Opcode::MINUS:
      return DoMinus();
    case Opcode::SETFLAG:
      return DoSetFlag();
    case Opcode::FLAGGOTO:
      return DoFlagGoto();
    case Opcode::PUSHEXCEPTION:
      return DoPushException();
    case Opcode::POPEXCEPTION:
      return DoPopException();
    case Opcode::INOT:
      return DoIntNot();
    case Opcode::SETCOPYPOINTER:
      return DoSetPointer(true);
    case Opcode::INC:
      return DoIncDec(1);
    case Opcode::DEC:
      return DoIncDec(-1);
    case Opcode::POP_GOTO:
      return DoPop(1);
    case Opcode::POP2_GOTO:
      return DoPop(2);
    case Opcode::SETSTACKTYPE:
      break;
  }
  if (op != kNoOperation) Fail(erInvalidOpcode);
}

// ---- operands ----

bool TPSExec::ReadU8(uint8_t& v) {
  if (pos_ >= codeLen_) return false;
  v = code_[pos_++];
  return true;
}

bool TPSExec::ReadU32(uint32_t& v) {
  if (codeLen_ - pos_ < 4) return false;
  std::memcpy(&v, code_ + pos_, 4);
  pos_ += 4;
  return true;
}

bool TPSExec::ReadSlot(uint32_t n, const TPSSlot*& out) {
  if (n <= kMaxGlobalVarNumber) {
    if (n >= globalsView_.Count()) {
      Fail(erOutOfGlobalVarsRange);
      return false;
    }
    out = &globalsView_[n];
    return true;
  }
  const uint32_t index = frameBase_ + (n - kFrameSlotBias);
  if (index >= stack_.Count()) {
    Fail(erOutOfStackRange);
    return false;
  }
  out = &stack_[index];
  return true;
}

// Decodes one variable operand at pos_. With [deref], a Pointer value stands for what it
// refers to. On failure the error has been reported.
bool TPSExec::ReadVar(Operand& out, bool deref) {
  // The common case first, kept small enough to inline: a plain variable of this frame or a
  // global, no Pointer to follow.
  if (codeLen_ - pos_ >= kOperandHead && code_[pos_] == 0) {
    uint32_t n;
    std::memcpy(&n, code_ + pos_ + 1, 4);
    const uint32_t index = frameBase_ + (n - kFrameSlotBias);
    const TPSSlot* slot = n <= kMaxGlobalVarNumber
                              ? (n < globalsView_.Count() ? &globalsView_[n] : nullptr)
                              : (index < stack_.Count() ? &stack_[index] : nullptr);
    if (slot != nullptr && !IsPointer(slot->SlotType)) {
      pos_ += kOperandHead;
      out = {slot->SlotData, slot->SlotType, false};
      return true;
    }
  } else if (codeLen_ - pos_ >= kOperandHead + sizeof(int32_t) &&
             code_[pos_] == static_cast<uint8_t>(OperandKind::Const) &&
             scratchNext_ < kScratchSlots) {
    // An Integer constant, the next most common operand.
    uint32_t n;
    std::memcpy(&n, code_ + pos_ + 1, 4);
    if (n < types_.size() && types_[n]->BaseType == TPSBaseType::S32) {
      void* data = scratch_[scratchNext_++].Bytes;
      std::memcpy(data, code_ + pos_ + kOperandHead, sizeof(int32_t));
      pos_ += kOperandHead + sizeof(int32_t);
      out = {data, types_[n].get(), true};
      return true;
    }
  }
  return ReadVarSlow(out, deref);
}

bool TPSExec::ReadVarSlow(Operand& out, bool deref) {
  if (codeLen_ - pos_ < kOperandHead) {
    Fail(ErOutOfRange);
    return false;
  }
  const uint8_t kind = code_[pos_];
  uint32_t n;
  std::memcpy(&n, code_ + pos_ + 1, 4);
  pos_ += kOperandHead;
  if (kind == static_cast<uint8_t>(OperandKind::Const)) {
    if (n >= types_.size()) {
      Fail(erInvalidType);
      return false;
    }
    const TPSTypeRec* type = types_[n].get();
    const ValueEncodingInfo enc = ConstantEncoding(type->BaseType);
    if (enc.Kind == ValueEncoding::None) {
      Fail(erInvalidType);
      return false;
    }
    // Numbers and characters need no release: they are decoded into scratch space instead
    // of a temporary slot, which keeps constants in loops off the allocator.
    if (enc.Kind == ValueEncoding::Fixed && scratchNext_ < kScratchSlots) {
      if (codeLen_ - pos_ < enc.FixedWidth) {
        Fail(ErOutOfRange);
        return false;
      }
      void* data = scratch_[scratchNext_++].Bytes;
      if (type->BaseType == TPSBaseType::Extended) {
        static_assert(sizeof(Scratch) >= sizeof(long double));
        StoreAs(data, ExtendedFromBytes(code_ + pos_));
      } else {
        std::memcpy(data, code_ + pos_, enc.FixedWidth);
      }
      pos_ += enc.FixedWidth;
      out = {data, type, true};
      return true;
    }
    void* data = temps_.Push(type);
    if (data == nullptr) {
      Fail(erOutOfStackRange);
      return false;
    }
    ByteReader reader(std::string_view(reinterpret_cast<const char*>(code_), codeLen_), pos_);
    if (!ReadEncodedValue(reader, *type, data)) {
      temps_.Pop();
      Fail(ErOutOfRange);
      return false;
    }
    pos_ = static_cast<uint32_t>(reader.Pos());
    out = {data, type, true};
    return true;
  }
  if (kind > static_cast<uint8_t>(OperandKind::IndexedElement)) {
    // The compiler never writes such a byte; reporting it keeps a corrupt program from
    // running on at an undefined place.
    Fail(erInvalidOpcodeParameter);
    return false;
  }
  const TPSSlot* slot;
  if (!ReadSlot(n, slot)) return false;
  out = {slot->SlotData, slot->SlotType, false};
  if (kind == static_cast<uint8_t>(OperandKind::Var)) {
    if (deref && IsPointer(out.Type)) {
      const auto& p = *static_cast<const TPSPointerValue*>(out.Data);
      if (p.Address == nullptr) {
        Fail(erNullPointerException);
        return false;
      }
      out = {p.Address, p.Type, false};
    }
    return true;
  }
  return ReadElement(out, kind, deref);
}

// Selects the field or element an operand of kind 2 or 3 names within [base].
bool TPSExec::ReadElement(Operand& base, uint8_t kind, bool deref) {
  if (IsPointer(base.Type)) {
    const auto& p = *static_cast<const TPSPointerValue*>(base.Data);
    if (p.Address == nullptr) {
      Fail(erNullPointerException);
      return false;
    }
    base = {p.Address, p.Type, false};
  }
  uint32_t index;
  if (!ReadU32(index)) {
    Fail(ErOutOfRange);
    return false;
  }
  if (kind == static_cast<uint8_t>(OperandKind::IndexedElement)) {
    const TPSSlot* slot;
    if (!ReadSlot(index, slot)) return false;
    const void* data = slot->SlotData;
    const TPSTypeRec* type = slot->SlotType;
    bool viaPointer = false;
    if (IsPointer(type)) {
      const auto& p = *static_cast<const TPSPointerValue*>(data);
      if (p.Address == nullptr) {
        Fail(erNullPointerException);
        return false;
      }
      data = p.Address;
      type = p.Type;
      viaPointer = true;
    }
    int64_t value;
    if (viaPointer && type->BaseType == TPSBaseType::ProcPtr) {
      value = static_cast<const TPSProcPtrValue*>(data)->ProcNo;
    } else if (!LoadSmallInteger(data, type->BaseType, value)) {
      Fail(ErTypeMismatch);
      return false;
    }
    index = static_cast<uint32_t>(value);
  }
  switch (base.Type->BaseType) {
    case TPSBaseType::Record: {
      const auto* rec = static_cast<const TPSTypeRec_Record*>(base.Type);
      if (index >= rec->Fields.size()) {
        Fail(ErOutOfRange);
        return false;
      }
      base = {static_cast<char*>(base.Data) + rec->NativeOffsets[index], rec->Fields[index], false};
      break;
    }
    case TPSBaseType::Array: {
      const auto* arr = static_cast<const TPSTypeRec_Array*>(base.Type);
      if (index >= DynArrayLength(base.Data)) {
        Fail(ErOutOfRange);
        return false;
      }
      base = {DynArrayElement(base.Data, arr->ElementType, index), arr->ElementType, false};
      break;
    }
    case TPSBaseType::StaticArray: {
      const auto* arr = static_cast<const TPSTypeRec_StaticArray*>(base.Type);
      if (index >= arr->ElementCount) {
        Fail(ErOutOfRange);
        return false;
      }
      base = {static_cast<char*>(base.Data) + uint64_t{index} * arr->ElementType->NativeSize,
              arr->ElementType, false};
      break;
    }
    default:
      Fail(erInvalidType);
      return false;
  }
  if (deref && IsPointer(base.Type)) {
    const auto& p = *static_cast<const TPSPointerValue*>(base.Data);
    if (p.Address == nullptr) {
      Fail(erNullPointerException);
      return false;
    }
    base = {p.Address, p.Type, false};
  }
  return true;
}

// A destination operand: dereferenced, and never an inline constant.
bool TPSExec::ReadDestination(Operand& out) {
  if (!ReadVar(out, true)) return false;
  if (out.Temp) {
    Fail(erInvalidOpcodeParameter);
    return false;
  }
  return true;
}

// ---- instructions ----

void TPSExec::DoAssign() {
  Operand dest, src;
  if (ReadDestination(dest) && ReadVar(src, true)) AssignBody(dest, src);
}

void TPSExec::AssignBody(const Operand& dest, const Operand& src) {
  const TPSBaseType bt = dest.Type->BaseType;
  if (bt == src.Type->BaseType && IsPlainCopyKind(bt)) {
    CopyPlain(dest.Data, src.Data, dest.Type->NativeSize);
    return;
  }
  if ((bt == TPSBaseType::Double || bt == TPSBaseType::Extended) &&
      AssignRealFast(dest.Data, bt, src.Data, src.Type->BaseType))
    return;
  TIFException e = AssignValue(dest.Data, dest.Type, src.Data, src.Type, ClassHost());
  if (e != ErNoError) Fail(e);
}

void TPSExec::DoCalc() {
  uint8_t op;
  if (!ReadU8(op)) return Fail(ErOutOfRange);
  Operand dest, src;
  if (ReadDestination(dest) && ReadVar(src, true)) CalcBody(op, dest, src);
}

void TPSExec::CalcBody(uint8_t op, const Operand& dest, const Operand& src) {
  // Integer := Integer op Integer without the general dispatch.
  if (dest.Type->BaseType == TPSBaseType::S32 && src.Type->BaseType == TPSBaseType::S32 &&
      CalcS32Fast(dest.Data, LoadAs<uint32_t>(src.Data), op))
    return;
  if (op <= static_cast<uint8_t>(CalcOp::Div)) {
    if (dest.Type->BaseType == TPSBaseType::Double &&
        CalcDoubleFast(dest.Data, src.Data, src.Type->BaseType, op))
      return;
    if (dest.Type->BaseType == TPSBaseType::Extended &&
        CalcExtendedFast(dest.Data, src.Data, src.Type->BaseType, op))
      return;
  }
  TIFException e = CalcValue(dest.Data, dest.Type, src.Data, src.Type, op, ClassHost());
  if (e != ErNoError) Fail(e);
}

void TPSExec::DoPush() {
  Operand src;
  if (ReadVar(src, true)) PushBody(src);
}

void TPSExec::PushBody(const Operand& src) {
  void* data = stack_.Push(src.Type);
  if (data == nullptr) return Fail(erOutOfStackRange);
  TIFException e = AssignValue(data, src.Type, src.Data, src.Type, ClassHost());
  if (e != ErNoError) Fail(e);
}

void TPSExec::DoPushVar() {
  Operand var;
  if (ReadVar(var, false)) PushVarBody(var);
}

void TPSExec::PushVarBody(const Operand& var) {
  if (var.Temp) return Fail(erInvalidOpcodeParameter);
  TPSPointerValue value{var.Data, var.Type, 0};
  if (IsPointer(var.Type)) {
    const auto& p = *static_cast<const TPSPointerValue*>(var.Data);
    value = TPSPointerValue{p.Address, p.Type, 0};
  }
  auto* slot = static_cast<TPSPointerValue*>(stack_.Push(pointerType_));
  if (slot == nullptr) return Fail(erOutOfStackRange);
  *slot = value;
}

void TPSExec::DoGoto() {
  const uint32_t at = pos_ - 1;
  uint32_t off;
  if (!ReadU32(off)) return Fail(ErOutOfRange);
  if (!LeaveTryByJump(at, pos_ + off)) Jump(static_cast<int32_t>(off));
}

// POP, and the pops of POP/GOTO and POP2/GOTO (which then jump).
void TPSExec::DoPop(uint32_t count) {
  const uint32_t at = pos_ - 1;
  const bool jump = code_[at] != static_cast<uint8_t>(Opcode::POP);
  uint32_t off = 0;
  if (jump) {
    if (!ReadU32(off)) return Fail(ErOutOfRange);
    if (LeaveTryByJump(at, pos_ + off)) return;
  }
  if (PopSlots(count) && jump) Jump(static_cast<int32_t>(off));
}

bool TPSExec::PopSlots(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (stack_.Count() == 0 || stack_.Top().SlotType->BaseType == TPSBaseType::ReturnAddress) {
      Fail(erOutOfStackRange);
      return false;
    }
    stack_.Pop();
  }
  return true;
}

// A break or continue jumps out of the try blocks around it one block at a time: a jump to
// [target] outside the innermost block of this frame leaves that block as RET does, running
// its finally section first and then executing the jump at [jumpPos] again. Returns false
// when the jump can go ahead.
bool TPSExec::LeaveTryByJump(uint32_t jumpPos, uint32_t target) {
  while (!handlers_.empty()) {
    TPSExceptionHandler& h = handlers_.back();
    if (h.CurrProc != curProc_ || h.BasePtr != frameBase_) return false;
    if (target >= h.StartPos && target < h.EndOfBlock) return false;
    stack_.PopTo(h.StackSize);
    uint32_t* section = h.FinallyOffset != kNoHandlerPos    ? &h.FinallyOffset
                        : h.Finally2Offset != kNoHandlerPos ? &h.Finally2Offset
                                                            : nullptr;
    if (section != nullptr) {
      // An except section is never entered on the way out.
      if (h.ExceptOffset != kExceptRunning) h.ExceptOffset = kNoHandlerPos;
      pos_ = std::exchange(*section, kNoHandlerPos);
      h.ExitPos = jumpPos;
      return true;
    }
    handlers_.pop_back();
  }
  return false;
}

void TPSExec::DoCondGoto(bool whenNonZero) {
  uint32_t off;
  if (!ReadU32(off)) return Fail(ErOutOfRange);
  Operand cond;
  if (ReadVar(cond, true)) CondGotoBody(whenNonZero, off, cond);
}

void TPSExec::CondGotoBody(bool whenNonZero, uint32_t off, const Operand& cond) {
  int64_t v;
  if (!LoadSmallInteger(cond.Data, cond.Type->BaseType, v)) return Fail(erInvalidType);
  if ((v != 0) == whenNonZero) Jump(static_cast<int32_t>(off));
}

void TPSExec::CallExternal(TPSExternalProcRec& proc) {
  const uint32_t serial = errorSerial_;
  bool ok = false;
  ++hostCallDepth_;
  TPSHostCallScope scope;
  try {
    ok = proc.ProcPtr != nullptr && proc.ProcPtr(*this, proc, GlobalStack(), stack_);
  } catch (...) {
    --hostCallDepth_;
    ReportHostException(std::current_exception());
    return;
  }
  --hostCallDepth_;
  if (errorSerial_ != serial) {
    // The routine raised an error; unwinding waited for it to return.
    if (pendingError_ != ErNoError) Unwind();
  } else if (!ok) {
    Fail(erCouldNotCallProc);
  }
}

void TPSExec::RetElsewhere() {
  const uint32_t retPos = pos_ - 1;
  while (!handlers_.empty()) {
    TPSExceptionHandler& h = handlers_.back();
    if (h.CurrProc == nullptr || FrameDepth(h.BasePtr) < FrameDepth(frameBase_)) break;
    stack_.PopTo(h.StackSize);
    frameBase_ = h.BasePtr;
    uint32_t* section = h.FinallyOffset != kNoHandlerPos    ? &h.FinallyOffset
                        : h.Finally2Offset != kNoHandlerPos ? &h.Finally2Offset
                                                            : nullptr;
    if (section != nullptr) {
      pos_ = std::exchange(*section, kNoHandlerPos);
      h.ExitPos = retPos;
      return;
    }
    handlers_.pop_back();
  }
  if (frameBase_ == kNoFrame) {
    // The main procedure has ended, also when this run resumed a paused one.
    status_ = TPSStatus::Loaded;
    return;
  }
  ReturnToCaller();
}

void TPSExec::DoPushType() {
  uint32_t typeNo;
  if (!ReadU32(typeNo)) return Fail(ErOutOfRange);
  PushTypeBody(typeNo);
}

void TPSExec::PushTypeBody(uint32_t typeNo) {
  if (typeNo >= types_.size()) return Fail(erInvalidType);
  if (stack_.Push(types_[typeNo].get()) == nullptr) Fail(erOutOfStackRange);
}

void TPSExec::DoCompare() {
  uint8_t op;
  if (!ReadU8(op)) return Fail(ErOutOfRange);
  Operand dest, a, b;
  if (ReadDestination(dest) && ReadVar(a, true) && ReadVar(b, true)) CompareBody(op, dest, a, b);
}

void TPSExec::CompareBody(uint8_t op, const Operand& dest, const Operand& a, const Operand& b) {
  // Integer loop conditions without the general dispatch.
  if (a.Type->BaseType == TPSBaseType::S32 && b.Type->BaseType == TPSBaseType::S32 &&
      dest.Type->BaseType == TPSBaseType::U8 && op <= static_cast<uint8_t>(CompareOp::Equal)) {
    int32_t x = LoadAs<int32_t>(a.Data), y = LoadAs<int32_t>(b.Data);
    StoreAs<uint8_t>(dest.Data, CompareS32(op, x, y) ? 1 : 0);
    return;
  }
  TIFException e =
      CompareValue(dest.Data, dest.Type, a.Data, a.Type, b.Data, b.Type, op, ClassHost());
  if (e != ErNoError) Fail(e);
}

void TPSExec::DoCallVar() {
  Operand var;
  if (ReadVar(var, true)) CallVarBody(var);
}

void TPSExec::CallVarBody(const Operand& var) {
  if (var.Type->BaseType != TPSBaseType::ProcPtr) return Fail(ErTypeMismatch);
  const TPSProcPtrValue value = *static_cast<const TPSProcPtrValue*>(var.Data);
  if (value.ProcNo == 0 && value.Object != nullptr)
    return CallHostMethod(var.Type, value.Code, value.Object);
  if (value.ProcNo >= procs_.size() || value.ProcNo == mainProc_) return Fail(erOutOfProcRange);
  CallProc(value.ProcNo);
}

// SETPOINTER and SETCOPYPOINTER.
void TPSExec::DoSetPointer(bool copy) {
  Operand ptr, target;
  if (!ReadVar(ptr, false)) return;
  if (ptr.Temp || !IsPointer(ptr.Type)) return Fail(erInvalidOpcodeParameter);
  if (!ReadVar(target, false)) return;
  SetPointerBody(copy, ptr, target);
}

void TPSExec::SetPointerBody(bool copy, const Operand& ptr, const Operand& target) {
  if (target.Temp && !copy) return Fail(erInvalidOpcodeParameter);
  auto& p = *static_cast<TPSPointerValue*>(ptr.Data);
  // A pointer that owned a copy releases it before it refers elsewhere.
  if (p.OwnsCopy && p.Address) FreeValue(p.Address, p.Type);
  p = TPSPointerValue{};
  void* address = target.Data;
  const TPSTypeRec* type = target.Type;
  if (IsPointer(target.Type)) {
    const auto& t = *static_cast<const TPSPointerValue*>(target.Data);
    address = t.Address;
    type = t.Type;
    if (address == nullptr) return;
  }
  if (!copy) {
    p = TPSPointerValue{address, type, 0};
    return;
  }
  void* own = AllocateValue(type);
  if (!CopyValues(own, address, type)) {
    FreeValue(own, type);
    return Fail(ErTypeMismatch);
  }
  p = TPSPointerValue{own, type, 1};
}

void TPSExec::DoBoolNot() {
  Operand var;
  if (ReadVar(var, true)) BoolNotBody(var);
}

void TPSExec::BoolNotBody(const Operand& var) {
  const TPSBaseType bt = var.Type->BaseType;
  int64_t v;
  if (LoadSmallInteger(var.Data, bt, v)) {
    AddToInteger(var.Data, bt, (v == 0 ? 1 : 0) - v);
  } else if (bt == TPSBaseType::S64) {
    StoreAs<int64_t>(var.Data, LoadAs<int64_t>(var.Data) == 0 ? 1 : 0);
  } else if (bt == TPSBaseType::Variant) {
    auto& vv = *static_cast<TPSVariant*>(var.Data);
    vv = TPSVariant::FromBool(VariantCompare(vv, TPSVariant::FromBool(false)) ==
                              TPSVarRelation::Equal);
  } else {
    Fail(ErTypeMismatch);
  }
}

void TPSExec::DoMinus() {
  Operand var;
  if (ReadVar(var, true)) MinusBody(var);
}

void TPSExec::MinusBody(const Operand& var) {
  const TPSBaseType bt = var.Type->BaseType;
  int64_t v;
  if (LoadSmallInteger(var.Data, bt, v)) {
    AddToInteger(var.Data, bt, -2 * v);
    return;
  }
  switch (bt) {
    case TPSBaseType::Single:
      return StoreAs(var.Data, -LoadAs<float>(var.Data));
    case TPSBaseType::Double:
      return StoreAs(var.Data, -LoadAs<double>(var.Data));
    case TPSBaseType::Extended:
      return StoreAs(var.Data, -LoadAs<long double>(var.Data));
    case TPSBaseType::S64:
    case TPSBaseType::Currency:
      return StoreAs(var.Data, static_cast<int64_t>(0 - LoadAs<uint64_t>(var.Data)));
    case TPSBaseType::Variant:
      try {
        VariantNegate(*static_cast<TPSVariant*>(var.Data));
      } catch (const Exception&) {
        Fail(ErTypeMismatch);
      }
      return;
    default:
      return Fail(ErTypeMismatch);
  }
}

void TPSExec::DoIntNot() {
  Operand var;
  if (ReadVar(var, true)) IntNotBody(var);
}

void TPSExec::IntNotBody(const Operand& var) {
  const TPSBaseType bt = var.Type->BaseType;
  int64_t v;
  if (LoadSmallInteger(var.Data, bt, v)) {
    AddToInteger(var.Data, bt, ~v - v);
  } else if (bt == TPSBaseType::S64) {
    StoreAs(var.Data, ~LoadAs<int64_t>(var.Data));
  } else if (bt == TPSBaseType::Variant) {
    try {
      VariantNot(*static_cast<TPSVariant*>(var.Data));
    } catch (const Exception&) {
      Fail(ErTypeMismatch);
    }
  } else {
    Fail(ErTypeMismatch);
  }
}

void TPSExec::DoSetFlag() {
  Operand cond;
  if (!ReadVar(cond, true)) return;
  uint8_t negate;
  if (!ReadU8(negate)) return Fail(ErOutOfRange);
  SetFlagBody(cond, negate);
}

void TPSExec::SetFlagBody(const Operand& cond, uint8_t negate) {
  int64_t v;
  if (!LoadSmallInteger(cond.Data, cond.Type->BaseType, v)) return Fail(erInvalidType);
  conditionFlag_ = (v != 0) != (negate != 0);
}

void TPSExec::DoFlagGoto() {
  uint32_t off;
  if (!ReadU32(off)) return Fail(ErOutOfRange);
  if (conditionFlag_) Jump(static_cast<int32_t>(off));
}

void TPSExec::DoIncDec(int delta) {
  Operand var;
  if (ReadDestination(var)) IncDecBody(delta, var);
}

void TPSExec::IncDecBody(int delta, const Operand& var) {
  if (!AddToInteger(var.Data, var.Type->BaseType, delta)) Fail(ErTypeMismatch);
}

void TPSExec::DoPushException() {
  TPSExceptionHandler h{curProc_, frameBase_, stack_.Count()};
  uint32_t at[4];
  for (uint32_t& a : at)
    if (!ReadU32(a)) return Fail(ErOutOfRange);
  h.StartPos = pos_;
  for (uint32_t& a : at) {
    if (a == kNoHandlerPos) continue;
    a += pos_;
    if (a >= codeLen_) return Fail(ErOutOfRange);
  }
  h.FinallyOffset = at[0];
  h.ExceptOffset = at[1];
  h.Finally2Offset = at[2];
  h.EndOfBlock = at[3];
  handlers_.push_back(std::move(h));
}

// Leaves the innermost try block: on to the RET that is passing through it, or past the
// block's end; an error the block still carries is raised again.
void TPSExec::LeaveBlock() {
  TPSExceptionHandler h = std::move(handlers_.back());
  handlers_.pop_back();
  if (h.InFlight) return Reraise(h);
  pos_ = h.ExitPos != kNoHandlerPos ? h.ExitPos : h.EndOfBlock;
}

void TPSExec::DoPopException() {
  uint8_t kind;
  if (!ReadU8(kind)) return Fail(ErOutOfRange);
  if (handlers_.empty() || handlers_.back().CurrProc == nullptr) return Fail(ErOutOfRange);
  TPSExceptionHandler& h = handlers_.back();
  switch (static_cast<TrySection>(kind)) {
    case TrySection::Protected:
      if (h.FinallyOffset != kNoHandlerPos) {
        pos_ = std::exchange(h.FinallyOffset, kNoHandlerPos);
      } else if (h.Finally2Offset != kNoHandlerPos) {
        h.ExceptOffset = kNoHandlerPos;
        pos_ = std::exchange(h.Finally2Offset, kNoHandlerPos);
      } else {
        LeaveBlock();
      }
      return;
    case TrySection::Finally:
      if (h.InFlight && h.ExceptOffset != kNoHandlerPos && h.ExceptOffset != kExceptRunning &&
          catching_) {
        h.InFlight = false;
        pos_ = std::exchange(h.ExceptOffset, kExceptRunning);
      } else if (h.Finally2Offset != kNoHandlerPos) {
        h.ExceptOffset = kNoHandlerPos;
        pos_ = std::exchange(h.Finally2Offset, kNoHandlerPos);
      } else {
        LeaveBlock();
      }
      return;
    case TrySection::Except:
      // The error is handled: the block forgets it.
      h.ExceptOffset = kNoHandlerPos;
      h.ExceptionCode = ErNoError;
      h.ExceptionParam.clear();
      h.ExceptionObject = nullptr;
      if (h.Finally2Offset != kNoHandlerPos) {
        pos_ = std::exchange(h.Finally2Offset, kNoHandlerPos);
      } else {
        LeaveBlock();
      }
      return;
    case TrySection::SecondFinally:
      LeaveBlock();
      return;
  }
}

}  // namespace tarvo::executor
