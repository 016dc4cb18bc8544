// Reading and writing the wizard's settings and defaults through the INI engine.
#include "wizard/settings.h"

#include <filesystem>

#include "support/bigini.h"
#include "wizard/pathtext.h"

namespace tarvo::wizard {
namespace {

using support::TBigIniFile;

// Moves settings between INI files and plain structs through tables that pair each key or section
// with a pointer to the field holding its value. Reading and writing loop over the same tables, so
// the two directions cannot drift apart. The output script path stays outside the tables because
// its fallback depends on the settings path. Machine defaults live in a file of their own, whose
// path DefaultsFilePath chooses.
constexpr std::string_view kFileSection = "File";
constexpr std::string_view kPressaSection = "UPX";
constexpr std::string_view kLazSection = "LAZ";
constexpr std::string_view kDeleteSection = "EXE";
constexpr std::string_view kOutputKey = "OutputFilename";
constexpr std::string_view kDefaultsSection = "Defaults";
constexpr std::string_view kOptionsSection = "Options";

// The "File" keys in the order they are written, with the field each one holds.
struct TFileKey {
  std::string_view Key;
  // A pointer to member names the field without an object, so one row serves both to fill a struct
  // and to read a const one.
  std::string TWizardSettings::*Field;
};
// A further text field needs just a row here to be read and written; changing a key's spelling
// makes values stored under the old one read as empty.
constexpr TFileKey kFileKeys[] = {
    {"InstallEXE", &TWizardSettings::InstallExe},
    {"InstallOutput", &TWizardSettings::InstallOutput},
    {"InstallISS", &TWizardSettings::IssFile},
    {"InstallLaz", &TWizardSettings::LazDir},
    {"InstallBuild", &TWizardSettings::BuildMode},
    {"InstallRemote", &TWizardSettings::RemoteDir},
    {"InstallUPX", &TWizardSettings::PressaExe},
    {"InstallISSEXE", &TWizardSettings::InnoExe},
};

struct TListSection {
  std::string_view Section;
  std::vector<std::string> TWizardSettings::*Field;
};
constexpr TListSection kListSections[] = {
    {kPressaSection, &TWizardSettings::PressaProjects},
    {kLazSection, &TWizardSettings::LazProjects},
    {kDeleteSection, &TWizardSettings::ToDelete},
};

struct TDefaultsKey {
  std::string_view Key;
  std::string TMachineDefaults::*Field;
};
constexpr TDefaultsKey kDefaultsKeys[] = {
    {"LazEXE", &TMachineDefaults::LazDir},
    {"LazBuild", &TMachineDefaults::BuildMode},
    {"UPXEXE", &TMachineDefaults::PressaExe},
    {"InnoEXE", &TMachineDefaults::InnoExe},
    {"RemoteInstallDir", &TMachineDefaults::RemoteDir},
};
constexpr std::string_view kEditKey = "Edit";
constexpr std::string_view kCompileKey = "Compile";

}  // namespace

// Folder and stem are kept: "jobs/demo.bss" gives "jobs/demo.tarvo".
std::string DefaultOutputFile(std::string_view settingsPath) {
  return ChangeFileExt(settingsPath, ".tarvo");
}

TWizardSettings ReadSettingsFile(const std::string& path) {
  TBigIniFile ini(path);
  TWizardSettings settings;
  for (const TFileKey& k : kFileKeys)
    settings.*k.Field = ini.ReadString(kFileSection, k.Key, "");
  for (const TListSection& l : kListSections)
    ini.ReadNumberedList(l.Section, settings.*l.Field, "");
  settings.OutputFile = ini.ReadString(kFileSection, kOutputKey, DefaultOutputFile(path));
  return settings;
}

std::string SettingsFileText(const TWizardSettings& settings) {
  TBigIniFile ini("");
  for (const TFileKey& k : kFileKeys)
    ini.WriteString(kFileSection, k.Key, settings.*k.Field);
  for (const TListSection& l : kListSections)
    ini.WriteNumberedList(l.Section, settings.*l.Field);
  ini.WriteString(kFileSection, kOutputKey, settings.OutputFile);
  support::TStrings lines;
  ini.SaveToStrings(lines);
  std::string text;
  // Each line gets CR LF, the last one included, whatever system the wizard runs on.
  for (const std::string& line : lines)
    text += line + "\r\n";
  return text;
}

std::string DefaultsFilePath(std::string_view programPath, bool programDirWritable,
                             std::string_view configDir) {
  const std::string besideProgram = ChangeFileExt(programPath, ".ini");
  if (programDirWritable) return besideProgram;
  std::string path(configDir);
  // An empty folder gets no "/", which would turn the bare file name into a path at the root.
  if (!path.empty() && !IsPathDelimiter(path.back())) path += '/';
  return path + ExtractFileName(besideProgram);
}

TMachineDefaults ReadDefaults(const std::string& path) {
  TBigIniFile ini(path);
  TMachineDefaults defaults;
  // The field's initial value is its own fallback, so a missing "LazBuild" leaves "Release" in
  // place.
  for (const TDefaultsKey& k : kDefaultsKeys)
    defaults.*k.Field = ini.ReadString(kDefaultsSection, k.Key, defaults.*k.Field);
  // These fallbacks repeat the initializers in TMachineDefaults; a change to either flag's default
  // has to be made in both places.
  defaults.EditOnGenerate = ini.ReadBool(kOptionsSection, kEditKey, false);
  defaults.CompileOnGenerate = ini.ReadBool(kOptionsSection, kCompileKey, false);
  return defaults;
}

void WriteDefaults(const std::string& path, const TMachineDefaults& defaults) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code ignored;  // a folder that cannot be made shows up as the write's own error
  // A bare file name has an empty parent path, so there is no folder to create.
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  TBigIniFile ini(path);
  for (const TDefaultsKey& k : kDefaultsKeys)
    ini.WriteString(kDefaultsSection, k.Key, defaults.*k.Field);
  ini.WriteBool(kOptionsSection, kEditKey, defaults.EditOnGenerate);
  ini.WriteBool(kOptionsSection, kCompileKey, defaults.CompileOnGenerate);
  // Has to follow the last Write call, so that the saved file holds all the values set above.
  ini.UpdateFile();
}

}  // namespace tarvo::wizard
