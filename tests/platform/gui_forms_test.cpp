// Tests of the question and user/password forms and the standard dialogs, driven by buttons,
// keys and the close button under Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextEdit>

#include "platform/dialog_results.h"
#include "platform/gui/file_filter.h"
#include "platform/gui/standard_dialogs.h"
#include "platform/gui/uAsk.h"
#include "platform/gui/uUserPass.h"
#include "tests/platform/gui_driver.h"
#include "tests/qtapplication.h"
#include "tests/support/scratchdir.h"

namespace tarvo::platform {
namespace {

using support::test::ScratchDir;
using support::test::WriteBytes;
using test::PressKey;
using test::WhenModal;

// Drives the question form, the user/password form and the standard dialogs through their own
// modal loops. A test first arms WhenModal and only then makes the blocking call; the timer fires
// inside that call, the action answers the dialog, and the expectations run once the call has
// returned. With the order reversed the call would wait for an answer that nobody gives. The
// widgets need the QApplication registered here, which is created before the first test. The
// layout tests and the filter translation need no modal loop.
[[maybe_unused]] testing::Environment* const kQtApplication =
    tarvo::test::AddQtApplication("platform_gui_forms_tests");

// How a person ends a modal form.
enum class TAnswer { Enter, Escape, Close, ClickFirst, ClickSecond };

// Ends a form in the given way. Both forms name their buttons BitBtn1 and BitBtn2, so one function
// serves both; a window passed with ClickFirst or ClickSecond must have a push button of that
// name.
void Answer(QWidget& window, TAnswer answer) {
  switch (answer) {
    case TAnswer::Enter:
      PressKey(window, Qt::Key_Return);
      break;
    case TAnswer::Escape:
      PressKey(window, Qt::Key_Escape);
      break;
    case TAnswer::Close:
      window.close();
      break;
    case TAnswer::ClickFirst:
      window.findChild<QPushButton*>("BitBtn1")->click();
      break;
    case TAnswer::ClickSecond:
      window.findChild<QPushButton*>("BitBtn2")->click();
      break;
  }
}

// Within a pixel of the screen's middle (odd sizes round).
bool IsCentred(const QWidget& form) {
  // The frame counts as part of the form, while the area the desktop reserves for itself is left
  // out of the screen.
  const QPoint offset = form.frameGeometry().center() - form.screen()->availableGeometry().center();
  return std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1;
}

// Indexes the table by the enumerator's value, so the texts must stay in the order of TAnswer:
// ClickFirst is 3 and gives "BitBtn1". A new answer needs its text at the same place.
const char* Name(TAnswer answer) {
  static const char* const kNames[] = {"Enter", "Escape", "Close", "BitBtn1", "BitBtn2"};
  return kNames[static_cast<int>(answer)];
}

// Centring is checked before show(), so the form must have placed itself and cannot owe its
// position to the window system. The button positions are read after show(), because the layout
// has set them only then.
TEST(TfrmAsk, HasTheDesignedLayout) {
  TfrmAsk form;
  form.SetQuestion("Deploy the build?");
  EXPECT_TRUE(IsCentred(form));
  form.show();  // lays the buttons out
  EXPECT_EQ(form.objectName(), "frmAsk");
  EXPECT_EQ(form.windowTitle(), "Question");
  EXPECT_EQ(form.size(), QSize(457, 122));
  // The two flags are joined in one mask, so either button on the title bar fails the check.
  EXPECT_FALSE(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  const auto* memo = form.findChild<QTextEdit*>("Memo1");
  // The memo is dereferenced below, so a missing one has to end the test here.
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->toPlainText(), "Deploy the build?");
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_EQ(memo->font().family(), "Arial");
  EXPECT_EQ(memo->font().pixelSize(), 13);
  // The alignment value carries vertical bits as well; the mask leaves only the horizontal part to
  // compare.
  EXPECT_EQ(memo->document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
            Qt::AlignHCenter);
  EXPECT_EQ(form.findChild<QFrame*>("Panel1")->height(), 34);
  const auto* yes = form.findChild<QPushButton*>("BitBtn1");
  const auto* no = form.findChild<QPushButton*>("BitBtn2");
  EXPECT_EQ(yes->size(), QSize(75, 30));
  EXPECT_EQ(no->size(), QSize(75, 30));
  EXPECT_TRUE(yes->isDefault());
  EXPECT_LT(yes->x(), no->x());
}

// Escape counts as the No button, but closing the window gives Cancel, so a script can tell a
// refusal from a question left unanswered. Each case gets a new form, so no result carries over
// from the case before.
TEST(TfrmAsk, GivesTheResultOfEachWayToAnswer) {
  const std::pair<TAnswer, int> cases[] = {
      {TAnswer::Enter, kResultYes},      {TAnswer::Escape, kResultNo},
      {TAnswer::Close, kResultCancel},   {TAnswer::ClickFirst, kResultYes},
      {TAnswer::ClickSecond, kResultNo},
  };
  for (const auto& [answer, expected] : cases) {
    TfrmAsk form;
    form.SetQuestion("Continue?");
    WhenModal([answer = answer](QWidget& w) { Answer(w, answer); });
    EXPECT_EQ(form.exec(), expected) << Name(answer);
  }
}

// Unlike the question form's test, this one reads the sizes without show(), so they must already
// hold once the form is built and filled.
TEST(TfrmUserPass, HasTheDesignedLayout) {
  TfrmUserPass form;
  form.SetFields("ann", "pw");
  EXPECT_EQ(form.objectName(), "frmUserPass");
  EXPECT_EQ(form.windowTitle(), "Enter your Username and Password");
  EXPECT_EQ(form.size(), QSize(320, 117));
  EXPECT_EQ(form.findChild<QGroupBox*>("GroupBox1")->title(), "&Username");
  EXPECT_EQ(form.findChild<QGroupBox*>("GroupBox2")->title(), "&Password");
  EXPECT_EQ(form.findChild<QLineEdit*>("txtUsername")->text(), "ann");
  const auto* password = form.findChild<QLineEdit*>("txtPassword");
  EXPECT_EQ(password->text(), "pw");
  // text() gives the real characters and displayText() what is drawn: the two letters of "pw" must
  // appear as two asterisks.
  EXPECT_EQ(password->displayText(), "**");
  EXPECT_EQ(form.findChild<QFrame*>("Panel1")->height(), 29);
  EXPECT_EQ(form.findChild<QPushButton*>("BitBtn1")->size(), QSize(75, 29));
  EXPECT_EQ(form.findChild<QPushButton*>("BitBtn2")->size(), QSize(75, 29));
  EXPECT_TRUE(form.findChild<QPushButton*>("BitBtn1")->isDefault());
  EXPECT_TRUE(IsCentred(form));
}

// The typed password stays readable from the form after a cancel too, so a caller has to look at
// the result of exec before it uses the fields.
TEST(TfrmUserPass, GivesTheResultOfEachWayToAnswerAndKeepsTheTypedTexts) {
  const std::pair<TAnswer, int> cases[] = {
      {TAnswer::Enter, kResultOk},           {TAnswer::Escape, kResultCancel},
      {TAnswer::Close, kResultCancel},       {TAnswer::ClickFirst, kResultOk},
      {TAnswer::ClickSecond, kResultCancel},
  };
  for (const auto& [answer, expected] : cases) {
    TfrmUserPass form;
    form.SetFields("ann", "");
    WhenModal([answer = answer](QWidget& w) {
      auto* password = w.findChild<QLineEdit*>("txtPassword");
      // The typing below goes straight to the field, but Answer sends its key to whatever has the
      // focus. Setting the focus makes Enter and Escape arrive from the password field, as they
      // would for a person who has just typed.
      password->setFocus();
      // The blank in the text must land in the field and not press a button.
      QTest::keyClicks(password, "s3 cret");
      Answer(w, answer);
    });
    EXPECT_EQ(form.exec(), expected) << Name(answer);
    EXPECT_EQ(form.Username(), "ann");
    EXPECT_EQ(form.Password(), "s3 cret");
  }
}

TEST(StandardDialogs, MessageBoxShowsTheTextAndEnterClosesIt) {
  QString shown;
  // The action writes the test's locals by reference. They outlive it, because the modal call
  // below returns only after the action has closed the box.
  WhenModal([&](QWidget& w) {
    shown = static_cast<QMessageBox&>(w).text();
    PressKey(w, Qt::Key_Return);
  });
  ShowMessageBox("Build finished");
  EXPECT_EQ(shown, "Build finished");
}

// The same text is typed in both rounds, so a cancel must drop text that was really there and give
// nullopt, not an empty string.
TEST(StandardDialogs, InputBoxGivesTheTextOnlyWhenConfirmed) {
  for (const bool confirm : {true, false}) {
    QString caption;
    QString prompt;
    WhenModal([&](QWidget& w) {
      auto& box = static_cast<QInputDialog&>(w);
      caption = box.windowTitle();
      prompt = box.labelText();
      QTest::keyClicks(w.findChild<QLineEdit*>(), "1.2.3");
      PressKey(w, confirm ? Qt::Key_Return : Qt::Key_Escape);
    });
    const std::optional<QString> text = RunInputBox("Version", "Number:");
    EXPECT_EQ(caption, "Version");
    EXPECT_EQ(prompt, "Number:");
    EXPECT_EQ(text, confirm ? std::optional<QString>("1.2.3") : std::nullopt);
  }
}

// Red is 0x12, green 0x34 and blue 0x56; the result 0x563412 holds red in the lowest byte and blue
// in the highest of the three, the reverse of the usual RGB notation. A rejected dialog gives
// nullopt even though a colour was set in it.
TEST(StandardDialogs, ColourComesBackWithBlueInTheHighByte) {
  for (const bool confirm : {true, false}) {
    QString title;
    WhenModal([&](QWidget& w) {
      auto& dialog = static_cast<QColorDialog&>(w);
      title = dialog.windowTitle();
      dialog.setCurrentColor(QColor(0x12, 0x34, 0x56));
      confirm ? dialog.accept() : dialog.reject();
    });
    const std::optional<uint32_t> color = RunColorDialog("Background");
    EXPECT_EQ(title, "Background");
    EXPECT_EQ(color, confirm ? std::optional<uint32_t>(0x563412) : std::nullopt);
  }
}

// The file is selected in both rounds, so only the way the dialog ends decides between the path
// and nullopt.
TEST(StandardDialogs, OpenGivesTheChosenFileOrNothing) {
  ScratchDir dir;
  const QString file = QString::fromStdString(dir.File("a.tarvo"));
  WriteBytes(dir.File("a.tarvo"), "");
  for (const bool confirm : {true, false}) {
    QStringList filters;
    WhenModal([&](QWidget& w) {
      auto& dialog = static_cast<QFileDialog&>(w);
      filters = dialog.nameFilters();
      dialog.selectFile(file);
      // QFileDialog hides accept(); the dialog's own one runs through QDialog.
      QDialog& asDialog = dialog;
      confirm ? asDialog.accept() : asDialog.reject();
    });
    // The filter text is a row of description and pattern pairs split by bars. Semicolons between
    // patterns become blanks, and "*.*" becomes "*", so that names without a dot match too.
    const std::optional<QString> chosen = RunOpenDialog("Open", "Scripts|*.tarvo;*.inc|All|*.*");
    EXPECT_EQ(filters, QStringList({"Scripts (*.tarvo *.inc)", "All (*)"}));
    EXPECT_EQ(chosen, confirm ? std::optional<QString>(file) : std::nullopt);
  }
}

TEST(StandardDialogs, SaveAddsTheDefaultExtensionAndDoesNotAskToReplace) {
  ScratchDir dir;
  // Starts at the value that fails, so the expectation passes only when the action has read the
  // option from the dialog.
  bool confirmsOverwrite = true;
  WhenModal([&](QWidget& w) {
    auto& dialog = static_cast<QFileDialog&>(w);
    confirmsOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
    // The name has no extension and the default is given with its dot; the result must be
    // "report.txt" with a single dot.
    dialog.selectFile(QString::fromStdString(dir.File("report")));
    static_cast<QDialog&>(dialog).accept();
  });
  const std::optional<QString> chosen = RunSaveDialog("Save", "Text|*.txt", ".txt");
  EXPECT_FALSE(confirmsOverwrite);
  EXPECT_EQ(chosen, QString::fromStdString(dir.File("report.txt")));
}

TEST(QtNameFilters, TranslatesDescriptionAndPatternPairs) {
  using Filters = std::vector<std::string>;
  // Pairs without a pattern vanish, whether the pattern is empty or the text ends after a
  // description. An empty description is replaced by the pattern. In "Pascal| *.pas ; *.pp ;|" the
  // blanks around the patterns and the empty piece after the last semicolon go, which leaves
  // "Pascal (*.pas *.pp)". A description that already shows its pattern gets it a second time.
  const std::pair<const char*, Filters> cases[] = {
      {"", {}},
      {"Text files|*.txt", {"Text files (*.txt)"}},
      {"Text|*.txt|All files|*.*", {"Text (*.txt)", "All files (*)"}},
      {"Pascal| *.pas ; *.pp ;|", {"Pascal (*.pas *.pp)"}},
      {"|*.ini", {"*.ini (*.ini)"}},
      {"Scripts (*.tarvo)|*.tarvo", {"Scripts (*.tarvo) (*.tarvo)"}},
      {"Text|*.txt|Dangling", {"Text (*.txt)"}},
      {"Nothing||Text|*.txt", {"Text (*.txt)"}},
  };
  for (const auto& [filter, expected] : cases)
    EXPECT_EQ(QtNameFilters(filter), expected) << filter;
}

}  // namespace
}  // namespace tarvo::platform
