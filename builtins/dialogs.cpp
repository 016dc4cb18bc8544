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

// Connects the dialog routines of scripts with the platform's dialog functions. A wrapper reads
// its text parameters by position, calls one platform function and stores the answer through
// SetText or SetInt; DlgMessage stores nothing, and DlgUserPass writes into its own parameters
// instead of a result. Every wrapper returns true, so a cancelled dialog shows up in the stored
// value and not as a failed call. No state is kept here between calls.
void SetText(TPSValueRef target, std::string_view text) {
  executor::WriteText(target.Data, target.Type, PSString(text));
}

// The target's declared type goes along with the value, so the same helper serves the Integer of
// dlgAsk and the TColor of dlgColor.
void SetInt(TPSValueRef target, int32_t value) {
  executor::WriteInt(target.Data, target.Type, value);
}

bool DlgMessage(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  platform::MessageDialog(TextParam(params, 0));
  return true;
}

bool DlgAsk(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef result) {
  // The platform's number reaches the script unchanged, so the 6, 7 and 2 promised in the table
  // must come from AskDialog itself.
  SetInt(result, platform::AskDialog(TextParam(params, 0)));
  return true;
}

bool DlgInput(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef result) {
  SetText(result, platform::InputDialog(TextParam(params, 0), TextParam(params, 1)));
  return true;
}

// Both parameters are declared var: their current texts are copied into locals, the dialog changes
// the locals, and these are written back. The write happens after a cancel too, so it is
// UserPassDialog that has to empty both strings then.
bool DlgUserPass(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  std::string username = TextParam(params, 0);
  std::string password = TextParam(params, 1);
  platform::UserPassDialog(username, password);
  SetText(params[0], username);
  SetText(params[1], password);
  return true;
}

bool DlgOpen(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef result) {
  SetText(result, platform::OpenDialog(TextParam(params, 0), TextParam(params, 1)));
  return true;
}

bool DlgSave(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef result) {
  // The positions follow the declaration: title, filter, default extension.
  SetText(result,
          platform::SaveDialog(TextParam(params, 0), TextParam(params, 1), TextParam(params, 2)));
  return true;
}

bool DlgColor(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef result) {
  // The three colour bytes fill the low 24 bits and leave the sign alone: pure red is 255, pure
  // blue 0xFF0000 or 16711680.
  SetInt(result, static_cast<int32_t>(platform::ColorDialog(TextParam(params, 0))));
  return true;
}

// The declaration text and the indexes used in the wrapper belong together: a parameter added,
// dropped or moved in one must change in the other as well.
constexpr TBuiltinRoutine kRoutines[] = {
    {"dlgMessage", "Procedure dlgMessage(text : String);", DlgMessage,
     "Shows text in a message box with an OK button and waits until it is closed. Without a "
     "display, or with TARVO_UI=console, the text goes to the terminal; when standard input is no "
     "terminal the dialog returns at once (see docs/dialogs.md)."},
    {"ShowMessage", "Procedure ShowMessage(const MSG: string);", DlgMessage,
     "The same as dlgMessage: shows MSG in a message box and waits until it is closed."},
    {"dlgAsk", "Function dlgAsk(const TipText : String) : Integer;", DlgAsk,
     "Asks the yes/no question TipText and returns 6 for Yes, 7 for No and 2 when the window is "
     "closed. Unattended (no terminal on standard input and no display) it answers 7 at once and "
     "says so on standard error."},
    {"dlgInput", "function dlgInput(const Caption : String; const Title : String) : String;",
     DlgInput,
     "Asks for a line of text in a box with the window caption Caption and the prompt Title; "
     "returns the text entered, or the empty text when the box is cancelled or nobody can answer."},
    {"dlgUserPass", "procedure dlgUserPass(var username, password : String);", DlgUserPass,
     "Asks for a user name and a password, showing the current values of username and password; "
     "when confirmed both variables receive the entered texts, when cancelled both become empty."},
    {"dlgOpen", "function dlgOpen(Title, Filter: String) : String;", DlgOpen,
     "Lets the user choose an existing file; returns its name, or the empty text when cancelled. "
     "Filter pairs descriptions and patterns with '|': 'Scripts|*.tarvo|All files|*'."},
    {"dlgSave", "function dlgSave(Title, Filter, DefaultEXT : String) : String;", DlgSave,
     "Lets the user choose a file name to save to; DefaultEXT is added to a typed name that has no "
     "extension. Returns the name, or the empty text when cancelled; it does not ask before "
     "choosing an existing file."},
    {"dlgColor", "function dlgColor(Title : String) : TColor;", DlgColor,
     "Lets the user choose a colour and returns it as a TColor (blue, green and red bytes from "
     "high to low); 16777215 (white) when cancelled."},
};

}  // namespace

std::span<const TBuiltinRoutine> DialogRoutines() {
  return kRoutines;
}

}  // namespace tarvo::builtins
