// The dialogs of the Windows build: the system's message box, file and colour dialogs and our
// small dialog boxes, behind the same table as the GUI module's. The table has only the dialog
// entries; drawing, windows and peers stay null.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gui_module.h"
#include "platform/win/wide.h"

namespace tarvo::platform::win {

const TarvoGuiTable* SystemDialogTable();

// True when the process's window station is the one on the screen; a service's or a
// scheduled task's is not, and a dialog there would wait for nobody.
bool VisibleDesktop();

// [filter] ("Description|*.a;*.b|...") in the file dialogs' form: description and patterns
// each ended by a zero, the list by a second one (the string's own end). An empty description
// shows the patterns. Empty when no pair has patterns.
std::wstring SystemFilter(std::string_view filter);

// The message box style for the table's MB_ [flags]: the buttons (sets beyond Retry/Cancel
// become OK, as in the GUI module), the icon and the default button; every other bit is
// dropped, and the box is task-modal and comes to the front.
UINT MessageBoxStyle(uint32_t flags);

}  // namespace tarvo::platform::win
