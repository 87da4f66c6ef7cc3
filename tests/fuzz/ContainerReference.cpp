#include "ContainerReference.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/kdf.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "FuzzCheck.h"

namespace fuzzsupport {
namespace {

// The catalogue codes, spelled out here rather than taken from the engine.
constexpr std::uint32_t kInputRead = 3004;
constexpr std::uint32_t kNotAContainer = 3005;
constexpr std::uint32_t kUnsupportedVersion = 3006;
constexpr std::uint32_t kReadSignature = 3020;
constexpr std::uint32_t kReadContainerId = 3021;
constexpr std::uint32_t kReadIv = 3022;
constexpr std::uint32_t kReadSalt = 3023;
constexpr std::uint32_t kReadCheck = 3024;
constexpr std::uint32_t kReadCiphertext = 3025;
constexpr std::uint32_t kChunkDecrypt = 1016;
constexpr std::uint32_t kPasswordMismatch = 1017;
constexpr std::uint32_t kDigestMismatch = 1018;
constexpr std::uint32_t kDigestDecrypt = 1019;

// Layout.
constexpr std::size_t kFixed = 7;
constexpr std::size_t kIdStart = 41;
constexpr std::size_t kIvStart = 67;
constexpr std::size_t kSaltStart = 83;
constexpr std::size_t kCheckStart = 99;
constexpr std::size_t kDataStart = 163;
constexpr std::size_t kTail = 32;
constexpr std::size_t kOverhead = kDataStart + kTail;  // 195

using Bytes = std::vector<std::uint8_t>;
using View = std::span<const std::uint8_t>;

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
struct PkeyContextFree {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};

// AES-256-CBC with PKCS#7 padding over the whole input; none when the
// decryption's padding or length is wrong.
std::optional<Bytes> AesCbc(bool encrypt, View key, View iv, View data) {
    const std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    FUZZ_CHECK(context != nullptr);
    FUZZ_CHECK(EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) ==
               1);
    Bytes out(data.size() + 16);
    int written = 0;
    if (!data.empty())
        FUZZ_CHECK(EVP_CipherUpdate(context.get(), out.data(), &written, data.data(), static_cast<int>(data.size())) ==
                   1);
    int last = 0;
    if (EVP_CipherFinal_ex(context.get(), out.data() + written, &last) != 1) return std::nullopt;
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

Bytes Sha512(View a, View b) {
    Bytes joined(a.begin(), a.end());
    joined.insert(joined.end(), b.begin(), b.end());
    Bytes digest(SHA512_DIGEST_LENGTH);
    SHA512(joined.data(), joined.size(), digest.data());
    return digest;
}

Bytes Sha1(View data) {
    Bytes digest(SHA_DIGEST_LENGTH);
    SHA1(data.data(), data.size(), digest.data());
    return digest;
}

Bytes HmacSha256(View key, View data) {
    Bytes tag(32);
    unsigned length = 0;
    FUZZ_CHECK(HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), data.data(), data.size(), tag.data(),
                    &length) != nullptr);
    FUZZ_CHECK(length == tag.size());
    return tag;
}

bool Equal(View a, View b) { return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin()); }

bool IsLegacyVersion(std::uint8_t version) { return (version & 0x0F) == 2 || (version & 0x0F) == 3; }

Bytes Hkdf(View key, View salt, const char* info, std::size_t length) {
    const std::unique_ptr<EVP_PKEY_CTX, PkeyContextFree> context(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr));
    FUZZ_CHECK(context != nullptr);
    FUZZ_CHECK(EVP_PKEY_derive_init(context.get()) == 1);
    FUZZ_CHECK(EVP_PKEY_CTX_set_hkdf_md(context.get(), EVP_sha256()) == 1);
    FUZZ_CHECK(EVP_PKEY_CTX_set1_hkdf_key(context.get(), key.data(), static_cast<int>(key.size())) == 1);
    if (!salt.empty())
        FUZZ_CHECK(EVP_PKEY_CTX_set1_hkdf_salt(context.get(), salt.data(), static_cast<int>(salt.size())) == 1);
    FUZZ_CHECK(EVP_PKEY_CTX_add1_hkdf_info(context.get(), reinterpret_cast<const unsigned char*>(info),
                                           static_cast<int>(std::strlen(info))) == 1);
    Bytes out(length);
    std::size_t outLength = out.size();
    FUZZ_CHECK(EVP_PKEY_derive(context.get(), out.data(), &outLength) == 1 && outLength == out.size());
    return out;
}

