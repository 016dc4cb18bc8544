// The script text area: editor control set-up, gutter, change bar and the key table's commands.
#include "editor/scripteditor.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

#include "editor/keytable.h"
#include "editor/scripttokens.h"
#include "editor/synpscript.h"

namespace tarvo::editor {
namespace {

// Gutter, left to right.
enum Margin : int {
  // The enumerators are the control's margin indexes, so their order here is the order on screen.
  kBookmarkMargin,
  kLineNumberMargin,
  kChangeMargin,
  kSeparatorMargin,
  kFoldMargin
};
// Must equal the number of Margin enumerators, since setUpGutter asks the control for this many
// margins before it sets up each one.
constexpr int kMarginCount = 5;
constexpr int kBookmarkMarginWidth = 24;
constexpr int kLineNumberMinWidth = 17;
// With at least two digits reserved, the margin keeps its width when a text grows from 9 to 10
// lines.
constexpr int kLineNumberMinDigits = 2;
constexpr int kLineNumberPadding = 6;
constexpr int kChangeMarginWidth = 4;
constexpr int kSeparatorWidth = 2;

// Markers 0 to 9 are the bookmarks; the control keeps 25 to 31 for its folding marks.
constexpr int kChangedMarker = 10;
constexpr int kSavedMarker = 11;
// One bit per bookmark marker: (1 << 10) - 1 is 0x3FF, bits 0 to 9. With markers 10 and 11 in
// kChangeMask (0xC00) the two masks share no bit, so no marker shows in both margins.
constexpr unsigned kBookmarkMask = (1u << ScriptEditor::kBookmarkCount) - 1;
constexpr unsigned kChangeMask = (1u << kChangedMarker) | (1u << kSavedMarker);

constexpr int kWordIndicator = QsciScintillaBase::INDIC_CONTAINER;
// One indent step for Tab, Shift+Tab, the block commands and auto-indent alike.
constexpr int kIndentWidth = 2;

// How moveTo treats the old selection: drop it, stretch it from its anchor, or make it a
// rectangle.
enum SelectionKind : int { kNoSelection, kStreamSelection, kColumnSelection };

const QColor kChangedColor(252, 233, 0);
const QColor kSavedColor(0, 128, 0);
const QColor kGutterGrey(128, 128, 128);
const QColor kWordHighlightColor(0, 0, 255);
const QColor kCaretLineFrame(170, 190, 220);

// Draws the digit [n] in a small framed box. A QPixmap needs a running QGuiApplication, so this
// can't be called from a static initialiser.
QPixmap bookmarkPixmap(int n) {
  constexpr int kSize = 14;
  QPixmap pm(kSize, kSize);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QColor(0, 0, 128));
  p.setBrush(QColor(255, 255, 192));
  // A one-pixel outline covers one pixel more than the given width and height, so 13 fills the
  // 14-pixel picture without losing the right and bottom edges.
  p.drawRect(0, 0, kSize - 1, kSize - 1);
  QFont font = p.font();
  font.setPixelSize(kSize - 3);
  font.setBold(true);
  p.setFont(font);
  p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, QString::number(n));
  return pm;
}

}  // namespace

// The lexer is made before the body runs because setUpEditor hands it to the control; as a child
// of the editor it is deleted with it. From the connection on, each text change feeds the change
// bar.
ScriptEditor::ScriptEditor(QWidget* parent)
    : QsciScintilla(parent), lexer_(new PScriptLexer(this)) {
  setUpEditor();
  setUpGutter();
  defineMarkers();
  connect(this, &QsciScintillaBase::SCN_MODIFIED, this, &ScriptEditor::textModified);
}

