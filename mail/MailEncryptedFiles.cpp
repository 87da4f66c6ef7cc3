#include "mail/MailEncryptedFiles.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "messages/ErrorBox.h"

extern char** environ;

namespace mail {
namespace {

constexpr messages::MessageId MAIL_COMMAND_NOT_FOUND = 2002;
constexpr messages::MessageId MAIL_COMMAND_UNUSABLE = 2003;

// Starts the mail command with the paths and waits for it. The counterpart
// of loading the mail library: a missing command is 2002, one that is there
// but cannot be started is 2003; what the command itself does is its own
// affair.
void SendFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> args = MailCommandArguments(paths);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, MAIL_COMMAND, nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        messages::ShowErrorMessage(rc == ENOENT ? MAIL_COMMAND_NOT_FOUND : MAIL_COMMAND_UNUSABLE);
        return;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

std::vector<std::string> MailCommandArguments(const std::vector<std::string>& paths) {
    std::vector<std::string> args {MAIL_COMMAND};
    for (const auto& p : paths) {
        args.emplace_back("--attach");
        args.push_back(p);
    }
    return args;
}

void MailEncryptedFiles(std::vector<std::string> mailList) {
    SendFiles(mailList);
}

void MailEncryptedFiles(const engine::CommandLine& commandLine) {
    SendFiles(commandLine.Inputs());
}

}  // namespace mail
