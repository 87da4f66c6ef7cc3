#include "platform/SecretMemory.h"

#include <sys/mman.h>
#include <sys/prctl.h>

#include <openssl/crypto.h>

namespace platform {

bool DisableCoreDumps() { return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0; }

void* AllocateSecretMemory(std::size_t size) {
    if (size == 0) return nullptr;
    void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return nullptr;
    // Best effort, never a failure: without them the secret is still wiped
    // when freed, and dumps are off anyway.
    (void)::madvise(memory, size, MADV_DONTDUMP);
    (void)::mlock(memory, size);
    return memory;
}

void FreeSecretMemory(void* memory, std::size_t size) {
    if (memory == nullptr) return;
    OPENSSL_cleanse(memory, size);
    (void)::munlock(memory, size);
    ::munmap(memory, size);
}

}  // namespace platform
