#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "engine/window/CommandLine.h"

// Hands files to the user's mail client as the attachments of a new message,
// through the freedesktop `xdg-email` command. Runs on the worker thread.
//
// `xdg-email` runs some mail clients in the foreground and returns only when
// the user quits them, so the command is started in a session of its own and
// watched only for a short while: an exit within that time is its verdict
// (0 handed over; anything else a client that could not be started), a
// command still running then is a client the user is working in. Either way
// the child is reaped, in the background when it outlives the watch.
namespace mail {

// The name looked up on PATH.
inline constexpr char MAIL_COMMAND[] = "xdg-email";

// How long the hand-off watches the command before it counts as started.
inline constexpr std::chrono::milliseconds MAIL_START_WATCH {1500};

// Mails the encryption job's container paths, in order; the list is taken
// over and gone afterwards. An empty list still opens the composer.
void MailEncryptedFiles(std::vector<std::string> mailList);

// Mails the command line's inputs as they are ("-m"); the switch is never
// one of them. Folders among them are left out, never their contents.
void MailEncryptedFiles(const engine::CommandLine& commandLine);

// The arguments of the mail command for the paths: "--attach PATH" per
// path, each path its own argument and absolute (so no name is read as an
// option), never passed through a shell.
std::vector<std::string> MailCommandArguments(const std::vector<std::string>& paths);

}  // namespace mail
