#pragma once
#include <QString>
#include <string>

namespace jobwindow {

// A tray tip as the platform record holds it: the first 127 UTF-16 units of
// the text (a character cut in half is dropped), with the catalogue's line
// breaks as the tip shows them.
QString TrayTipText(const std::string& text);

}  // namespace jobwindow
