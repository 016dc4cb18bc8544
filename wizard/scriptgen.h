// The build script that the wizard writes: its exact text, built from the wizard's settings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvo::wizard {

// Everything the script text depends on, each as the wizard's field holds it.
struct TScriptInputs {
  std::string InstallExe;  // the installer the Inno Setup script produces
  std::string InnoExe;     // the Inno Setup compiler
  std::string IssFile;     // the Inno Setup script
  std::string LazDir;      // the Lazarus installation folder, used as it is
  std::string BuildMode;   // empty: no build mode is passed to LazBuild
  std::string PressaExe;   // the Pressa front-end of UPX
  std::string RemoteDir;   // receives a copy of the installer; may be empty
  std::string OutputFile;  // the script's own path, which names the program
  std::string Stamp;       // date and time of generation as text
  std::string UserName;
  std::vector<std::string> ToDelete;        // executables deleted before the build
  std::vector<std::string> LazProjects;     // ".lpi" projects built in list order
  std::vector<std::string> PressaProjects;  // ".pressa" projects compressed in list order
};

// The program name of the script at [outputFile]: its file name without extension and without
// blanks, every other character that an identifier cannot hold turned into "_", and a "_" in
// front of a leading digit (or standing alone for an empty name), so the script compiles
// whatever the file is called.
std::string ScriptProgramName(std::string_view outputFile);

// The whole script: one line per statement, each ending in CR LF, values placed in string
// literals with their single quotes doubled.
std::string GenerateScript(const TScriptInputs& inputs);

}  // namespace tarvo::wizard
