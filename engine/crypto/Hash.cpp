#include "engine/crypto/Hash.h"

#include <algorithm>

#include "engine/crypto/Provider.h"
#include "engine/crypto/TestSeam.h"

namespace engine {

bool Hash::Create(const Provider& provider, HashAlgorithm algorithm) {
    Destroy();
    const EVP_MD* md = algorithm == HashAlgorithm::Sha512 ? provider.Sha512() : provider.Sha1();
    if (md == nullptr) return false;
    MdContextPtr context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex2(context.get(), md, nullptr) != 1) return false;
    context_ = std::move(context);
    algorithm_ = algorithm;
    return true;
}

bool Hash::Update(const void* data, std::size_t length) {
    if (!context_ || finished_) return false;
    return EVP_DigestUpdate(context_.get(), data, length) == 1;
}

bool Hash::Duplicate(Hash& copy) const {
    copy.Destroy();
    if (!context_) return false;
    MdContextPtr context(EVP_MD_CTX_new());
    if (!context || EVP_MD_CTX_copy_ex(context.get(), context_.get()) != 1) return false;
    copy.context_ = std::move(context);
    copy.algorithm_ = algorithm_;
    copy.finished_ = finished_;
    copy.value_ = value_;
    return true;
}

std::size_t Hash::Size() const {
    if (!context_) return 0;
    const int size = EVP_MD_CTX_get_size(context_.get());
    return size > 0 ? static_cast<std::size_t>(size) : 0;
}

const std::uint8_t* Hash::Finish() {
    if (!context_) return nullptr;
    if (!finished_) {
        unsigned int length = 0;
        if (EVP_DigestFinal_ex(context_.get(), value_.data(), &length) != 1 || length != Size()) {
            value_.Wipe();
            return nullptr;
        }
        finished_ = true;
    }
    return value_.data();
}

void Hash::Destroy() {
    context_.reset();  // EVP_MD_CTX_free cleanses the digest state
    finished_ = false;
    value_.Wipe();
}

ErrorCode ReadHashValue(Hash& hash, HashValue& value) {
    value.Wipe();
    if (testing::StepFails(testing::Step::HashSizeQuery) || hash.Size() == 0) return code::HASH_SIZE;
    const std::size_t length = hash.Size();
    if (testing::StepFails(testing::Step::HashValueLength) || length > value.bytes.size())
        return code::HASH_VALUE_LENGTH;
    const std::uint8_t* bytes = testing::StepFails(testing::Step::HashValueRead) ? nullptr : hash.Finish();
    if (bytes == nullptr) return code::HASH_VALUE_READ;
    std::copy(bytes, bytes + length, value.bytes.data());
    value.length = length;
    return code::NONE;
}

}  // namespace engine