// Format 6: the chunk sizes a writer makes (163 + plain + 16 per chunk).
constexpr std::size_t kChunk6 = 65536;
constexpr std::size_t kTag6 = 16;
bool IsFormat6Size(std::size_t n) {
    if (n < kDataStart + kTag6) return false;
    const std::size_t data = n - kDataStart, tail = data % (kChunk6 + kTag6);
    return tail == 0 || (tail > kTag6) || (tail == kTag6 && data == kTag6);
}

// AES-256-GCM of one chunk with nonce (index, last) and the header as
// associated data; sealing appends the tag, opening checks and strips it.
std::optional<Bytes> Gcm6(bool seal, View key, View header, std::uint64_t index, bool last, View data) {
    std::array<std::uint8_t, 12> nonce {};
    for (int i = 0; i < 8; ++i) nonce[10 - i] = static_cast<std::uint8_t>(index >> (8 * i));
    nonce[11] = last ? 1 : 0;
    const std::size_t length = seal ? data.size() : data.size() - kTag6;
    const std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    FUZZ_CHECK(context != nullptr);
    FUZZ_CHECK(EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce.data(), seal ? 1 : 0) ==
               1);
    int written = 0;
    FUZZ_CHECK(EVP_CipherUpdate(context.get(), nullptr, &written, header.data(), static_cast<int>(header.size())) == 1);
    Bytes out(length + kTag6);
    if (length > 0)
        FUZZ_CHECK(EVP_CipherUpdate(context.get(), out.data(), &written, data.data(), static_cast<int>(length)) == 1);
    if (!seal) {
        Bytes tag(data.end() - kTag6, data.end());
        FUZZ_CHECK(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_SET_TAG, kTag6, tag.data()) == 1);
    }
    int last6 = 0;
    if (EVP_CipherFinal_ex(context.get(), out.data() + length, &last6) != 1) return std::nullopt;
    if (seal) {
        FUZZ_CHECK(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_GET_TAG, kTag6, out.data() + length) == 1);
    } else {
        out.resize(length);
    }
    return out;
}

}  // namespace

const ContainerReference::Format5Keys& ContainerReference::KeysFor(const std::string& password, View salt,
                                                                   std::uint8_t cost) {
    Bytes key(password.begin(), password.end());
    key.push_back(0xFF);  // not a UTF-8 byte: keeps password and salt apart
    key.insert(key.end(), salt.begin(), salt.end());
    key.push_back(cost);
    if (const auto found = cache_.find(key); found != cache_.end()) return found->second;
    if (cache_.size() >= 256) cache_.clear();

    // master = scrypt(password, salt, 2^cost, 8, 1, 32 bytes)
    const std::uint64_t n = std::uint64_t {1} << cost;
    const std::uint64_t maxmem = 2 * 128 * 8 * (n + 2) + (1u << 20);
    std::array<std::uint8_t, 32> master {};
    FUZZ_CHECK(EVP_PBE_scrypt(password.data(), password.size(), salt.data(), salt.size(), n, 8, 1, maxmem,
                              master.data(), master.size()) == 1);

    // okm = HKDF-SHA-256(master, no salt, "Sealbrook container 5", 128 bytes)
    static constexpr char kInfo[] = "Sealbrook container 5";
    std::array<std::uint8_t, 128> okm {};
    const std::unique_ptr<EVP_PKEY_CTX, PkeyContextFree> context(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr));
    FUZZ_CHECK(context != nullptr);
    FUZZ_CHECK(EVP_PKEY_derive_init(context.get()) == 1);
    FUZZ_CHECK(EVP_PKEY_CTX_set_hkdf_md(context.get(), EVP_sha256()) == 1);
    FUZZ_CHECK(EVP_PKEY_CTX_set1_hkdf_key(context.get(), master.data(), static_cast<int>(master.size())) == 1);
    FUZZ_CHECK(EVP_PKEY_CTX_add1_hkdf_info(context.get(), reinterpret_cast<const unsigned char*>(kInfo),
                                           static_cast<int>(sizeof kInfo - 1)) == 1);
    std::size_t okmLength = okm.size();
    FUZZ_CHECK(EVP_PKEY_derive(context.get(), okm.data(), &okmLength) == 1 && okmLength == okm.size());

    Format5Keys keys;
    keys.master = master;
    std::copy_n(okm.begin(), 32, keys.encKey.begin());
    std::copy_n(okm.begin() + 32, 32, keys.macKey.begin());
    std::copy_n(okm.begin() + 64, 64, keys.check.begin());
    return cache_.emplace(std::move(key), keys).first->second;
}

