// Pieces the small forms share: fixed dialog frames, plain panels and result buttons.
#pragma once

#include <QString>

class QDialog;
class QFrame;
class QPushButton;
class QWidget;

namespace tarvo::platform {

// A fixed-size dialog frame with only the system menu and close button, a caption and a
// client area of [width] x [height].
void SetUpDialogFrame(QDialog& form, const QString& name, const QString& caption, int width,
                      int height);

// A panel without bevel; [windowColour] paints it in the colour of text fields.
QFrame* CreatePanel(QWidget* parent, const QString& name, bool windowColour);

// A button of [width] x [height] that ends [form] with [result].
QPushButton* CreateResultButton(QDialog& form, QWidget* parent, const QString& name,
                                const QString& text, int result, int width, int height);

// Puts [form] in the middle of the screen it is on.
void CentreOnScreen(QDialog& form);

}  // namespace tarvo::platform
