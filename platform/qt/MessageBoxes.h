#pragma once
#include <QString>

class QWidget;

namespace platform::qt {

// Runs a parentless message box on the user-interface thread and returns the
// button pressed (a QMessageBox::StandardButton). Having no owner, it is not
// application-modal: every other window stays usable while it is open. Safe
// to call from any thread; a worker waits for the answer. The text is shown
// as plain text (it holds file names).
int RunOwnerlessMessageBox(const QString& caption, const QString& text, int icon, int buttons);

// The window the boxes are kept above while it is shown (the job window),
// without being modal to it, so a box never hides behind it; nullptr: none.
// User-interface thread only.
void SetMessageBoxAnchor(QWidget* window);

}  // namespace platform::qt
