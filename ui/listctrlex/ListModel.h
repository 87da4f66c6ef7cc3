#pragma once
// The rows and columns of a report list: a text per cell, one datum per row,
// a heading, format and header format per column.
#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

namespace ListCtrlEx {

// Model role that carries a column's header format (HDF_* bits).
inline constexpr int HeaderFormatRole = Qt::UserRole + 1;

class ListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                     int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Inserts a column at index (clamped to the column count); returns it.
  int insertColumnAt(int index, const QString& heading, int format, int headerFormat);
  bool removeColumnAt(int index);
  int columnFormat(int column) const;

  // Inserts a row at index (clamped to the row count) with the text of
  // column 0; returns its index.
  int insertRowAt(int index, const QString& text);
  // Appends rows, each with its cell texts (missing ones empty) and datum,
  // in one insertion: a view lays itself out once for the lot, not once
  // per row. Returns the index of the first.
  int appendRows(const std::vector<QStringList>& texts, const std::vector<qintptr>& data);
  bool removeRowAt(int index);
  void removeAllRows();

  const QString& text(int row, int column) const;  // empty outside the grid
  bool setText(int row, int column, const QString& text);
  qintptr rowData(int row) const;
  bool setRowData(int row, qintptr data);

  // Rearranges the rows: the row at order[i] moves to position i. Persistent
  // indexes (selection, current item) move with their rows.
  void permuteRows(const std::vector<int>& order);

 private:
  struct Column {
    QString heading;
    int format = 0;
    int headerFormat = 0;
  };
  struct Row {
    QStringList texts;  // one per column
    qintptr data = 0;
  };

  bool validCell(int row, int column) const;

  std::vector<Column> columns_;
  std::vector<Row> rows_;
};

}  // namespace ListCtrlEx
