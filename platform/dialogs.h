// The dialogs scripts show: in windows when a desktop is there, on the terminal otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo::platform {

enum class TDialogMode { Console, Window };

// Console when [ui] is "console", or when neither [display] nor [waylandDisplay] names a
// display (null and empty alike); Window otherwise.
TDialogMode ChooseDialogMode(const char* ui, const char* display, const char* waylandDisplay);

// The rule where the desktop needs no variable (Windows): Console when [ui] is "console",
// Window when it is "gui"; otherwise Window only when there is a [desktop] to show windows on
// and neither standard input nor standard output is redirected ([inConsole], [outConsole]),
// so that a run in a pipeline, a service or a build job never waits for a window.
TDialogMode ChooseDesktopDialogMode(const char* ui, bool desktop, bool inConsole, bool outConsole);

// ChooseDialogMode over $TARVO_UI, $DISPLAY and $WAYLAND_DISPLAY; on Windows
// ChooseDesktopDialogMode over $TARVO_UI, the process's window station and its standard
// handles.
TDialogMode DialogModeFromEnvironment();

// The mode is the process's one display decision (gui_session.h). In window mode the GUI
// module is loaded on the first dialog; when it cannot be loaded or no display answers, the
// reason goes to standard error once and the terminal serves instead. Cancel results: see the
// terminal dialogs.

void MessageDialog(std::string_view text);
// 6 Yes, 7 No, 2 closed.
int AskDialog(std::string_view text);
std::string InputDialog(std::string_view caption, std::string_view title);
// True on OK with both values taken from the dialog; otherwise both become empty.
bool UserPassDialog(std::string& username, std::string& password);
// [filter]: pairs of description and pattern, all separated by "|".
std::string OpenDialog(std::string_view title, std::string_view filter);
std::string SaveDialog(std::string_view title, std::string_view filter,
                       std::string_view defaultExt);
// A colour value, blue, green, red from high to low byte; white when cancelled.
uint32_t ColorDialog(std::string_view title);

}  // namespace tarvo::platform
