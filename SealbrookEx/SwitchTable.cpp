#include "SealbrookEx/SwitchTable.h"

namespace sealbrookex {
namespace {

using engine::JobKind;
using engine::SwitchGroup;
using engine::SwitchRow;

constexpr SwitchRow kSwitchRows[] = {
    {"-e", JobKind::Encrypt, PICTURE_ENCRYPT_KOREAN, PICTURE_ENCRYPT_OTHER, SwitchGroup::Encryption},
    {"-d", JobKind::Decrypt, PICTURE_DECRYPT_KOREAN, PICTURE_DECRYPT_OTHER, SwitchGroup::Decryption},
    {"-m", JobKind::Mail, PICTURE_DECRYPT_KOREAN, PICTURE_DECRYPT_OTHER, SwitchGroup::Decryption},
    {"-x", JobKind::EncryptThenMail, PICTURE_ENCRYPT_KOREAN, PICTURE_ENCRYPT_OTHER, SwitchGroup::Encryption},
};
constexpr SwitchRow kNoJobRow {"", JobKind::None, 0, 0, SwitchGroup::Decryption};

}  // namespace

const SwitchRow& LookupSwitch(std::string_view modeSwitch) {
    if (modeSwitch.size() >= 2) {
        for (const auto& row : kSwitchRows)
            if (modeSwitch.substr(0, 2) == row.text) return row;
    }
    return kNoJobRow;
}

engine::CommandLine ReadCommandLine(std::vector<std::string> arguments) {
    const std::string_view modeSwitch = arguments.size() > 1 ? std::string_view(arguments[1]) : std::string_view {};
    const SwitchRow& row = LookupSwitch(modeSwitch);
    return engine::CommandLine(std::move(arguments), row);
}

engine::CommandLine ReadCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> args;
    args.reserve(static_cast<std::size_t>(argc > 0 ? argc : 0));
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
    return ReadCommandLine(std::move(args));
}

}  // namespace sealbrookex
