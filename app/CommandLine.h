#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/Language.h"

namespace app {

enum class JobKind { None, Encrypt, Decrypt, Mail, EncryptThenMail };
enum class SwitchGroup { Encryption, Decryption };

// Background picture numbers of the job window.
inline constexpr int PICTURE_ENCRYPT_KOREAN = 146;
inline constexpr int PICTURE_DECRYPT_KOREAN = 147;
inline constexpr int PICTURE_DECRYPT_OTHER = 154;
inline constexpr int PICTURE_ENCRYPT_OTHER = 155;

struct SwitchRow {
    std::string_view text;  // the two characters matched; empty for the fallback row
    JobKind job;
    int pictureKorean;      // 0: no picture
    int pictureOther;
    SwitchGroup group;

    int BackgroundPicture(platform::LangId lang) const {
        return platform::IsKorean(lang) ? pictureKorean : pictureOther;
    }
    bool IsEncryptionGroup() const { return group == SwitchGroup::Encryption; }
};

// The row of a mode switch: its first two characters are compared, case-
// sensitive, with "-e", "-d", "-m", "-x" in that order; anything else gives
// the row without a job.
const SwitchRow& LookupSwitch(std::string_view modeSwitch);

// The program's arguments as given: argument 0 is the program, argument 1
// the mode switch, arguments 2.. the inputs. Read in place, never
// normalised.
class CommandLine {
public:
    CommandLine() = default;
    explicit CommandLine(std::vector<std::string> arguments) : args_(std::move(arguments)) {}
    static CommandLine FromArgv(int argc, const char* const* argv);

    // Acceptance: at least a switch and a first input, and the first input
    // exists (a file or a folder). Later inputs are not looked at.
    bool Accept() const;

    int ArgumentCount() const { return static_cast<int>(args_.size()); }
    const std::string& Argument(int index) const { return args_.at(static_cast<std::size_t>(index)); }
    std::string_view Switch() const { return args_.size() > 1 ? std::string_view(args_[1]) : std::string_view {}; }
    const SwitchRow& SwitchInfo() const { return LookupSwitch(Switch()); }

    // Input k is argument k + 2, row k of the file list, file k + 1 of n.
    int InputCount() const { return args_.size() > 2 ? static_cast<int>(args_.size()) - 2 : 0; }
    const std::string& Input(int k) const { return Argument(k + 2); }
    std::vector<std::string> Inputs() const;

private:
    std::vector<std::string> args_;
};

}  // namespace app