ReferenceOutcome ContainerReference::Read(View c, const ReferencePassword& password) {
    const std::size_t n = c.size();
    if (n < kFixed) return {kInputRead, {}};
    if (c[0] != 'S' || c[1] != 'B' || c[2] != 'K') return {kNotAContainer, {}};
    const bool legacy = IsLegacyVersion(c[3]);
    if (c[3] == 0x06) return Read6(c, password);
    if (!legacy && (c[3] != 0x05 || c[4] != 0x01 || c[5] < 10 || c[5] > 20)) return {kUnsupportedVersion, {}};
    if (n < kIdStart) return {kReadSignature, {}};
    if (n < kIvStart) return {kReadContainerId, {}};
    if (n < kSaltStart) return {kReadIv, {}};
    if (n < kCheckStart) return {kReadSalt, {}};
    const View iv = c.subspan(kIvStart, 16);
    const View salt = c.subspan(kSaltStart, 16);

    if (legacy) {
        if (!password.legacyBytes) return {n < kDataStart ? kReadCheck : kPasswordMismatch, {}};
        const Bytes check = Sha512(*password.legacyBytes, salt);
        if (n < kDataStart) return {kReadCheck, {}};
        if (!Equal(check, c.subspan(kCheckStart, 64))) return {kPasswordMismatch, {}};
        if (n < kOverhead) return {kReadCiphertext, {}, true};
        const std::size_t length = n - kOverhead;
        const View key = View(check).first(32);
        std::optional<Bytes> plain = Bytes {};
        if (length > 0) plain = AesCbc(false, key, iv, c.subspan(kDataStart, length));
        if (!plain) return {kChunkDecrypt, {}, true};
        const std::optional<Bytes> digest = AesCbc(false, key, iv, c.subspan(n - kTail));
        if (!digest) return {kDigestDecrypt, {}, true};
        if (!Equal(*digest, Sha1(*plain))) return {kDigestMismatch, {}, true};
        return {0, std::move(*plain), true};
    }

    const Format5Keys& keys = KeysFor(password.utf8, salt, c[5]);
    if (n < kDataStart) return {kReadCheck, {}};
    if (!Equal(keys.check, c.subspan(kCheckStart, 64))) return {kPasswordMismatch, {}};
    if (n < kOverhead) return {kReadCiphertext, {}};
    const std::size_t length = n - kOverhead;
    // The tag is compared before anything is decrypted.
    if (!Equal(HmacSha256(keys.macKey, c.first(kDataStart + length)), c.subspan(n - kTail)))
        return {kDigestMismatch, {}};
    std::optional<Bytes> plain = Bytes {};
    if (length > 0) plain = AesCbc(false, keys.encKey, iv, c.subspan(kDataStart, length));
    if (!plain) return {kChunkDecrypt, {}};
    return {0, std::move(*plain)};
}

