// Tests of the generated build script: whole files compared byte for byte with expected scripts.
#include "wizard/scriptgen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace tarvo::wizard {
namespace {

std::string Expected(const std::string& name) {
  std::ifstream in(std::string(TARVO_TEST_DATA) + "/expected/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TScriptInputs Base() {
  TScriptInputs in;
  in.InstallExe = "C:\\Builds\\Output\\MySetup.exe";
  in.InnoExe = "C:\\Inno\\ISCC.exe";
  in.IssFile = "C:\\Builds\\my.iss";
  in.LazDir = "C:\\lazarus";
  in.BuildMode = "Release";
  in.PressaExe = "C:\\Tools\\Pressa.exe";
  in.RemoteDir = "R:\\Installs\\";
  in.OutputFile = "C:\\Builds\\release.tarvo";
  in.Stamp = "12/16/26 07:36:23";
  in.UserName = "builder";
  return in;
}

struct ScriptCase {
  const char* ExpectedFile;
  TScriptInputs Inputs;
};

std::vector<ScriptCase> Cases() {
  std::vector<ScriptCase> cases;

  // No list entries; a blank in the output name; a remote folder without trailing backslash.
  TScriptInputs empty = Base();
  empty.InnoExe = "C:\\Program Files (x86)\\Inno Setup 6\\ISCC.exe";
  empty.RemoteDir = "\\\\server\\installs";
  empty.OutputFile = "C:\\Builds\\My Project.tarvo";
  cases.push_back({"empty_lists.tarvo", empty});

  // Two Pressa projects, one Lazarus project, a build mode and a remote folder ending in "\".
  TScriptInputs projects = Base();
  projects.BuildMode = "Debug";
  projects.ToDelete = {"C:\\Builds\\a.exe", "C:\\Builds\\b.exe"};
  projects.LazProjects = {"C:\\Src\\app.lpi"};
  projects.PressaProjects = {"C:\\Builds\\a.pressa", "C:\\Builds\\b.pressa"};
  cases.push_back({"projects.tarvo", projects});

  // The empty build mode, no remote folder, a name with a hyphen and a period, midnight, and
  // no user name.
  TScriptInputs bare = Base();
  bare.BuildMode = "";
  bare.RemoteDir = "";
  bare.LazProjects = {"C:\\Src\\app.lpi"};
  bare.OutputFile = "/home/ci/nightly-build.v2.tarvo";
  bare.Stamp = "12/16/26";
  bare.UserName = "";
  cases.push_back({"no_mode_no_remote.tarvo", bare});

  // Single quotes in every value that stands in a string literal.
  TScriptInputs quotes = Base();
  quotes.InstallExe = "C:\\Bob's\\Set'up.exe";
  quotes.InnoExe = "C:\\Inno's\\ISCC.exe";
  quotes.IssFile = "C:\\Bob's\\s.iss";
  quotes.LazDir = "C:\\O'Neil\\laz";
  quotes.BuildMode = "Rel'ease";
  quotes.PressaExe = "C:\\Pressa's\\P.exe";
  quotes.RemoteDir = "\\\\srv\\Bob's";
  quotes.OutputFile = "C:\\Bob's\\bob's build.tarvo";
  quotes.ToDelete = {"C:\\Bob's\\a.exe"};
  quotes.LazProjects = {"C:\\O'Neil\\p.lpi"};
  quotes.PressaProjects = {"C:\\Bob's\\a.pressa"};
  cases.push_back({"quotes.tarvo", quotes});
  return cases;
}

class GeneratedScript : public testing::TestWithParam<ScriptCase> {};

TEST_P(GeneratedScript, MatchesExpectedFile) {
  EXPECT_EQ(GenerateScript(GetParam().Inputs), Expected(GetParam().ExpectedFile));
}

INSTANTIATE_TEST_SUITE_P(Scripts, GeneratedScript, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<ScriptCase>& param) {
                           std::string name = param.param.ExpectedFile;
                           return name.substr(0, name.find('.'));
                         });

TEST(ScriptProgramName, IsAnIdentifierForAnyFileName) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Builds\\My Project.tarvo", "MyProject"},
      {"/srv/build-1.2.tarvo", "build_1_2"},
      {"/srv/2026 build.tarvo", "_2026build"},
      {"/srv/release_x64.tarvo", "release_x64"},
      {"/srv/\xC3\xA4pfel.tarvo", "_pfel"},  // one "_" for a two-byte character
      {"/srv/.tarvo", "_"},
      {"", "_"},
      {"C:\\dir.v2\\plain", "plain"},
      {"/srv/Begin.tarvo", "Begin_"},
      {"/srv/program.tarvo", "program_"},
      {"/srv/end_.tarvo", "end_"},
  };
  for (const auto& [path, name] : cases)
    EXPECT_EQ(ScriptProgramName(path), name) << path;
}

}  // namespace
}  // namespace tarvo::wizard
