#pragma once
#include <string>
#include <vector>

#include "engine/window/CommandLine.h"

// Hands files to the user's mail client as the attachments of a new message,
// through the freedesktop `xdg-email` command. Runs on the worker thread and
// returns when the command has returned; its result is not looked at.
namespace mail {

// The name looked up on PATH.
inline constexpr char MAIL_COMMAND[] = "xdg-email";

// Mails the encryption job's container paths, in order; the list is taken
// over and gone afterwards. An empty list still opens the composer.
void MailEncryptedFiles(std::vector<std::string> mailList);

// Mails the command line's inputs as they are ("-m"); the switch is never
// one of them.
void MailEncryptedFiles(const engine::CommandLine& commandLine);

// The arguments of the mail command for the paths: "--attach PATH" per
// path, each path its own argument, never passed through a shell.
std::vector<std::string> MailCommandArguments(const std::vector<std::string>& paths);

}  // namespace mail
