// Debug information parsing, source location tracking and stepping.
#include "engine/executor/debugexec.h"

#include <algorithm>
#include <cstring>

#include "engine/executor/quickcode.h"
#include "engine/executor/valuelayout.h"

namespace tarvo::executor {

namespace {

// Record kinds of the debug information.
enum DebugRecord : uint8_t {
  kProcNames = 0,
  kVarNames = 1,
  kParamNames = 2,
  kLocalNames = 3,
  // Must stay the highest kind, since LoadDebugData rejects each byte above it as unknown.
  kPosition = 4,
};
// Ends a name inside a name list; a list ends with a zero byte.
constexpr char kNameEnd = 1;

// A forward-only cursor over the debug data. Each read returns false when the data ends too early,
// which LoadDebugData takes as the end of the usable records.
class DebugReader {
 public:
  explicit DebugReader(std::string_view data) : data_(data) {}
  bool AtEnd() const { return pos_ >= data_.size(); }
  bool Byte(uint8_t& v) {
    if (AtEnd()) return false;
    v = static_cast<uint8_t>(data_[pos_++]);
    return true;
  }
  bool U32(uint32_t& v) {
    // The subtraction cannot wrap, because no read moves pos_ past the end of the data. The copy
    // takes the bytes in host order and needs no alignment.
    if (data_.size() - pos_ < 4) return false;
    std::memcpy(&v, data_.data() + pos_, 4);
    pos_ += 4;
    return true;
  }
  // A name terminated by kNameEnd.
  bool Name(std::string& out) {
    size_t end = data_.find(kNameEnd, pos_);
    if (end == std::string_view::npos) return false;
    out = std::string(data_.substr(pos_, end - pos_));
    pos_ = end + 1;
    return true;
  }
  bool NameList(std::vector<std::string>& out) {
    out.clear();
    for (;;) {
      if (AtEnd()) return false;
      // Tested before each name, so a lone zero byte is an empty list. The bytes 'a', 1, 'b', 1, 0
      // give "a" and "b".
      if (data_[pos_] == 0) {
        ++pos_;
        return true;
      }
      std::string name;
      if (!Name(name)) return false;
      out.push_back(std::move(name));
    }
  }

