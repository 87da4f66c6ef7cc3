#pragma once
// A second reading of a ".sbk" container, built from nothing but OpenSSL's
// primitives, against which the real decryption job is checked: which code
// the job must report for a given container and password (0 when it must
// succeed), and whether a plain file the job wrote encrypts back to exactly
// the container it came from. It shares no code with the engine.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fuzzsupport {

struct ReferencePassword {
    std::string utf8;       // as the user typed it; format 5 hashes these bytes
    unsigned codePage = 0;  // the job's ANSI code page (SEALBROOK_ANSI_CODEPAGE)
    // The legacy password bytes in that code page; none when they do not fit
    // the legacy buffer, so that no legacy container can match.
    std::optional<std::vector<std::uint8_t>> legacyBytes;
};

struct ReferenceOutcome {
    std::uint32_t code = 0;           // the failure the job must report; 0: success
    std::vector<std::uint8_t> plain;  // on success: the plain file
    bool legacyOpened = false;        // a legacy container whose check value matched
};

class ContainerReference {
public:
    ReferenceOutcome Read(std::span<const std::uint8_t> container, const ReferencePassword& password);

    // Whether `plain`, encrypted again with the password under the
    // container's own header bytes, IV, salt and cost, gives back exactly
    // `container`, its check value and digest block or tag included.
    bool Reencrypts(std::span<const std::uint8_t> container, std::span<const std::uint8_t> plain,
                    const ReferencePassword& password);

private:
    ReferenceOutcome Read6(std::span<const std::uint8_t> container, const ReferencePassword& password);

    struct Format5Keys {
        std::array<std::uint8_t, 32> master {};  // scrypt's output; format 6 expands it itself
        std::array<std::uint8_t, 32> encKey {};
        std::array<std::uint8_t, 32> macKey {};
        std::array<std::uint8_t, 64> check {};
    };
    // scrypt + HKDF for this password, salt and cost; kept, since the fuzzer
    // mutates mostly around the same salt.
    const Format5Keys& KeysFor(const std::string& password, std::span<const std::uint8_t> salt, std::uint8_t cost);

    std::map<std::vector<std::uint8_t>, Format5Keys> cache_;
};

}  // namespace fuzzsupport