void ScriptEditor::setUpEditor() {
  setUtf8(true);
  setLexer(lexer_);
  setFont(PScriptLexer::baseFont());
  // The caret line gets a thin frame rather than a background, so every token keeps its
  // colours on white.
  setCaretLineVisible(true);
  setCaretLineFrameWidth(1);
  setCaretLineBackgroundColor(kCaretLineFrame);
  SendScintilla(SCI_SETCARETLINEVISIBLEALWAYS, 1L);  // also while the tool area has the focus
  setIndentationsUseTabs(false);
  setIndentationWidth(kIndentWidth);
  setTabWidth(kIndentWidth);
  setTabIndents(true);
  setBackspaceUnindents(false);
  // A new line starts under the first character of the line it was broken from.
  setAutoIndent(true);
  // Scroll bars only as needed: the horizontal one follows the longest line shown.
  setScrollWidth(1);
  setScrollWidthTracking(true);
  setBraceMatching(SloppyBraceMatch);
  const QColor symbol(QRgb(tokenStyle(TokenKind::Symbol).rgb));
  setMatchedBraceForegroundColor(symbol);
  setMatchedBraceBackgroundColor(Qt::white);
  setUnmatchedBraceForegroundColor(symbol);
  setUnmatchedBraceBackgroundColor(Qt::white);
  SendScintilla(SCI_STYLESETBOLD, STYLE_BRACELIGHT, 1L);
  // The control draws the frame of folded code in the default style's colour; no token style
  // uses it, so it only colours that frame.
  SendScintilla(SCI_STYLESETFORE, STYLE_DEFAULT, kGutterGrey);
  SendScintilla(SCI_INDICSETSTYLE, kWordIndicator, static_cast<long>(INDIC_ROUNDBOX));
  SendScintilla(SCI_INDICSETFORE, kWordIndicator, kWordHighlightColor);
  // Only the key table below decides what a key does.
  SendScintilla(SCI_CLEARALLCMDKEYS);
}

// Sets up the five margins by index. Each margin's mask picks the markers it draws; a marker that
// no visible margin admits would be painted as the background of its whole line instead.
void ScriptEditor::setUpGutter() {
  setMargins(kMarginCount);
  setMarginType(kBookmarkMargin, SymbolMargin);
  setMarginWidth(kBookmarkMargin, kBookmarkMarginWidth);
  setMarginMarkerMask(kBookmarkMargin, static_cast<int>(kBookmarkMask));

  setMarginType(kLineNumberMargin, NumberMargin);
  setMarginMarkerMask(kLineNumberMargin, 0);
  setMarginsFont(PScriptLexer::baseFont());
  setMarginsBackgroundColor(palette().color(QPalette::Button));
  // Makes the number margin as wide as the largest line number: 1000 lines measure "9999" and add
  // the padding, while 7 lines still measure "99". The result never drops below
  // kLineNumberMinWidth.
  auto fitLineNumbers = [this] {
    int digits = std::max(kLineNumberMinDigits, static_cast<int>(QString::number(lines()).size()));
    int width = QFontMetrics(PScriptLexer::baseFont()).horizontalAdvance(QString(digits, '9'));
    setMarginWidth(kLineNumberMargin, std::max(kLineNumberMinWidth, width + kLineNumberPadding));
  };
  // The signal reports only later changes, so the first width has to be set by hand.
  fitLineNumbers();
  connect(this, &QsciScintilla::linesChanged, this, fitLineNumbers);

  setMarginType(kChangeMargin, SymbolMargin);
  setMarginWidth(kChangeMargin, kChangeMarginWidth);
  setMarginMarkerMask(kChangeMargin, static_cast<int>(kChangeMask));

  setMarginType(kSeparatorMargin, SymbolMarginColor);
  setMarginWidth(kSeparatorMargin, kSeparatorWidth);
  setMarginMarkerMask(kSeparatorMargin, 0);
  setMarginBackgroundColor(kSeparatorMargin, kGutterGrey);

  // This call also defines the folding markers with colours of its own, so the colours below must
  // be set after it.
  setFolding(BoxedTreeFoldStyle, kFoldMargin);
  setFoldMarginColors(Qt::white, Qt::white);
  for (int m = static_cast<int>(SC_MARKNUM_FOLDEREND); m <= static_cast<int>(SC_MARKNUM_FOLDEROPEN);
       ++m) {
    setMarkerForegroundColor(Qt::white, m);
    setMarkerBackgroundColor(kGutterGrey, m);
  }
  SendScintilla(SCI_SETFOLDFLAGS, static_cast<long>(SC_FOLDFLAG_LINEBEFORE_CONTRACTED |
                                                    SC_FOLDFLAG_LINEAFTER_CONTRACTED));
}

