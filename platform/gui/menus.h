// Menus of the script's forms on Qt: a window's menu bar above its client area, and menus
// that pop up. Items are rebuilt as a whole from the rows the script's side sends; a chosen
// item reports its Id through the peers' event sink.
#pragma once

#include <QWidget>
#include <cstdint>

#include "platform/gui_module.h"

namespace tarvo::platform {

void* CreateMenuPeer(int kind, void* window, void* context);
void SetMenuPeerItems(void* menu, const TarvoMenuItem* items, int count);
void PopupMenuPeer(void* menu, int32_t x, int32_t y, int alignment);
void DestroyMenuPeer(void* menu);

// The height of the menu bar above [window]'s client area; 0 without one.
int32_t MenuBarHeight(const QWidget* window);
// Keeps the window's menu bar as wide as the window.
void FitMenuBar(QWidget* window);

}  // namespace tarvo::platform
