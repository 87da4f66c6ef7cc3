#pragma once

class CProcessDlg;

// The password dialog shown again after a password that opened none of the
// containers (the job has shown its one box about it): the folder the job
// writes to kept, the password field empty. OK puts the new password and
// the folder in the window (true); Cancel, or the window closing, gives up
// (false). Runs on the user-interface thread; the job window stays usable
// while the dialog waits, as at start-up.
bool AskPasswordAgain(CProcessDlg& window);
