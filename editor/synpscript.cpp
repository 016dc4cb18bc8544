// Script highlighter for the editor control.
#include "editor/synpscript.h"

#include <Qsci/qsciscintilla.h>

#include <QFont>
#include <QFontDatabase>

#include "editor/scripttokens.h"
#include "engine/executor/pshelpers.h"

namespace tarvo::editor {
namespace {

// The font is 13 pixels high on a 96 dpi screen; the control takes sizes in points only.
constexpr double kFontPixelHeight = 13;
constexpr double kPointsPerPixel = 72.0 / 96.0;

// The state at a line end is kept in the control's per-line state so styling can restart at any
// line: the low bits hold the open comment, the rest the block depth used for folding.
constexpr int kLexStateBits = 2;
constexpr int kLexStateMask = (1 << kLexStateBits) - 1;

struct LineEnd {
  LexState lex = LexState::Code;
  int depth = 0;
};

int pack(LineEnd end) {
  return static_cast<int>(end.lex) | (end.depth << kLexStateBits);
}
LineEnd unpack(long packed) {
  return {static_cast<LexState>(packed & kLexStateMask), static_cast<int>(packed >> kLexStateBits)};
}

// Words that open and close a foldable block; counted only outside comments and strings.
int blockDelta(std::string_view word) {
  std::string upper = executor::FastUppercase(word);
  if (upper == "BEGIN" || upper == "CASE" || upper == "RECORD" || upper == "TRY" ||
      upper == "REPEAT")
    return 1;
  if (upper == "END" || upper == "UNTIL") return -1;
  return 0;
}

bool isWordKind(TokenKind kind) {
  return kind == TokenKind::Keyword || kind == TokenKind::Identifier;
}

QColor toColor(uint32_t rgb) {
  return QColor(QRgb(rgb));
}

}  // namespace

PScriptLexer::PScriptLexer(QObject* parent) : QsciLexerCustom(parent) {}

const char* PScriptLexer::language() const {
  return "Tarvo";
}

QString PScriptLexer::description(int style) const {
  if (style < 0 || style >= kTokenKindCount) return {};
  return QString::fromLatin1(tokenStyle(static_cast<TokenKind>(style)).name);
}

QColor PScriptLexer::defaultColor(int style) const {
  if (style < 0 || style >= kTokenKindCount) return QsciLexerCustom::defaultColor(style);
  const TokenStyle& ts = tokenStyle(static_cast<TokenKind>(style));
  return ts.usesDefault ? QColor(Qt::black) : toColor(ts.rgb);
}

QString fixedFamily() {
  static const QString family = [] {
    const QString preferred = QStringLiteral("Courier New");
    if (QFontDatabase::families().contains(preferred, Qt::CaseInsensitive)) return preferred;
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
  }();
  return family;
}

QFont PScriptLexer::baseFont() {
  QFont font(fixedFamily());
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPointSizeF(kFontPixelHeight * kPointsPerPixel);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

QFont PScriptLexer::defaultFont(int style) const {
  QFont font = baseFont();
  if (style >= 0 && style < kTokenKindCount) {
    const TokenStyle& ts = tokenStyle(static_cast<TokenKind>(style));
    font.setBold(ts.bold);
    font.setItalic(ts.italic);
  }
  return font;
}

QColor PScriptLexer::defaultPaper(int) const {
  return QColor(Qt::white);
}

const char* PScriptLexer::wordCharacters() const {
  return "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
}

// Restyles whole lines from the line holding [start] through the line holding [end]; the control
// asks again for later lines when it needs them.
void PScriptLexer::styleText(int start, int end) {
  QsciScintilla* ed = editor();
  if (ed == nullptr) return;
  int firstLine = static_cast<int>(ed->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, start));
  int lastLine = static_cast<int>(ed->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, end));
  LineEnd state;
  if (firstLine > 0)
    state = unpack(ed->SendScintilla(QsciScintilla::SCI_GETLINESTATE, firstLine - 1));

  long from = ed->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, firstLine);
  startStyling(static_cast<int>(from));
  for (int line = firstLine; line <= lastLine; ++line) {
    long lineStart = ed->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
    long lineEnd = ed->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line + 1);
    if (lineEnd < lineStart) lineEnd = ed->length();
    QByteArray bytes = ed->bytes(static_cast<int>(lineStart), static_cast<int>(lineEnd));
    bytes.truncate(static_cast<int>(lineEnd - lineStart));  // drop the terminating NUL it carries
    std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));

    int startDepth = state.depth;
    int depth = startDepth;
    state.lex = scanTokens(text, state.lex, [&](const Token& t) {
      setStyling(static_cast<int>(t.length), static_cast<int>(t.kind));
      if (isWordKind(t.kind))
        depth = std::max(0, depth + blockDelta(text.substr(t.start, t.length)));
    });
    state.depth = depth;

    int level = QsciScintilla::SC_FOLDLEVELBASE + startDepth;
    if (depth > startDepth) level |= QsciScintilla::SC_FOLDLEVELHEADERFLAG;
    ed->SendScintilla(QsciScintilla::SCI_SETFOLDLEVEL, line, level);
    ed->SendScintilla(QsciScintilla::SCI_SETLINESTATE, line, pack(state));
  }
}

}  // namespace tarvo::editor
