// The recent-files list and its INI file.
#include "editor/recentfiles.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <utility>

namespace tarvo::editor {
namespace {

const QString kFilesKey = QStringLiteral("Recent/Files");

// The same file under another spelling is the same entry.
QString keyOf(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

}  // namespace

RecentFiles::RecentFiles(QString settingsFile) : settingsFile_(std::move(settingsFile)) {
  if (settingsFile_.isEmpty()) return;
  const QSettings settings(settingsFile_, QSettings::IniFormat);
  files_ = settings.value(kFilesKey).toStringList().mid(0, kMaxFiles);
}

void RecentFiles::add(const QString& path) {
  const QString key = keyOf(path);
  files_.removeIf([&key](const QString& f) { return keyOf(f) == key; });
  files_.prepend(QFileInfo(path).absoluteFilePath());
  if (files_.size() > kMaxFiles) files_.resize(kMaxFiles);
  save();
}

void RecentFiles::remove(const QString& path) {
  const QString key = keyOf(path);
  if (files_.removeIf([&key](const QString& f) { return keyOf(f) == key; }) > 0) save();
}

void RecentFiles::save() const {
  if (settingsFile_.isEmpty()) return;
  QSettings settings(settingsFile_, QSettings::IniFormat);
  settings.setValue(kFilesKey, files_);
}

QString defaultRecentFilesPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/tarvo/tvEditor.ini");
}

}  // namespace tarvo::editor
