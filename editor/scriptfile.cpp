// Script file reading and writing.
#include "editor/scriptfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

namespace tarvo::editor {
namespace {

#ifdef Q_OS_WIN
constexpr const char* kLineBreak = "\r\n";
#else
constexpr const char* kLineBreak = "\n";
#endif

// Never returns, so callers need no error path of their own after it.
[[noreturn]] void fail(const QString& what, const QString& path, const QString& reason) {
  throw FileError(QStringLiteral("%1 \"%2\": %3").arg(what, path, reason).toStdString());
}

QStringList splitLines(const QString& text) {
  QString unified = text;
  // Must come before the lone CR is replaced, or each CR LF would turn into two breaks and add an
  // empty line.
  unified.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return unified.split(QLatin1Char('\n'));
}

bool fitsLatin1(const QString& text) {
  for (QChar c : text)
    if (c.unicode() > 0xFF) return false;
  return true;
}

}  // namespace

ScriptText readScriptFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    fail(QStringLiteral("Cannot read"), path, file.errorString());
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    fail(QStringLiteral("Cannot read"), path, file.errorString());

  ScriptText result;
  // Stateless decoding does not wait for more input, so a character cut off at the end of the file
  // counts as an error too.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) {
    text = QString::fromLatin1(bytes);
    result.encoding = TextEncoding::Latin1;
  }
  QStringList lines = splitLines(text);
  // Drops just one empty piece: "a\n" gives the line "a", while "a\n\n" keeps one empty line after
  // it.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  result.text = lines.join(QLatin1Char('\n'));
  return result;
}

void writeScriptFile(const QString& path, const QString& text, TextEncoding encoding) {
  // An empty text has no lines at all, not one empty line.
  QString out;
  if (!text.isEmpty())
    for (const QString& line : splitLines(text))
      out += line + QLatin1String(kLineBreak);
  // The choice covers the whole text: a single character above 0xFF makes all of it UTF-8.
  bool latin1 = encoding == TextEncoding::Latin1 && fitsLatin1(out);
  writeBytes(path, latin1 ? out.toLatin1() : out.toUtf8());
}

void writeBytes(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    fail(QStringLiteral("Cannot write"), path, file.errorString());
  // The result needs no check here: QSaveFile remembers a failed write, and commit then fails and
  // leaves the old file in place.
  file.write(bytes);
  if (!file.commit()) fail(QStringLiteral("Cannot write"), path, file.errorString());
}

}  // namespace tarvo::editor
