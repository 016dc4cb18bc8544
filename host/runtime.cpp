// The script host: registration of the built-in library, include files, binding, the run and
// check operations and the message text.
#include "host/runtime.h"

#include <algorithm>
#include <cstdint>

#include "builtins/builtin.h"
#include "builtins/caller.h"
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
    // Beyond the classic library: the script's caller and commands whose outcome it sees.
    "ParamCount",
    "ParamStr",
    "envGet",
    "envSet",
    "envUnset",
    "envList",
    "Halt",
    "stdOut",
    "stdOutLn",
    "stdErr",
    "stdErrLn",
    "stdReadLn",
    "stdReadAll",
    "shellExec",
    "shellCapture",
    "shellExecEx",
};

struct TIntConstant {
  std::string_view Name;
  int32_t Value;
  std::string_view Doc;
};

// The reference page of the host's own constants and variables.
constexpr std::string_view kHostGroup = "Script and host";

// al_Bottom comes twice on purpose: plain expressions see the first value, constant
// expressions the second, and scripts rely on both.
constexpr TIntConstant kIntConstants[] = {
    {"wp_Center", 0, "Wallpaper style centred: a plain number; no built-in routine reads it."},
    {"wp_Tile", 1, "Wallpaper style tiled: a plain number; no built-in routine reads it."},
    {"wp_Stretch", 2, "Wallpaper style stretched: a plain number; no built-in routine reads it."},
    {"wp_Fit", 6, "Wallpaper style fitted: a plain number; no built-in routine reads it."},
    {"wp_Fill", 10, "Wallpaper style filled: a plain number; no built-in routine reads it."},
    {"wt_Min", 0,
     "Window type for ShellRun and ShellRunWait: minimised. Only Windows shows windows so; on "
     "Linux the program starts as it always does."},
    {"wt_Max", 1, "Window type for ShellRun and ShellRunWait: maximised (Windows only)."},
    {"wt_Hide", 2, "Window type for ShellRun and ShellRunWait: hidden (Windows only)."},
    {"wt_ShowNormal", 3, "Window type for ShellRun and ShellRunWait: the normal window."},
    {"ir_Nearest", 0,
     "Image resampling, nearest pixel: a plain number; no built-in routine reads it."},
    {"ir_Draft", 1,
     "Image resampling, draft quality: a plain number; no built-in routine reads it."},
    {"ir_Linear", 2, "Image resampling, linear: a plain number; no built-in routine reads it."},
    {"ir_Kernel", 3, "Image resampling, kernel: a plain number; no built-in routine reads it."},
    {"ctButton", 0, "Control type button: a plain number; no built-in routine reads it."},
    {"ctEdit", 1, "Control type edit box: a plain number; no built-in routine reads it."},
    {"ctLabel", 2, "Control type label: a plain number; no built-in routine reads it."},
    {"ctImage", 3, "Control type image: a plain number; no built-in routine reads it."},
    {"bs_Dialog", 0, "Border style dialog: a plain number; no built-in routine reads it."},
    {"bs_None", 1, "Border style none: a plain number; no built-in routine reads it."},
    {"bs_Single", 2, "Border style single: a plain number; no built-in routine reads it."},
    {"bs_Sizeable", 3, "Border style sizeable: a plain number; no built-in routine reads it."},
    {"bs_SizeToolWin", 4,
     "Border style sizeable tool window: a plain number; no built-in routine reads it."},
    {"bs_ToolWindow", 5, "Border style tool window: a plain number; no built-in routine reads it."},
    {"al_Bottom", 0,
     "Alignment bottom: 0 in ordinary expressions (the first of its two registrations); a plain "
     "number no built-in routine reads."},
    {"al_Client", 1, "Alignment client: a plain number; no built-in routine reads it."},
    {"al_Left", 2, "Alignment left: a plain number; no built-in routine reads it."},
    {"al_Right", 3, "Alignment right: a plain number; no built-in routine reads it."},
    {"al_Top", 4, "Alignment top: a plain number; no built-in routine reads it."},
    {"al_Bottom", 5,
     "Alignment bottom as constant expressions (const sections, array bounds) see it: 5, the "
     "second of its two registrations."},
    {"al_None", 6, "Alignment none: a plain number; no built-in routine reads it."},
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

std::string WithoutByteOrderMark(std::string text) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.starts_with(kBom)) text.erase(0, kBom.size());
  return text;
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

