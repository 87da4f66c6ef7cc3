#include "cli/CliOptions.h"

#include "cli/CliTexts.h"

namespace cli {
namespace {

// "--name=value" or "--name value" / "-o value".
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name, std::string& value,
               std::string& error) {
    const std::string& arg = args[i];
    if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 && arg[name.size()] == '=') {
        value = arg.substr(name.size() + 1);
        return true;
    }
    if (i + 1 >= args.size()) {
        error = CliMessage(text::MISSING_VALUE, arg);
        return false;
    }
    value = args[++i];
    return true;
}

bool Is(const std::string& arg, const char* name) {
    const std::string n(name);
    return arg == n ||
           (arg.size() > n.size() && n.size() > 2 && arg.compare(0, n.size(), n) == 0 && arg[n.size()] == '=');
}

}  // namespace

ParseResult ParseArguments(const std::vector<std::string>& args) {
    ParseResult result;
    CliOptions& o = result.options;
    if (args.empty()) return result;  // help
    for (const auto& a : args) {
        if (a == "--") break;
        if (a == "-h" || a == "--help") return result;
    }
    for (const auto& a : args) {
        if (a == "--") break;
        if (a == "--version") {
            o.command = Command::Version;
            return result;
        }
    }

    const std::string& command = args[0];
    if (command == "encrypt") {
        o.command = Command::Encrypt;
    } else if (command == "decrypt") {
        o.command = Command::Decrypt;
    } else if (command == "upgrade") {
        o.command = Command::Upgrade;
    } else if (command == "verify") {
        o.command = Command::Verify;
    } else if (command == "info") {
        o.command = Command::Info;
    } else if (command == "help") {
        return result;
    } else {
        result.error =
            command.starts_with("-") ? CliMessage(text::NO_COMMAND) : CliMessage(text::UNKNOWN_COMMAND, command);
        return result;
    }

    bool optionsEnded = false;
    bool yes = false, no = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            o.files.push_back(arg);
            continue;
        }
        std::string value;
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-o" || Is(arg, "--output-dir")) {
            if (!TakeValue(args, i, "--output-dir", value, result.error)) return result;
            o.outputDir = value;
        } else if (Is(arg, "--password-file")) {
            if (!TakeValue(args, i, "--password-file", value, result.error)) return result;
            o.passwordFile = value;
        } else if (arg == "-y" || arg == "--yes") {
            yes = true;
        } else if (arg == "-n" || arg == "--no") {
            no = true;
        } else if (arg == "--mail") {
            o.mail = true;
        } else if (arg == "-q" || arg == "--quiet") {
            o.quiet = true;
        } else if (Is(arg, "--exclude")) {
            if (!TakeValue(args, i, "--exclude", value, result.error)) return result;
            o.excludes.push_back(value);
        } else if (arg == "--legacy-format") {
            o.legacyFormat = true;
        } else if (arg == "--json") {
            o.json = true;
        } else {
            result.error = CliMessage(text::UNKNOWN_OPTION, arg);
            return result;
        }
    }

    // The commands that check or replace containers in place have no output
    // to name or keep; info reads no password.
    const bool inPlace = o.command == Command::Upgrade || o.command == Command::Verify || o.command == Command::Info;
    const char* misplaced = inPlace && o.outputDir                         ? "--output-dir"
                            : inPlace && yes                               ? "--yes"
                            : inPlace && no                                ? "--no"
                            : inPlace && !o.excludes.empty()               ? "--exclude"
                            : o.command == Command::Info && o.passwordFile ? "--password-file"
                            : o.command != Command::Info && o.json         ? "--json"
                                                                           : nullptr;
    if (misplaced != nullptr) {
        result.error = CliMessage(text::OPTION_NOT_FOR, misplaced, command);
    } else if (yes && no) {
        result.error = CliMessage(text::YES_AND_NO);
    } else if (o.mail && o.command != Command::Encrypt) {
        result.error = CliMessage(text::MAIL_ONLY_ENCRYPT);
    } else if (o.legacyFormat && o.command != Command::Encrypt) {
        result.error = CliMessage(text::LEGACY_ONLY_ENCRYPT);
    } else if (o.files.empty()) {
        result.error = CliMessage(text::NO_FILES);
    }
    o.overwrite = yes ? OverwritePolicy::Yes : no ? OverwritePolicy::No : OverwritePolicy::Ask;
    return result;
}

}  // namespace cli
