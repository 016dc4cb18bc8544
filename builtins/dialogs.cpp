// The dialog routines over the platform's dialogs, which pick windows or the terminal.
#include "builtins/dialogs.h"

#include "builtins/params.h"
#include "engine/executor/accessors.h"
#include "platform/dialogs.h"

namespace tarvo::builtins {

namespace {

using executor::PSString;
using executor::TPSExec;
using executor::TPSValueRef;

// Serves function results and var parameters alike, since both arrive as a data pointer with its
// type.
void SetText(TPSValueRef target, std::string_view text) {
  executor::WriteText(target.Data, target.Type, PSString(text));
}

void SetInt(TPSValueRef target, int32_t value) {
  executor::WriteInt(target.Data, target.Type, value);
}

bool DlgMessage(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  platform::MessageDialog(TextParam(params, 0));
  return true;
}

// The dialog's answer goes to the script as the integer it returned; no mapping to a Boolean takes
// place here.
bool DlgAsk(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef result) {
  SetInt(result, platform::AskDialog(TextParam(params, 0)));
  return true;
}

// Caption is parameter 0 and Title is parameter 1, and they are handed on in that order.
bool DlgInput(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef result) {
  SetText(result, platform::InputDialog(TextParam(params, 0), TextParam(params, 1)));
  return true;
}

// Both parameters are var: their current texts are copied into locals, the dialog gets those
// locals, and both are then stored back into the script's variables.
bool DlgUserPass(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  std::string username = TextParam(params, 0);
  std::string password = TextParam(params, 1);
  platform::UserPassDialog(username, password);
  // The texts are stored back unconditionally, since the dialog's outcome is not reported to the
  // script. Where the dialog leaves a string alone, the script gets its own text again. If a
  // script passes one variable for both parameters, the password is written last and remains.
  SetText(params[0], username);
  SetText(params[1], password);
  return true;
}

bool DlgOpen(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef result) {
  SetText(result, platform::OpenDialog(TextParam(params, 0), TextParam(params, 1)));
  return true;
}

bool DlgSave(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef result) {
  SetText(result,
          platform::SaveDialog(TextParam(params, 0), TextParam(params, 1), TextParam(params, 2)));
  return true;
}

// The cast fits the colour to the int32_t that SetInt takes. A 32-bit value keeps its bits, so one
// from 0x80000000 upwards would reach the script as a negative number.
bool DlgColor(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef result) {
  SetInt(result, static_cast<int32_t>(platform::ColorDialog(TextParam(params, 0))));
  return true;
}

// The handlers pick parameters by position, so the order in a declaration is part of the contract:
// in dlgSave, Title, Filter and DefaultEXT must stay 0, 1 and 2. Two names may share a handler, as
// dlgMessage and ShowMessage do.
constexpr TBuiltinRoutine kRoutines[] = {
    {"dlgMessage", "Procedure dlgMessage(text : String);", DlgMessage},
    {"ShowMessage", "Procedure ShowMessage(const MSG: string);", DlgMessage},
    {"dlgAsk", "Function dlgAsk(const TipText : String) : Integer;", DlgAsk},
    {"dlgInput", "function dlgInput(const Caption : String; const Title : String) : String;",
     DlgInput},
    {"dlgUserPass", "procedure dlgUserPass(var username, password : String);", DlgUserPass},
    {"dlgOpen", "function dlgOpen(Title, Filter: String) : String;", DlgOpen},
    {"dlgSave", "function dlgSave(Title, Filter, DefaultEXT : String) : String;", DlgSave},
    {"dlgColor", "function dlgColor(Title : String) : TColor;", DlgColor},
};

}  // namespace

std::span<const TBuiltinRoutine> DialogRoutines() {
  return kRoutines;
}

}  // namespace tarvo::builtins
