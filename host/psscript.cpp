// The script component: compile with preprocessor and plug-ins, load, execute, and the
// plug-in list.
#include "host/psscript.h"

#include <algorithm>
#include <utility>

#include "engine/executor/hostcalls.h"
#include "engine/executor/variant.h"

namespace tarvo::host {

using compiler::TPSPascalCompiler;
using executor::TPSRuntimeClassImporter;

// ---- plug-ins ----

TPSPlugin::~TPSPlugin() {
  // RemovePlugin unlinks the list from fLists, so work on a copy.
  std::vector<TPSPlugins*> lists = fLists;
  // fLists is still alive here, since members are destroyed only after the destructor's body, so
  // RemovePlugin can edit it.
  for (TPSPlugins* list : lists)
    list->RemovePlugin(this);
}

std::string TPSPluginItem::DisplayName() const {
  return fPlugin != nullptr ? fPlugin->Name : "<nil>";
}

TPSPlugins::~TPSPlugins() {
  // Cuts the links back to this list, so that a plug-in destroyed later does not call into a list
  // that is gone. A plug-in held by several items is met again with its link already removed, and
  // the erase then does nothing.
  for (auto& item : fItems) {
    if (item->fPlugin == nullptr) continue;
    auto& lists = item->fPlugin->fLists;
    lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
  }
}

TPSPluginItem& TPSPlugins::Add() {
  // Each item is allocated on its own, so the reference returned stays valid when the vector
  // grows. The item has no plug-in until SetPlugin gives it one, and ForEach passes over it until
  // then.
  fItems.push_back(std::make_unique<TPSPluginItem>());
  return *fItems.back();
}

void TPSPlugins::Delete(size_t index) {
  // The plug-in is read first because the erase destroys the item, and Unlink comes last because
  // it must scan the list without that item. An index out of range throws from at() before
  // anything changes.
  TPSPlugin* plugin = fItems.at(index)->fPlugin;
  fItems.erase(fItems.begin() + static_cast<ptrdiff_t>(index));
  if (plugin != nullptr) Unlink(plugin);
}

void TPSPlugins::SetPlugin(TPSPluginItem& item, TPSPlugin* plugin) {
  TPSPlugin* old = item.fPlugin;
  // The item is changed before Unlink looks at the list. Setting the same plug-in again therefore
  // keeps its link, since Unlink still finds an item that refers to it.
  item.fPlugin = plugin;
  if (old != nullptr) Unlink(old);
  // A plug-in holds one link per list, however many items of the list refer to it.
  if (plugin != nullptr &&
      std::find(plugin->fLists.begin(), plugin->fLists.end(), this) == plugin->fLists.end())
    plugin->fLists.push_back(this);
}

void TPSPlugins::ForEach(const std::function<void(TPSPlugin&)>& op) {
  // The size is read on every round, so items that [op] appends are visited in the same pass.
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i]->fPlugin != nullptr) op(*fItems[i]->fPlugin);
}

void TPSPlugins::RemovePlugin(TPSPlugin* plugin) {
  // Runs backwards so that an erase does not shift items still to be checked. With three items, i
  // takes the values 2, 1 and 0, and the test before the decrement ends the loop at zero.
  for (size_t i = fItems.size(); i-- > 0;)
    if (fItems[i]->fPlugin == plugin) fItems.erase(fItems.begin() + static_cast<ptrdiff_t>(i));
  auto& lists = plugin->fLists;
  lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
}

// Forgets [plugin]'s link to this list once no item refers to it any more.
void TPSPlugins::Unlink(TPSPlugin* plugin) {
  for (auto& item : fItems)
    if (item->fPlugin == plugin) return;
  auto& lists = plugin->fLists;
  lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
}

// ---- the executor with its way back to the component ----

class TPSScript::TScriptExec final : public executor::TPSDebugExec {
 public:
  explicit TScriptExec(TPSScript& owner) : Owner(owner) {
    // These handlers are static functions without a captured component; they find it again through
    // OwnerOf.
    OnNewSourceLine = NewSourceLine;
    OnGetNVariant = GetNVariant;
    OnSetNVariant = SetNVariant;
  }
  TPSScript& Owner;

