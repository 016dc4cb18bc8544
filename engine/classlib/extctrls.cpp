// The timer: a QTimer in the GUI module once a loop runs, restarted on every change.
#include "engine/classlib/extctrls.h"

#include <algorithm>
#include <vector>

#include "engine/classlib/eventargs.h"

namespace tarvo::classlib {

namespace {

// The timers that exist, for the loops to start.
std::vector<TTimer*>& Timers() {
  static std::vector<TTimer*> timers;
  return timers;
}

bool gLoopsRan = false;

}  // namespace

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  Timers().push_back(this);
}

TTimer::~TTimer() {
  try {
    Stop();
  } catch (...) {
  }
  std::erase(Timers(), this);
}

void TTimer::SetEnabled(bool value) {
  fEnabled = value;
  Restart();
}

void TTimer::SetInterval(uint32_t value) {
  fInterval = value;
  Restart();
}

void TTimer::SetOnTimer(executor::TPSEventHandler value) {
  OnTimer = value;
  Restart();
}

void TTimer::Stop() {
  if (!fTimer) return;
  void* timer = fTimer;
  fTimer = nullptr;
  platform::StopPeerTimer(timer);
}

void TTimer::Restart() {
  Stop();
  if (!Due() || !gLoopsRan) return;
  RouteEvents();
  fTimer = platform::StartPeerTimer(static_cast<int>(std::min<uint32_t>(fInterval, 1u << 30)),
                                    Context());
}

void TTimer::StartDueTimers() {
  if (gLoopsRan) return;
  const auto& all = Timers();
  if (std::none_of(all.begin(), all.end(), [](const TTimer* t) { return t->Due(); })) return;
  gLoopsRan = true;
  for (TTimer* timer : std::vector<TTimer*>(Timers()))
    if (timer->Due() && !timer->fTimer) timer->Restart();
}

void TTimer::FreeAll() {
  while (!Timers().empty())
    delete Timers().back();
  gLoopsRan = false;
}

void TTimer::PeerEvent(TarvoEvent& event) {
  if (event.Kind == teTimer && fEnabled) TEventArgs().Object(this).Fire(OnTimer);
}

// ---- panels ----

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
  fWidth = 185;
  fHeight = 41;
}

void TCustomPanel::SetAlignment(uint8_t value) {
  fAlignment = value;
  if (fPeer) platform::SetPeerProperty(fPeer, tprAlignment, value);
}

void TCustomPanel::SetBevelInner(TPanelBevel value) {
  fBevelInner = value;
  ApplyBevels();
}

void TCustomPanel::SetBevelOuter(TPanelBevel value) {
  fBevelOuter = value;
  ApplyBevels();
}

void TCustomPanel::SetBevelWidth(int32_t value) {
  fBevelWidth = std::max(value, 1);
  ApplyBevels();
}

// bvSpace draws no line.
void TCustomPanel::ApplyBevels() {
  if (!fPeer) return;
  const auto line = [](TPanelBevel b) { return b == bvLowered ? 1 : b == bvRaised ? 2 : 0; };
  platform::SetPeerProperty(fPeer, tprBevel, line(fBevelOuter) + 4 * line(fBevelInner));
  platform::SetPeerProperty(fPeer, tprBevelWidth, fBevelWidth);
}

void TCustomPanel::ApplyToPeer() {
  TCustomControl::ApplyToPeer();
  platform::SetPeerProperty(fPeer, tprAlignment, fAlignment);
  ApplyBevels();
}

// ---- radio groups ----

TCustomRadioGroup::TCustomRadioGroup(TComponent* owner) : TCustomGroupBox(owner) {}

void TCustomRadioGroup::ItemsChanged() {
  for (TRadioButton* b : fButtons)
    delete b;
  fButtons.clear();
  for (int32_t i = 0; i < fItems.Count(); ++i) {
    auto* button = new TRadioButton();
    button->SetText(fItems.Get(i));
    button->SetParent(this);
    button->OnClick = {ButtonClicked, button};
    fButtons.push_back(button);
  }
  if (fItemIndex >= fItems.Count()) fItemIndex = -1;
  if (fItemIndex >= 0) {
    fChoosing = true;
    fButtons[static_cast<size_t>(fItemIndex)]->SetChecked(true);
    fChoosing = false;
  }
  Arrange();
}

void TCustomRadioGroup::SetItemIndex(int32_t value) {
  if (value < -1 || value >= fItems.Count()) value = -1;
  if (value == fItemIndex) return;
  fItemIndex = value;
  if (value < 0) {
    for (TRadioButton* b : fButtons)
      b->SetChecked(false);
  } else {
    fChoosing = true;
    fButtons[static_cast<size_t>(value)]->SetChecked(true);
    fChoosing = false;
  }
  FireNotify(OnClick);
}

// A button checked by a click or by SetItemIndex.
void TCustomRadioGroup::ButtonClicked(void* data, std::span<const executor::TPSValueRef>,
                                      executor::TPSValueRef) {
  auto* button = static_cast<TRadioButton*>(data);
  auto* group = dynamic_cast<TCustomRadioGroup*>(button->Parent());
  if (group == nullptr || group->fChoosing || !button->Checked()) return;
  const auto at = std::find(group->fButtons.begin(), group->fButtons.end(), button);
  if (at == group->fButtons.end()) return;
  group->SetItemIndex(static_cast<int32_t>(at - group->fButtons.begin()));
}

void TCustomRadioGroup::SetColumns(int32_t value) {
  fColumns = std::clamp(value, 1, 16);
  Arrange();
}

void TCustomRadioGroup::Resized() {
  TCustomGroupBox::Resized();
  Arrange();
}

// Column by column, top to bottom, below the caption.
void TCustomRadioGroup::Arrange() {
  const int32_t n = static_cast<int32_t>(fButtons.size());
  if (n == 0) return;
  const int32_t rows = (n + fColumns - 1) / fColumns;
  const int32_t cellWidth = std::max((fWidth - 16) / fColumns, 0);
  const int32_t cellHeight = std::max((fHeight - 24) / rows, 0);
  for (int32_t i = 0; i < n; ++i)
    fButtons[static_cast<size_t>(i)]->SetBounds(
        8 + (i / rows) * cellWidth, 20 + (i % rows) * cellHeight, cellWidth, cellHeight);
}

}  // namespace tarvo::classlib
