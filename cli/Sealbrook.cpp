#include "cli/Sealbrook.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>

#include "messages/Catalogue.h"
#include "messages/ErrorBox.h"
#include "cli/CliOptions.h"
#include "cli/CliTexts.h"
#include "cli/InfoCommand.h"
#include "cli/Terminal.h"
#include "cli/TerminalWindow.h"
#include "engine/window/PasswordRule.h"
#include "engine/jobs/DecryptFiles.h"
#include "engine/jobs/EncryptFiles.h"
#include "engine/jobs/JobInputList.h"
#include "engine/jobs/StagedOutput.h"
#include "engine/jobs/UpgradeFiles.h"
#include "engine/jobs/VerifyFiles.h"
#include "BuildSettings.h"
#include "mail/MailEncryptedFiles.h"
#include "platform/Paths.h"

namespace cli {
namespace {

constexpr messages::MessageId PASSWORD_EMPTY = 3007;
// A password typed on the terminal that opens none of the containers is
// asked for again, up to this many tries in all.
constexpr int PASSWORD_TRIES = 3;

// Ctrl-C, and the signals that end a program from outside (SIGTERM at
// logout or from `kill`, SIGHUP when the terminal closes, SIGQUIT), ask the
// running job to cancel, exactly as the window's confirmed Cancel does: the
// job notices it at its next refresh or file, removes the output it was
// writing, and the program ends with 128 + the signal's number. A prompt
// waiting for the password returns at once and restores the echo. A second
// signal ends the program at once (its temporary output, an unnamed file,
// goes with the process).
std::atomic<engine::SetOnceFlag*> gCancelFlag {nullptr};
volatile std::sig_atomic_t gInterrupted = 0;  // the signal's number

constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void OnStopSignal(int signal) {
    gInterrupted = signal;
    if (engine::SetOnceFlag* flag = gCancelFlag.load()) flag->Set();
}
static_assert(std::atomic<engine::SetOnceFlag*>::is_always_lock_free);

void InstallInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : STOP_SIGNALS) sigaddset(&action.sa_mask, signal);
    // No SA_RESTART: a prompt waiting for input returns at once.
    action.sa_flags = SA_RESETHAND;
    for (const int signal : STOP_SIGNALS) ::sigaction(signal, &action, nullptr);
    SetStopCheck([] { return gInterrupted != 0; });
}

int InterruptedStatus() { return gInterrupted != 0 ? 128 + gInterrupted : EXIT_INTERRUPTED; }

int UsageError(const std::string& message) {
    std::fprintf(stderr, "sealbrook: %s\n%s\n", message.c_str(), CliMessage(text::USAGE_HINT).c_str());
    return EXIT_USAGE;
}

int Failure(const std::string& message) {
    std::fprintf(stderr, "sealbrook: %s\n", message.c_str());
    return EXIT_USAGE;
}

// The output folder text: the one given (which must be a folder), else the
// first file's folder; always ending with a separator, or empty for the
// current folder.
bool OutputFolderText(const CliOptions& o, std::string& folder) {
    if (o.outputDir) {
        if (!engine::IsFolder(*o.outputDir)) return false;
        folder = platform::AddTrailingSeparator(*o.outputDir);
        return true;
    }
    // A folder given as "Taxes/" lies in the current folder, as "Taxes" does.
    std::string named = o.files.front();
    while (named.size() > 1 && named.back() == '/') named.pop_back();
    const std::string first = platform::RemoveFileSpec(named);
    folder = first.empty() ? std::string() : platform::AddTrailingSeparator(first);
    return true;
}

enum class PasswordOutcome { Ok, Interrupted, Failed };

