#include "tools/picturegen/Artwork.h"
#include "tools/picturegen/Drawing.h"
#include "tools/picturegen/Palette.h"

namespace picturegen {
namespace {

namespace g = geometry;
namespace p = palette;

constexpr int kBandTop = g::kJobTitleBand;  // first row of the coloured band
constexpr int kBandBottom = 197;            // first row below it
constexpr int kJobFooterTop = 466;
// The total-progress panel, centred on the two labels it carries.
constexpr QRectF kPanel {526, 70, 120, 118};
constexpr qreal kPanelCaptionHeight = 24;
constexpr QPointF kBadgeCentre {74, 129};

void DrawTitleBand(QPainter& painter, const PictureTexts& texts) {
    painter.fillRect(QRect(0, 0, g::kJobWindow.width(), g::kJobTitleBand), p::kTitleBand);
    DrawLogoMark(painter, QRectF(20, 15, 31, 31));
    const QFont name = UiFont(21, true);
    const qreal nameX = 63;
    DrawText(painter, name, texts.productName, QPointF(nameX, BaselineCentredOn(name, texts.productName, 30.5)),
             p::kText);
    // The version as a small pill after the name.
    const QFont versionFont = UiFont(11, true);
    const qreal pillX = nameX + TextAdvance(name, texts.productName) + 9;
    const qreal pillWidth = TextAdvance(versionFont, texts.shortVersion) + 14;
    const QRectF pill(pillX, 21.5, pillWidth, 18);
    FillRoundedRect(painter, pill, 9, QColor(234, 237, 242));
    DrawTextCentred(painter, versionFont, texts.shortVersion, pill, p::kTextSecondary);
}

// Rings spreading from the padlock badge, like the impression of a seal.
void DrawBandDecoration(QPainter& painter, const QColor& group, QPointF badge) {
    painter.save();
    QPainterPath clip;
    clip.addRect(QRectF(0, kBandTop, g::kJobWindow.width(), kBandBottom - kBandTop));
    QPainterPath panel;
    panel.addRoundedRect(kPanel.adjusted(-1, -1, 1, 1), 9, 9);
    painter.setClipPath(clip.subtracted(panel));
    painter.setBrush(Qt::NoBrush);
    const qreal radii[] = {58, 92, 132, 180, 236, 300};
    for (int i = 0; i < 6; ++i) {
        painter.setPen(QPen(Mix(group, Qt::white, 0.16 - i * 0.022), 1.5));
        painter.drawEllipse(badge, radii[i], radii[i]);
    }
    painter.restore();
}

void DrawBandContent(QPainter& painter, const PictureTexts& texts, bool encryption, const QColor& group) {
    const QString& title = encryption ? texts.encryptionTitle : texts.decryptionTitle;
    const QString& subtitle = encryption ? texts.encryptionSubtitle : texts.decryptionSubtitle;

    // Padlock badge.
    const QPointF centre = kBadgeCentre;
    painter.save();
    painter.setPen(QPen(Mix(group, Qt::white, 0.45), 1.5));
    painter.setBrush(Mix(group, Qt::white, 0.18));
    painter.drawEllipse(centre, 37, 37);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(PadlockPath(QRectF(centre.x() - 20, centre.y() - 21, 40, 40), !encryption));
    painter.restore();

    const qreal textX = 132;
    const QFont titleFont = FitFont(UiFont(28, true), title, 370, 20);
    DrawText(painter, titleFont, title, QPointF(textX, BaselineCentredOn(titleFont, title, 114)), Qt::white);
    const QFont subtitleFont = FitFont(UiFont(14), subtitle, 370, 11);
    DrawText(painter, subtitleFont, subtitle, QPointF(textX, BaselineCentredOn(subtitleFont, subtitle, 146)),
             Mix(group, Qt::white, 0.88));
}

void DrawTotalPanel(QPainter& painter, const PictureTexts& texts, const QColor& group) {
    painter.save();
    const QPainterPath outline = RoundedRectPath(kPanel, 8);
    // The inside stays exactly the group colour: labels 1010 and 1011 paint
    // their text on that colour.
    painter.fillPath(outline, group);
    painter.setClipPath(outline);
    painter.fillRect(QRectF(kPanel.left(), kPanel.top(), kPanel.width(), kPanelCaptionHeight),
                     Mix(group, Qt::black, 0.14));
    painter.setClipping(false);
    StrokeRoundedRect(painter, kPanel, 8, Mix(group, Qt::white, 0.42), 1.0);
    const QRectF caption(kPanel.left(), kPanel.top(), kPanel.width(), kPanelCaptionHeight);
    QFont captionFont = FitFont(UiFont(11, true), texts.totalProgress, kPanel.width() - 14, 9);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, texts.totalProgress.at(0).unicode() < 0x80 ? 0.6 : 0);
    DrawTextCentred(painter, captionFont, texts.totalProgress, caption.adjusted(0, 0, 0, 1), Qt::white);
    // A hairline between the percentage and the elapsed time.
    painter.setPen(QPen(Mix(group, Qt::white, 0.35), 1));
    const qreal dividerY = 154.5;
    painter.drawLine(QPointF(kPanel.left() + 16, dividerY), QPointF(kPanel.right() - 16, dividerY));
    painter.restore();
}

void DrawCounterDots(QPainter& painter, const QColor& group) {
    const QColor colours[4] = {p::kNeutral, p::kSuccess, group, p::kDanger};
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        painter.setBrush(colours[i]);
        painter.drawEllipse(QPointF(g::kJobCounterX[i] - 9.5, g::kJobCounterY + 7.5), 3.5, 3.5);
    }
    painter.restore();
}

