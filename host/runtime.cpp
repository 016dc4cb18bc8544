// The script host: registration of the built-in library, include files, binding, the run and
// check operations and the message text.
#include "host/runtime.h"

#include <algorithm>
#include <cstdint>

#include "builtins/builtin.h"
#include "engine/executor/errors.h"
#include "engine/executor/pshelpers.h"
#include "host/debugoutput.h"
#include "platform/files.h"
#include "support/linefile.h"

namespace tarvo::host {

namespace {

// The built-in routines in the order the host registers them; a name that no routine group
// provides yet is skipped.
constexpr std::string_view kBuiltinOrder[] = {
    "strReturnSystemDir",
    "strGetWindowsDirectory",
    "strGetUserName",
    "strGetComputerName",
    "strMakeTempFile",
    "strGetTempPath",
    "debugWrite",
    "WriteLn",
    "debugLog",
    "debugSave",
    "ShellRun",
    "ShellRunWait",
    "ShellVerb",
    "ShellVerbParams",
    "shellOpen",
    "dlgOpen",
    "dlgSave",
    "dlgMessage",
    "dlgAsk",
    "dlgColor",
    "dlgInput",
    "dlgUserPass",
    "dirCreate",
    "dirForce",
    "dirRemove",
    "dirCopy",
    "dirSync",
    "dirMaster",
    "ShowMessage",
    "DateTimeToStr",
    "TimeToStr",
    "DateToStr",
    "Randomize",
    "Random",
    "FileExistsUTF8",
    "Sleep",
    "Backslash",
    "SubStr",
    "strReplaceAll",
    "lstParse",
    "strStripChar",
    "bfEncrypt",
    "bfDecrypt",
    "base64Encode",
    "base64Decode",
    "fileExists",
    "ChangeFileExt",
    "ExtractFilePath",
    "ExtractShortPathName",
    "ExtractFileDir",
    "ExtractFileName",
    "ExtractFileExt",
    "ExtractFileDrive",
    "fileCopy",
    "fileLog",
    "fileDelete",
    "fileRename",
    "fileList",
    "listDelDuplicates",
    "listCopy",
    "listAppend",
    "listCreate",
    "listReverse",
    "iniReadString",
    "iniWriteString",
    "iniReadInteger",
    "iniWriteInteger",
    "iniWriteList",
    "iniReadList",
    "fileEXEVersion",
};

struct TIntConstant {
  std::string_view Name;
  int32_t Value;
};

// al_Bottom comes twice on purpose: plain expressions see the first value, constant
// expressions the second, and scripts rely on both.
constexpr TIntConstant kIntConstants[] = {
    {"wp_Center", 0},     {"wp_Tile", 1},        {"wp_Stretch", 2},    {"wp_Fit", 6},
    {"wp_Fill", 10},      {"wt_Min", 0},         {"wt_Max", 1},        {"wt_Hide", 2},
    {"wt_ShowNormal", 3}, {"ir_Nearest", 0},     {"ir_Draft", 1},      {"ir_Linear", 2},
    {"ir_Kernel", 3},     {"ctButton", 0},       {"ctEdit", 1},        {"ctLabel", 2},
    {"ctImage", 3},       {"bs_Dialog", 0},      {"bs_None", 1},       {"bs_Single", 2},
    {"bs_Sizeable", 3},   {"bs_SizeToolWin", 4}, {"bs_ToolWindow", 5}, {"al_Bottom", 0},
    {"al_Client", 1},     {"al_Left", 2},        {"al_Right", 3},      {"al_Top", 4},
    {"al_Bottom", 5},     {"al_None", 6},
};

std::string SlashPath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string KindSuffix(const compiler::TPSPascalCompilerMessage& m) {
  std::string full = m.FullText();
  if (full.find("[Error]") != std::string::npos) return " | Error";
  if (full.find("[Warning]") != std::string::npos) return " | Warning";
  if (full.find("[Hint]") != std::string::npos) return " | Hint";
  return {};
}

// A script run as a program may start with an interpreter line; it becomes blanks so that
// every offset and row stays where it was.
void BlankInterpreterLine(std::vector<std::string>& lines) {
  if (!lines.empty() && lines[0].starts_with("#!")) lines[0].assign(lines[0].size(), ' ');
}

}  // namespace

std::string FolderPart(std::string_view fileName) {
  size_t cut = fileName.find_last_of("\\/:");
  return cut == std::string_view::npos ? std::string() : std::string(fileName.substr(0, cut + 1));
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  // Each CR or LF ends at most one line, so their count bounds the number of lines.
  lines.reserve(static_cast<size_t>(std::count_if(text.begin(), text.end(),
                                                  [](char c) { return c == '\n' || c == '\r'; })) +
                1);
  support::TLineCutter cutter(SIZE_MAX, [&](std::string_view line) { lines.emplace_back(line); });
  cutter.Feed(text);
  cutter.Finish();
  return lines;
}

TfrmRuntime::TfrmRuntime() {
  sysScript.CompilerOptions =
      compiler::icAllowNoBegin | compiler::icAllowUnit | compiler::icAllowNoEnd;
  sysScript.UsePreProcessor = true;
  sysScript.OnCompile = [this](TPSScript& s) { sysScriptCompile(s); };
  sysScript.OnCompImport = [this](TPSScript& s, compiler::TPSPascalCompiler& x) {
    sysScriptCompImport(s, x);
  };
  sysScript.OnExecute = [this](TPSScript& s) { sysScriptExecute(s); };
  sysScript.OnNeedFile = [this](TPSScript& s, const std::string& orgin, std::string& fileName,
                                std::string& output) {
    return sysScriptNeedFile(s, orgin, fileName, output);
  };
  // The DLL routine plug-in takes the slot after the date routines.
  for (TPSPlugin* plugin : std::initializer_list<TPSPlugin*>{
           &PSImport_Classes1, &PSImport_DateUtils1, &PSDllPlugin1, &PSImport_Forms1})
    sysScript.Plugins().SetPlugin(sysScript.Plugins().Add(), plugin);
}

// ---- compile-time registration ----

void TfrmRuntime::sysScriptCompile(TPSScript& sender) {
  for (std::string_view name : kBuiltinOrder)
    if (const builtins::TBuiltinRoutine* r = builtins::FindBuiltin(name))
      sender.RegisterFunction(r->Call, r->Decl);
  sender.RegisterVariable("Self", "TForm");
  sender.RegisterVariable("Application", "TApplication");
}

void TfrmRuntime::sysScriptCompImport(TPSScript& sender, compiler::TPSPascalCompiler& x) {
  for (const TIntConstant& c : kIntConstants)
    x.DeclareConstant(c.Name, "Integer")->SetInt(c.Value);
  const std::string& mainFile = sender.MainFileName();
  x.DeclareConstant("scr_Filename", "String")->SetString(mainFile);
  x.DeclareConstant("scr_Path", "String")->SetString(FolderPart(mainFile));
}

void TfrmRuntime::sysScriptExecute(TPSScript& sender) {
  sender.BindVariable("SELF", this);
  sender.BindVariable("APPLICATION", &Application());
}

// Include names are resolved against the main file's folder (against the current directory when
// the name has no folder). The current directory itself is left alone: the script's run and the
// process around it must not see it move because the script happened to include a file.
bool TfrmRuntime::sysScriptNeedFile(TPSScript& sender, const std::string&, std::string& fileName,
                                    std::string& output) {
  std::string name = fileName;
  // Quotes go before the name is examined, so a quoted absolute name stays absolute.
  std::erase_if(name, [](char c) { return c == '\'' || c == '"'; });
  name = SlashPath(name);
  const bool hasDrive = name.starts_with('/') || (name.size() >= 2 && name[1] == ':');
  std::string path =
      hasDrive ? name : platform::AbsolutePath(SlashPath(FolderPart(sender.MainFileName())) + name);
  if (!platform::IsRegularFile(path)) return false;
  output = platform::ReadWholeFile(path);
  return true;
}

// ---- operations ----

void TfrmRuntime::RunFile(const std::string& fileName) {
  HasRun = false;
  if (!LoadScriptFile(fileName)) return;
  CompileScript();
  ExecuteAndReport();
}

bool TfrmRuntime::LoadScriptFile(const std::string& fileName) {
  sysScript.Script.clear();
  sysScript.SetMainFileName(fileName);
  DebugOutput().clear();
  MessageText.clear();
  fCompileOk = false;
  const std::string path = SlashPath(fileName);
  if (!platform::IsRegularFile(path)) {
    MessageText = kMissingScriptFile;
    return false;
  }
  sysScript.Script = SplitLines(platform::ReadWholeFile(path));
  BlankInterpreterLine(sysScript.Script);
  return true;
}

void TfrmRuntime::RunSource(const std::vector<std::string>& lines) {
  HasRun = false;
  SetSource(lines);
  CompileScript();
  DebugOutput().clear();
  MessageText.clear();
  ExecuteAndReport();
}

void TfrmRuntime::CheckSource(const std::vector<std::string>& lines) {
  SetSource(lines);
  const bool ok = CompileScript();
  DebugOutput().clear();
  MessageText.clear();
  if (!ok) MessageText = MessagesAsText();
  const bool blank = std::all_of(MessageText.begin(), MessageText.end(),
                                 [](char c) { return static_cast<unsigned char>(c) <= ' '; });
  if (blank && ShowMessage != nullptr) ShowMessage(kSyntaxCheckOk);
}

// Lines handed over compile as the saved file would, interpreter line included.
void TfrmRuntime::SetSource(const std::vector<std::string>& lines) {
  sysScript.Script = lines;
  BlankInterpreterLine(sysScript.Script);
}

std::string TfrmRuntime::DebugText() const {
  return DebugOutput();
}

bool TfrmRuntime::CompileScript() {
  fCompileOk = sysScript.Compile();
  return fCompileOk;
}

// Execute is called also after a failed compilation: it then runs nothing and returns false.
void TfrmRuntime::ExecuteAndReport() {
  const bool ok = sysScript.Execute();
  MessageText.clear();
  if (!ok && sysScript.MessageCount() > 0) MessageText = MessagesAsText();
  HasRun = true;
}

std::string TfrmRuntime::MessagesAsText() const {
  std::string text;
  for (size_t i = 0; i < sysScript.MessageCount(); ++i) {
    const compiler::TPSPascalCompilerMessage& m = sysScript.MessageAt(i);
    text += executor::IntToStr(m.Row()) + "|" + executor::IntToStr(m.Col()) + "| " + m.ShortText() +
            KindSuffix(m) + '\n';
  }
  return text;
}

std::optional<TRunError> TfrmRuntime::LastRunError() const {
  const executor::TPSDebugExec& exec = sysScript.Exec();
  if (!fCompileOk || exec.PendingError() == executor::TIFException::ErNoError) return std::nullopt;
  TRunError error;
  error.Text = executor::ErrorText(exec.PendingError(), exec.PendingParam());
  error.FileName = sysScript.MainFileName();
  const auto* info = exec.ProcDebugInfo(exec.ErrorProc());
  if (info == nullptr) return error;
  // The error position lies past the failing instruction's opcode, so the statement is the
  // last one that starts before it.
  const auto& positions = info->Positions;
  auto after = std::lower_bound(positions.begin(), positions.end(), exec.ErrorPos(),
                                [](const auto& p, uint32_t pos) { return p.Position < pos; });
  if (after == positions.begin()) return error;
  const auto& at = *std::prev(after);
  error.FileName = at.FileName.empty() ? sysScript.MainFileName() : at.FileName;
  error.Row = at.Row;
  error.Col = at.Col;
  return error;
}

}  // namespace tarvo::host