 protected:
  // Source lines reach the component's OnLine; nobody else listens to them unless the
  // executor's own event was given to someone else.
  bool ListensToLines() const override {
    if (OnNewSourceLine != NewSourceLine) return TPSDebugExec::ListensToLines();
    // Looked up on each call, so OnLine can be set or removed after construction. Without it
    // NewSourceLine would do nothing anyway.
    return static_cast<bool>(Owner.OnLine);
  }

 private:
  static TPSScript& OwnerOf(executor::TPSExec& exec) {
    // The cast holds only because the constructor installs these handlers on a TScriptExec; given
    // to another kind of executor they would read a wrong object.
    return static_cast<TScriptExec&>(exec).Owner;
  }
  static void NewSourceLine(TPSDebugExec& exec, const std::string&, uint32_t, uint32_t, uint32_t) {
    TPSScript& owner = OwnerOf(exec);
    if (owner.OnLine) owner.OnLine(owner);
  }
  static bool GetNVariant(executor::TPSExec& exec, std::string_view name,
                          executor::TPSVariant& value) {
    // A failed read shows as the exception that DoOnGetNotificationVariant raises, not as a false
    // result.
    value = OwnerOf(exec).DoOnGetNotificationVariant(std::string(name));
    return true;
  }
  static void SetNVariant(executor::TPSExec& exec, std::string_view name,
                          const executor::TPSVariant& value) {
    OwnerOf(exec).DoOnSetNotificationVariant(std::string(name), value);
  }
};

// ---- construction ----

TPSScript::TPSScript() : fExec(std::make_unique<TScriptExec>(*this)) {
  // The compiler, its hooks and the executor all keep the address of this component, which is why
  // it must be neither copied nor moved.
  fComp.ID = this;
  fComp.OnUses = [this](TPSPascalCompiler&, const std::string& name) { return UsesHandler(name); };
  fComp.OnVerifyProc = [this](TPSPascalCompiler&, compiler::TPSInternalProcedure& proc,
                              const std::string& decl) { return DoVerifyProc(proc, decl); };
  fPreProcessor.SetOnNeedFile(
      [this](compiler::TPSPreProcessor&, const std::string& orgin, std::string& fileName,
             std::string& output) { return NeedFile(orgin, fileName, output); });
}

// Defined here and not in the header because destroying fExec needs the complete TScriptExec.
TPSScript::~TPSScript() = default;

executor::TPSDebugExec& TPSScript::Exec() {
  return *fExec;
}

const executor::TPSDebugExec& TPSScript::Exec() const {
  return *fExec;
}

// ---- registration ----

bool TPSScript::RegisterFunction(executor::TPSNativeCall ptr, std::string_view decl, void* object,
                                 std::string_view doc) {
  if (!fRegistrationOpen) return false;
  BindFunction(fComp.DeclareFunction(decl), ptr, object, doc);
  return true;
}

bool TPSScript::RegisterFunctionLater(executor::TPSNativeCall ptr, std::string_view decl,
                                      void* object, std::string_view doc) {
  if (!fRegistrationOpen) return false;
  BindFunction(fComp.DeclareFunctionLater(decl), ptr, object, doc);
  return true;
}

void TPSScript::BindFunction(compiler::TPSRegProc* proc, executor::TPSNativeCall ptr, void* object,
                             std::string_view doc) {
  proc->Doc = doc;
  fExec->AddNativeFunction(proc->ProcName.Name, ptr, object);
}

bool TPSScript::RegisterVariable(std::string_view varName, std::string_view varType,
                                 std::string_view doc) {
  if (!fRegistrationOpen) return false;
  compiler::TPSVar* var = fComp.DeclareUsedVariable(varName, varType);
  if (var == nullptr) return false;
  var->Doc = doc;
  var->ExportName = var->VarName.Name;
  return true;
}

bool TPSScript::BindVariable(std::string_view varName, executor::TPSObject* instance) {
  executor::TPSOwnedValue* var = fExec->VarByName(varName);
  if (var == nullptr) return false;
  executor::BindVarToObject(var, instance);
  return true;
}

void TPSScript::CompiledCode(std::string& data) const {
  if (!fComp.GetOutput(data)) throw EPSScript("Script is not compiled");
}

// ---- compiling ----

