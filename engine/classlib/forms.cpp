// Forms, scroll boxes and the application object.
#include "engine/classlib/forms.h"

#include <algorithm>
#include <cstdio>

#include "engine/classlib/errors.h"
#include "engine/classlib/eventargs.h"
#include "engine/classlib/extctrls.h"
#include "engine/classlib/menus.h"
#include "platform/console_dialogs.h"
#include "platform/dialog_results.h"
#include "platform/machine.h"
#include "platform/signals.h"

namespace tarvo::classlib {

namespace {

// How long one pass of a loop waits for an event before it looks at its end conditions.
constexpr int kLoopWaitMs = 50;

bool Interrupted() {
  return platform::InterruptFlag().load();
}

}  // namespace

void NoteNoWindows(std::string_view what) {
  std::fprintf(stderr, "No display for windows: %.*s\n", static_cast<int>(what.size()),
               what.data());
}

// ---- TControlScrollBar, TScrollingWinControl, TScrollBox ----

void TControlScrollBar::SetRange(int32_t value) {
  fRange = std::max(value, 0);
  SetPosition(fPosition);
}

void TControlScrollBar::SetPosition(int32_t value) {
  fPosition = std::clamp(value, 0, fRange);
}

TScrollingWinControl::TScrollingWinControl(TComponent* owner)
    : TWinControl(owner),
      fHorz(std::make_unique<TControlScrollBar>(sbHorizontal)),
      fVert(std::make_unique<TControlScrollBar>(sbVertical)) {}

TScrollBox::TScrollBox(TComponent* owner) : TScrollingWinControl(owner) {
  fWidth = 185;
  fHeight = 41;
}

// ---- TForm ----

TForm::TForm(TComponent* owner) : TScrollingWinControl(owner) {
  fVisible = false;
  fWidth = 320;
  fHeight = 240;
  Application().AddForm(this);
}

TForm::~TForm() {
  Application().RemoveForm(this);
}

void TForm::SetVisible(bool value) {
  if (value == fVisible) return;
  if (value) {
    MakePeers();
    TControl::SetVisible(true);
    FireNotify(OnShow);
  } else {
    TControl::SetVisible(false);
    FireNotify(OnHide);
  }
}

int32_t TForm::ShowModal() {
  if (fVisible || fModal) throw EClassesError("Cannot make a visible window modal");
  fModalResult = mrNone;
  if (!platform::CanShowWindows()) {
    NoteNoWindows("ShowModal of \"" + Caption() + "\" gives mrCancel");
    return mrCancel;
  }
  fModal = true;
  // An error of a handler leaves the loop: the window goes away with it, quietly.
  struct TModalEnd {
    TForm& Form;
    ~TModalEnd() {
      if (!Form.fModal) return;
      Form.fModal = false;
      Form.fVisible = false;
      try {
        if (Form.fPeer) platform::SetPeerVisible(Form.fPeer, false);
      } catch (...) {
      }
    }
  } modalEnd{*this};
  MakePeers();
  ApplyStyle();
  Show();
  TApplication& app = Application();
  while (true) {
    app.HandleMessage();
    if (Interrupted() || app.Terminated()) {
      fModalResult = mrCancel;
      break;
    }
    if (!fVisible && fModalResult == mrNone) fModalResult = mrCancel;
    if (fModalResult != mrNone && AgreesToClose()) break;
  }
  Hide();
  fModal = false;
  ApplyStyle();
  return fModalResult;
}

bool TForm::AgreesToClose() {
  if (!CloseQuery()) {
    fModalResult = mrNone;
    return false;
  }
  TCloseAction action = caHide;
  if (OnClose) TEventArgs().Object(this).VarEnum(action).Fire(OnClose);
  if (action == caNone) {
    fModalResult = mrNone;
    return false;
  }
  if (action == caFree) Release();
  return true;
}

void TForm::Close() {
  if (fModal) {
    fModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = fVisible ? DefaultCloseAction() : caHide;
  if (OnClose) TEventArgs().Object(this).VarEnum(action).Fire(OnClose);
  switch (action) {
    case caHide:
      Hide();
      break;
    case caFree:
      Release();
      break;
    case caMinimize:
      SetWindowState(wsMinimized);
      break;
    default:
      break;
  }
}

bool TForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) TEventArgs().Object(this).VarBool(canClose).Fire(OnCloseQuery);
  return canClose;
}

void TForm::Release() {
  Hide();
  Application().QueueRelease(this);
}

void TForm::SetBorderIcons(TBorderIcons value) {
  fBorderIcons = value;
  ApplyStyle();
}

void TForm::SetBorderStyle(TFormBorderStyle value) {
  fBorderStyle = value;
  ApplyStyle();
}

void TForm::SetFormStyle(TFormStyle value) {
  fFormStyle = value;
  ApplyStyle();
}

void TForm::SetPosition(TPosition value) {
  fPosition = value;
  ApplyStyle();
}

void TForm::SetWindowState(TWindowState value) {
  fWindowState = value;
  ApplyStyle();
}

void TForm::SetShowInTaskBar(bool value) {
  fShowInTaskBar = value;
  ApplyStyle();
}

void TForm::ApplyStyle() {
  if (!fPeer) return;
  const TarvoWindowStyle style{
      fBorderStyle,  static_cast<int32_t>(fBorderIcons.Bits), fPosition,
      fWindowState,  fFormStyle == fsStayOnTop ? 1 : 0,       fShowInTaskBar ? 1 : 0,
      fModal ? 1 : 0};
  platform::SetPeerWindowStyle(fPeer, style);
}

