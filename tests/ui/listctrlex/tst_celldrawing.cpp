// Pixels of the drawn cells where their geometry and colours are fixed.
#include "ListFixture.h"

#include "ui/listctrlex/SortHead.h"

#include <QPainter>
#include <QtTest>

#include <set>
#include <utility>

using namespace ListCtrlExTest;

namespace {

// The canvas starts in this colour, so any pixel that still has it after a draw call was never
// painted; none of the TestPalette colours equals it.
const QColor kSentinel(255, 0, 255);  // "not painted"
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
// Expected colours of the bar fill, disabled grey, box and ring frame, and tick. None is a
// TestPalette colour, so the test expects the drawing code to fix them whatever the palette says.
const QColor kBar(49, 106, 197);
const QColor kGrey(192, 192, 192);
const QColor kFrame(51, 102, 153);
const QColor kTick(51, 255, 153);

// Format_RGB32 has no alpha channel, so pixelColor returns opaque colours that compare exactly
// with the constants above.
QImage Canvas(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(kSentinel);
  return image;
}

// A painter whose text pixels take exactly the text colour.
class CellPainter : public QPainter {
 public:
  // With font antialiasing off, glyph pixels take exactly the pen colour, so tests can find text
  // by an exact colour match instead of a threshold.
  explicit CellPainter(QImage* image) : QPainter(image) {
    QFont f = font();
    f.setStyleStrategy(QFont::NoAntialias);
    setFont(f);
  }
};

QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// Pixels of the rectangle whose colour is neither of the given ones.
int CountOther(const QImage& image, const QRect& rect, std::initializer_list<QColor> colours) {
  // QRect's right() and bottom() are inclusive. For example, QRect(5, 3, 100, 13) is scanned over
  // x 5..104 and y 3..15.
  int n = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::find(colours.begin(), colours.end(), c) == colours.end()) ++n;
    }
  }
  return n;
}

// Leftmost and rightmost column of the rectangle holding a pixel darker
// than mid grey.
std::pair<int, int> DarkSpan(const QImage& image, const QRect& rect) {
  // The scan goes column by column and breaks at the first dark pixel, because only whether a
  // column has one matters. If no pixel has qGray below 128, the result is {-1, -1}, which fails
  // the callers' "first > …" checks.
  int first = -1;
  int last = -1;
  for (int x = rect.left(); x <= rect.right(); ++x) {
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
      if (qGray(image.pixel(x, y)) < 128) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  return {first, last};
}

}  // namespace

class CellDrawingTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void progress_data();
  void progress();
  void progressTextIsThePercentage_data();
  void progressTextIsThePercentage();
  void progressWithoutPercentShowsItemText();
  void progressOnSelectedRow();
  void textColumnOneIsLeftAligned();
  void textImageAndGap();
  void textImageIndexWithoutImageList();
  void checkBox_data();
  void checkBox();
  void radio_data();
  void radio();
  void comboArrowOfASmallButton();
  void comboColours();
  void gradientButtonOnEmptyRectangle();
  void gradientButtonShades();
  void editCellDisabledColours_data();
  void editCellDisabledColours();
  void unknownKindDrawnAsText();
};

// "filled" counts the bar pixels in the 100-pixel inner width. 150 of 100 is clamped to full, a
// maximum of 0 counts as full whatever the progress, and 1 of 3 (33.3) gives 33.
void CellDrawingTest::progress_data() {
  QTest::addColumn<uint>("progress");
  QTest::addColumn<uint>("maximum");
  QTest::addColumn<int>("filled");  // of an inner width of 100
  QTest::newRow("0 of 100") << 0u << 100u << 0;
  QTest::newRow("37 of 100") << 37u << 100u << 37;
  QTest::newRow("50 of 100") << 50u << 100u << 50;
  QTest::newRow("100 of 100") << 100u << 100u << 100;
  QTest::newRow("150 of 100") << 150u << 100u << 100;
  QTest::newRow("0 of 0") << 0u << 0u << 100;
  QTest::newRow("5 of 0") << 5u << 0u << 100;
  QTest::newRow("1 of 3") << 1u << 3u << 33;
}

