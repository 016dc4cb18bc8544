// Widget peers of the controls a script builds: plain Qt widgets that report their input to
// the script's side through one event sink, and the Windows messages they understand.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "platform/gui_module.h"

namespace tarvo::platform {

void SetPeerEventSink(TarvoEventSink sink);
void* CreatePeerWidget(int kind, void* parent, void* context);
void DestroyPeerWidget(void* peer);
void SetPeerGeometry(void* peer, int32_t x, int32_t y, int32_t width, int32_t height);
void SetPeerText(void* peer, const QString& text);
QString PeerText(void* peer);
void SetPeerItems(void* peer, const QString& lines);
void SetPeerProperty(void* peer, int property, int32_t value);
int32_t PeerProperty(void* peer, int property);
void SetPeerFont(void* peer, const TarvoPaint& paint);
void SetPeerVisible(void* peer, bool visible);
void SetPeerEnabled(void* peer, bool enabled);
void SetPeerHint(void* peer, const QString& hint, bool show);
void SetPeerCursor(void* peer, int32_t cursor);
void SetPeerBackground(void* peer, uint32_t rgb);
void SetPeerWindowStyle(void* peer, const TarvoWindowStyle& style);
void RaisePeer(void* peer, bool toFront);
void FocusPeer(void* peer);
bool PeerHasFocus(void* peer);
void MapPeerToScreen(void* peer, int32_t& x, int32_t& y);
int32_t PerformOnPeer(void* peer, uint32_t msg, int32_t wparam, int32_t lparam);
void ProcessPeerEvents(int waitMs);
QImage GrabPeer(void* peer);
void SetPeerIcon(void* peer, const TarvoImage* image);
void* StartPeerTimer(int intervalMs, void* context);
void StopPeerTimer(void* timer);

// The widget of a peer.
QWidget* PeerWidget(void* peer);
// Hands [event] to the sink from [peer]; false when the peer went or was destroyed meanwhile.
bool SendPeerEvent(void* peer, TarvoEvent& event);
// Hands [event] to the sink with [context], as the peers do.
void SendToSink(void* context, TarvoEvent& event);

// Qt's key codes and the Windows virtual-key numbers scripts use; 0 for a key without one.
int32_t VirtualKeyOf(int qtKey);
int QtKeyOf(int32_t virtualKey);

}  // namespace tarvo::platform