namespace {
constinit const executor::TPSClassInfo kRuntimeFormClass{"TfrmRuntime", &classlib::kFormClass, {}};
}  // namespace

const executor::TPSClassInfo& TfrmRuntime::ClassInfo() const {
  return kRuntimeFormClass;
}

TfrmRuntime::TfrmRuntime() {
  SetName("frmRuntime");
  SetCaption("RunTime");
  SetBorderStyle(classlib::bsNone);
  SetShowInTaskBar(false);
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
  // An uncaught error reports the calls that led to it.
  sysScript.Exec().TrackCallChain = true;
  for (TPSPlugin* plugin : std::initializer_list<TPSPlugin*>{
           &PSImport_Classes1, &PSImport_DateUtils1, &PSDllPlugin1, &PSImport_DB1, &PSImport_Forms1,
           &PSImport_Controls1, &PSImport_StdCtrls1})
    sysScript.Plugins().SetPlugin(sysScript.Plugins().Add(), plugin);
}

// ---- compile-time registration ----

void TfrmRuntime::sysScriptCompile(TPSScript& sender) {
  compiler::TPSPascalCompiler& comp = sender.Comp();
  for (std::string_view name : kBuiltinOrder)
    if (const builtins::TBuiltinRoutine* r = builtins::FindBuiltin(name)) {
      comp.RegistrationGroup = builtins::BuiltinGroupTitle(*r);
      sender.RegisterFunctionLater(r->Call, r->Decl, nullptr, r->Doc);
    }
  comp.RegistrationGroup = kHostGroup;
  sender.RegisterVariable("Self", "TForm",
                          "The form that hosts the script. It has no window and no members a "
                          "script can use; it exists for scripts that pass it as an owner.");
  sender.RegisterVariable("Application", "TApplication",
                          "The application object of the program running the script; it has no "
                          "members a script can use.");
}

void TfrmRuntime::sysScriptCompImport(TPSScript& sender, compiler::TPSPascalCompiler& x) {
  x.RegistrationGroup = kHostGroup;
  for (const TIntConstant& c : kIntConstants) {
    compiler::TPSConstant* constant = x.DeclareConstant(c.Name, "Integer");
    constant->SetInt(c.Value);
    constant->Doc = c.Doc;
  }
  const std::string& mainFile = sender.MainFileName();
  compiler::TPSConstant* fileName = x.DeclareConstant("scr_Filename", "String");
  fileName->SetString(mainFile);
  fileName->Doc =
      "The script's file name as the program was given it (relative when it was given so); "
      "empty for an unsaved script in the editor.";
  compiler::TPSConstant* path = x.DeclareConstant("scr_Path", "String");
  path->SetString(FolderPart(mainFile));
  path->Doc =
      "The folder part of scr_Filename, with its last delimiter ('/' or '\\'); empty when the name "
      "has no folder, so scr_Path + 'x.ini' names a file beside the script.";
}

void TfrmRuntime::sysScriptExecute(TPSScript& sender) {
  sender.BindVariable("SELF", this);
  sender.BindVariable("APPLICATION", &classlib::Application());
}

