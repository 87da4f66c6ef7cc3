#include "engine/format/EncryptionKeys.h"

#include <cstring>

#include "engine/crypto/GcmChunkKey.h"
#include "engine/crypto/PasswordHash.h"
#include "engine/crypto/TestSeam.h"
#include "engine/format/DecryptionKeys.h"
#include "platform/Random.h"

namespace engine {

ErrorCode EncryptionKeys::Begin(std::string_view password) {
    using testing::Step;
    Release();
    if (const ErrorCode error = AcquireProvider(provider_)) return error;

    if (version_ == FormatVersion::Legacy) {
        const ErrorCode error = HashPassword(provider_, password, passwordHash_, &salt_);
        if (error != code::NONE) Release();
        return error;
    }

    if (testing::StepFails(Step::GenerateSalt) || !platform::RandomBytes(salt_.data(), salt_.size())) {
        Release();
        return code::SALT_GENERATE;
    }
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(password.data()), password.size());
    const bool readable = kdfCost_ >= KDF_COST_MIN && kdfCost_ <= KDF_COST_MAX;
    if (version_ == FormatVersion::V6) {
        if (testing::StepFails(Step::HashPasswordBytes) || !readable ||
            !DeriveFormat6Keys(provider_, bytes, salt_, kdfCost_, format6_)) {
            Release();
            return code::PASSWORD_HASH;
        }
        passwordCheck_ = format6_.check;
        return code::NONE;
    }
    Format5Keys keys;
    if (testing::StepFails(Step::HashPasswordBytes) || !readable ||
        !DeriveFormat5Keys(provider_, bytes, salt_, kdfCost_, keys)) {
        Release();
        return code::PASSWORD_HASH;
    }
    encKey_ = keys.encKey;
    macKey_ = keys.macKey;
    passwordCheck_ = keys.check;
    return code::NONE;
}

ErrorCode EncryptionKeys::Finish() {
    if (version_ != FormatVersion::Legacy) return code::NONE;
    HashValue value;
    const ErrorCode error = ReadHashValue(passwordHash_, value);
    if (error != code::NONE) return error;
    // A SHA-512 value is exactly as long as the field.
    if (value.length != PASSWORD_CHECK_SIZE) return code::HASH_VALUE_LENGTH;
    std::memcpy(passwordCheck_.data(), value.bytes.data(), PASSWORD_CHECK_SIZE);
    return code::NONE;
}

void EncryptionKeys::Release() {
    passwordHash_.Destroy();
    salt_.Wipe();
    passwordCheck_.Wipe();
    encKey_.Wipe();
    macKey_.Wipe();
    format6_.Wipe();
    provider_.Release();
}

std::span<const std::uint8_t, PASSWORD_CHECK_SIZE> EncryptionKeys::PasswordCheck() const {
    return passwordCheck_.span();
}

std::span<const std::uint8_t, MAC_KEY_SIZE> EncryptionKeys::MacKey() const { return macKey_.span(); }

ErrorCode EncryptionKeys::ContainerKey6(Salt& newFileSalt, GcmChunkKey& key) {
    using testing::Step;
    newFileSalt.Wipe();
    key.Destroy();
    if (version_ != FormatVersion::V6) return code::KEY_DERIVE;
    if (testing::StepFails(Step::GenerateIv) || !platform::RandomBytes(newFileSalt.data(), newFileSalt.size()))
        return code::IV_GENERATE;
    if (testing::StepFails(Step::DeriveKey) || !SetContainerKey6(provider_, format6_, newFileSalt.span(), true, key))
        return code::KEY_DERIVE;
    return code::NONE;
}

ErrorCode EncryptionKeys::DeriveContainerKey(Iv& newIv, FileKey& key) {
    if (version_ == FormatVersion::Legacy) return DeriveFileKeyWithNewIv(provider_, passwordHash_, newIv, key);
    return SetFileKeyWithNewIv(provider_, encKey_.span(), newIv, key);
}

}  // namespace engine
