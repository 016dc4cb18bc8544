// The question, input and user/password dialogs: layout, filling, results.
#include "platform/win/field_dialogs.h"

#include "platform/dialog_results.h"

namespace tarvo::platform::win {
namespace {

// Sizes are in dialog units; the forms' pixel sizes are converted at the shell dialog font's
// 1.75 x 1.625 pixels per unit, so the dialogs grow with the system's font and scaling.
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kDefault = BS_DEFPUSHBUTTON | WS_TABSTOP;
constexpr DWORD kLineEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr WORD kNoId = 0xFFFF;
constexpr int kQuestionFontPixels = 13;

TDialogTemplate AskTemplate() {
  // 457 x 122 pixels: the question above a framed strip of 34 with Yes left and No right.
  TDialogTemplate t(L"Question", 261, 75);
  const DWORD memo = ES_MULTILINE | ES_READONLY | ES_CENTER | ES_AUTOVSCROLL | WS_VSCROLL;
  t.Add({TControlClass::Edit, L"", kQuestionId, memo, 0, 0, 261, 54});
  t.Add({TControlClass::Button, L"&Yes", IDYES, kDefault, 1, 55, 43, 19});
  t.Add({TControlClass::Button, L"&No", IDNO, kPush, 217, 55, 43, 19});
  // Last, so below the buttons; it does not paint over them.
  t.Add({TControlClass::Static, L"", kNoId, SS_BLACKFRAME | WS_CLIPSIBLINGS, 0, 54, 261, 21});
  return t;
}

TDialogTemplate InputTemplate(const TFieldDialog& d) {
  TDialogTemplate t(Widen(d.Caption), 200, 68);
  t.Add({TControlClass::Static, Widen(d.Text), kPromptId, SS_LEFT | SS_NOPREFIX, 7, 7, 186, 16});
  t.Add({TControlClass::Edit, L"", kFirstFieldId, kLineEdit, 7, 26, 186, 14});
  t.Add({TControlClass::Button, L"OK", IDOK, kDefault, 89, 47, 50, 14});
  t.Add({TControlClass::Button, L"Cancel", IDCANCEL, kPush, 143, 47, 50, 14});
  return t;
}

TDialogTemplate UserPassTemplate() {
  // 320 x 117 pixels: two captioned fields above a strip of 29 with OK left and Cancel right.
  TDialogTemplate t(L"Enter your Username and Password", 183, 72);
  t.Add({TControlClass::Button, L"&Username", kNoId, BS_GROUPBOX, 0, 0, 183, 26});
  t.Add({TControlClass::Edit, L"", kFirstFieldId, kLineEdit, 3, 10, 177, 12});
  t.Add({TControlClass::Button, L"&Password", kNoId, BS_GROUPBOX, 0, 27, 183, 26});
  t.Add({TControlClass::Edit, L"", kSecondFieldId, kLineEdit | ES_PASSWORD, 3, 37, 177, 12});
  t.Add({TControlClass::Button, L"&OK", IDOK, kDefault, 0, 54, 43, 18});
  t.Add({TControlClass::Button, L"&Cancel", IDCANCEL, kPush, 140, 54, 43, 18});
  return t;
}

std::string FieldText(HWND dialog, WORD id) {
  const HWND field = GetDlgItem(dialog, id);
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(field)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(field, text.data(), static_cast<int>(text.size()))));
  return Narrow(text);
}

void SetField(HWND dialog, WORD id, std::string_view text) {
  SetDlgItemTextW(dialog, id, Widen(text).c_str());
}