void CellDrawingTest::progress() {
  QFETCH(uint, progress);
  QFETCH(uint, maximum);
  QFETCH(int, filled);
  CListCtrlEx list;
  list.setPalette(TestPalette());
  // With LCX_SHOWPERCENT set, the cell shows the percentage rather than "item text" (see
  // progressTextIsThePercentage).
  list.extStyle = LCX_SHOWPERCENT;
  CellInfo info;
  info.progress = progress;
  info.progressMax = maximum;
  // The canvas is wider and taller than the cell, so the sentinel shows that nothing outside the
  // frame is touched.
  QImage image = Canvas(110, 20);
  {
    CellPainter painter(&image);
    // Cell 104 x 17 at (3, 1): frame (4, 2)-(106, 17), inner (5, 3)-(105, 16).
    list.DrawProgressCell(painter, QStringLiteral("item text"), QRect(3, 1, 104, 17), false, info);
  }
  const QRect inner(5, 3, 100, 13);
  // The cell's outermost ring is not painted; the frame is.
  QCOMPARE(At(image, 3, 1), kSentinel);
  QCOMPARE(At(image, 106, 17), kSentinel);
  QCOMPARE(At(image, 4, 2), kBlack);
  QCOMPARE(At(image, 105, 16), kBlack);
  QCOMPARE(At(image, 50, 2), kBlack);
  // Fill and remaining part meet at inner left + filled (top row, clear of
  // the text).
  if (filled > 0) QCOMPARE(At(image, inner.left() + filled - 1, inner.top()), kBar);
  if (filled < 100) QCOMPARE(At(image, inner.left() + filled, inner.top()), QColor(212, 208, 200));
  QCOMPARE(At(image, inner.left(), inner.top()), filled > 0 ? kBar : QColor(212, 208, 200));
  // There is text, light on the bar and dark beside it.
  QVERIFY(CountOther(image, inner, {kBar, QColor(212, 208, 200)}) > 10);
  // On a full bar the text must contain pure white pixels. On an empty bar it must contain
  // near-black ones (qGray below 60).
  if (filled == 100) {
    int light = 0;
    for (int x = inner.left(); x <= inner.right(); ++x)
      for (int y = inner.top(); y <= inner.bottom(); ++y) light += At(image, x, y) == kWhite;
    QVERIFY(light > 5);
  }
  if (filled == 0) {
    int dark = 0;
    for (int x = inner.left(); x <= inner.right(); ++x)
      for (int y = inner.top(); y <= inner.bottom(); ++y) dark += qGray(image.pixel(x, y)) < 60;
    QVERIFY(dark > 5);
  }
}

// The percentage follows the same clamping as the fill: 150 of 100 and 5 of 0 both read "100%". 2
// of 3 reads "67%", so 66.7 is rounded up here rather than cut off.
void CellDrawingTest::progressTextIsThePercentage_data() {
  QTest::addColumn<uint>("progress");
  QTest::addColumn<uint>("maximum");
  QTest::addColumn<QString>("text");
  QTest::newRow("0") << 0u << 100u << "0%";
  QTest::newRow("37") << 37u << 100u << "37%";
  QTest::newRow("150 of 100") << 150u << 100u << "100%";
  QTest::newRow("5 of 0") << 5u << 0u << "100%";
  QTest::newRow("2 of 3") << 2u << 3u << "67%";
}

// Three draws on one list, in this order: with the flag and ignored item text, without the flag
// and the expected percentage as item text, and without the flag and the ignored text. The third
// must differ from the first, which proves the item text is drawn once the flag is cleared.
void CellDrawingTest::progressTextIsThePercentage() {
  // With the percentage shown, the cell looks exactly like one without it
  // whose item text is the percentage.
  QFETCH(uint, progress);
  QFETCH(uint, maximum);
  QFETCH(QString, text);
  CListCtrlEx list;
  list.setPalette(TestPalette());
  CellInfo info;
  info.progress = progress;
  info.progressMax = maximum;
  QImage withPercent = Canvas(100, 17);
  QImage withText = Canvas(100, 17);
  QImage other = Canvas(100, 17);
  list.extStyle = LCX_SHOWPERCENT;
  {
    CellPainter p(&withPercent);
    list.DrawProgressCell(p, QStringLiteral("ignored"), QRect(0, 0, 100, 17), false, info);
  }
  // extStyle is read at each draw call, so clearing it between the scoped painters changes only
  // the later two images.
  list.extStyle = 0;
  {
    CellPainter p(&withText);
    list.DrawProgressCell(p, text, QRect(0, 0, 100, 17), false, info);
  }
  {
    CellPainter p(&other);
    list.DrawProgressCell(p, QStringLiteral("ignored"), QRect(0, 0, 100, 17), false, info);
  }
  QCOMPARE(withPercent, withText);
  QVERIFY(withPercent != other);
}

