// The object model: class information chains, published properties found by name, owners
// that free what they own, free notification, component names and Assign.
#include "engine/classlib/objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/classlib/errors.h"
#include "engine/classlib/stringlist.h"
#include "engine/executor/exec.h"
#include "engine/executor/pshelpers.h"

namespace tarvo::classlib {
namespace {

using executor::TPSBaseType;

// A component that writes down its own end and every removal it is told of.
class TWatcher : public TComponent {
 public:
  // Passing the owner on makes the watcher a part of it, so the tests create owned watchers with a
  // bare new and leave the freeing to the owner.
  TWatcher(TComponent* owner, std::vector<std::string>& log, std::string_view tag)
      : TComponent(owner), fLog(log) {
    SetName(tag);
  }
  // The body runs before the base destructor, so the name is still readable and the "freed" line
  // comes before whatever the base class does to owned or watching components.
  ~TWatcher() override { fLog.push_back(Name() + " freed"); }

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    if (operation == TOperation::opRemove)
      fLog.push_back(Name() + " told " + component->Name() + " goes");
    // The base class must see the removal as well; the log is an addition to its handling, not a
    // replacement.
    TComponent::Notification(component, operation);
  }

 private:
  // Held by reference, so the log must outlive the watcher. The tests declare it first, which also
  // covers watchers on the stack that are destroyed at the end of a test.
  std::vector<std::string>& fLog;
};

// Starts at the given class and climbs to its parents, so a property of a descendant would hide
// one of the same name further up. The result points into the class information and is null when
// the chain ends without a match.
const executor::TPSPublishedProperty* FindPublished(const executor::TPSClassInfo& info,
                                                    std::string_view name) {
  for (const executor::TPSClassInfo* c = &info; c != nullptr; c = c->Parent)
    for (const auto& p : c->Properties)
      if (executor::FastUppercase(p.Name) == executor::FastUppercase(name)) return &p;
  return nullptr;
}

TEST(ObjectModel, ClassChainsReachTheRoot) {
  TStringList list;
  TComponent component;
  EXPECT_EQ(list.ClassName(), "TStringList");
  EXPECT_TRUE(list.InheritsFrom(kStringsClass));
  EXPECT_TRUE(list.InheritsFrom(kPersistentClass));
  EXPECT_TRUE(list.InheritsFrom(kObjectClass));
  EXPECT_FALSE(list.InheritsFrom(kComponentClass));
  EXPECT_TRUE(component.InheritsFrom(kPersistentClass));
  EXPECT_FALSE(component.InheritsFrom(kStringsClass));
}

// A descendant without properties of its own still shows TComponent's Name and Tag, found
// without regard to case, and they read and write the object.
TEST(ObjectModel, PublishedPropertiesReadAndWriteTheObject) {
  // The empty property list forces the lookup to climb to the parent. It is static because the
  // pointers found are taken from class information that must stay alive.
  static const executor::TPSClassInfo kButtonClass{"TButton", &kComponentClass, {}};
  ASSERT_EQ(FindPublished(kButtonClass, "Colour"), nullptr);
  const auto* name = FindPublished(kButtonClass, "nAmE");
  const auto* tag = FindPublished(kButtonClass, "TAG");
  ASSERT_NE(name, nullptr);
  ASSERT_NE(tag, nullptr);

  TComponent button;
  executor::TPSExec exec;
  // The property functions take the object as an untyped pointer, and this conversion gives it the
  // form they expect.
  void* self = executor::ObjectValue(&button);
  executor::TPSOwnedValue text(executor::PlainType(TPSBaseType::String));
  executor::WriteText(text.Data(), text.Type(), executor::PSString("btnOk"));
  // A write gets the new value as its one argument and has no result, hence the pair of null
  // pointers in the call.
  executor::TPSValueRef in[] = {{text.Data(), text.Type()}};
  ASSERT_TRUE(
      name->Write(exec, self, std::span<const executor::TPSValueRef>(in), {nullptr, nullptr}));
  EXPECT_EQ(button.Name(), "btnOk");

  button.Tag = 42;
  executor::TPSOwnedValue number(executor::PlainType(TPSBaseType::S32));
  // A read is the reverse: no arguments, and the number goes into the result slot, whose type
  // tells ReadInt32 how to take it out again.
  ASSERT_TRUE(tag->Read(exec, self, {}, {number.Data(), number.Type()}));
  EXPECT_EQ(executor::ReadInt32(number.Data(), number.Type()), 42);
}

TEST(ObjectModel, OwnerFreesWhatItOwnsNewestFirst) {
  std::vector<std::string> log;
  auto* owner = new TWatcher(nullptr, log, "owner");
  new TWatcher(owner, log, "a");
  auto* b = new TWatcher(owner, log, "b");
  // b1 belongs to b and not to owner, which is why the count checked next is 2.
  new TWatcher(b, log, "b1");
  ASSERT_EQ(owner->ComponentCount(), 2);
  delete owner;
  // The line of each watcher comes before those of the components it owns: owner, then b as the
  // newest, then b1 inside b, and a last. No "told" lines appear, so siblings aren't notified
  // while their owner frees them.
  EXPECT_EQ(log, (std::vector<std::string>{"owner freed", "b freed", "b1 freed", "a freed"}));
}

TEST(ObjectModel, FreedComponentLeavesItsOwnerAndTellsTheOthers) {
  std::vector<std::string> log;
  TWatcher owner(nullptr, log, "owner");
  auto* a = new TWatcher(&owner, log, "a");
  auto* b = new TWatcher(&owner, log, "b");
  ASSERT_EQ(owner.FindComponent("A"), a);
  // Deleted directly and not through its owner, so it has to leave the owner's list itself.
  // Otherwise the owner would free it a second time at the end of the test.
  delete a;
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), b);
  EXPECT_EQ(owner.FindComponent("A"), nullptr);
  // The owner hears of the removal first and then passes it on to the component that is left.
  EXPECT_EQ(log, (std::vector<std::string>{"a freed", "owner told a goes", "b told a goes"}));
}