ReferenceOutcome ContainerReference::Read6(View c, const ReferencePassword& password) {
    const std::size_t n = c.size();
    if (c[4] != 0x01 || c[5] < 10 || c[5] > 20 || c[6] != 16) return {kUnsupportedVersion, {}};
    if (!IsFormat6Size(n)) return {kReadCiphertext, {}};
    const Format5Keys& keys = KeysFor(password.utf8, c.subspan(kSaltStart, 16), c[5]);
    if (!Equal(Hkdf(keys.master, {}, "Sealbrook container 6 check", 64), c.subspan(kCheckStart, 64)))
        return {kPasswordMismatch, {}};
    const Bytes key = Hkdf(keys.master, c.subspan(kIvStart, 16), "Sealbrook container 6 key", 32);
    const View header = c.first(kDataStart);
    Bytes plain;
    std::uint64_t index = 0;
    for (std::size_t at = kDataStart; at < n; ++index) {
        const std::size_t stored = std::min(n - at, kChunk6 + kTag6);
        const std::optional<Bytes> chunk = Gcm6(false, key, header, index, at + stored == n, c.subspan(at, stored));
        if (!chunk) return {kDigestMismatch, {}};
        plain.insert(plain.end(), chunk->begin(), chunk->end());
        at += stored;
    }
    return {0, std::move(plain)};
}

bool ContainerReference::Reencrypts(View c, View plain, const ReferencePassword& password) {
    if (c.size() >= kDataStart + kTag6 && c[0] == 'S' && c[1] == 'B' && c[2] == 'K' && c[3] == 0x06) {
        if (c[4] != 0x01 || c[5] < 10 || c[5] > 20 || c[6] != 16) return false;
        const Format5Keys& keys = KeysFor(password.utf8, c.subspan(kSaltStart, 16), c[5]);
        Bytes rebuilt(c.begin(), c.begin() + kCheckStart);
        const Bytes check = Hkdf(keys.master, {}, "Sealbrook container 6 check", 64);
        rebuilt.insert(rebuilt.end(), check.begin(), check.end());
        const Bytes key = Hkdf(keys.master, c.subspan(kIvStart, 16), "Sealbrook container 6 key", 32);
        const Bytes header = rebuilt;
        std::uint64_t index = 0;
        std::size_t at = 0;
        do {
            const std::size_t length = std::min(plain.size() - at, kChunk6);
            const Bytes chunk =
                *Gcm6(true, key, header, index++, at + length == plain.size(), plain.subspan(at, length));
            rebuilt.insert(rebuilt.end(), chunk.begin(), chunk.end());
            at += length;
        } while (at < plain.size());
        return Equal(rebuilt, c);
    }
    if (c.size() < kOverhead || c[0] != 'S' || c[1] != 'B' || c[2] != 'K') return false;
    const View iv = c.subspan(kIvStart, 16);
    const View salt = c.subspan(kSaltStart, 16);
    // An empty file has no ciphertext; anything else is padded to whole blocks.
    const bool hasCiphertext = c.size() > kOverhead;

    Bytes rebuilt(c.begin(), c.begin() + kCheckStart);
    if (IsLegacyVersion(c[3])) {
        if (!password.legacyBytes) return false;
        const Bytes check = Sha512(*password.legacyBytes, salt);
        const View key = View(check).first(32);
        rebuilt.insert(rebuilt.end(), check.begin(), check.end());
        if (hasCiphertext) {
            const Bytes cipher = *AesCbc(true, key, iv, plain);
            rebuilt.insert(rebuilt.end(), cipher.begin(), cipher.end());
        }
        const Bytes block = *AesCbc(true, key, iv, Sha1(plain));
        rebuilt.insert(rebuilt.end(), block.begin(), block.end());
    } else {
        if (c[3] != 0x05 || c[4] != 0x01 || c[5] < 10 || c[5] > 20) return false;
        const Format5Keys& keys = KeysFor(password.utf8, salt, c[5]);
        rebuilt.insert(rebuilt.end(), keys.check.begin(), keys.check.end());
        if (hasCiphertext) {
            const Bytes cipher = *AesCbc(true, keys.encKey, iv, plain);
            rebuilt.insert(rebuilt.end(), cipher.begin(), cipher.end());
        }
        const Bytes tag = HmacSha256(keys.macKey, rebuilt);
        rebuilt.insert(rebuilt.end(), tag.begin(), tag.end());
    }
    return Equal(rebuilt, c);
}

}  // namespace fuzzsupport
