// Drives modal Qt dialogs from inside their own event loop, for tests that must never wait for
// a person: one Qt application per test run, and an action run on the next modal window.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace tarvo::platform::test {

// One application for the whole run, made before the first test and destroyed after the last.
class QtApplication : public testing::Environment {
 public:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FApp = std::make_unique<QApplication>(FArgc, FArgv);
  }
  void TearDown() override { FApp.reset(); }

 private:
  int FArgc = 1;
  char FName[16] = "platform_tests";
  char* FArgv[2] = {FName, nullptr};
  std::unique_ptr<QApplication> FApp;
};

// Runs [act] on the modal window as soon as one is open. The modal loop checks often, so the
// action runs inside the dialog's exec, as a person's click would.
inline void WhenModal(std::function<void(QWidget&)> act) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    act(*modal);
  });
  poll->start();
}

// A key pressed where the window's keyboard focus is (the window itself when nothing has it).
inline void PressKey(QWidget& window, Qt::Key key) {
  QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
  QTest::keyClick(target, key);
}

}  // namespace tarvo::platform::test
