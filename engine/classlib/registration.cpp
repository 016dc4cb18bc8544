// Registration of class tables with the compiler and the run-time class registry.
#include "engine/classlib/registration.h"

#include <algorithm>
#include <string>

#include "engine/classlib/errors.h"
#include "engine/compiler/types.h"
#include "engine/executor/pshelpers.h"

namespace tarvo::classlib {

namespace {

// Members no script can name: how the registry keeps each class's instance maker.
constexpr std::string_view kNewInstanceMember = "!NEWINSTANCE";

// Feeds class tables to both sides of the engine: CompileClass declares a table's members to the
// compiler, and ExecClass binds the same members in the run-time registry. A method's run-time
// name is cut out of its declaration by DeclaredName, so the table holds it only once. NewObjectOf
// later creates objects through the instance maker that ExecClass stored.
bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

void RegisterMethod(executor::TPSRuntimeClass& cls, const TMethodDef& m) {
  const std::string_view name = DeclaredName(m.Decl);
  switch (m.Binding) {
    case TBinding::Static:
      cls.RegisterMethod(name, m.Call);
      break;
    case TBinding::Virtual:
      cls.RegisterVirtualMethod(name, m.Call);
      break;
    case TBinding::Constructor:
      cls.RegisterConstructor(name, m.Create);
      break;
    case TBinding::VirtualConstructor:
      cls.RegisterVirtualConstructor(name, m.Create);
      break;
    default:
      break;
  }
}

void RegisterProperty(executor::TPSRuntimeClass& cls, const TPropertyDef& p) {
  if (p.Binding == TBinding::Accessor) cls.RegisterPropertyHelper(p.Read, p.Write, p.Name);
  if (p.Binding == TBinding::Event)
    cls.RegisterEventPropertyHelper(p.EventRead, p.EventWrite, p.Name);
}

}  // namespace

// Skips the first word and returns the second as a view into decl, which must outlive it. In
// "function TokenInt:LongInt" the first loop stops at 8, the name starts at 9 and ends before the
// colon at 17. A text with fewer than two words gives an empty view.
std::string_view DeclaredName(std::string_view decl) {
  size_t pos = decl.find_first_not_of(' ');
  while (pos < decl.size() && IsNameChar(decl[pos]))
    ++pos;
  pos = decl.find_first_not_of(' ', pos);
  if (pos == std::string_view::npos) return {};
  size_t end = pos;
  while (end < decl.size() && IsNameChar(decl[end]))
    ++end;
  return decl.substr(pos, end - pos);
}

namespace {

// The table's methods, properties, default property and member descriptions, as one deferred
// declaration of the class.
void DeclareMembersOf(compiler::TPSCompileTimeClass& cl, const TClassDef& def) {
  for (const TMethodDef& m : def.Methods)
    cl.DeclareMethod(m.Decl);
  for (const TPropertyDef& p : def.Properties)
    cl.DeclareProperty(p.Name, p.Types, p.Access);
  if (!def.DefaultProperty.empty()) cl.SetDefaultProperty(def.DefaultProperty);
  for (const TDocDef& d : def.Docs)
    if (!d.Name.empty()) cl.Describe(d.Name, d.Doc);
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && executor::FastUppercase(a) == executor::FastUppercase(b);
}

// True when the default property of [def] is sure to be found once its members are declared:
// the class has no members yet, no method of the table has the name, and the first property
// of the name has index parameters and types that are all known now. Anything else is
// declared at once, so that a faulty table raises while it is registered.
bool DefaultPropertyResolves(compiler::TPSPascalCompiler& comp,
                             const compiler::TPSCompileTimeClass& cl, const TClassDef& def) {
  if (!cl.HasNoMembers()) return false;
  for (const TMethodDef& m : def.Methods)
    if (SameName(DeclaredName(m.Decl), def.DefaultProperty)) return false;
  for (const TPropertyDef& p : def.Properties) {
    if (!SameName(p.Name, def.DefaultProperty)) continue;
    size_t words = 0;
    for (size_t at = p.Types.find_first_not_of(' '); at != std::string_view::npos;
         at = p.Types.find_first_not_of(' ', at)) {
      const size_t end = std::min(p.Types.find(' ', at), p.Types.size());
      if (comp.LookupType(p.Types.substr(at, end - at)) == nullptr) return false;
      ++words;
      at = end;
    }
    return words >= 2;
  }
  return false;
}

}  // namespace

void CompileClass(compiler::TPSPascalCompiler& comp, const TClassDef& def) {
  compiler::TPSCompileTimeClass* parent =
      def.Parent.empty() ? nullptr : comp.LookupClass(def.Parent);
  compiler::TPSCompileTimeClass* cl = comp.DeclareClass(parent, def.Name);
  if (def.Options & coReplaceParent) cl->Parent = parent;
  cl->Abstract = (def.Options & coAbstract) != 0;
  for (const TDocDef& d : def.Docs)
    if (d.Name.empty()) cl->ClassType->Doc = d.Doc;
  const bool memberDocs = std::any_of(def.Docs.begin(), def.Docs.end(),
                                      [](const TDocDef& d) { return !d.Name.empty(); });
  if (def.Methods.empty() && def.Properties.empty() && def.DefaultProperty.empty() && !memberDocs)
    return;  // a class named ahead of its members
  // Scripts name few of the library's classes: the members are read when one is looked at.
  if (def.DefaultProperty.empty() || DefaultPropertyResolves(comp, *cl, def)) {
    cl->DeferMembers([def](compiler::TPSCompileTimeClass& c) { DeclareMembersOf(c, def); });
  } else {
    DeclareMembersOf(*cl, def);
  }
}

void ExecClass(executor::TPSRuntimeClassImporter& ri, const TClassDef& def) {
  if (def.Info == nullptr) return;
  // The members are bound when a script's member, or a new object, first needs them.
  ri.Add(*def.Info, def.Name).DeferMembers([def](executor::TPSRuntimeClass& cls) {
    if (def.NewInstance != nullptr) cls.RegisterConstructor(kNewInstanceMember, def.NewInstance);
    for (const TMethodDef& m : def.Methods)
      RegisterMethod(cls, m);
    for (const TPropertyDef& p : def.Properties)
      RegisterProperty(cls, p);
  });
}

void DeclareTypes(compiler::TPSPascalCompiler& comp, std::span<const TTypeDef> types) {
  for (const TTypeDef& t : types)
    comp.DeclareTypeText(t.Name, t.Text)->Doc = t.Doc;
}

void DeclareRoutines(compiler::TPSPascalCompiler& comp, std::span<const TRoutineDef> routines) {
  for (const TRoutineDef& r : routines)
    comp.DeclareFunctionLater(r.Decl)->Doc = r.Doc;
}

void BindRoutines(executor::TPSExec& exec, std::span<const TRoutineDef> routines) {
  for (const TRoutineDef& r : routines)
    exec.AddNativeFunction(executor::FastUppercase(DeclaredName(r.Decl)), r.Call);
}

void DeclareClassName(compiler::TPSPascalCompiler& comp, std::string_view name) {
  comp.DeclareClass(nullptr, name);
}

void CompileAddedProperty(compiler::TPSPascalCompiler& comp, std::string_view className,
                          const TPropertyDef& def, std::string_view doc) {
  compiler::TPSCompileTimeClass* cl = comp.LookupClass(className);
  if (cl == nullptr) return;
  cl->DeferMembers([def, doc](compiler::TPSCompileTimeClass& c) {
    c.DeclareProperty(def.Name, def.Types, def.Access);
    if (!doc.empty()) c.Describe(def.Name, doc);
  });
}

void CompileAddedMethod(compiler::TPSPascalCompiler& comp, std::string_view className,
                        const TMethodDef& def) {
  if (compiler::TPSCompileTimeClass* cl = comp.LookupClass(className))
    cl->DeferMembers([def](compiler::TPSCompileTimeClass& c) { c.DeclareMethod(def.Decl); });
}

void ExecAddedMethod(executor::TPSRuntimeClassImporter& ri, std::string_view className,
                     const TMethodDef& def) {
  if (executor::TPSRuntimeClass* cls = ri.FindClass(className))
    cls->DeferMembers([def](executor::TPSRuntimeClass& c) { RegisterMethod(c, def); });
}

void ExecAddedProperty(executor::TPSRuntimeClassImporter& ri, std::string_view className,
                       const TPropertyDef& def) {
  if (executor::TPSRuntimeClass* cls = ri.FindClass(className))
    cls->DeferMembers([def](executor::TPSRuntimeClass& c) { RegisterProperty(c, def); });
}

executor::TPSObject* NewObjectOf(executor::TPSExec& exec, const executor::TPSRuntimeClass& cls) {
  const executor::TPSRuntimeMember* maker = cls.FindMember(kNewInstanceMember);
  if (maker == nullptr)
    throw EAbstractError("Cannot create an object of the abstract class " +
                         std::string(cls.Info().Name));
  // The maker receives the class asked for and an empty argument list, so it must not read
  // arguments.
  return executor::AsObject(maker->Constructor(exec, cls, {}));
}

}  // namespace tarvo::classlib
