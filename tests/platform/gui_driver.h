// Drives modal Qt dialogs from inside their own event loop, for tests that must never wait for
// a person: an action run on the next modal window, and a key pressed where the focus is.
#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

namespace tarvo::platform::test {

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
