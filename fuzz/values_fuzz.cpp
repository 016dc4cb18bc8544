// Runs assignment, CALC and COMPARE on values of fuzzer-chosen types and contents; any crash,
// leak or undefined behaviour is a fault, a reported code or host exception is not.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "engine/executor/accessors.h"
#include "engine/executor/valuelayout.h"
#include "engine/executor/valuemem.h"
#include "engine/executor/values.h"
#include "engine/executor/variant.h"

namespace tarvo::executor {
namespace {

// Byte stream over the fuzzer input; reads past the end give zeros.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // A request for more than is left is cut down to the rest, so the view can be shorter than [n]
  // or empty. It points into the fuzzer's own buffer and holds no copy, so callers must copy
  // whatever they keep.
  std::string_view Bytes(size_t n) {
    n = std::min(n, size_ - pos_);
    std::string_view out(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

class FuzzHost : public IPSClassHost {
 public:
  explicit FuzzHost(const std::vector<const TPSTypeRec*>& types) : types_(types) {}
  // A type number is simply an index into the type table; a number past its end gives nullptr.
  const TPSTypeRec* TypeByNumber(uint32_t typeNo) const override {
    return typeNo < types_.size() ? types_[typeNo] : nullptr;
  }
  // Exactly one address counts as an instance, and it does so for whatever class is asked about;
  // nullptr is an instance of none.
  bool IsInstanceOf(void* object, const TPSTypeRec_Class&) const override {
    return object == &object_;
  }
  IPSInterface* GetObjectInterface(void*, const TPSGuid&) const override { return nullptr; }
  void* Object() const { return const_cast<int*>(&object_); }

 private:
  // Held by reference, so the vector must outlive the host; RunOne passes the one inside its
  // static table.
  const std::vector<const TPSTypeRec*>& types_;
  // Only the address is used, as a stand-alone object identity; the number itself is not read.
  int object_ = 0;
};

// [all] is what the fuzzer's bytes index, mixing borrowed plain types with the ones built here,
// which [owned] keeps alive. Adding or reordering types changes which type a given input byte
// selects, so saved inputs then exercise other cases.
struct TypeTable {
  std::vector<std::unique_ptr<TPSTypeRec>> owned;
  std::vector<const TPSTypeRec*> all;

  const TPSTypeRec* Add(std::unique_ptr<TPSTypeRec> type) {
    // The raw pointer stays valid while [owned] grows, because the vector moves the unique_ptr and
    // not the type it points to.
    owned.push_back(std::move(type));
    all.push_back(owned.back().get());
    return all.back();
  }

  TypeTable() {
    for (uint8_t code = 1; code <= kLastContainerBaseType; ++code) {
      auto bt = static_cast<TPSBaseType>(code);
      // Codes that have no plain type give nullptr and are left out, so an index into [all] is not
      // a type code.
      if (PlainType(bt)) all.push_back(PlainType(bt));
    }
    const TPSTypeRec* str = PlainType(TPSBaseType::String);
    const TPSTypeRec* var = PlainType(TPSBaseType::Variant);
    const TPSTypeRec* s32 = PlainType(TPSBaseType::S32);
    const TPSTypeRec* rec =
        Add(std::make_unique<TPSTypeRec_Record>(std::vector<const TPSTypeRec*>{s32, str, var}));
    Add(std::make_unique<TPSTypeRec_StaticArray>(rec, 3, 0));
    Add(std::make_unique<TPSTypeRec_StaticArray>(str, 4, 1));
    Add(std::make_unique<TPSTypeRec_Set>(9));
    Add(std::make_unique<TPSTypeRec_Set>(256));
    Add(std::make_unique<TPSTypeRec_Array>(str));
    Add(std::make_unique<TPSTypeRec_Array>(var));
    Add(std::make_unique<TPSTypeRec_Array>(s32));
    Add(std::make_unique<TPSTypeRec_Class>("TFUZZ"));
    auto dispatch = std::make_unique<TPSTypeRec_Interface>(TPSGuid{});
    // The name has to be set before Add, which takes the ownership and hands back only a pointer
    // to const.
    dispatch->SetExportName("IDISPATCH");
    Add(std::move(dispatch));
  }
};

TPSVariant MakeVariant(Input& in) {
  switch (in.Byte() % 8) {
    case 0:
      return TPSVariant();
    case 1:
      return TPSVariant::Null();
    case 2:
      // One signed and one unsigned byte give values from -128 * 1000 + 0 = -128000 to 127 * 1000
      // + 255 = 127255.
      return TPSVariant::FromInt(static_cast<int8_t>(in.Byte()) * 1000 + in.Byte());
    case 3:
      // Dividing by three gives mostly values without an exact binary form: a byte of 1 becomes
      // 0.333..., a byte of 3 exactly 1.
      return TPSVariant::FromDouble(static_cast<int8_t>(in.Byte()) / 3.0);
    case 4:
      return TPSVariant::FromString(PSString(in.Bytes(in.Byte() % 8)));
    case 5:
      return TPSVariant::FromBool(in.Byte() & 1);
    case 6:
      return TPSVariant::FromCurrency(static_cast<int8_t>(in.Byte()) * 2500);
    default: {
      TPSVariantArray items;
      // At most three elements, each a plain integer from 0 to 255. Arrays do not nest, which
      // keeps the depth bounded.
      for (int n = in.Byte() % 4; n > 0; --n)
        items.Items.push_back(TPSVariant::FromInt(in.Byte()));
      return TPSVariant::FromArray(std::move(items));
    }
  }
}

// Fills a freshly initialised value of [type] from the input.
void Fill(void* data, const TPSTypeRec* type, Input& in, const FuzzHost& host) {
  // Types that own storage are assigned through their C++ type, so that the value already there is
  // released properly; only the default case copies raw bytes.
  switch (type->BaseType) {
    case TPSBaseType::String:
    case TPSBaseType::PChar:
      *static_cast<PSString*>(data) = PSString(in.Bytes(in.Byte() % 16));
      break;
    case TPSBaseType::WideString:
    case TPSBaseType::UnicodeString:
      *static_cast<PSWideString*>(data) = WidenText(in.Bytes(in.Byte() % 16));
      break;
    case TPSBaseType::Variant:
      *static_cast<TPSVariant*>(data) = MakeVariant(in);
      break;
    case TPSBaseType::Class:
      // Either the host's one object or nullptr, never an address made from input bytes.
      StoreAs<void*>(data, in.Byte() & 1 ? host.Object() : nullptr);
      break;
    case TPSBaseType::Array:
      // Sets a length from 0 to 3 and does not fill the elements.
      SetArrayLength(data, type, in.Byte() % 4);
      break;
    case TPSBaseType::ProcPtr:
      StoreAs(data, TPSProcPtrValue{in.Byte(), nullptr, nullptr});
      break;
    // These keep their initial value: raw input bytes would turn into wild pointers, directly or
    // inside a record or array.
    case TPSBaseType::Pointer:
    case TPSBaseType::Interface:
    case TPSBaseType::Record:
    case TPSBaseType::StaticArray:
    case TPSBaseType::ReturnAddress:
      break;
    default: {
      // Near the end of the input [raw] can be shorter than the type; the copy then covers only
      // the first bytes and the rest keeps its initial value.
      std::string_view raw = in.Bytes(type->NativeSize);
      std::memcpy(data, raw.data(), raw.size());
      break;
    }
  }
}

void RunOne(Input& in) {
  // Built on the first call and kept for the whole process, so type pointers stay valid from one
  // input to the next.
  static const TypeTable table;
  FuzzHost host(table.all);
  const TPSTypeRec* destType = table.all[in.Byte() % table.all.size()];
  const TPSTypeRec* srcType = table.all[in.Byte() % table.all.size()];
  // Read before any contents, so the first three bytes fix both types and the operation. The
  // remainder by 3 picks the operation and the quotient its operator: 7 gives 7 % 3 = 1,
  // CalcValue, with operator 7 / 3 = 2.
  uint8_t action = in.Byte();
  TPSOwnedValue dest(destType);
  TPSOwnedValue src(srcType);
  // The second operand for CompareValue, of the same type as [src]. It is filled for the other two
  // operations as well, though they do not read it.
  TPSOwnedValue other(srcType);
  Fill(dest.Data(), destType, in, host);
  Fill(src.Data(), srcType, in, host);
  Fill(other.Data(), srcType, in, host);
  switch (action % 3) {
    case 0:
      AssignValue(dest.Data(), destType, src.Data(), srcType, &host);
      break;
    case 1:
      CalcValue(dest.Data(), destType, src.Data(), srcType, (action / 3) % 12, &host);
      break;
    default:
      CompareValue(dest.Data(), destType, src.Data(), srcType, other.Data(), srcType,
                   (action / 3) % 9, &host);
      break;
  }
}

}  // namespace
}  // namespace tarvo::executor

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tarvo::executor::Input in(data, size);
  // Only these two exception types count as a normal end of an input; another type escapes and is
  // reported by the fuzzer as a crash.
  try {
    tarvo::executor::RunOne(in);
  } catch (const tarvo::executor::Exception&) {
  } catch (const std::bad_alloc&) {
  }
  return 0;
}
