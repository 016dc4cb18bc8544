// The entry of the GUI module: the dialog and drawing table, and the application object made on
// first use. No exception leaves a function of the table.
#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QMessageBox>
#include <QPushButton>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dialog_results.h"
#include "platform/gui/display_probe.h"
#include "platform/gui/menus.h"
#include "platform/gui/painting.h"
#include "platform/gui/peers.h"
#include "platform/gui/standard_dialogs.h"
#include "platform/gui/uAsk.h"
#include "platform/gui/uUserPass.h"
#include "platform/gui_module.h"

namespace tarvo::platform {
namespace {

// The platforms a new application object may use, decided once; empty when no window can
// reach a person, since Qt would end the process on finding no platform it can open.
const std::string& Platforms() {
  // The probe runs inside the initialiser of a static, so its wait, up to five seconds for each
  // entry that is checked, is paid once. A later change of the environment variable has no effect.
  static const std::string platforms = [] {
    const char* requested = std::getenv("QT_QPA_PLATFORM");
    return ReachablePlatforms(requested ? requested : "", DisplayAnswers);
  }();
  return platforms;
}

// Qt's own notes (a missing runtime folder, fonts it guessed) mean nothing to the person who
// runs a script; only its critical messages reach standard error.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  // Qt ends the process after a fatal message, so this line is the last chance to show the reason.
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// Set when this module made the application on the offscreen platform: it draws, but no
// window it shows would reach a person.
bool gHeadless = false;

// Runs [work]; an exception it throws ends in [failed] instead of crossing into the caller,
// whose C++ runtime is not this module's.
template <class R, class F>
R Guarded(R failed, F work) noexcept {
  // The result of the work must convert to R, which the type of the failure value sets; callers
  // that return pointers therefore name R themselves.
  try {
    return work();
  } catch (...) {
    return failed;
  }
}

int Available() {
  return Guarded(0, [] {
    // An application made by the host program leaves gHeadless false and counts as available. One
    // made here offscreen answers 0 for the rest of the process.
    if (QApplication::instance()) return static_cast<int>(!gHeadless);
    // Without an application this only probes; it creates none, so a later Start can still choose
    // the platform.
    return static_cast<int>(!Platforms().empty());
  });
}

// A program that has no application object of its own (tvRun) gets one here: on the
// platforms found reachable when a person may be there, else offscreen. It lives until the
// process ends, as the module stays loaded that long.
int StartApplication(int withPerson) {
  // The first application wins: once one exists, withPerson has no influence and the call only
  // reports whether windows can be seen.
  if (QApplication::instance()) return !gHeadless;
  // QApplication keeps references to argc and argv for its whole life, so these strings, the count
  // and the array are all static.
  static std::string platformOption = "-platform";
  static std::string platforms;
  // Must be assigned before argv is set up below, which takes a pointer into this string. The
  // early return above keeps the string from changing once an application holds that pointer.
  platforms = withPerson && !Platforms().empty() ? Platforms() : "offscreen";
  // ReachablePlatforms drops offscreen entries, so this text can only come from the fallback
  // above.
  gHeadless = platforms == "offscreen";
  // Installed before the application is constructed, so that notes from Qt's start are filtered
  // too. A host with its own application keeps its own handler, since the function has returned by
  // then.
  qInstallMessageHandler(QuietMessages);
  static int argc = 3;
  static char* argv[] = {program_invocation_short_name, platformOption.data(), platforms.data(),
                         nullptr};
  static QApplication* application = new QApplication(argc, argv);
  (void)application;
  return !gHeadless;
}

int Start(int withPerson) {
  return Guarded(0, [&] { return StartApplication(withPerson); });
}

// Dialogs are shown only after Available said so.
void EnsureApplication() {
  StartApplication(1);
}

QString Q(const char* text) {
  return QString::fromUtf8(text ? text : "");
}

// The copy is UTF-8 from strdup and belongs to the caller, who hands it back through Release.
char* Copy(const QString& text) {
  return strdup(text.toUtf8().constData());
}

// Null means that no text was given, which stays distinct from an empty text: that one yields a
// copy holding just the terminator.
char* CopyOrNull(const std::optional<QString>& text) {
  return text ? Copy(*text) : nullptr;
}

void Message(const char* text) {
  Guarded(0, [&] {
    EnsureApplication();
    ShowMessageBox(Q(text));
    return 0;
  });
}

int Ask(const char* text) {
  return Guarded(kResultCancel, [&] {
    // Qt aborts when a widget is built without an application object, so this comes before the
    // form in each dialog function.
    EnsureApplication();
    TfrmAsk form;
    form.SetQuestion(Q(text));
    return form.exec();
  });
}

char* Input(const char* caption, const char* title) {
  return Guarded<char*>(nullptr, [&] {
    EnsureApplication();
    return CopyOrNull(RunInputBox(Q(caption), Q(title)));
  });
}

int UserPass(const char* username, const char* password, char** usernameOut, char** passwordOut) {
  return Guarded(kResultCancel, [&] {
    EnsureApplication();
    TfrmUserPass form;
    form.SetFields(Q(username), Q(password));
    const int result = form.exec();
    // The two outputs are written only on OK. After any other result they keep what the caller put
    // there, so the result must be looked at before they are read or released.
    if (result == kResultOk) {
      *usernameOut = Copy(form.Username());
      *passwordOut = Copy(form.Password());
    }
    return result;
  });
}

char* Open(const char* title, const char* filter) {
  return Guarded<char*>(nullptr, [&] {
    EnsureApplication();
    return CopyOrNull(RunOpenDialog(Q(title), Q(filter)));
  });
}

char* Save(const char* title, const char* filter, const char* defaultExt) {
  return Guarded<char*>(nullptr, [&] {
    EnsureApplication();
    return CopyOrNull(RunSaveDialog(Q(title), Q(filter), Q(defaultExt)));
  });
}

int Color(const char* title, uint32_t* color) {
  return Guarded(0, [&] {
    EnsureApplication();
    const std::optional<uint32_t> chosen = RunColorDialog(Q(title));
    // The caller's colour stays as it was when nothing was chosen, and the function returns 0.
    if (chosen) *color = *chosen;
    return static_cast<int>(chosen.has_value());
  });
}

void Release(char* text) {
  std::free(text);
}

int Draw(const TarvoImage* image, const TarvoPaint* paint, int shape, const int32_t* coords,
         int count, const char* text) {
  return Guarded(0, [&] {
    // Rejected before an application is started, so a call with an empty image costs nothing and
    // returns 0.
    if (!image || !image->Pixels || image->Width <= 0 || image->Height <= 0) return 0;
    StartApplication(0);
    // A negative count becomes an empty span; cast to the span's unsigned size it would otherwise
    // be huge.
    PaintShape(*image, *paint, shape, std::span<const int32_t>(coords, count > 0 ? count : 0),
               Q(text));
    return 1;
  });
}

int TextExtent(const TarvoPaint* paint, const char* text, int32_t* width, int32_t* height) {
  return Guarded(0, [&] {
    // Fonts in Qt need an application object, but no person; offscreen is enough when none exists
    // yet.
    StartApplication(0);
    const QSize size = MeasureText(*paint, Q(text));
    *width = size.width();
    *height = size.height();
    return 1;
  });
}

uint32_t Resolve(uint32_t color) {
  return Guarded(0u, [&] {
    StartApplication(0);
    // rgb() sets the top byte to full opacity, and the mask removes it: 0xFF102030 becomes
    // 0x102030. A failure gives 0, the same value as black.
    return ColorOf(color).rgb() & 0xFFFFFF;
  });
}

// A device that hands what it is given to the caller's write function.
class TWriteDevice final : public QIODevice {
 public:
  TWriteDevice(TarvoWrite writer, void* context) : fWrite(writer), fContext(context) {
    // Opened at once, because QIODevice refuses writes to a device that is not open.
    open(QIODevice::WriteOnly);
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  // All or nothing: a zero from the caller's function becomes -1, which QIODevice takes as a write
  // error, and any other value counts as the whole block written.
  qint64 writeData(const char* data, qint64 size) override {
    return fWrite(fContext, reinterpret_cast<const unsigned char*>(data), static_cast<size_t>(size))
               ? size
               : -1;
  }

 private:
  TarvoWrite fWrite;
  void* fContext;
};

int Encode(const TarvoImage* image, const char* format, TarvoWrite write, void* context) {
  return Guarded(0, [&] {
    // The QImage borrows the caller's pixels without a copy, so they must stay in place during the
    // call. Rows are packed at four bytes a pixel, and RGB32 ignores the top byte of each.
    const QImage picture(reinterpret_cast<const uchar*>(image->Pixels), image->Width, image->Height,
                         image->Width * 4, QImage::Format_RGB32);
    // A bitmap file keeps 24 bits a pixel, as colour values have.
    const QImage out =
        std::strcmp(format, "BMP") == 0 ? picture.convertToFormat(QImage::Format_RGB888) : picture;
    TWriteDevice device(write, context);
    QImageWriter writer(&device, format);
    return writer.write(out) ? 1 : 0;
  });
}

// Pixels of [picture] (RGB32) in a buffer the caller releases with ReleaseBuffer.
int CopyOut(const QImage& picture, TarvoImage* out) {
  // On each failure path the caller's structure is left untouched; it is filled only after the
  // copy is complete.
  if (picture.isNull()) return 0;
  const size_t pixels = static_cast<size_t>(picture.width()) * picture.height();
  // malloc may return null for a size of 0, which would look like a lack of memory, so at least 4
  // bytes are asked for. A picture of 3 x 2 takes 6 pixels, 24 bytes.
  auto* copy = static_cast<uint32_t*>(std::malloc(pixels ? pixels * 4 : 4));
  if (!copy) return 0;
  // Copied row by row because the source has its own row stride while the target is packed: with a
  // width of 3, row 1 starts at pixel 3. The source must have four bytes a pixel.
  for (int y = 0; y < picture.height(); ++y)
    std::memcpy(copy + static_cast<size_t>(y) * picture.width(), picture.constScanLine(y),
                static_cast<size_t>(picture.width()) * 4);
  out->Pixels = copy;
  out->Width = picture.width();
  out->Height = picture.height();
  return 1;
}

int Decode(const unsigned char* data, size_t size, TarvoImage* out) {
  return Guarded(0, [&] {
    // fromRawData wraps the caller's bytes without copying them; everything that reads them ends
    // with this call.
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // No format is named, so the reader detects it from the content. Unreadable data gives a null
    // image, which stays null through the conversion and makes CopyOut return 0.
    return CopyOut(reader.read().convertToFormat(QImage::Format_RGB32), out);
  });
}

void ReleaseBuffer(void* buffer) {
  std::free(buffer);
}

// ---- peers: each call catches what Qt may throw ----

template <class F>
void Quietly(F work) noexcept {
  // Guarded needs a value to return, so a 0 is made up here and dropped.
  Guarded(0, [&] {
    work();
    return 0;
  });
}

void SetEventSink(TarvoEventSink sink) {
  SetPeerEventSink(sink);
}

void* CreatePeer(int kind, void* parent, void* context) {
  try {
    // Start(0) creates an offscreen application when there is none. A caller that wants visible
    // windows must therefore call Start with a person before the first peer, drawing or measuring
    // call.
    Start(0);
    return CreatePeerWidget(kind, parent, context);
  } catch (...) {
    return nullptr;
  }
}

void DestroyPeer(void* peer) {
  Quietly([&] { DestroyPeerWidget(peer); });
}

void SetGeometry(void* peer, int32_t x, int32_t y, int32_t width, int32_t height) {
  Quietly([&] { SetPeerGeometry(peer, x, y, width, height); });
}

void SetText(void* peer, const char* text) {
  Quietly([&] { SetPeerText(peer, Q(text)); });
}

void SetVisible(void* peer, int visible) {
  Quietly([&] { SetPeerVisible(peer, visible != 0); });
}

void SetEnabled(void* peer, int enabled) {
  Quietly([&] { SetPeerEnabled(peer, enabled != 0); });
}

void SetHint(void* peer, const char* hint, int show) {
  Quietly([&] { SetPeerHint(peer, Q(hint), show != 0); });
}

void SetCursor(void* peer, int32_t cursor) {
  Quietly([&] { SetPeerCursor(peer, cursor); });
}

void SetBackground(void* peer, uint32_t rgb) {
  Quietly([&] { SetPeerBackground(peer, rgb); });
}

void SetWindowStyle(void* peer, const TarvoWindowStyle* style) {
  // The style is dereferenced here and must not be null, unlike the image in SetIcon, which is
  // passed on as a pointer.
  Quietly([&] { SetPeerWindowStyle(peer, *style); });
}

void Raise(void* peer, int toFront) {
  Quietly([&] { RaisePeer(peer, toFront != 0); });
}

void SetFocus(void* peer) {
  Quietly([&] { FocusPeer(peer); });
}

int HasFocus(void* peer) {
  return Guarded(0, [&] { return PeerHasFocus(peer) ? 1 : 0; });
}

void MapToScreen(void* peer, int32_t* x, int32_t* y) {
  Quietly([&] { MapPeerToScreen(peer, *x, *y); });
}

int32_t Perform(void* peer, uint32_t msg, int32_t wparam, int32_t lparam) {
  // A 0 may be the peer's real answer or an exception caught here; the caller cannot tell them
  // apart.
  return Guarded(0, [&] { return PerformOnPeer(peer, msg, wparam, lparam); });
}

void ProcessEvents(int waitMs) {
  Quietly([&] { ProcessPeerEvents(waitMs); });
}

int Grab(void* peer, TarvoImage* out) {
  // The pixels become the caller's and go back through ReleaseBuffer.
  return Guarded(0, [&] { return CopyOut(GrabPeer(peer), out); });
}

void SetProperty(void* peer, int property, int32_t value) {
  Quietly([&] { SetPeerProperty(peer, property, value); });
}

int32_t GetProperty(void* peer, int property) {
  return Guarded(0, [&] { return PeerProperty(peer, property); });
}

void SetItems(void* peer, const char* lines) {
  Quietly([&] { SetPeerItems(peer, Q(lines)); });
}

char* GetText(void* peer) {
  try {
    // A peer with empty text gives an empty string to release; null comes only from a failure.
    return Copy(PeerText(peer));
  } catch (...) {
    return nullptr;
  }
}

void SetFont(void* peer, const TarvoPaint* paint) {
  Quietly([&] { SetPeerFont(peer, *paint); });
}

void SetIcon(void* peer, const TarvoImage* image) {
  Quietly([&] { SetPeerIcon(peer, image); });
}

void* StartTimer(int intervalMs, void* context) {
  try {
    Start(0);
    return StartPeerTimer(intervalMs, context);
  } catch (...) {
    return nullptr;
  }
}

void StopTimer(void* timer) {
  Quietly([&] { StopPeerTimer(timer); });
}

void* CreateMenu(int kind, void* window, void* context) {
  try {
    Start(0);
    // A null window gives a pop-up menu whatever the kind, since a bar needs a window to sit in.
    return CreateMenuPeer(kind, window, context);
  } catch (...) {
    return nullptr;
  }
}

void SetMenuItems(void* menu, const TarvoMenuItem* items, int count) {
  // The count covers all rows, sub-items included, and each parent is followed directly by its
  // children. With the rows File (2 sub-items), Open, Quit, Help the count is 4: File takes the
  // next two, and Help lands on the top level again.
  Quietly([&] { SetMenuPeerItems(menu, items, count); });
}

void PopupMenu(void* menu, int32_t x, int32_t y, int alignment) {
  // Alignment 1 puts the menu's right edge at x and 2 centres it: for x = 500 and a width of 200
  // it opens at 300 or 400.
  Quietly([&] { PopupMenuPeer(menu, x, y, alignment); });
}

void DestroyMenu(void* menu) {
  // The handle must not be used afterwards: the items go and the menu is hidden at once, and the
  // object itself is deleted later from the event loop.
  Quietly([&] { DestroyMenuPeer(menu); });
}

// The buttons of the MB_ button codes 0 to 5, with the ID each gives.
struct TBoxButton {
  QMessageBox::StandardButton Button;
  int Id;
};

int MessageBox(const char* text, const char* caption, uint32_t flags) {
  return Guarded(kResultCancel, [&] {
    EnsureApplication();
    static const std::vector<TBoxButton> kSets[] = {
        {{QMessageBox::Ok, 1}},
        {{QMessageBox::Ok, 1}, {QMessageBox::Cancel, 2}},
        {{QMessageBox::Abort, 3}, {QMessageBox::Retry, 4}, {QMessageBox::Ignore, 5}},
        {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}, {QMessageBox::Cancel, 2}},
        {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}},
        {{QMessageBox::Retry, 4}, {QMessageBox::Cancel, 2}},
    };
    // The low four bits choose the buttons and the next four the icon: 0x24 gives set 4, Yes and
    // No, with icon 2, the question mark.
    const uint32_t set = flags & 0xF;
    // Codes 6 to 15 have no set here and fall back to a single OK button.
    const std::vector<TBoxButton>& buttons = kSets[set < 6 ? set : 0];
    QMessageBox box;
    box.setWindowTitle(Q(caption));
    box.setText(Q(text));
    const QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Critical,
                                       QMessageBox::Question, QMessageBox::Warning,
                                       QMessageBox::Information};
    const uint32_t icon = (flags >> 4) & 0xF;
    box.setIcon(icons[icon < 5 ? icon : 0]);
    QMessageBox::StandardButtons shown;
    for (const TBoxButton& b : buttons)
      shown |= b.Button;
    box.setStandardButtons(shown);
    const int chosen = box.exec();
    for (const TBoxButton& b : buttons)
      if (b.Button == chosen) return b.Id;
    // Reached when the result matches no button of the set. A box with only OK then counts as
    // confirmed; the others give 2, even where no Cancel button was shown.
    return buttons.size() == 1 ? buttons[0].Id : 2;
  });
}

