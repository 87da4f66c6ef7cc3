#pragma once
#include <QImage>
#include <QRect>
#include <QString>

#include "tools/picturegen/PictureTexts.h"

// Every picture of the programs, drawn at its fixed size.
namespace picturegen {

// Places the windows rely on. Dialog units become pixels at 7/4 across and
// 14/8 down, rounded to the nearest pixel.
namespace geometry {
inline constexpr QSize kJobWindow {658, 522};
inline constexpr int kJobTitleBand = 61;                      // rows 0..60
inline constexpr QRect kJobPercentLabel {520, 102, 131, 49};  // 297,58 75x28
inline constexpr QRect kJobTimeLabel {520, 158, 131, 21};     // 297,90 75x12
inline constexpr QRect kJobList {23, 231, 614, 222};          // 13,132 351x127
inline constexpr int kJobCounterY = 208;                      // y 119, 8 high -> 14 px
inline constexpr int kJobCounterX[4] = {53, 194, 336, 478};   // x 30, 111, 192, 273
inline constexpr QRect kJobCheckBox {411, 485, 116, 18};      // 235,277 66x10
inline constexpr QRect kJobCancel {541, 478, 91, 30};         // 309,273 52x17
inline constexpr QRect kJobSmallButtons {574, 21, 62, 14};    // x 328..363, y 12

inline constexpr QSize kPasswordFace {384, 315};
inline constexpr int kPasswordBand = 50;
inline constexpr QRect kPasswordField {24, 144, 336, 35};
inline constexpr QRect kFolderField {24, 187, 336, 35};
inline constexpr QRect kPasswordOk {28, 238, 158, 35};
inline constexpr QRect kPasswordCancel {198, 238, 158, 35};
inline constexpr QRect kPasswordClose {355, 14, 14, 14};

inline constexpr QSize kAbout {350, 250};
// Inclusive bounds of the About box's two links.
inline constexpr QRect kAboutMail {QPoint(193, 148), QPoint(310, 161)};
inline constexpr QRect kAboutHome {QPoint(150, 174), QPoint(310, 185)};
}  // namespace geometry

QImage JobBackground(Language language, bool encryption);

QImage PasswordFace(Language language);
QImage FocusFrame();
QImage PasswordButtonStrip(Language language, bool ok);
QImage PasswordCloseStrip();

QImage JobButtonStrip(Language language, bool exit);
enum class SmallGlyph { Close, Tray, About };
QImage JobSmallButtonStrip(SmallGlyph glyph);

// `mailLink` and `homePage` are the addresses the box opens; it writes
// them in readable form inside their click areas.
QImage AboutPicture(const QString& mailLink, const QString& homePage);

QImage ProgramIcon(int size);
QImage TrayIcon(bool encryption, int size);

}  // namespace picturegen
