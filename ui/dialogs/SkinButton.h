#pragma once
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

// A push button drawn entirely from one picture: a horizontal strip of four
// equal frames for normal, hover, pressed and disabled. It draws no text, no
// focus rectangle and no border, and sends the ordinary clicked() signal.
class CSkinButton : public QPushButton {
    Q_OBJECT

public:
    enum Frame { FRAME_NORMAL = 0, FRAME_HOVER = 1, FRAME_PRESSED = 2, FRAME_DISABLED = 3 };
    // How long the pointer has to rest on the button before it shows hover.
    static constexpr int HOVER_TIME_MS = 10;

    explicit CSkinButton(QWidget* parent = nullptr);

    // Loads picture `id` as the new strip: 1 when it loaded, 0 when not. The
    // previous strip is freed first, also when the new one fails.
    int LoadSkinBitmap(unsigned int id);
    // The same with a strip the owner already holds.
    int setSkinStrip(const QPixmap& strip);
    bool hasSkin() const { return !skinBitmap.isNull(); }

    // The frame the button shows now: disabled wins over pressed, pressed
    // over hover.
    Frame currentFrame() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void onHoverTimeout();

    QPixmap skinBitmap;
    int pressed = 0;  // 1 from a left press on the button until the release
    int hovered = 0;  // 1 once the pointer has rested on the button, until it leaves
    QTimer hoverTimer;
};
