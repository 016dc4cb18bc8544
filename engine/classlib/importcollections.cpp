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

constexpr TDocDef kCollectionDocs[] = {
    {"", "A list of items that belong to it (TCollectionItem objects), freed with it."},
    {"Owner",
     "Declared for compatibility only: a script that calls it compiles but does not load (\"Cannot "
     "Import\")."},
    {"Add", "Makes a new item at the end and returns it."},
    {"BeginUpdate", "Holds back change handling until the matching EndUpdate."},
    {"Clear", "Frees every item."},
    {"EndUpdate", "Ends a BeginUpdate."},
    {"FindItemId", "The item whose Id is Id, or nil."},
    {"Insert", "Makes a new item at Index and returns it."},
    {"Count", "The number of items."},
    {"Items", "The item at Index (from 0)."},
};
constexpr TDocDef kCollectionItemDocs[] = {
    {"", "An item of a TCollection."},
    {"Create", "Makes a new item that joins Collection (or none, for nil)."},
    {"Collection", "The collection the item belongs to; setting it moves the item."},
    {"Id", "A number unique within the collection, given when the item joins it."},
    {"Index", "The item's position in its collection; setting it moves the item."},
    {"DisplayName", "A name for the item; by default its class name."},
};
constexpr TDocDef kOwnedCollectionDocs[] = {
    {"", "A collection with an owner."},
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
  static constexpr TClassDef kDef{"TCollection",
                                  "TPersistent",
                                  &kCollectionClass,
                                  NewInstance<TCollection>,
                                  kCollectionMethods,
                                  kCollectionProperties,
                                  {},
                                  coNone,
                                  kCollectionDocs};
  return kDef;
}

const TClassDef& CollectionItemClassDef() {
  static constexpr TClassDef kDef{"TCollectionItem",
                                  "TPersistent",
                                  &kCollectionItemClass,
                                  NewInstance<TCollectionItem>,
                                  kCollectionItemMethods,
                                  kCollectionItemProperties,
                                  {},
                                  coNone,
                                  kCollectionItemDocs};
  return kDef;
}

const TClassDef& OwnedCollectionClassDef() {
  static constexpr TClassDef kDef{"TOwnedCollection",
                                  "TCollection",
                                  &kOwnedCollectionClass,
                                  NewInstance<TOwnedCollection>,
                                  {},
                                  {},
                                  {},
                                  coNone,
                                  kOwnedCollectionDocs};
  return kDef;
}

}  // namespace tarvo::classlib
