// The C interface of the separately loaded GUI module: one table of dialog functions.
#pragma once

#include <stdint.h>

extern "C" {

// Every text is UTF-8 and zero-terminated. Texts the module returns are released with
// Release. The first call creates the application object when the process has none.
struct TarvoGuiTable {
  // Equal to kTarvoGuiVersion when loader and module were built from the same interface.
  int Version;
  // Nonzero when dialogs can be shown: the program has an application object, or a display
  // answers on which one can be made. The dialog functions may be called only then.
  int (*Available)(void);
  void (*Message)(const char* text);
  // The question form's modal result: 6 Yes, 7 No, 2 closed.
  int (*Ask)(const char* text);
  // Null when cancelled.
  char* (*Input)(const char* caption, const char* title);
  // The user/password form's modal result (1 OK, 2 Cancel); on OK the two fields' texts are
  // stored in [*usernameOut] and [*passwordOut].
  int (*UserPass)(const char* username, const char* password, char** usernameOut,
                  char** passwordOut);
  // Null when cancelled.
  char* (*Open)(const char* title, const char* filter);
  char* (*Save)(const char* title, const char* filter, const char* defaultExt);
  // Nonzero when a colour was chosen; [*color] then holds it, blue, green, red from high to low.
  int (*Color)(const char* title, uint32_t* color);
  void (*Release)(char* text);
};

typedef const TarvoGuiTable* (*TarvoGuiEntry)(void);
}

namespace tarvo::platform {

constexpr int kTarvoGuiVersion = 2;
// The one symbol the module exports, a TarvoGuiEntry.
constexpr const char* kTarvoGuiEntryName = "tarvo_gui_table";
constexpr const char* kTarvoGuiFileName = "libtarvo_gui.so";

}  // namespace tarvo::platform