void ScriptEditor::defineMarkers() {
  // The marker number is the bookmark number itself, which is what lets bookmarkLine search with
  // the bit 1 << n.
  for (int n = 0; n < kBookmarkCount; ++n)
    markerDefine(bookmarkPixmap(n), n);
  markerDefine(static_cast<MarkerSymbol>(SC_MARK_FULLRECT), kChangedMarker);
  setMarkerBackgroundColor(kChangedColor, kChangedMarker);
  markerDefine(static_cast<MarkerSymbol>(SC_MARK_FULLRECT), kSavedMarker);
  setMarkerBackgroundColor(kSavedColor, kSavedMarker);
}

// Inserting text marks its lines as changed through textModified, so call this after a loaded text
// is in place, not before. Bookmarks stay.
void ScriptEditor::clearChangeMarks() {
  markerDeleteAll(kChangedMarker);
  markerDeleteAll(kSavedMarker);
}

// Walks from one changed line to the next and gives each the saved marker. The search restarts at
// line + 1 and ends when markerFindNext returns -1.
void ScriptEditor::markChangesSaved() {
  for (int line = markerFindNext(0, 1u << kChangedMarker); line >= 0;
       line = markerFindNext(line + 1, 1u << kChangedMarker)) {
    markerDelete(line, kChangedMarker);
    markerAdd(line, kSavedMarker);
  }
}

// markersAtLine returns one bit per marker: a changed line that also holds bookmark 3 gives 0x408,
// so the bit must be masked out, not compared.
bool ScriptEditor::lineChanged(int line) const {
  return (markersAtLine(line) & (1u << kChangedMarker)) != 0;
}

bool ScriptEditor::lineChangedAndSaved(int line) const {
  return (markersAtLine(line) & (1u << kSavedMarker)) != 0;
}

// [n] must be from 0 to kBookmarkCount - 1; from 10 on the bit would belong to the change bar's
// markers.
int ScriptEditor::bookmarkLine(int n) const {
  return markerFindNext(0, 1u << n);
}

void ScriptEditor::textModified(int position, int modificationType, const char*, int,
                                int linesAdded, int, int, int, int, int) {
  // The signal also reports styling, folding and marker changes. Without this test the marker
  // calls below would lead back into this method.
  if ((modificationType & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)) == 0) return;
  int first = static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, position));
  int last = first + std::max(linesAdded, 0);
  for (int line = first; line <= last; ++line) {
    markerDelete(line, kSavedMarker);
    // The control keeps a marker added twice as two copies, and markerDelete takes off one at a
    // time, so a line already marked is left alone.
    if (!lineChanged(line)) markerAdd(line, kChangedMarker);
  }
}

// The editor's key table comes before the window's shortcuts: claiming the shortcut override
// makes the key arrive here as a key press instead of triggering an action.
bool ScriptEditor::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride) {
    auto* ke = static_cast<QKeyEvent*>(e);
    const QKeyCombination keys = normaliseKey(ke->key(), ke->modifiers());
    if (findBinding(keys) != nullptr || claimedAction(keys) != nullptr) {
      e->accept();
      return true;
    }
  }
  return QsciScintilla::event(e);
}

void ScriptEditor::keyPressEvent(QKeyEvent* e) {
  const QKeyCombination keys = normaliseKey(e->key(), e->modifiers());
  if (const KeyBinding* b = findBinding(keys)) {
    runBinding(*b);
    e->accept();
    return;
  }
  if (QAction* action = claimedAction(keys)) {
    if (action->isEnabled()) action->trigger();
    e->accept();
    return;
  }
  QsciScintilla::keyPressEvent(e);
}

