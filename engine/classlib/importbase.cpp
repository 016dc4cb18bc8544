// The base classes as scripts see them: TObject, TPersistent and TComponent.
#include "engine/classlib/imports.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/registration.h"

namespace tarvo::classlib {

namespace {

using enum TBinding;

// Registers the script forms of TObject, TPersistent and TComponent from constant tables that pair
// each member's Pascal declaration with the host function behind it. CompileBaseClasses and
// ExecBaseClasses both walk kBaseClasses, one for the compiler and one for the runtime, so a
// member changed in its table changes on both sides together. Call and CallSetter wrap plain
// member functions; the handwritten functions cover constructors, data fields and accessors that
// need logic of their own. A script's component constructor ends in CreateComponent, which makes
// the object and hands it to its owner.
struct TTypeText {
  std::string_view Name;
  std::string_view Text;
  std::string_view Doc;
};

// CompileBaseClasses declares these from first to last, so the enumeration stands before the set
// that names it. The fields of TRect must keep the order of TRecordFields<TRect>: Left, Top,
// Right, Bottom.
constexpr TTypeText kBaseTypes[] = {
    {"TComponentStateE",
     "(csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor, csUpdating, "
     "csFixups, csFreeNotification, csInline, csDesignInstance)",
     "The states a component can be in."},
    {"TComponentState", "set of TComponentStateE", "A set of component states."},
    {"TRect", "record Left, Top, Right, Bottom: Integer; end;",
     "A rectangle by its left, top, right and bottom coordinates."},
};

// Makes an object of the class passed in cls, not of TObject as such, so one function serves
// descendants that take this constructor over. It reads no parameters.
void* CreateObject(TPSExec& exec, const executor::TPSRuntimeClass& cls, TPSParams) {
  return executor::ObjectValue(NewObjectOf(exec, cls));
}

// A property write brings the new value in params[0]. Nil means leaving the present owner, and nil
// for a component without one changes nothing; both still return true. With a new owner, the old
// one is not touched here: InsertComponent gets the component as it is.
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

// DesignInfo is a data field, not a pair of member functions, so it is read here by hand and
// written by WriteDesignInfo.
bool ReadDesignInfo(TPSExec&, void* self, TPSParams, TPSValueRef result) {
  SetResult(result, Self<TComponent>(self).DesignInfo);
  return true;
}

bool WriteDesignInfo(TPSExec&, void* self, TPSParams params, TPSValueRef) {
  Self<TComponent>(self).DesignInfo = TArg<int32_t>::Get(params[0]);
  return true;
}

// The cast must agree with the Byte type given in kComponentProperties. For example, a state of
// 0x109 (bits 0, 3 and 8) reads as 9, since the mask drops bit 8.
bool ReadComponentState(TPSExec&, void* self, TPSParams, TPSValueRef result) {
  // Scripts see the state as a Byte: the first eight states.
  SetResult(result, static_cast<uint8_t>(Self<TComponent>(self).ComponentState() & 0xFF));
  return true;
}

// A constructor leaves the third place null and puts its function in the fourth, because it gets a
// class to instantiate where other members get an object.
constexpr TMethodDef kObjectMethods[] = {
    {"constructor Create", Constructor, nullptr, CreateObject},
    {"procedure Free", Static, executor::FreeObjectCall},
};

constexpr TMethodDef kPersistentMethods[] = {
    {"procedure Assign(Source: TPersistent)", Virtual, Call<&TPersistent::Assign>},
};

// The Unbound entries have no host function: scripts compile against them but fail to load. Owner
// gives scripts the effect of InsertComponent and RemoveComponent through SetOwner. Binding one of
// these means changing its text in kComponentDocs too, which tells script writers of the failure.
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

// In an indexed property the second type is that of the index: Components takes an Integer and
// gives a TComponent. Read-only entries end after the getter. Name and Tag are Published and so
// name no accessor functions here.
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

// In each of the doc tables the entry with the empty name describes the class itself; the others
// go by member name and need the same spelling as the declaration.
constexpr TDocDef kObjectDocs[] = {
    {"",
     "The class every class descends from. A script frees each object it creates with Free, best "
     "in the finally part of a try block."},
    {"Create", "Makes a new object of the class named before .Create (TStringList.Create)."},
    {"Free",
     "Frees the object; calling Free on nil does nothing. A freed object must not be used again."},
};
constexpr TDocDef kPersistentDocs[] = {
    {"", "An object that can take over the content of another with Assign."},
    {"Assign",
     "Makes this object a copy of Source (for string lists: the same items and settings). An "
     "object of a kind it cannot take raises a run-time error."},
};
constexpr TDocDef kComponentDocs[] = {
    {"",
     "An object that may have an owner, which frees it when the owner is freed, and a Name by "
     "which its owner finds it."},
    {"FindComponent", "The owned component whose Name is AName (any case), or nil."},
    {"Create", "Makes a new component; AOwner (or nil) owns it and frees it with itself."},
    {"DestroyComponents", "Frees every component this one owns."},
    {"Destroying",
     "Declared for compatibility only: a script that calls it compiles but does not load (\"Cannot "
     "Import\")."},
    {"FreeNotification",
     "Declared for compatibility only: a script that calls it compiles but does not load."},
    {"InsertComponent",
     "Declared for compatibility only: a script that calls it compiles but does not load; set "
     "Owner instead."},
    {"RemoveComponent",
     "Declared for compatibility only: a script that calls it compiles but does not load; set "
     "Owner to nil instead."},
    {"Owner",
     "The component that owns this one, or nil. Setting it moves the component to the new owner."},
    {"Components", "The owned component at Index, counted from 0."},
    {"ComponentCount", "The number of components this one owns."},
    {"ComponentIndex",
     "The position of this component among its owner's components; setting it moves it."},
    {"ComponentState",
     "The first eight state flags of the component as a Byte (csLoading is bit 0)."},
    {"Designinfo", "A number kept for the component; nothing reads it."},
    {"Name", "The component's name, by which FindComponent finds it."},
    {"Tag", "A number the script may use as it likes."},
};

// Parents come before their descendants, since each entry names its parent in the second place and
// both registration loops run from first to last.
constexpr TClassDef kBaseClasses[] = {
    {"TObject",
     "",
     &kObjectClass,
     NewInstance<TObject>,
     kObjectMethods,
     {},
     {},
     coNone,
     kObjectDocs},
    {"TPersistent",
     "TObject",
     &kPersistentClass,
     NewInstance<TPersistent>,
     kPersistentMethods,
     {},
     {},
     coNone,
     kPersistentDocs},
    {"TComponent",
     "TPersistent",
     &kComponentClass,
     NewInstance<TComponent>,
     kComponentMethods,
     kComponentProperties,
     {},
     coNone,
     kComponentDocs},
};

}  // namespace

// The new component joins the owner the script gave, if any.
void* CreateComponent(executor::TPSExec& exec, const executor::TPSRuntimeClass& cls,
                      std::span<const executor::TPSValueRef> params) {
  TComponent* owner = TArg<TComponent*>::Get(params[0]);
  executor::TPSObject* object = NewObjectOf(exec, cls);
  // The class comes from the script's call, so the object may turn out not to be a component; the
  // cast then gives null.
  auto* component = dynamic_cast<TComponent*>(object);
  if (component == nullptr) {
    // Nothing else holds the object yet, so it is deleted before the throw or it would leak.
    delete object;
    throw EClassesError("Class " + std::string(cls.Info().Name) + " is no component class");
  }
  if (owner != nullptr) owner->InsertComponent(component);
  return executor::ObjectValue(component);
}

void CompileBaseClasses(compiler::TPSPascalCompiler& comp) {
  // The group is set before the first declaration and stays set on return, so each library sets
  // its own, as CompileButtonsLibrary does.
  comp.RegistrationGroup = "Classes";
  for (const TTypeText& t : kBaseTypes)
    comp.DeclareTypeText(t.Name, t.Text)->Doc = t.Doc;
  for (const TClassDef& def : kBaseClasses)
    CompileClass(comp, def);
}

void ExecBaseClasses(executor::TPSRuntimeClassImporter& ri) {
  for (const TClassDef& def : kBaseClasses)
    ExecClass(ri, def);
}

}  // namespace tarvo::classlib
