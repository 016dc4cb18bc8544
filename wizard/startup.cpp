// Builds the wizard's startup from the running program.
#include "wizard/startup.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include "wizard/settings.h"

namespace tarvo::wizard {
namespace {

QString DefaultsFile() {
  const QString program = QCoreApplication::applicationFilePath();
  const bool writable = QFileInfo(QFileInfo(program).path()).isWritable();
  const QString configDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QString::fromStdString(
      DefaultsFilePath(program.toStdString(), writable, (configDir + "/tarvo").toStdString()));
}

}  // namespace

bool IsUnattended(const QStringList& arguments) {
  return arguments.size() - 1 >= kUnattendedArguments;
}

TWizardStartup ProgramStartup(const QStringList& arguments) {
  TWizardStartup startup;
  startup.Arguments = arguments.mid(1);
  startup.DefaultsFile = DefaultsFile();
  return startup;
}

}  // namespace tarvo::wizard