// The entries are matched to the fields of TarvoGuiTable by position alone. Neighbours such as
// SetVisible and SetEnabled have the same signature, so swapping them would compile and call the
// wrong function.
const TarvoGuiTable kTable = {kTarvoGuiVersion,
                              Available,
                              Message,
                              Ask,
                              Input,
                              UserPass,
                              Open,
                              Save,
                              Color,
                              Release,
                              Start,
                              Draw,
                              TextExtent,
                              Resolve,
                              Encode,
                              Decode,
                              ReleaseBuffer,
                              SetEventSink,
                              CreatePeer,
                              DestroyPeer,
                              SetGeometry,
                              SetText,
                              SetVisible,
                              SetEnabled,
                              SetHint,
                              SetCursor,
                              SetBackground,
                              SetWindowStyle,
                              Raise,
                              SetFocus,
                              HasFocus,
                              MapToScreen,
                              Perform,
                              ProcessEvents,
                              Grab,
                              MessageBox,
                              SetProperty,
                              GetProperty,
                              SetItems,
                              GetText,
                              SetFont,
                              SetIcon,
                              StartTimer,
                              StopTimer,
                              CreateMenu,
                              SetMenuItems,
                              PopupMenu,
                              DestroyMenu};

}  // namespace
}  // namespace tarvo::platform

// C linkage and default visibility keep the name plain and exported, so it can be looked up at run
// time. The table is constant data of the module: valid while the module is loaded, and not to be
// freed.
extern "C" __attribute__((visibility("default"))) const TarvoGuiTable* tarvo_gui_table() {
  return &tarvo::platform::kTable;
}
