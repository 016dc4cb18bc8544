// Find, Replace and Replace All over the editor's whole text (its lines joined with CR LF),
// with a search position of its own that does not follow the caret.
#pragma once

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
  // when a match was found (it is then selected).
  bool find(const SearchRequest& request, const QString& caption);
  // One press of Replace, or of Replace All when the request says so.
  void replace(const SearchRequest& request);

  int FindPos = 0;  // offset (from 0) in the whole text where the next search begins
  bool FindFound = false;

 private:
  QString wholeText() const;
  // The editor's line and index of offset [pos] (from 0) of the whole text.
  void lineIndexAt(int pos, int& line, int& index) const;
  int offsetOf(int line, int index) const;
  // Replaces the selection when there is one; the offset just after the new text, or -1.
  int replaceSelection(const QString& text);

  ScriptEditor& editor_;
  EditorPrompts& prompts_;
};

}  // namespace tarvo::editor
