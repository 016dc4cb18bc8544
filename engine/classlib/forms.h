// The forms library's host classes: scroll bars of a scrolling control, scroll boxes, forms
// with their modal loop and closing rules, and the application object with its loops. With
// no display (or TARVO_UI=console) nothing waits: ShowModal gives mrCancel, Run and
// HandleMessage return, each with a note on standard error.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/classlib/controls.h"

namespace tarvo::classlib {

enum TScrollBarKind : uint8_t { sbHorizontal, sbVertical };
enum TFormBorderStyle : uint8_t {
  bsNone,
  bsSingle,
  bsSizeable,
  bsDialog,
  bsToolWindow,
  bsSizeToolWin
};
enum TWindowState : uint8_t { wsNormal, wsMinimized, wsMaximized };
enum TFormStyle : uint8_t { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition : uint8_t {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };
enum TBorderIcon : uint8_t { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSmallSet<TBorderIcon>;

extern const executor::TPSClassInfo kControlScrollBarClass;
extern const executor::TPSClassInfo kScrollingWinControlClass;
extern const executor::TPSClassInfo kScrollBoxClass;
extern const executor::TPSClassInfo kFormClass;
extern const executor::TPSClassInfo kApplicationClass;

class TControlScrollBar final : public TPersistent {
 public:
  explicit TControlScrollBar(TScrollBarKind kind = sbHorizontal) : fKind(kind) {}
  const executor::TPSClassInfo& ClassInfo() const override { return kControlScrollBarClass; }
  TScrollBarKind Kind() const { return fKind; }
  int32_t ScrollPos() const { return fVisible ? fPosition : 0; }
  int16_t Increment() const { return fIncrement; }
  void SetIncrement(int16_t value) { fIncrement = value; }
  int32_t Range() const { return fRange; }
  void SetRange(int32_t value);
  int32_t Position() const { return fPosition; }
  // Kept within 0 .. Range.
  void SetPosition(int32_t value);
  bool Tracking() const { return fTracking; }
  void SetTracking(bool value) { fTracking = value; }
  bool Visible() const { return fVisible; }
  void SetVisible(bool value) { fVisible = value; }

 private:
  TScrollBarKind fKind;
  int16_t fIncrement = 8;
  int32_t fRange = 0;
  int32_t fPosition = 0;
  bool fTracking = false;
  bool fVisible = true;
};

class TScrollingWinControl : public TWinControl {
 public:
  explicit TScrollingWinControl(TComponent* owner = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kScrollingWinControlClass; }
  TControlScrollBar* HorzScrollBar() const { return fHorz.get(); }
  TControlScrollBar* VertScrollBar() const { return fVert.get(); }
  bool AutoScroll() const { return fAutoScroll; }
  void SetAutoScroll(bool value) { fAutoScroll = value; }

 private:
  std::unique_ptr<TControlScrollBar> fHorz, fVert;
  bool fAutoScroll = true;
};

class TScrollBox final : public TScrollingWinControl {
 public:
  explicit TScrollBox(TComponent* owner = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kScrollBoxClass; }
  TFormBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TFormBorderStyle value) { fBorderStyle = value; }

 private:
  TFormBorderStyle fBorderStyle = bsSingle;
};

class TForm : public TScrollingWinControl {
 public:
  explicit TForm(TComponent* owner = nullptr);
  ~TForm() override;
  const executor::TPSClassInfo& ClassInfo() const override { return kFormClass; }

  const std::string& Caption() const { return Text(); }
  void SetCaption(std::string_view value) { SetText(value); }
  void SetVisible(bool value) override;

  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Shows the form modal and runs events until ModalResult is set and the form agrees to
  // close. Without windows: mrCancel at once, with a note on standard error.
  int32_t ShowModal();
  // Closes a modal form with mrCancel; any other form asks CloseQuery, then OnClose, and
  // does what its action says.
  void Close();
  // Hides the form and frees it at the next pass of an event loop.
  virtual void Release();
  bool CloseQuery();

  bool Active() const { return fActive; }
  TBorderIcons BorderIcons() const { return fBorderIcons; }
  void SetBorderIcons(TBorderIcons value);
  TFormBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TFormBorderStyle value);
  TFormStyle FormStyle() const { return fFormStyle; }
  void SetFormStyle(TFormStyle value);
  bool KeyPreview() const { return fKeyPreview; }
  void SetKeyPreview(bool value) { fKeyPreview = value; }
  TPosition Position() const { return fPosition; }
  void SetPosition(TPosition value);
  int32_t ModalResult() const { return fModalResult; }
  void SetModalResult(int32_t value) { fModalResult = value; }
  int32_t PixelsPerInch() const { return fPixelsPerInch; }
  void SetPixelsPerInch(int32_t value) { fPixelsPerInch = value; }
  TWindowState WindowState() const { return fWindowState; }
  void SetWindowState(TWindowState value);
  bool ShowInTaskBar() const { return fShowInTaskBar; }
  void SetShowInTaskBar(bool value);

  executor::TPSEventHandler OnActivate, OnClose, OnCloseQuery, OnCreate, OnDestroy, OnDeactivate,
      OnHide, OnShow, OnPaint;

