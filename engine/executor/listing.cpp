// The bytecode listing: types, global variables and procedures of a loaded container, with
// every instruction decoded. Decoding trusts nothing: malformed code ends a procedure's
// listing quietly and the next procedure follows.
#include "engine/executor/listing.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/executor/bytecode.h"
#include "engine/executor/bytereader.h"
#include "engine/executor/extended80.h"
#include "engine/executor/pshelpers.h"
#include "engine/executor/pstext.h"

namespace tarvo::executor {

namespace {

// Turns a compiled container into readable text without running any of it. ContainerToText loads
// the bytes into a TMyPSExec, and a ListingWriter then walks that executor's tables and appends
// one line per item to a string. The writer first builds a name for each type, because the
// sections that follow look names up by index or by type pointer. For procedures with bytecode,
// WriteCode takes one instruction at a time through Decode, which consumes its bytes, and Format,
// which words it; a false from either ends that procedure. A running stack depth is carried
// between the instructions of one procedure only.
constexpr std::string_view kEol = "\r\n";
// Record names repeat the names of their fields, so a few bytes of nested records can name a
// type with astronomically long text; names are cut here and end in "...".
constexpr size_t kMaxTypeNameLength = 4096;
constexpr std::string_view kCutMark = "...";

// Stands in for a host routine so that an external procedure has something to point at. The
// listing calls no procedures, so the result matters only if someone runs the loaded executor.
bool AlwaysFails(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack&) {
  return false;
}

// The true result is what keeps the load going: ReadExternalProc refuses the whole container when
// binding reports false.
bool BindToFailingRoutine(TPSExec&, TPSExternalProcRec& proc, void*) {
  proc.ProcPtr = AlwaysFails;
  return true;
}

std::string Unsigned(uint32_t v) {
  return IntToStr(v);
}
std::string Signed(int32_t v) {
  return IntToStr(v);
}

// Script string literal: printable runs in quotes, control bytes as #n between them.
std::string ScriptLiteral(std::string_view bytes) {
  if (bytes.empty()) return "''";
  std::string out;
  bool quoted = false;
  for (unsigned char c : bytes) {
    if (c < 32) {
      if (quoted) out += '\'';
      quoted = false;
      out += '#' + IntToStr(c);
      continue;
    }
    if (!quoted) out += '\'';
    quoted = true;
    out += static_cast<char>(c);
    // A quote inside a quoted run is doubled, so it's becomes 'it''s'.
    if (c == '\'') out += '\'';
  }
  if (quoted) out += '\'';
  return out;
}

// Declarations may hold any byte; the listing shows the unprintable ones as \XX.
std::string EscapeDecl(std::string_view decl) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : decl) {
    // The backslash is doubled because it also starts the \XX form; otherwise a literal \41 in the
    // declaration would look the same as an escaped byte.
    if (c == '\\') {
      out += "\\\\";
    } else if (c >= 32 && c <= 128) {
      out += static_cast<char>(c);
    } else {
      out += '\\';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string VarName(uint32_t n) {
  if (n <= kMaxGlobalVarNumber) return "GlobalVar[" + Unsigned(n) + "]";
  // The subtraction wraps in 32 bits and the cast brings the sign back, so a slot one below
  // kFrameSlotBias is shown as Base[-1] and one above it as Base[1].
  return "Base[" + Signed(static_cast<int32_t>(n - kFrameSlotBias)) + "]";
}

// A conversion that throws a standard exception becomes fixed text, so one odd constant does not
// abort the whole listing.
std::string FloatText(long double v) {
  try {
    return FloatToStr(v);
  } catch (const std::exception&) {
    return "NaNa";
  }
}

// One instruction taken apart by its operand layout.
struct Instruction {
  uint8_t Opcode;
  uint8_t Byte = 0;         // CALC/COMPARE operator, SETFLAG negate, POPEXCEPTION kind
  uint32_t Words[4] = {};   // immediates in operand order
  std::string Operands[3];  // variable operands as listed
};

// Keeps references to the executor and the output string, so both must outlive the writer. The
// keys of index_ are pointers to types the executor owns, so its type table must not change while
// the writer is in use.
class ListingWriter {
 public:
  ListingWriter(const TPSExec& exec, std::string& out) : exec_(exec), out_(out) {}

  void Write() {
    // Has to run first: the other steps read names_ and index_, and TypeName throws for a type
    // that has not been indexed yet.
    NameTypes();
    WriteTypes();
    WriteVars();
    WriteProcs();
  }

 private:
  void NameTypes();
  std::string NameOf(const TPSTypeRec& type) const;
  const std::string& TypeName(const TPSTypeRec* type) const { return names_[index_.at(type)]; }
  void WriteTypes();
  void WriteVars();
  void WriteProcs();
  void WriteCode(const TPSInternalProcRec& proc);
  bool Decode(ByteReader& code, Instruction& ins);
  bool ReadOperand(ByteReader& code, std::string& text);
  bool ReadConstant(ByteReader& code, std::string& text);
  bool Format(const Instruction& ins, uint32_t currpos, uint32_t& depth, std::string& line);
  void Line(std::string_view text) {
    out_ += text;
    out_ += kEol;
  }

  const TPSExec& exec_;
  std::string& out_;
  std::vector<std::string> names_;
  std::unordered_map<const TPSTypeRec*, size_t> index_;
};

// Fields and elements always come earlier in the table, so one pass in order names them all.
void ListingWriter::NameTypes() {
  const auto& types = exec_.Types();
  for (size_t i = 0; i < types.size(); ++i) {
    std::string name = NameOf(*types[i]);
    // A cut name is 4096 + 3 = 4099 characters long. Since each stored name is bounded this way, a
    // type built from earlier ones starts from short pieces, however deep the nesting goes.
    if (name.size() > kMaxTypeNameLength) name = name.substr(0, kMaxTypeNameLength) += kCutMark;
    names_.push_back(std::move(name));
    // The index must equal the position just pushed to names_, because TypeName goes from pointer
    // to index to name.
    index_.emplace(types[i].get(), i);
  }
}

std::string ListingWriter::NameOf(const TPSTypeRec& type) const {
  switch (type.BaseType) {
    case TPSBaseType::Record: {
      std::string name = "Record(";
      const auto& fields = static_cast<const TPSTypeRec_Record&>(type).Fields;
      // Stops adding fields once the name is over the limit, so a record with very many fields
      // costs little. At most 4096 characters, a comma and a 4099-character field name give 8196
      // before the closing bracket. A loop that stops early leaves a name over the limit, so
      // NameTypes is sure to add the cut mark.
      for (size_t i = 0; i < fields.size() && name.size() <= kMaxTypeNameLength; ++i) {
        if (i > 0) name += ',';
        name += TypeName(fields[i]);
      }
      return name + ")";
    }
    case TPSBaseType::Array:
      return "Array of " + TypeName(static_cast<const TPSTypeRec_Array&>(type).ElementType);
    case TPSBaseType::StaticArray: {
      const auto& a = static_cast<const TPSTypeRec_StaticArray&>(type);
      return "StaticArray[" + Signed(static_cast<int32_t>(a.ElementCount)) + "] of " +
             TypeName(a.ElementType);
    }
    default: {
      std::string_view word = BaseTypeName(type.BaseType);
      // A base type without a word is shown by its number, so the line still tells which code the
      // container held.
      if (word.empty()) return "Unknown " + Signed(static_cast<uint8_t>(type.BaseType));
      return std::string(word);
    }
  }
}

void ListingWriter::WriteTypes() {
  Line("[TYPES]");
  for (size_t i = 0; i < names_.size(); ++i) {
    std::string line = "Type [" + Signed(static_cast<int32_t>(i)) + "]: " + names_[i];
    const std::string& exported = exec_.Types()[i]->PublicName;
    if (!exported.empty()) line += " Export: " + exported;
    Line(line);
  }
}

void ListingWriter::WriteVars() {
  Line("[VARS]");
  for (uint32_t i = 0; i < exec_.GlobalVarCount(); ++i) {
    const TPSTypeRec* type = exec_.VarByNumber(i)->Type();
    // The number after the colon is the type's index in the [TYPES] section. The last part is the
    // public name of the type, so the line ends in a space when the type has none.
    Line("Var [" + Signed(static_cast<int32_t>(i)) + "]: " + Unsigned(index_.at(type)) + " " +
         TypeName(type) + " " + type->PublicName);
  }
}

void ListingWriter::WriteProcs() {
  Line("[PROCS]");
  const auto& procs = exec_.Procs();
  for (size_t i = 0; i < procs.size(); ++i) {
    std::string head = "Proc [" + Signed(static_cast<int32_t>(i)) + "]";
    // The dynamic type decides how a procedure is listed. Whatever is not external is cast to
    // TPSInternalProcRec unchecked, so a third kind of procedure record would need its own branch
    // here.
    if (const auto* ext = dynamic_cast<const TPSExternalProcRec*>(procs[i].get())) {
      if (!ext->ProcDecl.empty())
        Line(head + ": External Decl: " + EscapeDecl(ext->ProcDecl) + " " + ext->Name);
      else
        Line(head + ": External: " + ext->Name);
      // An external procedure has no bytecode, so its single line is its whole entry.
      continue;
    }
    const auto& proc = static_cast<const TPSInternalProcRec&>(*procs[i]);
    if (!proc.PublicName.empty()) head += " Export: " + proc.PublicName + " " + proc.PublicDecl;
    Line(head);
    WriteCode(proc);
  }
}

// Lists instructions until the code runs out or one cannot be read. A line is written only after
// its instruction is decoded and formatted in full, so a truncated last instruction leaves no
// partial line.
void ListingWriter::WriteCode(const TPSInternalProcRec& proc) {
  ByteReader code(proc.Code);
  uint32_t depth = 0;
  while (code.Remaining() > 0) {
    // Taken before the opcode is read, so the prefix shows where the instruction starts, counted
    // from the start of this procedure's code.
    uint32_t at = static_cast<uint32_t>(code.Pos());
    Instruction ins;
    if (!code.ReadU8(ins.Opcode)) return;
    // Must come before Decode and Format, which both use this byte as an index into kOpcodeInfo
    // without checking it.
    if (FindOpcode(ins.Opcode) == nullptr) {
      Line(" Disasm Error");
      return;
    }
    std::string line;
    // The || runs Decode first, so Pos() is already past the operands when Format receives it.
    // Jump targets are computed from that end position, not from the one in the prefix.
    if (!Decode(code, ins) || !Format(ins, static_cast<uint32_t>(code.Pos()), depth, line)) return;
    Line(" [" + Unsigned(at) + "] " + line);
  }
}

// Reads exactly the operand bytes of one instruction, in stored order. The order within each case
// is part of the format: VarFlag has its byte after the operand, while OpVarVar has it before. One
// wrong width would misread everything that follows in the procedure.
bool ListingWriter::Decode(ByteReader& code, Instruction& ins) {
  auto words = [&](int n) {
    for (int i = 0; i < n; ++i)
      if (!code.ReadU32(ins.Words[i])) return false;
    return true;
  };
  auto operands = [&](int n) {
    for (int i = 0; i < n; ++i)
      if (!ReadOperand(code, ins.Operands[i])) return false;
    return true;
  };
  switch (kOpcodeInfo[ins.Opcode].Layout) {
    case OperandLayout::None:
      return true;
    case OperandLayout::Var:
      return operands(1);
    case OperandLayout::VarVar:
      return operands(2);
    case OperandLayout::OpVarVar:
      return code.ReadU8(ins.Byte) && operands(2);
    case OperandLayout::OpVarVarVar:
      return code.ReadU8(ins.Byte) && operands(3);
    case OperandLayout::ProcNumber:
    case OperandLayout::TypeNumber:
    case OperandLayout::Jump:
      return words(1);
    case OperandLayout::JumpVar:
      return words(1) && operands(1);
    case OperandLayout::TwoWords:
      return words(2);
    case OperandLayout::VarFlag:
      return operands(1) && code.ReadU8(ins.Byte);
    case OperandLayout::TryPositions:
      return words(4);
    case OperandLayout::Byte:
      return code.ReadU8(ins.Byte);
  }
  return false;
}

bool ListingWriter::ReadOperand(ByteReader& code, std::string& text) {
  uint8_t kind;
  uint32_t n, k;
  // The range check comes before the casts below and relies on IndexedElement being the highest
  // kind.
  if (!code.ReadU8(kind) || kind > static_cast<uint8_t>(OperandKind::IndexedElement)) return false;
  if (static_cast<OperandKind>(kind) == OperandKind::Const) {
    if (!ReadConstant(code, text)) return false;
    text = "[" + text + "]";
    return true;
  }
  if (!code.ReadU32(n)) return false;
  text = VarName(n);
  if (static_cast<OperandKind>(kind) == OperandKind::Var) return true;
  if (!code.ReadU32(k)) return false;
  // Element holds a fixed index, while IndexedElement holds the number of the variable that
  // supplies it. With n = 3 and k = 2, both in the global range, the texts are GlobalVar[3].[2]
  // and GlobalVar[3].GlobalVar[2].
  if (static_cast<OperandKind>(kind) == OperandKind::Element)
    text += ".[" + Unsigned(k) + "]";
  else
    text += "." + VarName(k);
  return true;
}

// Copies the bytes unchanged, so the value is right on a little-endian host. Going through memcpy
// avoids any demand on the alignment of the code bytes.
template <typename T>
bool ReadLittle(ByteReader& code, T& v) {
  uint8_t b[sizeof(T)];
  if (!code.Read(b, sizeof(T))) return false;
  std::memcpy(&v, b, sizeof(T));
  return true;
}

// A constant whose type is unknown or has no encoding cannot be skipped, so it ends the
// procedure's listing like running out of code does.
bool ListingWriter::ReadConstant(ByteReader& code, std::string& text) {
  uint32_t typeNo;
  if (!code.ReadU32(typeNo) || typeNo >= exec_.Types().size()) return false;
  const TPSTypeRec& type = *exec_.Types()[typeNo];
  switch (type.BaseType) {
    // clang-format off
    case TPSBaseType::U8: { uint8_t v; if (!code.ReadU8(v)) return false; text = Unsigned(v); return true; }
    case TPSBaseType::S8: { int8_t v; if (!ReadLittle(code, v)) return false; text = Signed(v); return true; }
    case TPSBaseType::U16: { uint16_t v; if (!code.ReadU16(v)) return false; text = Unsigned(v); return true; }
    case TPSBaseType::S16: { int16_t v; if (!ReadLittle(code, v)) return false; text = Signed(v); return true; }
    case TPSBaseType::U32: { uint32_t v; if (!code.ReadU32(v)) return false; text = Unsigned(v); return true; }
    case TPSBaseType::S32: { int32_t v; if (!code.ReadS32(v)) return false; text = Signed(v); return true; }
    case TPSBaseType::S64: { int64_t v; if (!ReadLittle(code, v)) return false; text = IntToStr(v); return true; }
    case TPSBaseType::Single: { float v; if (!ReadLittle(code, v)) return false; text = FloatText(v); return true; }
    case TPSBaseType::Double: { double v; if (!ReadLittle(code, v)) return false; text = FloatText(v); return true; }
    case TPSBaseType::Char: { uint8_t v; if (!code.ReadU8(v)) return false; text = "#" + Unsigned(v); return true; }
    case TPSBaseType::WideChar: { uint16_t v; if (!code.ReadU16(v)) return false; text = "#" + Unsigned(v); return true; }
    case TPSBaseType::ProcPtr: { uint32_t v; if (!code.ReadU32(v)) return false; text = "PROC: " + Unsigned(v); return true; }
    // clang-format on
    case TPSBaseType::Extended: {
      // Read by the encoded size, not by sizeof(long double), which differs between platforms. A
      // pattern the decoder rejects has still been consumed, so the listing goes on after it.
      uint8_t bytes[kExtendedSize];
      long double v;
      if (!code.Read(bytes, kExtendedSize)) return false;
      text = DecodeExtended(bytes, v) ? FloatText(v) : "NaNa";
      return true;
    }
    case TPSBaseType::String:
    case TPSBaseType::PChar: {
      std::string s;
      uint32_t n;
      if (!code.ReadU32(n) || !code.ReadText(n, s)) return false;
      text = ScriptLiteral(s);
      return true;
    }
    case TPSBaseType::WideString:
    case TPSBaseType::UnicodeString: {
      uint32_t n;
      // Tested before the string is sized, so a huge count cannot cause a huge allocation; with 7
      // bytes left, at most 3 units pass. It also guarantees bytes for each unit, which is why the
      // loop below ignores the result of ReadLittle.
      if (!code.ReadU32(n) || n > code.Remaining() / 2) return false;
      std::u16string s(n, u'\0');
      for (char16_t& c : s)
        ReadLittle(code, c);
      text = ScriptLiteral(NarrowText(s).view());
      return true;
    }
    case TPSBaseType::Set: {
      std::string s;
      // A set constant carries no length of its own; the number of bytes comes from its type. The
      // raw bytes are shown as a string literal.
      if (!code.ReadText(static_cast<const TPSTypeRec_Set&>(type).SetByteSize(), s)) return false;
      text = ScriptLiteral(s);
      return true;
    }
    default:
      return false;
  }
}

// The text after the position prefix; false for an operator byte the listing has no word for.
bool ListingWriter::Format(const Instruction& ins, uint32_t currpos, uint32_t& depth,
                           std::string& line) {
  const OpcodeInfo& info = kOpcodeInfo[ins.Opcode];
  std::string mnemonic(info.Mnemonic);
  const std::string* op = ins.Operands;
  // Shows the stored offset and the resulting position. An instruction ending at 15 with offset 20
  // gives [35]. Backward jumps work through 32-bit wrapping: the offset 4294967281, which is -15,
  // leads from 15 to [0].
  auto jump = [&](uint32_t offset) {
    return "currpos + " + Unsigned(offset) + " [" + Unsigned(currpos + offset) + "]";
  };
  // Only plain pushes and pops move the depth the comments show; POP/GOTO and POP2/GOTO end
  // a block whose depth no later line inherits.
  auto counted = [&](std::string text) {
    // The cast makes a negative effect work by wrapping: -1 becomes 4294967295, and adding that to
    // a depth of 3 gives 2. The comment therefore shows the depth after the instruction.
    depth += static_cast<uint32_t>(info.StackEffect);
    return text + " // " + Unsigned(depth);
  };
  switch (static_cast<Opcode>(ins.Opcode)) {
    case Opcode::ASSIGN:
      line = "ASSIGN " + op[0] + ", " + op[1];
      return true;
    case Opcode::CALC:
      // The operator byte comes straight from the code, so it is checked before it indexes the
      // word table; COMPARE does the same with its own table.
      if (ins.Byte >= kCalcOpWords.size()) return false;
      line = "CALC " + op[0] + " " + std::string(kCalcOpWords[ins.Byte]) + " " + op[1];
      return true;
    case Opcode::PUSH:
    case Opcode::PUSHVAR:
      line = counted(mnemonic + " " + op[0]);
      return true;
    case Opcode::POP:
      line = counted("POP");
      return true;
    case Opcode::CALL:
      line = "CALL " + Unsigned(ins.Words[0]);
      return true;
    case Opcode::GOTO:
    case Opcode::FLAGGOTO:
    case Opcode::POP_GOTO:
    case Opcode::POP2_GOTO:
      line = mnemonic + " " + jump(ins.Words[0]);
      return true;
    case Opcode::COND_GOTO:
    case Opcode::COND_NOT_GOTO:
      // Spelled out instead of using jump(), because the condition operand stands between the
      // offset and the target.
      line = mnemonic + " currpos + " + Unsigned(ins.Words[0]) + " " + op[0] + " [" +
             Unsigned(currpos + ins.Words[0]) + "]";
      return true;
    case Opcode::RET:
      line = "RET";
      return true;
    case Opcode::SETSTACKTYPE:
      line = "SETSTACKTYPE Base[" + Unsigned(ins.Words[0]) + "] " + Unsigned(ins.Words[1]);
      return true;
    case Opcode::PUSHTYPE:
      // Checked before counted() runs, since the type number indexes names_ and a refused
      // instruction should not change the depth.
      if (ins.Words[0] >= names_.size()) return false;
      line = counted("PUSHTYPE " + Unsigned(ins.Words[0]) + "(" + names_[ins.Words[0]] + ")");
      return true;
    case Opcode::COMPARE:
      if (ins.Byte >= kCompareOpWords.size()) return false;
      line = "COMPARE into " + op[0] + ": " + op[1] + " " + std::string(kCompareOpWords[ins.Byte]) +
             " " + op[2];
      return true;
    case Opcode::CALLVAR:
    case Opcode::BNOT:
    case Opcode::MINUS:
    case Opcode::INOT:
    case Opcode::INC:
    case Opcode::DEC:
      line = mnemonic + " " + op[0];
      return true;
    case Opcode::SETPOINTER:
    case Opcode::SETCOPYPOINTER:
      line = mnemonic + " " + op[0] + ": " + op[1];
      return true;
    case Opcode::SETFLAG:
      line = (ins.Byte != 0 ? "SETFLAG NOT " : "SETFLAG ") + op[0];
      return true;
    case Opcode::PUSHEXCEPTION:
      line = "PUSHEXCEPTION " + Unsigned(ins.Words[0]) + " " + Unsigned(ins.Words[1]) + " " +
             Unsigned(ins.Words[2]) + " " + Unsigned(ins.Words[3]);
      return true;
    case Opcode::POPEXCEPTION:
      line = "POPEXCEPTION " + Signed(ins.Byte);
      return true;
  }
  return false;
}

}  // namespace

bool TMyPSExec::BindExternal(std::string_view name, TPSExternalProcRec& proc) {
  // Only named procedures are bound here; unnamed ones are left to the base class, and its answer
  // decides whether the load goes on.
  if (name.empty()) return TPSExec::BindExternal(name, proc);
  proc.ProcPtr = AlwaysFails;
  return true;
}

bool ContainerToText(std::string_view container, std::string& output) {
  TMyPSExec exec;
  // Has to precede LoadContainer, because external procedures are bound while the container is
  // being read.
  exec.AddSpecialHandler("", BindToFailingRoutine, nullptr);
  if (!exec.LoadContainer(container)) return false;
  // The listing is built in a local string and moved out at the end, so output keeps its old text
  // if the load fails or an exception leaves the writer.
  std::string text;
  ListingWriter(exec, text).Write();
  output = std::move(text);
  return true;
}

}  // namespace tarvo::executor
