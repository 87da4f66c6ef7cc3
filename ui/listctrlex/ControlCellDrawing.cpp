// Check box, radio button, drop-down and editable cells: small controls in a
// fixed blue palette, grey while the cell is disabled.
#include "ui/listctrlex/ListCtrlEx.h"
#include "ui/listctrlex/PaintHelpers.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ListCtrlEx {

namespace {

// Fixed RGB values rather than palette roles, so the small controls keep one look under any style
// while cell backgrounds and text follow SystemColor.
const QColor kDisabled(192, 192, 192);
const QColor kFrame(51, 102, 153);
const QColor kCheckMark(51, 255, 153);
const QColor kRadioDot(0, 0, 0);
const QColor kButtonFace(177, 203, 250);
const QColor kButtonHighlight(255, 255, 255);
const QColor kArrow(77, 97, 133);
const QColor kDisabledArrow(0, 0, 0);

}  // namespace

// The box starts 7 pixels in from the cell's left edge and is height − 4 wide, so it grows with
// the row; the text starts 3 pixels after it.
void CListCtrlEx::DrawCheckCell(QPainter& painter, const QString& text, const QRect& rect,
                                bool selected, const CellInfo& info) {
  painter.save();
  const int left = rect.x();
  const int top = rect.y();
  const int height = rect.height();
  const int boxRight = left + 7 + (height - 4);
  const QRect box = RectLTRB(left + 7, top + 2, boxRight, BottomOf(rect) - 2);
  const QRect textArea = RectLTRB(boxRight + 3, top, RightOf(rect), BottomOf(rect));
  const QColor background = SystemColor(selected ? QPalette::Highlight : QPalette::Base);
  const QColor foreground = SystemColor(selected ? QPalette::HighlightedText : QPalette::Text);

  // Only the text area takes the selection colour, not the box column.
  painter.fillRect(textArea, background);
  // The two-pixel outline lies inside the box, so the strips around the
  // box stay as they were.
  painter.fillRect(box, info.enabled ? kFrame : kDisabled);
  painter.fillRect(box.adjusted(2, 2, -2, -2), SystemColor(QPalette::Base));

  if (info.checked) {
    const QColor mark = info.enabled ? kCheckMark : kDisabled;
    // With a 20-pixel row, q = 16 / 4 = 4, so the first stroke starts at (left + 19, top + 6) and
    // the last at (left + 13, top + 8).
    const int q = (boxRight - (left + 7)) / 4;
    int x = left + 7 + 3 * q;
    int y = top + 2 + q;
    // Seven three-pixel strokes: down-left for the long arm, then up-left.
    for (int i = 0; i < 4; ++i) {
      DrawLineExclusive(painter, {x, y}, {x, y + 3}, mark);
      --x;
      ++y;
    }
    for (int i = 0; i < 3; ++i) {
      DrawLineExclusive(painter, {x, y}, {x, y + 3}, mark);
      --x;
      --y;
    }
  }
  DrawClippedText(painter, textArea, Qt::AlignLeft | Qt::AlignTop, text, foreground);
  painter.restore();
}

// The button's width, d = height − 2, sizes three discs about one centre: the frame, a
// Base-coloured inside, then the dot when checked.
void CListCtrlEx::DrawRadioCell(QPainter& painter, const QString& text, const QRect& rect,
                                bool selected, const CellInfo& info) {
  painter.save();
  const int left = rect.x();
  const int top = rect.y();
  const int d = rect.height() - 2;
  const int buttonRight = left + 7 + d;
  const QRect button = RectLTRB(left + 7, top + 1, buttonRight, BottomOf(rect) - 1);
  const QRect textArea = RectLTRB(buttonRight + 3, top, RightOf(rect), BottomOf(rect));
  const QColor background = SystemColor(selected ? QPalette::Highlight : QPalette::Base);
  const QColor foreground = SystemColor(selected ? QPalette::HighlightedText : QPalette::Text);

  painter.fillRect(textArea, background);
  painter.fillRect(button, SystemColor(QPalette::Base));

  const int cx = left + 7 + (buttonRight - (left + 7)) / 2;
  const int cy = top + 1 + d / 2;
  FillDisc(painter, cx, cy, d, info.enabled ? kFrame : kDisabled);
  // Each disc is 4 smaller than the one beneath it; a 20-pixel row gives 18, 14 and 10. On very
  // low rows the fallback keeps the size at 4 even when that is not smaller than the disc below.
  int w = d - 4;
  if (w <= 0) w = 4;
  FillDisc(painter, cx, cy, w, SystemColor(QPalette::Base));
  if (info.checked) {
    int dot = w - 4;
    if (dot <= 0) dot = 4;
    FillDisc(painter, cx, cy, dot, info.enabled ? kRadioDot : kDisabled);
  }
  DrawClippedText(painter, textArea, Qt::AlignLeft | Qt::AlignTop, text, foreground);
  painter.restore();
}

