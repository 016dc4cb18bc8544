// The widget peers of script controls, reached through the GUI module's table. A peer is an
// opaque handle; its events come back to the handler set with SetPeerEventHandler, called
// with the context the peer was made with. An exception that handler lets out is kept and
// raised again on this side once the module call during which the event came has returned, so
// no exception ever passes through the module.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/drawing.h"
#include "platform/gui_module.h"

namespace tarvo::platform {

using TPeer = void*;

// Set once by the control library.
using TPeerEventHandler = void (*)(void* context, TarvoEvent& event);
void SetPeerEventHandler(TPeerEventHandler handler);

// True when script windows can run (a person at a display, or TARVO_UI=offscreen); loads
// the module the first time it is asked.
bool CanShowWindows();

// Made only when CanShowWindows; null when the module cannot make one.
TPeer CreatePeer(TarvoPeerKind kind, TPeer parent, void* context);
void DestroyPeer(TPeer peer);
void SetPeerGeometry(TPeer peer, int32_t x, int32_t y, int32_t width, int32_t height);
void SetPeerText(TPeer peer, std::string_view text);
void SetPeerVisible(TPeer peer, bool visible);
void SetPeerEnabled(TPeer peer, bool enabled);
void SetPeerProperty(TPeer peer, TarvoPeerProperty property, int32_t value);
int32_t PeerProperty(TPeer peer, TarvoPeerProperty property);
// The items of a combo box or list box.
void SetPeerItems(TPeer peer, std::string_view lines);
// An edit's text as the person left it.
std::string PeerText(TPeer peer);
// The font fields of [paint].
void SetPeerFont(TPeer peer, const TarvoPaint& paint);
void SetPeerHint(TPeer peer, std::string_view hint, bool show);
void SetPeerCursor(TPeer peer, int32_t cursor);
void SetPeerBackground(TPeer peer, uint32_t rgb);
void SetPeerWindowStyle(TPeer peer, const TarvoWindowStyle& style);
void RaisePeer(TPeer peer, bool toFront);
void FocusPeer(TPeer peer);
bool PeerHasFocus(TPeer peer);
void MapPeerToScreen(TPeer peer, int32_t& x, int32_t& y);
int32_t PerformOnPeer(TPeer peer, uint32_t msg, int32_t wparam, int32_t lparam);
// A button's own icon from [image]; an empty image takes it away.
void SetPeerIcon(TPeer peer, const TarvoImage& image);
// Timers that send teTimer with [context] while events are handled; null when windows cannot
// run.
void* StartPeerTimer(int intervalMs, void* context);
void StopPeerTimer(void* timer);
// Menus: a window's menu bar (tmBar) or a menu that pops up (tmPopup, [window] null); a
// chosen item sends teClick with its Id as Key, with [context].
using TMenuPeer = void*;
TMenuPeer CreateMenuPeer(TarvoMenuKind kind, TPeer window, void* context);
// Every item followed by its sub-items, depth first.
void SetMenuPeerItems(TMenuPeer menu, std::span<const TarvoMenuItem> items);
// At the screen point; [alignment] 0 the menu's left edge there, 1 its right edge, 2 its middle.
void PopupMenuPeer(TMenuPeer menu, int32_t x, int32_t y, int alignment);
void DestroyMenuPeer(TMenuPeer menu);
// One pass of the event loop; with [waitMs] > 0 it first waits up to that long for an event.
// Does nothing before the first peer was made.
void ProcessPeerEvents(int waitMs);
TDecodedImage GrabPeer(TPeer peer);
// A message box in a window; only when CanShowWindows with a person at the display.
int PeerMessageBox(std::string_view text, std::string_view caption, uint32_t flags);
// True when a person can see windows (not offscreen).
bool PersonAtDisplay();

}  // namespace tarvo::platform