  void PeerEvent(TarvoEvent& event) override;
  bool IsModal() const { return fModal; }

 protected:
  TarvoPeerKind PeerKind() const override { return tpWindow; }
  void ApplyToPeer() override;
  bool PeerShown() const override { return fVisible; }
  // What closing does when no OnClose handler changes it.
  virtual TCloseAction DefaultCloseAction() const { return caHide; }

 private:
  void ApplyStyle();
  // The modal loop's end: CloseQuery, then OnClose; false when the form stays open.
  bool AgreesToClose();

  bool fActive = false;
  TBorderIcons fBorderIcons{(1u << biSystemMenu) | (1u << biMinimize) | (1u << biMaximize)};
  TFormBorderStyle fBorderStyle = bsSizeable;
  TFormStyle fFormStyle = fsNormal;
  bool fKeyPreview = false;
  TPosition fPosition = poDesigned;
  int32_t fModalResult = mrNone;
  int32_t fPixelsPerInch = 96;
  TWindowState fWindowState = wsNormal;
  bool fShowInTaskBar = true;
  bool fModal = false;
};

// The process's application object: the loops scripts run, hints and the message box.
class TApplication final : public TComponent {
 public:
  const executor::TPSClassInfo& ClassInfo() const override { return kApplicationClass; }

  // One pass: the events that are there, then the forms released since.
  void ProcessMessages();
  // Waits for one event and handles it, then OnIdle. Without windows it returns at once.
  void HandleMessage();
  // Handles events until Terminate, until no form is shown any more or Ctrl+C. Without
  // windows it returns at once.
  void Run();
  void Terminate() { fTerminated = true; }
  bool Terminated() const { return fTerminated; }
  // A message box in a window; without one, on the terminal (or its cancel answer).
  int32_t MessageBox(std::string_view text, std::string_view caption, uint16_t flags);
  void BringToFront() {}
  void CancelHint() {}
  void HideHint() {}
  void Initialize() {}
  bool HelpContext(int32_t) { return false; }

  std::string ExeName() const;
  const std::string& Hint() const { return fHint; }
  void SetHint(std::string_view value);
  TForm* MainForm() const { return nullptr; }
  bool ShowHint() const { return fShowHint; }
  void SetShowHint(bool value) { fShowHint = value; }
  bool ShowMainForm() const { return fShowMainForm; }
  void SetShowMainForm(bool value) { fShowMainForm = value; }
  const std::string& Title() const { return fTitle; }
  void SetTitle(std::string_view value) { fTitle = value; }
  const std::string& HelpFile() const { return fHelpFile; }
  void SetHelpFile(std::string_view value) { fHelpFile = value; }
  int32_t HintPause() const { return fHintPause; }
  void SetHintPause(int32_t value) { fHintPause = value; }
  int32_t HintShortPause() const { return fHintShortPause; }
  void SetHintShortPause(int32_t value) { fHintShortPause = value; }
  int32_t HintHidePause() const { return fHintHidePause; }
  void SetHintHidePause(int32_t value) { fHintHidePause = value; }

  executor::TPSEventHandler OnIdle, OnHint, OnHelp;
  executor::TPSEventHandler GetOnIdle() const { return OnIdle; }
  void SetOnIdle(executor::TPSEventHandler h) { OnIdle = h; }
  executor::TPSEventHandler GetOnHint() const { return OnHint; }
  void SetOnHint(executor::TPSEventHandler h) { OnHint = h; }
  executor::TPSEventHandler GetOnHelp() const { return OnHelp; }
  void SetOnHelp(executor::TPSEventHandler h) { OnHelp = h; }

  // Forms: every live one, and those waiting to be freed.
  void AddForm(TForm* form) { fForms.push_back(form); }
  void RemoveForm(TForm* form);
  void QueueRelease(TForm* form);
  // Frees the released forms now.
  void FreeReleased();
  // A new run starts: not terminated.
  void Reset() { fTerminated = false; }
  // A run ended: every form but [keep] goes (with its controls and windows), and the
  // application's handlers are cleared, since they point into the finished run.
  void EndRun(const TForm* keep);
  bool AnyFormShown() const;
  size_t FormCount() const { return fForms.size(); }

 private:
  void Idle();

  std::vector<TForm*> fForms;
  std::vector<TForm*> fReleased;
  bool fTerminated = false;
  std::string fHint;
  bool fShowHint = true;
  bool fShowMainForm = true;
  std::string fTitle;
  std::string fHelpFile;
  int32_t fHintPause = 500;
  int32_t fHintShortPause = 0;
  int32_t fHintHidePause = 2500;
};

TApplication& Application();

// The note a loop that cannot wait leaves on standard error.
void NoteNoWindows(std::string_view what);

// The forms library's types and classes, without the members that name the types of the
// graphics and controls libraries that come later.
void CompileFormsLibrary(compiler::TPSPascalCompiler& comp);
void ExecFormsLibrary(executor::TPSRuntimeClassImporter& ri);

}  // namespace tarvo::classlib