bool TPSScript::Compile() {
  // Must come before the compiler runs: RegisterFunction adds native routines to the executor
  // during compilation, and clearing the function list afterwards would lose them.
  PrepareExecutor();
  fRegistrationOpen = true;
  fComp.CompilerOptions = CompilerOptions;
  if (!UsePreProcessor) {
    // Drops the hook a previous preprocessed compilation may have left; without a preprocessor,
    // positions already refer to the script's own text.
    fComp.OnTranslateLineInfo = nullptr;
    return CompileText(ScriptText());
  }
  fPreProcessor.Reset();
  // Assigned afresh each time, so the symbols the preprocessor starts with are the component's and
  // not leftovers of the last run.
  fPreProcessor.Defines() = Defines;
  HookTranslation();
  fPreProcessor.SetMainFile(ScriptText());
  fPreProcessor.SetMainFileName(fMainFileName);
  std::string combined;
  fPreProcessor.Run(fMainFileName, combined);
  bool ok = CompileText(combined);
  // The compiler saw the combined text, so its messages are mapped back to the source files, after
  // a failed compilation too.
  fPreProcessor.TranslateMessages(fComp.Messages());
  return ok;
}

// An empty executor with this compilation's class importer and the plug-ins' run-time halves.
void TPSScript::PrepareExecutor() {
  fExec->Clear();
  // Clears the error of an earlier run, which Execute would otherwise read through PendingError.
  fExec->SetException(executor::kNoProc, executor::kNoPosition, executor::TIFException::ErNoError,
                      {}, nullptr);
  fExec->ClearFunctionList();
  // The class handler of the previous compilation points to the importer freed below.
  fExec->ClearSpecialProcList();
  // Has to follow ClearSpecialProcList, which would remove it again.
  fExec->AddSpecialHandler("intf", executor::IntfSpecialHandler, nullptr);
  fImporter = std::make_unique<TPSRuntimeClassImporter>();
  TPSRuntimeClassImporter& importer = *fImporter;
  // All plug-ins finish their first stage before OnExecImport, and that before any second stage,
  // so a later stage can build on classes that any plug-in added earlier, whatever the list order.
  fPlugins.ForEach([&](TPSPlugin& p) { p.ExecImport1(*this, importer); });
  DoOnExecImport(importer);
  fPlugins.ForEach([&](TPSPlugin& p) { p.ExecImport2(*this, importer); });
  fExec->AddClassHandler(importer);
  fPlugins.ForEach([&](TPSPlugin& p) { p.ExecOnUses(*this); });
}

TPSPascalCompiler::TranslatePositionHook TPSScript::TranslationThrough(
    const compiler::TPSPreProcessor& preProcessor) {
  // The hook keeps a reference, so [preProcessor] must outlive it. The script's is a member; a
  // unit's is local, and CompileUnitPreprocessed takes the hook out before it goes.
  return [&preProcessor](TPSPascalCompiler&, uint32_t& pos, uint32_t& row, uint32_t& col,
                         std::string& file) {
    compiler::TPSSourcePosition where;
    // A position without an entry in the line map passes through unchanged. Otherwise all four
    // values are replaced together, from a place in the combined text to one in the source file.
    if (!preProcessor.LookupPosition({}, pos, where)) return;
    pos = where.Position;
    row = where.Row;
    col = where.Col;
    file = std::move(where.FileName);
  };
}

void TPSScript::HookTranslation() {
  fComp.OnTranslateLineInfo = TranslationThrough(fPreProcessor);
  fPreProcessor.SetOnProcessDirective(
      [this](compiler::TPSPreProcessor&, compiler::TPSPascalPreProcessorParser& parser, bool active,
             const std::string& name, const std::string& param, bool& cont) {
        // [cont] is passed on by reference, so the handler's decision reaches the preprocessor;
        // with no handler set it keeps the value it came with.
        if (OnProcessDirective) OnProcessDirective(*this, parser, active, name, param, cont);
      });
  fPreProcessor.SetOnProcessUnknownDirective(
      [this](compiler::TPSPreProcessor&, compiler::TPSPascalPreProcessorParser& parser, bool active,
             const std::string& name, const std::string& param, bool& cont) {
        if (OnProcessUnknowDirective)
          OnProcessUnknowDirective(*this, parser, active, name, param, cont);
      });
}

