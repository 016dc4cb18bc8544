// Type records: the observable sizes and offsets, our native layout, exported names,
// attributes; and the texts of the run-time error codes.
#include "engine/executor/typerec.h"

#include <gtest/gtest.h>

#include "engine/executor/accessors.h"
#include "engine/executor/errors.h"
#include "engine/executor/pshelpers.h"
#include "engine/executor/valuemem.h"

namespace tarvo::executor {
namespace {

using BT = TPSBaseType;

// StorageSize is compared with fixed numbers because scripts can observe it, while NativeSize
// depends on the host. A String therefore reports 4 even where the host's pointer to its text
// takes 8 bytes.
TEST(TypeRec, PlainStorageSizesAndListingNames) {
  const struct {
    BT bt;
    uint64_t size;
    const char* name;
  } kCases[] = {
      {BT::U8, 1, "U8"},
      {BT::S16, 2, "S16"},
      {BT::S32, 4, "S32"},
      {BT::Single, 4, "Single"},
      {BT::Double, 8, "Double"},
      {BT::Extended, 10, "Extended"},
      {BT::String, 4, "String"},
      {BT::Pointer, 12, "Pointer"},
      {BT::PChar, 4, "PChar"},
      {BT::Variant, 16, "Variant"},
      {BT::S64, 8, "S64"},
      {BT::Char, 1, "Char"},
      {BT::WideString, 4, "WideString"},
      {BT::WideChar, 2, "WideChar"},
      {BT::ProcPtr, 12, "ProcPtr"},
      {BT::Currency, 8, "Currency"},
      {BT::Class, 4, "Class"},
      {BT::Interface, 4, "Interface"},
      {BT::UnicodeString, 4, "UnicodeString"},
      {BT::ReturnAddress, 12, ""},
  };
  for (const auto& c : kCases) {
    TPSTypeRec type(c.bt);
    EXPECT_EQ(type.StorageSize, c.size) << c.name;
    EXPECT_EQ(BaseTypeName(c.bt), c.name);
    // Only the ten-byte Extended has a native minimum tied to its storage size. Every other kind
    // just has to take up some room.
    EXPECT_GE(type.NativeSize, type.StorageSize == 10 ? 10u : 1u) << c.name;
  }
  // Only the listing names of these three are checked here. A kind without a name gives an empty
  // text, as ReturnAddress does in the table.
  EXPECT_EQ(BaseTypeName(BT::Enum), "Enum");
  EXPECT_EQ(BaseTypeName(BT::ExtClass), "ExtClass");
  EXPECT_EQ(BaseTypeName(BT::NotificationVariant), "");
}

TEST(TypeRec, ContainerCodes) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int code = 0; code < 256; ++code) {
    // 26 codes are accepted: 1 to 28 without 15 and 27. Code 0 and everything from 29 up are
    // refused.
    bool expected = code >= 1 && code <= 28 && code != 15 && code != 27;
    EXPECT_EQ(IsContainerBaseType(static_cast<uint8_t>(code)), expected) << code;
  }
}

TEST(TypeRec, SetSizes) {
  const struct {
    uint32_t bits;
    // Bits are rounded up to whole bytes: 8 bits fit in one byte, 9 need two, and a set of no bits
    // takes no storage at all.
    uint64_t bytes;
  } kCases[] = {{0, 0}, {1, 1}, {8, 1}, {9, 2}, {256, 32}};
  for (const auto& c : kCases) {
    TPSTypeRec_Set set(c.bits);
    EXPECT_EQ(set.StorageSize, c.bytes) << c.bits;
    EXPECT_EQ(set.SetByteSize(), c.bytes) << c.bits;
  }
}

TEST(TypeRec, RecordOffsetsAreUnpaddedStorageSums) {
  // The record type refers to these field types by address, so they are declared before it and
  // outlive it.
  TPSTypeRec u8(BT::U8), str(BT::String), ext(BT::Extended), s64(BT::S64);
  TPSTypeRec_Record rec({&u8, &str, &ext, &s64});
  // Each offset is the sum of the storage sizes before it: 0, then 0 + 1 = 1, 1 + 4 = 5 and 5 + 10
  // = 15. The S64 adds 8, which makes 23 in all.
  EXPECT_EQ(rec.Offsets, (std::vector<uint64_t>{0, 1, 5, 15}));
  EXPECT_EQ(rec.StorageSize, 23u);
  // One managed field, here the String, is enough to make the whole record need a release.
  EXPECT_TRUE(rec.NeedsFinalize);
  // Our own layout aligns each field and keeps the record a multiple of its alignment.
  for (size_t i = 0; i < rec.Fields.size(); ++i)
    EXPECT_EQ(rec.NativeOffsets[i] % rec.Fields[i]->NativeAlign, 0u) << i;
  // With a size that is a multiple of the alignment, records can follow one another in an array
  // and every element stays aligned.
  EXPECT_EQ(rec.NativeSize % rec.NativeAlign, 0u);
  EXPECT_GE(rec.NativeSize, rec.NativeOffsets.back() + s64.NativeSize);

  TPSTypeRec_Record plain({&u8, &s64});
  EXPECT_FALSE(plain.NeedsFinalize);
}

