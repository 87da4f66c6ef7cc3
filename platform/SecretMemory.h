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

// The same protection for secrets of any size without a page each: up to
// SMALL_SECRET_SIZE bytes share pages of AllocateSecretMemory in slots of
// that size; larger ones get pages of their own. Zeroed; null when there is
// no memory (or `size` is 0). Thread-safe.
inline constexpr std::size_t SMALL_SECRET_SIZE = 64;
void* AllocateSecret(std::size_t size);
// Zeroes and releases what AllocateSecret gave, `size` as asked for then.
void FreeSecret(void* memory, std::size_t size);

}  // namespace platform
