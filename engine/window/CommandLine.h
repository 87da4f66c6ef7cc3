#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Language.h"

namespace engine {

enum class JobKind { None, Encrypt, Decrypt, Mail, EncryptThenMail };
enum class SwitchGroup { Encryption, Decryption };

// What a mode switch stands for. The table of switches belongs to the
// program (SealbrookEx/SwitchTable.h); the window, the dialogs and the mail
// hand-off only read the row they are given.
struct SwitchRow {
    std::string_view text;  // the two characters matched; empty for the fallback row
    JobKind job = JobKind::None;
    int pictureKorean = 0;  // 0: no picture
    int pictureOther = 0;
    SwitchGroup group = SwitchGroup::Decryption;

    int BackgroundPicture(platform::LangId lang) const {
        return platform::IsKorean(lang) ? pictureKorean : pictureOther;
    }
    bool IsEncryptionGroup() const { return group == SwitchGroup::Encryption; }
};

// The program's arguments as given: argument 0 is the program, argument 1
// the mode switch, arguments 2.. the inputs. Read in place, never
// normalised. The switch's row is looked up once, by whoever reads the
// arguments (the program); without one the line runs no job.
class CommandLine {
public:
    CommandLine() = default;
    explicit CommandLine(std::vector<std::string> arguments, SwitchRow row = {})
        : args_(std::move(arguments)), row_(row) {}

    // Acceptance: at least a switch and a first input, and the first input
    // exists (a file or a folder). Later inputs are not looked at.
    bool Accept() const;

    int ArgumentCount() const { return static_cast<int>(args_.size()); }
    const std::string& Argument(int index) const { return args_.at(static_cast<std::size_t>(index)); }
    std::string_view Switch() const { return args_.size() > 1 ? std::string_view(args_[1]) : std::string_view {}; }
    const SwitchRow& SwitchInfo() const { return row_; }

    // Input k is argument k + 2, row k of the file list, file k + 1 of n.
    int InputCount() const { return args_.size() > 2 ? static_cast<int>(args_.size()) - 2 : 0; }
    const std::string& Input(int k) const { return Argument(k + 2); }
    std::vector<std::string> Inputs() const;

private:
    std::vector<std::string> args_;
    SwitchRow row_;
};

}  // namespace engine
