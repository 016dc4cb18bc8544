// Registration of the collection classes. TCollection's Owner is declared without a binding,
// so a script that calls it does not load; its ItemClass is submitted with a type nobody
// declares, so scripts never see it.
#include "engine/classlib/collectionsreg.h"

#include "engine/classlib/collections.h"
#include "engine/classlib/memberargs.h"

namespace tarvo::classlib {

using executor::TPSExec;
using executor::TPSValueRef;

namespace {

// Makes the collection classes usable from scripts in two halves: the Declare functions give the
// compiler class names and signatures, and the Bind functions attach the callbacks to the same
// names for the executor. The callbacks share one shape: self becomes a C++ reference, arguments
// are read by position, a result is written if there is one, and true is returned. Both halves
// spell the names out as text, so a renamed member has to change in both. TPersistent must be
// declared before DeclareTCollection runs, and TCollection before DeclareTOwnedCollection, because
// each looks its ancestor up by name.
TCollection& Collection(void* self) {
  return SelfAs<TCollection>(self);
}
TCollectionItem& Item(void* self) {
  return SelfAs<TCollectionItem>(self);
}

bool CollectionAdd(TPSExec&, void* self, TMemberArgs, TPSValueRef result) {
  SetObject(result, Collection(self).Add());
  return true;
}
bool CollectionBeginUpdate(TPSExec&, void* self, TMemberArgs, TPSValueRef) {
  Collection(self).BeginUpdate();
  return true;
}
bool CollectionClear(TPSExec&, void* self, TMemberArgs, TPSValueRef) {
  Collection(self).Clear();
  return true;
}
bool CollectionEndUpdate(TPSExec&, void* self, TMemberArgs, TPSValueRef) {
  Collection(self).EndUpdate();
  return true;
}
// The argument is an item's ID, the number ItemId reports, and not a position as in
// CollectionInsert or CollectionItemsRead.
bool CollectionFindItemId(TPSExec&, void* self, TMemberArgs a, TPSValueRef result) {
  SetObject(result, Collection(self).FindItemID(IntArg(a, 0)));
  return true;
}
bool CollectionInsert(TPSExec&, void* self, TMemberArgs a, TPSValueRef result) {
  SetObject(result, Collection(self).Insert(IntArg(a, 0)));
  return true;
}
bool CollectionCount(TPSExec&, void* self, TMemberArgs, TPSValueRef result) {
  SetInt(result, Collection(self).Count());
  return true;
}
// Items[Index]: a read gets the index, a write the value and then the index.
bool CollectionItemsRead(TPSExec&, void* self, TMemberArgs a, TPSValueRef result) {
  SetObject(result, Collection(self).Items(IntArg(a, 0)));
  return true;
}
// For Items[2] := x, argument 0 is x and argument 1 is 2, the reverse of SetItems' own parameter
// order. Reading them in SetItems' order would take the object for the index.
bool CollectionItemsWrite(TPSExec&, void* self, TMemberArgs a, TPSValueRef) {
  Collection(self).SetItems(IntArg(a, 1), ObjectArg<TCollectionItem>(a, 0));
  return true;
}

// Argument 0 is the collection and goes straight to the item's constructor. ObjectValue turns the
// new item into the untyped pointer the executor works with.
void* CreateCollectionItem(TPSExec&, const executor::TPSRuntimeClass&, TMemberArgs a) {
  return executor::ObjectValue(new TCollectionItem(ObjectArg<TCollection>(a, 0)));
}
bool ItemCollectionRead(TPSExec&, void* self, TMemberArgs, TPSValueRef result) {
  SetObject(result, Item(self).Collection());
  return true;
}
bool ItemCollectionWrite(TPSExec&, void* self, TMemberArgs a, TPSValueRef) {
  Item(self).SetCollection(ObjectArg<TCollection>(a, 0));
  return true;
}
bool ItemId(TPSExec&, void* self, TMemberArgs, TPSValueRef result) {
  SetInt(result, Item(self).ID());
  return true;
}
bool ItemIndexRead(TPSExec&, void* self, TMemberArgs, TPSValueRef result) {
  SetInt(result, Item(self).Index());
  return true;
}
// A property without an index passes its new value as argument 0, so there is no shift as in
// CollectionItemsWrite.
bool ItemIndexWrite(TPSExec&, void* self, TMemberArgs a, TPSValueRef) {
  Item(self).SetIndex(IntArg(a, 0));
  return true;
}
bool ItemDisplayNameRead(TPSExec&, void* self, TMemberArgs, TPSValueRef result) {
  SetText(result, Item(self).DisplayName());
  return true;
}
bool ItemDisplayNameWrite(TPSExec&, void* self, TMemberArgs a, TPSValueRef) {
  Item(self).SetDisplayName(TextArg(a, 0));
  return true;
}

}  // namespace

// TCollectionItem gets only its name and ancestor here; DeclareTCollectionItem names the class
// again with the same ancestor and adds the members.
void DeclareTCollection(compiler::TPSPascalCompiler& c) {
  // The item class is named ahead of its members: Add, FindItemId, Insert and Items use it.
  c.DeclareClass(c.LookupClass("TPersistent"), "TCollectionItem");
  compiler::TPSCompileTimeClass* cl = c.DeclareClass(c.LookupClass("TPersistent"), "TCollection");
  cl->DeclareMethod("function Owner : TPersistent");
  cl->DeclareMethod("function Add : TCollectionItem");
  cl->DeclareMethod("procedure BeginUpdate");
  cl->DeclareMethod("procedure Clear");
  cl->DeclareMethod("procedure EndUpdate");
  cl->DeclareMethod("function FindItemId( Id : Integer) : TCollectionItem");
  cl->DeclareMethod("function Insert( Index : Integer) : TCollectionItem");
  // The last argument is 1 where the binding has no setter, as for Count, and 0 where it has one,
  // as for Items. Keep it in step with the null setter in BindTCollection.
  cl->DeclareProperty("Count", "Integer", 1);
  cl->DeclareProperty("ItemClass", "TCollectionItemClass", 1);
  // The text holds the value type first and the index type after it: Items takes an Integer and
  // yields a TCollectionItem.
  cl->DeclareProperty("Items", "TCollectionItem Integer", 0);
}

void BindTCollection(executor::TPSRuntimeClassImporter& ri) {
  executor::TPSRuntimeClass& rc = ri.Add(kCollectionClass);
  rc.RegisterMethod("Add", CollectionAdd);
  rc.RegisterVirtualMethod("BeginUpdate", CollectionBeginUpdate);
  rc.RegisterMethod("Clear", CollectionClear);
  rc.RegisterVirtualMethod("EndUpdate", CollectionEndUpdate);
  rc.RegisterMethod("FindItemId", CollectionFindItemId);
  rc.RegisterMethod("Insert", CollectionInsert);
  rc.RegisterPropertyHelper(CollectionCount, nullptr, "Count");
  rc.RegisterPropertyHelper(CollectionItemsRead, CollectionItemsWrite, "Items");
}

// Run DeclareTCollection first: the Collection property has the type TCollection, and a property
// of an undeclared type stays hidden from scripts, as ItemClass does.
void DeclareTCollectionItem(compiler::TPSPascalCompiler& c) {
  compiler::TPSCompileTimeClass* cl =
      c.DeclareClass(c.LookupClass("TPersistent"), "TCollectionItem");
  cl->DeclareMethod("Constructor Create( Collection : TCollection)");
  cl->DeclareProperty("Collection", "TCollection", 0);
  cl->DeclareProperty("Id", "Integer", 1);
  cl->DeclareProperty("Index", "Integer", 0);
  cl->DeclareProperty("DisplayName", "String", 0);
}

void BindTCollectionItem(executor::TPSRuntimeClassImporter& ri) {
  executor::TPSRuntimeClass& rc = ri.Add(kCollectionItemClass);
  rc.RegisterVirtualConstructor("Create", CreateCollectionItem);
  rc.RegisterPropertyHelper(ItemCollectionRead, ItemCollectionWrite, "Collection");
  rc.RegisterPropertyHelper(ItemId, nullptr, "Id");
  rc.RegisterPropertyHelper(ItemIndexRead, ItemIndexWrite, "Index");
  rc.RegisterPropertyHelper(ItemDisplayNameRead, ItemDisplayNameWrite, "DisplayName");
}

// Adds no members of its own; scripts use those of TCollection, its ancestor.
void DeclareTOwnedCollection(compiler::TPSPascalCompiler& c) {
  c.DeclareClass(c.LookupClass("TCollection"), "TOwnedCollection");
}

void BindTOwnedCollection(executor::TPSRuntimeClassImporter& ri) {
  ri.Add(kOwnedCollectionClass);
}

}  // namespace tarvo::classlib
