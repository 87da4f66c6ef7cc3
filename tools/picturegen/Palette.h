#pragma once
#include <QColor>

// The colours shared by every picture, so that the windows look like one
// product. The two group colours are fixed by the job window's labels, which
// paint their text on exactly these colours.
namespace picturegen::palette {

inline const QColor kEncryption {250, 139, 31};
inline const QColor kEncryptionLight {255, 160, 71};
inline const QColor kEncryptionDeep {224, 110, 8};
inline const QColor kDecryption {88, 125, 244};
inline const QColor kDecryptionDeep {60, 96, 214};

// Dark bands (password dialog, About header) and dark buttons.
inline const QColor kInk {30, 37, 48};
inline const QColor kInkRaised {44, 53, 68};
inline const QColor kInkDeep {18, 23, 31};
inline const QColor kInkLine {62, 72, 88};
inline const QColor kOnInkMuted {150, 160, 176};

// Light surfaces and their lines.
inline const QColor kSurface {255, 255, 255};
inline const QColor kTitleBand {250, 251, 252};
inline const QColor kFooter {243, 245, 248};
inline const QColor kLine {227, 231, 237};
inline const QColor kFieldFill {248, 250, 252};
inline const QColor kFieldBorder {203, 210, 220};
inline const QColor kFocusFill {255, 253, 250};

// Text.
inline const QColor kText {31, 41, 51};
inline const QColor kTextSecondary {71, 84, 103};
inline const QColor kTextMuted {112, 122, 138};
inline const QColor kTextDisabled {178, 186, 198};

// Status dots beside the job window's counters.
inline const QColor kSuccess {34, 160, 96};
inline const QColor kDanger {222, 66, 66};
inline const QColor kNeutral {132, 143, 160};

// Reminder box of the password dialog.
inline const QColor kNoticeFill {255, 246, 236};
inline const QColor kNoticeBorder {251, 216, 178};
inline const QColor kNoticeText {138, 76, 14};

// Where a picture is drawn transparently, this colour is left out.
inline const QColor kTransparentKey {255, 255, 0};

}  // namespace picturegen::palette
