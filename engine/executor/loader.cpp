// The container loader: the one place where a container is trusted. Every count and length
// read from the container is checked against the bytes that remain before anything is sized
// by it, so any byte string either loads or fails with a load error.
#include "engine/executor/loader.h"

#include <cstring>
#include <utility>

#include "engine/executor/extended80.h"
#include "engine/executor/pshelpers.h"
#include "engine/executor/pstext.h"
#include "engine/executor/valuelayout.h"

namespace tarvo::executor {

namespace {

constexpr auto kEof = TIFException::erUnexpectedEof;
constexpr auto kInvalidType = TIFException::erInvalidType;
constexpr auto kMismatch = TIFException::ErTypeMismatch;
constexpr auto kOutOfRange = TIFException::ErOutOfRange;

bool ReadText8(ByteReader& r, void* data) {
  uint32_t n;
  std::string text;
  if (!r.ReadU32(n) || !r.ReadText(n, text)) return false;
  *static_cast<PSString*>(data) = PSString(text);
  return true;
}

bool ReadText16(ByteReader& r, void* data) {
  std::u16string text;
  if (!r.ReadCountedWideText(text)) return false;
  *static_cast<PSWideString*>(data) = PSWideString(text);
  return true;
}

bool ReadExtended(ByteReader& r, void* data) {
  uint8_t bytes[kExtendedSize];
  if (!r.Read(bytes, kExtendedSize)) return false;
  // An invalid 80-bit pattern is kept as the NaN the decoder gives: it is no number either way.
  DecodeExtended(bytes, *static_cast<long double*>(data));
  return true;
}

}  // namespace

bool ReadEncodedValue(ByteReader& r, const TPSTypeRec& type, void* data) {
  ValueEncodingInfo enc = AttributeValueEncoding(type.BaseType);
  switch (enc.Kind) {
    case ValueEncoding::Fixed:
      if (type.BaseType == TPSBaseType::Extended) return ReadExtended(r, data);
      // The other fixed-width kinds are held as their little-endian container bytes.
      return r.Read(data, enc.FixedWidth);
    case ValueEncoding::Text:
      return ReadText8(r, data);
    case ValueEncoding::WideText:
      return ReadText16(r, data);
    case ValueEncoding::ProcNumber: {
      auto* p = static_cast<TPSProcPtrValue*>(data);
      return r.ReadU32(p->ProcNo);
    }
    case ValueEncoding::SetBits:
      return r.Read(data, static_cast<const TPSTypeRec_Set&>(type).SetByteSize());
    case ValueEncoding::None:
      break;
  }
  return false;
}

bool TPSExec::LoadContainer(std::string_view container) {
  ContainerLoader loader(*this, container);
  return loader.Load();
}

bool ContainerLoader::Fail(TIFException code, std::string_view param) {
  exec_.RaiseError(code, param);
  return false;
}

bool ContainerLoader::Load() {
  exec_.Clear();
  if (!ReadHeader()) return Fail(TIFException::erInvalidHeader);
  bool ok = ReadTypes() && ReadProcs() && ReadVars();
  if (ok && header_.MainProc != kNoMainProc && header_.MainProc >= header_.NumProcs)
    ok = Fail(TIFException::erNoMainProc);
  if (!ok) {
    exec_.Clear();
    return false;
  }
  exec_.mainProc_ = header_.MainProc;
  exec_.status_ = TPSStatus::Loaded;
  return true;
}

bool ContainerLoader::ReadHeader() {
  ContainerHeader& h = header_;
  return reader_.ReadU32(h.Magic) && reader_.ReadU32(h.FormatVersion) &&
         reader_.ReadU32(h.NumTypes) && reader_.ReadU32(h.NumProcs) && reader_.ReadU32(h.NumVars) &&
         reader_.ReadU32(h.MainProc) && reader_.ReadU32(h.Reserved) && h.Magic == kContainerMagic &&
         h.FormatVersion >= kOldestFormatBuild && h.FormatVersion <= kFormatBuild;
}

// Counts are never used to reserve memory: each record is read, then appended, so a count far
// beyond the container runs out of bytes after at most one record per byte.
bool ContainerLoader::ReadTypes() {
  for (uint32_t i = 0; i < header_.NumTypes; ++i)
    if (!ReadType()) return false;
  return true;
}

bool ContainerLoader::ReadType() {
  uint8_t first;
  if (!reader_.ReadU8(first)) return Fail(kEof);
  uint8_t code = first & kBaseTypeMask;
  if (!IsContainerBaseType(code)) return Fail(kInvalidType);
  std::unique_ptr<TPSTypeRec> type = ReadTypeData(static_cast<TPSBaseType>(code));
  if (!type) return false;
  // Nesting static arrays can describe values no machine could hold; such a type can never
  // be instantiated, so it is refused here rather than at every use.
  if (type->NativeSize >= kTypeSizeLimit) return Fail(kInvalidType);
  TPSTypeRec& added = *type;
  exec_.types_.push_back(std::move(type));
  if (first & kTypeExported) {
    uint32_t n;
    std::string name;
    if (!reader_.ReadU32(n)) return Fail(kEof);
    if (n > kMaxPublicNameLength) return Fail(kInvalidType);
    if (!reader_.ReadText(n, name)) return Fail(kEof);
    added.SetExportName(std::move(name));
  }
  if (header_.FormatVersion >= kFirstBuildWithTypeAttributes)
    return ReadAttributes(added.Attributes);
  return true;
}

// Reads what follows the first byte of a type record; nullptr after reporting the error.
std::unique_ptr<TPSTypeRec> ContainerLoader::ReadTypeData(TPSBaseType bt) {
  uint32_t n;
  switch (bt) {
    case TPSBaseType::Class:
    case TPSBaseType::ProcPtr: {
      std::string text;
      if (!reader_.ReadU32(n) || n > kMaxShortTextLength || !reader_.ReadText(n, text))
        return Refuse(kEof);
      if (bt == TPSBaseType::Class) return std::make_unique<TPSTypeRec_Class>(std::move(text));
      return std::make_unique<TPSTypeRec_ProcPtr>(std::move(text));
    }
    case TPSBaseType::Interface: {
      TPSGuid guid;
      if (!reader_.Read(guid.Bytes.data(), kInterfaceGuidSize)) return Refuse(kEof);
      return std::make_unique<TPSTypeRec_Interface>(guid);
    }
    case TPSBaseType::Set:
      if (!reader_.ReadU32(n)) return Refuse(kEof);
      if (n > kMaxSetBits) return Refuse(kMismatch);
      return std::make_unique<TPSTypeRec_Set>(n);
    case TPSBaseType::StaticArray:
      return ReadStaticArrayType();
    case TPSBaseType::Array:
      if (!reader_.ReadU32(n)) return Refuse(kEof);
      if (n >= TypeCount()) return Refuse(kMismatch);
      return std::make_unique<TPSTypeRec_Array>(exec_.types_[n].get());
    case TPSBaseType::Record:
      return ReadRecordType();
    default:
      return std::make_unique<TPSTypeRec>(bt);
  }
}

std::unique_ptr<TPSTypeRec> ContainerLoader::ReadStaticArrayType() {
  uint32_t element, count;
  int32_t lowBound;
  if (!reader_.ReadU32(element)) return Refuse(kEof);
  if (element >= TypeCount()) return Refuse(kMismatch);
  if (!reader_.ReadU32(count) || count > kMaxStaticArrayCount || !reader_.ReadS32(lowBound))
    return Refuse(kEof);
  return std::make_unique<TPSTypeRec_StaticArray>(exec_.types_[element].get(), count, lowBound);
}

std::unique_ptr<TPSTypeRec> ContainerLoader::ReadRecordType() {
  uint32_t count;
  if (!reader_.ReadU32(count) || count == 0) return Refuse(kEof);
  std::vector<const TPSTypeRec*> fields;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t field;
    if (!reader_.ReadU32(field)) return Refuse(kEof);
    // A field can only be a type loaded before its record, which also rules out cycles.
    if (field >= TypeCount()) return Refuse(kOutOfRange);
    fields.push_back(exec_.types_[field].get());
  }
  return std::make_unique<TPSTypeRec_Record>(std::move(fields));
}

