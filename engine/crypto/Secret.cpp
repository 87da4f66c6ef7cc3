#include "engine/crypto/Secret.h"

#include <cstring>
#include <new>
#include <utility>

#include "platform/SecretMemory.h"

namespace engine {

SecretBytes::SecretBytes(std::size_t size) : size_(size) {
    if (size == 0) return;
    // Kept out of core dumps and swap (best effort).
    bytes_ = static_cast<std::uint8_t*>(platform::AllocateSecretMemory(size));
    if (bytes_ == nullptr) {
        size_ = 0;
        throw std::bad_alloc();
    }
}

SecretBytes::SecretBytes(std::span<const std::uint8_t> bytes) : SecretBytes(bytes.size()) {
    if (!bytes.empty()) std::memcpy(bytes_, bytes.data(), bytes.size());
}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0)) {}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
    if (this != &other) {
        Wipe();
        bytes_ = std::exchange(other.bytes_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void SecretBytes::Wipe() {
    platform::FreeSecretMemory(bytes_, size_);
    bytes_ = nullptr;
    size_ = 0;
}

}  // namespace engine
