#pragma once

// Thunar reads its custom actions (uca.xml) only when it starts, and writes
// its own list back over the file when the user edits an action. A Thunar
// that runs while the actions change is therefore asked to quit: the next
// one started (by the user, or by the session for a daemon) reads the file
// anew.
namespace integration {

// Whether a Thunar process of this user runs now.
bool ThunarIsRunning();

// Runs "thunar -q" and waits a little for every Thunar of this user to end.
// False when the command is missing or failed, or a Thunar still runs.
bool QuitThunar();

}  // namespace integration
