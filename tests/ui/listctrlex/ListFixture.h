#pragma once
// Helpers shared by the list control tests: a list with known colours and
// columns, and a recorder of its signals in the order they come.
#include "ui/listctrlex/ListCtrlEx.h"

#include <QImage>
#include <QPalette>
#include <QStringList>

#include <vector>

namespace ListCtrlExTest {

using namespace ListCtrlEx;

// Fixed colours, so pixels can be checked whatever the style.
inline QPalette TestPalette() {
  QPalette p;
  p.setColor(QPalette::Base, QColor(255, 255, 255));
  p.setColor(QPalette::Text, QColor(0, 0, 0));
  p.setColor(QPalette::Highlight, QColor(0, 0, 128));
  p.setColor(QPalette::HighlightedText, QColor(255, 255, 254));
  p.setColor(QPalette::Button, QColor(212, 208, 200));
  p.setColor(QPalette::Link, QColor(0, 102, 204));
  p.setColor(QPalette::Light, QColor(250, 250, 250));
  p.setColor(QPalette::Dark, QColor(128, 128, 128));
  return p;
}

// A list with the given column kinds (each 80 pixels wide, centred) and
// rows whose column 0 reads 1, 2, 3...; rows 17 pixels high.
inline void Fill(CListCtrlEx& list, const std::vector<CellKind>& kinds, int rows) {
  list.setPalette(TestPalette());
  list.SetRowHeight(17);
  for (int c = 0; c < static_cast<int>(kinds.size()); ++c)
    list.InsertColumnEx(c, QStringLiteral("C%1").arg(c), 80, kinds[static_cast<std::size_t>(c)],
                        c == 0 ? SORT_NUMBER : SORT_TEXT);
  for (int r = 0; r < rows; ++r) list.InsertItem(r, QString::number(r + 1));
}

// Records every notification of a list as one line, in order.
class SignalLog : public QObject {
 public:
  explicit SignalLog(CListCtrlEx& list) {
    auto pos = [this](const char* name) {
      return [this, name](CListCtrlEx*, const CellPos& p) {
        lines << QStringLiteral("%1 %2,%3").arg(QLatin1String(name)).arg(p.row).arg(p.column);
      };
    };
    auto check = [this](const char* name) {
      return [this, name](CListCtrlEx*, const CellCheckInfo& i) {
        lines << QStringLiteral("%1 %2,%3,%4")
                     .arg(QLatin1String(name))
                     .arg(i.row)
                     .arg(i.column)
                     .arg(i.state);
      };
    };
    connect(&list, &CListCtrlEx::WM_LCX_CLICK, this, pos("CLICK"));
    connect(&list, &CListCtrlEx::WM_LCX_DBLCLK, this, pos("DBLCLK"));
    connect(&list, &CListCtrlEx::WM_LCX_RCLICK, this, pos("RCLICK"));
    connect(&list, &CListCtrlEx::WM_LCX_BEGINEDIT, this, pos("BEGINEDIT"));
    connect(&list, &CListCtrlEx::WM_LCX_CHECKCHANGED, this, check("CHECKCHANGED"));
    connect(&list, &CListCtrlEx::WM_LCX_CHECKCLICKED, this, check("CHECKCLICKED"));
    connect(&list, &CListCtrlEx::WM_LCX_ENDEDIT, this, [this](int id, const EndEditInfo& i) {
      lines
          << QStringLiteral("ENDEDIT %1 %2,%3 \"%4\"").arg(id).arg(i.row).arg(i.column).arg(i.text);
    });
  }
  QStringList lines;
};

}  // namespace ListCtrlExTest
