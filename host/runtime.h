// TfrmRuntime: the script host. It owns the script component, registers the built-in library
// and constants, supplies include files, binds Self and Application, runs or checks a script
// and turns the compiler messages into MessageText. It is a form ("RunTime", no border, not in
// the task bar) that a script may show as Self, but it belongs to the runner or the editor:
// closing it only hides it, and nothing a script does frees it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/classlib/forms.h"
#include "engine/executor/classes.h"
#include "host/classlibplugins.h"
#include "host/dllplugin.h"
#include "host/psscript.h"

namespace tarvo::host {

// A statement of the script: the main or include file that holds it, its row and column.
struct TSourcePlace {
  std::string FileName;
  uint32_t Row = 0;
  uint32_t Col = 0;
};

// One call in the chain that led to an error: the procedure that ran ("" for the main block)
// and the statement it was at.
struct TRunFrame {
  std::string Proc;
  TSourcePlace At;
};

// Where and why a run stopped with an error nobody caught.
struct TRunError {
  std::string FileName;  // the main or include file that holds the statement
  uint32_t Row = 0;
  uint32_t Col = 0;
  std::string Text;
  // The calls that led there, innermost first, starting with the failing statement.
  std::vector<TRunFrame> Chain;
};

inline constexpr std::string_view kMissingScriptFile = "FATAL ERROR, Missing Script File";
inline constexpr std::string_view kSyntaxCheckOk = "Syntax Check, OK";

class TfrmRuntime final : public classlib::TForm {
 public:
  // Shows a message to the user; the host itself has no way to.
  using TShowMessage = void (*)(std::string_view text);

  TfrmRuntime();
  TfrmRuntime(const TfrmRuntime&) = delete;
  TfrmRuntime& operator=(const TfrmRuntime&) = delete;

  // Loads, compiles and executes one script file; results in MessageText and HasRun.
  void RunFile(const std::string& fileName);
  // The first steps of RunFile: makes [fileName] the main file and loads its lines. False,
  // with MessageText "FATAL ERROR, Missing Script File", when there is no such file.
  bool LoadScriptFile(const std::string& fileName);
  // Compiles and executes [lines]; MainFileName stays as the caller set it.
  void RunSource(const std::vector<std::string>& lines);
  // Compiles [lines] only; shows "Syntax Check, OK" through ShowMessage when all is well.
  void CheckSource(const std::vector<std::string>& lines);
  // The current debug output.
  std::string DebugText() const;

  // The compiler messages as one text: "row|col| short text | Kind" and a line feed each.
  std::string MessagesAsText() const;
  // The uncaught run-time error of the last execution, if there was one; a script that ended
  // itself with Halt has none.
  std::optional<TRunError> LastRunError() const;
  // The exit status the last execution asked for with Halt, if it did.
  std::optional<int> HaltStatus() const;
  bool LastCompileOk() const { return fCompileOk; }

  // The handlers the component's events are wired to.
  void sysScriptCompile(TPSScript& sender);
  void sysScriptCompImport(TPSScript& sender, compiler::TPSPascalCompiler& x);
  void sysScriptExecute(TPSScript& sender);
  bool sysScriptNeedFile(TPSScript& sender, const std::string& orginFileName, std::string& fileName,
                         std::string& output);

  const executor::TPSClassInfo& ClassInfo() const override;
  // FormClose asks to free the form: the host stays, hidden, until its owner frees it.
  void Release() override { Hide(); }

  TPSDllPlugin PSDllPlugin1;
  TPSImport_Classes PSImport_Classes1;
  TPSImport_Controls PSImport_Controls1;
  TPSImport_DateUtils PSImport_DateUtils1;
  TPSImport_DB PSImport_DB1;
  TPSImport_Forms PSImport_Forms1;
  TPSImport_StdCtrls PSImport_StdCtrls1;
  TPSScript sysScript;
  bool HasRun = false;
  std::string MessageText;
  TShowMessage ShowMessage = nullptr;
  // The arguments that follow the script's name, for ParamStr (whose index 0 is the main
  // file's name).
  std::vector<std::string> ScriptArguments;

 protected:
  classlib::TCloseAction DefaultCloseAction() const override { return classlib::caFree; }

 private:
  void SetSource(const std::vector<std::string>& lines);
  bool CompileScript();
  void ExecuteAndReport();
  // The statement at code position [pos] of procedure [procNo]; false without debug
  // information for it.
  bool PlaceOf(uint32_t procNo, uint32_t pos, TSourcePlace& place) const;

  bool fCompileOk = false;
};

// The folder part of [fileName]: up to and including its last '\', '/' or ':'; empty when
// it has none.
std::string FolderPart(std::string_view fileName);

// The text of a script or include file as the preprocessor reads it: without a UTF-8
// byte-order mark at its start.
std::string WithoutByteOrderMark(std::string text);

// Splits a file's text into lines as a string list reads them: at CR, LF or CR LF.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace tarvo::host
