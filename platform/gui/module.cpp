// The entry of the GUI module: the dialog table, and the application object made on first use.
#include <QApplication>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dialog_results.h"
#include "platform/gui/display_probe.h"
#include "platform/gui/standard_dialogs.h"
#include "platform/gui/uAsk.h"
#include "platform/gui/uUserPass.h"
#include "platform/gui_module.h"

namespace tarvo::platform {
namespace {

// The platforms a new application object may use, decided once; empty when no window can
// reach a person, since Qt would end the process on finding no platform it can open.
const std::string& Platforms() {
  static const std::string platforms = [] {
    const char* requested = std::getenv("QT_QPA_PLATFORM");
    return ReachablePlatforms(requested ? requested : "", DisplayAnswers);
  }();
  return platforms;
}

int Available() {
  return QApplication::instance() || !Platforms().empty();
}

// A program that has no application object of its own (tvRun) gets one here, on the platforms
// found reachable; it lives until the process ends, as the module stays loaded that long.
// Callers ask Available first.
void EnsureApplication() {
  if (QApplication::instance()) return;
  static std::string platformOption = "-platform";
  static std::string platforms = Platforms();
  static int argc = 3;
  static char* argv[] = {program_invocation_short_name, platformOption.data(), platforms.data(),
                         nullptr};
  static QApplication* application = new QApplication(argc, argv);
  (void)application;
}

QString Q(const char* text) {
  return QString::fromUtf8(text ? text : "");
}

char* Copy(const QString& text) {
  return strdup(text.toUtf8().constData());
}

char* CopyOrNull(const std::optional<QString>& text) {
  return text ? Copy(*text) : nullptr;
}

void Message(const char* text) {
  EnsureApplication();
  ShowMessageBox(Q(text));
}

int Ask(const char* text) {
  EnsureApplication();
  TfrmAsk form;
  form.SetQuestion(Q(text));
  return form.exec();
}

char* Input(const char* caption, const char* title) {
  EnsureApplication();
  return CopyOrNull(RunInputBox(Q(caption), Q(title)));
}

int UserPass(const char* username, const char* password, char** usernameOut, char** passwordOut) {
  EnsureApplication();
  TfrmUserPass form;
  form.SetFields(Q(username), Q(password));
  const int result = form.exec();
  if (result == kResultOk) {
    *usernameOut = Copy(form.Username());
    *passwordOut = Copy(form.Password());
  }
  return result;
}

char* Open(const char* title, const char* filter) {
  EnsureApplication();
  return CopyOrNull(RunOpenDialog(Q(title), Q(filter)));
}

char* Save(const char* title, const char* filter, const char* defaultExt) {
  EnsureApplication();
  return CopyOrNull(RunSaveDialog(Q(title), Q(filter), Q(defaultExt)));
}

int Color(const char* title, uint32_t* color) {
  EnsureApplication();
  const std::optional<uint32_t> chosen = RunColorDialog(Q(title));
  if (chosen) *color = *chosen;
  return chosen.has_value();
}

void Release(char* text) {
  std::free(text);
}

const TarvoGuiTable kTable = {kTarvoGuiVersion, Available, Message, Ask,   Input,
                              UserPass,         Open,      Save,    Color, Release};

}  // namespace
}  // namespace tarvo::platform

extern "C" __attribute__((visibility("default"))) const TarvoGuiTable* tarvo_gui_table() {
  return &tarvo::platform::kTable;
}
