// Shared construction steps of the question and user/password forms.
#include "platform/gui/form_parts.h"

#include <QDialog>
#include <QFrame>
#include <QPushButton>
#include <QScreen>

namespace tarvo::platform {

// Prepares a dialog's frame, makes its panels and result buttons, and centres it, while each form
// does its own layout. Panels and buttons are children of the given parent, which deletes them, so
// forms can keep plain pointers. A button ends its form through done, and that result is what exec
// returns. Centring works from the form's current size, so it comes after the size is fixed.
void SetUpDialogFrame(QDialog& form, const QString& name, const QString& caption, int width,
                      int height) {
  form.setObjectName(name);
  form.setWindowTitle(caption);
  form.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  form.setFixedSize(width, height);
}

QFrame* CreatePanel(QWidget* parent, const QString& name, bool windowColour) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  panel->setFrameShape(QFrame::NoFrame);
  if (windowColour) {
    // The role only names a colour; without auto-fill the parent's background would show through.
    panel->setBackgroundRole(QPalette::Base);
    panel->setAutoFillBackground(true);
  }
  return panel;
}

QPushButton* CreateResultButton(QDialog& form, QWidget* parent, const QString& name,
                                const QString& text, int result, int width, int height) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setFixedSize(width, height);
  // Enter must always mean the form's default answer, whichever button has the focus.
  button->setAutoDefault(false);
  // With the form as context, the connection ends with it, so the captured reference is never used
  // afterwards.
  QObject::connect(button, &QPushButton::clicked, &form, [&form, result] { form.done(result); });
  return button;
}

void CentreOnScreen(QDialog& form) {
  if (const QScreen* screen = form.screen()) {
    QRect frame = form.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    form.move(frame.topLeft());
  }
}

}  // namespace tarvo::platform
