// Life of managed values: initialisation, release, deep copy, dynamic arrays with copy on
// write, owning pointers, interfaces. Leaks show up in the sanitizer build.
#include "engine/executor/valuemem.h"

#include <gtest/gtest.h>

#include "engine/executor/accessors.h"
#include "engine/executor/values.h"
#include "value_test_util.h"

namespace tarvo::executor::testing {
namespace {

using BT = TPSBaseType;

// A host interface that counts its references.
class CountedIntf : public IPSInterface {
 public:
  // Release only counts and never deletes, so the object can live on the test's stack and be asked
  // for its count after the last holder is gone.
  int refs = 0;
  void AddRef() override { ++refs; }
  void Release() override { --refs; }
  IPSInterface* QueryInterface(const TPSGuid&) override { return nullptr; }
};

// Returns a reference into the storage and not a copy. A copy would itself be a holder and raise
// the RefCount the tests check.
PSString& TextAt(void* p) {
  return *static_cast<PSString*>(p);
}

// The order of the members matters: they are initialised from top to bottom, and the composite
// types take the addresses of the ones above them. The record mixes one plain field with three
// managed ones.
struct Types {
  TPSTypeRec u8{BT::U8};
  TPSTypeRec str{BT::String};
  TPSTypeRec var{BT::Variant};
  TPSTypeRec intf{BT::Interface};
  TPSTypeRec_Record rec{{&u8, &str, &var, &intf}};
  TPSTypeRec_StaticArray recs{&rec, 3, 1};
  TPSTypeRec_Array strs{&str};
  TPSTypeRec_Array arrs{&strs};
};

void* Field(void* record, const TPSTypeRec_Record& type, size_t i) {
  // The native offsets are the ones that apply to real memory. The unpadded storage offsets would
  // point into the wrong bytes.
  return static_cast<char*>(record) + type.NativeOffsets[i];
}

TEST(ValueMemory, RecordCopySharesTextsAndCountsInterfaces) {
  Types t;
  CountedIntf intf;
  Value a = Make(&t.rec);
  TextAt(Field(a->Data(), t.rec, 1)) = PSString("hello");
  *static_cast<TPSVariant*>(Field(a->Data(), t.rec, 2)) = TPSVariant::FromString(PSString("v"));
  // Put copies only the pointer, so the reference that the record will release later is added here
  // first.
  intf.AddRef();
  Put<IPSInterface*>(Field(a->Data(), t.rec, 3), &intf);
  {
    Value b = Make(&t.rec);
    ASSERT_TRUE(CopyValues(b->Data(), a->Data(), &t.rec));
    // The copy takes a share in the same text block, which makes two holders, and adds a reference
    // of its own to the interface. Both go when b ends with the block below.
    EXPECT_TRUE(TextAt(Field(b->Data(), t.rec, 1)).SameBlock(TextAt(Field(a->Data(), t.rec, 1))));
    EXPECT_EQ(TextAt(Field(a->Data(), t.rec, 1)).RefCount(), 2u);
    EXPECT_EQ(intf.refs, 2);
  }
  EXPECT_EQ(TextAt(Field(a->Data(), t.rec, 1)).RefCount(), 1u);
  EXPECT_EQ(intf.refs, 1);
  // Finalizing leaves the fields empty rather than dangling, which the empty text shows. That
  // matters because the owner of this storage still runs its own release when the test ends.
  FinalizeValues(a->Data(), &t.rec);
  EXPECT_EQ(intf.refs, 0);
  EXPECT_TRUE(TextAt(Field(a->Data(), t.rec, 1)).empty());
}

TEST(ValueMemory, StaticArrayOfRecordsCopiesEveryElement) {
  Types t;
  Value a = Make(&t.recs);
  Value b = Make(&t.recs);
  for (uint32_t i = 0; i < 3; ++i) {
    // Elements lie NativeSize apart. Each gets a text of a different length, so the check below
    // can tell which element was copied.
    void* element = static_cast<char*>(a->Data()) + i * t.rec.NativeSize;
    TextAt(Field(element, t.rec, 1)) = PSString(std::string(i + 1, 'x'));
  }
  ASSERT_TRUE(CopyValues(b->Data(), a->Data(), &t.recs));
  // Storage counts from 0 whatever the low bound is, so the last of three elements is at 2
  // although the type starts at 1.
  void* last = static_cast<char*>(b->Data()) + 2 * t.rec.NativeSize;
  EXPECT_EQ(TextAt(Field(last, t.rec, 1)).view(), "xxx");
  // Copying onto itself must not drop the only reference.
  ASSERT_TRUE(CopyValues(a->Data(), a->Data(), &t.recs));
  EXPECT_EQ(TextAt(Field(a->Data(), t.rec, 1)).view(), "x");
}

TEST(ValueMemory, DynamicArrayCopyOnSetLength) {
  Types t;
  Value a = Make(&t.strs);
  SetArrayLength(a->Data(), &t.strs, 2);
  TextAt(DynArrayElement(a->Data(), &t.str, 1)) = PSString("kept");
  Value b = Make(&t.strs);
  // Assigning an array copies no elements; both values now hold the same block.
  ASSERT_EQ(AssignValue(b->Data(), &t.strs, a->Data(), &t.strs), TIFException::ErNoError);
  EXPECT_EQ(DynArrayRefCount(a->Data()), 2u);

  // Growing the shared array gives it a block of its own; the other holder is untouched.
  SetArrayLength(b->Data(), &t.strs, 5);
  EXPECT_EQ(DynArrayRefCount(a->Data()), 1u);
  EXPECT_EQ(GetArrayLength(a->Data(), &t.strs), 2);
  EXPECT_EQ(GetArrayLength(b->Data(), &t.strs), 5);
  EXPECT_EQ(TextAt(DynArrayElement(b->Data(), &t.str, 1)).view(), "kept");
  EXPECT_TRUE(TextAt(DynArrayElement(b->Data(), &t.str, 4)).empty());

  // Shrinking releases the cut elements; a negative length empties.
  SetArrayLength(b->Data(), &t.strs, 1);
  // After the growth both arrays held the text "kept". Cutting index 1 from b gives up its share
  // and leaves a as the only holder.
  EXPECT_EQ(TextAt(DynArrayElement(a->Data(), &t.str, 1)).RefCount(), 1u);
  SetArrayLength(b->Data(), &t.strs, -3);
  EXPECT_EQ(GetArrayLength(b->Data(), &t.strs), 0);
}

TEST(ValueMemory, NestedArraysReleaseInnerBlocks) {
  Types t;
  Value outer = Make(&t.arrs);
  SetArrayLength(outer->Data(), &t.arrs, 3);
  for (size_t i = 0; i < 3; ++i) {
    // Each outer element is itself an array, empty until it gets its own length here.
    void* inner = DynArrayElement(outer->Data(), &t.strs, i);
    SetArrayLength(inner, &t.strs, 4);
    TextAt(DynArrayElement(inner, &t.str, 3)) = PSString("deep");
  }
  Value copy = Make(&t.arrs);
  ASSERT_TRUE(CopyValues(copy->Data(), outer->Data(), &t.arrs));
  // The cut releases two inner arrays of outer, but the copy must keep all three of its own.
  SetArrayLength(outer->Data(), &t.arrs, 1);
  EXPECT_EQ(GetArrayLength(copy->Data(), &t.arrs), 3);
}

TEST(ValueMemory, ArrayOperationsNeedAnArray) {
  Value s = Make(BT::S32);
  // The plus turns each lambda into a plain function pointer, which gives both the one type that
  // the list needs.
  for (auto call : {+[](Value& v) { GetArrayLength(v->Data(), v->Type()); },
                    +[](Value& v) { SetArrayLength(v->Data(), v->Type(), 1); }}) {
    try {
      call(s);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Invalid array");
    }
  }
}

TEST(ValueMemory, OwningPointerCopiesItsCopy) {
  Types t;
  TPSTypeRec ptrType(BT::Pointer);
  Value a = Make(&ptrType);
  void* owned = AllocateValue(&t.str);
  TextAt(owned) = PSString("private");
  // The 1 hands the string over to the pointer value, so the test must not free it. From here on a
  // releases it.
  Put(a->Data(), TPSPointerValue{owned, &t.str, 1});
  Value b = Make(&ptrType);
  ASSERT_TRUE(CopyValues(b->Data(), a->Data(), &ptrType));
  auto pb = Get<TPSPointerValue>(b->Data());
  // An owning pointer cannot share its target, or both would free it. The copy therefore gets a
  // string of its own at another address and owns that too.
  EXPECT_NE(pb.Address, owned);
  EXPECT_EQ(pb.OwnsCopy, 1u);
  EXPECT_EQ(TextAt(pb.Address).view(), "private");
  EXPECT_EQ(ReadText(b->Data(), &ptrType).view(), "private");
  // Both release their own copy (the sanitizer build would see a double free or a leak).
}

TEST(ValueMemory, PointerAccessorsFollowAndRefuseEmptyPointers) {
  TPSTypeRec ptrType(BT::Pointer);
  Value target = Make(BT::S32, int64_t{5});
  Value ptr = Make(&ptrType);
  // An empty pointer is refused with an exception instead of being followed.
  EXPECT_THROW(ReadInt32(ptr->Data(), &ptrType), ETypeMismatch);
  // The 0 marks the pointer as not owning: the number belongs to target, which releases it.
  Put(ptr->Data(), TPSPointerValue{target->Data(), target->Type(), 0});
  // The write goes through to the target and uses the target's type, so 42 lands there as an S32.
  WriteInt(ptr->Data(), &ptrType, 42);
  EXPECT_EQ(Get<int32_t>(target->Data()), 42);
  EXPECT_EQ(ReadInt64(ptr->Data(), &ptrType), 42);
}

}  // namespace
}  // namespace tarvo::executor::testing
