#include "resources/Pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QString>

namespace resources {
namespace {

// Files are compiled in under ":/sealbrook/pictures/<id>.png" (twice the
// size: "<id>@2x.png") and ":/sealbrook/icons/<id>/<size>.png".
QString PicturePath(int id, int scale) {
    return scale > 1 ? QStringLiteral(":/sealbrook/pictures/%1@%2x.png").arg(id).arg(scale)
                     : QStringLiteral(":/sealbrook/pictures/%1.png").arg(id);
}

}  // namespace

int PictureScale(qreal devicePixelRatio) { return devicePixelRatio > 1.0 ? 2 : 1; }

QPixmap LoadPicture(int id, qreal devicePixelRatio) {
    QPixmap pixmap;
    if (id <= 0) return pixmap;
    const int scale = PictureScale(devicePixelRatio);
    if (scale > 1 && pixmap.load(PicturePath(id, scale), "PNG")) {
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }
    pixmap.load(PicturePath(id, 1), "PNG");
    return pixmap;
}

QPixmap LoadPicture(int id) {
    return LoadPicture(id, QGuiApplication::instance() != nullptr ? qApp->devicePixelRatio() : 1.0);
}

QImage KeyOutTransparentColour(const QImage& image) {
    if (image.isNull()) return image;
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            if (line[x] == TRANSPARENT_COLOUR) line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return result;
}

QPixmap LoadTransparentPicture(int id) {
    const QPixmap stored = LoadPicture(id);
    if (stored.isNull()) return stored;
    QPixmap keyed = QPixmap::fromImage(KeyOutTransparentColour(stored.toImage()));
    keyed.setDevicePixelRatio(stored.devicePixelRatio());
    return keyed;
}

QIcon LoadIcon(int id) {
    QIcon icon;
    if (id <= 0) return icon;
    const QDir folder(QStringLiteral(":/sealbrook/icons/%1").arg(id));
    for (const QString& file : folder.entryList({QStringLiteral("*.png")}, QDir::Files))
        icon.addFile(folder.filePath(file));
    return icon;
}

}  // namespace resources
