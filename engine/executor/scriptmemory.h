// The one accounting point for memory that scripts make grow: text blocks, dynamic array blocks
// and heap copies of values are taken and given back here, against a process-wide limit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvo::executor {

// Values do not know the executor that made them (a text is one pointer, and may pass from one
// executor to another through the host), so the count and the limit belong to the process.

// The limit in bytes. Until a host sets one it is the default below, worked out on first use.
uint64_t ScriptMemoryLimit();
void SetScriptMemoryLimit(uint64_t bytes);
// The default for a machine with [physicalBytes] of memory (0: unknown): three quarters of it,
// at most kScriptMemoryCeiling, so a runaway script fails with "Out Of Memory" long before the
// system starts killing processes.
uint64_t DefaultScriptMemoryLimit(uint64_t physicalBytes);
inline constexpr uint64_t kScriptMemoryCeiling = uint64_t{4} << 30;

// Bytes currently taken by script values.
uint64_t ScriptMemoryInUse();

// A block of [bytes] (all zero when [zeroed]); raises std::bad_alloc, which the executor reports
// as "Out Of Memory", when the limit would be passed or the system has no memory left.
void* TakeScriptMemory(size_t bytes, bool zeroed);
// [block] (of [oldBytes], taken here) grown or shrunk to [newBytes], moved as realloc moves
// it; on failure std::bad_alloc is raised and [block] is unchanged.
void* ResizeScriptMemory(void* block, size_t oldBytes, size_t newBytes);
// Gives back [block] of [bytes], taken here; nullptr is ignored.
void GiveScriptMemory(void* block, size_t bytes);

}  // namespace tarvo::executor
