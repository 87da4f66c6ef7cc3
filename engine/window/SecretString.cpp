#include "engine/window/SecretString.h"

#include <cstring>
#include <new>

#include <openssl/crypto.h>

#include "platform/SecretMemory.h"

namespace engine {

void SecretString::Assign(std::string_view text) {
    Wipe();
    if (text.size() > capacity_) {
        Release();
        bytes_ = static_cast<char*>(platform::AllocateSecret(text.size()));
        if (bytes_ == nullptr) throw std::bad_alloc();
        capacity_ = text.size();
    }
    if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());
    size_ = text.size();
}

void SecretString::Wipe() {
    // The whole capacity: a longer earlier text may have left bytes beyond
    // the current end.
    if (bytes_ != nullptr) OPENSSL_cleanse(bytes_, capacity_);
    size_ = 0;
}

void SecretString::Release() {
    platform::FreeSecret(bytes_, capacity_);
    bytes_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

}  // namespace engine