 private:
  std::string_view data_;
  size_t pos_ = 0;
};

}  // namespace

void TPSCustomDebugExec::Clear() {
  ClearDebug();
  TPSExec::Clear();
}

void TPSCustomDebugExec::ClearDebug() {
  procNames_.clear();
  varNames_.clear();
  procInfo_.clear();
  hasInfo_.clear();
  // lastInfo_ and current_ point into procInfo_, so they must be dropped together with it.
  lastProc_ = nullptr;
  lastInfo_ = nullptr;
  StepProc = nullptr;
  ClearLocation();
  // The decoded procedures carry the line marks.
  ForgetDecodedCode();
}

void TPSCustomDebugExec::ClearLocation() {
  current_ = nullptr;
  quietLine_ = nullptr;
}

const TPSCustomDebugExec::TPositionData* TPSCustomDebugExec::Current() const {
  if (quietLine_ == nullptr) return current_;
  // kNoLine is only a marker and must be ruled out before Owner is followed below.
  if (quietLine_ == &kNoLine) return nullptr;
  // Marked a line start from this debug information, which has not changed since: changing
  // it clears the location.
  const TProcDebugInfo& info = procInfo_[quietLine_->Owner->ProcNo];
  return &info.Positions[info.LineRecords[quietLine_->Pos]];
}

// Turns the noted quiet line into a plain record pointer. Current() reads quietLine_, so that is
// reset last.
void TPSCustomDebugExec::SettleQuietLine() {
  current_ = Current();
  quietLine_ = nullptr;
}

const TPSCustomDebugExec::TProcDebugInfo* TPSCustomDebugExec::ProcDebugInfo(uint32_t procNo) const {
  return procNo < hasInfo_.size() && hasInfo_[procNo] ? &procInfo_[procNo] : nullptr;
}

// Data that breaks off keeps the records read so far, while an unknown kind discards everything,
// as the length of such a record cannot be known.
void TPSCustomDebugExec::LoadDebugData(std::string_view data) {
  ClearDebug();
  if (Status() == TPSStatus::NotLoaded) return;
  // Sized once here, before lastInfo_ or current_ can point into it; growing it later would leave
  // them dangling.
  procInfo_.resize(Procs().size());
  hasInfo_.assign(Procs().size(), false);
  DebugReader r(data);
  uint8_t kind;
  while (r.Byte(kind)) {
    if (kind == kProcNames || kind == kVarNames) {
      if (!r.NameList(kind == kProcNames ? procNames_ : varNames_)) break;
      continue;
    }
    if (kind > kPosition) {
      ClearDebug();
      return;
    }
    std::string file;
    if (kind == kPosition && !r.Name(file)) break;
    uint32_t procNo;
    if (!r.U32(procNo) || procNo == kNoProc) break;
    std::vector<std::string> names;
    TPositionData at{std::move(file), 0, 0, 0, 0};
    if (kind == kPosition) {
      if (!r.U32(at.Position) || !r.U32(at.SourcePosition) || !r.U32(at.Row) || !r.U32(at.Col))
        break;
    } else if (!r.NameList(names)) {
      break;
    }
    // A procedure the loaded program does not have cannot be reached; its record is skipped.
    if (procNo >= procInfo_.size()) continue;
    hasInfo_[procNo] = true;
    TProcDebugInfo& info = procInfo_[procNo];
    if (kind == kParamNames) info.ParamNames = std::move(names);
    if (kind == kLocalNames) info.VarNames = std::move(names);
    if (kind == kPosition) info.Positions.push_back(std::move(at));
  }
  for (TProcDebugInfo& info : procInfo_) {
    // Stable, so records with equal positions keep their order in the data.
    std::stable_sort(
        info.Positions.begin(), info.Positions.end(),
        [](const TPositionData& a, const TPositionData& b) { return a.Position < b.Position; });
    if (info.Positions.empty()) continue;
    // Positions come from the debug data, not from the code: a position past the end of its
    // procedure is never reached, so the map need not reach it either.
    const auto* proc =
        dynamic_cast<const TPSInternalProcRec*>(Procs()[&info - procInfo_.data()].get());
    // A position equal to the code length still fits. With a code length of 10 and a last position
    // of 25, the map gets min(26, 11) = 11 entries. A procedure that is not internal gets an empty
    // map.
    const uint64_t codeEnd = proc ? uint64_t{proc->CodeLength()} + 1 : 0;
    info.LineStarts.assign(std::min<uint64_t>(info.Positions.back().Position + 1, codeEnd), false);
    info.LineRecords.assign(info.LineStarts.size(), 0);
    // Runs backwards so that the first of several equal positions is written last and wins: if
    // entries 0 and 1 both have position 7, LineRecords[7] becomes 1, then 0.
    for (size_t i = info.Positions.size(); i-- > 0;) {
      const uint32_t at = info.Positions[i].Position;
      if (at >= info.LineStarts.size()) continue;
      info.LineStarts[at] = true;
      info.LineRecords[at] = static_cast<uint32_t>(i);
    }
  }
}

// The slower path of UpdateLocation, for a changed procedure or one without information. In the
// middle of a line it returns nullptr but leaves current_ on that line.
const TPSCustomDebugExec::TPositionData* TPSCustomDebugExec::LookUpLocation() {
  const TPSInternalProcRec* proc = CurrentProc();
  if (proc != lastProc_) {
    lastProc_ = proc;
    StepProc = proc;
    lastInfo_ = proc ? ProcDebugInfo(CurrentProcNo()) : nullptr;
    // Otherwise the getters would go on reporting the previous procedure's line.
    if (lastInfo_ == nullptr) ClearLocation();
  }
  if (lastInfo_ == nullptr) return nullptr;
  const uint32_t pos = CurrentPosition();
  if (pos >= lastInfo_->LineStarts.size() || !lastInfo_->LineStarts[pos]) return nullptr;
  current_ = &lastInfo_->Positions[lastInfo_->LineRecords[pos]];
  quietLine_ = nullptr;
  return current_;
}

void TPSDebugExec::Clear() {
  SetMode(TDebugMode::dmRun);
  TPSCustomDebugExec::Clear();
}

// Remembers the procedure and its frame; SourceLine pauses at the first line start that
// InsideSteppedFrame does not place in a call made from there.
void TPSDebugExec::StepOver() {
  SetMode(TDebugMode::dmStepOver);
  stepProc_ = CurrentProc();
  stepFrame_ = FrameBase();
}

void TPSDebugExec::Stop() {
  SetMode(TDebugMode::dmRun);
  TPSCustomDebugExec::Stop();
}

void TPSDebugExec::StepRoutine() {
  TPSExec::StepRoutine();
  if (!DebugEnabled) return;
  // Comes before the wait, because SourceLine may switch to dmPaused and the wait must then hold
  // at this same instruction.
  if (const TPositionData* at = UpdateLocation()) SourceLine(*at);
  WhilePaused();
}

void TPSDebugExec::NewLine(TPSExec& exec) {
  auto& self = static_cast<TPSDebugExec&>(exec);
  if (!self.DebugEnabled) return;
  // EnterLine does no checks of its own, so this may run only at a marked line start in StepProc.
  self.SourceLine(self.EnterLine());
  self.WhilePaused();
}

bool TPSDebugExec::InsideSteppedFrame() const {
  // Puts kNoFrame below frame 0, so the walk ends there.
  auto depth = [](uint32_t frame) {
    return frame == kNoFrame ? int64_t{-1} : static_cast<int64_t>(frame);
  };
  uint32_t frame = FrameBase();
  // Both must match: a recursive call runs the same procedure in another frame.
  if (CurrentProc() == stepProc_ && frame == stepFrame_) return false;
  const TPSStack& stack = Stack();
  // Follows return addresses outwards. If stepping began in frame 4 and the code now runs in frame
  // 15, called from frame 9, the walk goes from 15 to 9, whose return address names frame 4, and
  // gives true. Once the stepped frame has returned, the current frame is no deeper and the result
  // is false.
  while (depth(frame) > depth(stepFrame_)) {
    if (frame >= stack.Count() || stack[frame].Type()->BaseType != TPSBaseType::ReturnAddress)
      throw Exception("Expected return address at stack base");
    const auto& ret = *static_cast<const TPSReturnAddress*>(stack[frame].Data());
    if (ret.Proc == stepProc_ && ret.FrameBase == stepFrame_) return true;
    frame = ret.FrameBase;
  }
  return false;
}

}  // namespace tarvo::executor