QAction* ScriptEditor::claimedAction(QKeyCombination keys) const {
  for (QAction* action : claimed_)
    if (action->shortcut().count() == 1 && action->shortcut()[0] == keys) return action;
  return nullptr;
}

// The menu is only borrowed: the editor stores the pointer and must not be left with one to a
// deleted menu. exec returns once the menu closes.
void ScriptEditor::contextMenuEvent(QContextMenuEvent* e) {
  if (contextMenu_ == nullptr) {
    QsciScintilla::contextMenuEvent(e);
    return;
  }
  contextMenu_->exec(e->globalPos());
  e->accept();
}

void ScriptEditor::runBinding(const KeyBinding& binding) {
  switch (binding.command) {
    case EditorCommand::Message:
      SendScintilla(static_cast<unsigned>(binding.arg));
      break;
    case EditorCommand::MoveTo:
      moveTo(binding.arg, kNoSelection);
      break;
    case EditorCommand::MoveToExtend:
      moveTo(binding.arg, kStreamSelection);
      break;
    case EditorCommand::MoveToColumn:
      moveTo(binding.arg, kColumnSelection);
      break;
    case EditorCommand::InsertLine:
      insertLine();
      break;
    case EditorCommand::BlockIndent:
      indentBlock(kIndentWidth);
      break;
    case EditorCommand::BlockUnindent:
      indentBlock(-kIndentWidth);
      break;
    case EditorCommand::GotoBookmark:
      gotoBookmark(binding.arg);
      break;
    case EditorCommand::SetBookmark:
      setBookmark(binding.arg);
      break;
    case EditorCommand::FoldLevel:
      foldToLevel(binding.arg);
      break;
    case EditorCommand::FoldCurrent:
      foldCurrent(true);
      break;
    case EditorCommand::UnfoldCurrent:
      foldCurrent(false);
      break;
    case EditorCommand::ToggleWordHighlight:
      toggleWordHighlight();
      break;
    case EditorCommand::NormalSelectMode:
      // Setting a mode also makes caret moves extend the selection; cancelling ends that.
      SendScintilla(SCI_SETSELECTIONMODE, static_cast<long>(SC_SEL_STREAM));
      SendScintilla(SCI_CANCEL);
      break;
    case EditorCommand::LineSelectMode:
      SendScintilla(SCI_SETSELECTIONMODE, static_cast<long>(SC_SEL_LINES));
      break;
    case EditorCommand::MatchBracket:
      moveToMatchingBrace();
      break;
  }
}

// Works out the target position first, then applies it in the way [selection] asks for. Page
// targets keep the caret's column; any target other than the page ones and kTextStart means the
// end of the text.
void ScriptEditor::moveTo(int target, int selection) {
  long caret = SendScintilla(SCI_GETCURRENTPOS);
  long column = SendScintilla(SCI_GETCOLUMN, caret);
  long firstVisible = SendScintilla(SCI_GETFIRSTVISIBLELINE);
  long pos = 0;
  switch (target) {
    case kPageTop:
    case kPageBottom: {
      long visible = target == kPageTop
                         ? firstVisible
                         : firstVisible + std::max(0L, SendScintilla(SCI_LINESONSCREEN) - 1);
      // On a page that reaches past the end of the text, the last line is taken.
      long line =
          std::min(SendScintilla(SCI_DOCLINEFROMVISIBLE, visible), static_cast<long>(lines() - 1));
      // On a line shorter than the column this gives the line's end.
      pos = SendScintilla(SCI_FINDCOLUMN, line, column);
      break;
    }
    case kTextStart:
      pos = 0;
      break;
    default:
      pos = SendScintilla(SCI_GETLENGTH);
  }
  if (selection == kNoSelection) {
    SendScintilla(SCI_SETEMPTYSELECTION, pos);
  } else if (selection == kStreamSelection) {
    SendScintilla(SCI_SETSEL, SendScintilla(SCI_GETANCHOR), pos);
  } else {
    // A rectangle that already exists keeps its anchor, so repeated presses stretch the same one;
    // otherwise a new one starts at the caret.
    long anchor = SendScintilla(SCI_SELECTIONISRECTANGLE)
                      ? SendScintilla(SCI_GETRECTANGULARSELECTIONANCHOR)
                      : caret;
    SendScintilla(SCI_SETRECTANGULARSELECTIONANCHOR, anchor);
    SendScintilla(SCI_SETRECTANGULARSELECTIONCARET, pos);
  }
  // Setting an empty or rectangular selection does not scroll by itself, so the caret is brought
  // into view here.
  SendScintilla(SCI_SCROLLCARET);
}

