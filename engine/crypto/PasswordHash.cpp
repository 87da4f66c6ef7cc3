#include "engine/crypto/PasswordHash.h"

#include <openssl/crypto.h>

#include "engine/crypto/PasswordBytes.h"
#include "engine/crypto/TestSeam.h"
#include "platform/Random.h"

namespace engine {

ErrorCode HashPassword(const Provider& provider, std::string_view password, Hash& passwordHash, Salt* newSalt) {
    using testing::Step;
    passwordHash.Destroy();
    if (testing::StepFails(Step::CreatePasswordHash) || !passwordHash.Create(provider, HashAlgorithm::Sha512))
        return code::HASH_CREATE;

    auto fail = [&passwordHash](ErrorCode code) {
        passwordHash.Destroy();
        return code;
    };
    {
        PasswordBytes bytes;  // wiped when it goes out of scope, on every path
        const std::optional<unsigned> codePage = AnsiCodePage();
        if (!codePage || ConvertPassword(password, *codePage, bytes) != PasswordConversion::Ok)
            return fail(code::PASSWORD_HASH);
        if (testing::StepFails(Step::HashPasswordBytes) || !passwordHash.Update(bytes.buffer.data(), bytes.length))
            return fail(code::PASSWORD_HASH);
    }
    if (newSalt != nullptr) {
        if (testing::StepFails(Step::GenerateSalt) || !platform::RandomBytes(newSalt->data(), newSalt->size())) {
            newSalt->Wipe();
            return fail(code::SALT_GENERATE);
        }
        if (testing::StepFails(Step::HashSalt) || !passwordHash.Update(newSalt->data(), newSalt->size())) {
            newSalt->Wipe();
            return fail(code::SALT_HASH);
        }
    }
    return code::NONE;
}

ErrorCode SaltPasswordHash(const Hash& passwordHash, const Salt& salt, Hash& saltedCopy) {
    using testing::Step;
    if (testing::StepFails(Step::DuplicateHash) || !passwordHash.Duplicate(saltedCopy)) {
        saltedCopy.Destroy();
        return code::HASH_DUPLICATE;
    }
    if (testing::StepFails(Step::HashSalt) || !saltedCopy.Update(salt.data(), salt.size())) {
        saltedCopy.Destroy();
        return code::SALT_HASH;
    }
    return code::NONE;
}

bool CheckValuesMatch(std::span<const std::uint8_t> stored, std::span<const std::uint8_t> computed) {
    if (stored.size() != computed.size() || stored.empty()) return false;
    return CRYPTO_memcmp(stored.data(), computed.data(), stored.size()) == 0;
}

}  // namespace engine
