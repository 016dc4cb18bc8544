// The small dialogs that have no system counterpart: the yes/no question, the input box and
// the user name and password box, each a dialog box from an in-memory template.
#pragma once

#include <string>
#include <string_view>

#include "platform/win/dialog_template.h"

namespace tarvo::platform::win {

enum class TFieldKind { Ask, Input, UserPass };

// What a dialog starts with and, once it has ended, what it ends with.
struct TFieldDialog {
  TFieldKind Kind = TFieldKind::Ask;
  std::string Caption;           // Input: the window caption
  std::string Text;              // Ask: the question; Input: the prompt
  std::string First;             // Input: the text entered; UserPass: the user name
  std::string Second;            // UserPass: the password
  int Result = 0;                // the modal result: 6 Yes, 7 No, 1 OK, 2 Cancel or closed
  HFONT QuestionFont = nullptr;  // the question's own font while the dialog lives
};

// The control numbers, beside the system's IDOK, IDCANCEL, IDYES and IDNO.
constexpr WORD kQuestionId = 100;     // Ask: the question's read-only memo
constexpr WORD kFirstFieldId = 101;   // Input: the text; UserPass: the user name
constexpr WORD kSecondFieldId = 102;  // UserPass: the password
constexpr WORD kPromptId = 103;       // Input: the prompt

// The layout of [dialog]'s kind, with the captions that do not change at run time.
TDialogTemplate FieldDialogTemplate(const TFieldDialog& dialog);

// The modal result a command ends the dialog with, or 0 for a command that does not end it.
// Enter is the default button (Yes or OK) and Escape, as IDCANCEL, the question's No; the close
// button is no command: it ends every dialog with 2.
int FieldDialogResult(TFieldKind kind, WORD command);

// [text] for a multi-line edit, whose lines end in CR LF.
std::wstring EditControlText(std::string_view text);

// The dialog procedure; WM_INITDIALOG's parameter is the TFieldDialog. Fills the fields, and
// on OK stores them back before the dialog ends with its result.
INT_PTR CALLBACK FieldDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Shows [dialog] modally and gives its result (2 when it could not be shown).
int RunFieldDialog(TFieldDialog& dialog);

}  // namespace tarvo::platform::win