void CellDrawingTest::progressWithoutPercentShowsItemText() {
  CListCtrlEx list;
  list.setPalette(TestPalette());
  CellInfo info;
  info.progress = 0;
  QImage image = Canvas(120, 17);
  {
    CellPainter p(&image);
    list.DrawProgressCell(p, QStringLiteral("WWWW"), QRect(0, 0, 120, 17), false, info);
  }
  // Centred: the text's dark pixels sit about equally far from both ends.
  const auto [first, last] = DarkSpan(image, QRect(2, 2, 116, 13));
  // More than 20 pixels of left margin rules out left alignment.
  QVERIFY(first > 20);
  QVERIFY(std::abs((first - 2) - (117 - last)) <= 2);
}

void CellDrawingTest::progressOnSelectedRow() {
  CListCtrlEx list;
  list.setPalette(TestPalette());
  CellInfo info;
  info.progress = 10;
  QImage image = Canvas(104, 17);
  {
    CellPainter p(&image);
    list.DrawProgressCell(p, QString(), QRect(0, 0, 104, 17), true, info);
  }
  // The inner part starts at x 2 and 10 pixels are filled. On a selected row the unfilled part
  // takes the palette's Link colour instead of Button.
  QCOMPARE(At(image, 2 + 9, 2), kBar);
  QCOMPARE(At(image, 2 + 10, 2), QColor(0, 102, 204));  // the link colour
}

void CellDrawingTest::textColumnOneIsLeftAligned() {
  CListCtrlEx list;
  // Column 0 is numeric and the others are text; all are inserted centred and 80 wide. The two
  // text columns are widened to 120 so the centring gap is large.
  Fill(list, {CELL_TEXT, CELL_TEXT, CELL_TEXT}, 1);
  list.header->resizeSection(1, 120);
  list.header->resizeSection(2, 120);
  list.SetItemText(0, 1, QStringLiteral("IIII"));
  list.SetItemText(0, 2, QStringLiteral("IIII"));
  list.resize(400, 100);
  list.show();
  // The list is shown and the test waits until it is exposed, so the grab below holds a real
  // paint. The test uses GetCellRect's rectangles directly as viewport-image coordinates.
  QVERIFY(QTest::qWaitForWindowExposed(&list));
  const QImage image = list.viewport()->grab().toImage();
  QRect c1, c2;
  QVERIFY(list.GetCellRect(0, 1, c1));
  QVERIFY(list.GetCellRect(0, 2, c2));
  const auto [first1, last1] = DarkSpan(image, c1);
  const auto [first2, last2] = DarkSpan(image, c2);
  // Column 1 starts 3 pixels in; column 2, also inserted centred, centres
  // its text in the cell right of those 3 pixels.
  QVERIFY2(first1 >= c1.left() + 3 && first1 <= c1.left() + 5, qPrintable(QString::number(first1)));
  // Column 2's gaps are measured from the 3-pixel indent on the left and from the cell's right
  // edge; they must match within 2 pixels.
  const int leftGap = first2 - (c2.left() + 3);
  const int rightGap = c2.right() - last2;
  QVERIFY2(std::abs(leftGap - rightGap) <= 2,
           qPrintable(QStringLiteral("%1 %2").arg(leftGap).arg(rightGap)));
  QVERIFY(leftGap > 20);
  // Text starts at the top of the cell, not centred vertically.
  QCOMPARE(At(image, c1.left() + 1, c1.top()), kWhite);
}

