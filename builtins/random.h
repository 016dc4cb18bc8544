// The script random numbers: one MT19937 generator per process, and the Randomize and Random
// routines.
#pragma once
#include <cstdint>
#include <span>

#include "builtins/builtin.h"

namespace tarvo::builtins {

std::span<const TBuiltinRoutine> RandomRoutines();

// Seeds the generator; until the first call it is seeded from the tick count.
void SeedRandom(uint32_t seed);

// The generator's next raw 32-bit output.
uint32_t NextRandomBits();

// The next value: 0 <= result < range for range > 0, range + 1 <= result <= 0 for range < 0,
// and 0 for range 0.
int32_t NextRandom(int32_t range);

}  // namespace tarvo::builtins
