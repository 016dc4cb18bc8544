// The question form: the text in a read-only memo above a panel with Yes and No.
#include "platform/gui/uAsk.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "platform/dialog_results.h"
#include "platform/gui/form_parts.h"

namespace tarvo::platform {
namespace {

// Shows a question in a fixed-size window and ends with a yes, no or cancel result. The
// constructor creates both panels before it stacks them and sets a placeholder text, which a
// caller replaces through SetQuestion before exec. The buttons end the form with their own
// results, Escape clicks the No button, and closing the window arrives in reject.
constexpr int kClientWidth = 457;
constexpr int kClientHeight = 122;
// A button of 30 pixels, plus the layout margin of 1 and the box frame's line of 1 both above and
// below it, makes 34.
constexpr int kButtonPanelHeight = 34;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 30;
constexpr int kMemoFontPixels = 13;

}  // namespace

TfrmAsk::TfrmAsk(QWidget* parent) : QDialog(parent) {
  SetUpDialogFrame(*this, "frmAsk", "Question", kClientWidth, kClientHeight);
  CreateQuestionPanel();
  CreateButtonPanel();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The stretch gives the memo the height the button panel leaves: 122 - 34 = 88 pixels.
  layout->addWidget(Panel2, 1);
  layout->addWidget(Panel1);
  SetQuestion("Question Here?\n\n");
  // tvRun has no main form to centre on; the screen's middle is the nearest place.
  CentreOnScreen(*this);
}

void TfrmAsk::CreateQuestionPanel() {
  Panel2 = CreatePanel(this, "Panel2", true);
  Memo1 = new QTextEdit(Panel2);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  Memo1->setAcceptRichText(false);
  Memo1->setTabChangesFocus(true);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QFont font("Arial");
  font.setPixelSize(kMemoFontPixels);
  Memo1->setFont(font);
  auto* layout = new QVBoxLayout(Panel2);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Memo1);
}

void TfrmAsk::CreateButtonPanel() {
  Panel1 = CreatePanel(this, "Panel1", true);
  Panel1->setFrameShape(QFrame::Box);
  Panel1->setFixedHeight(kButtonPanelHeight);
  BitBtn1 =
      CreateResultButton(*this, Panel1, "BitBtn1", "&Yes", kResultYes, kButtonWidth, kButtonHeight);
  BitBtn2 =
      CreateResultButton(*this, Panel1, "BitBtn2", "&No", kResultNo, kButtonWidth, kButtonHeight);
  BitBtn1->setDefault(true);
  auto* layout = new QHBoxLayout(Panel1);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(BitBtn1);
  layout->addStretch(1);
  layout->addWidget(BitBtn2);
}

// Alignment belongs to each paragraph, so it is applied after the new text is in place and over
// the whole document. Merging changes the alignment alone and keeps the other paragraph settings.
// Memo1 must exist, so the constructor calls this after CreateQuestionPanel.
void TfrmAsk::SetQuestion(const QString& text) {
  Memo1->setPlainText(text);
  QTextCursor all(Memo1->document());
  all.select(QTextCursor::Document);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  all.mergeBlockFormat(centred);
}

// Closing the window is not an answer; Escape is (the No button), see keyPressEvent.
void TfrmAsk::reject() {
  // QDialog's own reject would end the form with 0, which is none of this form's results.
  done(kResultCancel);
}

// Escape is taken here first because QDialog would turn it into reject, and so into the cancel
// result instead of No.
void TfrmAsk::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    BitBtn2->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace tarvo::platform
