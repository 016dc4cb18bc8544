// The extra controls' host classes; for now the timer. A timer fires while an event loop runs
// (a modal form, Application.ProcessMessages, HandleMessage, Run, a dialog); without a
// display it never fires, as no loop waits.
#pragma once
#include <cstdint>

#include "engine/classlib/controls.h"

namespace tarvo::classlib {

extern const executor::TPSClassInfo kTimerClass;

class TTimer final : public TComponent, public TPeerClient {
 public:
  explicit TTimer(TComponent* owner = nullptr);
  ~TTimer() override;
  const executor::TPSClassInfo& ClassInfo() const override { return kTimerClass; }

  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool value);
  uint32_t Interval() const { return fInterval; }
  void SetInterval(uint32_t value);
  executor::TPSEventHandler GetOnTimer() const { return OnTimer; }
  void SetOnTimer(executor::TPSEventHandler value);
  executor::TPSEventHandler OnTimer;

  void PeerEvent(TarvoEvent& event) override;
  // Loops start the timers that are due when they begin to wait: no timer loads the GUI
  // module before a loop needs it.
  static void StartDueTimers();
  // The end of a run: every timer goes.
  static void FreeAll();

 private:
  bool Due() const { return fEnabled && fInterval > 0 && OnTimer; }
  void Restart();
  void Stop();

  bool fEnabled = true;
  uint32_t fInterval = 1000;
  void* fTimer = nullptr;
};

// The extra controls' types and classes in their registration order.
void CompileExtCtrlsLibrary(compiler::TPSPascalCompiler& comp);
void ExecExtCtrlsLibrary(executor::TPSRuntimeClassImporter& ri);

}  // namespace tarvo::classlib
