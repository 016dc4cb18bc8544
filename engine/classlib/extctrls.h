// The extra controls' host classes; for now the timer and panels. A timer fires while an event loop
// runs (a modal form, Application.ProcessMessages, HandleMessage, Run, a dialog); without a display
// it never fires, as no loop waits.
#pragma once
#include <cstdint>

#include <vector>

#include "engine/classlib/controls.h"
#include "engine/classlib/stdctrls.h"

namespace tarvo::classlib {

extern const executor::TPSClassInfo kTimerClass;
extern const executor::TPSClassInfo kCustomPanelClass;
extern const executor::TPSClassInfo kPanelClass;
extern const executor::TPSClassInfo kCustomRadioGroupClass;
extern const executor::TPSClassInfo kRadioGroupClass;

enum TPanelBevel : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };

// A framed area that holds controls, with its caption in the middle; the bevels are the
// desktop's frame of a panel, sunk or raised.
class TCustomPanel : public TCustomControl {
 public:
  explicit TCustomPanel(TComponent* owner = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kCustomPanelClass; }

  uint8_t Alignment() const { return fAlignment; }
  void SetAlignment(uint8_t value);
  TPanelBevel BevelInner() const { return fBevelInner; }
  void SetBevelInner(TPanelBevel value);
  TPanelBevel BevelOuter() const { return fBevelOuter; }
  void SetBevelOuter(TPanelBevel value);
  int32_t BevelWidth() const { return fBevelWidth; }
  void SetBevelWidth(int32_t value);
  int32_t BorderWidth() const { return fBorderWidth; }
  void SetBorderWidth(int32_t value) { fBorderWidth = value; }
  uint8_t BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(uint8_t value) { fBorderStyle = value; }

 protected:
  TarvoPeerKind PeerKind() const override { return tpPanel; }
  void ApplyToPeer() override;

 private:
  void ApplyBevels();

  uint8_t fAlignment = 2;  // taCenter
  TPanelBevel fBevelInner = bvNone;
  TPanelBevel fBevelOuter = bvRaised;
  int32_t fBevelWidth = 1;
  int32_t fBorderWidth = 0;
  uint8_t fBorderStyle = 0;  // bsNone
};

class TPanel final : public TCustomPanel {
 public:
  using TCustomPanel::TCustomPanel;
  const executor::TPSClassInfo& ClassInfo() const override { return kPanelClass; }
};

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

// A group box of radio buttons, one for each of its Items, laid out in Columns; ItemIndex is
// the checked one. A change of ItemIndex, by a click or by the script, fires OnClick.
class TCustomRadioGroup : public TCustomGroupBox {
 public:
  explicit TCustomRadioGroup(TComponent* owner = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kCustomRadioGroupClass; }

  TStrings* Items() { return &fItems; }
  int32_t ItemIndex() const { return fItemIndex; }
  void SetItemIndex(int32_t value);
  int32_t Columns() const { return fColumns; }
  void SetColumns(int32_t value);
  void ItemsChanged() override;

 protected:
  void Resized() override;

 private:
  static void ButtonClicked(void* data, std::span<const executor::TPSValueRef> args,
                            executor::TPSValueRef result);
  void Arrange();

  TControlStrings fItems{*this};
  std::vector<TRadioButton*> fButtons;
  int32_t fItemIndex = -1;
  int32_t fColumns = 1;
  bool fChoosing = false;
};

class TRadioGroup final : public TCustomRadioGroup {
 public:
  using TCustomRadioGroup::TCustomRadioGroup;
  const executor::TPSClassInfo& ClassInfo() const override { return kRadioGroupClass; }
};

// The extra controls' types and classes in their registration order.
void CompileExtCtrlsLibrary(compiler::TPSPascalCompiler& comp);
void ExecExtCtrlsLibrary(executor::TPSRuntimeClassImporter& ri);

}  // namespace tarvo::classlib
