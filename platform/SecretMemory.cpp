#include "platform/SecretMemory.h"

#include <sys/mman.h>
#include <sys/prctl.h>

#include <openssl/crypto.h>

#include <cstring>
#include <mutex>

namespace platform {
namespace {

// Slots of SMALL_SECRET_SIZE bytes carved out of secret pages. A free slot
// holds the next free one; the pages are never given back, so a slot stays
// valid for objects destroyed late in the process's exit.
class SmallSecretPool {
public:
    void* Take() {
        const std::lock_guard lock(mutex_);
        if (free_ == nullptr && !Grow()) return nullptr;
        Slot* slot = free_;
        free_ = slot->next;
        std::memset(static_cast<void*>(slot), 0, SMALL_SECRET_SIZE);
        return slot;
    }

    void Give(void* memory) {
        OPENSSL_cleanse(memory, SMALL_SECRET_SIZE);
        const std::lock_guard lock(mutex_);
        auto* slot = static_cast<Slot*>(memory);
        slot->next = free_;
        free_ = slot;
    }

private:
    struct Slot {
        Slot* next;
    };
    static constexpr std::size_t BLOCK_SIZE = 16 * 1024;

    bool Grow() {
        auto* block = static_cast<unsigned char*>(AllocateSecretMemory(BLOCK_SIZE));
        if (block == nullptr) return false;
        for (std::size_t at = 0; at + SMALL_SECRET_SIZE <= BLOCK_SIZE; at += SMALL_SECRET_SIZE) {
            auto* slot = reinterpret_cast<Slot*>(block + at);
            slot->next = free_;
            free_ = slot;
        }
        return true;
    }

    std::mutex mutex_;
    Slot* free_ = nullptr;
};

SmallSecretPool& Pool() {
    // Never destroyed: secrets in static objects are released after it would be.
    static auto* pool = new SmallSecretPool;
    return *pool;
}

}  // namespace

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

void* AllocateSecret(std::size_t size) {
    if (size == 0) return nullptr;
    return size <= SMALL_SECRET_SIZE ? Pool().Take() : AllocateSecretMemory(size);
}

void FreeSecret(void* memory, std::size_t size) {
    if (memory == nullptr) return;
    if (size <= SMALL_SECRET_SIZE) Pool().Give(memory);
    else FreeSecretMemory(memory, size);
}

}  // namespace platform