TEST(ObjectModel, FreeNotificationTellsOnlyUntilRemoved) {
  std::vector<std::string> log;
  TWatcher watcher(nullptr, log, "watcher");
  auto* first = new TWatcher(nullptr, log, "first");
  auto* second = new TWatcher(nullptr, log, "second");
  watcher.FreeNotification(first);
  watcher.FreeNotification(second);
  // Takes back one of two requests, so the log shows that first is still reported while second
  // goes unannounced.
  watcher.RemoveFreeNotification(second);
  delete first;
  delete second;
  EXPECT_EQ(log,
            (std::vector<std::string>{"first freed", "watcher told first goes", "second freed"}));
  // The state constant is a bit number and not a mask, so it has to be shifted before the test.
  EXPECT_NE(watcher.ComponentState() & (1u << csFreeNotification), 0u);
}

// Free notification works both ways; the one freed first must be forgotten by the other.
TEST(ObjectModel, NotifierFreedFirstIsForgotten) {
  std::vector<std::string> log;
  auto* watcher = new TWatcher(nullptr, log, "watcher");
  auto* watched = new TWatcher(nullptr, log, "watched");
  watcher->FreeNotification(watched);
  // The watcher goes while the link still stands. Had watched kept the pointer, its own
  // destruction would try to notify a freed object; the log shows that it is told first and then
  // ends without a message.
  delete watcher;
  delete watched;
  EXPECT_EQ(log, (std::vector<std::string>{"watcher freed", "watched told watcher goes",
                                           "watched freed"}));
}

TEST(ObjectModel, NamesAreIdentifiersUniqueInTheirOwner) {
  TComponent owner;
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  a->SetName("Edit1");
  EXPECT_THROW(b->SetName("EDIT1"), EComponentError);
  EXPECT_THROW(b->SetName("1Edit"), EComponentError);
  EXPECT_THROW(b->SetName("Edit 2"), EComponentError);
  // A leading underscore is allowed, unlike a leading digit or a blank inside the name.
  b->SetName("_Edit2");
  // The empty name is accepted although it is no identifier: it takes the name away.
  b->SetName("");
  EXPECT_EQ(owner.FindComponent("edit1"), a);
  EXPECT_THROW(owner.Components(2), EComponentError);
}

TEST(ObjectModel, OwnershipMovesAndIndexesFollow) {
  TComponent first, second;
  auto* c = new TComponent(&first);
  auto* d = new TComponent(&first);
  EXPECT_EQ(d->ComponentIndex(), 1);
  // Moving d to the front shifts c from 0 to 1; an index is a place in the owner's list and
  // changes with it.
  d->SetComponentIndex(0);
  EXPECT_EQ(first.Components(0), d);
  EXPECT_EQ(c->ComponentIndex(), 1);
  // Inserting takes the component out of its former owner's list first, so that it doesn't end up
  // with two owners that both free it.
  second.InsertComponent(c);
  EXPECT_EQ(c->Owner(), &second);
  EXPECT_EQ(first.ComponentCount(), 1);
  // Removing a component hands it back to the caller, so the test must delete c, while d is still
  // freed by first.
  second.RemoveComponent(c);
  EXPECT_EQ(c->Owner(), nullptr);
  EXPECT_EQ(c->ComponentIndex(), -1);
  delete c;
}

TEST(ObjectModel, AssignBetweenStrangersFails) {
  TComponent component;
  TStringList list;
  try {
    list.Assign(&component);
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    // The message names the source class first and the target second.
    EXPECT_STREQ(e.what(), "Cannot assign a TComponent to a TStringList");
  }
  // Assigning null is refused with the same kind of exception as a class that doesn't fit.
  EXPECT_THROW(component.Assign(nullptr), EConvertError);
}

}  // namespace
}  // namespace tarvo::classlib
