#include "engine/format/DecryptionKeys.h"

#include <algorithm>
#include <cstring>

#include "engine/crypto/Kdf.h"
#include "engine/crypto/PasswordBytes.h"
#include "engine/crypto/PasswordHash.h"
#include "engine/crypto/TestSeam.h"

namespace engine {

bool DeriveFormat5Keys(const Provider& provider, std::span<const std::uint8_t> password, const Salt& salt,
                       std::uint8_t kdfCost, Format5Keys& keys) {
    keys.Wipe();
    if (kdfCost < KDF_COST_MIN || kdfCost > KDF_COST_MAX) return false;
    SecretArray<MASTER_KEY_SIZE> master;
    SecretArray<OKM_SIZE> okm;
    const ScryptParameters parameters {kdfCost, SCRYPT_R, SCRYPT_P};
    if (!Scrypt(provider, password, salt.span(), parameters, master.span()) ||
        !HkdfSha256(provider, master.span(), HKDF_INFO, okm.span())) {
        return false;
    }
    std::memcpy(keys.encKey.data(), okm.data() + ENC_KEY_OFFSET, AES_KEY_SIZE);
    std::memcpy(keys.macKey.data(), okm.data() + MAC_KEY_OFFSET, MAC_KEY_SIZE);
    std::memcpy(keys.check.data(), okm.data() + CHECK_OFFSET, PASSWORD_CHECK_SIZE);
    return true;
}

ErrorCode DecryptionKeys::Begin(std::string_view password) {
    Release();
    if (const ErrorCode error = AcquireProvider(provider_)) return error;

    // Legacy containers: the code-page bytes. A password that does not fit
    // the legacy buffer, or a code page that cannot be used, can only open
    // format 5 containers (which take the UTF-8 bytes), so it leaves the job
    // without a legacy hash instead of failing it: legacy containers then
    // fail their password check.
    PasswordBytes probe;
    const std::optional<unsigned> codePage = AnsiCodePage();
    const PasswordConversion conversion =
        codePage ? ConvertPassword(password, *codePage, probe) : PasswordConversion::BadCodePage;
    probe.Wipe();
    if (conversion == PasswordConversion::Ok) {
        if (const ErrorCode error = HashPassword(provider_, password, passwordHash_)) {
            Release();
            return error;
        }
    }
    passwordUtf8_ = SecretBytes(std::span(reinterpret_cast<const std::uint8_t*>(password.data()), password.size()));
    return code::NONE;
}

void DecryptionKeys::Release() {
    passwordHash_.Destroy();
    passwordUtf8_.Wipe();
    // Each entry's keys wipe themselves as it goes.
    cache5_.clear();
    cache6_.clear();
    derivations_ = 0;
    provider_.Release();
}

DecryptionKeys::SaltAndCost DecryptionKeys::KeyOf(const Salt& salt, std::uint8_t kdfCost) {
    SaltAndCost key {};
    std::copy_n(salt.data(), SALT_SIZE, key.salt.begin());
    key.cost = kdfCost;
    return key;
}

bool DecryptionKeys::Format5KeysFor(const Salt& salt, std::uint8_t kdfCost, const Format5Keys*& keys) {
    keys = nullptr;
    const SaltAndCost key = KeyOf(salt, kdfCost);
    if (const auto found = cache5_.find(key); found != cache5_.end()) {
        keys = &found->second;
        return true;
    }
    ++derivations_;
    Format5Keys derived;
    if (testing::StepFails(testing::Step::DeriveKey) ||
        !DeriveFormat5Keys(provider_, passwordUtf8_.span(), salt, kdfCost, derived))
        return false;
    keys = &cache5_.emplace(key, derived).first->second;
    return true;
}

bool DecryptionKeys::Format6KeysFor(const Salt& salt, std::uint8_t kdfCost, const Format6Keys*& keys) {
    keys = nullptr;
    const SaltAndCost key = KeyOf(salt, kdfCost);
    if (const auto found = cache6_.find(key); found != cache6_.end()) {
        keys = &found->second;
        return true;
    }
    ++derivations_;
    Format6Keys derived;
    if (testing::StepFails(testing::Step::DeriveKey) ||
        !DeriveFormat6Keys(provider_, passwordUtf8_.span(), salt, kdfCost, derived))
        return false;
    keys = &cache6_.emplace(key, derived).first->second;
    return true;
}

}  // namespace engine