PasswordOutcome GetPassword(const CliOptions& o, Terminal* terminal, engine::SecretString& password, int& status) {
    if (o.passwordFile) {
        const ReadResult read = ReadPasswordFile(*o.passwordFile, password);
        if (gInterrupted) {
            status = InterruptedStatus();
            return PasswordOutcome::Interrupted;
        }
        if (read == ReadResult::TooLong) {
            status = Failure(CliMessage(text::PASSWORD_LINE_TOO_LONG, std::to_string(PASSWORD_LINE_LIMIT)));
            return PasswordOutcome::Failed;
        }
        if (read != ReadResult::Ok) {
            status = Failure(CliMessage(text::PASSWORD_FILE_UNREADABLE, PrintablePath(*o.passwordFile)));
            return PasswordOutcome::Failed;
        }
    } else {
        if (terminal == nullptr) {
            status = UsageError(CliMessage(text::NO_TERMINAL));
            return PasswordOutcome::Failed;
        }
        ReadResult r = terminal->ReadSecret(CliMessage(text::PASSWORD_PROMPT), password);
        if (r == ReadResult::Ok && o.command == Command::Encrypt) {
            engine::SecretString again;
            r = terminal->ReadSecret(CliMessage(text::REPEAT_PROMPT), again);
            if (r == ReadResult::Ok && again.View() != password.View()) {
                status = Failure(CliMessage(text::PASSWORDS_DIFFER));
                return PasswordOutcome::Failed;
            }
        }
        if (r == ReadResult::Interrupted || gInterrupted) {
            status = InterruptedStatus();
            return PasswordOutcome::Interrupted;
        }
        if (r == ReadResult::TooLong) {
            status = Failure(CliMessage(text::PASSWORD_LINE_TOO_LONG, std::to_string(PASSWORD_LINE_LIMIT)));
            return PasswordOutcome::Failed;
        }
        if (r != ReadResult::Ok) {
            status = Failure(OneLine(messages::LoadMessage(PASSWORD_EMPTY)));
            return PasswordOutcome::Failed;
        }
    }
    // Both programs hash the UTF-8 bytes, whatever the terminal's locale.
    if (!PasswordToUtf8(password)) {
        status = Failure(CliMessage(text::PASSWORD_NOT_IN_LOCALE));
        return PasswordOutcome::Failed;
    }
    if (password.empty()) {
        status = Failure(OneLine(messages::LoadMessage(PASSWORD_EMPTY)));
        return PasswordOutcome::Failed;
    }
    // Decryption takes any length: containers made before the rule open. An
    // upgrade writes new containers, which the desktop program must open.
    if ((o.command == Command::Encrypt || o.command == Command::Upgrade) &&
        !engine::PasswordFitsForEncryption(password.View())) {
        status = Failure(CliMessage(text::PASSWORD_TOO_LONG, static_cast<int>(engine::PASSWORD_MAX_CHARACTERS)));
        return PasswordOutcome::Failed;
    }
    return PasswordOutcome::Ok;
}

engine::JobResult RunJob(const CliOptions& o, TerminalWindow& window, engine::JobOptions& options,
                         int& alreadyCurrent) {
    switch (o.command) {
    case Command::Upgrade:
        options.containerAlreadyCurrent = [&window, &alreadyCurrent](const std::string& path) {
            ++alreadyCurrent;
            window.ClearProgressLine();
            std::printf("%s\n", CliMessage(text::ALREADY_CURRENT, PrintablePath(path)).c_str());
            std::fflush(stdout);
        };
        return engine::UpgradeFiles(window, o.files, options);
    case Command::Verify: return engine::VerifyFiles(window, o.files, options);
    default: break;
    }
    // Folders among the files: outputs beside their files, or the trees
    // rebuilt under the folder given with -o.
    options.rebuildFolderTrees = o.outputDir.has_value();
    const engine::WalkRules rules {o.command == Command::Encrypt ? engine::WalkPurpose::Encryption
                                                                 : engine::WalkPurpose::Decryption,
                                   o.excludes};
    engine::WalkCounts counts;
    const std::vector<engine::JobInput> inputs = engine::ListJobInputs(window, o.files, rules, counts);
    if (counts.skippedContainers > 0 && !o.quiet)
        std::fprintf(stderr, "sealbrook: %s\n", CliMessage(text::SKIPPED_CONTAINERS, counts.skippedContainers).c_str());
    if (o.command == Command::Decrypt) return engine::DecryptFiles(window, inputs, options);
    // Each old-format container written is named as it takes its place.
    if (options.writeFormat == engine::FormatVersion::Legacy) {
        window.fileCompleted = [&window, &inputs, &options](int row) {
            const engine::JobInput& input = inputs[std::size_t(row)];
            const std::string path = engine::ContainerPathFor(
                engine::OutputFolderFor(input, window.outputFolder, options.rebuildFolderTrees), input.path);
            window.ClearProgressLine();
            std::fprintf(stderr, "%s\n", CliMessage(text::LEGACY_WRITTEN, PrintablePath(path)).c_str());
        };
    }
    const engine::JobResult result = engine::EncryptFiles(window, inputs, options);
    window.fileCompleted = nullptr;  // it names this function's rows
    return result;
}

