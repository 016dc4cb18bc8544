// The user name and password form: two captioned fields above OK and Cancel.
#include "platform/gui/uUserPass.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dialog_results.h"
#include "platform/gui/form_parts.h"

namespace tarvo::platform {
namespace {

// Asks for a user name and a password in a fixed-size window. The constructor makes the two
// captioned fields, masks the second, adds the buttons and stacks everything from top to bottom. A
// caller fills the fields with SetFields, runs exec, and reads them back while the form object
// still exists; closing the window hides the form but keeps the texts.
constexpr int kClientWidth = 320;
constexpr int kClientHeight = 117;
// The same height as the buttons: this panel has no frame and no margins, so a taller button would
// not fit.
constexpr int kButtonPanelHeight = 29;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 29;

// The password field shows "*" for every character, whatever the desktop style would use.
class TAsteriskStyle : public QProxyStyle {
 public:
  // The hint's value is the character code of the mask; every other hint goes on to the base
  // style.
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

TfrmUserPass::TfrmUserPass(QWidget* parent) : QDialog(parent) {
  SetUpDialogFrame(*this, "frmUserPass", "Enter your Username and Password", kClientWidth,
                   kClientHeight);
  GroupBox1 = CreateField("GroupBox1", "&Username", txtUsername, "txtUsername");
  GroupBox2 = CreateField("GroupBox2", "&Password", txtPassword, "txtPassword");
  // The echo mode does the masking; the style set below only chooses which character is shown.
  txtPassword->setEchoMode(QLineEdit::Password);
  auto* style = new TAsteriskStyle;
  // setStyle does not take ownership, so the field is made the style's parent and deletes it.
  style->setParent(txtPassword);
  txtPassword->setStyle(style);
  CreateButtonPanel();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(GroupBox1);
  layout->addWidget(GroupBox2);
  // The stretch takes the spare height, keeping the fields at the top and the buttons at the
  // bottom.
  layout->addStretch(1);
  layout->addWidget(Panel1);
  CentreOnScreen(*this);
}

// The edit is returned through a reference to the member pointer, so txtUsername and txtPassword
// are null until their call has run. The box owns the edit, and the form owns the box.
QGroupBox* TfrmUserPass::CreateField(const QString& name, const QString& caption, QLineEdit*& edit,
                                     const QString& editName) {
  auto* box = new QGroupBox(caption, this);
  box->setObjectName(name);
  edit = new QLineEdit(box);
  edit->setObjectName(editName);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(2, 0, 2, 2);
  layout->addWidget(edit);
  return box;
}

void TfrmUserPass::CreateButtonPanel() {
  Panel1 = CreatePanel(this, "Panel1", false);
  Panel1->setFixedHeight(kButtonPanelHeight);
  BitBtn1 =
      CreateResultButton(*this, Panel1, "BitBtn1", "&OK", kResultOk, kButtonWidth, kButtonHeight);
  // Shares its result with reject, so a caller cannot tell this button from Escape or the close
  // button.
  BitBtn2 = CreateResultButton(*this, Panel1, "BitBtn2", "&Cancel", kResultCancel, kButtonWidth,
                               kButtonHeight);
  BitBtn1->setDefault(true);
  auto* layout = new QHBoxLayout(Panel1);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(BitBtn1);
  layout->addStretch(1);
  layout->addWidget(BitBtn2);
}

void TfrmUserPass::SetFields(const QString& username, const QString& password) {
  txtUsername->setText(username);
  txtPassword->setText(password);
}

QString TfrmUserPass::Username() const {
  return txtUsername->text();
}

QString TfrmUserPass::Password() const {
  // This is the text as entered, not the asterisks on display.
  return txtPassword->text();
}

// Escape and the close button give Cancel's result, not QDialog's zero.
void TfrmUserPass::reject() {
  done(kResultCancel);
}

}  // namespace tarvo::platform