bool ContainerLoader::ReadProcs() {
  for (uint32_t i = 0; i < header_.NumProcs; ++i)
    if (!ReadProc()) return false;
  return true;
}

bool ContainerLoader::ReadProc() {
  uint8_t flags;
  if (!reader_.ReadU8(flags)) return Fail(kEof);
  std::unique_ptr<TPSProcRec> proc =
      (flags & kProcExternal) ? ReadExternalProc(flags) : ReadInternalProc(flags);
  if (!proc) return false;
  if ((flags & kProcHasAttributes) && !ReadAttributes(proc->Attributes)) return false;
  exec_.procs_.push_back(std::move(proc));
  return true;
}

std::unique_ptr<TPSProcRec> ContainerLoader::ReadExternalProc(uint8_t flags) {
  auto proc = std::make_unique<TPSExternalProcRec>();
  uint8_t n;
  if (!reader_.ReadU8(n) || !reader_.ReadText(n, proc->Name)) return Refuse(kEof);
  if (flags & kProcDeclOrExport) {
    uint32_t declLength;
    if (!reader_.ReadU32(declLength) || !reader_.ReadText(declLength, proc->ProcDecl))
      return Refuse(kEof);
  }
  if (!exec_.BindExternal(proc->Name, *proc)) {
    return Refuse(TIFException::erCannotImport, proc->Name.empty() ? proc->ProcDecl : proc->Name);
  }
  return proc;
}