void CellDrawingTest::textImageAndGap() {
  CListCtrlEx list;
  list.setPalette(TestPalette());
  list.InsertColumnEx(0, QStringLiteral("A"), 100, CELL_TEXT, SORT_TEXT);
  // Column 1, the one drawn below, is added with plain InsertColumn and left format. Only column 0
  // gets InsertColumnEx.
  list.InsertColumn(1, QStringLiteral("B"), LVCFMT_LEFT, 100, -1);
  QPixmap red(16, 16);
  red.fill(QColor(255, 0, 0));
  QPixmap big(40, 40);
  big.fill(QColor(0, 255, 0));
  list.SetImageList(LVSIL_SMALL, {red, big});
  // imageListKind chooses which of the list's image lists DrawTextCell takes the image from.
  list.imageListKind = LVSIL_SMALL;
  CellInfo info;
  info.imageIndex = 0;
  QImage image = Canvas(100, 17);
  {
    CellPainter p(&image);
    list.DrawTextCell(p, QStringLiteral("I"), QRect(0, 0, 100, 17), false, 1, info);
  }
  // The 16-pixel image sits at the cell's top-left, column 16 stays background, and the text
  // begins 3 to 5 pixels after x 17.
  QCOMPARE(At(image, 0, 0), QColor(255, 0, 0));
  QCOMPARE(At(image, 15, 15), QColor(255, 0, 0));
  QCOMPARE(At(image, 16, 0), kWhite);
  const auto [first, last] = DarkSpan(image, QRect(17, 0, 83, 17));
  QVERIFY(first >= 17 + 3 && first <= 17 + 5);
  // A larger image is cut to the square of the cell's height.
  info.imageIndex = 1;
  image = Canvas(100, 17);
  {
    CellPainter p(&image);
    list.DrawTextCell(p, QString(), QRect(0, 0, 100, 17), false, 1, info);
  }
  // The 40x40 image is clipped to 17x17: (16, 16) is still green and column 17 is background
  // again.
  QCOMPARE(At(image, 16, 16), QColor(0, 255, 0));
  QCOMPARE(At(image, 17, 5), kWhite);
}

void CellDrawingTest::textImageIndexWithoutImageList() {
  CListCtrlEx list;
  list.setPalette(TestPalette());
  list.InsertColumn(0, QStringLiteral("A"), LVCFMT_LEFT, 100, -1);
  list.InsertColumn(1, QStringLiteral("B"), LVCFMT_LEFT, 100, -1);
  CellInfo info;
  // An image index with no image list set reserves no space, so the text starts 3 to 5 pixels from
  // the left as if no image were given.
  info.imageIndex = 0;
  QImage image = Canvas(100, 17);
  {
    CellPainter p(&image);
    list.DrawTextCell(p, QStringLiteral("I"), QRect(0, 0, 100, 17), false, 1, info);
  }
  const auto [first, last] = DarkSpan(image, QRect(0, 0, 100, 17));
  QVERIFY(first >= 3 && first <= 5);
}

void CellDrawingTest::checkBox_data() {
  QTest::addColumn<bool>("enabled");
  QTest::addColumn<bool>("checked");
  QTest::addColumn<bool>("selected");
  QTest::newRow("enabled, clear") << true << false << false;
  QTest::newRow("enabled, checked") << true << true << false;
  QTest::newRow("disabled, checked") << false << true << false;
  QTest::newRow("enabled, checked, selected") << true << true << true;
}

void CellDrawingTest::checkBox() {
  QFETCH(bool, enabled);
  QFETCH(bool, checked);
  QFETCH(bool, selected);
  CListCtrlEx list;
  list.setPalette(TestPalette());
  CellInfo info;
  info.enabled = enabled;
  info.checked = checked;
  QImage image = Canvas(60, 17);
  {
    CellPainter p(&image);
    list.DrawCheckCell(p, QString(), QRect(0, 0, 60, 17), selected, info);
  }
  // Height 17: a 13-pixel box at (7, 2); a two-pixel frame inside it.
  const QRect box(7, 2, 13, 13);
  // When disabled, both frame and tick turn kGrey; the box interior stays white either way.
  const QColor frame = enabled ? kFrame : kGrey;
  const QColor tick = enabled ? kTick : kGrey;
  // q = 3: strokes of three pixels from (16, 5) down-left, then up-left.
  std::set<std::pair<int, int>> mark;
  // Trace of the mask: the columns run from x 16 down to x 10, with tops at y 5, 6, 7, 8, 9, 8, 7.
  // Each column is 3 pixels tall, so the lowest point is x 12, y 9..11. The step is +1 while i is
  // at most 3 and -1 after that.
  int x = 16;
  int y = 5;
  for (int i = 0; i < 7; ++i) {
    for (int k = 0; k < 3; ++k) mark.insert({x, y + k});
    --x;
    y += i < 3 ? 1 : (i == 3 ? 1 : -1);
  }
  // Each of the 13x13 box pixels is compared exactly. The frame is x 7..8 and 18..19, and y 2..3
  // and 13..14; everything else is white unless it is a tick pixel.
  for (int py = box.top(); py <= box.bottom(); ++py) {
    for (int px = box.left(); px <= box.right(); ++px) {
      const bool onFrame = px < box.left() + 2 || px > box.right() - 2 || py < box.top() + 2 ||
                           py > box.bottom() - 2;
      QColor want = kWhite;
      if (onFrame) {
        want = frame;
      } else if (checked && mark.count({px, py})) {
        want = tick;
      }
      QVERIFY2(At(image, px, py) == want, qPrintable(QStringLiteral("%1,%2").arg(px).arg(py)));
    }
  }
  if (checked) QCOMPARE(At(image, 16, 5), tick);  // where the tick starts
  // The strips around the box are left alone; the text area starts 3 past it.
  for (int py = 0; py < 17; ++py) {
    for (int px = 0; px < 7; ++px) QCOMPARE(At(image, px, py), kSentinel);
    for (int px = 20; px < 23; ++px) QCOMPARE(At(image, px, py), kSentinel);
  }
  QCOMPARE(At(image, 10, 0), kSentinel);
  QCOMPARE(At(image, 10, 1), kSentinel);
  QCOMPARE(At(image, 10, 15), kSentinel);
  // The text area, from x 23 to the cell's end, is filled with Highlight when selected and with
  // Base otherwise.
  QCOMPARE(At(image, 23, 0), selected ? QColor(0, 0, 128) : kWhite);
  QCOMPARE(At(image, 59, 16), selected ? QColor(0, 0, 128) : kWhite);
}