// Include names are resolved against the folder of the file that includes them, then against
// the main file's folder (against the current directory when that has no folder). The name
// found becomes the file's name in messages: a path from the current directory, as the main
// file's is. The current directory itself is left alone: the script's run and the process
// around it must not see it move because the script happened to include a file.
bool TfrmRuntime::sysScriptNeedFile(TPSScript& sender, const std::string& orginFileName,
                                    std::string& fileName, std::string& output) {
  std::string name = fileName;
  // Quotes go before the name is examined, so a quoted absolute name stays absolute.
  std::erase_if(name, [](char c) { return c == '\'' || c == '"'; });
  name = SlashPath(name);
  const bool hasDrive = name.starts_with('/') || (name.size() >= 2 && name[1] == ':');
  std::vector<std::string> candidates;
  if (hasDrive) {
    candidates.push_back(name);
  } else {
    candidates.push_back(SlashPath(FolderPart(orginFileName)) + name);
    candidates.push_back(SlashPath(FolderPart(sender.MainFileName())) + name);
  }
  for (const std::string& path : candidates) {
    if (!platform::IsRegularFile(platform::AbsolutePath(path))) continue;
    output = WithoutByteOrderMark(platform::ReadWholeFile(platform::AbsolutePath(path)));
    fileName = path;
    return true;
  }
  return false;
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
  sysScript.Script = SplitLines(WithoutByteOrderMark(platform::ReadWholeFile(path)));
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
  std::vector<std::string> arguments{sysScript.MainFileName()};
  arguments.insert(arguments.end(), ScriptArguments.begin(), ScriptArguments.end());
  builtins::SetScriptArguments(std::move(arguments));
  builtins::ClearHaltStatus();
  classlib::Application().Reset();
  const bool ok = sysScript.Execute();
  classlib::Application().EndRun(this);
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

std::optional<int> TfrmRuntime::HaltStatus() const {
  return builtins::HaltStatus();
}

bool TfrmRuntime::PlaceOf(uint32_t procNo, uint32_t pos, TSourcePlace& place) const {
  const auto* info = sysScript.Exec().ProcDebugInfo(procNo);
  if (info == nullptr) return false;
  // A position lies past the opcode of its instruction (the failing one, or the call of a
  // caller), so the statement is the last one that starts before it.
  const auto& positions = info->Positions;
  auto after = std::lower_bound(positions.begin(), positions.end(), pos,
                                [](const auto& p, uint32_t at) { return p.Position < at; });
  if (after == positions.begin()) return false;
  const auto& at = *std::prev(after);
  place.FileName = at.FileName.empty() ? sysScript.MainFileName() : at.FileName;
  place.Row = at.Row;
  place.Col = at.Col;
  return true;
}

std::optional<TRunError> TfrmRuntime::LastRunError() const {
  const executor::TPSDebugExec& exec = sysScript.Exec();
  if (!fCompileOk || exec.PendingError() == executor::TIFException::ErNoError) return std::nullopt;
  if (HaltStatus()) return std::nullopt;
  TRunError error;
  error.Text = executor::ErrorText(exec.PendingError(), exec.PendingParam());
  error.FileName = sysScript.MainFileName();
  TSourcePlace place;
  if (!PlaceOf(exec.ErrorProc(), exec.ErrorPos(), place)) return error;
  error.FileName = place.FileName;
  error.Row = place.Row;
  error.Col = place.Col;
  // The chain noted when the error was raised belongs to this error when it starts where the
  // error stands (a finally section may have raised another one since).
  const auto& chain = exec.ErrorChain();
  if (chain.empty() || chain[0].ProcNo != exec.ErrorProc() || chain[0].Pos != exec.ErrorPos())
    return error;
  const auto& names = exec.ProcNames();
  for (const auto& site : chain) {
    TRunFrame frame;
    if (!PlaceOf(site.ProcNo, site.Pos, frame.At)) continue;
    if (site.ProcNo != exec.MainProcNo() && site.ProcNo < names.size())
      frame.Proc = names[site.ProcNo];
    error.Chain.push_back(std::move(frame));
  }
  return error;
}

}  // namespace tarvo::host
