#include "tools/picturegen/Artwork.h"
#include "tools/picturegen/Drawing.h"
#include "tools/picturegen/Palette.h"

namespace picturegen {
namespace {

namespace p = palette;

QImage TransparentCanvas(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Small icons lose detail: the margins shrink and the padlock grows.
qreal Margin(int size) { return size <= 16 ? 0.0 : size <= 24 ? 0.5 : size * 0.04; }

}  // namespace

QImage ProgramIcon(int size) {
    QImage image = TransparentCanvas(size);
    {
        QPainter painter(&image);
        PreparePainter(painter);
        const qreal m = Margin(size);
        const QRectF tile(m, m, size - 2 * m, size - 2 * m);
        QLinearGradient fill(tile.topLeft(), tile.bottomRight());
        fill.setColorAt(0.0, p::kEncryptionLight);
        fill.setColorAt(1.0, p::kEncryptionDeep);
        FillRoundedRect(painter, tile, tile.width() * 0.22, fill);
        if (size >= 32) {
            // A faint sheen over the upper half.
            QLinearGradient sheen(tile.topLeft(), QPointF(tile.left(), tile.center().y()));
            sheen.setColorAt(0.0, QColor(255, 255, 255, 46));
            sheen.setColorAt(1.0, QColor(255, 255, 255, 0));
            painter.setClipPath(RoundedRectPath(tile, tile.width() * 0.22));
            painter.fillRect(QRectF(tile.left(), tile.top(), tile.width(), tile.height() / 2), sheen);
            painter.setClipping(false);
        }
        const qreal inset = size <= 16 ? size * 0.12 : size * 0.19;
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawPath(PadlockPath(tile.adjusted(inset, inset * 0.85, -inset, -inset * 1.15), false));
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage TrayIcon(bool encryption, int size) {
    QImage image = TransparentCanvas(size);
    {
        QPainter painter(&image);
        PreparePainter(painter);
        const qreal m = size <= 24 ? 0.25 : size * 0.03;
        const QRectF disc(m, m, size - 2 * m, size - 2 * m);
        const QColor base = encryption ? p::kEncryption : p::kDecryption;
        const QColor deep = encryption ? p::kEncryptionDeep : p::kDecryptionDeep;
        QLinearGradient fill(disc.topLeft(), disc.bottomRight());
        fill.setColorAt(0.0, Mix(base, Qt::white, 0.12));
        fill.setColorAt(1.0, deep);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(disc);
        const qreal inset = size <= 16 ? size * 0.17 : size * 0.22;
        painter.setBrush(Qt::white);
        painter.drawPath(PadlockPath(disc.adjusted(inset, inset * 0.85, -inset, -inset * 1.15), !encryption));
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace picturegen
