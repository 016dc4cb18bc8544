// The base classes as scripts see them: TObject, TPersistent and TComponent.
#include "engine/classlib/imports.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/registration.h"

namespace tarvo::classlib {

namespace {

using enum TBinding;

struct TTypeText {
  std::string_view Name;
  std::string_view Text;
};

constexpr TTypeText kBaseTypes[] = {
    {"TComponentStateE",
     "(csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor, csUpdating, "
     "csFixups, csFreeNotification, csInline, csDesignInstance)"},
    {"TComponentState", "set of TComponentStateE"},
    {"TRect", "record Left, Top, Right, Bottom: Integer; end;"},
};

void* CreateObject(TPSExec& exec, const executor::TPSRuntimeClass& cls, TPSParams) {
  return executor::ObjectValue(NewObjectOf(exec, cls));
}

// The new component joins the owner the script gave, if any.
void* CreateComponent(TPSExec& exec, const executor::TPSRuntimeClass& cls, TPSParams params) {
  TComponent* owner = TArg<TComponent*>::Get(params[0]);
  executor::TPSObject* object = NewObjectOf(exec, cls);
  auto* component = dynamic_cast<TComponent*>(object);
  if (component == nullptr) {
    delete object;
    throw EClassesError("Class " + std::string(cls.Info().Name) + " is no component class");
  }
  if (owner != nullptr) owner->InsertComponent(component);
  return executor::ObjectValue(component);
}

bool SetOwner(TPSExec&, void* self, TPSParams params, TPSValueRef) {
  TComponent& component = Self<TComponent>(self);
  TComponent* owner = TArg<TComponent*>::Get(params[0]);
  if (owner != nullptr) {
    owner->InsertComponent(&component);
  } else if (component.Owner() != nullptr) {
    component.Owner()->RemoveComponent(&component);
  }
  return true;
}

bool ReadDesignInfo(TPSExec&, void* self, TPSParams, TPSValueRef result) {
  SetResult(result, Self<TComponent>(self).DesignInfo);
  return true;
}

bool WriteDesignInfo(TPSExec&, void* self, TPSParams params, TPSValueRef) {
  Self<TComponent>(self).DesignInfo = TArg<int32_t>::Get(params[0]);
  return true;
}

bool ReadComponentState(TPSExec&, void* self, TPSParams, TPSValueRef result) {
  // Scripts see the state as a Byte: the first eight states.
  SetResult(result, static_cast<uint8_t>(Self<TComponent>(self).ComponentState() & 0xFF));
  return true;
}

constexpr TMethodDef kObjectMethods[] = {
    {"constructor Create", Constructor, nullptr, CreateObject},
    {"procedure Free", Static, executor::FreeObjectCall},
};

constexpr TMethodDef kPersistentMethods[] = {
    {"procedure Assign(Source: TPersistent)", Virtual, Call<&TPersistent::Assign>},
};

constexpr TMethodDef kComponentMethods[] = {
    {"function FindComponent(AName: String): TComponent;", Static,
     Call<&TComponent::FindComponent>},
    {"constructor Create(AOwner: TComponent); virtual;", VirtualConstructor, nullptr,
     CreateComponent},
    {"procedure DestroyComponents", Static, Call<&TComponent::DestroyComponents>},
    {"procedure Destroying", Unbound},
    {"procedure FreeNotification(AComponent:TComponent)", Unbound},
    {"procedure InsertComponent(AComponent:TComponent)", Unbound},
    {"procedure RemoveComponent(AComponent:TComponent)", Unbound},
};

constexpr TPropertyDef kComponentProperties[] = {
    {"Owner", "TComponent", paReadWrite, Accessor, Call<&TComponent::Owner>, SetOwner},
    {"Components", "TComponent Integer", paReadOnly, Accessor, Call<&TComponent::Components>},
    {"ComponentCount", "Integer", paReadOnly, Accessor, Call<&TComponent::ComponentCount>},
    {"ComponentIndex", "Integer", paReadWrite, Accessor, Call<&TComponent::ComponentIndex>,
     CallSetter<&TComponent::SetComponentIndex>},
    {"ComponentState", "Byte", paReadOnly, Accessor, ReadComponentState},
    {"Designinfo", "LongInt", paReadWrite, Accessor, ReadDesignInfo, WriteDesignInfo},
    {"Name", "String", paReadWrite, Published},
    {"Tag", "LongInt", paReadWrite, Published},
};

constexpr TClassDef kBaseClasses[] = {
    {"TObject", "", &kObjectClass, NewInstance<TObject>, kObjectMethods, {}},
    {"TPersistent", "TObject", &kPersistentClass, NewInstance<TPersistent>, kPersistentMethods, {}},
    {"TComponent", "TPersistent", &kComponentClass, NewInstance<TComponent>, kComponentMethods,
     kComponentProperties},
};

}  // namespace

void CompileBaseClasses(compiler::TPSPascalCompiler& comp) {
  for (const TTypeText& t : kBaseTypes)
    comp.DeclareTypeText(t.Name, t.Text);
  for (const TClassDef& def : kBaseClasses)
    CompileClass(comp, def);
}

void ExecBaseClasses(executor::TPSRuntimeClassImporter& ri) {
  for (const TClassDef& def : kBaseClasses)
    ExecClass(ri, def);
}

}  // namespace tarvo::classlib
