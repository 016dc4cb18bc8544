// Reading and writing script files as plain text lines, keeping the bytes of files that are not
// UTF-8 intact.
#pragma once

#include <QString>

#include <stdexcept>

namespace tarvo::editor {

// Raised when a file cannot be read or written; the text names the file and the reason.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Scripts are byte strings; a file that is not valid UTF-8 is read byte for byte as Latin-1 and
// written back the same way, so opening and saving never changes its other lines.
enum class TextEncoding { Utf8, Latin1 };

struct ScriptText {
  QString text;  // lines joined with "\n"
  TextEncoding encoding = TextEncoding::Utf8;
};

// Reads the lines of [path]; CR LF, CR and LF each end a line and a final line break adds no
// empty line.
ScriptText readScriptFile(const QString& path);

// Writes each line of [text] followed by the platform's line break, so a text read by
// readScriptFile is written back unchanged. Text that Latin-1 cannot hold is written as UTF-8.
void writeScriptFile(const QString& path, const QString& text, TextEncoding encoding);

// Writes [bytes] as they are, replacing the file only once everything is written.
void writeBytes(const QString& path, const QByteArray& bytes);

}  // namespace tarvo::editor
