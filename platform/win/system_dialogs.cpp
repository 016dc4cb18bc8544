// The dialog table over the system's own dialogs: UTF-8 at the table, UTF-16 at the system.
#include "platform/win/system_dialogs.h"

#include <commdlg.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dialog_results.h"
#include "platform/file_filter.h"
#include "platform/win/field_dialogs.h"

namespace tarvo::platform::win {
namespace {

// Long enough for any path the system takes (its limit for \\?\ names).
constexpr DWORD kFileNameChars = 32768;

const wchar_t* OrNull(const std::wstring& text) {
  return text.empty() ? nullptr : text.c_str();
}

char* Copy(std::string_view text) {
  auto* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (out == nullptr) return nullptr;
  std::memcpy(out, text.data(), text.size());
  out[text.size()] = '\0';
  return out;
}

// The program's name without its folder and extension, the caption of a plain message.
std::wstring ProgramName() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
  const size_t slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? name : name.substr(0, dot);
}

std::wstring CurrentFolder() {
  std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
  folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
  return folder;
}

int Available() {
  return VisibleDesktop() ? 1 : 0;
}

void Message(const char* text) {
  MessageBoxW(nullptr, Widen(text).c_str(), ProgramName().c_str(), MessageBoxStyle(MB_OK));
}

int Ask(const char* text) {
  TFieldDialog d;
  d.Kind = TFieldKind::Ask;
  d.Text = text;
  return RunFieldDialog(d);
}

char* Input(const char* caption, const char* title) {
  TFieldDialog d;
  d.Kind = TFieldKind::Input;
  d.Caption = caption;
  d.Text = title;
  return RunFieldDialog(d) == kResultOk ? Copy(d.First) : nullptr;
}

int UserPass(const char* username, const char* password, char** usernameOut, char** passwordOut) {
  TFieldDialog d;
  d.Kind = TFieldKind::UserPass;
  d.First = username;
  d.Second = password;
  const int result = RunFieldDialog(d);
  if (result == kResultOk) {
    *usernameOut = Copy(d.First);
    *passwordOut = Copy(d.Second);
  }
  return result;
}

// The open and save dialogs start in the current folder, as scripts name files relative to it,
// and leave it as it was.
char* FileDialog(bool save, const char* title, const char* filter, const char* defaultExt) {
  const std::wstring caption = Widen(title);
  const std::wstring filters = SystemFilter(filter);
  std::string_view ext = defaultExt;
  if (!ext.empty() && ext.front() == '.') ext.remove_prefix(1);
  const std::wstring extension = Widen(ext);
  const std::wstring folder = CurrentFolder();
  std::vector<wchar_t> name(kFileNameChars, L'\0');
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFilter = OrNull(filters);
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = kFileNameChars;
  ofn.lpstrInitialDir = OrNull(folder);
  ofn.lpstrTitle = OrNull(caption);
  ofn.lpstrDefExt = OrNull(extension);
  ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  // A save never asks about an existing file; an open takes only one that exists.
  if (!save) ofn.Flags |= OFN_FILEMUSTEXIST;
  const BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  return chosen ? Copy(Narrow(name.data())) : nullptr;
}

char* Open(const char* title, const char* filter) {
  return FileDialog(false, title, filter, "");
}

char* Save(const char* title, const char* filter, const char* defaultExt) {
  return FileDialog(true, title, filter, defaultExt);
}

// The colour dialog has no caption of its own to set: the hook sets it when the dialog opens.
UINT_PTR CALLBACK ColorHook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto* cc = reinterpret_cast<const CHOOSECOLORW*>(lParam);
    SetWindowTextW(dialog, reinterpret_cast<const wchar_t*>(cc->lCustData));
  }
  return 0;
}

// A COLORREF holds red in its low byte, as a colour value does.
int Color(const char* title, uint32_t* color) {
  // Kept between calls, as the dialog expects; white until the person sets them.
  static std::array<COLORREF, 16> custom = [] {
    std::array<COLORREF, 16> white;
    white.fill(kColorWhite);
    return white;
  }();
  const std::wstring caption = Widen(title);
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  cc.rgbResult = kColorWhite;
  cc.lpCustColors = custom.data();
  cc.Flags = CC_RGBINIT | CC_ANYCOLOR;
  if (!caption.empty()) {
    cc.Flags |= CC_ENABLEHOOK;
    cc.lpfnHook = ColorHook;
    cc.lCustData = reinterpret_cast<LPARAM>(caption.c_str());
  }
  if (!ChooseColorW(&cc)) return 0;
  *color = cc.rgbResult & 0xFFFFFF;
  return 1;
}

void Release(char* text) {
  std::free(text);
}

int MessageBoxEntry(const char* text, const char* caption, uint32_t flags) {
  const int id =
      MessageBoxW(nullptr, Widen(text).c_str(), Widen(caption).c_str(), MessageBoxStyle(flags));
  return id > 0 ? id : kResultCancel;
}

TarvoGuiTable MakeTable() {
  TarvoGuiTable t{};
  t.Version = kTarvoGuiVersion;
  t.Available = Available;
  t.Message = Message;
  t.Ask = Ask;
  t.Input = Input;
  t.UserPass = UserPass;
  t.Open = Open;
  t.Save = Save;
  t.Color = Color;
  t.Release = Release;
  t.MessageBox = MessageBoxEntry;
  return t;
}

}  // namespace

const TarvoGuiTable* SystemDialogTable() {
  static const TarvoGuiTable table = MakeTable();
  return &table;
}

bool VisibleDesktop() {
  const HWINSTA station = GetProcessWindowStation();
  USEROBJECTFLAGS flags{};
  return station != nullptr &&
         GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr) &&
         (flags.dwFlags & WSF_VISIBLE) != 0;
}

std::wstring SystemFilter(std::string_view filter) {
  std::wstring out;
  for (const TFileFilter& f : ParseFileFilter(filter)) {
    std::string patterns;
    for (const std::string& pattern : f.Patterns)
      patterns += (patterns.empty() ? "" : ";") + pattern;
    out += Widen(f.Description.empty() ? patterns : f.Description);
    out += L'\0';
    out += Widen(patterns);
    out += L'\0';
  }
  return out;
}

UINT MessageBoxStyle(uint32_t flags) {
  UINT buttons = flags & MB_TYPEMASK;
  if (buttons > MB_RETRYCANCEL) buttons = MB_OK;
  UINT icon = flags & MB_ICONMASK;
  if (icon > MB_ICONASTERISK) icon = 0;
  return buttons | icon | (flags & MB_DEFMASK) | MB_TASKMODAL | MB_SETFOREGROUND;
}

}  // namespace tarvo::platform::win