// Indents or unindents every line the selection touches (the caret line without a selection);
// a selection ending at the start of a line leaves that line alone.
void ScriptEditor::indentBlock(int delta) {
  long start = SendScintilla(SCI_GETSELECTIONSTART);
  long end = SendScintilla(SCI_GETSELECTIONEND);
  long first = SendScintilla(SCI_LINEFROMPOSITION, start);
  long last = SendScintilla(SCI_LINEFROMPOSITION, end);
  if (last > first && SendScintilla(SCI_POSITIONFROMLINE, last) == end) --last;
  // Groups the changes to all the lines, so that one undo takes back the whole shift.
  SendScintilla(SCI_BEGINUNDOACTION);
  for (long line = first; line <= last; ++line) {
    long indent = SendScintilla(SCI_GETLINEINDENTATION, line);
    // Unindenting stops at column 0: an indentation of 1 with a delta of -2 becomes 0.
    SendScintilla(SCI_SETLINEINDENTATION, line, std::max(0L, indent + delta));
  }
  SendScintilla(SCI_ENDUNDOACTION);
}

// Goes to the column remembered by setBookmark, or to the line's end if the line has since become
// shorter. Does nothing when the bookmark is not set.
void ScriptEditor::gotoBookmark(int n) {
  int line = bookmarkLine(n);
  if (line < 0) return;
  long pos = SendScintilla(SCI_FINDCOLUMN, line, static_cast<long>(bookmarkColumns_[n]));
  SendScintilla(SCI_GOTOPOS, pos);
}

// Setting a bookmark on the line that already holds it removes it, so bookmarks can be cleared.
void ScriptEditor::setBookmark(int n) {
  long caret = SendScintilla(SCI_GETCURRENTPOS);
  int line = static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, caret));
  int old = bookmarkLine(n);
  // A bookmark number marks one line at a time, so the old mark goes before a new one is added.
  if (old >= 0) markerDelete(old, n);
  if (old == line) return;
  markerAdd(line, n);
  // The column is kept rather than the text position, because edits above the line would shift a
  // position while the marker moves along with its line.
  bookmarkColumns_[static_cast<std::size_t>(n)] =
      static_cast<int>(SendScintilla(SCI_GETCOLUMN, caret));
}

// Level n shows the blocks above nesting depth n and folds the rest; level 0 unfolds everything.
void ScriptEditor::foldToLevel(int level) {
  // Fold levels come from styling, which may not have reached the end of the text yet; the range 0
  // to -1 styles all of it first.
  SendScintilla(SCI_COLOURISE, 0L, -1L);
  if (level == 0) {
    SendScintilla(SCI_FOLDALL, static_cast<long>(SC_FOLDACTION_EXPAND));
    return;
  }
  // Depth of the block that starts on [line], counted from 1, or -1 when no block starts there. A
  // header at SC_FOLDLEVELBASE has depth 1, one level further in has depth 2; foldToLevel(2) thus
  // opens the first and closes the second.
  auto depthOf = [this](int line) {
    long foldLevel = SendScintilla(SCI_GETFOLDLEVEL, line);
    if ((foldLevel & SC_FOLDLEVELHEADERFLAG) == 0) return -1;
    return static_cast<int>((foldLevel & SC_FOLDLEVELNUMBERMASK) - SC_FOLDLEVELBASE + 1);
  };
  // Inner blocks first, so that opening an outer block later keeps them closed.
  for (int line = lines() - 1; line >= 0; --line)
    if (depthOf(line) >= level)
      SendScintilla(SCI_FOLDLINE, line, static_cast<long>(SC_FOLDACTION_CONTRACT));
  for (int line = 0; line < lines(); ++line) {
    int depth = depthOf(line);
    if (depth > 0 && depth < level)
      SendScintilla(SCI_FOLDLINE, line, static_cast<long>(SC_FOLDACTION_EXPAND));
  }
}