// The question in Arial, centred, with a scroll bar only when it does not fit.
void ShowQuestion(HWND dialog, TFieldDialog& d) {
  const HWND memo = GetDlgItem(dialog, kQuestionId);
  const HDC screen = GetDC(dialog);
  const int pixels = MulDiv(kQuestionFontPixels, GetDeviceCaps(screen, LOGPIXELSY), 96);
  ReleaseDC(dialog, screen);
  d.QuestionFont = CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH | FF_SWISS, L"Arial");
  if (d.QuestionFont) SendMessageW(memo, WM_SETFONT, reinterpret_cast<WPARAM>(d.QuestionFont), 0);
  SetWindowTextW(memo, EditControlText(d.Text).c_str());
  RECT area{};
  SendMessageW(memo, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
  const LRESULT lines = SendMessageW(memo, EM_GETLINECOUNT, 0, 0);
  ShowScrollBar(memo, SB_VERT, lines * pixels > area.bottom - area.top);
}

void Fill(HWND dialog, TFieldDialog& d) {
  switch (d.Kind) {
    case TFieldKind::Ask:
      ShowQuestion(dialog, d);
      SendMessageW(dialog, DM_SETDEFID, IDYES, 0);
      SetFocus(GetDlgItem(dialog, IDYES));
      return;
    case TFieldKind::Input:
      SetFocus(GetDlgItem(dialog, kFirstFieldId));
      return;
    case TFieldKind::UserPass:
      SetField(dialog, kFirstFieldId, d.First);
      SetField(dialog, kSecondFieldId, d.Second);
      SendDlgItemMessageW(dialog, kSecondFieldId, EM_SETPASSWORDCHAR, '*', 0);
      SetFocus(GetDlgItem(dialog, kFirstFieldId));
      return;
  }
}

void Finish(HWND dialog, TFieldDialog& d, int result) {
  if (result == kResultOk) {
    d.First = FieldText(dialog, kFirstFieldId);
    if (d.Kind == TFieldKind::UserPass) d.Second = FieldText(dialog, kSecondFieldId);
  }
  d.Result = result;
  EndDialog(dialog, result);
}

}  // namespace

TDialogTemplate FieldDialogTemplate(const TFieldDialog& dialog) {
  switch (dialog.Kind) {
    case TFieldKind::Ask:
      return AskTemplate();
    case TFieldKind::Input:
      return InputTemplate(dialog);
    case TFieldKind::UserPass:
      break;
  }
  return UserPassTemplate();
}

int FieldDialogResult(TFieldKind kind, WORD command) {
  if (kind == TFieldKind::Ask) {
    if (command == IDYES) return kResultYes;
    return command == IDNO || command == IDCANCEL ? kResultNo : 0;
  }
  if (command == IDOK) return kResultOk;
  return command == IDCANCEL ? kResultCancel : 0;
}

std::wstring EditControlText(std::string_view text) {
  const std::wstring wide = Widen(text);
  std::wstring out;
  out.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    if (wide[i] == L'\n' && (i == 0 || wide[i - 1] != L'\r')) out += L'\r';
    out += wide[i];
  }
  return out;
}

INT_PTR CALLBACK FieldDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    Fill(dialog, *reinterpret_cast<TFieldDialog*>(lParam));
    return FALSE;  // the focus is set
  }
  auto* d = reinterpret_cast<TFieldDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (d == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) {
        const int result = FieldDialogResult(d->Kind, LOWORD(wParam));
        if (result == 0) return FALSE;
        Finish(dialog, *d, result);
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      Finish(dialog, *d, kResultCancel);
      return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      // The question form's panels, the read-only question among them, have the colour of
      // text fields.
      if (d->Kind != TFieldKind::Ask) return FALSE;
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
      return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
    case WM_DESTROY:
      if (d->QuestionFont) DeleteObject(d->QuestionFont);
      d->QuestionFont = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

int RunFieldDialog(TFieldDialog& dialog) {
  const TDialogTemplate t = FieldDialogTemplate(dialog);
  const INT_PTR shown = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.Get(), nullptr,
                                                FieldDialogProc, reinterpret_cast<LPARAM>(&dialog));
  return shown > 0 ? dialog.Result : kResultCancel;
}

}  // namespace tarvo::platform::win
