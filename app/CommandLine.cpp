#include "app/CommandLine.h"

#include "platform/Paths.h"

namespace app {
namespace {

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

CommandLine CommandLine::FromArgv(int argc, const char* const* argv) {
    std::vector<std::string> args;
    args.reserve(static_cast<std::size_t>(argc > 0 ? argc : 0));
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
    return CommandLine(std::move(args));
}

bool CommandLine::Accept() const {
    if (args_.size() <= 1) return false;  // only the program
    if (args_.size() <= 2) return false;  // a switch and no path
    return platform::PathExists(args_[2]);
}

std::vector<std::string> CommandLine::Inputs() const {
    if (args_.size() <= 2) return {};
    return {args_.begin() + 2, args_.end()};
}

}  // namespace app