TEST(TypeRec, StaticArraySizes) {
  TPSTypeRec u16(BT::U16), str(BT::String);
  // Five elements of two bytes make 10. The low bound of -2 shifts only the index a script uses,
  // not the size.
  TPSTypeRec_StaticArray words(&u16, 5, -2);
  EXPECT_EQ(words.StorageSize, 10u);
  EXPECT_EQ(words.LowBound, -2);
  EXPECT_FALSE(words.NeedsFinalize);
  TPSTypeRec_StaticArray texts(&str, 3, 0);
  EXPECT_EQ(texts.StorageSize, 12u);
  EXPECT_TRUE(texts.NeedsFinalize);
  // Without elements there is nothing to release, even though the element type is managed.
  TPSTypeRec_StaticArray none(&str, 0, 0);
  EXPECT_FALSE(none.NeedsFinalize);

  // Nested maximal counts stop at the size bound instead of wrapping around.
  TPSTypeRec_StaticArray big(&str, 0x1FFFFFFF, 0);
  // About 2^29 times 2^29 strings are asked for. Building the type succeeds with its size held at
  // the limit, and only the attempt to allocate such a value fails.
  TPSTypeRec_StaticArray huge(&big, 0x1FFFFFFF, 0);
  EXPECT_EQ(huge.NativeSize, kTypeSizeLimit);
  EXPECT_THROW(AllocateValue(&huge), std::bad_alloc);
}

TEST(TypeRec, ExportNameAndAttributes) {
  TPSTypeRec_Class cls("TSTRINGLIST");
  cls.SetExportName("TSTRINGLIST");
  EXPECT_EQ(cls.PublicNameHash, MakeHash("TSTRINGLIST"));

  // The reference is kept and its address compared further down, so no other attribute is added in
  // between.
  TPSRuntimeAttribute& attr = cls.Attributes.Add("Version");
  EXPECT_EQ(attr.AttribTypeHash(), MakeHash("Version"));
  // AddValue returns storage that already holds a live empty string. The text can thus be assigned
  // to it instead of being constructed in place.
  void* value = attr.AddValue(PlainType(BT::String));
  *static_cast<PSString*>(value) = PSString("1.0");
  attr.AddValue(PlainType(BT::S32));
  // This takes away the S32 just added and leaves the string, so the count goes from 2 back to 1.
  attr.DeleteLastValue();
  EXPECT_EQ(attr.ValueCount(), 1u);
  // The lookup ignores case: the attribute was added as "Version".
  EXPECT_EQ(cls.Attributes.FindAttribute("VERSION"), &attr);
  EXPECT_EQ(cls.Attributes.FindAttribute("Other"), nullptr);
}

TEST(ErrorText, TextsOfTheCodes) {
  using E = TIFException;
  // A parameter is cut at the character \x01, so "rest" does not show; the escape ends there
  // because r is no hex digit. Some codes ignore their parameter, one adds it in brackets only if
  // it is not empty, and a code outside the known ones gets a general text.
  const struct {
    E code;
    const char* param;
    const char* text;
  } kCases[] = {
      {E::ErNoError, "", "No Error"},
      {E::erCannotImport, "dll:kernel32\x01rest", "Cannot Import dll:kernel32"},
      {E::erCannotImport, "WRITELN", "Cannot Import WRITELN"},
      {E::ErTypeMismatch, "ignored", "Type Mismatch"},
      {E::ErDivideByZero, "", "divide by Zero"},
      {E::erCouldNotCallProc, "", "Could not call proc"},
      {E::erCouldNotCallProc, "X", "Could not call proc (X)"},
      {E::erOutofRecordRange, "", "Out of Record Fields Range"},
      {E::erException, "Type Mismatch", "Exception: Type Mismatch"},
      {E::erInterfaceNotSupported, "", "Interface not supported"},
      {E::erCustomError, "my text", "my text"},
      {static_cast<E>(25), "", "Unknown error"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(ErrorText(c.code, c.param), c.text) << static_cast<int>(c.code);
}

}  // namespace
}  // namespace tarvo::executor
