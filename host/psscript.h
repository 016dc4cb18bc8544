// TPSScript: holds a script's text, runs the preprocessor and the compiler over it, loads the
// result into its debugging executor and runs it; host libraries join in through its events
// and through the plug-ins of its Plugins list.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compiler/compiler.h"
#include "engine/compiler/preprocessor.h"
#include "engine/executor/classes.h"
#include "engine/executor/debugexec.h"

namespace tarvo::host {

class TPSScript;
class TPSPlugins;

// Raised by the component's own failures ("Not running", "Script is not compiled", ...).
class EPSScript : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A host library that registers its compile-time and run-time halves with a script component.
// Every operation does nothing unless a descendant overrides it.
class TPSPlugin {
 public:
  TPSPlugin() = default;
  // Removes the plug-in from every list that still refers to it.
  virtual ~TPSPlugin();
  TPSPlugin(const TPSPlugin&) = delete;
  TPSPlugin& operator=(const TPSPlugin&) = delete;

  virtual void CompOnUses(TPSScript& /*compExec*/) {}
  virtual void ExecOnUses(TPSScript& /*compExec*/) {}
  virtual void CompileImport1(TPSScript& /*compExec*/) {}
  virtual void CompileImport2(TPSScript& /*compExec*/) {}
  virtual void ExecImport1(TPSScript& /*compExec*/, executor::TPSRuntimeClassImporter& /*ri*/) {}
  virtual void ExecImport2(TPSScript& /*compExec*/, executor::TPSRuntimeClassImporter& /*ri*/) {}

  std::string Name;  // the component name

 private:
  friend class TPSPlugins;
  std::vector<TPSPlugins*> fLists;  // lists holding an item that refers to this plug-in
};

// A plug-in whose operations raise events instead of being overridden.
class TPSCustomPlugin : public TPSPlugin {
 public:
  using TPSPluginEvent = std::function<void(TPSScript&)>;
  using TPSPluginImportEvent = std::function<void(TPSScript&, executor::TPSRuntimeClassImporter&)>;

  void CompOnUses(TPSScript& compExec) override { Raise(OnCompOnUses, compExec); }
  void ExecOnUses(TPSScript& compExec) override { Raise(OnExecOnUses, compExec); }
  void CompileImport1(TPSScript& compExec) override { Raise(OnCompileImport1, compExec); }
  void CompileImport2(TPSScript& compExec) override { Raise(OnCompileImport2, compExec); }
  void ExecImport1(TPSScript& compExec, executor::TPSRuntimeClassImporter& ri) override {
    if (OnExecImport1) OnExecImport1(compExec, ri);
  }
  void ExecImport2(TPSScript& compExec, executor::TPSRuntimeClassImporter& ri) override {
    if (OnExecImport2) OnExecImport2(compExec, ri);
  }

  TPSPluginEvent OnCompOnUses, OnExecOnUses, OnCompileImport1, OnCompileImport2;
  TPSPluginImportEvent OnExecImport1, OnExecImport2;

 private:
  static void Raise(const TPSPluginEvent& event, TPSScript& compExec) {
    if (event) event(compExec);
  }
};

class TPSPluginItem {
 public:
  TPSPlugin* Plugin() const { return fPlugin; }
  // The plug-in's component name, or "<nil>" when no plug-in is set.
  std::string DisplayName() const;

 private:
  friend class TPSPlugins;
  TPSPlugin* fPlugin = nullptr;
};

// The ordered plug-in list of one script component.
class TPSPlugins {
 public:
  TPSPlugins() = default;
  ~TPSPlugins();
  TPSPlugins(const TPSPlugins&) = delete;
  TPSPlugins& operator=(const TPSPlugins&) = delete;

  TPSPluginItem& Add();
  size_t Count() const { return fItems.size(); }
  TPSPluginItem& Items(size_t index) { return *fItems.at(index); }
  void Delete(size_t index);
  // Sets the item's plug-in; the plug-in then removes the item when it is destroyed.
  void SetPlugin(TPSPluginItem& item, TPSPlugin* plugin);
  // Calls [op] for every item that has a plug-in, in list order.
  void ForEach(const std::function<void(TPSPlugin&)>& op);

 private:
  friend class TPSPlugin;
  void RemovePlugin(TPSPlugin* plugin);
  void Unlink(TPSPlugin* plugin);

  std::vector<std::unique_ptr<TPSPluginItem>> fItems;
};

class TPSScript {
 public:
  using TPSEvent = std::function<void(TPSScript& sender)>;
  using TPSOnCompImportEvent =
      std::function<void(TPSScript& sender, compiler::TPSPascalCompiler& x)>;
  using TPSOnExecImportEvent = std::function<void(TPSScript& sender, executor::TPSExec& se,
                                                  executor::TPSRuntimeClassImporter& x)>;
  using TPSOnNeedFile = std::function<bool(TPSScript& sender, const std::string& orginFileName,
                                           std::string& fileName, std::string& output)>;
  using TPSVerifyProc = std::function<void(TPSScript& sender, compiler::TPSInternalProcedure& proc,
                                           const std::string& decl, bool& error)>;
  using TPSOnGetNotVariant =
      std::function<executor::TPSVariant(TPSScript& sender, const std::string& name)>;
  using TPSOnSetNotVariant = std::function<void(TPSScript& sender, const std::string& name,
                                                const executor::TPSVariant& v)>;
  using TPSOnProcessDirective =
      std::function<void(TPSScript& sender, compiler::TPSPascalPreProcessorParser& parser,
                         bool active, const std::string& directiveName,
                         const std::string& directiveParam, bool& continueProcessing)>;

