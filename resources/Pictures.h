#pragma once
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRgb>

// The pictures and icons compiled into the programs, looked up by their
// resource numbers.
namespace resources {

// Pictures drawn transparently leave out exactly this colour (pure yellow).
inline constexpr QRgb TRANSPARENT_COLOUR = 0xffffff00u;

// Picture numbers.
namespace pic {
inline constexpr int PASSWORD_FACE_KOREAN = 141;
inline constexpr int PASSWORD_CANCEL_KOREAN = 142;
inline constexpr int PASSWORD_OK_KOREAN = 143;
inline constexpr int PASSWORD_CLOSE = 144;
inline constexpr int PASSWORD_FOCUS_FRAME = 145;
inline constexpr int JOB_ENCRYPT_KOREAN = 146;
inline constexpr int JOB_DECRYPT_KOREAN = 147;
inline constexpr int JOB_CANCEL_KOREAN = 148;
inline constexpr int JOB_CLOSE = 149;
inline constexpr int JOB_TRAY = 150;
inline constexpr int JOB_ABOUT = 151;
inline constexpr int JOB_EXIT_KOREAN = 152;
inline constexpr int ABOUT = 153;
inline constexpr int JOB_DECRYPT_OTHER = 154;
inline constexpr int JOB_ENCRYPT_OTHER = 155;
inline constexpr int JOB_CANCEL_OTHER = 156;
inline constexpr int JOB_EXIT_OTHER = 157;
inline constexpr int PASSWORD_FACE_OTHER = 158;
inline constexpr int PASSWORD_CANCEL_OTHER = 159;
inline constexpr int PASSWORD_OK_OTHER = 160;
}  // namespace pic

// Icon numbers.
namespace icon {
inline constexpr int PROGRAM = 130;
inline constexpr int TRAY_ENCRYPTION = 161;
inline constexpr int TRAY_DECRYPTION = 162;
}  // namespace icon

// The picture as stored (24-bit, the transparent colour still in it); a
// null pixmap for an unknown number. Every picture is stored at its size and
// at twice its size; above a device pixel ratio of 1 the larger one is
// loaded, with its ratio set, so it is drawn at the same size but sharp.
// Sizes in window coordinates are the pixmap's deviceIndependentSize().
// Without a ratio: the application's (the largest of its screens).
QPixmap LoadPicture(int id);
QPixmap LoadPicture(int id, qreal devicePixelRatio);
// The scale of the stored picture loaded for a device pixel ratio (1 or 2).
int PictureScale(qreal devicePixelRatio);

// The picture with every pixel of exactly TRANSPARENT_COLOUR made fully
// transparent, ready to be drawn the way the windows draw it (at the
// application's device pixel ratio, as LoadPicture).
QPixmap LoadTransparentPicture(int id);

// The image with every pixel of exactly TRANSPARENT_COLOUR made fully
// transparent; other pixels are unchanged.
QImage KeyOutTransparentColour(const QImage& image);

// The icon in all its sizes; a null icon for an unknown number.
QIcon LoadIcon(int id);

}  // namespace resources
