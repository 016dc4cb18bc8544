// The run-time class registry: host classes with their methods, virtual methods,
// constructors, property and event property accessors, the "class:" special handler that
// binds a script's member calls to them, and host event handlers that run script procedures.
//
// Host objects are C++ objects derived from TPSObject; a Class value holds the TPSObject*
// converted to void*. Every member is a typed adapter: a plain function that reads its
// parameters with the typed accessors and writes its result the same way, so the calling
// rules (arguments in declaration order, var parameters written through, open arrays as the
// array value itself) are the same for every member.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/executor/accessors.h"
#include "engine/executor/errors.h"
#include "engine/executor/keptqueue.h"
#include "engine/executor/objecthandles.h"
#include "engine/executor/valuelayout.h"

namespace tarvo::executor {

class TPSExec;
class TPSRuntimeClass;

// A call into host code: [params] in declaration order (a var parameter is a Pointer value
// to the script's variable), [result] the function result or {nullptr, nullptr}. Returns false
// for "could not call"; may throw a host exception.
using TPSNativeCall = bool (*)(TPSExec& exec, void* self, std::span<const TPSValueRef> params,
                               TPSValueRef result);
// Creates an object of [cls] (or of the class the script named) from [params].
using TPSConstructorCall = void* (*)(TPSExec& exec, const TPSRuntimeClass& cls,
                                     std::span<const TPSValueRef> params);

// A host event handler: what an event property of a host object holds. Firing the event
// calls Code with Data, the arguments in declaration order and the result.
struct TPSEventHandler {
  using CodeType = void (*)(void* data, std::span<const TPSValueRef> args, TPSValueRef result);
  CodeType Code = nullptr;
  void* Data = nullptr;
  explicit operator bool() const { return Code != nullptr; }
};
using TPSEventRead = TPSEventHandler (*)(void* self);
using TPSEventWrite = void (*)(void* self, const TPSEventHandler& handler);

// A property found by name when the script uses a member nobody registered: the class's own
// table of published properties. Either accessor may be absent.
struct TPSPublishedProperty {
  std::string_view Name;
  TPSNativeCall Read;
  TPSNativeCall Write;
};

// What a host class tells the registry about itself.
struct TPSClassInfo {
  std::string_view Name;
  const TPSClassInfo* Parent;
  std::span<const TPSPublishedProperty> Properties;
};

// The base of every host object a script can reach. Each object has a handle from the moment
// it is made; a Class value holds the handle, never the address (objecthandles.h).
class TPSObject {
 public:
  TPSObject() : handle_(TakeObjectHandle(this)) {}
  // A copy is another object with a handle of its own.
  TPSObject(const TPSObject&) : TPSObject() {}
  TPSObject& operator=(const TPSObject&) { return *this; }
  virtual ~TPSObject() { RetireHandle(); }

  virtual const TPSClassInfo& ClassInfo() const = 0;
  // The object's implementation of [iid] with a reference added, or nullptr.
  virtual IPSInterface* GetInterface(const TPSGuid& /*iid*/) { return nullptr; }

  // The Class value that refers to this object; it keeps naming the object's old handle once
  // the object is freed, which no longer resolves.
  void* ClassValue() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(handle_)); }
  // True once a script (or an owner) freed the object, whose deletion may still wait for the
  // host code under way to end.
  bool Freed() const { return retired_; }
  // A part of another object (a canvas's font), which that object deletes: a script's Free of
  // it is refused.
  bool IsPart() const { return part_; }
  void SetPart() { part_ = true; }
  // Scripts no longer reach the object; called once by FreeObjectLater and the destructor.
  void RetireHandle() {
    if (retired_) return;
    retired_ = true;
    RetireObjectHandle(handle_);
  }

 protected:
  // Called by FreeObjectLater before the object is retired: an object that belongs to another
  // (a component to its owner, an item to its collection) leaves it here, because its
  // deletion may come later.
  virtual void BeforeFree() {}
  friend void FreeObjectLater(TPSObject* object);

 private:
  uint64_t handle_;
  bool retired_ = false;
  bool part_ = false;
};

// The object a Class value refers to, nullptr for nil; raises EObjectFreed for a reference
// to an object that is gone.
inline TPSObject* AsObject(void* classValue) {
  if (classValue == nullptr) return nullptr;
  TPSObject* object = ResolveObjectHandle(reinterpret_cast<uintptr_t>(classValue));
  if (object == nullptr) throw EObjectFreed();
  return object;
}
inline void* ObjectValue(const TPSObject* object) {
  return object == nullptr ? nullptr : object->ClassValue();
}

// The member that frees an object, the one member a script may call on nil (which does
// nothing), as in the languages it comes from.
bool FreeObjectCall(TPSExec& exec, void* self, std::span<const TPSValueRef> params,
                    TPSValueRef result);

// A host interface whose methods scripts call through "intf:." declarations.
class IPSInvokable {
 public:
  virtual ~IPSInvokable() = default;
  // Calls method [slot] of the interface's method table.
  virtual bool InvokeMethod(uint32_t slot, TPSExec& exec, std::span<const TPSValueRef> params,
                            TPSValueRef result) = 0;
};