  TPSScript();
  virtual ~TPSScript();
  TPSScript(const TPSScript&) = delete;
  TPSScript& operator=(const TPSScript&) = delete;

  std::vector<std::string> Script;
  uint8_t CompilerOptions = 0;  // compiler::TPSCompOption bits
  TPSEvent OnLine;
  TPSEvent OnCompile;
  TPSEvent OnExecute;
  TPSEvent OnAfterExecute;
  TPSOnCompImportEvent OnCompImport;
  TPSOnExecImportEvent OnExecImport;
  bool UseDebugInfo = true;
  TPSPlugins& Plugins() { return fPlugins; }
  const std::string& MainFileName() const { return fMainFileName; }
  virtual void SetMainFileName(const std::string& name) { fMainFileName = name; }
  bool UsePreProcessor = false;
  TPSOnNeedFile OnNeedFile;
  std::vector<std::string> Defines;
  TPSVerifyProc OnVerifyProc;
  TPSOnGetNotVariant OnGetNotificationVariant;
  TPSOnSetNotVariant OnSetNotificationVariant;
  TPSOnNeedFile OnFindUnknownFile;
  TPSOnProcessDirective OnProcessDirective;
  TPSOnProcessDirective OnProcessUnknowDirective;

  // Compiles Script; on success the program is loaded into the executor.
  virtual bool Compile();
  // Runs the loaded program; true when it ran to its end without an uncaught exception.
  virtual bool Execute();
  // Stops a running or paused execution; raises "Not running" otherwise.
  virtual void Stop();

  // Registration is open only while a compilation registers its host declarations; outside
  // that window these return false and register nothing.
  // [doc] is the name's description for the reference; it must outlive the registration.
  bool RegisterFunction(executor::TPSNativeCall ptr, std::string_view decl, void* object = nullptr,
                        std::string_view doc = {});
  // The same for a declaration of a library's table, read when a script first names the
  // routine (TPSPascalCompiler::DeclareFunctionLater); [decl] must outlive the registration.
  bool RegisterFunctionLater(executor::TPSNativeCall ptr, std::string_view decl,
                             void* object = nullptr, std::string_view doc = {});
  bool RegisterVariable(std::string_view varName, std::string_view varType,
                        std::string_view doc = {});
  // Stores [instance] in the loaded program's exported variable [varName]; false when the
  // program has no such variable.
  bool BindVariable(std::string_view varName, executor::TPSObject* instance);

  size_t MessageCount() const { return fComp.MsgCount(); }
  compiler::TPSPascalCompilerMessage& MessageAt(size_t index) const { return fComp.Msg(index); }
  // The compiled container; raises "Script is not compiled" when there is none.
  void CompiledCode(std::string& data) const;

  compiler::TPSPascalCompiler& Comp() { return fComp; }
  executor::TPSDebugExec& Exec();
  const executor::TPSDebugExec& Exec() const;
  compiler::TPSPreProcessor& PreProcessor() { return fPreProcessor; }
  executor::TPSRuntimeClassImporter* RuntimeImporter() const { return fImporter.get(); }

 protected:
  virtual bool NeedFile(const std::string& orginFileName, std::string& fileName,
                        std::string& output);
  virtual bool DoOnUnknownUses(const std::string& name);
  virtual void DoOnCompImport();
  virtual void DoOnCompile();
  virtual bool DoVerifyProc(compiler::TPSInternalProcedure& proc, const std::string& decl);
  virtual void DoOnExecImport(executor::TPSRuntimeClassImporter& importer);
  virtual void DoOnExecute();
  virtual void DoAfterExecute();
  virtual executor::TPSVariant DoOnGetNotificationVariant(const std::string& name);
  virtual void DoOnSetNotificationVariant(const std::string& name, const executor::TPSVariant& v);

 private:
  class TScriptExec;

  void PrepareExecutor();
  void BindFunction(compiler::TPSRegProc* proc, executor::TPSNativeCall ptr, void* object,
                    std::string_view doc);
  bool CompileText(std::string_view text);
  std::string ScriptText() const;
  bool UsesHandler(const std::string& name);
  bool ImportSystem();
  bool LoadExec();
  void ReportUnboundImport();
  void HookTranslation();
  bool CompileUnitPreprocessed(const std::string& text, const std::string& fileName);
  static compiler::TPSPascalCompiler::TranslatePositionHook TranslationThrough(
      const compiler::TPSPreProcessor& preProcessor);

  compiler::TPSPascalCompiler fComp;
  std::unique_ptr<TScriptExec> fExec;
  compiler::TPSPreProcessor fPreProcessor;
  std::unique_ptr<executor::TPSRuntimeClassImporter> fImporter;
  TPSPlugins fPlugins;
  std::string fMainFileName;
  bool fRegistrationOpen = false;
};

}  // namespace tarvo::host
