// MT19937 scaled to a range by the upper half of a 64-bit product.
#include "builtins/random.h"

#include <random>

#include "engine/executor/accessors.h"
#include "platform/clock.h"

namespace tarvo::builtins {

namespace {

// Scripts that never call Randomize still get a fresh sequence per run.
std::mt19937& Generator() {
  static std::mt19937 generator(platform::TickCount());
  return generator;
}

bool Randomize(executor::TPSExec&, void*, std::span<const executor::TPSValueRef>,
               executor::TPSValueRef) {
  SeedRandom(platform::TickCount());
  return true;
}

bool Random(executor::TPSExec&, void*, std::span<const executor::TPSValueRef> params,
            executor::TPSValueRef result) {
  executor::WriteInt(result.Data, result.Type,
                     NextRandom(executor::ReadInt32(params[0].Data, params[0].Type)));
  return true;
}

constexpr TBuiltinRoutine kRoutines[] = {
    {"Randomize", "procedure Randomize;", Randomize,
     "Seeds the random number generator again from the system clock. Each run starts with a fresh "
     "seed already, so scripts need not call it."},
    {"Random", "function Random(const range : Integer) : Integer;", Random,
     "A random whole number from 0 up to but not including range (uniform); 0 when range is 0 or "
     "1. A negative range gives a number from range + 1 to 0."},
};

}  // namespace

std::span<const TBuiltinRoutine> RandomRoutines() {
  return kRoutines;
}

void SeedRandom(uint32_t seed) {
  Generator().seed(seed);
}

uint32_t NextRandomBits() {
  return static_cast<uint32_t>(Generator()());
}

int32_t NextRandom(int32_t range) {
  const auto r = static_cast<int64_t>(NextRandomBits());
  const int64_t factor = range < 0 ? int64_t{range} + 1 : int64_t{range};
  // The arithmetic shift keeps the sign of a negative product: a value from range + 1 to 0.
  return static_cast<int32_t>((r * factor) >> 32);
}

}  // namespace tarvo::builtins
