// The wizard's two INI files: per-project ".bss" settings and the machine-wide defaults.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvo::wizard {

// The contents of one ".bss" settings file.
struct TWizardSettings {
  std::string InstallExe;
  std::string InstallOutput;
  std::string IssFile;
  std::string LazDir;
  std::string BuildMode;
  std::string RemoteDir;
  std::string PressaExe;
  std::string InnoExe;
  std::vector<std::string> PressaProjects;
  std::vector<std::string> LazProjects;
  std::vector<std::string> ToDelete;
  std::string OutputFile;
};

// Values that stay the same for every project on one machine.
struct TMachineDefaults {
  std::string LazDir;
  std::string BuildMode = "Release";
  std::string PressaExe;
  std::string InnoExe;
  std::string RemoteDir;
  bool EditOnGenerate = false;
  bool CompileOnGenerate = false;
};

// The output script that belongs to the settings at [settingsPath] when none was chosen.
std::string DefaultOutputFile(std::string_view settingsPath);

// Reads the settings at [path]: a missing key gives an empty text, a missing "OutputFilename"
// the DefaultOutputFile. Raises support::EInOutError when the file cannot be read.
TWizardSettings ReadSettingsFile(const std::string& path);
// The complete bytes of a settings file holding [settings], keys and lists in their fixed order.
std::string SettingsFileText(const TWizardSettings& settings);

// The defaults file: beside the program, named after it with ".ini", when the program's folder
// is writable; otherwise the same name in [configDir].
std::string DefaultsFilePath(std::string_view programPath, bool programDirWritable,
                             std::string_view configDir);
// Missing keys, or a missing file, give the values of TMachineDefaults.
TMachineDefaults ReadDefaults(const std::string& path);
// Creates the file's folder when needed; raises support::EInOutError when writing fails.
void WriteDefaults(const std::string& path, const TMachineDefaults& defaults);

}  // namespace tarvo::wizard
