// Reading a container into a TPSExec: the reader behind TPSExec::LoadContainer, and the
// decoding of encoded values shared with whoever reads inline constants.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/executor/bytereader.h"
#include "engine/executor/errors.h"
#include "engine/executor/exec.h"

namespace tarvo::executor {

// The most storage all global variables together may take. The container pays 5 bytes per
// variable, but a static array type lets those bytes ask for gigabytes; no build script needs
// more than this, and a container asking for more is refused instead of exhausting memory.
inline constexpr uint64_t kMaxGlobalStorage = uint64_t{256} << 20;

// Reads one value of [type] written in the attribute/constant encoding into [data], the
// storage of an initialised value of that type. The caller has checked that the type has an
// encoding; false means the bytes ran out.
bool ReadEncodedValue(ByteReader& reader, const TPSTypeRec& type, void* data);

class ContainerLoader {
 public:
  ContainerLoader(TPSExec& exec, std::string_view container)
      : exec_(exec), reader_(container), size_(container.size()) {}

  bool Load();

 private:
  // The one way a load fails: reports [code] through the executor's error path.
  bool Fail(TIFException code, std::string_view param = {});
  // Fail for the readers that return the record they build.
  std::nullptr_t Refuse(TIFException code, std::string_view param = {}) {
    Fail(code, param);
    return nullptr;
  }

  bool ReadHeader();
  bool ReadTypes();
  bool ReadType();
  std::unique_ptr<TPSTypeRec> ReadTypeData(TPSBaseType bt);
  std::unique_ptr<TPSTypeRec> ReadRecordType();
  std::unique_ptr<TPSTypeRec> ReadStaticArrayType();
  bool ReadProcs();
  bool ReadProc();
  std::unique_ptr<TPSProcRec> ReadExternalProc(uint8_t flags);
  std::unique_ptr<TPSProcRec> ReadInternalProc(uint8_t flags);
  bool ReadVars();
  bool ReadVar(uint32_t varNo);
  bool ReadAttributes(TPSRuntimeAttributes& into);
  bool ReadAttributeValue(TPSRuntimeAttribute& attr);
  bool CallAttributeHandlers(const TPSRuntimeAttribute& attr);

  uint32_t TypeCount() const { return static_cast<uint32_t>(exec_.types_.size()); }

  TPSExec& exec_;
  ByteReader reader_;
  uint64_t size_;
  ContainerHeader header_{};
  uint64_t globalStorage_ = 0;
};

}  // namespace tarvo::executor