void ScriptEditor::foldCurrent(bool contract) {
  SendScintilla(SCI_COLOURISE, 0L, -1L);
  long line = SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETCURRENTPOS));
  // Off a header line, the innermost block around the caret is used; its header is -1 when the
  // caret is in no block.
  long header = (SendScintilla(SCI_GETFOLDLEVEL, line) & SC_FOLDLEVELHEADERFLAG)
                    ? line
                    : SendScintilla(SCI_GETFOLDPARENT, line);
  if (header < 0) return;
  SendScintilla(SCI_FOLDLINE, header,
                static_cast<long>(contract ? SC_FOLDACTION_CONTRACT : SC_FOLDACTION_EXPAND));
  // The caret must not stay inside the lines that were just hidden.
  if (contract) SendScintilla(SCI_SETEMPTYSELECTION, SendScintilla(SCI_POSITIONFROMLINE, header));
}

// Marks every whole-word occurrence of the word at the caret, letter case ignored; a second
// press removes the marks.
void ScriptEditor::toggleWordHighlight() {
  long length = SendScintilla(SCI_GETLENGTH);
  // Both the clearing and the filling below act on the current indicator, so it is chosen before
  // either.
  SendScintilla(SCI_SETINDICATORCURRENT, kWordIndicator);
  if (wordHighlighted_) {
    SendScintilla(SCI_INDICATORCLEARRANGE, 0L, length);
    wordHighlighted_ = false;
    return;
  }
  long caret = SendScintilla(SCI_GETCURRENTPOS);
  // The last argument limits the search to word characters, so start and end are equal when the
  // caret touches no word.
  long start = SendScintilla(SCI_WORDSTARTPOSITION, caret, 1L);
  long end = SendScintilla(SCI_WORDENDPOSITION, caret, 1L);
  if (start == end) return;
  QByteArray word = bytes(static_cast<int>(start), static_cast<int>(end));
  word.truncate(static_cast<int>(end - start));  // drop the terminating NUL it carries
  // Without SCFIND_MATCHCASE the search ignores letter case.
  SendScintilla(SCI_SETSEARCHFLAGS, static_cast<long>(SCFIND_WHOLEWORD));
  SendScintilla(SCI_SETTARGETSTART, 0L);
  SendScintilla(SCI_SETTARGETEND, length);
  // A hit narrows the target to the match, so both ends are set again for the next round. For
  // "foo" in "foo Foo" the first hit is 0 to 3, the next search covers 3 to 7 and finds 4 to 7.
  // The word is never empty here, so each round moves forward.
  while (SendScintilla(SCI_SEARCHINTARGET, static_cast<unsigned long>(word.size()),
                       word.constData()) >= 0) {
    long foundEnd = SendScintilla(SCI_GETTARGETEND);
    long foundStart = SendScintilla(SCI_GETTARGETSTART);
    SendScintilla(SCI_INDICATORFILLRANGE, foundStart, foundEnd - foundStart);
    SendScintilla(SCI_SETTARGETSTART, foundEnd);
    SendScintilla(SCI_SETTARGETEND, length);
  }
  wordHighlighted_ = true;
}

// Breaks the line at the caret but leaves the caret where it was.
void ScriptEditor::insertLine() {
  // Uses the control's current line-end mode, so the new break matches those that the Enter key
  // makes.
  const char* eol = eolMode() == EolWindows ? "\r\n" : eolMode() == EolMac ? "\r" : "\n";
  SendScintilla(SCI_INSERTTEXT, SendScintilla(SCI_GETCURRENTPOS), eol);
}

}  // namespace tarvo::editor