// The summary line of the commands that report one, on standard output.
void PrintSummary(const CliOptions& o, const engine::JobResult& result, int alreadyCurrent) {
    if (o.command == Command::Verify) {
        std::printf("%s\n", CliMessage(text::VERIFY_SUMMARY, result.completed, result.fileCount).c_str());
    } else if (o.command == Command::Upgrade) {
        std::printf("%s\n",
                    CliMessage(text::UPGRADE_SUMMARY, result.completed - alreadyCurrent, alreadyCurrent, result.failed)
                        .c_str());
    }
    std::fflush(stdout);
}

}  // namespace

int RunSealbrook(const std::vector<std::string>& args, engine::JobOptions options) {
    const ParseResult parsed = ParseArguments(args);
    if (!parsed.error.empty()) return UsageError(parsed.error);
    const CliOptions& o = parsed.options;
    if (o.command == Command::Help) {
        std::printf("%s\n\n%s\n", CliMessage(text::HELP).c_str(), CliMessage(text::HELP_FOLDERS).c_str());
        return EXIT_ALL_COMPLETED;
    }
    if (o.command == Command::Version) {
        std::printf("sealbrook %s\n", BuildSettings::projectVersion);
        return EXIT_ALL_COMPLETED;
    }
    if (o.command == Command::Info) return RunInfo(o.files, o.json);

    std::string folder;
    if (!OutputFolderText(o, folder))
        return UsageError(CliMessage(text::NO_OUTPUT_FOLDER, PrintablePath(*o.outputDir)));

    InstallInterruptHandler();
    const std::unique_ptr<Terminal> terminal = Terminal::Open();
    TerminalWindow window(o.overwrite, terminal.get(), !o.quiet && ::isatty(STDERR_FILENO) == 1);
    gCancelFlag.store(&window.cancelRequested);

    int status = EXIT_ALL_COMPLETED;
    if (GetPassword(o, terminal.get(), window.password, status) != PasswordOutcome::Ok) {
        gCancelFlag.store(nullptr);
        return status;
    }
    window.outputFolder = folder;
    int tries = 1;
    if (!o.passwordFile) {
        window.askPasswordAgain = [&](engine::SecretString& password) {
            if (tries >= PASSWORD_TRIES || gInterrupted) return false;
            ++tries;
            int ignored = 0;
            return GetPassword(o, terminal.get(), password, ignored) == PasswordOutcome::Ok;
        };
    }

    messages::SetErrorBoxPresenter(&window);
    options.writeFormat = o.legacyFormat ? engine::FormatVersion::Legacy : engine::NEW_CONTAINER_FORMAT;
    options.legacyContainerOpened = [&window](const std::string& path) { window.WarnLegacyContainer(path); };
    if (o.mail) options.mailHandOff = [](std::vector<std::string> list) { mail::MailEncryptedFiles(std::move(list)); };
    int alreadyCurrent = 0;
    const engine::JobResult result = RunJob(o, window, options, alreadyCurrent);
    window.jobFinished.Set();
    window.ClearProgressLine();
    messages::SetErrorBoxPresenter(nullptr);
    gCancelFlag.store(nullptr);

    if (gInterrupted || result.cancelled) {
        std::fprintf(stderr, "sealbrook: %s\n", CliMessage(text::INTERRUPTED).c_str());
        return InterruptedStatus();
    }
    if (result.setupFailed) return EXIT_USAGE;
    PrintSummary(o, result, alreadyCurrent);
    if (result.failed > 0) return EXIT_FILE_FAILED;
    return EXIT_ALL_COMPLETED;
}

}  // namespace cli