void CellDrawingTest::radio_data() {
  QTest::addColumn<bool>("enabled");
  QTest::addColumn<bool>("checked");
  QTest::newRow("enabled, clear") << true << false;
  QTest::newRow("enabled, checked") << true << true;
  QTest::newRow("disabled, checked") << false << true;
}

void CellDrawingTest::radio() {
  QFETCH(bool, enabled);
  QFETCH(bool, checked);
  CListCtrlEx list;
  list.setPalette(TestPalette());
  CellInfo info;
  info.enabled = enabled;
  info.checked = checked;
  QImage image = Canvas(40, 10);
  {
    CellPainter p(&image);
    list.DrawRadioCell(p, QString(), QRect(0, 0, 40, 10), false, info);
  }
  // Height 10: d = 8, the button square (7, 1)-(15, 9), centre (11, 5);
  // ring 8, white disc 4, dot 4 covering the white disc.
  const QColor ring = enabled ? kFrame : kGrey;
  // An unchecked button's dot is white, matching the disc, so nothing shows.
  const QColor dot = checked ? (enabled ? kBlack : kGrey) : kWhite;
  // Pixel centres (px + 0.5, py + 0.5) are tested against circles around (11, 5). For example (7,
  // 5) gives 3.5² + 0.5² = 12.5, inside radius 4 but not radius 2, so it is ring. (10, 5) gives
  // 0.5, so it is dot.
  auto inside = [](int px, int py, double radius) {
    const double dx = px + 0.5 - 11.0;
    const double dy = py + 0.5 - 5.0;
    return dx * dx + dy * dy <= radius * radius;
  };
  // The loop covers the 8x8 square x 7..14, y 1..8. Radii 2 and 4 are the dot's and ring's
  // diameters of 4 and 8 halved.
  for (int py = 1; py < 9; ++py) {
    for (int px = 7; px < 15; ++px) {
      QColor want = kWhite;
      if (inside(px, py, 2.0)) {
        want = dot;
      } else if (inside(px, py, 4.0)) {
        want = ring;
      }
      QVERIFY2(At(image, px, py) == want, qPrintable(QStringLiteral("%1,%2").arg(px).arg(py)));
    }
  }
  // The ring touches all four sides of the square.
  QCOMPARE(At(image, 7, 5), ring);
  QCOMPARE(At(image, 14, 4), ring);
  QCOMPARE(At(image, 10, 1), ring);
  QCOMPARE(At(image, 11, 8), ring);
  QCOMPARE(At(image, 10, 5), dot);
  // Strips around the button are not painted; the text area starts at 18.
  QCOMPARE(At(image, 6, 5), kSentinel);
  QCOMPARE(At(image, 10, 0), kSentinel);
  QCOMPARE(At(image, 10, 9), kSentinel);
  QCOMPARE(At(image, 17, 5), kSentinel);
  QCOMPARE(At(image, 18, 5), kWhite);
}

