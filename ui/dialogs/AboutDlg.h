#pragma once
#include <QDialog>
#include <QPixmap>
#include <QRect>

// The About box: one picture without caption or buttons. The maker's mail
// address and home page written in it open through the desktop; a click
// anywhere else, Enter or Escape closes it.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    // Hot areas in client pixels; QRect's right and bottom are inclusive.
    static constexpr QRect mailLinkRect {QPoint(193, 148), QPoint(310, 161)};
    static constexpr QRect homePageLinkRect {QPoint(150, 174), QPoint(310, 185)};

    // The box opens at the top-left corner of `owner` (of the screen without
    // one), not centred.
    explicit CAboutDlg(QWidget* owner = nullptr);

    bool hasPicture() const { return !aboutBitmap.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPixmap aboutBitmap;  // picture 153, its yellow left out
};
