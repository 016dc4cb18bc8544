// Native functions, host methods behind procedure pointers, interface methods, and the
// registration entry points of TPSExec for them.
#include "engine/executor/hostcalls.h"

#include <cstring>

#include "engine/executor/exec.h"
#include "engine/executor/objecthandles.h"
#include "engine/executor/valuelayout.h"
#include "engine/executor/valuemem.h"
#include "engine/executor/values.h"
#include "engine/executor/variant.h"

namespace tarvo::executor {

using enum TIFException;

// The slot test counts down to the last parameter: with firstIndex -2 and count 3 the slots are
// -2, -3 and -4, so the stack must hold 2 + 3 - 1 = 4. A count of 0 passes even on an empty stack,
// which leaves any result or Self slot for the caller to check.
bool CollectArgs(const TPSStack& stack, int64_t firstIndex, size_t count, TPSArgList& out) {
  if (count > kMaxNativeParams) return false;
  if (count != 0 &&
      static_cast<int64_t>(stack.Count()) < -firstIndex + static_cast<int64_t>(count) - 1)
    return false;
  for (size_t i = 0; i < count; ++i)
    out.Add(stack.Ref(firstIndex - static_cast<int64_t>(i)));
  return true;
}

namespace {

// The generic native caller: the declaration is the shape string (result byte, then one byte
// per parameter), Extra1 the function and Extra2 its object.
bool CallNative(TPSExec& exec, TPSExternalProcRec& proc, TPSStack&, TPSStack& stack) {
  std::string_view shape = proc.ProcDecl;
  // Without even the result byte there is no shape to call by, and size() - 1 below would wrap.
  if (shape.empty()) return false;
  const bool isFunction = shape[0] != 0;
  TPSArgList args;
  // A function's result takes slot -1 and moves its parameters down by one. A three-byte shape
  // with a nonzero first byte reads parameters from -2 and -3, with a zero first byte from -1 and
  // -2.
  if (!CollectArgs(stack, isFunction ? -2 : -1, shape.size() - 1, args)) return false;
  if (isFunction && stack.Count() == 0) return false;
  TPSValueRef result = isFunction ? stack.Ref(-1) : TPSValueRef{nullptr, nullptr};
  auto fn = reinterpret_cast<TPSNativeCall>(proc.Extra1);
  return fn(exec, proc.Extra2, args.View(), result);
}

// "intf:." + uint32 method slot + convention byte + shape string.
constexpr std::string_view kIntfPrefix = "intf:.";
// 6 + 4 + 1 = 11 bytes. A declaration of exactly that length has an empty shape and is called as a
// procedure without parameters.
constexpr size_t kIntfHeader = kIntfPrefix.size() + 4 + 1;

// Slots from the top are the result (functions only), Self, then the parameters: a function with
// two parameters has them at -1, -2, and -3 and -4. The fixed offsets into the declaration rely on
// IntfSpecialHandler having checked its length before binding this routine.
bool CallInterfaceMethod(TPSExec& exec, TPSExternalProcRec& proc, TPSStack&, TPSStack& stack) {
  std::string_view decl = proc.ProcDecl;
  uint32_t slot;
  // Copied bytewise because the number sits unaligned inside the string.
  std::memcpy(&slot, decl.data() + kIntfPrefix.size(), 4);
  std::string_view shape = decl.substr(kIntfHeader);
  const bool isFunction = !shape.empty() && shape[0] != 0;
  const size_t params = shape.empty() ? 0 : shape.size() - 1;
  const int64_t selfAt = isFunction ? -2 : -1;
  TPSArgList args;
  if (!CollectArgs(stack, selfAt - 1, params, args) || stack.Count() < -selfAt) return false;
  TPSValueRef self = Deref(stack.Ref(selfAt).Data, stack.Ref(selfAt).Type);
  if (self.Type->BaseType != TPSBaseType::Interface || LoadAs<void*>(self.Data) == nullptr) {
    // The fault is already raised here, so the call is reported as handled.
    exec.RaiseError(erNullPointerException);
    return true;
  }
  auto* target = dynamic_cast<IPSInvokable*>(LoadAs<IPSInterface*>(self.Data));
  if (target == nullptr) return false;
  TPSValueRef result = isFunction ? stack.Ref(-1) : TPSValueRef{nullptr, nullptr};
  // The method's own Boolean is not the call's: an interface call always counts as done.
  target->InvokeMethod(slot, exec, args.View(), result);
  return true;
}

}  // namespace

bool IDispatchInvoke(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
  if (stack.Count() < 5) return false;
  TPSValueRef self = Deref(stack.Ref(-2).Data, stack.Ref(-2).Type);
  IPSInterface* intf = nullptr;
  // Self may be an interface or a variant holding one; any other kind leaves intf null and ends in
  // the exception below.
  if (self.Type->BaseType == TPSBaseType::Interface) intf = LoadAs<IPSInterface*>(self.Data);
  if (self.Type->BaseType == TPSBaseType::Variant)
    intf = static_cast<const TPSVariant*>(self.Data)->AsInterface();
  if (intf == nullptr)
    throw EPSException("Variant is null, cannot invoke", exec.CurrentProcNo(),
                       exec.CurrentPosition());
  auto* target = dynamic_cast<IPSDispatch*>(intf);
  int32_t id;
  if (target == nullptr || !target->GetIDOfName(stack.GetString(-4).view(), id))
    throw Exception(std::string(kTextUnknownMethod));
  TPSValueRef par = Deref(stack.Ref(-5).Data, stack.Ref(-5).Type);
  // The span lies directly over the script array's elements, which is how a host's write to an
  // argument reaches the script. That is why the elements must be variants; an empty array, or a
  // value that is no dynamic array, passes no arguments.
  std::span<TPSVariant> args;
  if (par.Type->BaseType == TPSBaseType::Array && DynArrayLength(par.Data) != 0) {
    const TPSTypeRec* element = static_cast<const TPSTypeRec_Array*>(par.Type)->ElementType;
    if (element->BaseType != TPSBaseType::Variant) return false;
    args = {static_cast<TPSVariant*>(DynArrayElement(par.Data, element, 0)),
            DynArrayLength(par.Data)};
  }
  // The result is gathered in a local variant and converted to the type of the script's result
  // slot only after the call.
  TPSVariant result;
  target->Invoke(id, stack.GetUInt(-3) != 0, args, result);
  TPSValueRef out = Deref(stack.Ref(-1).Data, stack.Ref(-1).Type);
  return AssignValue(out.Data, out.Type, &result, exec.VariantType()) == ErNoError;
}

bool IntfSpecialHandler(TPSExec&, TPSExternalProcRec& proc, void*) {
  std::string_view decl = proc.ProcDecl;
  if (decl.size() < kIntfHeader || decl.substr(0, kIntfPrefix.size()) != kIntfPrefix) return false;
  proc.ProcPtr = CallInterfaceMethod;
  return true;
}

// The function and its object travel as Extra1 and Extra2, from which CallNative casts them back.
// Only the object's address is passed on, so it must outlive the registration.
void TPSExec::AddNativeFunction(std::string_view name, TPSNativeCall function, void* object) {
  AddHostRoutine(name, CallNative, reinterpret_cast<void*>(function), object);
}

// The importer is kept by address, both in the member and as the handler's tag, so it must outlive
// its use here.
void TPSExec::AddClassHandler(TPSRuntimeClassImporter& importer) {
  classImporter_ = &importer;
  AddSpecialHandler("class", ClassSpecialHandler, &importer);
}

const IPSClassHost* TPSExec::ClassHost() const {
  // Created on first use and kept, so later calls return the same host.
  if (!classHost_)
    const_cast<TPSExec*>(this)->classHost_ = std::make_unique<TPSExecClassHost>(*this);
  return classHost_.get();
}

void TPSExec::ClearFunctionList() {
  registry_.ClearHostRoutines();
  attributeHandlers_.clear();
  // Must come after the clearing, which would otherwise drop the standard routines too.
  RegisterStandardRoutines();
}

// CALLVAR on a procedure pointer that carries a host method: the procedure type's
// declaration shapes the call like a script procedure's.
void TPSExec::CallHostMethod(const TPSTypeRec* procType, void* code, void* object) {
  // A type that is no procedure pointer gives an empty shape, hence a call with no parameters and
  // no result.
  const auto* pt = dynamic_cast<const TPSTypeRec_ProcPtr*>(procType);
  std::string_view shape = pt ? std::string_view(pt->ProcDecl) : std::string_view();
  const bool isFunction = !shape.empty() && shape[0] != 0;
  TPSArgList args;
  if (!CollectArgs(stack_, isFunction ? -2 : -1, shape.empty() ? 0 : shape.size() - 1, args))
    return Fail(erCouldNotCallProc);
  TPSValueRef result = isFunction ? stack_.Ref(-1) : TPSValueRef{nullptr, nullptr};
  ++hostCallDepth_;
  // Remembered so that an error from this call can be told from one already pending before it.
  const uint32_t serial = errorSerial_;
  TPSHostCallScope scope;
  try {
    reinterpret_cast<TPSEventHandler::CodeType>(code)(object, args.View(), result);
  } catch (...) {
    // The depth is restored on both ways out, here before the exception is reported.
    --hostCallDepth_;
    return ReportHostException(std::current_exception());
  }
  --hostCallDepth_;
  // Unwinds only if the serial moved during the call and an error is still pending.
  if (errorSerial_ != serial && pendingError_ != ErNoError) Unwind();
}

}  // namespace tarvo::executor
