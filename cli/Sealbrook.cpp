#include "cli/Sealbrook.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>

#include "messages/Catalogue.h"
#include "messages/ErrorBox.h"
#include "cli/CliOptions.h"
#include "cli/CliTexts.h"
#include "cli/Terminal.h"
#include "cli/TerminalWindow.h"
#include "engine/window/PasswordRule.h"
#include "engine/jobs/DecryptFiles.h"
#include "engine/jobs/EncryptFiles.h"
#include "engine/jobs/StagedOutput.h"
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
    const std::string first = platform::RemoveFileSpec(o.files.front());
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
    // Decryption takes any length: containers made before the rule open.
    if (o.command == Command::Encrypt && !engine::PasswordFitsForEncryption(password.View())) {
        status = Failure(CliMessage(text::PASSWORD_TOO_LONG, static_cast<int>(engine::PASSWORD_MAX_CHARACTERS)));
        return PasswordOutcome::Failed;
    }
    return PasswordOutcome::Ok;
}

}  // namespace

int RunSealbrook(const std::vector<std::string>& args, engine::JobOptions options) {
    const ParseResult parsed = ParseArguments(args);
    if (!parsed.error.empty()) return UsageError(parsed.error);
    const CliOptions& o = parsed.options;
    if (o.command == Command::Help) {
        std::printf("%s\n", CliMessage(text::HELP).c_str());
        return EXIT_ALL_COMPLETED;
    }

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
    const engine::JobResult result = o.command == Command::Encrypt ? engine::EncryptFiles(window, o.files, options)
                                                                   : engine::DecryptFiles(window, o.files, options);
    window.jobFinished.Set();
    window.ClearProgressLine();
    messages::SetErrorBoxPresenter(nullptr);
    gCancelFlag.store(nullptr);

    if (gInterrupted || result.cancelled) {
        std::fprintf(stderr, "sealbrook: %s\n", CliMessage(text::INTERRUPTED).c_str());
        return InterruptedStatus();
    }
    if (result.setupFailed) return EXIT_USAGE;
    if (result.failed > 0) return EXIT_FILE_FAILED;
    return EXIT_ALL_COMPLETED;
}

}  // namespace cli
