// Find, Replace and Replace All over the editor's whole text (its lines joined with CR LF),
// with a search position of its own that does not follow the caret.
#pragma once

#include <QMessageBox>
#include <QString>

namespace tarvo::editor {

class EditorPrompts;
class ScriptEditor;

// What a find or replace dialog asks for at one press of its buttons.
struct SearchRequest {
  QString findText;
  QString replaceText;
  bool matchCase = false;
  bool replaceAll = false;
};

// The search state lives as long as the window: New and Open keep it.
class EditorSearch {
 public:
  EditorSearch(ScriptEditor& editor, EditorPrompts& prompts) : editor_(editor), prompts_(prompts) {}

  // One search step from FindPos; [caption] titles the box shown when nothing is found. True
  // when a match was found (it is then selected). [asker] is the dialog whose button was
  // pressed: the boxes belong to it and it keeps the focus, so that the next Enter presses
  // its button again instead of reaching the text.
  bool find(const SearchRequest& request, const QString& caption, QWidget& asker);
  // One press of Replace, or of Replace All when the request says so; Replace All is one
  // undo step.
  void replace(const SearchRequest& request, QWidget& asker);

  int FindPos = 0;  // offset (from 0) in the whole text where the next search begins
  bool FindFound = false;

 private:
  QString wholeText() const;
  // The editor's line and index of offset [pos] (from 0) of the whole text.
  void lineIndexAt(int pos, int& line, int& index) const;
  int offsetOf(int line, int index) const;
  // Replaces the selection when there is one; the offset just after the new text, or -1.
  int replaceSelection(const QString& text);
  void tell(QWidget& asker, QMessageBox::Icon icon, const QString& caption, const QString& text);

  ScriptEditor& editor_;
  EditorPrompts& prompts_;
};

}  // namespace tarvo::editor
