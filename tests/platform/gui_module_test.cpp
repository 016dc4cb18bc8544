// Tests of loading the GUI module and calling its dialogs through the C table.
#include "platform/gui_loader.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include "platform/dialog_results.h"
#include "tests/platform/gui_driver.h"
#include "tests/qtapplication.h"

namespace tarvo::platform {
namespace {

using test::PressKey;
using test::WhenModal;

// Loads the GUI module through LoadGuiModuleFrom and calls its dialogs by way of the returned
// table, with plain C strings and pointers going in and out. The dialogs run in this process and
// need the QApplication registered here. As each call blocks until its dialog ends, WhenModal is
// armed before it. The search paths and the refused libraries are checked without a dialog.
[[maybe_unused]] testing::Environment* const kQtApplication =
    tarvo::test::AddQtApplication("platform_gui_module_tests");

// Asks the loader for the table on every call; the loader's own error text goes into the failure
// message.
const TarvoGuiTable& Module() {
  std::string error;
  const TarvoGuiTable* table = LoadGuiModuleFrom(TARVO_GUI_MODULE_PATH, error);
  EXPECT_NE(table, nullptr) << error;
  return *table;
}

// The second path swaps the program's own folder for lib/tarvo beside it, so /opt/tarvo/bin leads
// to /opt/tarvo/lib/tarvo. The order matters, since the module next to the program comes first.
TEST(GuiModuleCandidates, BesideTheProgramThenInTheInstallsLibraryFolder) {
  EXPECT_EQ(GuiModuleCandidates("/opt/tarvo/bin"),
            std::vector<std::string>(
                {"/opt/tarvo/bin/libtarvo_gui.so", "/opt/tarvo/lib/tarvo/libtarvo_gui.so"}));
}

// The maths library is a real one that the dynamic linker finds by name, so it covers a file that
// loads but is not the GUI module.
TEST(LoadGuiModuleFrom, RefusesMissingFilesAndOtherLibraries) {
  for (const char* path : {"/no/such/libtarvo_gui.so", "libm.so.6"}) {
    std::string error;
    EXPECT_EQ(LoadGuiModuleFrom(path, error), nullptr) << path;
    EXPECT_FALSE(error.empty()) << path;
  }
}

TEST(GuiModule, AskShowsTheQuestionFormAndGivesItsResult) {
  const TarvoGuiTable& gui = Module();
  QString form;
  QString text;
  WhenModal([&](QWidget& w) {
    form = w.objectName();
    text = w.findChild<QTextEdit*>("Memo1")->toPlainText();
    PressKey(w, Qt::Key_Escape);
  });
  // The two escaped bytes are one letter in UTF-8; they show that text crosses the table in that
  // encoding.
  EXPECT_EQ(gui.Ask("Ready to ship? \xC3\xA4"), kResultNo);
  EXPECT_EQ(form, "frmAsk");
  EXPECT_EQ(text, QString::fromUtf8("Ready to ship? \xC3\xA4"));
}

TEST(GuiModule, UserPassReturnsTheFieldsOnlyOnOk) {
  const TarvoGuiTable& gui = Module();
  for (const bool ok : {true, false}) {
    WhenModal([ok](QWidget& w) {
      w.findChild<QLineEdit*>("txtPassword")->setText("new");
      w.findChild<QPushButton*>(ok ? "BitBtn1" : "BitBtn2")->click();
    });
    // Both pointers start at null, so "(none)" after a cancel means that the call handed out no
    // string. Release then receives null for both.
    char* user = nullptr;
    char* pass = nullptr;
    EXPECT_EQ(gui.UserPass("ann", "old", &user, &pass), ok ? kResultOk : kResultCancel);
    EXPECT_EQ(user ? std::string(user) : "(none)", ok ? "ann" : "(none)");
    EXPECT_EQ(pass ? std::string(pass) : "(none)", ok ? "new" : "(none)");
    gui.Release(user);
    gui.Release(pass);
  }
}

TEST(GuiModule, CancelledDialogsGiveNothing) {
  const TarvoGuiTable& gui = Module();
  const auto cancel = [](QWidget& w) { PressKey(w, Qt::Key_Escape); };
  // An armed action serves one dialog only, because its timer stops when it fires, so it is armed
  // again before each call.
  WhenModal(cancel);
  EXPECT_EQ(gui.Input("Caption", "Title"), nullptr);
  WhenModal(cancel);
  EXPECT_EQ(gui.Open("Open", "All|*.*"), nullptr);
  WhenModal(cancel);
  EXPECT_EQ(gui.Save("Save", "All|*.*", "txt"), nullptr);
  WhenModal(cancel);
  // The 7 is a marker: a cancelled dialog must return 0 and leave the caller's colour as it was.
  uint32_t color = 7;
  EXPECT_EQ(gui.Color("Colour", &color), 0);
  EXPECT_EQ(color, 7u);
}

}  // namespace
}  // namespace tarvo::platform
