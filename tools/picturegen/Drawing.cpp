#include "tools/picturegen/Drawing.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>

#include "tools/picturegen/Palette.h"

namespace picturegen {
namespace {

int gDrawingScale = 1;

bool HasHangul(const QString& text) {
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 0xAC00 && u <= 0xD7A3) || (u >= 0x1100 && u <= 0x11FF) || (u >= 0x3130 && u <= 0x318F)) return true;
    }
    return false;
}

}  // namespace

void SetDrawingScale(int scale) { gDrawingScale = scale; }

QImage NewCanvas(int width, int height, const QColor& fill) {
    QImage image(width * gDrawingScale, height * gDrawingScale, QImage::Format_RGB32);
    image.setDevicePixelRatio(gDrawingScale);
    image.fill(fill);
    return image;
}

void PreparePainter(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QFont UiFont(qreal pixelSize, bool bold) {
    QFont font(QStringLiteral("Noto Sans CJK KR"));
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setKerning(true);
    return font;
}

qreal TextAdvance(const QFont& font, const QString& text) { return QFontMetricsF(font).horizontalAdvance(text); }

QRectF TextInk(const QFont& font, const QString& text, QPointF origin) {
    QPainterPath path;
    path.addText(origin, font, text);
    return path.boundingRect();
}

qreal BaselineCentredOn(const QFont& font, const QString& text, qreal centreY) {
    // Measure letters that have no descender, so a "g" or "p" in the text
    // does not lift the line.
    const QString reference = HasHangul(text) ? QStringLiteral("H\uAC00") : QStringLiteral("H");
    const QRectF ink = TextInk(font, reference, QPointF(0, 0));
    return std::round(centreY - (ink.top() + ink.bottom()) / 2.0);
}

QFont FitFont(QFont font, const QString& text, qreal maxWidth, qreal minPixelSize) {
    while (font.pixelSize() > minPixelSize && TextAdvance(font, text) > maxWidth)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

void DrawText(QPainter& painter, const QFont& font, const QString& text, QPointF origin, const QColor& colour) {
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(origin, text);
    painter.restore();
}

void DrawTextCentred(QPainter& painter, const QFont& font, const QString& text, const QRectF& box,
                     const QColor& colour) {
    const qreal width = TextAdvance(font, text);
    const qreal x = box.left() + (box.width() - width) / 2.0;
    DrawText(painter, font, text, QPointF(x, BaselineCentredOn(font, text, box.center().y())), colour);
}

QPainterPath RoundedRectPath(const QRectF& rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

void FillRoundedRect(QPainter& painter, const QRectF& rect, qreal radius, const QBrush& brush) {
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

void StrokeRoundedRect(QPainter& painter, const QRectF& rect, qreal radius, const QColor& colour, qreal width) {
    painter.save();
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal half = width / 2.0;
    painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), radius - half, radius - half);
    painter.restore();
}

QPainterPath PadlockPath(const QRectF& area, bool open) {
    // Whole-pixel geometry, so the lock stays crisp down to 16 px icons.
    const QRect box = area.toAlignedRect();
    const int w = box.width();
    const int h = box.height();
    const int t = std::max(2, static_cast<int>(std::lround(w * 0.14)));  // shackle thickness

    int bodyW = w - 2 * static_cast<int>(std::lround(w * 0.14));
    if (bodyW % 2 != 0) --bodyW;  // an even width puts the keyhole on whole pixels
    const int bodyH = static_cast<int>(std::lround(h * 0.52));
    const int bodyX = box.left() + (w - bodyW) / 2;
    const int bodyY = box.top() + h - bodyH;
    QPainterPath lock;
    const qreal corner = std::max(1.0, bodyW * 0.14);
    lock.addRoundedRect(QRectF(bodyX, bodyY, bodyW, bodyH), corner, corner);

    // Shackle: an arch drawn as a thick line and turned into an outline. An
    // open lock's right leg stops short of the body.
    const int legInset = static_cast<int>(std::lround(bodyW * 0.12));
    const qreal legLeft = bodyX + legInset + t / 2.0;
    const qreal legRight = bodyX + bodyW - legInset - t / 2.0;
    const qreal radius = (legRight - legLeft) / 2.0;
    const qreal archCentreY = box.top() + t / 2.0 + radius;
    QPainterPath arch;
    arch.moveTo(legLeft, bodyY + 1);
    arch.lineTo(legLeft, archCentreY);
    arch.arcTo(QRectF(legLeft, archCentreY - radius, 2 * radius, 2 * radius), 180, -180);
    const qreal rightEnd = open ? archCentreY + std::max(1.0, (bodyY - archCentreY) * 0.35) : bodyY + 1.0;
    arch.lineTo(legRight, rightEnd);
    QPainterPathStroker stroker;
    stroker.setWidth(t);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    lock = lock.united(stroker.createStroke(arch));

    // Keyhole: a round head and a short stem; a plain slot on tiny locks.
    const qreal centreX = bodyX + bodyW / 2.0;
    QPainterPath keyhole;
    if (bodyW < 12) {
        const int slotH = std::max(2, bodyH / 3);
        keyhole.addRect(QRectF(centreX - 1, bodyY + (bodyH - slotH) / 2, 2, slotH));
    } else {
        const qreal headRadius = bodyW * 0.11;
        const qreal headY = bodyY + bodyH * 0.42;
        keyhole.addEllipse(QPointF(centreX, headY), headRadius, headRadius);
        const qreal stemHalf = std::max(1.0, bodyW * 0.05);
        keyhole.addRect(QRectF(centreX - stemHalf, headY, 2 * stemHalf, bodyH * 0.30));
        keyhole.setFillRule(Qt::WindingFill);
        keyhole = keyhole.simplified();
    }
    return lock.subtracted(keyhole);
}

void DrawLogoMark(QPainter& painter, const QRectF& box) {
    painter.save();
    QLinearGradient tile(box.topLeft(), box.bottomRight());
    tile.setColorAt(0.0, palette::kEncryptionLight);
    tile.setColorAt(1.0, palette::kEncryptionDeep);
    FillRoundedRect(painter, box, box.width() * 0.24, tile);
    const qreal inset = box.width() * 0.18;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(PadlockPath(box.adjusted(inset, inset * 0.9, -inset, -inset * 1.1), false));
    painter.restore();
}

QImage KeyOutside(const QImage& art, const QPainterPath& shape) {
    QImage coverage(art.size(), QImage::Format_Grayscale8);
    coverage.setDevicePixelRatio(art.devicePixelRatio());
    coverage.fill(0);
    {
        QPainter painter(&coverage);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawPath(shape);
    }
    QImage result = art.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < result.height(); ++y) {
        const uchar* cov = coverage.constScanLine(y);
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            if (cov[x] == 0) line[x] = palette::kTransparentKey.rgb();
        }
    }
    return result;
}

void AvoidKeyColour(QImage& image) {
    const QRgb key = palette::kTransparentKey.rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] | 0xff000000u) == key) line[x] = qRgb(255, 255, 1);
        }
    }
}

QColor Mix(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

}  // namespace picturegen
