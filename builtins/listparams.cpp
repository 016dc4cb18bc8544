// Reaching the script's string list objects through var parameters.
#include "builtins/listparams.h"

#include "engine/classlib/errors.h"

namespace tarvo::builtins {

void*& ObjectSlot(std::span<const executor::TPSValueRef> params, size_t index) {
  const executor::TPSValueRef var = executor::Deref(params[index].Data, params[index].Type);
  if (var.Type->BaseType != executor::TPSBaseType::Class) throw executor::ETypeMismatch();
  return *static_cast<void**>(var.Data);
}

classlib::TStringList* ListParam(std::span<const executor::TPSValueRef> params, size_t index) {
  void* value = ObjectSlot(params, index);
  if (value == nullptr) return nullptr;
  auto* list = dynamic_cast<classlib::TStringList*>(executor::AsObject(value));
  if (list == nullptr) throw executor::ETypeMismatch();
  return list;
}

classlib::TStringList& RequiredList(std::span<const executor::TPSValueRef> params, size_t index) {
  classlib::TStringList* list = ListParam(params, index);
  // Calling on a list never created would reach no object at all.
  if (list == nullptr) throw classlib::EStringListError("String list not created");
  return *list;
}

}  // namespace tarvo::builtins
