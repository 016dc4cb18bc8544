// Calls from bytecode into host code that are not plain host routines: native functions
// described by a parameter shape string, host methods held by procedure pointers, interface
// methods ("intf:.") and the gathering of argument slots they all share.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/executor/classes.h"
#include "engine/executor/stack.h"

namespace tarvo::executor {

class TPSExec;
class TPSExternalProcRec;

// A host call takes at most this many parameters: shape strings carry one byte per
// parameter and no declaration the compiler accepts comes near it.
inline constexpr size_t kMaxNativeParams = 64;

// The parameters of one host call, in declaration order, without allocating.
class TPSArgList {
 public:
  void Add(const TPSValueRef& v) { items_[count_++] = v; }
  std::span<const TPSValueRef> View() const { return {items_.data(), count_}; }

 private:
  std::array<TPSValueRef, kMaxNativeParams> items_;
  size_t count_ = 0;
};

// Collects [count] parameters of which the first is stack slot [firstIndex] (negative) and
// each next one lies one slot lower. False when the stack has too few slots or [count]
// exceeds kMaxNativeParams.
bool CollectArgs(const TPSStack& stack, int64_t firstIndex, size_t count, TPSArgList& out);

class TPSVariant;

// A host object scripts call by member name through a variant (late binding).
class IPSDispatch {
 public:
  virtual ~IPSDispatch() = default;
  // The identifier of member [name]; false when the object has no such member.
  virtual bool GetIDOfName(std::string_view name, int32_t& id) = 0;
  // Calls member [id]: a property put when [propertySet], else a method call or property
  // get. [args] are the script's arguments in order; writing one writes the script's value.
  virtual void Invoke(int32_t id, bool propertySet, std::span<TPSVariant> args,
                      TPSVariant& result) = 0;
};

// "IDISPATCHINVOKE": Self (-2), PropertySet (-3), Name (-4) and the argument array (-5);
// the result is a variant (-1).
bool IDispatchInvoke(TPSExec& exec, TPSExternalProcRec& proc, TPSStack& globals, TPSStack& stack);

// The special-procedure handlers every executor or a host registers.
bool ClassSpecialHandler(TPSExec& exec, TPSExternalProcRec& proc, void* tag);
bool IntfSpecialHandler(TPSExec& exec, TPSExternalProcRec& proc, void* tag);

}  // namespace tarvo::executor
