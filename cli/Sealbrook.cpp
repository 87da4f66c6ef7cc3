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
#include "engine/jobs/DecryptFiles.h"
#include "engine/jobs/EncryptFiles.h"
#include "engine/jobs/StagedOutput.h"
#include "mail/MailEncryptedFiles.h"
#include "platform/Paths.h"

namespace cli {
namespace {

constexpr messages::MessageId PASSWORD_EMPTY = 3007;

// Ctrl-C asks the running job to cancel, exactly as the window's confirmed
// Cancel does; the job notices it at its next refresh. A second Ctrl-C ends
// the program at once.
std::atomic<engine::SetOnceFlag*> gCancelFlag {nullptr};
volatile std::sig_atomic_t gInterrupted = 0;

extern "C" void OnInterrupt(int) {
    gInterrupted = 1;
    if (engine::SetOnceFlag* flag = gCancelFlag.load()) flag->Set();
}
static_assert(std::atomic<engine::SetOnceFlag*>::is_always_lock_free);

void InstallInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = &OnInterrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a prompt waiting for input returns at once.
    action.sa_flags = SA_RESETHAND;
    ::sigaction(SIGINT, &action, nullptr);
}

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
        const bool read = ReadPasswordFile(*o.passwordFile, password);
        if (gInterrupted) {
            status = EXIT_INTERRUPTED;
            return PasswordOutcome::Interrupted;
        }
        if (!read) {
            status = Failure(CliMessage(text::PASSWORD_FILE_UNREADABLE, *o.passwordFile));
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
            status = EXIT_INTERRUPTED;
            return PasswordOutcome::Interrupted;
        }
        if (r != ReadResult::Ok) {
            status = Failure(OneLine(messages::LoadMessage(PASSWORD_EMPTY)));
            return PasswordOutcome::Failed;
        }
    }
    if (password.empty()) {
        status = Failure(OneLine(messages::LoadMessage(PASSWORD_EMPTY)));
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
    if (!OutputFolderText(o, folder)) return UsageError(CliMessage(text::NO_OUTPUT_FOLDER, *o.outputDir));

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
        return EXIT_INTERRUPTED;
    }
    if (result.setupFailed) return EXIT_USAGE;
    if (result.failed > 0) return EXIT_FILE_FAILED;
    return EXIT_ALL_COMPLETED;
}

}  // namespace cli
