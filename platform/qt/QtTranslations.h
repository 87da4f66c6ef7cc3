#pragma once

namespace platform::qt {

// Installs Qt's own texts (the message boxes' standard buttons, the folder
// chooser) in the user's language, from the distribution's Qt translations,
// into the running application. Call once after the application exists.
// English needs nothing; returns false when Korean is asked for and the
// translations cannot be loaded, which leaves Qt's texts in English.
bool InstallQtTranslations();

}  // namespace platform::qt