enum class TPSMemberKind : uint8_t {
  Method = 0,
  VirtualMethod = 1,
  Property = 3,
  Constructor = 4,
  VirtualConstructor = 5,
  EventProperty = 6,
};

struct TPSRuntimeMember {
  std::string Name;  // upper case
  uint32_t NameHash;
  TPSMemberKind Kind;
  TPSNativeCall Call = nullptr;   // method; property read
  TPSNativeCall Call2 = nullptr;  // property write
  TPSConstructorCall Constructor = nullptr;
  TPSEventRead EventRead = nullptr;
  TPSEventWrite EventWrite = nullptr;
};

class TPSRuntimeClass {
 public:
  TPSRuntimeClass(const TPSClassInfo& info, std::string_view name);

  const TPSClassInfo& Info() const { return *info_; }
  const std::string& Name() const { return name_; }
  uint32_t NameHash() const { return hash_; }

  void RegisterMethod(std::string_view name, TPSNativeCall call);
  // A method a derived class may register again; calls go to the object's own class first.
  void RegisterVirtualMethod(std::string_view name, TPSNativeCall call);
  void RegisterConstructor(std::string_view name, TPSConstructorCall call);
  void RegisterVirtualConstructor(std::string_view name, TPSConstructorCall call);
  void RegisterPropertyHelper(TPSNativeCall read, TPSNativeCall write, std::string_view name);
  void RegisterEventPropertyHelper(TPSEventRead read, TPSEventWrite write, std::string_view name);

  // Registers members as the operations above do; a host hands it to DeferMembers.
  using TPSMemberRegistration = std::function<void(TPSRuntimeClass&)>;
  // Keeps [add] to run when a member of the class is first looked for. Kept registrations
  // run in the order they were given, before any member registered later.
  void DeferMembers(TPSMemberRegistration add);

  // The member registered under [upperName], or nullptr.
  const TPSRuntimeMember* FindMember(std::string_view upperName) const;

 private:
  TPSRuntimeMember& Add(std::string_view name, TPSMemberKind kind);
  // Runs the kept registrations; a look at the members does this first.
  void RegisterDeferred() const;

  const TPSClassInfo* info_;
  std::string name_;
  uint32_t hash_;
  // Members never move once registered: bound procedures keep pointers to them. Registered
  // on the first look, which may come through a const class.
  mutable std::vector<std::unique_ptr<TPSRuntimeMember>> members_;
  mutable TPSKeptQueue<TPSMemberRegistration> deferred_;
  mutable bool registering_ = false;
};

class TPSRuntimeClassImporter {
 public:
  // Registers [info] under [name] (the class's own name when empty).
  TPSRuntimeClass& Add(const TPSClassInfo& info, std::string_view name = {});
  // The newest class registered under [name] (any case), or nullptr.
  TPSRuntimeClass* FindClass(std::string_view name) const;
  // The registered class nearest to [info] along its parents, or nullptr.
  TPSRuntimeClass* FindClassOf(const TPSClassInfo& info) const;
  void Clear() { classes_.clear(); }

 private:
  std::vector<std::unique_ptr<TPSRuntimeClass>> classes_;
};

// Answers the class questions of the value operations for one executor.
class TPSExecClassHost final : public IPSClassHost {
 public:
  explicit TPSExecClassHost(const TPSExec& exec) : exec_(exec) {}
  const TPSTypeRec* TypeByNumber(uint32_t typeNo) const override;
  bool IsInstanceOf(void* object, const TPSTypeRec_Class& type) const override;
  IPSInterface* GetObjectInterface(void* object, const TPSGuid& iid) const override;

 private:
  const TPSExec& exec_;
};

// True when [info] is [ancestor] or derives from it.
bool InheritsFrom(const TPSClassInfo& info, const TPSClassInfo& ancestor);

// Stores [object] in the global variable slot [var] when it is of base type Class; any other
// slot is left unchanged. The object stays the host's: a script's Free of it is refused.
void BindVarToObject(TPSOwnedValue* var, TPSObject* object);

// Fires a host event: calls [handler] with [args] and [result]. A script procedure behind it
// runs to its end; an error it leaves unhandled comes back as a host exception.
void FireEvent(const TPSEventHandler& handler, std::span<const TPSValueRef> args,
               TPSValueRef result = {nullptr, nullptr});

// The ProcPtr value an event property reads as, and the handler a ProcPtr value writes.
TPSProcPtrValue EventToProcPtr(const TPSExec& exec, const TPSEventHandler& handler);

// The one conversion between script values and host event handlers, shared by event property
// accessors, accessors of method-typed properties and published method properties: a
// ProcPtr value (a script procedure, shaped by its procedure type's declaration, or a host
// method), or an integer naming a script procedure.
TPSEventHandler HandlerFromValue(TPSExec& exec, const TPSValueRef& value);
// Writes [handler] into [out]: the ProcPtr value, or into an integer slot the procedure
// number (0 for a handler that is no script procedure of [exec]).
void HandlerToValue(const TPSExec& exec, const TPSEventHandler& handler, const TPSValueRef& out);
// [decl] is the procedure type's declaration: a result byte, then one byte per parameter,
// non-zero for a var parameter.
TPSEventHandler ProcPtrToEvent(TPSExec& exec, const TPSProcPtrValue& value, std::string_view decl);

}  // namespace tarvo::executor
