// Chooses between the GUI module and the terminal for every dialog.
#include "platform/dialogs.h"

#include "platform/console_dialogs.h"
#include "platform/dialog_results.h"
#include "platform/gui_session.h"

namespace tarvo::platform {
namespace {

bool IsSet(const char* value) {
  return value && *value;
}

const TarvoGuiTable* Window() {
  return GuiForDialogs();
}

// Takes over a text the module returned; empty for null.
std::string Take(const TarvoGuiTable& gui, char* text) {
  if (!text) return "";
  // The copy comes first, as the pointer must not be read once Release has taken the text back.
  std::string out(text);
  gui.Release(text);
  return out;
}

// The module takes zero-ended texts, which a string_view need not be.
std::string ZeroEnded(std::string_view text) {
  return std::string(text);
}

}  // namespace

TDialogMode ChooseDialogMode(const char* ui, const char* display, const char* waylandDisplay) {
  // The match is exact: "console" wins even when DISPLAY is ":0", while another value such as
  // "window" leaves the choice to the display variables.
  if (ui && std::string_view(ui) == "console") return TDialogMode::Console;
  if (!IsSet(display) && !IsSet(waylandDisplay)) return TDialogMode::Console;
  return TDialogMode::Window;
}

TDialogMode ChooseDesktopDialogMode(const char* ui, bool desktop, bool inConsole, bool outConsole) {
  const std::string_view asked = ui ? ui : "";
  if (asked == "console") return TDialogMode::Console;
  if (asked == "gui") return TDialogMode::Window;
  return desktop && inConsole && outConsole ? TDialogMode::Window : TDialogMode::Console;
}

void MessageDialog(std::string_view text) {
  // The string from ZeroEnded lives until the full return expression ends, so its pointer holds
  // throughout the module's call.
  if (const TarvoGuiTable* gui = Window()) return gui->Message(ZeroEnded(text).c_str());
  ConsoleMessage({}, text);
}

int AskDialog(std::string_view text) {
  if (const TarvoGuiTable* gui = Window()) return gui->Ask(ZeroEnded(text).c_str());
  return ConsoleAsk({}, text);
}

std::string InputDialog(std::string_view caption, std::string_view title) {
  if (const TarvoGuiTable* gui = Window())
    return Take(*gui, gui->Input(ZeroEnded(caption).c_str(), ZeroEnded(title).c_str()));
  return ConsoleInput({}, caption, title);
}

bool UserPassDialog(std::string& username, std::string& password) {
  const TarvoGuiTable* gui = Window();
  if (!gui) return ConsoleUserPass({}, username, password);
  // Null at the start, so a text the module leaves unset comes out of Take as empty.
  char* user = nullptr;
  char* pass = nullptr;
  const int result = gui->UserPass(username.c_str(), password.c_str(), &user, &pass);
  // Both texts are taken before the result is checked, so they are released after a cancel too.
  // The strings may change only now, since the module was given pointers into them.
  username = Take(*gui, user);
  password = Take(*gui, pass);
  if (result == kResultOk) return true;
  username.clear();
  password.clear();
  return false;
}

std::string OpenDialog(std::string_view title, std::string_view filter) {
  if (const TarvoGuiTable* gui = Window())
    return Take(*gui, gui->Open(ZeroEnded(title).c_str(), ZeroEnded(filter).c_str()));
  return ConsoleOpen({}, title);
}

std::string SaveDialog(std::string_view title, std::string_view filter,
                       std::string_view defaultExt) {
  if (const TarvoGuiTable* gui = Window())
    return Take(*gui, gui->Save(ZeroEnded(title).c_str(), ZeroEnded(filter).c_str(),
                                ZeroEnded(defaultExt).c_str()));
  return ConsoleSave({}, title, defaultExt);
}

uint32_t ColorDialog(std::string_view title) {
  if (const TarvoGuiTable* gui = Window()) {
    uint32_t color = kColorWhite;
    // A false result gives white whatever the module wrote to color.
    return gui->Color(ZeroEnded(title).c_str(), &color) ? color : kColorWhite;
  }
  return ConsoleColor({}, title);
}

}  // namespace tarvo::platform