void CellDrawingTest::comboArrowOfASmallButton() {
  CListCtrlEx list;
  list.setPalette(TestPalette());
  CellInfo info;
  // A cell only 7 high exercises the arrow's smallest size.
  QImage image = Canvas(40, 7);
  {
    CellPainter p(&image);
    list.DrawComboCell(p, QString(), QRect(0, 0, 40, 7), false, info);
  }
  // Height 7: a 6-pixel button at (32, 1)-(38, 7); qx = 1: one arrow row of
  // two pixels at y = 4 - 1 + 2.
  const QColor arrow(77, 97, 133);
  QCOMPARE(At(image, 34, 5), arrow);
  QCOMPARE(At(image, 35, 5), arrow);
  int arrowPixels = 0;
  for (int y = 1; y < 7; ++y)
    for (int x = 32; x < 38; ++x) arrowPixels += At(image, x, y) == arrow;
  // Exactly two arrow pixels in the whole button: (34, 5) and (35, 5).
  QCOMPARE(arrowPixels, 2);
  // The cell is window-coloured around the button; nothing is left unpainted.
  QCOMPARE(At(image, 39, 3), kWhite);
  QCOMPARE(At(image, 33, 0), kWhite);
  // All 40 x 7 = 280 pixels differ from the sentinel, so the combo cell paints its whole
  // rectangle.
  QCOMPARE(CountOther(image, image.rect(), {kSentinel}), 40 * 7);
}

void CellDrawingTest::comboColours() {
  CListCtrlEx list;
  list.setPalette(TestPalette());
  CellInfo info;
  QImage image = Canvas(100, 17);
  {
    CellPainter p(&image);
    list.DrawComboCell(p, QString(), QRect(0, 0, 100, 17), true, info);
  }
  // Button (82, 1)-(98, 17); the text area (2, 0)-(79, 17) has the row's
  // colour, the rest of the cell the window's.
  QCOMPARE(At(image, 2, 5), QColor(0, 0, 128));
  QCOMPARE(At(image, 78, 5), QColor(0, 0, 128));
  QCOMPARE(At(image, 1, 5), kWhite);
  QCOMPARE(At(image, 80, 5), kWhite);
  QCOMPARE(At(image, 99, 5), kWhite);
  // This is the face colour passed to DrawGradientButton in gradientButtonShades, where the far
  // corner is likewise the plain face.
  QCOMPARE(At(image, 97, 16), QColor(177, 203, 250));  // far corner: the face

  // Disabled and not selected: the whole button turns kGrey and the arrow is black on it.
  info.enabled = 0;
  image = Canvas(100, 17);
  {
    CellPainter p(&image);
    list.DrawComboCell(p, QString(), QRect(0, 0, 100, 17), false, info);
  }
  QCOMPARE(At(image, 82, 1), kGrey);
  QCOMPARE(At(image, 97, 16), kGrey);
  // Arrow: w = h = 16, centre (90, 9), q = 4: four rows from y = 7.
  QCOMPARE(At(image, 86, 7), kBlack);
  QCOMPARE(At(image, 93, 7), kBlack);
  QCOMPARE(At(image, 94, 7), kGrey);
  QCOMPARE(At(image, 89, 10), kBlack);
  QCOMPARE(At(image, 90, 10), kBlack);
  QCOMPARE(At(image, 91, 10), kGrey);
  QCOMPARE(At(image, 89, 11), kGrey);
}

void CellDrawingTest::gradientButtonOnEmptyRectangle() {
  QImage image = Canvas(10, 10);
  CellPainter p(&image);
  // A zero or negative width or height makes DrawGradientButton return false and paint nothing.
  QVERIFY(!CListCtrlEx::DrawGradientButton(p, QRect(2, 2, 0, 5), Qt::white, Qt::blue));
  QVERIFY(!CListCtrlEx::DrawGradientButton(p, QRect(2, 2, 5, 0), Qt::white, Qt::blue));
  QVERIFY(!CListCtrlEx::DrawGradientButton(p, QRect(2, 2, -3, 4), Qt::white, Qt::blue));
  // This painter is not in its own scope, so it is ended explicitly before the image is read.
  p.end();
  QCOMPARE(CountOther(image, image.rect(), {kSentinel}), 0);
}

