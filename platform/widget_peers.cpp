// The peer calls of the GUI module's table, with the errors of event handlers raised again
// after each call.
#include "platform/widget_peers.h"

#include <exception>
#include <string>

#include "platform/gui_session.h"

namespace tarvo::platform {
namespace {

TPeerEventHandler gHandler = nullptr;
std::exception_ptr gPending;
bool gPeersMade = false;

// While an error waits to be raised, further events do not reach the script: it is to stop.
void Sink(void* context, TarvoEvent* event) {
  if (gPending || !gHandler) return;
  try {
    gHandler(context, *event);
  } catch (...) {
    gPending = std::current_exception();
  }
}

const TarvoGuiTable& Module() {
  const TarvoGuiTable* gui = GuiForWindows();
  if (!gui) throw EDrawingError("Windows need the GUI module and a display");
  return *gui;
}

// The first peer, timer or menu sets where the module's events go.
void RouteSink(const TarvoGuiTable& gui) {
  if (!gPeersMade) gui.SetEventSink(Sink);
  gPeersMade = true;
}

void RaisePending() {
  if (!gPending) return;
  std::exception_ptr error = gPending;
  gPending = nullptr;
  std::rethrow_exception(error);
}

// Calls [work] with the module and raises what an event handler left.
template <class F>
auto Call(F work) {
  const TarvoGuiTable& gui = Module();
  if constexpr (std::is_void_v<decltype(work(gui))>) {
    work(gui);
    RaisePending();
  } else {
    auto result = work(gui);
    RaisePending();
    return result;
  }
}

}  // namespace

void SetPeerEventHandler(TPeerEventHandler handler) {
  gHandler = handler;
}

bool CanShowWindows() {
  return WindowsRun();
}

bool PersonAtDisplay() {
  return GuiForDialogs() != nullptr;
}

TPeer CreatePeer(TarvoPeerKind kind, TPeer parent, void* context) {
  return Call([&](const TarvoGuiTable& gui) {
    RouteSink(gui);
    return gui.CreatePeer(kind, parent, context);
  });
}

void DestroyPeer(TPeer peer) {
  // Peers exist only with the module: no check of the display again.
  Call([&](const TarvoGuiTable& gui) { gui.DestroyPeer(peer); });
}

void SetPeerGeometry(TPeer peer, int32_t x, int32_t y, int32_t width, int32_t height) {
  Call([&](const TarvoGuiTable& gui) { gui.SetGeometry(peer, x, y, width, height); });
}

void SetPeerText(TPeer peer, std::string_view text) {
  const std::string zeroEnded(text);
  Call([&](const TarvoGuiTable& gui) { gui.SetText(peer, zeroEnded.c_str()); });
}

void SetPeerVisible(TPeer peer, bool visible) {
  Call([&](const TarvoGuiTable& gui) { gui.SetVisible(peer, visible ? 1 : 0); });
}

void SetPeerEnabled(TPeer peer, bool enabled) {
  Call([&](const TarvoGuiTable& gui) { gui.SetEnabled(peer, enabled ? 1 : 0); });
}

void SetPeerProperty(TPeer peer, TarvoPeerProperty property, int32_t value) {
  Call([&](const TarvoGuiTable& gui) { gui.SetProperty(peer, property, value); });
}

int32_t PeerProperty(TPeer peer, TarvoPeerProperty property) {
  return Call([&](const TarvoGuiTable& gui) { return gui.GetProperty(peer, property); });
}

void SetPeerItems(TPeer peer, std::string_view lines) {
  const std::string zeroEnded(lines);
  Call([&](const TarvoGuiTable& gui) { gui.SetItems(peer, zeroEnded.c_str()); });
}

std::string PeerText(TPeer peer) {
  return Call([&](const TarvoGuiTable& gui) {
    char* text = gui.GetText(peer);
    std::string copy = text ? text : "";
    if (text) gui.Release(text);
    return copy;
  });
}

void SetPeerFont(TPeer peer, const TarvoPaint& paint) {
  Call([&](const TarvoGuiTable& gui) { gui.SetFont(peer, &paint); });
}

void SetPeerHint(TPeer peer, std::string_view hint, bool show) {
  const std::string zeroEnded(hint);
  Call([&](const TarvoGuiTable& gui) { gui.SetHint(peer, zeroEnded.c_str(), show ? 1 : 0); });
}

void SetPeerCursor(TPeer peer, int32_t cursor) {
  Call([&](const TarvoGuiTable& gui) { gui.SetCursor(peer, cursor); });
}

void SetPeerBackground(TPeer peer, uint32_t rgb) {
  Call([&](const TarvoGuiTable& gui) { gui.SetBackground(peer, rgb); });
}

void SetPeerWindowStyle(TPeer peer, const TarvoWindowStyle& style) {
  Call([&](const TarvoGuiTable& gui) { gui.SetWindowStyle(peer, &style); });
}

void RaisePeer(TPeer peer, bool toFront) {
  Call([&](const TarvoGuiTable& gui) { gui.Raise(peer, toFront ? 1 : 0); });
}

void FocusPeer(TPeer peer) {
  Call([&](const TarvoGuiTable& gui) { gui.SetFocus(peer); });
}

bool PeerHasFocus(TPeer peer) {
  return Call([&](const TarvoGuiTable& gui) { return gui.HasFocus(peer) != 0; });
}

void MapPeerToScreen(TPeer peer, int32_t& x, int32_t& y) {
  Call([&](const TarvoGuiTable& gui) { gui.MapToScreen(peer, &x, &y); });
}

int32_t PerformOnPeer(TPeer peer, uint32_t msg, int32_t wparam, int32_t lparam) {
  return Call([&](const TarvoGuiTable& gui) { return gui.Perform(peer, msg, wparam, lparam); });
}

void SetPeerIcon(TPeer peer, const TarvoImage& image) {
  Call([&](const TarvoGuiTable& gui) { gui.SetIcon(peer, &image); });
}

void* StartPeerTimer(int intervalMs, void* context) {
  if (!CanShowWindows()) return nullptr;
  return Call([&](const TarvoGuiTable& gui) {
    RouteSink(gui);
    return gui.StartTimer(intervalMs, context);
  });
}

void StopPeerTimer(void* timer) {
  Call([&](const TarvoGuiTable& gui) { gui.StopTimer(timer); });
}

TMenuPeer CreateMenuPeer(TarvoMenuKind kind, TPeer window, void* context) {
  return Call([&](const TarvoGuiTable& gui) {
    RouteSink(gui);
    return gui.CreateMenu(kind, window, context);
  });
}

void SetMenuPeerItems(TMenuPeer menu, std::span<const TarvoMenuItem> items) {
  Call([&](const TarvoGuiTable& gui) {
    gui.SetMenuItems(menu, items.data(), static_cast<int>(items.size()));
  });
}

void PopupMenuPeer(TMenuPeer menu, int32_t x, int32_t y, int alignment) {
  Call([&](const TarvoGuiTable& gui) { gui.PopupMenu(menu, x, y, alignment); });
}

void DestroyMenuPeer(TMenuPeer menu) {
  Call([&](const TarvoGuiTable& gui) { gui.DestroyMenu(menu); });
}

void ProcessPeerEvents(int waitMs) {
  if (!gPeersMade) return;
  Call([&](const TarvoGuiTable& gui) { gui.ProcessEvents(waitMs); });
}

TDecodedImage GrabPeer(TPeer peer) {
  return Call([&](const TarvoGuiTable& gui) {
    TarvoImage out{nullptr, 0, 0};
    if (!gui.Grab(peer, &out)) throw EDrawingError("The window could not be grabbed");
    return TakeModuleImage(gui, out);
  });
}

int PeerMessageBox(std::string_view text, std::string_view caption, uint32_t flags) {
  const std::string t(text), c(caption);
  const TarvoGuiTable* gui = GuiForDialogs();
  if (!gui) throw EDrawingError("Message boxes need a display");
  const int result = gui->MessageBox(t.c_str(), c.c_str(), flags);
  RaisePending();
  return result;
}

}  // namespace tarvo::platform
