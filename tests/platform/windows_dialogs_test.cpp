// The Windows dialogs without a person: the filter and style translations, the in-memory
// template as the system reads it, and the small dialogs' procedure driven on hidden,
// modeless copies (nothing here shows a window or waits for one).
#include <gtest/gtest.h>

#include <vector>

#include "platform/dialog_results.h"
#include "platform/gui_session.h"
#include "platform/win/field_dialogs.h"
#include "platform/win/system_dialogs.h"

namespace tarvo::platform::win {
namespace {

using platform::GuiForDrawing;
using platform::WindowsRun;

using namespace std::string_literals;

TEST(SystemFilter, PairsEndedByZerosAndTheListByTwo) {
  // A name and its pattern form a pair, and a piece without a partner is dropped, as with Odd and
  // Dangling. Spaces and a trailing semicolon go, and an empty name is replaced by its pattern.
  // The s suffix keeps the full length of the literals, which would otherwise end at their first
  // zero.
  const std::pair<const char*, std::wstring> cases[] = {
      {"", L""},
      {"Odd", L""},
      {"Scripts|*.tarvo;*.inc|All files|*.*", L"Scripts\0*.tarvo;*.inc\0All files\0*.*\0"s},
      {" Pascal | *.pas ; *.pp ;", L"Pascal\0*.pas;*.pp\0"s},
      {"|*.ini", L"*.ini\0*.ini\0"s},
      {"Bilder (\xC3\xA4)|*.png|Dangling", L"Bilder (\u00E4)\0*.png\0"s},
  };
  // Each expected list's last zero is the last entry's; the string's own end is the second.
  for (const auto& [filter, expected] : cases)
    EXPECT_EQ(SystemFilter(filter), expected) << filter;
}

// Button sets up to MB_RETRYCANCEL pass through. A later or unknown set becomes MB_OK, an unknown
// icon is dropped, and so are the service, system modal and alignment flags. As MB_OK is zero, 0xF
// | 0xF0 leaves nothing but kAlways.
TEST(MessageBoxStyle, KeepsButtonsIconAndDefaultOnly) {
  constexpr UINT kAlways = MB_TASKMODAL | MB_SETFOREGROUND;
  const std::pair<uint32_t, UINT> cases[] = {
      {MB_OK, MB_OK | kAlways},
      {MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2,
       MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2 | kAlways},
      {MB_RETRYCANCEL | MB_ICONHAND, MB_RETRYCANCEL | MB_ICONHAND | kAlways},
      {MB_CANCELTRYCONTINUE, MB_OK | kAlways},
      {0xF | 0xF0, MB_OK | kAlways},
      {MB_YESNO | MB_SERVICE_NOTIFICATION | MB_SYSTEMMODAL | MB_RIGHT, MB_YESNO | kAlways},
  };
  for (const auto& [flags, style] : cases)
    EXPECT_EQ(MessageBoxStyle(flags), style) << std::hex << flags;
}

// A result of 0 means that the command does not end this kind of dialog: IDOK means nothing to a
// question, nor IDYES to an input. Cancelling a question counts as No, while the other kinds
// report Cancel.
TEST(FieldDialogs, CommandsAndLineEnds) {
  struct Case {
    TFieldKind Kind;
    WORD Command;
    int Result;
  };
  const Case cases[] = {
      {TFieldKind::Ask, IDYES, kResultYes},
      {TFieldKind::Ask, IDNO, kResultNo},
      {TFieldKind::Ask, IDCANCEL, kResultNo},
      {TFieldKind::Ask, IDOK, 0},
      {TFieldKind::Ask, kQuestionId, 0},
      {TFieldKind::Input, IDOK, kResultOk},
      {TFieldKind::Input, IDCANCEL, kResultCancel},
      {TFieldKind::Input, IDYES, 0},
      {TFieldKind::UserPass, IDOK, kResultOk},
      {TFieldKind::UserPass, IDCANCEL, kResultCancel},
      {TFieldKind::UserPass, kSecondFieldId, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FieldDialogResult(c.Kind, c.Command), c.Result)
        << static_cast<int>(c.Kind) << " " << c.Command;
  // A lone line feed gains a carriage return, and an existing pair is not doubled: "two\r\n\n"
  // becomes "two\r\n\r\n". The last three bytes are the UTF-8 form of one UTF-16 unit.
  EXPECT_EQ(EditControlText("one\ntwo\r\n\n\xE2\x82\xAC"), L"one\r\ntwo\r\n\r\n\u20AC");
}

// A hidden, modeless copy of [d]'s dialog on its real procedure; destroyed at the end.
class THiddenDialog {
 public:
  // The procedure gets the address of d and leaves the result and fields there, so d must outlive
  // this object; declare it first. Being modeless, the window is created without a message loop
  // and the constructor returns at once.
  explicit THiddenDialog(TFieldDialog& d)
      : FTemplate(FieldDialogTemplate(d)),
        FWindow(CreateDialogIndirectParamW(GetModuleHandleW(nullptr), FTemplate.Get(), nullptr,
                                           FieldDialogProc, reinterpret_cast<LPARAM>(&d))) {}
  ~THiddenDialog() {
    // The handle is null when the system refused the template.
    if (FWindow) DestroyWindow(FWindow);
  }
  HWND Get() const { return FWindow; }
  // Id 0 stands for the window itself and gives its caption. Text beyond 255 characters is cut
  // off.
  std::wstring Text(int id) const {
    wchar_t text[256] = {};
    if (id == 0)
      GetWindowTextW(FWindow, text, 256);
    else
      GetDlgItemTextW(FWindow, id, text, 256);
    return text;
  }
  // Sends the parent the message a pressed button would send. SendMessageW returns after the
  // procedure has handled it, so a test can read the result on the next line.
  void Click(WORD id) const { SendMessageW(FWindow, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

 private:
  // Members are initialised in declaration order, and creating the window reads the template, so
  // this one must stay first.
  TDialogTemplate FTemplate;
  HWND FWindow;
};

TEST(FieldDialogs, TheSystemBuildsTheTemplates) {
  TFieldDialog input;
  input.Kind = TFieldKind::Input;
  input.Caption = "Release";
  input.Text = "Version name:";
  const TDialogTemplate t = FieldDialogTemplate(input);
  // The four controls are the prompt, the field, OK and Cancel, which are looked up one by one
  // below.
  EXPECT_EQ(t.Get()->cdit, 4);
  EXPECT_NE(t.Get()->style & DS_SETFONT, 0u);
  THiddenDialog dialog(input);
  ASSERT_NE(dialog.Get(), nullptr) << GetLastError();
  EXPECT_FALSE(IsWindowVisible(dialog.Get()));
  EXPECT_EQ(dialog.Text(0), L"Release");
  EXPECT_EQ(dialog.Text(kPromptId), L"Version name:");
  EXPECT_EQ(dialog.Text(IDOK), L"OK");
  EXPECT_EQ(dialog.Text(IDCANCEL), L"Cancel");
  EXPECT_NE(GetDlgItem(dialog.Get(), kFirstFieldId), nullptr);

  // Kind and Caption keep their defaults, which give the question form with the title Question.
  TFieldDialog ask;
  ask.Text = "Deploy\nnow?";
  THiddenDialog question(ask);
  ASSERT_NE(question.Get(), nullptr);
  EXPECT_EQ(question.Text(0), L"Question");
  EXPECT_EQ(question.Text(kQuestionId), L"Deploy\r\nnow?");
  // The ampersand marks the access key and belongs to the stored text, so it is part of the
  // comparison.
  EXPECT_EQ(question.Text(IDYES), L"&Yes");
  EXPECT_EQ(question.Text(IDNO), L"&No");
  // The default button style makes Enter answer Yes.
  EXPECT_EQ(GetWindowLongW(GetDlgItem(question.Get(), IDYES), GWL_STYLE) & BS_DEFPUSHBUTTON,
            BS_DEFPUSHBUTTON);
}

TEST(FieldDialogs, EndWithTheirResultAndFields) {
  struct Case {
    TFieldKind Kind;
    WORD Command;  // 0: the close button
    int Result;
    const char* First;
    const char* Second;
  };
  // The close button yields Cancel even for a question, where IDCANCEL yields No. First and Second
  // are compared just in the rows that end in OK.
  const Case cases[] = {
      {TFieldKind::Ask, IDYES, kResultYes, "", ""},
      {TFieldKind::Ask, IDCANCEL, kResultNo, "", ""},
      {TFieldKind::Ask, 0, kResultCancel, "", ""},
      {TFieldKind::Input, IDOK, kResultOk, "typed \xC3\xA4", ""},
      {TFieldKind::Input, 0, kResultCancel, "", ""},
      {TFieldKind::UserPass, IDOK, kResultOk, "typed \xC3\xA4", "s3cret"},
      {TFieldKind::UserPass, IDCANCEL, kResultCancel, "ann", "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.Kind) << " " << c.Command);
    TFieldDialog d;
    d.Kind = c.Kind;
    // The same start values go into every kind, so a field that a dialog does not have can be seen
    // to stay as it was.
    d.First = "ann";
    d.Second = "old";
    THiddenDialog dialog(d);
    ASSERT_NE(dialog.Get(), nullptr);
    if (c.Kind == TFieldKind::UserPass) {
      EXPECT_EQ(dialog.Text(kFirstFieldId), L"ann");
      EXPECT_EQ(dialog.Text(kSecondFieldId), L"old");
      // The edit control hides the password on screen, yet reading its text still gives the real
      // characters, as the check above relies on.
      EXPECT_EQ(SendDlgItemMessageW(dialog.Get(), kSecondFieldId, EM_GETPASSWORDCHAR, 0, 0), '*');
      SetDlgItemTextW(dialog.Get(), kSecondFieldId, L"s3cret");
    }
    // A question has no field to fill. The letter is set as UTF-16 and expected back in d.First as
    // UTF-8.
    if (c.Kind != TFieldKind::Ask) SetDlgItemTextW(dialog.Get(), kFirstFieldId, L"typed \u00E4");
    if (c.Command == 0)
      SendMessageW(dialog.Get(), WM_CLOSE, 0, 0);
    else
      dialog.Click(c.Command);
    EXPECT_EQ(d.Result, c.Result);
    // Only OK takes the fields; the routines empty them on cancel themselves.
    if (c.Result == kResultOk) {
      EXPECT_EQ(d.First, c.First);
      // An input dialog has one field, so OK leaves Second at "old".
      EXPECT_EQ(d.Second, c.Kind == TFieldKind::UserPass ? c.Second : "old");
    }
  }
}

// Drawing and script windows need the entries this table leaves out, and say so.
TEST(SystemDialogTable, HasTheDialogsOnly) {
  const TarvoGuiTable* t = SystemDialogTable();
  EXPECT_EQ(t->Version, kTarvoGuiVersion);
  // The entries have different function types, and the casts to void* let one list hold them.
  for (const void* entry :
       {(void*)t->Message, (void*)t->Ask, (void*)t->Input, (void*)t->UserPass, (void*)t->Open,
        (void*)t->Save, (void*)t->Color, (void*)t->Release, (void*)t->MessageBox})
    EXPECT_NE(entry, nullptr);
  EXPECT_EQ(t->Start, nullptr);
  EXPECT_EQ(t->Draw, nullptr);
  EXPECT_EQ(t->CreatePeer, nullptr);
  std::string error;
  // The null result comes with a message for the user, so a caller has to test the pointer before
  // drawing through it.
  EXPECT_EQ(GuiForDrawing(error), nullptr);
  EXPECT_EQ(error, "this build of tvRun has no windows for scripts");
  EXPECT_FALSE(WindowsRun());
}

}  // namespace
}  // namespace tarvo::platform::win
