// The collection classes as scripts see them. TCollection's Owner is declared without a
// binding, so a script that calls it does not load; its ItemClass names a type nobody
// declares, so the compiler leaves it out and scripts never see it.
#include "engine/classlib/classdefs.h"
#include "engine/classlib/collections.h"
#include "engine/classlib/memberargs.h"

namespace tarvo::classlib {

namespace {

using enum TBinding;

// A new item of the class the script named joins the collection the script gave, if any.
void* CreateCollectionItem(TPSExec& exec, const executor::TPSRuntimeClass& cls, TPSParams params) {
  TCollection* collection = TArg<TCollection*>::Get(params[0]);
  executor::TPSObject* object = NewObjectOf(exec, cls);
  auto* item = dynamic_cast<TCollectionItem*>(object);
  if (item == nullptr) {
    delete object;
    throw EClassesError("Class " + std::string(cls.Info().Name) + " is no collection item class");
  }
  item->SetCollection(collection);
  return executor::ObjectValue(item);
}

constexpr TMethodDef kCollectionMethods[] = {
    {"function Owner : TPersistent", Unbound},
    {"function Add : TCollectionItem", Static, Call<&TCollection::Add>},
    {"procedure BeginUpdate", Virtual, Call<&TCollection::BeginUpdate>},
    {"procedure Clear", Static, Call<&TCollection::Clear>},
    {"procedure EndUpdate", Virtual, Call<&TCollection::EndUpdate>},
    {"function FindItemId( Id : Integer) : TCollectionItem", Static,
     Call<&TCollection::FindItemID>},
    {"function Insert( Index : Integer) : TCollectionItem", Static, Call<&TCollection::Insert>},
};

constexpr TPropertyDef kCollectionProperties[] = {
    {"Count", "Integer", paReadOnly, Accessor, Call<&TCollection::Count>},
    {"ItemClass", "TCollectionItemClass", paReadOnly, Unbound},
    {"Items", "TCollectionItem Integer", paReadWrite, Accessor, Call<&TCollection::Items>,
     CallSetter<&TCollection::SetItems>},
};

constexpr TMethodDef kCollectionItemMethods[] = {
    {"Constructor Create( Collection : TCollection)", VirtualConstructor, nullptr,
     CreateCollectionItem},
};

constexpr TPropertyDef kCollectionItemProperties[] = {
    {"Collection", "TCollection", paReadWrite, Accessor, Call<&TCollectionItem::Collection>,
     CallSetter<&TCollectionItem::SetCollection>},
    {"Id", "Integer", paReadOnly, Accessor, Call<&TCollectionItem::ID>},
    {"Index", "Integer", paReadWrite, Accessor, Call<&TCollectionItem::Index>,
     CallSetter<&TCollectionItem::SetIndex>},
    {"DisplayName", "String", paReadWrite, Accessor, Call<&TCollectionItem::DisplayName>,
     CallSetter<&TCollectionItem::SetDisplayName>},
};

// Named before the collection so that the collection's members can use it; its own
// registration later completes it.
constexpr TClassDef kCollectionItemForward{
    "TCollectionItem", "TPersistent", nullptr, nullptr, {}, {}};

}  // namespace

const TClassDef& CollectionItemForwardDef() {
  return kCollectionItemForward;
}

const TClassDef& CollectionClassDef() {
  static constexpr TClassDef kDef{"TCollection",      "TPersistent",
                                  &kCollectionClass,  NewInstance<TCollection>,
                                  kCollectionMethods, kCollectionProperties};
  return kDef;
}

const TClassDef& CollectionItemClassDef() {
  static constexpr TClassDef kDef{"TCollectionItem",      "TPersistent",
                                  &kCollectionItemClass,  NewInstance<TCollectionItem>,
                                  kCollectionItemMethods, kCollectionItemProperties};
  return kDef;
}

const TClassDef& OwnedCollectionClassDef() {
  static constexpr TClassDef kDef{"TOwnedCollection",
                                  "TCollection",
                                  &kOwnedCollectionClass,
                                  NewInstance<TOwnedCollection>,
                                  {},
                                  {}};
  return kDef;
}

}  // namespace tarvo::classlib
