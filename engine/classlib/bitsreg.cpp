// Registration of TBits.
#include "engine/classlib/bitsreg.h"

#include "engine/classlib/bits.h"
#include "engine/classlib/memberargs.h"

namespace tarvo::classlib {

using executor::TPSExec;
using executor::TPSValueRef;

namespace {

// Connects TBits to scripts in two halves that must agree on member names: DeclareTBits tells the
// compiler what exists, and BindTBits gives the run time a handler for each member. A handler
// takes the object from self, converts the script's arguments, calls TBits and stores what a read
// returns. An EBitsError from TBits is not caught here and passes to the handler's caller.
TBits& Bits(void* self) {
  return SelfAs<TBits>(self);
}

bool BitsOpenBit(TPSExec&, void* self, TMemberArgs, TPSValueRef result) {
  SetInt(result, Bits(self).OpenBit());
  return true;
}
// Bits[Index]: a read gets the index, a write the value and then the index.
bool BitsBitsRead(TPSExec&, void* self, TMemberArgs a, TPSValueRef result) {
  SetBool(result, Bits(self).Bits(IntArg(a, 0)));
  return true;
}
// For Bits[3] := True, argument 0 is True and argument 1 is 3; with Size 2 the write grows the set
// to 4.
bool BitsBitsWrite(TPSExec&, void* self, TMemberArgs a, TPSValueRef) {
  Bits(self).SetBits(IntArg(a, 1), BoolArg(a, 0));
  return true;
}
bool BitsSizeRead(TPSExec&, void* self, TMemberArgs, TPSValueRef result) {
  SetInt(result, Bits(self).Size());
  return true;
}
bool BitsSizeWrite(TPSExec&, void* self, TMemberArgs a, TPSValueRef) {
  Bits(self).SetSize(IntArg(a, 0));
  return true;
}

}  // namespace

void DeclareTBits(compiler::TPSPascalCompiler& c) {
  compiler::TPSCompileTimeClass* cl = c.DeclareClass(c.LookupClass("TObject"), "TBits");
  cl->DeclareMethod("function OpenBit:Integer");
  cl->DeclareProperty("Bits", "Boolean Integer", 0);
  cl->DeclareProperty("Size", "Integer", 0);
}

void BindTBits(executor::TPSRuntimeClassImporter& ri) {
  executor::TPSRuntimeClass& rc = ri.Add(kBitsClass);
  rc.RegisterMethod("OpenBit", BitsOpenBit);
  rc.RegisterPropertyHelper(BitsBitsRead, BitsBitsWrite, "Bits");
  rc.RegisterPropertyHelper(BitsSizeRead, BitsSizeWrite, "Size");
}

}  // namespace tarvo::classlib
