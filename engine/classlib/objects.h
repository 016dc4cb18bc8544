// The host object model: TObject, TPersistent and TComponent, the C++ classes under every
// class a script can reach, with the class information the run-time class registry reads.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/executor/classes.h"

namespace tarvo::classlib {

// Class information of the base classes; a descendant names one of them as its parent.
extern const executor::TPSClassInfo kObjectClass;
extern const executor::TPSClassInfo kPersistentClass;
extern const executor::TPSClassInfo kComponentClass;

// The root of every host class. A descendant overrides ClassInfo with its own class
// information, whose Parent is its C++ base's.
class TObject : public executor::TPSObject {
 public:
  const executor::TPSClassInfo& ClassInfo() const override { return kObjectClass; }
  std::string_view ClassName() const { return ClassInfo().Name; }
  // True when the object's class is [ancestor] or derives from it.
  bool InheritsFrom(const executor::TPSClassInfo& ancestor) const;
};

// Makes a part of another object: held and deleted by that object, never freed by a script.
template <class T, class... Args>
std::unique_ptr<T> MakePart(Args&&... args) {
  auto part = std::make_unique<T>(std::forward<Args>(args)...);
  part->SetPart();
  return part;
}

// An object that can copy its content from another object.
class TPersistent : public TObject {
 public:
  const executor::TPSClassInfo& ClassInfo() const override { return kPersistentClass; }
  // Copies [source] into this object. A class that does not know [source]'s class asks
  // [source] to copy itself into this one; when neither knows the other, raises EConvertError.
  virtual void Assign(const TPersistent* source);

 protected:
  // Copies this object into [dest]; the default knows no class.
  virtual void AssignTo(TPersistent* dest) const;
  [[noreturn]] void AssignError(const TPersistent* source) const;
};

enum TComponentStateE : uint8_t {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance,
};
using TComponentState = uint16_t;  // one bit per TComponentStateE

enum class TOperation : uint8_t { opInsert, opRemove };

// An object with an owner, a name and a tag. An owner frees the components it owns when it
// is freed; components that asked for free notification are told when another goes away.
// Components are made with new: their owner deletes them.
class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* owner = nullptr);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const executor::TPSClassInfo& ClassInfo() const override { return kComponentClass; }

  TComponent* Owner() const { return FOwner; }
  int32_t ComponentCount() const { return static_cast<int32_t>(FComponents.size()); }
  // Raises EComponentError for an index outside 0 .. ComponentCount - 1.
  TComponent* Components(int32_t index) const;
  // The position in the owner's list, or -1 without owner.
  int32_t ComponentIndex() const;
  // Moves the component in its owner's list; the index is clamped to the list.
  void SetComponentIndex(int32_t index);
  TComponentState ComponentState() const { return FComponentState; }

  const std::string& Name() const { return FName; }
  // Raises EComponentError when [name] is neither empty nor an identifier, or when the owner
  // holds another component of that name (compared without regard to case).
  virtual void SetName(std::string_view name);

  // The owned component named [name] (any case), or nullptr.
  TComponent* FindComponent(std::string_view name) const;
  // Frees every owned component, the newest first.
  void DestroyComponents();
  // Marks the component as being destroyed.
  void Destroying();
  // Asks to be told (Notification with opRemove) when [component] is freed, and tells it the
  // same about this one.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);
  // Makes this component the owner of [component], taking it from its former owner.
  void InsertComponent(TComponent* component);
  // Gives up ownership of [component] without freeing it.
  void RemoveComponent(TComponent* component);

  int32_t Tag = 0;
  int32_t DesignInfo = 0;

 protected:
  // A component freed leaves its owner at once; its deletion may come later.
  void BeforeFree() override;
  // Told when [component] joins this owner (opInsert) or goes away (opRemove). The default
  // forgets a component that goes away and passes the news on to the owned components.
  virtual void Notification(TComponent* component, TOperation operation);

 private:
  void Insert(TComponent* component);
  void Remove(TComponent* component);

  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;  // components to tell when this one goes away
  std::string FName;
  TComponentState FComponentState = 0;
};

}  // namespace tarvo::classlib