// The button is height − 1 wide, 2 pixels in from the right edge, and the text stops 3 pixels
// before the button.
void CListCtrlEx::DrawComboCell(QPainter& painter, const QString& text, const QRect& rect,
                                bool selected, const CellInfo& info) {
  painter.save();
  const int top = rect.y();
  const int right = RightOf(rect);
  const int bottom = BottomOf(rect);
  const int side = rect.height() - 1;
  const QRect button = RectLTRB(right - 2 - side, top + 1, right - 2, bottom);
  const QRect textArea = RectLTRB(rect.x() + 2, top, right - 2 - side - 3, bottom);
  const QColor background = SystemColor(selected ? QPalette::Highlight : QPalette::Base);
  const QColor foreground = SystemColor(selected ? QPalette::HighlightedText : QPalette::Text);

  // Filling the whole cell first keeps the margins around the button window-coloured on a selected
  // row.
  painter.fillRect(rect, SystemColor(QPalette::Base));
  painter.fillRect(textArea, background);
  if (info.enabled) {
    DrawGradientButton(painter, button, kButtonHighlight, kButtonFace);
  } else {
    // Equal colours make every step zero, so the disabled button is flat grey.
    DrawGradientButton(painter, button, kDisabled, kDisabled);
  }

  const QColor arrow = info.enabled ? kArrow : kDisabledArrow;
  const int w = button.width();
  const int h = button.height();
  const int cx = button.x() + w / 2;
  const int cy = button.y() + h / 2;
  // The arrow has qx rows, each one pixel shorter at both ends than the row above it. For a
  // 19-pixel square button, qx = 4, giving rows 7 to 10 that span columns 5–13, 6–12, 7–11 and
  // 8–10.
  const int qx = w >= 8 ? w / 4 : 1;
  const int qy = h >= 8 ? h / 4 : 1;
  int x1 = cx - qx;
  int x2 = cx + qx;
  int y = cy - qy + 2;
  while (x1 < cx) {
    DrawLineExclusive(painter, {x1, y}, {x2, y}, arrow);
    ++x1;
    --x2;
    ++y;
  }
  DrawClippedText(painter, textArea, Qt::AlignLeft | Qt::AlignTop, text, foreground);
  painter.restore();
}

// Returns false and draws nothing when the rect is empty; otherwise one image the size of rect is
// drawn at its top-left.
bool CListCtrlEx::DrawGradientButton(QPainter& painter, const QRect& rect, const QColor& highlight,
                                     const QColor& face) {
  const int width = rect.width();
  const int height = rect.height();
  if (width <= 0 || height <= 0) return false;

  // Rings around the top-left corner, filled from the outside in: ring i
  // (radius i) takes the colour highlight + (i + 1) * step, the outermost
  // one and everything beyond it the face colour.
  const int n = std::max(width, height);
  // Division truncates toward zero, and the index is at most n, so each channel stays between the
  // two colours. Going from white to (177, 203, 250) with n = 19 gives steps of −4, −2 and 0: the
  // corner pixel is (247, 251, 255), and index 19 is (179, 217, 255).
  const int stepR = (face.red() - highlight.red()) / n;
  const int stepG = (face.green() - highlight.green()) / n;
  const int stepB = (face.blue() - highlight.blue()) / n;
  auto ringColour = [&](int i) {
    return qRgb((highlight.red() + i * stepR) & 0xFF, (highlight.green() + i * stepG) & 0xFF,
                (highlight.blue() + i * stepB) & 0xFF);
  };

  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const double distance = std::hypot(x + 0.5, y + 0.5);
      // Smallest radius whose circle holds the pixel's centre.
      const int smallest = static_cast<int>(std::floor(distance)) + 1;
      // The colour index is smallest + 1, so it starts at 2 for the corner pixel.
      line[x] = smallest >= n ? face.rgb() : ringColour(smallest + 1);
    }
  }
  painter.drawImage(rect.topLeft(), image);
  return true;
}

// Alignment comes from the caller as given; unlike DrawTextCell, there is no override for the name
// column.
void CListCtrlEx::DrawEditCell(QPainter& painter, const QString& text, const QRect& rect,
                               bool selected, const CellInfo& info, int alignment) {
  painter.save();
  const QColor background = SystemColor(selected ? QPalette::Highlight : QPalette::Base);
  QColor foreground = SystemColor(selected ? QPalette::HighlightedText : QPalette::Text);
  // Only an unselected disabled cell greys its text, so text stays readable on the highlight.
  if (!info.enabled && !selected) foreground = kDisabled;

  painter.fillRect(rect, background);
  int textStart = rect.x();
  if (info.imageIndex >= 0 && GetImageList(imageListKind) != nullptr) {
    DrawCellImage(painter, rect, background, info);
    textStart = rect.x() + rect.height();
  }
  DrawClippedText(painter, RectLTRB(textStart + 3, rect.y(), RightOf(rect), BottomOf(rect)),
                  HorizontalFlag(alignment) | Qt::AlignTop, text, foreground);
  painter.restore();
}

}  // namespace ListCtrlEx
