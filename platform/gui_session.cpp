// The display decision, made once: the environment first, then whether the module finds a
// display that answers.
#include "platform/gui_session.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/dialogs.h"
#include "platform/gui_loader.h"

namespace tarvo::platform {
namespace {

bool OffscreenWindows() {
  const char* ui = std::getenv("TARVO_UI");
  return ui && std::strcmp(ui, "offscreen") == 0;
}

// A table with only the dialog entries (the system's own dialogs) leaves Start and the drawing
// and peer entries null.
constexpr const char* kNoWindows = "this build of tvRun has no windows for scripts";

bool HasWindows(const TarvoGuiTable* module) {
  return module && module->Start;
}

struct TSession {
  const TarvoGuiTable* Module = nullptr;  // loaded, or null
  std::string Error;                      // why there is no module, or no person
  bool Person = false;
  bool Started = false;  // the module's application exists
};

// In console mode the decision needs no module, and dialogs never load it.
TSession& Session() {
  static TSession session;
  static std::once_flag once;
  std::call_once(once, [] {
    if (OffscreenWindows()) {
      session.Module = GuiModule(session.Error);
      if (session.Module) session.Error = "windows run offscreen";
      return;
    }
    if (DialogModeFromEnvironment() == TDialogMode::Console) return;
    session.Module = GuiModule(session.Error);
    if (session.Module && session.Module->Available()) {
      session.Person = true;
    } else if (session.Module) {
      session.Error = "no display can be reached";
    }
  });
  return session;
}

}  // namespace

const TarvoGuiTable* GuiForDialogs() {
  TSession& s = Session();
  if (s.Person) return s.Module;
  static bool told = false;
  if (!told && DialogModeFromEnvironment() != TDialogMode::Console && !OffscreenWindows()) {
    told = true;
    std::fprintf(stderr, "Dialogs use the terminal: %s\n", s.Error.c_str());
  }
  return nullptr;
}

bool WindowsRun() {
  TSession& s = Session();
  const bool run = HasWindows(s.Module) && (s.Person || OffscreenWindows());
  // Without a module that makes windows the reason is told once, as for dialogs.
  static bool told = false;
  if (!run && !HasWindows(s.Module) && !told &&
      DialogModeFromEnvironment() != TDialogMode::Console) {
    told = true;
    std::fprintf(stderr, "Windows cannot be shown: %s\n", s.Module ? kNoWindows : s.Error.c_str());
  }
  return run;
}

const TarvoGuiTable* GuiForWindows() {
  if (!WindowsRun()) return nullptr;
  std::string error;
  return GuiForDrawing(error);
}

const TarvoGuiTable* GuiForDrawing(std::string& error) {
  TSession& s = Session();
  if (!s.Module) s.Module = GuiModule(error);
  if (!s.Module) return nullptr;
  if (!HasWindows(s.Module)) {
    error = kNoWindows;
    return nullptr;
  }
  if (!s.Started) {
    s.Module->Start(s.Person ? 1 : 0);
    s.Started = true;
  }
  return s.Module;
}

}  // namespace tarvo::platform
