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

// The variable exists so that its initialiser registers the application before main runs the
// tests. GoogleTest owns the environment, so nothing here deletes it.
[[maybe_unused]] testing::Environment* const kQtApplication =
    tarvo::test::AddQtApplication("platform_gui_module_tests");

// The reference is used after this function returns, and GuiDrawing keeps it as a member, so the
// table has to outlive the call. On a failed load the loader's error text goes into the test
// output.
const TarvoGuiTable& Module() {
  std::string error;
  const TarvoGuiTable* table = LoadGuiModuleFrom(TARVO_GUI_MODULE_PATH, error);
  EXPECT_NE(table, nullptr) << error;
  return *table;
}

// The comparison covers order too: the program's own folder comes first, then lib/tarvo beside
// bin, so /opt/tarvo/bin leads to /opt/tarvo/lib/tarvo.
TEST(GuiModuleCandidates, BesideTheProgramThenInTheInstallsLibraryFolder) {
  EXPECT_EQ(GuiModuleCandidates("/opt/tarvo/bin"),
            std::vector<std::string>(
                {"/opt/tarvo/bin/libtarvo_gui.so", "/opt/tarvo/lib/tarvo/libtarvo_gui.so"}));
}

TEST(LoadGuiModuleFrom, RefusesMissingFilesAndOtherLibraries) {
  // The second name is the C maths library, a real shared library that is no GUI module, so being
  // loadable is not enough.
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
  // The callback is set up before Ask because Ask does not return until its dialog ends. It copies
  // what it sees into locals, which are checked afterwards.
  WhenModal([&](QWidget& w) {
    form = w.objectName();
    text = w.findChild<QTextEdit*>("Memo1")->toPlainText();
    PressKey(w, Qt::Key_Escape);
  });
  // Escape counts as No here, not as Cancel. The two escaped bytes are one UTF-8 letter, which has
  // to reach the form undamaged.
  EXPECT_EQ(gui.Ask("Ready to ship? \xC3\xA4"), kResultNo);
  EXPECT_EQ(form, "frmAsk");
  EXPECT_EQ(text, QString::fromUtf8("Ready to ship? \xC3\xA4"));
}

TEST(GuiModule, UserPassReturnsTheFieldsOnlyOnOk) {
  const TarvoGuiTable& gui = Module();
  for (const bool ok : {true, false}) {
    WhenModal([ok](QWidget& w) {
      // The password is changed in both rounds, so the cancelled round shows that typed text is
      // dropped.
      w.findChild<QLineEdit*>("txtPassword")->setText("new");
      w.findChild<QPushButton*>(ok ? "BitBtn1" : "BitBtn2")->click();
    });
    char* user = nullptr;
    char* pass = nullptr;
    EXPECT_EQ(gui.UserPass("ann", "old", &user, &pass), ok ? kResultOk : kResultCancel);
    EXPECT_EQ(user ? std::string(user) : "(none)", ok ? "ann" : "(none)");
    EXPECT_EQ(pass ? std::string(pass) : "(none)", ok ? "new" : "(none)");
    // The strings come from the module and go back through its Release, which in the cancelled
    // round receives null.
    gui.Release(user);
    gui.Release(pass);
  }
}

TEST(GuiModule, CancelledDialogsGiveNothing) {
  const TarvoGuiTable& gui = Module();
  const auto cancel = [](QWidget& w) { PressKey(w, Qt::Key_Escape); };
  WhenModal(cancel);
  EXPECT_EQ(gui.Input("Caption", "Title"), nullptr);
  WhenModal(cancel);
  EXPECT_EQ(gui.Open("Open", "All|*.*"), nullptr);
  WhenModal(cancel);
  EXPECT_EQ(gui.Save("Save", "All|*.*", "txt"), nullptr);
  WhenModal(cancel);
  // The start value 7 is arbitrary; finding it again shows that a cancelled dialog leaves the
  // caller's colour alone.
  uint32_t color = 7;
  EXPECT_EQ(gui.Color("Colour", &color), 0);
  EXPECT_EQ(color, 7u);
}

