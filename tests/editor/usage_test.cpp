// tvEditor --help prints its usage and exits without opening a window, even with no display.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace {

// Runs the tvEditor program once per help option, and checks its exit code and both output
// streams.
constexpr int kProcessTimeoutMs = 30000;

TEST(EditorUsage, HelpPrintsTheUsageWithoutADisplay) {
  for (const char* option : {"--help", "-h"}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: an inherited offscreen setting would let a window open without a
    // display and hide that case.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
      env.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TVEDITOR_PATH), {QString::fromLatin1(option)});
    // Also false when the program could not be started.
    ASSERT_TRUE(process.waitForFinished(kProcessTimeoutMs));
    EXPECT_EQ(process.exitCode(), 0);
    const std::string output = process.readAllStandardOutput().toStdString();
    EXPECT_TRUE(output.starts_with("Usage: tvEditor [SCRIPT.tarvo]\n")) << output;
    EXPECT_EQ(process.readAllStandardError().toStdString(), "");
  }
}

}  // namespace
