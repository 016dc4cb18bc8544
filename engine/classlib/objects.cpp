// The base classes and the published properties (Name, Tag) of TComponent.
#include "engine/classlib/objects.h"

#include <algorithm>

#include "engine/classlib/errors.h"
#include "engine/executor/accessors.h"
#include "engine/executor/pshelpers.h"

namespace tarvo::classlib {

using executor::TPSValueRef;

namespace {

// Keeps a tree of components in which an owner's list and the owned component's FOwner pointer
// change together, in Insert and Remove. InsertComponent and RemoveComponent wrap those two with
// checks and with Notification, which passes the news down the tree. A second, mutual list links
// components that want to hear of each other's end, whoever owns them; the destructor works
// through it before it frees the owned components and leaves the owner. Scripts reach Name and Tag
// through small accessors that convert the values.
TComponent& Component(void* self) {
  return *static_cast<TComponent*>(executor::AsObject(self));
}

bool ReadName(executor::TPSExec&, void* self, std::span<const TPSValueRef>, TPSValueRef result) {
  executor::WriteText(result.Data, result.Type, executor::PSString(Component(self).Name()));
  return true;
}
bool WriteName(executor::TPSExec&, void* self, std::span<const TPSValueRef> params, TPSValueRef) {
  // Goes through the virtual SetName, so a script meets the same checks and overrides as C++ code.
  // The text read is a temporary that lives to the end of this statement, as long as the view is
  // needed.
  Component(self).SetName(executor::ReadText(params[0].Data, params[0].Type).view());
  return true;
}
bool ReadTag(executor::TPSExec&, void* self, std::span<const TPSValueRef>, TPSValueRef result) {
  executor::WriteInt(result.Data, result.Type, Component(self).Tag);
  return true;
}
bool WriteTag(executor::TPSExec&, void* self, std::span<const TPSValueRef> params, TPSValueRef) {
  Component(self).Tag = executor::ReadInt32(params[0].Data, params[0].Type);
  return true;
}

constexpr executor::TPSPublishedProperty kComponentPublished[] = {
    {"Name", ReadName, WriteName},
    {"Tag", ReadTag, WriteTag},
};

bool IsIdentifier(std::string_view name) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (name.empty() || !letter(name[0])) return false;
  return std::all_of(name.begin() + 1, name.end(), [&](char c) { return letter(c) || digit(c); });
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && executor::FastUppercase(a) == executor::FastUppercase(b);
}

void EraseOne(std::vector<TComponent*>& list, TComponent* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

}  // namespace

constinit const executor::TPSClassInfo kObjectClass{"TObject", nullptr, {}};
constinit const executor::TPSClassInfo kPersistentClass{"TPersistent", &kObjectClass, {}};
constinit const executor::TPSClassInfo kComponentClass{"TComponent", &kPersistentClass,
                                                       kComponentPublished};

// ---- TObject, TPersistent ----

bool TObject::InheritsFrom(const executor::TPSClassInfo& ancestor) const {
  return executor::InheritsFrom(ClassInfo(), ancestor);
}

void TPersistent::Assign(const TPersistent* source) {
  // Raises here for null; otherwise a source whose class does not override AssignTo ends in
  // AssignError of this object, so the message reads from source to destination.
  if (source == nullptr) AssignError(nullptr);
  source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* dest) const {
  dest->AssignError(this);
}

void TPersistent::AssignError(const TPersistent* source) const {
  const std::string from = source != nullptr ? std::string(source->ClassName()) : "nil";
  throw EConvertError("Cannot assign a " + from + " to a " + std::string(ClassName()));
}

// ---- TComponent ----

TComponent::TComponent(TComponent* owner) {
  // The owner's Notification runs while only the TComponent part of this object exists, so a
  // receiver must not use it as its final class yet.
  if (owner != nullptr) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Each notified component forgets this one, so work on a copy.
  const std::vector<TComponent*> notifies = std::move(FFreeNotifies);
  FFreeNotifies.clear();
  for (TComponent* c : notifies) {
    // Unlinked first, so that c has forgotten this component even if its Notification override
    // does not call the inherited one.
    EraseOne(c->FFreeNotifies, this);
    c->Notification(this, TOperation::opRemove);
  }
  DestroyComponents();
  // The owner is still set when the object is deleted without BeforeFree having run; otherwise it
  // was left there and this is skipped.
  if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int32_t index) const {
  if (index < 0 || index >= ComponentCount())
    throw EComponentError("List index out of bounds (" + executor::IntToStr(index) + ")");
  return FComponents[static_cast<size_t>(index)];
}

int32_t TComponent::ComponentIndex() const {
  if (FOwner == nullptr) return -1;
  auto& list = FOwner->FComponents;
  return static_cast<int32_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TComponent::SetComponentIndex(int32_t index) {
  if (FOwner == nullptr) return;
  auto& list = FOwner->FComponents;
  const int32_t last = static_cast<int32_t>(list.size()) - 1;
  // The list holds at least this component, so last is not negative. The index is the final
  // position, counted after the removal: in A, B, C, D, moving A to 2 gives B, C, A, D.
  index = std::clamp(index, 0, last);
  EraseOne(list, this);
  list.insert(list.begin() + index, this);
}

void TComponent::SetName(std::string_view name) {
  if (name == FName) return;
  if (!name.empty() && !IsIdentifier(name))
    throw EComponentError("Component name \"" + std::string(name) + "\" is not an identifier");
  if (!name.empty() && FOwner != nullptr) {
    TComponent* other = FOwner->FindComponent(name);
    // Finding itself is allowed, so a change of case alone, "button1" to "Button1", goes through.
    if (other != nullptr && other != this)
      throw EComponentError("A component named " + std::string(name) + " already exists");
  }
  FName = name;
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  // One owner may hold several unnamed components, so an empty name matches none of them.
  if (name.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameName(c->FName, name)) return c;
  return nullptr;
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    // Taken out first: the loop thus ends, and with FOwner null neither BeforeFree nor the
    // destructor calls back into this owner.
    Remove(c);
    executor::FreeObjectLater(c);
  }
}

void TComponent::BeforeFree() {
  if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

void TComponent::Destroying() {
  FComponentState |= 1u << csDestroying;
}

void TComponent::FreeNotification(TComponent* component) {
  if (component == nullptr || component == this) return;
  auto add = [](TComponent* to, TComponent* who) {
    if (std::find(to->FFreeNotifies.begin(), to->FFreeNotifies.end(), who) ==
        to->FFreeNotifies.end())
      to->FFreeNotifies.push_back(who);
    to->FComponentState |= 1u << csFreeNotification;
  };
  // Both sides are listed, so whichever goes first can find the other and remove itself there;
  // otherwise a dangling pointer would stay in the survivor's list.
  add(this, component);
  add(component, this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (component == nullptr) return;
  EraseOne(FFreeNotifies, component);
  EraseOne(component->FFreeNotifies, this);
}

void TComponent::InsertComponent(TComponent* component) {
  if (component == nullptr || component->FOwner == this) return;
  // Checked before the former owner is left, so a name clash leaves the component where it was.
  if (!component->FName.empty() && FindComponent(component->FName) != nullptr)
    throw EComponentError("A component named " + component->FName + " already exists");
  if (component->FOwner != nullptr) component->FOwner->RemoveComponent(component);
  Insert(component);
  Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (component == nullptr || component->FOwner != this) return;
  // Told while the component is still in the list and has its owner; Notification steps over the
  // component itself.
  Notification(component, TOperation::opRemove);
  Remove(component);
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == TOperation::opRemove) RemoveFreeNotification(component);
  // A component told may free others of the list, so index afresh each time.
  for (size_t i = 0; i < FComponents.size(); ++i)
    if (FComponents[i] != component) FComponents[i]->Notification(component, operation);
}

void TComponent::Insert(TComponent* component) {
  FComponents.push_back(component);
  component->FOwner = this;
}

void TComponent::Remove(TComponent* component) {
  EraseOne(FComponents, component);
  component->FOwner = nullptr;
}

}  // namespace tarvo::classlib
