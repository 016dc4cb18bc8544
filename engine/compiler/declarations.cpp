// The declarations of a script: uses clauses, const, var, type and label sections, and
// procedure and function declarations with forward, external and attributes.
#include <algorithm>
#include <exception>

#include "engine/compiler/codegen.h"
#include "engine/compiler/compiler.h"
#include "engine/executor/pshelpers.h"

namespace tarvo::compiler {

using executor::MakeHash;

namespace {

// Parses declaration sections from the parser's current token and enters what they declare into
// the compiler's tables: fConsts, fVars and fProcs, each with a hash index beside it. The section
// readers start on their keyword, check a name before entering it and return false as soon as
// something is wrong. A procedure is entered before its body is compiled, and fProc and fProcNo
// point at it while its locals, labels and body are read. FinishProcedure then settles labels and
// hints and clears fProc. The name lookups here also serve the expression reader.
constexpr std::string_view kResultName = "RESULT";

}  // namespace

// Tests the single namespace shared by global constants, variables, types, script procedures and
// registered routines. [upper] must already be uppercase and [hash] made from it, because names
// are compared exactly. RESULT counts as taken even when nothing declares it.
bool TPSPascalCompiler::IsGlobalNameTaken(uint32_t hash, std::string_view upper) const {
  if (upper == kResultName) return true;
  // Uses FindRegProcName rather than FindRegProc, so that a mere name test neither reads a pending
  // declaration nor records an error.
  if (FindTypeOldest(hash, upper) || FindInternalProc(hash, upper) >= 0 ||
      FindRegProcName(hash, upper))
    return true;
  for (uint32_t i : fVarIndex.Find(hash))
    if (fVars[i]->VarName.Name == upper) return true;
  for (uint32_t i : fConstIndex.Find(hash))
    if (fConsts[i].ConstName.Name == upper) return true;
  return false;
}

// Uses = USES ident {',' ident} ';'
bool TPSPascalCompiler::ReadUses() {
  Next();
  // Repeats are tracked for this one clause. TokenText is uppercase, so "uses Abc, ABC" fails on
  // the second name.
  std::vector<std::string> seen;
  for (;;) {
    if (Tok() != tkIdentifier) return Fail(ecIdentifierExpected);
    std::string name = fP->TokenText();
    if (name == "SYSTEM" || std::find(seen.begin(), seen.end(), name) != seen.end())
      return Fail(ecDuplicateIdentifier, name);
    seen.push_back(name);
    if (OnUses) {
      // An exception thrown by the hook becomes a compile error here instead of unwinding through
      // the compiler.
      try {
        if (!OnUses(*this, name)) return false;  // the host records its own error
      } catch (const std::exception& e) {
        return Fail(ecCustomError, e.what());
      }
    }
    Next();
    if (Tok() == tkSemicolon) break;
    // A wrong token after a name is reported as a missing semicolon, although a comma would do as
    // well. Expect also steps past the comma, so the loop restarts on the next name.
    if (!Expect(tkComma, ecSemicolonExpected)) return false;
  }
  Next();
  return true;
}

// ConstSection = CONST { ident '=' ConstExpression ';' }
bool TPSPascalCompiler::ReadConstSection() {
  Next();
  do {
    if (Tok() != tkIdentifier) return Fail(ecIdentifierExpected);
    TPSConstant c;
    c.ConstName.Set(fP->RawToken());
    c.Where = CurrentPos();
    if (IsGlobalNameTaken(c.ConstName.Hash, c.ConstName.Name))
      return Fail(ecDuplicateIdentifier, fP->RawToken());
    Next();
    if (!Expect(tkEqual, ecIsExpected)) return false;
    if (!ReadConstExpression(c.Value)) return false;
    if (!Expect(tkSemicolon, ecSemicolonExpected)) return false;
    // Entered once the value has been read, so a constant cannot appear in its own expression,
    // while later constants of the section can use it. The size before Add is the position the new
    // entry gets.
    fConstIndex.Add(c.ConstName.Hash, static_cast<uint32_t>(fConsts.size()));
    fConsts.Add(std::move(c));
  } while (Tok() == tkIdentifier);
  return true;
}

// VarSection = VAR { ident {',' ident} ':' Type ';' }
bool TPSPascalCompiler::ReadVarSection(TPSInternalProcedure* proc) {
  Next();
  do {
    std::vector<std::pair<TPSName, TPSSourcePos>> names;
    for (;;) {
      if (Tok() != tkIdentifier) return Fail(ecIdentifierExpected);
      TPSName n;
      n.Set(fP->RawToken());
      bool taken = false;
      // A local is checked against the procedure's own name, its parameters and its earlier
      // locals. The global tables are not consulted, so a local may hide a global;
      // ResolveIdentifier searches locals first.
      if (proc) {
        taken = n.Is(proc->ProcName.Hash, proc->ProcName.Name);
        for (auto& p : proc->Decl.Params)
          taken = taken || executor::FastUppercase(p.OrgName) == n.Name;
        for (auto& v : proc->ProcVars)
          taken = taken || v.VarName.Is(n.Hash, n.Name);
      } else {
        taken = IsGlobalNameTaken(n.Hash, n.Name);
      }
      // The names of the current group reach no table until their type is read, so "a, a: Integer"
      // has to be caught here.
      for (auto& earlier : names)
        taken = taken || earlier.first.Is(n.Hash, n.Name);
      if (taken) return Fail(ecDuplicateIdentifier, fP->RawToken());
      names.emplace_back(n, CurrentPos());
      Next();
      if (Tok() != tkComma) break;
      Next();
    }
    if (!Expect(tkColon, ecColonExpected)) return false;
    // The type is read once per group: in "a, b: array of Byte" both variables point at the same
    // TPSType, which makes them identical for var parameters.
    TPSType* t = ReadType({});
    if (!t) return false;
    UseType(t);
    for (auto& [name, where] : names) {
      TPSVar v;
      v.VarName = name;
      v.Type = t;
      v.Where = where;
      if (proc) {
        // The hook is given the index the variable is about to take, so it must run before
        // push_back. With two locals present, the next one is reported as 2.
        if (OnUseVariable)
          OnUseVariable(*this, 2, static_cast<uint32_t>(proc->ProcVars.size()),
                        static_cast<int32_t>(fProcNo), where.Pos, {});
        proc->ProcVars.push_back(std::move(v));
      } else {
        if (OnUseVariable)
          OnUseVariable(*this, 0, static_cast<uint32_t>(fVars.size()), -1, where.Pos, {});
        fVarIndex.Add(name.Hash, static_cast<uint32_t>(fVars.size()));
        fVars.push_back(std::make_unique<TPSVar>(std::move(v)));
      }
    }
    if (!Expect(tkSemicolon, ecSemicolonExpected)) return false;
  } while (Tok() == tkIdentifier);
  return true;
}

// TypeSection = TYPE { ident '=' Type ';' }
bool TPSPascalCompiler::ReadTypeSection() {
  Next();
  do {
    if (Tok() != tkIdentifier) return Fail(ecIdentifierExpected);
    // Copied because ReadType needs the spelling after Next has moved on. The reference [upper]
    // belongs to the parser and is read before that step.
    std::string written = fP->RawToken();
    const std::string& upper = fP->TokenText();
    if (IsGlobalNameTaken(MakeHash(upper), upper)) return Fail(ecDuplicateIdentifier, written);
    Next();
    if (!Expect(tkEqual, ecIsExpected)) return false;
    if (!ReadType(written)) return false;
    if (!Expect(tkSemicolon, ecSemicolonExpected)) return false;
  } while (Tok() == tkIdentifier);
  return true;
}

// LabelSection = LABEL ident {',' ident} ';'
bool TPSPascalCompiler::ReadLabelSection(TPSInternalProcedure& proc) {
  Next();
  for (;;) {
    if (Tok() != tkIdentifier) return Fail(ecIdentifierExpected);
    TPSLabel l;
    l.LabelName.Set(fP->RawToken());
    l.Where = CurrentPos();
    // Labels are compared with the labels of this procedure alone, so a label may share its name
    // with a variable or with a label elsewhere.
    for (auto& other : proc.Labels)
      if (other.LabelName.Is(l.LabelName.Hash, l.LabelName.Name))
        return Fail(ecDuplicateIdentifier, fP->RawToken());
    proc.Labels.push_back(std::move(l));
    Next();
    if (Tok() == tkSemicolon) break;
    if (!Expect(tkComma, ecCommaExpected)) return false;
  }
  Next();
  return true;
}

// Attributes = '[' ident ['(' ConstExpression {',' ...} ')'] ']' {...}
bool TPSPascalCompiler::ReadAttributes(std::vector<TPSAttribute>&) {
  // No attribute types are registered by this system's hosts, so every attribute name is
  // unknown.
  Next();
  if (Tok() != tkIdentifier) return Fail(ecIdentifierExpected);
  return Fail(ecUnknownIdentifier, fP->RawToken());
}

// ParameterList = '(' [ Group {';' Group} ] ')'; Group = [CONST|VAR|OUT] ident {',' ident} ':' Type
bool TPSPascalCompiler::ReadParameterList(TPSParametersDecl& decl) {
  Next();
  while (Tok() != tkCloseRound) {
    auto mode = TPSParameterMode::pmIn;
    // CONST leaves the mode at pmIn, so a const parameter is handled exactly like one without a
    // modifier.
    if (Tok() == tkConst) {
      Next();
    } else if (Tok() == tkVar) {
      mode = TPSParameterMode::pmInOut;
      Next();
    } else if (Tok() == tkOut) {
      mode = TPSParameterMode::pmOut;
      Next();
    }
    // Remembers where the group starts, since its type comes after its names. In "(a, b: Integer;
    // var c: Byte)" it is 0 and then 2, so the loop below types a and b first and c afterwards.
    size_t first = decl.Params.size();
    for (;;) {
      if (Tok() != tkIdentifier) return Fail(ecIdentifierExpected);
      for (auto& p : decl.Params)
        if (executor::FastUppercase(p.OrgName) == fP->TokenText())
          return Fail(ecDuplicateIdentifier, fP->RawToken());
      TPSParameterDecl d;
      d.OrgName = fP->RawToken();
      d.Mode = mode;
      d.Where = CurrentPos();
      decl.Params.push_back(std::move(d));
      Next();
      if (Tok() != tkComma) break;
      Next();
    }
    if (!Expect(tkColon, ecColonExpected)) return false;
    TPSType* t = ReadType({});
    if (!t) return false;
    UseType(t);
    for (size_t i = first; i < decl.Params.size(); ++i)
      decl.Params[i].Type = t;
    if (Tok() == tkCloseRound) break;
    if (!Expect(tkSemicolon, ecSemicolonExpected)) return false;
    // A semicolon promises another group, so "(a: Integer;)" is rejected although "()" is
    // accepted.
    if (Tok() == tkCloseRound) return Fail(ecIdentifierExpected);
  }
  Next();
  return true;
}

// Header = (PROCEDURE | FUNCTION) ident [ParameterList] [':' Type] ';'
bool TPSPascalCompiler::ReadProcedureHeader(TPSName& name, TPSParametersDecl& decl, bool isFunction,
                                            TPSSourcePos& where) {
  Next();
  if (Tok() != tkIdentifier) return Fail(ecIdentifierExpected);
  name.Set(fP->RawToken());
  where = CurrentPos();
  Next();
  if (Tok() == tkOpenRound && !ReadParameterList(decl)) return false;
  if (isFunction) {
    if (!Expect(tkColon, ecColonExpected)) return false;
    decl.Result = ReadType({});
    if (!decl.Result) return false;
    UseType(decl.Result);
  }
  return Expect(tkSemicolon, ecSemicolonExpected);
}

// Returns an index into fProcs, or -1. The cast relies on fInternalProcIndex holding script
// procedures alone; the external entries that UseProc appends to fProcs must not be indexed here.
// The newest match wins.
int32_t TPSPascalCompiler::FindInternalProc(uint32_t hash, std::string_view upper) const {
  if (const std::span<const uint32_t> list = fInternalProcIndex.Find(hash); !list.empty())
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (static_cast<TPSInternalProcedure&>(*fProcs[*it]).ProcName.Name == upper)
        return static_cast<int32_t>(*it);
  return -1;
}

TPSRegProc* TPSPascalCompiler::FindRegProcName(uint32_t hash, std::string_view upper) const {
  if (const std::span<const uint32_t> list = fRegProcIndex.Find(hash); !list.empty())
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (fRegProcs[*it]->ProcName.Name == upper) return fRegProcs[*it].get();
  return nullptr;
}

// The lookup for actual use: a routine whose declaration is still pending is read now, at its
// first use. Null means either an unknown name, with no error recorded, or a declaration that
// failed to read, with one recorded.
TPSRegProc* TPSPascalCompiler::FindRegProc(uint32_t hash, std::string_view upper) {
  TPSRegProc* rp = FindRegProcName(hash, upper);
  if (rp == nullptr || !rp->Pending) return rp;
  // Fetched before ReadPending, so that the message below does not have to look at Pending after
  // that call.
  const bool full = rp->Pending->FullGrammar;
  if (ReadPending(*rp)) return rp;
  Fail(ecCustomError,
       "Unable to register function " + (full ? rp->Declaration : rp->ProcName.OrgName));
  return nullptr;
}

// Procedure = [Attributes] Header ( EXTERNAL 'text' ';' | FORWARD ';' | [EXPORT ';'] Body )
bool TPSPascalCompiler::ReadProcedure(bool interfacePart) {
  std::vector<TPSAttribute> attrs;
  if (Tok() == tkOpenBlock && !ReadAttributes(attrs)) return false;
  if (Tok() != tkProcedure && Tok() != tkFunction) return Fail(ecBeginExpected);
  bool isFunction = Tok() == tkFunction;
  TPSName name;
  TPSParametersDecl decl;
  TPSSourcePos where;
  {
    // The name is checked before the parameters are read, where the message belongs.
    TPSPascalParser& p = *fP;
    Next();
    if (Tok() != tkIdentifier) return Fail(ecIdentifierExpected);
    name.Set(p.RawToken());
    where = CurrentPos();
  }
  int32_t forwardNo = FindInternalProc(name.Hash, name.Name);
  TPSInternalProcedure* forward = nullptr;
  // A name that is already taken is acceptable in one case: it belongs to a forward declaration
  // still waiting for its body. Forwarded is cleared when the body arrives, so a second body ends
  // in the duplicate error.
  if (forwardNo >= 0 && static_cast<TPSInternalProcedure&>(*fProcs[forwardNo]).Forwarded)
    forward = static_cast<TPSInternalProcedure*>(fProcs[forwardNo].get());
  else if (IsGlobalNameTaken(name.Hash, name.Name))
    return Fail(ecDuplicateIdentifier, name.Name);
  Next();
  if (Tok() == tkOpenRound && !ReadParameterList(decl)) return false;
  if (isFunction) {
    if (!Expect(tkColon, ecColonExpected)) return false;
    decl.Result = ReadType({});
    if (!decl.Result) return false;
    UseType(decl.Result);
  }
  if (!Expect(tkSemicolon, ecSemicolonExpected)) return false;

  if (Tok() == tkExternal && !forward) {
    Next();
    if (Tok() != tkString) return Fail(ecStringExpected);
    // Drops the quote at each end of the raw token: 'abc' has five characters, and substr(1, 3)
    // leaves abc.
    std::string text = fP->RawToken().substr(1, fP->RawToken().size() - 2);
    if (!OnExternalProc) return Fail(ecSemicolonExpected);
    TPSRegProc* rp = OnExternalProc(*this, decl, name.Name, text);
    if (!rp) return Fail(ecCustomError, {});
    rp->DeclaredAt = where;
    Next();
    return Expect(tkSemicolon, ecSemicolonExpected);
  }
  // In an interface part a bare header counts as a forward declaration, so no FORWARD word is read
  // there. Declaring the same procedure forward twice fails.
  if (Tok() == tkForward || interfacePart) {
    if (forward) return Fail(ecBeginExpected);
    if (!interfacePart) {
      Next();
      if (!Expect(tkSemicolon, ecSemicolonExpected)) return false;
    }
    auto proc = std::make_unique<TPSInternalProcedure>();
    proc->ProcName = name;
    proc->Decl = std::move(decl);
    proc->Forwarded = true;
    proc->Where = where;
    proc->Attributes = std::move(attrs);
    fInternalProcIndex.Add(name.Hash, static_cast<uint32_t>(fProcs.size()));
    fProcs.push_back(std::move(proc));
    return true;
  }
  TPSInternalProcedure* proc = forward;
  if (proc) {
    // The body must repeat the forward header. Its declaration then replaces the stored one, so
    // the body sees the parameter names written here.
    if (!proc->Decl.Same(decl)) return Fail(ecForwardParameterMismatch);
    proc->Forwarded = false;
    proc->Decl = std::move(decl);
  } else {
    auto created = std::make_unique<TPSInternalProcedure>();
    created->ProcName = name;
    created->Decl = std::move(decl);
    created->Where = where;
    created->Attributes = std::move(attrs);
    proc = created.get();
    forwardNo = static_cast<int32_t>(fProcs.size());
    // Indexed before the body is read, which lets the procedure call itself.
    fInternalProcIndex.Add(name.Hash, static_cast<uint32_t>(fProcs.size()));
    fProcs.push_back(std::move(created));
  }
  if (Tok() == tkExport) {
    Next();
    if (!Expect(tkSemicolon, ecSemicolonExpected)) return false;
  }
  // From here to FinishProcedure, ResolveIdentifier uses fProc to find parameters, locals and
  // Result, and MakeVarRef reports fProcNo to the hook. Both must be set before the first section
  // is read.
  fProc = proc;
  fProcNo = static_cast<uint32_t>(forwardNo);
  if (OnUseVariable)
    for (size_t i = 0; i < proc->Decl.Params.size(); ++i)
      OnUseVariable(*this, 1, static_cast<uint32_t>(i), forwardNo, proc->Decl.Params[i].Where.Pos,
                    {});
  while (Tok() == tkVar || Tok() == tkLabel) {
    bool ok = Tok() == tkVar ? ReadVarSection(proc) : ReadLabelSection(*proc);
    if (!ok) return false;
  }
  if (Tok() != tkBegin) return Fail(ecBeginExpected);
  if (!ReadProcedureBody(*proc)) return false;
  return FinishProcedure(*proc);
}

// Runs after the body, when the uses of its variables and labels are known. Labels are checked
// before gotos are patched, so patching is not reached if a label is bad.
bool TPSPascalCompiler::FinishProcedure(TPSInternalProcedure& proc) {
  if (!CheckLabels(proc)) return false;
  PatchGotos(proc);
  // Hints point at the declaration, not at the current token, which by now lies past the body.
  for (auto& v : proc.ProcVars)
    if (!v.Used)
      MakeHint({}, ehVariableNotUsed, v.VarName.Name)
          .SetCustomPos(v.Where.Pos, v.Where.Row, v.Where.Col);
  if (proc.Decl.Result && !proc.ResultUsed)
    MakeHint({}, ehVariableNotUsed, "Result")
        .SetCustomPos(proc.Where.Pos, proc.Where.Row, proc.Where.Col);
  fProc = nullptr;
  return true;
}

}  // namespace tarvo::compiler
