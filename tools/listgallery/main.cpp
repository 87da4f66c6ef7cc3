// listgallery: shows the extended list control with every cell kind,
// enabled and disabled, selected and not, and progress bars at 0, 37, 100
// and 150 of 100. `listgallery --screenshot FILE.png` saves a picture of the
// window and quits; `--edit` or `--combo` first opens that in-place editor
// over a cell of the first list.
#include "ui/listctrlex/ListCtrlEx.h"
#include "ui/listctrlex/SortHead.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

using namespace ListCtrlEx;

namespace {

// Makes three 16 by 16 transparent pixmaps, each a filled circle in red, green or blue with a
// darker outline. Their order fixes the image indexes 0, 1 and 2 that the lists use.
QList<QPixmap> MakeImages() {
  QList<QPixmap> images;
  for (const QColor& c : {QColor(220, 60, 60), QColor(60, 160, 60), QColor(60, 90, 200)}) {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(c);
    painter.setPen(c.darker());
    painter.drawEllipse(2, 2, 11, 11);
    images.append(p);
  }
  return images;
}

// One row of the kinds list: the state given to all of its cells, whether the row is selected, and
// its progress value.
struct KindRow {
  bool enabled;
  bool checked;
  bool selected;
  unsigned progress;
};

// Makes one column for each cell kind. Its eight rows cover every combination of enabled, checked
// and selected, and progress steps through 0, 37, 100 and 150.
CListCtrlEx* MakeKindsList(QWidget* parent) {
  auto* list = new CListCtrlEx(parent);
  list->extStyle |= LCX_SHOWPERCENT | LCX_SORTABLE;
  list->SetImageList(LVSIL_NORMAL, MakeImages());
  list->InsertColumnEx(0, QStringLiteral("#"), 34, CELL_TEXT, SORT_NUMBER);
  list->InsertColumnEx(1, QStringLiteral("State"), 170, CELL_TEXT, SORT_TEXT);
  list->InsertColumnEx(2, QStringLiteral("Check"), 84, CELL_CHECKBOX, SORT_TEXT);
  list->InsertColumnEx(3, QStringLiteral("Radio"), 84, CELL_RADIO, SORT_TEXT);
  list->InsertColumnEx(4, QStringLiteral("Drop-down"), 100, CELL_COMBO, SORT_TEXT);
  list->InsertColumnEx(5, QStringLiteral("Edit"), 90, CELL_EDIT, SORT_TEXT);
  list->InsertColumnEx(6, QStringLiteral("Progress"), 90, CELL_PROGRESS, SORT_TEXT);
  // The header can draw a sort arrow into owner-drawn items.
  list->header->SetItemFormat(0, HDF_CENTER | HDF_OWNERDRAW);
  // The sort column and arrow direction are set straight on the header. The rows keep their
  // insertion order here.
  list->header->sortColumn = 0;
  list->header->sortArrowDown = 0;

  // The first four rows are unselected and the last four selected, matching the "rows 5-8
  // selected" label. Within each half the enabled and checked pairs run true/false, true/true,
  // false/false and false/true.
  const KindRow rows[] = {
      {true, false, false, 0},   {true, true, false, 37},  {false, false, false, 100},
      {false, true, false, 150}, {true, false, true, 0},   {true, true, true, 37},
      {false, false, true, 100}, {false, true, true, 150},
  };
  int r = 0;
  for (const KindRow& k : rows) {
    list->InsertItem(r, QString::number(r + 1));
    list->SetItemText(r, 1,
                      QStringLiteral("%1, %2%3")
                          .arg(k.enabled ? QStringLiteral("enabled") : QStringLiteral("disabled"),
                               k.checked ? QStringLiteral("checked") : QStringLiteral("clear"),
                               k.selected ? QStringLiteral(", selected") : QString()));
    list->SetItemText(r, 2, QStringLiteral("Box"));
    list->SetItemText(r, 3, QStringLiteral("Option"));
    list->SetItemText(r, 4, QStringLiteral("Medium"));
    list->SetItemText(r, 5, QStringLiteral("1234"));
    list->SetItemText(r, 6, QStringLiteral("unused"));
    // The same enabled and checked flags go on all seven cells, so a row shows one state in every
    // cell kind.
    for (int c = 0; c < 7; ++c) {
      CellInfo& info = list->GetCellInfo(r, c);
      info.enabled = k.enabled ? 1 : 0;
      info.checked = k.checked ? 1 : 0;
    }
    // r % 3 cycles the three circles: rows 0, 1 and 2 get red, green and blue, and row 3 starts
    // again at red.
    list->GetCellInfo(r, 1).imageIndex = r % 3;
    // Odd rows put image 2 in the edit cell and even rows get -1, so both edit-cell layouts
    // appear.
    list->GetCellInfo(r, 5).imageIndex = (r % 2) ? 2 : -1;
    list->GetCellInfo(r, 5).validChars = QStringLiteral("0123456789");
    list->GetCellInfo(r, 3).radioGroup = 100 + r;  // each row its own group
    list->GetCellInfo(r, 4).comboItems = {QStringLiteral("Low"), QStringLiteral("Medium"),
                                          QStringLiteral("High")};
    list->GetCellInfo(r, 6).progress = k.progress;
    // With the state and the mask both LVIS_SELECTED, only the selection bit of the row changes.
    if (k.selected) list->SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
    ++r;
  }
  return list;
}

// Six centred columns with one progress column, as a job's file list has.
CListCtrlEx* MakeJobList(QWidget* parent) {
  auto* list = new CListCtrlEx(parent);
  list->extStyle |= LCX_SHOWPERCENT | LCX_SORTABLE;
  const char* headings[] = {"No.", "File name", "Size", "Estimate", "Progress", "Note"};
  const int widths[] = {40, 214, 90, 90, 90, 90};
  for (int c = 0; c < 6; ++c) {
    list->InsertColumnEx(c, QString::fromLatin1(headings[c]), widths[c],
                         c == 4 ? CELL_PROGRESS : CELL_TEXT, c == 0 ? SORT_NUMBER : SORT_TEXT);
  }
  const char* names[] = {"report.doc", "holiday photo.jpg", "budget 2024.xlsx", "notes.txt"};
  const char* sizes[] = {"12.5 KB", "3.14 MB", "88 KB", "1 bytes"};
  const unsigned progress[] = {0, 37, 100, 150};
  const char* notes[] = {"Wait", "Processing", "Complete", "Complete"};
  for (int r = 0; r < 4; ++r) {
    // Inserting at GetItemCount appends a row. Because the list starts empty, that row's index
    // equals r, which the SetItemText calls below rely on.
    list->InsertItem(list->GetItemCount(), QString::number(r + 1));
    list->SetItemText(r, 1, QString::fromLatin1(names[r]));
    list->SetItemText(r, 2, QString::fromLatin1(sizes[r]));
    // Row 0 shows the infinity sign U+221E as its estimate, and every other row a fixed time.
    list->SetItemText(r, 3, r == 0 ? QString(QChar(0x221E)) : QStringLiteral("00 : 01 : 05"));
    CellInfo& info = list->GetCellInfo(r, 4);
    // The maximum is set explicitly to 100, so the last row's 150 is over its maximum.
    info.progressMax = 100;
    info.progress = progress[r];
    list->SetItemText(r, 5, QString::fromLatin1(notes[r]));
  }
  // Index 1 is the second row, matching the "row 2 selected" label.
  list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  return list;
}

// Progress cells that show their item text instead of the percentage.
CListCtrlEx* MakeTextProgressList(QWidget* parent) {
  // LCX_SHOWPERCENT is not added here, unlike in the other two lists.
  auto* list = new CListCtrlEx(parent);
  list->InsertColumnEx(0, QStringLiteral("Item"), 120, CELL_TEXT, SORT_TEXT);
  list->InsertColumnEx(1, QStringLiteral("Bar with its own text"), 220, CELL_PROGRESS, SORT_TEXT);
  // The kind is a raw number cast to CellKind rather than one of the named kinds used in the other
  // columns.
  list->InsertColumnEx(2, QStringLiteral("Unknown kind 7"), 140, static_cast<CellKind>(7),
                       SORT_TEXT);
  const unsigned progress[] = {0, 37, 100, 150};
  for (int r = 0; r < 4; ++r) {
    // The first column states each row's progress value, for example "37 of 100", next to its bar.
    list->InsertItem(r, QStringLiteral("%1 of 100").arg(progress[r]));
    list->SetItemText(r, 1, QStringLiteral("copying part %1").arg(r + 1));
    list->SetItemText(r, 2, QStringLiteral("drawn as text"));
    list->GetCellInfo(r, 1).progress = progress[r];
  }
  list->header->SetItemFormat(1, HDF_CENTER | HDF_OWNERDRAW);
  // Header column 1 gets its sort arrow with sortArrowDown set to 1, while the kinds list uses 0.
  list->header->sortColumn = 1;
  list->header->sortArrowDown = 1;
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QString screenshot;
  const QStringList args = QApplication::arguments();
  const qsizetype at = args.indexOf(QStringLiteral("--screenshot"));
  // A screenshot is taken only when a file name follows the flag. A trailing --screenshot leaves
  // the name empty, so the window stays open.
  if (at >= 0 && at + 1 < args.size()) screenshot = args.at(at + 1);

  QWidget window;
  window.setWindowTitle(QStringLiteral("List control gallery"));
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(
      QStringLiteral("Every cell kind; rows 5-8 selected; progress 0, 37, 100, 150 of 100:")));
  auto* kinds = MakeKindsList(&window);
  // Each list's minimum height is its row count times the row height plus 40 pixels, so all its
  // rows fit.
  kinds->setMinimumHeight(8 * kinds->GetRowHeight() + 40);
  layout->addWidget(kinds);
  layout->addWidget(new QLabel(QStringLiteral("A job's file list (row 2 selected):")));
  auto* job = MakeJobList(&window);
  job->setMinimumHeight(4 * job->GetRowHeight() + 40);
  layout->addWidget(job);
  layout->addWidget(new QLabel(QStringLiteral("Progress cells without the percentage:")));
  auto* text = MakeTextProgressList(&window);
  text->setMinimumHeight(4 * text->GetRowHeight() + 40);
  layout->addWidget(text);
  window.resize(760, 560);
  window.show();
  window.activateWindow();
  // If both flags are given, --edit wins. The 50 ms timer opens the editor on row 1 (the second
  // row), in the Edit column for --edit or the Drop-down column for --combo. The timer is tied to
  // kinds, so it does not fire once that list is gone.
  if (args.contains(QStringLiteral("--edit"))) {
    QTimer::singleShot(50, kinds, [kinds] { kinds->ShowInPlaceEdit(1, 5); });
  } else if (args.contains(QStringLiteral("--combo"))) {
    QTimer::singleShot(50, kinds, [kinds] { kinds->ShowInPlaceCombo(1, 4); });
  }

  if (!screenshot.isEmpty()) {
    // The 100 ms delay is longer than the 50 ms editor timer, so an opened editor appears in the
    // picture. Capturing by reference is valid because window and screenshot outlive exec.
    QTimer::singleShot(100, &app, [&] {
      const bool saved = window.grab().save(screenshot);
      std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "saved" : "could not save",
                   qPrintable(screenshot));
      // exec returns this code, so the process ends with 0 when the picture was saved and 1 when
      // it was not.
      QApplication::exit(saved ? 0 : 1);
    });
  }
  return QApplication::exec();
}
