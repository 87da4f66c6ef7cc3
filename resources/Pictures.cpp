#include "resources/Pictures.h"

#include <QDir>
#include <QString>

namespace resources {
namespace {

// Files are compiled in under ":/sealbrook/pictures/<id>.png" and
// ":/sealbrook/icons/<id>/<size>.png".
QString PicturePath(int id) { return QStringLiteral(":/sealbrook/pictures/%1.png").arg(id); }

}  // namespace

QPixmap LoadPicture(int id) {
    QPixmap pixmap;
    if (id > 0) pixmap.load(PicturePath(id), "PNG");
    return pixmap;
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
    return QPixmap::fromImage(KeyOutTransparentColour(stored.toImage()));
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
