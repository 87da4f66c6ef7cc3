// Command-line acceptance and the switch lookup of SealbrookEx. Input: the
// arguments, separated by zero bytes, given to the program the way the
// runtime hands them over (argc/argv). Promises:
//  - the arguments are kept as given, in order; input k is argument k + 2;
//  - accepted exactly when there are a switch and a first input and the
//    first input exists, as a file, a folder or anything else a path can
//    name (later inputs are not looked at, the switch is not checked);
//  - the switch's first two bytes pick "-e", "-d", "-m" or "-x", case-
//    sensitive, anything else no job, with the pictures and group of its
//    row;
//  - deciding touches no file.
// Relative paths are taken in a scratch folder that holds a file, a folder,
// a link, a dangling link and a FIFO, so that they exist now and then.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzSandbox.h"
#include "SealbrookEx/SwitchTable.h"
#include "platform/Language.h"

namespace {

constexpr std::size_t kMostArguments = 64;

class Folder {
public:
    Folder() : sandbox_("commandline") {
        FUZZ_CHECK(fuzzsupport::WriteWholeFile(sandbox_.PathOf("a.txt"), std::vector<std::uint8_t>(3, 'a')));
        FUZZ_CHECK(fuzzsupport::WriteWholeFile(sandbox_.PathOf("-e"), {}));
        FUZZ_CHECK(::mkdir(sandbox_.PathOf("folder").c_str(), 0700) == 0);
        FUZZ_CHECK(fuzzsupport::WriteWholeFile(sandbox_.PathOf("folder/b.sbk"), {}));
        FUZZ_CHECK(::symlink("a.txt", sandbox_.PathOf("link").c_str()) == 0);
        FUZZ_CHECK(::symlink("missing", sandbox_.PathOf("dangling").c_str()) == 0);
        FUZZ_CHECK(::mkfifo(sandbox_.PathOf("fifo").c_str(), 0600) == 0);
        before_ = sandbox_.Entries();
        here_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        FUZZ_CHECK(here_ >= 0);
    }
    ~Folder() {
        if (here_ >= 0) ::close(here_);
    }

    // Runs `decide` with the scratch folder as the working folder, then
    // returns to the previous one, so that libFuzzer's own relative paths
    // keep their meaning.
    template <typename F>
    void InFolder(F decide) {
        FUZZ_CHECK(::chdir(sandbox_.Path().c_str()) == 0);
        decide();
        FUZZ_CHECK(::fchdir(here_) == 0);
        FUZZ_CHECK(sandbox_.Entries() == before_);
    }

private:
    fuzzsupport::Sandbox sandbox_;
    std::vector<std::string> before_;
    int here_ = -1;
};

struct ExpectedRow {
    std::string_view text;
    engine::JobKind job;
    int korean;
    int other;
    engine::SwitchGroup group;
};

ExpectedRow ExpectedSwitch(std::string_view modeSwitch) {
    using engine::JobKind;
    using engine::SwitchGroup;
    const std::string_view two = modeSwitch.substr(0, 2);
    if (two == "-e") return {"-e", JobKind::Encrypt, 146, 155, SwitchGroup::Encryption};
    if (two == "-d") return {"-d", JobKind::Decrypt, 147, 154, SwitchGroup::Decryption};
    if (two == "-m") return {"-m", JobKind::Mail, 147, 154, SwitchGroup::Decryption};
    if (two == "-x") return {"-x", JobKind::EncryptThenMail, 146, 155, SwitchGroup::Encryption};
    return {"", JobKind::None, 0, 0, SwitchGroup::Decryption};
}

void CheckRow(const engine::SwitchRow& row, std::string_view modeSwitch) {
    const ExpectedRow expected = ExpectedSwitch(modeSwitch);
    FUZZ_CHECK(row.text == expected.text && row.job == expected.job && row.group == expected.group);
    FUZZ_CHECK(row.BackgroundPicture(platform::LANG_KOREAN) == expected.korean);
    FUZZ_CHECK(row.BackgroundPicture(platform::LANG_ENGLISH_US) == expected.other);
    FUZZ_CHECK(row.IsEncryptionGroup() == (expected.group == engine::SwitchGroup::Encryption));
}

bool Exists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Folder folder;

    std::vector<std::string> arguments;
    if (size > 0) {
        std::string current;
        for (std::size_t i = 0; i < size; ++i) {
            if (data[i] != 0) {
                current += static_cast<char>(data[i]);
                continue;
            }
            arguments.push_back(current);
            current.clear();
        }
        arguments.push_back(current);
    }
    if (arguments.size() > kMostArguments) arguments.resize(kMostArguments);
    std::vector<const char*> argv;
    for (const auto& a : arguments) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(arguments.size());

    folder.InFolder([&] {
        const engine::CommandLine line = sealbrookex::ReadCommandLine(argc, argv.data());
        FUZZ_CHECK(line.ArgumentCount() == argc);
        for (int i = 0; i < argc; ++i) FUZZ_CHECK(line.Argument(i) == arguments[static_cast<std::size_t>(i)]);

        const int inputs = argc > 2 ? argc - 2 : 0;
        FUZZ_CHECK(line.InputCount() == inputs);
        const std::vector<std::string> given = line.Inputs();
        FUZZ_CHECK(given.size() == static_cast<std::size_t>(inputs));
        for (int k = 0; k < inputs; ++k) {
            FUZZ_CHECK(line.Input(k) == arguments[static_cast<std::size_t>(k) + 2]);
            FUZZ_CHECK(given[static_cast<std::size_t>(k)] == line.Input(k));
        }

        const bool accepted = line.Accept();
        const bool expected = argc >= 3 && Exists(arguments[2]);
        FUZZ_CHECK_MSG(accepted == expected, "accepted " + std::to_string(accepted) + " with first input '" +
                                                 (argc >= 3 ? arguments[2] : std::string("(none)")) + "'");

        const std::string_view modeSwitch = argc >= 2 ? std::string_view(arguments[1]) : std::string_view {};
        FUZZ_CHECK(line.Switch() == modeSwitch);
        CheckRow(line.SwitchInfo(), modeSwitch);
        CheckRow(sealbrookex::LookupSwitch(modeSwitch), modeSwitch);
    });
    return 0;
}
