// Costs of the value operations the executor performs per instruction: assignment, CALC,
// COMPARE, text appends, variant arithmetic and dynamic array growth.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/executor/accessors.h"
#include "engine/executor/valuemem.h"
#include "engine/executor/values.h"
#include "engine/executor/variant.h"

namespace tarvo::executor {
namespace {

// Times single calls of the executor's value functions on plain C++ variables, each passed as an
// address together with its type record. The type records select the conversion or arithmetic, so
// the benchmarks differ mainly in the types they pair. Results go through DoNotOptimize, and the
// numeric cases add ClobberMemory, so that the compiler can neither drop the writes to the
// destination nor assume that the operands are unchanged. The text and array cases repeat an
// operation within one iteration, so their figures cover the whole series.
void BM_AssignS32(benchmark::State& state) {
  const TPSTypeRec* s32 = PlainType(TPSBaseType::S32);
  int32_t dest = 0;
  int32_t src = 42;
  for (auto _ : state) {
    benchmark::DoNotOptimize(AssignValue(&dest, s32, &src, s32));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_AssignS32);

// The source and destination types differ, and 300 does not fit the range 0 to 255, so this takes
// the converting path rather than a plain copy.
void BM_AssignU8FromS32(benchmark::State& state) {
  uint8_t dest = 0;
  int32_t src = 300;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        AssignValue(&dest, PlainType(TPSBaseType::U8), &src, PlainType(TPSBaseType::S32)));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_AssignU8FromS32);

void BM_CalcAddS32(benchmark::State& state) {
  const TPSTypeRec* s32 = PlainType(TPSBaseType::S32);
  // The destination is not reset between iterations, so each call works on the result of the one
  // before.
  int32_t dest = 0;
  int32_t src = 3;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CalcValue(&dest, s32, &src, s32, 0));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CalcAddS32);

void BM_CalcAddDouble(benchmark::State& state) {
  const TPSTypeRec* dbl = PlainType(TPSBaseType::Double);
  double dest = 0;
  double src = 0.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CalcValue(&dest, dbl, &src, dbl, 0));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CalcAddDouble);

// The result has a type of its own, a byte, apart from that of the two operands. The operands stay
// 1 and 2, so each iteration repeats the same comparison.
void BM_CompareLessS32(benchmark::State& state) {
  const TPSTypeRec* s32 = PlainType(TPSBaseType::S32);
  const TPSTypeRec* u8 = PlainType(TPSBaseType::U8);
  uint8_t dest = 0;
  int32_t a = 1;
  int32_t b = 2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CompareValue(&dest, u8, &a, s32, &b, s32, 3));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CompareLessS32);

// s := s + 'x' in a loop of range(0) iterations, from an empty text each time.
void BM_AppendText(benchmark::State& state) {
  const TPSTypeRec* str = PlainType(TPSBaseType::String);
  const TPSTypeRec* chr = PlainType(TPSBaseType::Char);
  char x = 'x';
  for (auto _ : state) {
    // Declared inside the timed loop, so creating and destroying the text is measured along with
    // the appends.
    PSString s;
    for (int64_t i = 0; i < state.range(0); ++i)
      CalcValue(&s, str, &x, chr, 0);
    benchmark::DoNotOptimize(s.size());
  }
}
BENCHMARK(BM_AppendText)->Arg(1000);

// From the second iteration on, the destination already holds a text, so the figure is that of
// replacing a value rather than filling an empty one.
void BM_AssignString(benchmark::State& state) {
  const TPSTypeRec* str = PlainType(TPSBaseType::String);
  PSString src("some text");
  PSString dest;
  for (auto _ : state)
    benchmark::DoNotOptimize(AssignValue(&dest, str, &src, str));
}
BENCHMARK(BM_AssignString);

// The destination is a variant and the operand a plain integer, so the call has to deal with mixed
// types. The variant starts as an integer and keeps its value between iterations.
void BM_VariantAdd(benchmark::State& state) {
  const TPSTypeRec* var = PlainType(TPSBaseType::Variant);
  const TPSTypeRec* s32 = PlainType(TPSBaseType::S32);
  TPSVariant dest = TPSVariant::FromInt(0);
  int32_t one = 1;
  for (auto _ : state)
    benchmark::DoNotOptimize(CalcValue(&dest, var, &one, s32, 0));
}
BENCHMARK(BM_VariantAdd);

// SetLength(a, Length(a) + 1) in a loop of range(0) iterations.
void BM_GrowArrayByOne(benchmark::State& state) {
  TPSTypeRec s32(TPSBaseType::S32);
  // The array type keeps a pointer to its element type, so the element record must be declared
  // first and outlive it.
  TPSTypeRec_Array ints(&s32);
  for (auto _ : state) {
    void* a = nullptr;
    for (int64_t i = 0; i < state.range(0); ++i)
      SetArrayLength(&a, &ints, i + 1);
    benchmark::DoNotOptimize(a);
    // The array is held by a raw pointer that nothing else frees, so it is set back to length 0
    // before the pointer goes out of scope.
    SetArrayLength(&a, &ints, 0);
  }
}
BENCHMARK(BM_GrowArrayByOne)->Arg(1000);

}  // namespace
}  // namespace tarvo::executor
