#include <functional>

#include "tools/picturegen/Artwork.h"
#include "tools/picturegen/Drawing.h"
#include "tools/picturegen/Palette.h"

namespace picturegen {
namespace {

namespace p = palette;

enum State { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

// Four frames side by side: normal, hover, pressed, disabled. `background`
// is the colour of the window behind the button, so rounded corners blend.
QImage MakeStrip(QSize frame, const QColor& background,
                 const std::function<void(QPainter&, const QRectF&, State)>& drawFrame) {
    QImage image = NewCanvas(frame.width() * 4, frame.height(), background);
    QPainter painter(&image);
    PreparePainter(painter);
    for (int k = 0; k < 4; ++k) {
        painter.save();
        painter.translate(k * frame.width(), 0);
        painter.setClipRect(QRect(QPoint(0, 0), frame));
        drawFrame(painter, QRectF(QPointF(0, 0), frame), static_cast<State>(k));
        painter.restore();
    }
    painter.end();
    AvoidKeyColour(image);
    return image;
}

struct ButtonLook {
    QColor fill;
    QColor border;  // invalid: none
    QColor text;
};

void DrawLabelButton(QPainter& painter, const QRectF& frame, const ButtonLook& look, const QString& label,
                     const QFont& font, bool pressed, qreal radius) {
    const QRectF body = frame.adjusted(0.5, 0.5, -0.5, -0.5);
    FillRoundedRect(painter, body, radius, look.fill);
    if (look.border.isValid()) StrokeRoundedRect(painter, body, radius, look.border, 1.0);
    DrawTextCentred(painter, font, label, frame.translated(0, pressed ? 1 : 0), look.text);
}

// The primary button of the password dialog.
ButtonLook PrimaryLook(State state) {
    switch (state) {
    case Hover: return {p::kEncryptionLight, QColor(), Qt::white};
    case Pressed: return {p::kEncryptionDeep, QColor(), Qt::white};
    case Disabled: return {QColor(238, 241, 245), QColor(), p::kTextDisabled};
    case Normal: break;
    }
    return {p::kEncryption, QColor(), Qt::white};
}

// The quiet outlined button.
ButtonLook SecondaryLook(State state) {
    switch (state) {
    case Hover: return {QColor(245, 247, 250), QColor(152, 162, 179), p::kText};
    case Pressed: return {QColor(233, 236, 241), QColor(152, 162, 179), p::kText};
    case Disabled: return {p::kSurface, p::kLine, p::kTextDisabled};
    case Normal: break;
    }
    return {p::kSurface, p::kFieldBorder, p::kTextSecondary};
}

// The dark button that ends the job window.
ButtonLook DarkLook(State state) {
    switch (state) {
    case Hover: return {p::kInkRaised, QColor(), Qt::white};
    case Pressed: return {p::kInkDeep, QColor(), QColor(220, 226, 234)};
    case Disabled: return {QColor(207, 213, 221), QColor(), QColor(245, 247, 250)};
    case Normal: break;
    }
    return {p::kInk, QColor(), Qt::white};
}

void DrawCross(QPainter& painter, const QPointF& centre, qreal half, const QColor& colour, qreal width) {
    painter.save();
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawLine(centre + QPointF(-half, -half), centre + QPointF(half, half));
    painter.drawLine(centre + QPointF(-half, half), centre + QPointF(half, -half));
    painter.restore();
}

}  // namespace

QImage PasswordButtonStrip(Language language, bool ok) {
    const PictureTexts texts = TextsFor(language);
    const QString label = ok ? texts.ok : texts.cancel;
    const QFont font = UiFont(14, true);
    return MakeStrip(geometry::kPasswordOk.size(), p::kSurface,
                     [&](QPainter& painter, const QRectF& frame, State state) {
        const ButtonLook look = ok ? PrimaryLook(state) : SecondaryLook(state);
        DrawLabelButton(painter, frame, look, label, font, state == Pressed, 6);
    });
}

QImage PasswordCloseStrip() {
    return MakeStrip(geometry::kPasswordClose.size(), p::kInk, [](QPainter& painter, const QRectF& frame, State state) {
        const QPointF centre = frame.center();
        QColor glyph = p::kOnInkMuted;
        if (state == Hover || state == Pressed) {
            painter.save();
            painter.setPen(Qt::NoPen);
            painter.setBrush(state == Hover ? p::kInkLine : p::kEncryption);
            painter.drawEllipse(centre, 7, 7);
            painter.restore();
            glyph = Qt::white;
        } else if (state == Disabled) {
            glyph = p::kInkLine;
        }
        DrawCross(painter, centre, 2.75, glyph, 1.5);
    });
}

QImage JobButtonStrip(Language language, bool exit) {
    const PictureTexts texts = TextsFor(language);
    const QString label = exit ? texts.exit : texts.cancel;
    const QFont font = UiFont(13, true);
    return MakeStrip(geometry::kJobCancel.size(), p::kFooter, [&](QPainter& painter, const QRectF& frame, State state) {
        const ButtonLook look = exit ? DarkLook(state) : SecondaryLook(state);
        DrawLabelButton(painter, frame, look, label, font, state == Pressed, 6);
    });
}

QImage JobSmallButtonStrip(SmallGlyph glyph) {
    return MakeStrip(QSize(14, 14), p::kTitleBand, [glyph](QPainter& painter, const QRectF& frame, State state) {
        const bool danger = glyph == SmallGlyph::Close;
        QColor ink = p::kTextMuted;
        if (state == Hover || state == Pressed) {
            QColor fill;
            if (danger) fill = state == Hover ? p::kDanger : QColor(185, 48, 48);
            else fill = state == Hover ? QColor(228, 232, 238) : QColor(208, 214, 223);
            FillRoundedRect(painter, frame, 3.5, fill);
            ink = danger ? Qt::white : p::kText;
        } else if (state == Disabled) {
            ink = p::kTextDisabled;
        }
        const QPointF centre = frame.center();
        switch (glyph) {
        case SmallGlyph::Close: DrawCross(painter, centre, 3.0, ink, 1.5); break;
        case SmallGlyph::Tray: {
            painter.save();
            QPen pen(ink, 1.6);
            pen.setCapStyle(Qt::RoundCap);
            painter.setPen(pen);
            painter.drawLine(QPointF(3.8, 10.2), QPointF(10.2, 10.2));
            painter.restore();
            break;
        }
        case SmallGlyph::About: {
            const QFont font = UiFont(11, true);
            DrawTextCentred(painter, font, QStringLiteral("?"), frame.adjusted(0, 0, 0, 0), ink);
            break;
        }
        }
    });
}

}  // namespace picturegen