void DrawListFrame(QPainter& painter) {
    const QRectF frame = QRectF(g::kJobList).adjusted(-6, -6, 6, 6);
    painter.save();
    // A faint shadow under the white card.
    for (int i = 3; i >= 1; --i) {
        QColor shadow(16, 24, 40, 5 * (4 - i));
        FillRoundedRect(painter, frame.translated(0, 1).adjusted(-i * 0.5, -i * 0.5 + 1, i * 0.5, i * 0.5), 7 + i * 0.5,
                        shadow);
    }
    FillRoundedRect(painter, frame, 7, p::kSurface);
    StrokeRoundedRect(painter, frame, 7, p::kLine, 1.0);
    painter.restore();
}

void DrawJobFooter(QPainter& painter, const PictureTexts& texts) {
    const int width = g::kJobWindow.width();
    painter.fillRect(QRect(0, kJobFooterTop, width, g::kJobWindow.height() - kJobFooterTop), p::kFooter);
    painter.fillRect(QRect(0, kJobFooterTop, width, 1), p::kLine);
    const qreal centreY = (kJobFooterTop + 1 + g::kJobWindow.height()) / 2.0;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(p::kTextMuted);
    painter.drawPath(PadlockPath(QRectF(21, centreY - 7.5, 14, 14), false));
    painter.restore();
    const QFont font = UiFont(12);
    const QFont bold = UiFont(12, true);
    const QString name = texts.productName + QLatin1Char(' ') + texts.shortVersion;
    const qreal baseline = BaselineCentredOn(font, name + texts.jobFooter, centreY);
    qreal x = 42;
    DrawText(painter, bold, name, QPointF(x, baseline), p::kTextSecondary);
    x += TextAdvance(bold, name) + 8;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(p::kTextDisabled);
    painter.drawEllipse(QPointF(x + 1.5, centreY), 1.6, 1.6);
    painter.restore();
    x += 11;
    DrawText(painter, font, texts.jobFooter, QPointF(x, baseline), p::kTextMuted);
}

void DrawWindowEdge(QPainter& painter) {
    painter.save();
    painter.setPen(QPen(QColor(16, 24, 40, 46), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(0.5, 0.5, g::kJobWindow.width() - 1, g::kJobWindow.height() - 1));
    painter.restore();
}

}  // namespace

QImage JobBackground(Language language, bool encryption) {
    const PictureTexts texts = TextsFor(language);
    const QColor group = encryption ? p::kEncryption : p::kDecryption;
    QImage image = NewCanvas(g::kJobWindow.width(), g::kJobWindow.height(), p::kSurface);
    {
        QPainter painter(&image);
        PreparePainter(painter);
        DrawTitleBand(painter, texts);
        painter.fillRect(QRect(0, kBandTop, g::kJobWindow.width(), kBandBottom - kBandTop), group);
        DrawBandDecoration(painter, group, kBadgeCentre);
        DrawBandContent(painter, texts, encryption, group);
        DrawTotalPanel(painter, texts, group);
        DrawCounterDots(painter, group);
        DrawListFrame(painter);
        DrawJobFooter(painter, texts);
        DrawWindowEdge(painter);
    }
    AvoidKeyColour(image);
    return image;
}

}  // namespace picturegen