bool TPSScript::CompileText(std::string_view text) {
  if (!fComp.Compile(text)) return false;
  // The host declarations are complete once the compiler has succeeded, so registration closes
  // before the program is loaded.
  fRegistrationOpen = false;
  return LoadExec();
}

// The lines joined with CR LF after every line, as the string list's text reads.
std::string TPSScript::ScriptText() const {
  size_t size = 0;
  // Two more per line for CR LF: the lines "ab" and "" need 4 + 2 = 6 characters and give
  // "ab\r\n\r\n". An empty Script gives an empty text.
  for (const std::string& line : Script)
    size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const std::string& line : Script) {
    text += line;
    text += "\r\n";
  }
  return text;
}

bool TPSScript::LoadExec() {
  std::string data;
  if (!fComp.GetOutput(data)) return false;
  if (!fExec->LoadContainer(data)) {
    ReportUnboundImport();
    return false;
  }
  if (UseDebugInfo && fComp.GetDebugOutput(data)) fExec->LoadDebugData(data);
  return true;
}

// A routine the script declared external that cannot be bound (its library or its entry
// point is missing) becomes an error at its declaration, which names the file and place like
// every compiler message; the executor's pending error then has nothing more to say.
void TPSScript::ReportUnboundImport() {
  if (fExec->PendingError() != executor::TIFException::erCannotImport) return;
  const std::string param(fExec->PendingParam());
  if (!fComp.ReportUnboundImport(param, executor::ErrorText(fExec->PendingError(), param))) return;
  fExec->SetException(executor::kNoProc, executor::kNoPosition, executor::TIFException::ErNoError,
                      {}, nullptr);
}

bool TPSScript::UsesHandler(const std::string& name) {
  // The comparison is exact, so the compiler must pass the name in upper case. This one name
  // brings in the host's declarations; every other name is looked up as a unit.
  if (name == "SYSTEM") return ImportSystem();
  return DoOnUnknownUses(name);
}

bool TPSScript::ImportSystem() {
  // The order lets later steps use earlier declarations: the date types that TPSImport_DateUtils
  // declares in CompOnUses exist before any plug-in declares classes in CompileImport1. The
  // component's own events come after the plug-in stages they may build on.
  fPlugins.ForEach([&](TPSPlugin& p) { p.CompOnUses(*this); });
  fPlugins.ForEach([&](TPSPlugin& p) { p.CompileImport1(*this); });
  DoOnCompImport();
  fPlugins.ForEach([&](TPSPlugin& p) { p.CompileImport2(*this); });
  DoOnCompile();
  // The import steps return no result, so a failed declaration shows only as an error among the
  // messages; messages of other kinds do not stop the compilation.
  for (size_t i = 0; i < fComp.MsgCount(); ++i)
    if (fComp.Msg(i).KindText() == compiler::rps_error) return false;
  return true;
}

bool TPSScript::DoOnUnknownUses(const std::string& name) {
  // Starts as the unit's name; the handler may replace it with a real file name, which then also
  // appears in the unit's messages.
  std::string fileName = name;
  std::string output;
  if (!OnFindUnknownFile || !OnFindUnknownFile(*this, {}, fileName, output)) {
    fComp.MakeError({}, compiler::ecUnknownIdentifier, name);
    return false;
  }
  // Units are allowed only while this one compiles. The saved options come back afterwards,
  // because the same compiler goes on with the text that used the unit.
  const uint8_t saved = fComp.CompilerOptions;
  fComp.CompilerOptions |= compiler::icAllowUnit;
  const bool ok =
      UsePreProcessor ? CompileUnitPreprocessed(output, fileName) : fComp.Compile(output);
  fComp.CompilerOptions = saved;
  return ok;
}

