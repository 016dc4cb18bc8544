// The editor's script highlighter on the editor control: styles from the shared token scanner,
// resumes multi-line comments line by line and marks begin/end blocks for folding.
#pragma once

#include <Qsci/qscilexercustom.h>

namespace tarvo::editor {

class PScriptLexer : public QsciLexerCustom {
  Q_OBJECT

 public:
  explicit PScriptLexer(QObject* parent = nullptr);

  const char* language() const override;
  QString description(int style) const override;
  QColor defaultColor(int style) const override;
  QFont defaultFont(int style) const override;
  QColor defaultPaper(int style) const override;
  const char* wordCharacters() const override;
  void styleText(int start, int end) override;

  // The editor's normal font, which every style derives from.
  static QFont baseFont();
};

// "Courier New" when the system has it, else the system's own fixed-pitch family: asking for a
// missing family leaves the choice to font matching, which may pick a proportional face.
QString fixedFamily();

}  // namespace tarvo::editor
