// The run-time class registry, the "class:" special handler and its member routines, and
// host event handlers that run script procedures.
#include "engine/executor/classes.h"

#include <array>
#include <cstring>

#include "engine/executor/exec.h"
#include "engine/executor/hostcalls.h"
#include "engine/executor/pshelpers.h"
#include "engine/executor/valuemem.h"

namespace tarvo::executor {

using enum TIFException;

// ---- registry ----

TPSRuntimeClass::TPSRuntimeClass(const TPSClassInfo& info, std::string_view name)
    : info_(&info), name_(FastUppercase(name.empty() ? info.Name : name)), hash_(MakeHash(name_)) {}

void TPSRuntimeClass::DeferMembers(TPSMemberRegistration add) {
  deferred_.push_back(std::move(add));
}

// Kept registrations call the Register functions, which go through Add, and Add calls back here.
// The registering_ flag ends that recursion: the nested call returns at once and the outer one
// carries on with the queue.
void TPSRuntimeClass::RegisterDeferred() const {
  if (deferred_.empty() || registering_) return;
  // Clears the flag on every way out, including a registration that throws. A flag left set would
  // turn each later call into a no-op and hide whatever is still queued.
  struct Done {
    bool& Flag;
    ~Done() { Flag = false; }
  } done{registering_};
  registering_ = true;
  auto* self = const_cast<TPSRuntimeClass*>(this);
  deferred_.RunAll([self](TPSMemberRegistration& add) { add(*self); });
}

TPSRuntimeMember& TPSRuntimeClass::Add(std::string_view name, TPSMemberKind kind) {
  // Runs the queue before the new member is appended. FindMember returns the first match, so a
  // kept member wins over one registered later under the same name.
  RegisterDeferred();
  auto m = std::make_unique<TPSRuntimeMember>();
  m->Name = FastUppercase(name);
  m->NameHash = MakeHash(m->Name);
  m->Kind = kind;
  members_.push_back(std::move(m));
  return *members_.back();
}

void TPSRuntimeClass::RegisterMethod(std::string_view name, TPSNativeCall call) {
  Add(name, TPSMemberKind::Method).Call = call;
}
void TPSRuntimeClass::RegisterVirtualMethod(std::string_view name, TPSNativeCall call) {
  Add(name, TPSMemberKind::VirtualMethod).Call = call;
}
void TPSRuntimeClass::RegisterConstructor(std::string_view name, TPSConstructorCall call) {
  Add(name, TPSMemberKind::Constructor).Constructor = call;
}
void TPSRuntimeClass::RegisterVirtualConstructor(std::string_view name, TPSConstructorCall call) {
  Add(name, TPSMemberKind::VirtualConstructor).Constructor = call;
}
// Either accessor may be null. Script access in that direction then makes AccessProperty return
// false, which is how a read-only or write-only property is expressed.
void TPSRuntimeClass::RegisterPropertyHelper(TPSNativeCall read, TPSNativeCall write,
                                             std::string_view name) {
  TPSRuntimeMember& m = Add(name, TPSMemberKind::Property);
  m.Call = read;
  m.Call2 = write;
}
void TPSRuntimeClass::RegisterEventPropertyHelper(TPSEventRead read, TPSEventWrite write,
                                                  std::string_view name) {
  TPSRuntimeMember& m = Add(name, TPSMemberKind::EventProperty);
  m.EventRead = read;
  m.EventWrite = write;
}

// The name must already be upper case, because it is compared exactly with the stored one. Only
// this class's own members are searched, not those of its parents, and the earliest registration
// wins, the reverse of FindClass.
const TPSRuntimeMember* TPSRuntimeClass::FindMember(std::string_view upperName) const {
  RegisterDeferred();
  uint32_t hash = MakeHash(upperName);
  for (const auto& m : members_)
    if (m->NameHash == hash && m->Name == upperName) return m.get();
  return nullptr;
}

TPSRuntimeClass& TPSRuntimeClassImporter::Add(const TPSClassInfo& info, std::string_view name) {
  classes_.push_back(std::make_unique<TPSRuntimeClass>(info, name));
  return *classes_.back();
}

TPSRuntimeClass* TPSRuntimeClassImporter::FindClass(std::string_view name) const {
  const uint32_t hash = MakeUpperHash(name);
  // Searches from the newest entry down, so registering a name again shadows the older class
  // without removing it. Procedures bound to the older one keep valid pointers.
  for (size_t i = classes_.size(); i-- > 0;)
    if (classes_[i]->NameHash() == hash && IsUppercaseOf(classes_[i]->Name(), name))
      return classes_[i].get();
  return nullptr;
}

TPSRuntimeClass* TPSRuntimeClassImporter::FindClassOf(const TPSClassInfo& info) const {
  // The parent chain is the outer loop, so the nearest ancestor wins over a more recently
  // registered but more distant one. Registration order matters only between entries that share
  // the same info. Identity is the address of the TPSClassInfo, not its name, so a class must hand
  // out the same info object each time.
  for (const TPSClassInfo* c = &info; c != nullptr; c = c->Parent)
    for (size_t i = classes_.size(); i-- > 0;)
      if (&classes_[i]->Info() == c) return classes_[i].get();
  return nullptr;
}

bool InheritsFrom(const TPSClassInfo& info, const TPSClassInfo& ancestor) {
  for (const TPSClassInfo* c = &info; c != nullptr; c = c->Parent)
    if (c == &ancestor) return true;
  return false;
}

const TPSTypeRec* TPSExecClassHost::TypeByNumber(uint32_t typeNo) const {
  // An unknown number gives nullptr rather than an error; the "is" operator in compare.cpp turns
  // that into a type mismatch.
  return typeNo < exec_.Types().size() ? exec_.Types()[typeNo].get() : nullptr;
}

bool TPSExecClassHost::IsInstanceOf(void* object, const TPSTypeRec_Class& type) const {
  const TPSRuntimeClassImporter* importer = exec_.ClassImporter();
  const TPSRuntimeClass* cls = importer ? importer->FindClass(type.ClassName) : nullptr;
  // The object must not be nil here, since AsObject would return nullptr and the result is
  // dereferenced; the "is" test checks for nil first. A type whose class name is not registered
  // matches no object.
  return cls != nullptr && InheritsFrom(AsObject(object)->ClassInfo(), cls->Info());
}

IPSInterface* TPSExecClassHost::GetObjectInterface(void* object, const TPSGuid& iid) const {
  return AsObject(object)->GetInterface(iid);
}

// The address of this function has a meaning of its own: CallMethod compares a member's Call with
// it to let a call on nil succeed. A class that wants that behaviour has to register this very
// function.
bool FreeObjectCall(TPSExec&, void* self, std::span<const TPSValueRef>, TPSValueRef) {
  FreeObjectLater(AsObject(self));
  return true;
}

void BindVarToObject(TPSOwnedValue* var, TPSObject* object) {
  if (var == nullptr || var->Type()->BaseType != TPSBaseType::Class) return;
  // The host keeps the object; the script may not free it.
  if (object != nullptr) object->SetPart();
  // ObjectValue gives nil for a null object, so passing none clears the variable.
  StoreAs<void*>(var->Data(), ObjectValue(object));
}

namespace {

// The Class value in [slot] (behind a Pointer when passed by reference); nil for anything else.
void* ClassSlotValue(const TPSValueRef& slot) {
  TPSValueRef v = Deref(slot.Data, slot.Type);
  return v.Type && v.Type->BaseType == TPSBaseType::Class ? LoadAs<void*>(v.Data) : nullptr;
}

// The object a member call works on. Raises "Null Pointer Exception" for anything but a Class
// value and for nil, EObjectFreed for an object that is gone.
TPSObject* MemberObject(TPSExec& exec, const TPSValueRef& slot) {
  void* object = ClassSlotValue(slot);
  if (object == nullptr) exec.RaiseError(erNullPointerException);
  // For nil this yields nullptr after the error was raised. CallMethod then returns true, so that
  // the raised error stands instead of a plain "could not call".
  return AsObject(object);
}

// The script's member declaration after the class and member names.
struct MemberDecl {
  uint8_t Convention;
  bool HasResult;
  size_t ParamCount;
};

// The layout is a convention byte, a result flag, then one byte per parameter. For example, the
// four bytes 0, 1, 0, 1 give HasResult true and ParamCount 2. Anything shorter than two bytes
// counts as no result and no parameters.
MemberDecl MethodShape(std::string_view rest) {
  MemberDecl d{0, false, 0};
  if (rest.size() >= 2) {
    d.Convention = static_cast<uint8_t>(rest[0]);
    d.HasResult = rest[1] != 0;
    d.ParamCount = rest.size() - 2;
  }
  return d;
}

// For "class:TFoo|Bar|xyz" this returns "xyz", and with fewer than two bars an empty view. Only
// the first two bars separate, so a later byte that happens to equal '|' stays part of the rest.
// The view points into ProcDecl and must not outlive it.
std::string_view DeclRest(const TPSExternalProcRec& proc) {
  std::string_view decl = proc.ProcDecl;
  size_t first = decl.find('|');
  size_t second = first == std::string_view::npos ? first : decl.find('|', first + 1);
  return second == std::string_view::npos ? std::string_view() : decl.substr(second + 1);
}

// Valid only for procedures that BindMember tied to a registered member. For a published property
// Extra1 points to a TPSPublishedProperty instead, so CallPublishedProperty does its own cast.
const TPSRuntimeMember& BoundMember(const TPSExternalProcRec& proc) {
  return *static_cast<const TPSRuntimeMember*>(proc.Extra1);
}

// The member a virtual call reaches: the one the object's own registered class declares
// under the same name, else the one bound at load time.
const TPSRuntimeMember& VirtualTarget(TPSExec& exec, TPSObject* self, const TPSRuntimeMember& m) {
  if (m.Kind != TPSMemberKind::VirtualMethod || exec.ClassImporter() == nullptr) return m;
  // FindClassOf may skip unregistered classes, so the walk jumps to the class it found before
  // moving to the parent. With an unregistered C under registered B under registered A, the first
  // round looks at B and the second at A. A member of the same name that is not a VirtualMethod is
  // passed over.
  for (const TPSClassInfo* c = &self->ClassInfo(); c != nullptr; c = c->Parent) {
    const TPSRuntimeClass* cls = exec.ClassImporter()->FindClassOf(*c);
    if (cls == nullptr) break;
    const TPSRuntimeMember* own = cls->FindMember(m.Name);
    if (own != nullptr && own->Kind == TPSMemberKind::VirtualMethod) return *own;
    c = &cls->Info();
  }
  return m;
}

bool CallMethod(TPSExec& exec, TPSExternalProcRec& proc, TPSStack&, TPSStack& stack) {
  MemberDecl d = MethodShape(DeclRest(proc));
  // From the top, the stack holds the result if there is one, then the object, then the
  // parameters. With a result, the object is at -2 and the parameters start at -3; without one,
  // they are at -1 and -2.
  const int64_t objectAt = d.HasResult ? -2 : -1;
  TPSArgList args;
  if (!CollectArgs(stack, objectAt - 1, d.ParamCount, args)) return false;
  const TPSRuntimeMember& bound = BoundMember(proc);
  // Has to come before MemberObject, which raises an error for nil.
  if (bound.Call == FreeObjectCall && ClassSlotValue(stack.Ref(objectAt)) == nullptr) return true;
  TPSObject* self = MemberObject(exec, stack.Ref(objectAt));
  if (self == nullptr) return true;
  TPSValueRef result = d.HasResult ? stack.Ref(-1) : TPSValueRef{nullptr, nullptr};
  const TPSRuntimeMember& m = VirtualTarget(exec, self, bound);
  // The native call receives the Class value, not the object's address, and has to resolve it with
  // AsObject as FreeObjectCall does.
  return m.Call(exec, self->ClassValue(), args.View(), result);
}

bool CallConstructor(TPSExec& exec, TPSExternalProcRec& proc, TPSStack&, TPSStack& stack) {
  MemberDecl d = MethodShape(DeclRest(proc));
  TPSArgList args;
  // The result variable is at -1, the number of the class type at -2, and the parameters start at
  // -3. The count check covers the first two slots, which are read directly below.
  if (stack.Count() < 2 || !CollectArgs(stack, -3, d.ParamCount, args)) return false;
  const uint32_t typeNo = stack.GetUInt(-2);
  // The class the declaration was bound to is only the default. If the type number names a
  // registered class, that one is built, so a constructor declared on an ancestor can create the
  // descendant the script named.
  const auto* cls = static_cast<const TPSRuntimeClass*>(proc.Extra2);
  if (typeNo < exec.Types().size() && exec.Types()[typeNo]->BaseType == TPSBaseType::Class &&
      exec.ClassImporter() != nullptr) {
    const auto& ct = static_cast<const TPSTypeRec_Class&>(*exec.Types()[typeNo]);
    if (const TPSRuntimeClass* named = exec.ClassImporter()->FindClass(ct.ClassName)) cls = named;
  }
  void* object = BoundMember(proc).Constructor(exec, *cls, args.View());
  TPSValueRef result = Deref(stack.Ref(-1).Data, stack.Ref(-1).Type);
  if (result.Type->BaseType != TPSBaseType::Class) return false;
  StoreAs<void*>(result.Data, object);
  return true;
}

// The object slot of a property access: not a Class value is "Null Pointer Exception", a nil
// one makes the call fail.
bool PropertyObject(TPSExec& exec, const TPSValueRef& slot, TPSObject*& out) {
  TPSValueRef v = Deref(slot.Data, slot.Type);
  if (v.Type == nullptr || v.Type->BaseType != TPSBaseType::Class) {
    exec.RaiseError(erNullPointerException);
    // True with a null object means that the error is already raised. Callers therefore test the
    // return value first, then the object, and leave with true in this case.
    out = nullptr;
    return true;
  }
  out = AsObject(LoadAs<void*>(v.Data));
  return out != nullptr;
}

// Slots a property access uses: the value and the index values.
size_t PropertySlots(const TPSExternalProcRec& proc) {
  std::string_view rest = DeclRest(proc);
  // The unsigned cast keeps a count above 127 from turning negative where char is signed. Without
  // a count there is just the value and no index.
  return rest.empty() ? 1 : static_cast<uint8_t>(rest[0]);
}

// Reads or writes a property through [read]/[write]; [proc].Extra2 is non-null for a read.
bool AccessProperty(TPSExec& exec, TPSExternalProcRec& proc, TPSStack& stack, TPSNativeCall read,
                    TPSNativeCall write) {
  // Keeps slots - 1 below from wrapping round to a huge number when the count byte is 0.
  const size_t slots = std::max<size_t>(PropertySlots(proc), 1);
  const bool isRead = proc.Extra2 != nullptr;
  TPSArgList args;
  TPSObject* self;
  if (isRead) {
    // For a read, the slot for the value is at -1, the object at -2, and the index values start at
    // -3.
    if (!CollectArgs(stack, -3, slots - 1, args)) return false;
    if (!PropertyObject(exec, stack.Ref(-2), self)) return false;
    if (self == nullptr) return true;
    return read != nullptr && read(exec, self->ClassValue(), args.View(), stack.Ref(-1));
  }
  if (stack.Count() < slots + 1) return false;
  // For a write, the object is on top, the index values lie below it and the new value is deepest.
  // With two indexes slots is 3, so the value is at -4 and the indexes at -2 and -3. The accessor
  // gets the value first, then the indexes.
  args.Add(stack.Ref(-static_cast<int64_t>(slots) - 1));
  for (size_t i = 0; i + 1 < slots; ++i)
    args.Add(stack.Ref(-2 - static_cast<int64_t>(i)));
  if (!PropertyObject(exec, stack.Ref(-1), self)) return false;
  if (self == nullptr) return true;
  return write != nullptr && write(exec, self->ClassValue(), args.View(), {nullptr, nullptr});
}

bool CallProperty(TPSExec& exec, TPSExternalProcRec& proc, TPSStack&, TPSStack& stack) {
  const TPSRuntimeMember& m = BoundMember(proc);
  return AccessProperty(exec, proc, stack, m.Call, m.Call2);
}

bool CallPublishedProperty(TPSExec& exec, TPSExternalProcRec& proc, TPSStack&, TPSStack& stack) {
  const auto& p = *static_cast<const TPSPublishedProperty*>(proc.Extra1);
  return AccessProperty(exec, proc, stack, p.Read, p.Write);
}

bool CallEventProperty(TPSExec& exec, TPSExternalProcRec& proc, TPSStack&, TPSStack& stack) {
  const TPSRuntimeMember& m = BoundMember(proc);
  TPSObject* self;
  // Event properties take no index values, so two slots are enough: object at -2 and destination
  // at -1 for a read, object at -1 and new handler at -2 for a write.
  if (proc.Extra2 != nullptr) {
    if (stack.Count() < 2 || !PropertyObject(exec, stack.Ref(-2), self)) return false;
    // Two exits share this line: a null object means the error is already raised and gives true,
    // while a missing accessor gives false.
    if (self == nullptr || m.EventRead == nullptr) return self == nullptr;
    HandlerToValue(exec, m.EventRead(self->ClassValue()), stack.Ref(-1));
    return true;
  }
  if (stack.Count() < 2 || !PropertyObject(exec, stack.Ref(-1), self)) return false;
  if (self == nullptr || m.EventWrite == nullptr) return self == nullptr;
  m.EventWrite(self->ClassValue(), HandlerFromValue(exec, stack.Ref(-2)));
  return true;
}

// "class:-": sets the referenced class or interface variable to nil.
bool SetNil(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
  if (stack.Count() < 1) return false;
  TPSValueRef v = Deref(stack.Ref(-1).Data, stack.Ref(-1).Type);
  // An interface variable holds a counted reference, so it must be released through
  // FinalizeValues; overwriting it would leak the reference. A Class value is a plain handle, and
  // clearing it does not free the object.
  if (v.Type->BaseType == TPSBaseType::Interface) {
    FinalizeValues(v.Data, v.Type);
    return true;
  }
  if (v.Type->BaseType != TPSBaseType::Class) return false;
  StoreAs<void*>(v.Data, nullptr);
  return true;
}

// "class:+": the cast T(obj) / obj as T.
bool CastObject(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
  // The result variable is at -1, the source at -2 and the number of the target type at -3.
  if (stack.Count() < 3) return false;
  TPSValueRef result = Deref(stack.Ref(-1).Data, stack.Ref(-1).Type);
  TPSValueRef src = Deref(stack.Ref(-2).Data, stack.Ref(-2).Type);
  const uint32_t typeNo = stack.GetUInt(-3);
  // The number must name the very type record of the result variable; records are compared by
  // address, so a look-alike type makes the call fail.
  if (typeNo >= exec.Types().size() || exec.Types()[typeNo].get() != result.Type) return false;
  const TPSBaseType from = src.Type->BaseType, to = result.Type->BaseType;
  if (to == TPSBaseType::Interface &&
      (from == TPSBaseType::Interface || from == TPSBaseType::Class)) {
    const TPSGuid& iid = static_cast<const TPSTypeRec_Interface*>(result.Type)->TypeGuid;
    void* source = LoadAs<void*>(src.Data);
    IPSInterface* found = nullptr;
    // A nil source leaves found null and so raises the cast error. This differs from the class
    // cast below, where nil passes through.
    if (source != nullptr)
      found = from == TPSBaseType::Interface
                  ? static_cast<IPSInterface*>(source)->QueryInterface(iid)
                  : AsObject(source)->GetInterface(iid);
    if (found == nullptr) {
      exec.RaiseError(erCustomError, kTextCannotCastInterface);
      return true;
    }
    // The old reference is released only after the lookup, so the source is still alive when both
    // operands are the same variable. GetInterface returns its result with a reference added,
    // which the variable takes over.
    FinalizeValues(result.Data, result.Type);
    StoreAs<void*>(result.Data, found);
    return true;
  }
  if (to != TPSBaseType::Class || from != TPSBaseType::Class) return false;
  void* object = LoadAs<void*>(src.Data);
  const auto& ct = static_cast<const TPSTypeRec_Class&>(*result.Type);
  const TPSRuntimeClass* cls =
      exec.ClassImporter() ? exec.ClassImporter()->FindClass(ct.ClassName) : nullptr;
  // Any object but nil needs a registered target class among its own class or ancestors. If the
  // target's name is not registered, the cast is refused.
  if (object != nullptr &&
      (cls == nullptr || !InheritsFrom(AsObject(object)->ClassInfo(), cls->Info()))) {
    exec.RaiseError(erCustomError, kTextCannotCastObject);
    return true;
  }
  StoreAs<void*>(result.Data, object);
  return true;
}

const TPSPublishedProperty* FindPublished(const TPSClassInfo& info, std::string_view upperName) {
  // Starts at the class itself, so a property a descendant publishes hides one of the same name
  // further up.
  for (const TPSClassInfo* c = &info; c != nullptr; c = c->Parent)
    for (const TPSPublishedProperty& p : c->Properties)
      if (FastUppercase(p.Name) == upperName) return &p;
  return nullptr;
}

bool BindMember(TPSExternalProcRec& proc, const TPSRuntimeClass& cls, std::string member) {
  // A trailing '@' on the member name asks for the write accessor: "CAPTION@" looks up CAPTION
  // with write set, while "CAPTION" alone binds the read.
  const bool write = !member.empty() && member.back() == '@';
  if (write) member.pop_back();
  // Registered members take precedence over published properties. FindMember covers only this
  // class, whereas FindPublished also climbs to the parents.
  const TPSRuntimeMember* m = cls.FindMember(member);
  // The procedure's own address merely serves as a non-null pointer; the property handlers only
  // test it against null.
  void* readFlag = write ? nullptr : &proc;  // Extra2: non-null for a property read
  if (m == nullptr) {
    const TPSPublishedProperty* p = FindPublished(cls.Info(), member);
    if (p == nullptr) return false;
    proc.ProcPtr = CallPublishedProperty;
    proc.Extra1 = const_cast<TPSPublishedProperty*>(p);
    proc.Extra2 = readFlag;
    return true;
  }
  proc.Extra1 = const_cast<TPSRuntimeMember*>(m);
  switch (m->Kind) {
    case TPSMemberKind::Method:
    case TPSMemberKind::VirtualMethod:
      proc.ProcPtr = CallMethod;
      proc.Extra2 = const_cast<TPSRuntimeClass*>(&cls);
      return true;
    case TPSMemberKind::Constructor:
    case TPSMemberKind::VirtualConstructor:
      proc.ProcPtr = CallConstructor;
      // CallConstructor falls back to this class when the type number on the stack names no
      // registered one.
      proc.Extra2 = const_cast<TPSRuntimeClass*>(&cls);
      return true;
    case TPSMemberKind::Property:
      proc.ProcPtr = CallProperty;
      proc.Extra2 = readFlag;
      return true;
    case TPSMemberKind::EventProperty:
      proc.ProcPtr = CallEventProperty;
      proc.Extra2 = readFlag;
      return true;
  }
  return false;
}

}  // namespace

// Expects [tag] to be the class importer and ProcDecl to begin with "class:". Returning false
// leaves the procedure unbound.
bool ClassSpecialHandler(TPSExec&, TPSExternalProcRec& proc, void* tag) {
  auto* importer = static_cast<TPSRuntimeClassImporter*>(tag);
  std::string_view decl = std::string_view(proc.ProcDecl).substr(std::strlen("class:"));
  if (decl == "-") {
    proc.ProcPtr = SetNil;
    return true;
  }
  if (decl == "+") {
    proc.ProcPtr = CastObject;
    return true;
  }
  size_t first = decl.find('|');
  size_t second = first == std::string_view::npos ? first : decl.find('|', first + 1);
  if (second == std::string_view::npos) return false;
  const TPSRuntimeClass* cls = importer->FindClass(decl.substr(0, first));
  if (cls == nullptr) return false;
  // For "TFoo|Bar|" followed by the shape bytes, first is 4 and second is 8, so three characters
  // from position 5 give "Bar", upper-cased for FindMember. The shape bytes are not looked at
  // here; the call handlers read them from ProcDecl on each call.
  return BindMember(proc, *cls, FastUppercase(decl.substr(first + 1, second - first - 1)));
}

// ---- script procedures as host event handlers ----

namespace {

// What a script event handler's Data points at; owned by the executor's resources.
struct ScriptHandler {
  TPSExec* Exec;
  uint32_t ProcNo;
  // Byte 0 is the result and byte i + 1 belongs to parameter i. It is an own copy because
  // ProcPtrToEvent gets only a view.
  std::string Decl;
};

// Also serves as the key under which ProcPtrToEvent finds the executor's list. Handlers given out
// point into that list, so none may be fired after this has run.
void FreeScriptHandlers(TPSExec&, void* data) {
  delete static_cast<std::vector<std::unique_ptr<ScriptHandler>>*>(data);
}

// Its address marks a handler as a script procedure, which is how EventToProcPtr recognises one.
void ScriptDispatch(void* data, std::span<const TPSValueRef> args, TPSValueRef result) {
  const auto& h = *static_cast<const ScriptHandler*>(data);
  TPSExec& exec = *h.Exec;
  // Value parameters get copies, so the script cannot change the host's values.
  std::vector<std::unique_ptr<TPSOwnedValue>> copies;
  std::vector<TPSValueRef> pushed;
  // Arguments are pushed last to first, so the first one ends up nearest the top, just under the
  // result. Two arguments and a result give the order second, first, result.
  for (size_t i = args.size(); i-- > 0;) {
    // Parameters beyond the end of the declaration count as value parameters. A handler made from
    // a plain integer has an empty declaration, so all its arguments are copied.
    const bool byRef = i + 1 < h.Decl.size() && h.Decl[i + 1] != 0;
    TPSValueRef a = Deref(args[i].Data, args[i].Type);
    if (!byRef) {
      copies.push_back(std::make_unique<TPSOwnedValue>(a.Type));
      CopyValues(copies.back()->Data(), a.Data, a.Type);
      a = {copies.back()->Data(), a.Type};
    }
    pushed.push_back(a);
  }
  if (result.Data != nullptr) pushed.push_back(result);
  if (exec.RunProcedure(pushed, h.ProcNo)) return;
  // The pending error is read out in full before SetException clears it. Clearing is needed
  // because the error now travels on as a host exception and must not stay pending in the executor
  // as well.
  std::exception_ptr object = exec.PendingObject();
  const std::string text = ErrorText(exec.PendingError(), exec.PendingParam());
  const uint32_t procNo = exec.ErrorProc(), pos = exec.ErrorPos();
  exec.SetException(kNoProc, kNoPosition, ErNoError, {}, nullptr);
  // An exception object is thrown on unchanged, so host code can still catch it by its own type;
  // otherwise the text and position are wrapped in an EPSException.
  if (object) std::rethrow_exception(object);
  throw EPSException(text, procNo, pos);
}

}  // namespace

TPSProcPtrValue EventToProcPtr(const TPSExec& exec, const TPSEventHandler& handler) {
  if (handler.Code == ScriptDispatch) {
    const auto& h = *static_cast<const ScriptHandler*>(handler.Data);
    // A procedure number means something only in its own executor. A script handler of another one
    // falls through and is returned as code and data, like a host method.
    if (h.Exec == &exec) return {h.ProcNo, nullptr, nullptr};
  }
  if (!handler) return {0, nullptr, nullptr};
  return {0, reinterpret_cast<void*>(handler.Code), handler.Data};
}

TPSEventHandler ProcPtrToEvent(TPSExec& exec, const TPSProcPtrValue& value, std::string_view decl) {
  // Number 0 stands for a host method or nil; a null Code gives an empty handler.
  if (value.ProcNo == 0) {
    return {reinterpret_cast<TPSEventHandler::CodeType>(value.Code), value.Object};
  }
  auto* all = static_cast<std::vector<std::unique_ptr<ScriptHandler>>*>(
      exec.FindProcResource(FreeScriptHandlers));
  if (all == nullptr) {
    all = new std::vector<std::unique_ptr<ScriptHandler>>();
    exec.AddResource(FreeScriptHandlers, all);
  }
  // Reusing an entry keeps repeated assignments from growing the list and gives equal handlers for
  // equal values. The declaration is part of the match because it decides which arguments are
  // passed by reference.
  for (const auto& h : *all)
    if (h->ProcNo == value.ProcNo && h->Decl == decl) return {ScriptDispatch, h.get()};
  all->push_back(
      std::make_unique<ScriptHandler>(ScriptHandler{&exec, value.ProcNo, std::string(decl)}));
  // Stays valid as the list grows, since each entry is allocated on its own.
  return {ScriptDispatch, all->back().get()};
}

TPSEventHandler HandlerFromValue(TPSExec& exec, const TPSValueRef& value) {
  TPSValueRef in = Deref(value.Data, value.Type);
  TPSProcPtrValue v{};
  std::string_view decl;
  if (in.Type->BaseType == TPSBaseType::ProcPtr) {
    v = LoadAs<TPSProcPtrValue>(in.Data);
    if (auto* pt = dynamic_cast<const TPSTypeRec_ProcPtr*>(in.Type)) decl = pt->ProcDecl;
  } else {
    // An integer carries no declaration, so every argument will be passed as a copy; 0 yields an
    // empty handler.
    v.ProcNo = ReadUInt32(in.Data, in.Type);
  }
  return ProcPtrToEvent(exec, v, decl);
}

void HandlerToValue(const TPSExec& exec, const TPSEventHandler& handler, const TPSValueRef& out) {
  TPSProcPtrValue v = EventToProcPtr(exec, handler);
  TPSValueRef d = Deref(out.Data, out.Type);
  if (d.Type->BaseType == TPSBaseType::ProcPtr) {
    StoreAs(d.Data, v);
  } else {
    // Code and Data are lost here: a host handler reads as 0, and writing that 0 back clears the
    // event.
    WriteUInt(d.Data, d.Type, v.ProcNo);
  }
}

void FireEvent(const TPSEventHandler& handler, std::span<const TPSValueRef> args,
               TPSValueRef result) {
  // An empty handler leaves the result untouched, so the caller should give it a default
  // beforehand.
  if (handler) handler.Code(handler.Data, args, result);
}

}  // namespace tarvo::executor
