// The last script files opened, newest first, kept between runs in a small INI file.
#pragma once

#include <QString>
#include <QStringList>

namespace tarvo::editor {

class RecentFiles {
 public:
  // Enough to find the scripts of the last few days' work without a long menu.
  static constexpr qsizetype kMaxFiles = 8;

  // [settingsFile] keeps the list; with an empty name the list lives only in memory.
  explicit RecentFiles(QString settingsFile = {});

  const QStringList& files() const { return files_; }
  // Puts [path] first, dropping an older entry of the same file and the oldest past the limit.
  void add(const QString& path);
  void remove(const QString& path);

 private:
  void save() const;

  QString settingsFile_;
  QStringList files_;
};

// Where the editor keeps its list: the user's configuration folder.
QString defaultRecentFilesPath();

}  // namespace tarvo::editor
