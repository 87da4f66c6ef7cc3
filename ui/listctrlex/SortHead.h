#pragma once
// The list's header: drawn by the style, except items whose header format
// carries HDF_OWNERDRAW, which DrawItem paints with a sort arrow.
#include <QHeaderView>

#include <cstdint>

namespace ListCtrlEx {

class CListCtrlExSortHead : public QHeaderView {
  Q_OBJECT
 public:
  explicit CListCtrlExSortHead(QWidget* parent = nullptr);
  ~CListCtrlExSortHead() override;

  std::int32_t sortColumn = -1;    // column that shows the arrow; -1 none
  std::int32_t sortArrowDown = 0;  // 0 arrow points up, other down

  // Header format of an item (HDF_* bits); false when there is no such item.
  bool SetItemFormat(int section, int format);
  int GetItemFormat(int section) const;

  // Paints one owner-drawn item; pressed is the item's pressed state.
  void DrawItem(QPainter& painter, const QRect& rect, int section, bool pressed) const;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int pressedSection_ = -1;
};

}  // namespace ListCtrlEx
