#pragma once
// Memory for secrets kept out of core dumps and, where the limit allows,
// out of swap; and core dumps off for the whole process.
#include <cstddef>

namespace platform {

// Turns core dumps off for this process (prctl PR_SET_DUMPABLE 0): a crash
// must not write the password or a key to the disk. Call first thing in
// main. False when the system refused.
bool DisableCoreDumps();

// Zeroed memory of `size` bytes (whole pages, not freed with delete),
// excluded from core dumps (MADV_DONTDUMP) and locked in memory (mlock)
// as far as each is allowed: both are best effort. Null when there is no
// memory (or `size` is 0).
void* AllocateSecretMemory(std::size_t size);
// Zeroes, unlocks and frees what AllocateSecretMemory gave.
void FreeSecretMemory(void* memory, std::size_t size);

}  // namespace platform