// The unit gets a preprocessor of its own: the script's line map must stay intact for the rest
// of the script, which the compiler reads on after the unit.
bool TPSScript::CompileUnitPreprocessed(const std::string& text, const std::string& fileName) {
  compiler::TPSPreProcessor unitPreProcessor;
  unitPreProcessor.SetOnNeedFile(
      [this](compiler::TPSPreProcessor&, const std::string& orgin, std::string& name,
             std::string& output) { return NeedFile(orgin, name, output); });
  // The unit starts from the component's Defines, not from symbols the script's own directives
  // have added.
  unitPreProcessor.Defines() = Defines;
  unitPreProcessor.SetMainFile(text);
  unitPreProcessor.SetMainFileName(fileName);
  std::string combined;
  unitPreProcessor.Run(fileName, combined);
  // Marks where the unit's messages begin. With two messages present and three added, only indexes
  // 2 to 4 are relocated; the earlier ones have positions in another text.
  const size_t firstMessage = fComp.MsgCount();
  // Set aside and put back after the compilation, so units that use further units each return to
  // the translation of the text around them.
  auto scriptTranslation = std::move(fComp.OnTranslateLineInfo);
  fComp.OnTranslateLineInfo = TranslationThrough(unitPreProcessor);
  const bool ok = fComp.Compile(combined);
  fComp.OnTranslateLineInfo = std::move(scriptTranslation);
  compiler::TPSSourcePosition where;
  // Done here and not left to Compile, because the unit's line map is lost on return. A message
  // that the map cannot place keeps its position.
  for (size_t i = firstMessage; i < fComp.MsgCount(); ++i) {
    compiler::TPSPascalCompilerMessage& m = fComp.Msg(i);
    if (!unitPreProcessor.LookupPosition({}, m.Position(), where)) continue;
    m.SetCustomPos(where.Position, where.Row, where.Col);
    m.SetModuleName(where.FileName);
  }
  return ok;
}

// ---- executing ----

bool TPSScript::Execute() {
  if (fExec->Status() == executor::TPSStatus::Running)
    throw EPSScript("Script engine already running");
  // Raised before the status is tested, so a handler can still act on the loaded program, for
  // example with BindVariable.
  DoOnExecute();
  fExec->DebugEnabled = UseDebugInfo;
  // Run is called only for a loaded program; in any other status the result is false.
  // OnAfterExecute is raised in both cases.
  bool ok = fExec->Status() == executor::TPSStatus::Loaded && fExec->Run() &&
            fExec->PendingError() == executor::TIFException::ErNoError;
  DoAfterExecute();
  return ok;
}

void TPSScript::Stop() {
  const executor::TPSStatus status = fExec->Status();
  if (status != executor::TPSStatus::Running && status != executor::TPSStatus::Paused)
    throw EPSScript("Not running");
  fExec->Stop();
}

// ---- the events behind the virtual operations ----

bool TPSScript::NeedFile(const std::string& orginFileName, std::string& fileName,
                         std::string& output) {
  // Without a handler the answer is false, that is, no file was supplied.
  return OnNeedFile && OnNeedFile(*this, orginFileName, fileName, output);
}

void TPSScript::DoOnCompImport() {
  if (OnCompImport) OnCompImport(*this, fComp);
}

void TPSScript::DoOnCompile() {
  if (OnCompile) OnCompile(*this);
}

bool TPSScript::DoVerifyProc(compiler::TPSInternalProcedure& proc, const std::string& decl) {
  // Starts as false, so without a handler every procedure is accepted. The event reports an error
  // while the compiler's hook expects acceptance, hence the negation.
  bool error = false;
  if (OnVerifyProc) OnVerifyProc(*this, proc, decl, error);
  return !error;
}

void TPSScript::DoOnExecImport(TPSRuntimeClassImporter& importer) {
  if (OnExecImport) OnExecImport(*this, *fExec, importer);
}

void TPSScript::DoOnExecute() {
  if (OnExecute) OnExecute(*this);
}

void TPSScript::DoAfterExecute() {
  if (OnAfterExecute) OnAfterExecute(*this);
}

executor::TPSVariant TPSScript::DoOnGetNotificationVariant(const std::string& name) {
  // A script that reads a notification variant without a handler gets an exception, not an empty
  // value; writing does the same below.
  if (!OnGetNotificationVariant) throw EPSScript("Unable to read variant");
  return OnGetNotificationVariant(*this, name);
}

void TPSScript::DoOnSetNotificationVariant(const std::string& name, const executor::TPSVariant& v) {
  if (!OnSetNotificationVariant) throw EPSScript("Unable to write variant");
  OnSetNotificationVariant(*this, name, v);
}

}  // namespace tarvo::host
