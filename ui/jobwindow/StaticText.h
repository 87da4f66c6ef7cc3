#pragma once
#include <QColor>
#include <QString>
#include <QWidget>

namespace jobwindow {

// A static text control drawn over the window's picture: the control itself
// is hollow, so the picture shows through; the text can have an opaque
// background of its own behind its glyphs, as a static control whose text
// background mode is opaque.
class StaticText final : public QWidget {
    Q_OBJECT
public:
    StaticText(int controlId, Qt::Alignment alignment, QWidget* parent);

    int GetDlgCtrlID() const { return controlId_; }
    void SetWindowText(const QString& text);
    QString text() const { return text_; }

    void setTextColour(const QColor& colour);
    QColor textColour() const { return textColour_; }
    // An invalid colour: no background behind the text.
    void setTextBackground(const QColor& colour);
    QColor textBackground() const { return textBackground_; }
    // Where the text's baseline starts, in the control's pixels.
    QPoint baselineOrigin() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int controlId_;
    Qt::Alignment alignment_;
    QString text_;
    QColor textColour_ {Qt::black};
    QColor textBackground_;
};

}  // namespace jobwindow
