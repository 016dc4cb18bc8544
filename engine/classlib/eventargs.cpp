// Host event arguments in owned values of the types scripts declare them with.
#include "engine/classlib/eventargs.h"

#include <array>
#include <string>

#include "engine/executor/accessors.h"
#include "engine/executor/pstext.h"

namespace tarvo::classlib {

namespace {

using executor::LoadAs;
using executor::PlainType;
using executor::StoreAs;
using executor::TPSBaseType;

// Builds the argument list of a script event, calls the handler and copies changed var parameters
// back. Each adding method allocates an owned value of a script type through Add, stores the host
// value in it and returns the list itself, so calls chain in the order of the handler's
// parameters. The Var methods also queue a function that reads the storage back into the caller's
// variable, and Fire runs that queue after the handler. Set and record types are built once and
// shared by all lists.
const executor::TPSTypeRec* IntegerRecord(size_t fields) {
  std::vector<const executor::TPSTypeRec*> types(fields, PlainType(TPSBaseType::S32));
  return new executor::TPSTypeRec_Record(std::move(types));
}

}  // namespace

// Keeps one type record per element count, made on first use and shared afterwards, so callers
// must not delete it. Counts above kMaxSetBits share the record of the largest set.
const executor::TPSTypeRec* SetTypeOf(uint32_t elements) {
  static std::array<std::unique_ptr<executor::TPSTypeRec_Set>, executor::kMaxSetBits + 1> types;
  if (elements > executor::kMaxSetBits) elements = executor::kMaxSetBits;
  if (!types[elements]) types[elements] = std::make_unique<executor::TPSTypeRec_Set>(elements);
  return types[elements].get();
}

// The static pointer owns the record that IntegerRecord allocates; its four integers are left,
// top, right and bottom.
const executor::TPSTypeRec* RectType() {
  static const std::unique_ptr<const executor::TPSTypeRec> type(IntegerRecord(4));
  return type.get();
}

const executor::TPSTypeRec* PointType() {
  static const std::unique_ptr<const executor::TPSTypeRec> type(IntegerRecord(2));
  return type.get();
}

executor::TPSValueRef TEventArgs::Add(const executor::TPSTypeRec* type) {
  // Each value sits in its own allocation, so its data address holds while the vector grows. The
  // write-backs rely on this, as they keep that address.
  fValues.push_back(std::make_unique<executor::TPSOwnedValue>(type));
  fRefs.push_back({fValues.back()->Data(), type});
  return fRefs.back();
}

TEventArgs& TEventArgs::Object(TObject* object) {
  // A null object is stored as a null pointer and does not reach ObjectValue.
  StoreAs<void*>(Add(PlainType(TPSBaseType::Class)).Data,
                 object == nullptr ? nullptr : executor::ObjectValue(object));
  return *this;
}

TEventArgs& TEventArgs::Int(int32_t value) {
  StoreAs(Add(PlainType(TPSBaseType::S32)).Data, value);
  return *this;
}

TEventArgs& TEventArgs::Word(uint16_t value) {
  StoreAs(Add(PlainType(TPSBaseType::U16)).Data, value);
  return *this;
}

TEventArgs& TEventArgs::Bool(bool value) {
  return AddEnum(value ? 1 : 0);
}

TEventArgs& TEventArgs::Char(char value) {
  StoreAs(Add(PlainType(TPSBaseType::Char)).Data, value);
  return *this;
}

TEventArgs& TEventArgs::Text(std::string_view value) {
  *static_cast<executor::PSString*>(Add(PlainType(TPSBaseType::String)).Data) =
      executor::PSString(value);
  return *this;
}

// Returns the address of the stored byte, so that var parameters can read it again after the
// handler.
uint8_t* TEventArgs::AddEnumStorage(uint8_t value) {
  auto* at = static_cast<uint8_t*>(Add(PlainType(TPSBaseType::U8)).Data);
  *at = value;
  return at;
}

TEventArgs& TEventArgs::AddEnum(uint8_t value) {
  AddEnumStorage(value);
  return *this;
}

TEventArgs& TEventArgs::AddSet(uint32_t bits, uint32_t elements) {
  executor::TPSValueRef v = Add(SetTypeOf(elements));
  auto* out = static_cast<uint8_t*>(v.Data);
  const auto& type = static_cast<const executor::TPSTypeRec_Set&>(*v.Type);
  // Drops bits beyond the set: with 3 elements the mask is 7. The test is needed because shifting
  // a 32-bit value by 32 or more is undefined.
  if (elements < 32) bits &= (1u << elements) - 1;
  // Writes the lowest bits first, so 0x0105 in a set of 16 elements gives the bytes 05 and 01. At
  // most four bytes are written, as [bits] holds no more.
  for (size_t i = 0; i < std::min<size_t>(type.SetByteSize(), 4); ++i)
    out[i] = static_cast<uint8_t>(bits >> (8 * i));
  return *this;
}

TEventArgs& TEventArgs::Rect(const TRect& value) {
  executor::TPSValueRef v = Add(RectType());
  // Fields are placed by the record type's own offsets, not by the layout of the host's TRect.
  const auto& rt = static_cast<const executor::TPSTypeRec_Record&>(*v.Type);
  const int32_t fields[] = {value.Left, value.Top, value.Right, value.Bottom};
  for (size_t i = 0; i < 4; ++i)
    StoreAs(static_cast<char*>(v.Data) + rt.NativeOffsets[i], fields[i]);
  return *this;
}

TEventArgs& TEventArgs::Point(const TPoint& value) {
  executor::TPSValueRef v = Add(PointType());
  const auto& rt = static_cast<const executor::TPSTypeRec_Record&>(*v.Type);
  StoreAs(static_cast<char*>(v.Data) + rt.NativeOffsets[0], value.X);
  StoreAs(static_cast<char*>(v.Data) + rt.NativeOffsets[1], value.Y);
  return *this;
}

// The value just added comes back into [value] after the handler.
template <class T>
void TEventArgs::WriteBackLast(T& value) {
  // Takes the newest argument, so this must directly follow the call that added it, with T the
  // type stored there. [value] is captured by reference and has to live until Fire has finished.
  const void* at = fRefs.back().Data;
  fWriteBacks.push_back([&value, at] { value = LoadAs<T>(at); });
}

TEventArgs& TEventArgs::VarInt(int32_t& value) {
  Int(value);
  WriteBackLast(value);
  return *this;
}

TEventArgs& TEventArgs::VarWord(uint16_t& value) {
  Word(value);
  WriteBackLast(value);
  return *this;
}

TEventArgs& TEventArgs::VarBool(bool& value) {
  uint8_t* at = AddEnumStorage(value ? 1 : 0);
  // Any nonzero byte the handler leaves reads as true.
  fWriteBacks.push_back([&value, at] { value = *at != 0; });
  return *this;
}

TEventArgs& TEventArgs::VarChar(char& value) {
  Char(value);
  WriteBackLast(value);
  return *this;
}

TEventArgs& TEventArgs::VarText(std::string& value) {
  Text(value);
  const auto* at = static_cast<const executor::PSString*>(fRefs.back().Data);
  // The script string is converted only when the write-back runs, so it yields the text the
  // handler left.
  fWriteBacks.push_back([&value, at] { value = std::string(at->view()); });
  return *this;
}

void TEventArgs::Fire(const executor::TPSEventHandler& handler) {
  // The write-backs sit in a destructor so that they run both on a normal return and when
  // FireEvent throws. They run in the order they were added, so if two var parameters name one
  // variable, the later one decides its value.
  struct WriteBack {
    TEventArgs& Args;
    ~WriteBack() {
      for (const auto& w : Args.fWriteBacks)
        w();
    }
  } writeBack{*this};
  executor::FireEvent(handler, fRefs);
}

}  // namespace tarvo::classlib