// The size first: a fixed border keeps the size the window has when the style comes.
void TForm::ApplyToPeer() {
  UpdatePeerGeometry();
  ApplyStyle();
  platform::SetPeerText(fPeer, Caption());
  TScrollingWinControl::ApplyToPeer();
  UpdateFormMenus(*this, true);
}

namespace {

bool AnswerKey(TWinControl& parent, int32_t key) {
  for (TControl* c : std::vector<TControl*>(parent.ControlList())) {
    if (c->AnswersKey(key)) return true;
    if (auto* inner = dynamic_cast<TWinControl*>(c); inner && AnswerKey(*inner, key)) return true;
  }
  return false;
}

// A key no control took clicks the enabled, visible item of the form's menus that has it as
// its short cut.
bool AnswerShortCut(const TComponent& form, int32_t key, int32_t shift) {
  const TShortCut shortCut = ShortCut(static_cast<uint16_t>(key), static_cast<uint32_t>(shift));
  if (shortCut == 0) return false;
  for (int32_t i = 0; i < form.ComponentCount(); ++i) {
    auto* menu = dynamic_cast<TMenu*>(form.Components(i));
    if (menu == nullptr) continue;
    TMenuItem* item = menu->FindItem(shortCut, fkShortCut);
    if (item == nullptr || !item->Enabled() || !item->Visible()) continue;
    item->Click();
    return true;
  }
  return false;
}

}  // namespace

void TForm::PeerEvent(TarvoEvent& e) {
  switch (e.Kind) {
    case teKeyDown:
      TScrollingWinControl::PeerEvent(e);
      if ((e.Key == 13 || e.Key == 27) && AnswerKey(*this, e.Key)) e.Key = 0;
      if (e.Key != 0 && AnswerShortCut(*this, e.Key, e.Shift)) e.Key = 0;
      break;
    case teClose:
      Close();
      break;
    case teActivate:
      fActive = true;
      FireNotify(OnActivate);
      break;
    case teDeactivate:
      fActive = false;
      FireNotify(OnDeactivate);
      break;
    default:
      TScrollingWinControl::PeerEvent(e);
      break;
  }
}

// ---- TApplication ----

TApplication& Application() {
  static TApplication application;
  return application;
}

void TApplication::RemoveForm(TForm* form) {
  std::erase(fForms, form);
  std::erase(fReleased, form);
}

void TApplication::QueueRelease(TForm* form) {
  if (std::find(fReleased.begin(), fReleased.end(), form) == fReleased.end())
    fReleased.push_back(form);
}

void TApplication::FreeReleased() {
  while (!fReleased.empty()) {
    TForm* form = fReleased.back();
    fReleased.pop_back();
    delete form;
  }
}

void TApplication::EndRun(const TForm* keep) {
  FreeReleased();
  OnIdle = {};
  OnHint = {};
  OnHelp = {};
  while (true) {
    const auto other =
        std::find_if(fForms.begin(), fForms.end(), [keep](const TForm* f) { return f != keep; });
    if (other == fForms.end()) break;
    delete *other;
  }
  TTimer::FreeAll();
}

bool TApplication::AnyFormShown() const {
  return std::any_of(fForms.begin(), fForms.end(), [](const TForm* f) { return f->Visible(); });
}

void TApplication::ProcessMessages() {
  TTimer::StartDueTimers();
  TSelfPainting::ShowPending();
  TMenu::UpdateChanged();
  platform::ProcessPeerEvents(0);
  FreeReleased();
}

void TApplication::Idle() {
  bool done = true;
  if (OnIdle) TEventArgs().Object(this).VarBool(done).Fire(OnIdle);
}

void TApplication::HandleMessage() {
  if (!platform::CanShowWindows()) {
    NoteNoWindows("HandleMessage returns at once");
    return;
  }
  TTimer::StartDueTimers();
  TSelfPainting::ShowPending();
  TMenu::UpdateChanged();
  platform::ProcessPeerEvents(kLoopWaitMs);
  FreeReleased();
  Idle();
}

void TApplication::Run() {
  if (!platform::CanShowWindows()) {
    NoteNoWindows("Run returns at once");
    return;
  }
  while (!fTerminated && !Interrupted() && AnyFormShown())
    HandleMessage();
}

int32_t TApplication::MessageBox(std::string_view text, std::string_view caption, uint16_t flags) {
  if (platform::PersonAtDisplay()) return platform::PeerMessageBox(text, caption, flags);
  const platform::TConsole io;
  const std::string shown =
      caption.empty() ? std::string(text) : std::string(caption) + ": " + std::string(text);
  switch (flags & 0xF) {
    case 0:
      platform::ConsoleMessage(io, shown);
      return platform::kResultOk;
    case 3:
      return platform::ConsoleAsk(io, shown);
    case 4: {
      const int answer = platform::ConsoleAsk(io, shown);
      return answer == platform::kResultYes ? answer : platform::kResultNo;
    }
    default: {
      // Boxes with no yes-or-no question get their cancel button's answer.
      const int answer = (flags & 0xF) == 2 ? 3 : platform::kResultCancel;
      std::fprintf(stderr, "No display to answer \"%s\": answered %s\n", shown.c_str(),
                   answer == 3 ? "Abort" : "Cancel");
      return answer;
    }
  }
}

std::string TApplication::ExeName() const {
  return platform::ExecutablePath();
}

void TApplication::SetHint(std::string_view value) {
  fHint = value;
  if (OnHint) TEventArgs().Object(this).Fire(OnHint);
}

}  // namespace tarvo::classlib
