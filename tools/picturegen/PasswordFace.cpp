#include "tools/picturegen/Artwork.h"
#include "tools/picturegen/Drawing.h"
#include "tools/picturegen/Palette.h"

namespace picturegen {
namespace {

namespace g = geometry;
namespace p = palette;

constexpr qreal kFieldRadius = 6;
constexpr qreal kMargin = 24;

void DrawBand(QPainter& painter, const PictureTexts& texts) {
    const int width = g::kPasswordFace.width();
    painter.fillRect(QRect(0, 0, width, g::kPasswordBand), p::kInk);
    DrawLogoMark(painter, QRectF(16, 12, 26, 26));
    const QFont name = UiFont(17, true);
    const qreal baseline = BaselineCentredOn(name, texts.productName, 25);
    DrawText(painter, name, texts.productName, QPointF(52, baseline), Qt::white);
    const QFont version = UiFont(12);
    DrawText(painter, version, texts.shortVersion, QPointF(52 + TextAdvance(name, texts.productName) + 7, baseline),
             p::kOnInkMuted);
    // A thin orange rule closes the band.
    painter.fillRect(QRect(0, g::kPasswordBand - 2, width, 2), p::kEncryption);
}

void DrawNotice(QPainter& painter, const PictureTexts& texts) {
    const QRectF box(kMargin, 107, g::kPasswordField.width(), 27);
    FillRoundedRect(painter, box, 6, p::kNoticeFill);
    StrokeRoundedRect(painter, box, 6, p::kNoticeBorder, 1.0);
    const QPointF icon(box.left() + 15, box.center().y());
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(p::kEncryption);
    painter.drawEllipse(icon, 7, 7);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(icon.x() - 0.9, icon.y() - 4.2, 1.8, 5.2), 0.9, 0.9);
    painter.drawEllipse(QPointF(icon.x(), icon.y() + 3.1), 1.05, 1.05);
    painter.restore();
    const QFont font = FitFont(UiFont(12), texts.passwordReminder, box.width() - 40, 10);
    DrawText(painter, font, texts.passwordReminder,
             QPointF(box.left() + 30, BaselineCentredOn(font, texts.passwordReminder, box.center().y())),
             p::kNoticeText);
}

void DrawFieldFrame(QPainter& painter, const QRect& frame) {
    FillRoundedRect(painter, frame, kFieldRadius, p::kFieldFill);
    StrokeRoundedRect(painter, frame, kFieldRadius, p::kFieldBorder, 1.0);
}

void DrawPasswordFooter(QPainter& painter, const PictureTexts& texts) {
    const qreal right = kMargin + g::kPasswordField.width();
    painter.fillRect(QRectF(kMargin, 287, g::kPasswordField.width(), 1), p::kLine);
    const QFont font = UiFont(11);
    const qreal centreY = 301;
    const QString left = texts.productName + QLatin1Char(' ') + texts.fullVersion;
    DrawText(painter, font, left, QPointF(kMargin, BaselineCentredOn(font, left, centreY)), p::kTextMuted);
    DrawText(painter, font, texts.passwordKeys,
             QPointF(right - TextAdvance(font, texts.passwordKeys),
                     BaselineCentredOn(font, texts.passwordKeys, centreY)),
             p::kTextMuted);
}

void DrawWindowEdge(QPainter& painter, QSize size) {
    painter.save();
    painter.setPen(QPen(QColor(16, 24, 40, 56), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
    painter.restore();
}

}  // namespace

QImage PasswordFace(Language language) {
    const PictureTexts texts = TextsFor(language);
    QImage image = NewCanvas(g::kPasswordFace.width(), g::kPasswordFace.height(), p::kSurface);
    {
        QPainter painter(&image);
        PreparePainter(painter);
        DrawBand(painter, texts);
        const QFont heading = FitFont(UiFont(17, true), texts.passwordHeading, g::kPasswordField.width(), 13);
        DrawText(painter, heading, texts.passwordHeading,
                 QPointF(kMargin, BaselineCentredOn(heading, texts.passwordHeading, 72)), p::kText);
        const QFont hint = FitFont(UiFont(12), texts.passwordHint, g::kPasswordField.width(), 10);
        DrawText(painter, hint, texts.passwordHint, QPointF(kMargin, BaselineCentredOn(hint, texts.passwordHint, 93)),
                 p::kTextMuted);
        DrawNotice(painter, texts);
        DrawFieldFrame(painter, g::kPasswordField);
        DrawFieldFrame(painter, g::kFolderField);
        DrawPasswordFooter(painter, texts);
        DrawWindowEdge(painter, g::kPasswordFace);
    }
    AvoidKeyColour(image);
    return image;
}

QImage FocusFrame() {
    const QSize size = g::kPasswordField.size();
    const QRectF frame(0, 0, size.width(), size.height());
    QImage art = NewCanvas(size.width(), size.height(), p::kSurface);
    {
        QPainter painter(&art);
        PreparePainter(painter);
        FillRoundedRect(painter, frame, kFieldRadius, p::kFocusFill);
        // A soft inner glow under a crisp orange line.
        StrokeRoundedRect(painter, frame.adjusted(1, 1, -1, -1), kFieldRadius - 1,
                          Mix(p::kEncryption, p::kFocusFill, 0.78), 2.0);
        StrokeRoundedRect(painter, frame, kFieldRadius, p::kEncryption, 1.5);
    }
    AvoidKeyColour(art);
    return KeyOutside(art, RoundedRectPath(frame, kFieldRadius));
}

}  // namespace picturegen