void CellDrawingTest::gradientButtonShades() {
  QImage image = Canvas(20, 20);
  {
    CellPainter p(&image);
    QVERIFY(CListCtrlEx::DrawGradientButton(p, QRect(2, 2, 16, 16), QColor(255, 255, 255),
                                            QColor(177, 203, 250)));
  }
  // n = 16; steps (-4, -3, 0) per ring. The top-left pixel lies in ring 1 and
  // takes highlight + 2 steps; the far corner is the face colour.
  QCOMPARE(At(image, 2, 2), QColor(255 - 8, 255 - 6, 255));
  QCOMPARE(At(image, 17, 17), QColor(177, 203, 250));
  // (1, 1) and (18, 2) lie just outside QRect(2, 2, 16, 16), so the button stays inside its
  // rectangle.
  QCOMPARE(At(image, 1, 1), kSentinel);
  QCOMPARE(At(image, 18, 2), kSentinel);
  // Rings get darker outwards along the top row.
  QVERIFY(At(image, 4, 2).red() > At(image, 10, 2).red());
  QVERIFY(At(image, 10, 2).red() > At(image, 17, 2).red() - 1);
}

void CellDrawingTest::editCellDisabledColours_data() {
  QTest::addColumn<bool>("enabled");
  QTest::addColumn<bool>("selected");
  QTest::addColumn<QColor>("background");
  QTest::addColumn<QColor>("text");
  // Disabled text is kGrey only on unselected rows. A selected row uses the Highlight and
  // HighlightedText pair whether enabled or not.
  QTest::newRow("enabled") << true << false << kWhite << kBlack;
  QTest::newRow("disabled") << false << false << kWhite << kGrey;
  QTest::newRow("enabled, selected") << true << true << QColor(0, 0, 128) << QColor(255, 255, 254);
  QTest::newRow("disabled, selected")
      << false << true << QColor(0, 0, 128) << QColor(255, 255, 254);
}

void CellDrawingTest::editCellDisabledColours() {
  QFETCH(bool, enabled);
  QFETCH(bool, selected);
  QFETCH(QColor, background);
  QFETCH(QColor, text);
  CListCtrlEx list;
  list.setPalette(TestPalette());
  CellInfo info;
  info.enabled = enabled;
  QImage image = Canvas(100, 17);
  {
    CellPainter p(&image);
    // The bars give many text pixels, and LVCFMT_RIGHT must be honoured, so text first appears
    // past x 60.
    list.DrawEditCell(p, QStringLiteral("||||||"), QRect(0, 0, 100, 17), selected, info,
                      LVCFMT_RIGHT);
  }
  QCOMPARE(At(image, 0, 0), background);
  int textPixels = 0;
  int firstText = -1;
  for (int x = 0; x < 100; ++x) {
    for (int y = 0; y < 17; ++y) {
      // The exact match on the text colour relies on CellPainter's unantialiased font.
      if (At(image, x, y) == text) {
        ++textPixels;
        if (firstText < 0) firstText = x;
      }
    }
  }
  QVERIFY(textPixels > 10);
  QVERIFY(firstText > 60);  // right-aligned as passed in
}

void CellDrawingTest::unknownKindDrawnAsText() {
  CListCtrlEx list;
  list.setPalette(TestPalette());
  list.InsertColumnEx(0, QStringLiteral("A"), 100, CELL_TEXT, SORT_TEXT);
  // The kind is forced to 7 through a cast. DrawCell on column 1 must then give the same pixels as
  // DrawTextCell with that cell's info.
  list.InsertColumnEx(1, QStringLiteral("B"), 100, static_cast<CellKind>(7), SORT_TEXT);
  list.InsertItem(0, QStringLiteral("x"));
  QImage drawn = Canvas(100, 17);
  QImage text = Canvas(100, 17);
  {
    CellPainter p(&drawn);
    list.DrawCell(p, QStringLiteral("Seven"), QRect(0, 0, 100, 17), false, 0, 1);
  }
  {
    CellPainter p(&text);
    list.DrawTextCell(p, QStringLiteral("Seven"), QRect(0, 0, 100, 17), false, 1,
                      list.GetCellInfo(0, 1));
  }
  QCOMPARE(drawn, text);
  // The column keeps the raw value 7 rather than having it replaced by a known kind.
  QCOMPARE(static_cast<int>(list.columnKinds.at(1)), 7);
}

// The class is declared in this .cpp with Q_OBJECT, hence the moc include. QTEST_MAIN builds the
// application object and runs every private slot, feeding each slot that has a _data table once
// per row.
QTEST_MAIN(CellDrawingTest)
#include "tst_celldrawing.moc"
