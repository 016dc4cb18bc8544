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

}  // namespace tarvo::classlib
