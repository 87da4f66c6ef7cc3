#include <cmath>

#include <QFontMetricsF>

#include "tools/picturegen/Artwork.h"
#include "tools/picturegen/Checks.h"
#include "tools/picturegen/Drawing.h"
#include "tools/picturegen/Palette.h"

namespace picturegen {
namespace {

namespace g = geometry;
namespace p = palette;

constexpr int kHeaderBottom = 94;
constexpr int kAboutFooterTop = 213;
constexpr qreal kLabelX = 40;
constexpr qreal kValueRight = 310;  // the right edge shared by both links
const QColor kLink {54, 92, 210};

void DrawHeader(QPainter& painter, const PictureTexts& texts) {
    const QRectF header(0, 0, g::kAbout.width(), kHeaderBottom);
    QLinearGradient fill(header.topLeft(), header.bottomRight());
    fill.setColorAt(0.0, p::kInk);
    fill.setColorAt(1.0, QColor(40, 52, 76));
    painter.fillRect(header, fill);
    painter.save();
    painter.setClipRect(header);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 9));
    painter.drawEllipse(QPointF(318, 8), 96, 96);
    painter.drawEllipse(QPointF(338, 92), 58, 58);
    painter.restore();
    painter.fillRect(QRectF(0, kHeaderBottom - 2, g::kAbout.width(), 2), p::kEncryption);

    DrawLogoMark(painter, QRectF(26, 23, 44, 44));
    const QFont name = UiFont(25, true);
    DrawText(painter, name, texts.productName, QPointF(84, BaselineCentredOn(name, texts.productName, 37)), Qt::white);
    const QFont tagline = UiFont(12);
    const QString line = QStringLiteral("Secure file encryption");
    DrawText(painter, tagline, line, QPointF(85, BaselineCentredOn(tagline, line, 60)), p::kOnInkMuted);
}

// The text's ink together with its underline when the font has one.
QRectF FullInk(const QFont& font, const QString& text, QPointF origin) {
    QRectF ink = TextInk(font, text, origin);
    if (font.underline()) {
        const QFontMetricsF metrics(font);
        const qreal y = origin.y() + metrics.underlinePos();
        ink =
            ink.united(QRectF(origin.x(), y - metrics.lineWidth() / 2.0, TextAdvance(font, text), metrics.lineWidth()));
    }
    return ink;
}

// One row of the details table: a label on the left, the value ending at
// the shared right edge. Returns the value's ink.
QRectF DrawRow(QPainter& painter, const QString& label, const QString& value, qreal centreY, const QFont& valueFont,
               const QColor& valueColour, bool underline) {
    const QFont labelFont = UiFont(12);
    DrawText(painter, labelFont, label, QPointF(kLabelX, BaselineCentredOn(labelFont, label, centreY)), p::kTextMuted);
    QFont font = valueFont;
    font.setUnderline(underline);
    const qreal x = kValueRight - TextAdvance(font, value);
    // Centre the whole ink, descenders and underline included, so it fits
    // its click area.
    const QRectF probe = FullInk(font, value, QPointF(0, 0));
    const qreal baseline = std::round(centreY - (probe.top() + probe.bottom()) / 2.0);
    DrawText(painter, font, value, QPointF(x, baseline), valueColour);
    const QRectF ink = FullInk(font, value, QPointF(x, baseline));
    return ink;
}

void DrawSeparator(QPainter& painter, qreal y) {
    painter.fillRect(QRectF(kLabelX, std::floor(y), kValueRight - kLabelX, 1), p::kLine);
}

void DrawAboutFooter(QPainter& painter, const PictureTexts& texts) {
    painter.fillRect(QRect(0, kAboutFooterTop, g::kAbout.width(), g::kAbout.height() - kAboutFooterTop), p::kFooter);
    painter.fillRect(QRect(0, kAboutFooterTop, g::kAbout.width(), 1), p::kLine);
    const QFont font = UiFont(11);
    const qreal centreY = (kAboutFooterTop + 1 + g::kAbout.height()) / 2.0;
    const QString left = QStringLiteral("\u00A9 %1. All rights reserved.").arg(texts.productName);
    const QString right = QStringLiteral("Click anywhere to close");
    DrawText(painter, font, left, QPointF(kLabelX - 16, BaselineCentredOn(font, left, centreY)), p::kTextMuted);
    DrawText(painter, font, right,
             QPointF(g::kAbout.width() - 24 - TextAdvance(font, right), BaselineCentredOn(font, right, centreY)),
             p::kTextMuted);
}

qreal AreaCentreY(const QRect& area) { return (area.top() + area.bottom() + 1) / 2.0; }

// The largest font, from 12 px down to 9 px, whose underlined text fits the area.
QFont LinkFont(const QString& text, const QRect& area) {
    QFont font = FitFont(UiFont(12), text, area.width() - 1, 9);
    font.setUnderline(true);
    while (font.pixelSize() > 9 && FullInk(font, text, QPointF(0, 0)).height() > area.height() - 0.25)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

}  // namespace

QImage AboutPicture(const QString& mailLink, const QString& homePage) {
    const PictureTexts texts = TextsFor(Language::English);
    QImage image = NewCanvas(g::kAbout.width(), g::kAbout.height(), p::kSurface);
    {
        QPainter painter(&image);
        PreparePainter(painter);
        DrawHeader(painter, texts);

        const qreal mailY = AreaCentreY(g::kAboutMail);
        const qreal homeY = AreaCentreY(g::kAboutHome);
        const qreal pitch = homeY - mailY;
        const QString version = texts.fullVersion;
        DrawRow(painter, QStringLiteral("Version"), version, mailY - pitch, UiFont(12, true), p::kText, false);
        DrawSeparator(painter, mailY - pitch / 2.0);

        QString mail = MailLinkDisplayText(mailLink);
        QString home = HomePageDisplayText(homePage);
        // One size for both links: the larger one that fits both areas.
        QFont linkFont = LinkFont(mail, g::kAboutMail);
        const QFont homeFit = LinkFont(home, g::kAboutHome);
        if (homeFit.pixelSize() < linkFont.pixelSize()) linkFont = homeFit;
        const QFont& mailFont = linkFont;
        // Addresses too long even at the smallest size lose their middle.
        mail = QFontMetricsF(linkFont).elidedText(mail, Qt::ElideMiddle, g::kAboutMail.width() - 1);
        home = QFontMetricsF(linkFont).elidedText(home, Qt::ElideMiddle, g::kAboutHome.width() - 1);
        const QRectF mailInk = DrawRow(painter, QStringLiteral("E-mail"), mail, mailY, mailFont, kLink, true);
        CheckInside(QStringLiteral("mail address"), mailInk, g::kAboutMail);
        DrawSeparator(painter, (mailY + homeY) / 2.0);

        const QFont& homeFont = linkFont;
        const QRectF homeInk = DrawRow(painter, QStringLiteral("Home page"), home, homeY, homeFont, kLink, true);
        CheckInside(QStringLiteral("home page"), homeInk, g::kAboutHome);

        DrawAboutFooter(painter, texts);
        painter.setPen(QPen(QColor(16, 24, 40, 56), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(0.5, 0.5, g::kAbout.width() - 1, g::kAbout.height() - 1));
    }
    AvoidKeyColour(image);
    return image;
}

}  // namespace picturegen