// Drawing through the table on an image the caller owns.
class GuiDrawing : public testing::Test {
 protected:
  static constexpr int32_t kSide = 16;
  // image points into pixels, so pixels must stay declared before image and must not be resized
  // while image is in use.
  GuiDrawing() : pixels(kSide * kSide, 0xFFFFFFFFu), image{pixels.data(), kSide, kSide} {
    paint.PenColor = 0x000000;
    paint.PenWidth = 1;
    paint.PenMode = 4;            // pmCopy
    paint.BrushColor = 0xFF0000;  // blue
    paint.FontName = "default";
    paint.FontPixels = 12;
  }
  // Rows lie one after another, so At(2, 2) reads pixels[34]. The mask drops the alpha byte.
  uint32_t At(int x, int y) const { return pixels[y * kSide + x] & 0xFFFFFF; }

  const TarvoGuiTable& gui = Module();
  std::vector<uint32_t> pixels;
  TarvoImage image;
  TarvoPaint paint{};
};

TEST_F(GuiDrawing, ShapesCoverTheirBoxAndLinesLeaveOutTheirEnd) {
  // Left, top, right and bottom, with the last two outside the shape: columns 2 to 7 and rows 2 to
  // 5 are covered, so (7, 5) is outline while (8, 5) and (7, 6) stay white.
  const int32_t box[] = {2, 2, 8, 6};
  ASSERT_TRUE(gui.Draw(&image, &paint, tsRectangle, box, 4, ""));
  EXPECT_EQ(At(2, 2), 0x000000u);
  EXPECT_EQ(At(7, 5), 0x000000u);
  EXPECT_EQ(At(4, 4), 0x0000FFu);  // the brush, as 0xRRGGBB
  EXPECT_EQ(At(8, 5), 0xFFFFFFu);
  EXPECT_EQ(At(7, 6), 0xFFFFFFu);
  const int32_t line[] = {0, 10, 5, 10};
  ASSERT_TRUE(gui.Draw(&image, &paint, tsLine, line, 4, ""));
  EXPECT_EQ(At(4, 10), 0x000000u);
  EXPECT_EQ(At(5, 10), 0xFFFFFFu);
  // A closed, filled outline through the points.
  const int32_t triangle[] = {9, 2, 15, 2, 15, 8};
  // The 6 counts coordinates, not points. The slanted side runs from (9, 2) to (15, 8), so (14, 3)
  // lies inside and (10, 7) below it.
  ASSERT_TRUE(gui.Draw(&image, &paint, tsPolygon, triangle, 6, ""));
  EXPECT_EQ(At(14, 3), 0x0000FFu);
  EXPECT_EQ(At(10, 7), 0xFFFFFFu);
  // Too few coordinates draw nothing, a missing image fails.
  EXPECT_TRUE(gui.Draw(&image, &paint, tsEllipse, box, 2, ""));
  EXPECT_FALSE(gui.Draw(nullptr, &paint, tsRectangle, box, 4, ""));
}

TEST_F(GuiDrawing, ImagesGoThroughTheWriteCallbackAndComeBack) {
  // One pixel off the centre with three different colour bytes reveals flipped rows, mirrored
  // columns or swapped channels.
  pixels[3 * kSide + 5] = 0xFF123456u;
  std::string bytes;
  // A lambda without captures converts to a plain function pointer, so the target string travels
  // through the void pointer. Appending lets the data arrive in several pieces.
  const TarvoWrite append = [](void* out, const unsigned char* data, size_t size) {
    static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), size);
    return 1;
  };
  for (const char* format : {"BMP", "PNG"}) {
    bytes.clear();
    ASSERT_TRUE(gui.Encode(&image, format, append, &bytes)) << format;
    TarvoImage back{nullptr, 0, 0};
    ASSERT_TRUE(
        gui.Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &back))
        << format;
    EXPECT_EQ(back.Width, kSide);
    EXPECT_EQ(back.Height, kSide);
    EXPECT_EQ(std::vector<uint32_t>(back.Pixels, back.Pixels + kSide * kSide), pixels) << format;
    gui.ReleaseBuffer(back.Pixels);
  }
  // A writer that refuses makes the encoding fail; bytes that are no image do not decode.
  const TarvoWrite refuse = [](void*, const unsigned char*, size_t) { return 0; };
  EXPECT_FALSE(gui.Encode(&image, "PNG", refuse, nullptr));
  TarvoImage none{nullptr, 0, 0};
  EXPECT_FALSE(gui.Decode(reinterpret_cast<const unsigned char*>("junk"), 4, &none));
}

}  // namespace
}  // namespace tarvo::platform
