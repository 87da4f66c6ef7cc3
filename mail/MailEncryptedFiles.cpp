#include "mail/MailEncryptedFiles.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <thread>

#include "messages/ErrorBox.h"
#include "engine/jobs/StagedOutput.h"

extern char** environ;

namespace mail {
namespace {

constexpr messages::MessageId MAIL_COMMAND_NOT_FOUND = 2002;
constexpr messages::MessageId MAIL_CLIENT_NOT_STARTED = 2003;

enum class Watch { Exited, StillRunning };

// Waits for the child up to `limit`; `status` holds its wait status when it
// exited.
Watch WatchChild(pid_t pid, std::chrono::milliseconds limit, int& status) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return Watch::Exited;
        if (done < 0 && errno != EINTR) {
            // Already reaped elsewhere: nothing more to learn.
            status = 0;
            return Watch::Exited;
        }
        if (std::chrono::steady_clock::now() >= deadline) return Watch::StillRunning;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void ReapInBackground(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// Starts the mail command with the paths. A missing command is 2002; a
// command that cannot be run, or that ends with a failure while it is
// watched (its documented statuses: 1 bad arguments, 2 a missing file, 3 no
// mail client or tool found, 4 the client failed), is 2003.
void SendFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> args = MailCommandArguments(paths);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // A session of its own: the client outlives the job window and is not
    // hit by signals meant for this program's terminal.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, MAIL_COMMAND, nullptr, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        messages::ShowErrorMessage(rc == ENOENT ? MAIL_COMMAND_NOT_FOUND : MAIL_CLIENT_NOT_STARTED);
        return;
    }
    int status = 0;
    if (WatchChild(pid, MAIL_START_WATCH, status) == Watch::StillRunning) {
        ReapInBackground(pid);
        return;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) messages::ShowErrorMessage(MAIL_CLIENT_NOT_STARTED);
}

}  // namespace

std::vector<std::string> MailCommandArguments(const std::vector<std::string>& paths) {
    std::vector<std::string> args {MAIL_COMMAND};
    for (const auto& p : paths) {
        args.emplace_back("--attach");
        std::error_code error;
        const std::filesystem::path absolute =
            p.empty() ? std::filesystem::path(p) : std::filesystem::absolute(p, error);
        // Without a working folder a relative name still must not look like
        // an option.
        if (error || absolute.empty()) args.push_back(p.starts_with('-') ? "./" + p : p);
        else args.push_back(absolute.string());
    }
    return args;
}

void MailEncryptedFiles(std::vector<std::string> mailList) { SendFiles(mailList); }

void MailEncryptedFiles(const engine::CommandLine& commandLine) {
    // Only files are attached: a folder is neither sent nor opened up.
    std::vector<std::string> files = commandLine.Inputs();
    std::erase_if(files, [](const std::string& path) { return engine::IsFolder(path); });
    SendFiles(files);
}

}  // namespace mail
