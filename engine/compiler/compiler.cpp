// The compile driver of TPSPascalCompiler: reset, the uses hook, the top level of a script, the
// checks after it, and message recording.
#include "engine/compiler/compiler.h"

#include <exception>
#include <new>

#include "engine/compiler/codegen.h"
#include "engine/executor/pshelpers.h"
#include "engine/executor/scriptmemory.h"

namespace tarvo::compiler {

using executor::MakeHash;

namespace {

// Compiling takes up to about 25 bytes per byte of source (tokens, declarations, code, debug
// tables), all of it the script's doing: a text that would take more than the script memory
// limit that way is refused with std::bad_alloc before any of it is made.
constexpr uint64_t kCompileBytesPerSourceByte = 48;

// Deeper nesting of parentheses, types or statements than this ends the compilation: the
// readers recurse once per level, and this keeps them far from the native stack's end even in
// sanitizer builds.
constexpr int kMaxNestingDepth = 400;
// The figure in this text repeats kMaxNestingDepth by hand, so change the two together.
constexpr std::string_view kNestingTooDeep = "Nesting too deep (more than 400 levels)";

// Top-level section states.
enum TopState {
  // Nothing has decided the kind of text yet; program and unit headers are accepted in this state
  // alone.
  tsStart,
  tsProgram,
  tsUnit,
  // Entered after a uses clause or a declaration section outside the interface part; uses,
  // program, unit and interface are refused from here on.
  tsDecl,
  tsInterface,
  tsInterfaceDecl,
  tsImplementation
};

}  // namespace

// ---- name indices ----

namespace {

// Slots of a new index: room for the names of a host's registration before the first rebuild.
constexpr size_t kFirstIndexSlots = 256;

}  // namespace

// The mask needs a power-of-two table and cannot cope with an empty one, where size() - 1 wraps
// around; Add and Find deal with the empty table before they call this.
size_t TPSNameIndex::FirstSlot(uint32_t hash) const {
  // Fibonacci hashing spreads the name hash, whose low bits follow the last letters.
  return static_cast<size_t>((hash * 0x9E3779B1u) >> 8) & (fSlots.size() - 1);
}

// Takes a power of two larger than the number of used slots. Each hash owns one slot, so
// reinsertion only looks for a free place and compares nothing. Slots are copied whole and fMore
// stays as it is, so the list numbers in More remain right.
void TPSNameIndex::Rebuild(size_t slots) {
  std::vector<TSlot> old = std::move(fSlots);
  fSlots = std::vector<TSlot>(slots);
  for (const TSlot& s : old)
    if (s.More != kUnused) {
      size_t at = FirstSlot(s.Hash);
      while (fSlots[at].More != kUnused)
        at = (at + 1) & (fSlots.size() - 1);
      fSlots[at] = s;
    }
}

void TPSNameIndex::Add(uint32_t hash, uint32_t index) {
  if (fSlots.empty()) fSlots = std::vector<TSlot>(kFirstIndexSlots);
  size_t at = FirstSlot(hash);
  for (; fSlots[at].More != kUnused; at = (at + 1) & (fSlots.size() - 1))
    if (fSlots[at].Hash == hash) {
      TSlot& s = fSlots[at];
      // The second entry of a hash moves First into a new list, which keeps the oldest in front.
      // More counts from 1 because 0 means First alone: adding 5 and then 9 under one hash gives
      // More = 1 and fMore[0] = {5, 9}.
      if (s.More == 0) {
        fMore.push_back({s.First});
        s.More = static_cast<uint32_t>(fMore.size());
      }
      fMore[s.More - 1].push_back(index);
      return;
    }
  // Keeps at least half the slots free, so every probe loop meets a free slot and ends. With 256
  // slots, the 129th distinct hash gives 258 > 256 and doubles the table to 512. The slot found
  // above means nothing after that, hence the fresh Add.
  if (2 * (fUsed + 1) > fSlots.size()) {
    Rebuild(2 * fSlots.size());
    Add(hash, index);
    return;
  }
  fSlots[at] = TSlot{hash, index, 0};
  ++fUsed;
}

// A free slot proves the hash absent, because single slots are never released. Only hashes are
// compared here: different names may share one, so callers must still compare the names.
std::span<const uint32_t> TPSNameIndex::Find(uint32_t hash) const {
  if (fSlots.empty()) return {};
  for (size_t at = FirstSlot(hash); fSlots[at].More != kUnused; at = (at + 1) & (fSlots.size() - 1))
    if (fSlots[at].Hash == hash) {
      const TSlot& s = fSlots[at];
      if (s.More == 0) return {&s.First, 1};
      return fMore[s.More - 1];
    }
  return {};
}

// The slot table keeps its size, so a later compilation starts with the room an earlier one
// needed.
void TPSNameIndex::Clear() {
  std::fill(fSlots.begin(), fSlots.end(), TSlot{});
  fMore.clear();
  fUsed = 0;
}

TPSPascalCompiler::TPSPascalCompiler() {
  // The flag is set apart from Fail, which records nothing while fSilent is set or after an
  // earlier error; ProcessTopLevel checks it at the end of text, so that icAllowNoEnd does not
  // turn a broken text into a success.
  fParser.SetOnLexError([this](TPSPascalParser&, TPSLexError error) {
    fLexError = true;
    Fail(ErrorTypeOfLexError(error));
  });
}

TPSPascalCompiler::~TPSPascalCompiler() = default;

// Records unconditionally, unlike Fail. The returned reference lets a caller replace the parser's
// position, as FailAt does.
TPSPascalCompilerMessage& TPSPascalCompiler::MakeError(std::string_view module,
                                                       TPSPascalCompilerErrorType kind,
                                                       std::string param) {
  fHasError = true;
  auto& m = fMessages.Add(
      std::make_unique<TPSPascalCompilerError>(kind, std::string(module), std::move(param)));
  m.SetParserPos(*fScript);
  return m;
}

// Works after Compile has returned, since the tables live until the next compilation resets them.
// Only routines that entered fProcs are searched, and the first match gets the message; without a
// match nothing is recorded and the error flag stays as it was.
bool TPSPascalCompiler::ReportUnboundImport(std::string_view importDecl, std::string text) {
  for (const auto& p : fProcs) {
    if (!p->External) continue;
    const auto& external = static_cast<const TPSExternalProcedure&>(*p);
    const TPSRegProc& rp = *external.RegProc;
    if (rp.ImportDecl != importDecl) continue;
    fHasError = true;
    auto& m = fMessages.Add(
        std::make_unique<TPSPascalCompilerError>(ecCustomError, std::string(), std::move(text)));
    const TPSSourcePos at = rp.DeclaredAt.value_or(external.FirstUse);
    m.SetCustomPos(at.Pos, at.Row, at.Col);
    return true;
  }
  return false;
}

TPSPascalCompilerMessage& TPSPascalCompiler::MakeWarning(std::string_view module,
                                                         TPSPascalCompilerWarningType kind,
                                                         std::string param) {
  auto& m = fMessages.Add(
      std::make_unique<TPSPascalCompilerWarning>(kind, std::string(module), std::move(param)));
  m.SetParserPos(*fScript);
  return m;
}

TPSPascalCompilerMessage& TPSPascalCompiler::MakeHint(std::string_view module,
                                                      TPSPascalCompilerHintType kind,
                                                      std::string param) {
  auto& m = fMessages.Add(
      std::make_unique<TPSPascalCompilerHint>(kind, std::string(module), std::move(param)));
  m.SetParserPos(*fScript);
  return m;
}

bool TPSPascalCompiler::Fail(TPSPascalCompilerErrorType kind, std::string param) {
  // Only the first error is recorded: it ends the compilation, and what follows it (for example
  // the end of text after a lexical error) would only repeat it.
  if (!fSilent && !fHasError) MakeError({}, kind, std::move(param));
  return false;
}

bool TPSPascalCompiler::FailAt(const TPSSourcePos& at, TPSPascalCompilerErrorType kind,
                               std::string param) {
  if (!fSilent && !fHasError)
    MakeError({}, kind, std::move(param)).SetCustomPos(at.Pos, at.Row, at.Col);
  return false;
}

// The token is consumed only when it matches; otherwise it stays current.
bool TPSPascalCompiler::Expect(TPSTokenKind kind, TPSPascalCompilerErrorType error) {
  if (Tok() != kind) return Fail(error);
  Next();
  return true;
}

// Reads fP and not fScript, so while a declaration string is being read the position is one within
// that string.
TPSSourcePos TPSPascalCompiler::CurrentPos() const {
  return {static_cast<uint32_t>(fP->Position()), fP->Row(), fP->Col()};
}

// A refused level is taken back at once, so LeaveNesting must be called only after a true result.
// Level 400 still passes; level 401 fails.
bool TPSPascalCompiler::EnterNesting() {
  if (++fNestingDepth > kMaxNestingDepth) {
    --fNestingDepth;
    return Fail(ecCustomError, std::string(kNestingTooDeep));
  }
  return true;
}

// Leaves [out] untouched when there is no output.
bool TPSPascalCompiler::GetOutput(std::string& out) const {
  if (!fHasOutput) return false;
  out = fOutput;
  return true;
}

bool TPSPascalCompiler::GetDebugOutput(std::string& out) const {
  if (!fHasOutput) return false;
  out = fDebugOutput;
  return true;
}

// Walks the entries backwards so that the newest constant of a name wins. The pointer survives
// later additions, because fConsts never moves its elements, but not the next ResetTables.
TPSConstant* TPSPascalCompiler::FindConstant(std::string_view name) const {
  std::string upper = executor::FastUppercase(name);
  if (const std::span<const uint32_t> list = fConstIndex.Find(MakeHash(upper)); !list.empty())
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (fConsts[*it].ConstName.Name == upper) return &fConsts[*it];
  return nullptr;
}

// Each index holds positions in its table, so the two must be cleared together. Messages and
// output are not touched here.
void TPSPascalCompiler::ResetTables() {
  fTypes.clear();
  fTypeIndex.Clear();
  fUsedTypes.clear();
  fUsedTypeCount = 0;
  fProcs.clear();
  fInternalProcIndex.Clear();
  fRegProcs.clear();
  fRegProcIndex.Clear();
  fVars.clear();
  fVarIndex.Clear();
  fConsts.clear();
  fConstIndex.Clear();
  fClasses.clear();
  fClassIndex.Clear();
  fInterfaces.clear();
  fOpenArrayTypes.clear();
  fAnonymous.clear();
  fWiths.clear();
  fLoop = nullptr;
  fProc = nullptr;
  fNestingDepth = 0;
}

bool TPSPascalCompiler::Compile(std::string_view text) {
  if (fCompiling) return CompileNested(text);
  // With a limit of 48,000,000 bytes, a text of 1,000,000 bytes passes and one byte more throws.
  // The check comes before any clearing, so a refused text leaves the previous messages and output
  // in place.
  if (text.size() > executor::ScriptMemoryLimit() / kCompileBytesPerSourceByte)
    throw std::bad_alloc();
  fMessages.Clear();
  fOutput.clear();
  fDebugOutput.clear();
  fHasOutput = false;
  fHasError = false;
  fLexError = false;
  fIsUnit = false;
  fScript = &fParser;
  fP = &fParser;
  fSilent = false;
  ResetTables();
  RegistrationGroup = {};
  fParser.LoadText(std::string(text));
  fCompiling = true;
  bool ok = RunCompile();
  // Runs after a failed compilation too, and while fCompiling is still set, so a Compile call from
  // this hook would take the nested path.
  if (OnBeforeCleanup) OnBeforeCleanup(*this);
  fCompiling = false;
  return ok;
}

// A text compiled from inside the uses hook (a separately supplied unit) shares the tables of
// the compilation that is running; only the reading state is its own.
bool TPSPascalCompiler::CompileNested(std::string_view text) {
  TPSPascalParser nested;
  nested.SetOnLexError([this](TPSPascalParser&, TPSLexError error) {
    fLexError = true;
    Fail(ErrorTypeOfLexError(error));
  });
  nested.LoadText(std::string(text));
  TPSPascalParser* savedScript = fScript;
  TPSPascalParser* savedP = fP;
  TPSInternalProcedure* savedProc = fProc;
  uint32_t savedProcNo = fProcNo;
  uint32_t savedDepth = fStackDepth;
  TPSLoopState* savedLoop = fLoop;
  bool savedUnit = fIsUnit;
  bool savedLexError = fLexError;
  // These describe the code being generated around the hook call; they are set aside so that the
  // nested text starts without them, and come back below.
  auto savedWiths = std::move(fWiths);
  auto savedRanges = std::move(fJumpRanges);
  // Both pointers refer to a local parser, so they must be restored before this method returns.
  fScript = fP = &nested;
  fIsUnit = false;
  fLexError = false;
  fLoop = nullptr;
  // Only the top level is read: the predefined names already exist, and the final checks and the
  // output are left to the outer compilation. fHasError is not restored, so an error recorded in
  // the nested text also counts for the outer one.
  bool ok = ProcessTopLevel();
  fScript = savedScript;
  fP = savedP;
  fProc = savedProc;
  fProcNo = savedProcNo;
  fStackDepth = savedDepth;
  fLoop = savedLoop;
  fIsUnit = savedUnit;
  fLexError = savedLexError;
  fWiths = std::move(savedWiths);
  fJumpRanges = std::move(savedRanges);
  return ok;
}

// The main procedure must be added first, since ProcessTopLevel and FinishCompile find it as
// fProcs[0].
bool TPSPascalCompiler::RunCompile() {
  auto main = std::make_unique<TPSInternalProcedure>();
  main->ProcName.Set("!MAIN");
  fProcs.push_back(std::move(main));
  DeclarePredefined();
  if (OnUses) {
    // A registration error thrown by the host becomes an ordinary compiler error. A hook that
    // returns false ends the compilation with no message added here.
    try {
      if (!OnUses(*this, "SYSTEM")) return false;
    } catch (const std::exception& e) {
      return Fail(ecCustomError, e.what());
    }
  }
  if (!ProcessTopLevel()) return false;
  return FinishCompile();
}

bool TPSPascalCompiler::ProcessTopLevel() {
  int state = tsStart;
  auto& main = static_cast<TPSInternalProcedure&>(*fProcs[0]);
  for (;;) {
    bool interfacePart = state == tsInterface || state == tsInterfaceDecl;
    switch (Tok()) {
      case tkEOF:
        // Comes before the option test, because an error may have been recorded without stopping
        // the reader.
        if (fLexError || fHasError) return false;
        if (CompilerOptions & icAllowNoEnd) return true;
        return Fail(ecUnexpectedEndOfFile);
      case tkProgram:
        if (state != tsStart) return Fail(ecBeginExpected);
        Next();
        // The program name is checked for being an identifier and then dropped; the unit name
        // below is treated the same way.
        if (!Expect(tkIdentifier, ecIdentifierExpected) ||
            !Expect(tkSemicolon, ecSemicolonExpected))
          return false;
        state = tsProgram;
        break;
      case tkUnit:
        if (state != tsStart || !(CompilerOptions & icAllowUnit)) return Fail(ecBeginExpected);
        fIsUnit = true;
        Next();
        if (!Expect(tkIdentifier, ecIdentifierExpected) ||
            !Expect(tkSemicolon, ecSemicolonExpected))
          return false;
        state = tsUnit;
        break;
      case tkInterface:
        if (state != tsUnit) return Fail(ecBeginExpected);
        Next();
        state = tsInterface;
        break;
      case tkImplementation:
        if (!interfacePart) return Fail(ecBeginExpected);
        Next();
        state = tsImplementation;
        break;
      case tkUses:
        if (state != tsStart && state != tsProgram && state != tsUnit && state != tsInterface)
          return Fail(ecBeginExpected);
        if (!ReadUses()) return false;
        state = interfacePart ? tsInterfaceDecl : tsDecl;
        break;
      case tkProcedure:
      case tkFunction:
      case tkOpenBlock:
        if (!ReadProcedure(interfacePart)) return false;
        if (interfacePart) state = tsInterfaceDecl;
        break;
      case tkLabel:
      case tkVar:
      case tkConst:
      case tkType: {
        TPSTokenKind section = Tok();
        // Labels declared at the top level belong to the main procedure, also when a nested text
        // declares them; the null procedure makes the variables global.
        bool ok = section == tkLabel   ? ReadLabelSection(main)
                  : section == tkVar   ? ReadVarSection(nullptr)
                  : section == tkConst ? ReadConstSection()
                                       : ReadTypeSection();
        if (!ok) return false;
        state = interfacePart ? tsInterfaceDecl : tsDecl;
        break;
      }
      case tkBegin:
        return CompileMainBlock();
      case tkEnd:
        // A text that ends without a main block is accepted for a unit or with icAllowNoBegin.
        if (!(CompilerOptions & icAllowNoBegin) && !fIsUnit) return Fail(ecBeginExpected);
        Next();
        return Expect(tkPeriod, ecPeriodExpected);
      default:
        return Fail(ecBeginExpected);
    }
  }
}

// A label that is declared but never placed is an error even if no goto names it. PatchGotos
// depends on this, as it would otherwise compute a jump from the -1 of an unset position.
bool TPSPascalCompiler::CheckLabels(TPSInternalProcedure& proc) {
  for (auto& l : proc.Labels)
    if (l.CodePos < 0) return Fail(ecUnSetLabel, l.LabelName.Name);
  return true;
}

// Offsets count from the end of the four-byte operand. An operand at 10 with its target at 30 gets
// 30 - 14 = 16; a target at 4 gets -10, stored as F6 FF FF FF. The subtraction wraps in unsigned
// arithmetic, and the low byte is written first.
void TPSPascalCompiler::PatchGotos(TPSInternalProcedure& proc) {
  for (const auto& g : proc.Gotos) {
    auto target = static_cast<uint32_t>(proc.Labels[g.Label].CodePos);
    auto offset = static_cast<int32_t>(target - (g.OperandPos + 4));
    auto u = static_cast<uint32_t>(offset);
    for (int i = 0; i < 4; ++i)
      proc.Data[g.OperandPos + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  }
  proc.Gotos.clear();
}

bool TPSPascalCompiler::FinishCompile() {
  auto& main = static_cast<TPSInternalProcedure&>(*fProcs[0]);
  if (!CheckLabels(main)) return false;
  PatchGotos(main);
  for (auto& p : fProcs) {
    if (p->External) continue;
    auto& ip = static_cast<TPSInternalProcedure&>(*p);
    if (ip.Forwarded) return FailAt(ip.Where, ecUnsatisfiedForward, ip.ProcName.OrgName);
  }
  // The hook runs only once every forward declaration has its body, and before any output is
  // written. Its refusal adds no message here.
  if (OnVerifyProc) {
    for (auto& p : fProcs) {
      if (p->External) continue;
      auto& ip = static_cast<TPSInternalProcedure&>(*p);
      if (!OnVerifyProc(*this, ip, TypeSignature(ip.Decl))) return false;
    }
  }
  RecordUnusedGlobals();
  if (!WriteOutput()) return false;
  // Set last, so GetOutput and GetDebugOutput report nothing for a compilation that failed at any
  // earlier step.
  fHasOutput = true;
  return true;
}

void TPSPascalCompiler::RecordUnusedGlobals() {
  for (auto& v : fVars) {
    if (v->Used) continue;
    MakeHint({}, ehVariableNotUsed, v->VarName.Name)
        .SetCustomPos(v->Where.Pos, v->Where.Row, v->Where.Col);
  }
}

// The result comes first, or 0 for none, then one entry per parameter: @ for pmIn and ! for the
// other modes. A procedure with a pmIn parameter of type A and a var parameter of type B gives "0
// @A !B"; an untyped parameter leaves its mark alone.
std::string TPSPascalCompiler::TypeSignature(const TPSParametersDecl& decl) const {
  std::string s = decl.Result ? decl.Result->Name.Name : "0";
  for (const auto& p : decl.Params) {
    s += p.Mode == TPSParameterMode::pmIn ? " @" : " !";
    if (p.Type) s += p.Type->Name.Name;
  }
  return s;
}

}  // namespace tarvo::compiler
