// The debugging executor: source positions of a loaded program from the compiler's debug
// information, the current file, row and column before every instruction, and step into,
// step over, pause and resume.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/executor/exec.h"

namespace tarvo::executor {

class TPSCustomDebugExec : public TPSExec {
 public:
  // One source position: the code position in its procedure that starts a source line.
  struct TPositionData {
    std::string FileName;
    uint32_t Position;
    uint32_t SourcePosition;
    uint32_t Row;
    uint32_t Col;
  };
  struct TProcDebugInfo {
    std::vector<std::string> ParamNames;
    std::vector<std::string> VarNames;
    // Sorted by Position.
    std::vector<TPositionData> Positions;
    // LineStarts[p] is true when some entry of Positions has Position p: the run loop asks
    // before every instruction, and most instructions start no line.
    std::vector<bool> LineStarts;
    // Where LineStarts is true: the index of the first entry of Positions with that position,
    // so the step routine finds a line's record without a search.
    std::vector<uint32_t> LineRecords;
  };

  void Clear() override;
  // Replaces the debug information by [data]; ignored while no program is loaded.
  void LoadDebugData(std::string_view data);
  void ClearDebug();

  const std::vector<std::string>& ProcNames() const { return procNames_; }
  const std::vector<std::string>& GlobalVarNames() const { return varNames_; }
  // The entry of procedure [procNo], or nullptr when the debug information has none.
  const TProcDebugInfo* ProcDebugInfo(uint32_t procNo) const;

  const std::string& GetCurrentFile() const {
    const TPositionData* at = Current();
    return at ? at->FileName : kNoFile;
  }
  uint32_t GetCurrentPosition() const {
    const TPositionData* at = Current();
    return at ? at->SourcePosition : 0;
  }
  uint32_t GetCurrentRow() const {
    const TPositionData* at = Current();
    return at ? at->Row : 0;
  }
  uint32_t GetCurrentCol() const {
    const TPositionData* at = Current();
    return at ? at->Col : 0;
  }

 protected:
  // Updates the current location for the instruction at the current position; returns the
  // position record when that instruction starts a source line. Runs before every
  // instruction: the inline part answers for one that starts no line in the same procedure.
  const std::vector<bool>* LineStarts(uint32_t procNo) const override {
    const TProcDebugInfo* info = ProcDebugInfo(procNo);
    return info ? &info->LineStarts : nullptr;
  }
  // The record of the line that the current instruction starts, made current, for an
  // instruction in StepProc whose line mark is set.
  const TPositionData& EnterLine() {
    current_ = &lastInfo_->Positions[lastInfo_->LineRecords[CurrentPosition()]];
    quietLine_ = nullptr;
    return *current_;
  }
  const TPositionData* UpdateLocation() {
    if (CurrentProc() != lastProc_ || lastInfo_ == nullptr) return LookUpLocation();
    // The run loop forgets StepProc when lines stop being quiet.
    StepProc = lastProc_;
    const uint32_t pos = CurrentPosition();
    if (pos >= lastInfo_->LineStarts.size() || !lastInfo_->LineStarts[pos]) return nullptr;
    current_ = &lastInfo_->Positions[lastInfo_->LineRecords[pos]];
    quietLine_ = nullptr;
    return current_;
  }

  void SettleQuietLine() override;

 private:
  const TPositionData* LookUpLocation();
  // The current location: the quiet line noted last, or else current_.
  const TPositionData* Current() const;
  void ClearLocation();

  std::vector<std::string> procNames_;
  std::vector<std::string> varNames_;
  // Indexed by procedure number; empty entries for procedures without information.
  std::vector<TProcDebugInfo> procInfo_;
  std::vector<bool> hasInfo_;
  const TPSInternalProcRec* lastProc_ = nullptr;
  const TProcDebugInfo* lastInfo_ = nullptr;
  // The record of the source line last started, or nullptr for none.
  // The record of the source line last started, or nullptr for none; a quiet line noted
  // since (quietLine_) stands before it.
  const TPositionData* current_ = nullptr;
  static inline const std::string kNoFile;
};

enum class TDebugMode : uint8_t { dmRun = 0, dmStepOver = 1, dmStepInto = 2, dmPaused = 3 };

class TPSDebugExec : public TPSCustomDebugExec {
 public:
  using TOnWhilePaused = void (*)(TPSDebugExec& exec);
  using TOnNewSourceLine = void (*)(TPSDebugExec& exec, const std::string& fileName,
                                    uint32_t sourcePos, uint32_t row, uint32_t col);

  TPSDebugExec() {
    StepEveryInstruction = false;
    LineRoutine = NewLine;
  }
  void Clear() override;
  // Debug mode changes; they take effect at the next source line.
  void Resume() { SetMode(TDebugMode::dmRun); }
  void StepInto() { SetMode(TDebugMode::dmStepInto); }
  void StepOver();
  void Pause() override { SetMode(TDebugMode::dmPaused); }
  void Stop() override;

  TDebugMode DebugMode() const { return debugMode_; }
  TOnWhilePaused OnWhilePaused = nullptr;
  TOnNewSourceLine OnNewSourceLine = nullptr;
  bool DebugEnabled = true;

 protected:
  bool HasStepRoutine() const override { return true; }
  void StepRoutine() override;
  bool QuietLines() const override {
    return DebugEnabled && debugMode_ == TDebugMode::dmRun && !ListensToLines();
  }
  // Whether anyone hears of each source line: OnNewSourceLine is assigned. A subclass that
  // assigns it to pass lines on answers for its own listener.
  virtual bool ListensToLines() const { return OnNewSourceLine != nullptr; }

 private:
  // While paused the step routine waits before the very next instruction, wherever it is.
  void SetMode(TDebugMode mode) {
    debugMode_ = mode;
    StepEveryInstruction = mode == TDebugMode::dmPaused;
  }
  void SourceLine(const TPositionData& at) {
    if (debugMode_ == TDebugMode::dmStepInto ||
        (debugMode_ == TDebugMode::dmStepOver && !InsideSteppedFrame()))
      SetMode(TDebugMode::dmPaused);
    if (OnNewSourceLine) OnNewSourceLine(*this, at.FileName, at.SourcePosition, at.Row, at.Col);
  }
  // The step routine at a line start in the procedure last stepped in.
  static void NewLine(TPSExec& exec);
  void WhilePaused() {
    while (debugMode_ == TDebugMode::dmPaused && OnWhilePaused != nullptr)
      OnWhilePaused(*this);
  }
  // True while the current code runs inside a call made from the frame step over began in.
  bool InsideSteppedFrame() const;

  TDebugMode debugMode_ = TDebugMode::dmRun;
  const TPSInternalProcRec* stepProc_ = nullptr;
  uint32_t stepFrame_ = kNoFrame;
};

}  // namespace tarvo::executor
