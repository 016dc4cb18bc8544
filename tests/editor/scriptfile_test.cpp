// Reading and writing script files.
#include "editor/scriptfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tarvo::editor {
namespace {

// Checks how script files are decoded, split into lines and written back. The tests put exact
// bytes into a temporary directory, read them with readScriptFile, pass text and encoding on to
// writeScriptFile and compare the raw bytes of the result. The directory is removed together with
// the fixture.
class ScriptFileTest : public ::testing::Test {
 protected:
  QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

  void writeRaw(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  QByteArray readRaw(const QString& file) {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }

  QTemporaryDir dir_;
};

TEST_F(ScriptFileTest, LinesSurviveAReadAndWriteRoundTrip) {
  struct Case {
    QByteArray stored;
    QString text;
    QByteArray written;
  };
  // CR, LF and CRLF each count as one break. Reading drops the last break and writing adds one, so
  // "a\rb\r\n\r\n" becomes "a\nb\n" and is stored as "a\nb\n\n". Empty text stays an empty file.
  const Case cases[] = {
      {"a\r\nb\r\n", "a\nb", "a\nb\n"},
      {"a\nb", "a\nb", "a\nb\n"},
      {"a\rb\r\n\r\n", "a\nb\n", "a\nb\n\n"},
      {"", "", ""},
      {"caf\xc3\xa9\n", QString::fromUtf8("caf\xc3\xa9"), "caf\xc3\xa9\n"},
  };
  for (const Case& c : cases) {
    writeRaw(path("s.tarvo"), c.stored);
    ScriptText script = readScriptFile(path("s.tarvo"));
    EXPECT_EQ(script.text, c.text) << c.stored.toStdString();
    writeScriptFile(path("out.tarvo"), script.text, script.encoding);
    EXPECT_EQ(readRaw(path("out.tarvo")), c.written) << c.stored.toStdString();
  }
}

TEST_F(ScriptFileTest, BytesThatAreNotUtf8AreKept) {
  // E9 followed by FF is not valid UTF-8, which makes the reader fall back to Latin-1.
  writeRaw(path("latin.tarvo"), "x := '\xe9\xff';\n");
  ScriptText script = readScriptFile(path("latin.tarvo"));
  EXPECT_EQ(script.encoding, TextEncoding::Latin1);
  writeScriptFile(path("out.tarvo"), script.text + "\n// more", script.encoding);
  EXPECT_EQ(readRaw(path("out.tarvo")), QByteArray("x := '\xe9\xff';\n// more\n"));

  // A character Latin-1 cannot hold must not turn into a question mark.
  writeScriptFile(path("out.tarvo"), script.text + QChar(0x20AC), script.encoding);
  // The whole file changes to UTF-8, so the two older letters now take two bytes each.
  QString expected = QString::fromLatin1("x := '\xe9\xff';") + QChar(0x20AC) + QChar('\n');
  EXPECT_EQ(readRaw(path("out.tarvo")), expected.toUtf8());
}

TEST_F(ScriptFileTest, FailuresNameTheFile) {
  QString missing = path("missing.tarvo");
  try {
    readScriptFile(missing);
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find(missing.toStdString()), std::string::npos);
  }
  // The parent directory does not exist, so the file cannot be created.
  EXPECT_THROW(writeScriptFile(path("no/such/dir/x.tarvo"), "x", TextEncoding::Utf8), FileError);
}

}  // namespace
}  // namespace tarvo::editor
