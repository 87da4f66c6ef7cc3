#pragma once
#include <QString>

namespace platform::qt {

// Runs a parentless message box on the user-interface thread and returns the
// button pressed (a QMessageBox::StandardButton). Having no owner, it is not
// application-modal: every other window stays usable while it is open. Safe
// to call from any thread; a worker waits for the answer.
int RunOwnerlessMessageBox(const QString& caption, const QString& text, int icon, int buttons);

}  // namespace platform::qt