std::unique_ptr<TPSProcRec> ContainerLoader::ReadInternalProc(uint8_t flags) {
  auto proc = std::make_unique<TPSInternalProcRec>();
  int32_t offset, length;
  if (!reader_.ReadS32(offset) || !reader_.ReadS32(length)) return Refuse(kEof);
  // A negative length is refused like an empty one: the code must be a real part of the
  // container.
  if (offset < 0 || static_cast<uint64_t>(offset) >= size_ || length <= 0 ||
      static_cast<uint64_t>(offset) + static_cast<uint64_t>(length) > size_)
    return Refuse(kEof);
  proc->Code.assign(
      reader_.Data().substr(static_cast<size_t>(offset), static_cast<size_t>(length)));
  if (flags & kProcDeclOrExport) {
    if (!reader_.ReadCountedText(kMaxPublicNameLength, proc->PublicName) ||
        !reader_.ReadCountedText(kMaxPublicNameLength, proc->PublicDecl))
      return Refuse(kEof);
    proc->PublicNameHash = MakeHash(proc->PublicName);
  }
  return proc;
}

bool ContainerLoader::ReadVars() {
  for (uint32_t i = 0; i < header_.NumVars; ++i)
    if (!ReadVar(i)) return false;
  return true;
}

bool ContainerLoader::ReadVar(uint32_t varNo) {
  uint32_t typeNo;
  uint8_t flags;
  if (!reader_.ReadU32(typeNo) || !reader_.ReadU8(flags)) return Fail(kEof);
  if (typeNo >= TypeCount()) return Fail(kInvalidType);
  const TPSTypeRec* type = exec_.types_[typeNo].get();
  globalStorage_ += type->NativeSize;
  if (globalStorage_ > kMaxGlobalStorage) return Fail(kInvalidType);
  exec_.globals_.push_back(std::make_unique<TPSOwnedValue>(type));
  if (flags & kVarExported) {
    uint32_t n;
    std::string name;
    if (!reader_.ReadU32(n) || !reader_.ReadText(n, name)) return Fail(kEof);
    uint32_t hash = MakeHash(name);
    exec_.exportedVars_.push_back({std::move(name), hash, varNo});
  }
  return true;
}

// Every failure inside an attribute block is "Out Of Range" unless a value's type has no
// encoding; a handler that refuses an attribute fails the load silently.
bool ContainerLoader::ReadAttributes(TPSRuntimeAttributes& into) {
  uint32_t count;
  if (!reader_.ReadU32(count)) return Fail(kOutOfRange);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t n, values;
    std::string name;
    if (!reader_.ReadU32(n) || !reader_.ReadText(n, name) || !reader_.ReadU32(values))
      return Fail(kOutOfRange);
    TPSRuntimeAttribute& attr = into.Add(std::move(name));
    for (uint32_t v = 0; v < values; ++v)
      if (!ReadAttributeValue(attr)) return false;
    if (!CallAttributeHandlers(attr)) return false;
  }
  return true;
}

bool ContainerLoader::ReadAttributeValue(TPSRuntimeAttribute& attr) {
  uint32_t typeNo;
  if (!reader_.ReadU32(typeNo) || typeNo >= TypeCount()) return Fail(kOutOfRange);
  const TPSTypeRec& type = *exec_.types_[typeNo];
  // Checked before the value exists, so a type without an encoding allocates nothing.
  if (AttributeValueEncoding(type.BaseType).Kind == ValueEncoding::None) return Fail(kInvalidType);
  void* data = attr.AddValue(&type);
  if (!ReadEncodedValue(reader_, type, data)) {
    attr.DeleteLastValue();
    return Fail(kOutOfRange);
  }
  return true;
}

bool ContainerLoader::CallAttributeHandlers(const TPSRuntimeAttribute& attr) {
  const auto& handlers = exec_.attributeHandlers_;
  for (size_t i = handlers.size(); i-- > 0;) {
    const auto& h = handlers[i];
    if (h.TypeNameHash == attr.AttribTypeHash() && h.TypeName == attr.AttribType() &&
        !h.Handler(exec_, h.TypeName, attr))
      return false;
  }
  return true;
}

}  // namespace tarvo::executor
