// The in-memory dialog template: header, caption, font, then the controls.
#include "platform/win/dialog_template.h"

namespace tarvo::platform::win {
namespace {

constexpr DWORD kFrameStyle =
    DS_MODALFRAME | DS_SETFONT | DS_CENTER | DS_SETFOREGROUND | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr WORD kFontPoints = 8;
// The logical font that maps to the system's current dialog face.
constexpr std::wstring_view kFontFace = L"MS Shell Dlg";
// Where DLGTEMPLATE keeps its control count, in words from the start.
constexpr size_t kCountWord = 4;

}  // namespace

TDialogTemplate::TDialogTemplate(std::wstring_view caption, short width, short height) {
  AddDword(kFrameStyle);
  AddDword(0);          // extended style
  FWords.push_back(0);  // controls, counted by Add
  for (const short v : {short(0), short(0), width, height})
    FWords.push_back(static_cast<WORD>(v));
  FWords.push_back(0);  // no menu
  FWords.push_back(0);  // the dialog class
  AddText(caption);
  FWords.push_back(kFontPoints);
  AddText(kFontFace);
}

void TDialogTemplate::Add(const TDialogItem& item) {
  AlignToDword();
  AddDword(item.Style | WS_CHILD | WS_VISIBLE);
  AddDword(0);  // extended style
  for (const short v : {item.X, item.Y, item.Width, item.Height})
    FWords.push_back(static_cast<WORD>(v));
  FWords.push_back(item.Id);
  FWords.push_back(0xFFFF);  // a predefined class by its number
  FWords.push_back(static_cast<WORD>(item.Class));
  AddText(item.Text);
  FWords.push_back(0);  // no creation data
  ++FWords[kCountWord];
}

void TDialogTemplate::AddDword(DWORD value) {
  FWords.push_back(LOWORD(value));
  FWords.push_back(HIWORD(value));
}

void TDialogTemplate::AddText(std::wstring_view text) {
  FWords.insert(FWords.end(), text.begin(), text.end());
  FWords.push_back(0);
}

void TDialogTemplate::AlignToDword() {
  if (FWords.size() % 2 != 0) FWords.push_back(0);
}

}  // namespace tarvo::platform::win
