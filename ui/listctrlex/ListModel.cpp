#include "ui/listctrlex/ListModel.h"

#include <QModelIndexList>

#include <algorithm>
#include <cassert>

namespace ListCtrlEx {

namespace {
const QString kEmpty;

Qt::Alignment AlignmentOfFormat(int format) {
  switch (format & 3) {
    case 1:
      return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}
}  // namespace

ListModel::ListModel(QObject* parent) : QAbstractTableModel(parent) {}

int ListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !validCell(index.row(), index.column())) return {};
  if (role == Qt::DisplayRole) return text(index.row(), index.column());
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(
        AlignmentOfFormat(columns_[static_cast<std::size_t>(index.column())].format));
  return {};
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  const Column& c = columns_[static_cast<std::size_t>(section)];
  switch (role) {
    case Qt::DisplayRole:
      return c.heading;
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(AlignmentOfFormat(c.headerFormat));
    case HeaderFormatRole:
      return c.headerFormat;
    default:
      return {};
  }
}

bool ListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                              int role) {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return false;
  Column& c = columns_[static_cast<std::size_t>(section)];
  if (role == Qt::DisplayRole || role == Qt::EditRole) {
    c.heading = value.toString();
  } else if (role == HeaderFormatRole) {
    c.headerFormat = value.toInt();
  } else {
    return false;
  }
  Q_EMIT headerDataChanged(Qt::Horizontal, section, section);
  return true;
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

int ListModel::insertColumnAt(int index, const QString& heading, int format, int headerFormat) {
  index = std::clamp(index, 0, columnCount());
  beginInsertColumns({}, index, index);
  columns_.insert(columns_.begin() + index, Column{heading, format, headerFormat});
  for (Row& r : rows_) r.texts.insert(index, QString());
  endInsertColumns();
  return index;
}

bool ListModel::removeColumnAt(int index) {
  if (index < 0 || index >= columnCount()) return false;
  beginRemoveColumns({}, index, index);
  columns_.erase(columns_.begin() + index);
  for (Row& r : rows_) r.texts.removeAt(index);
  endRemoveColumns();
  return true;
}

int ListModel::columnFormat(int column) const {
  assert(column >= 0 && column < columnCount());
  return columns_[static_cast<std::size_t>(column)].format;
}

int ListModel::insertRowAt(int index, const QString& text) {
  index = std::clamp(index, 0, rowCount());
  beginInsertRows({}, index, index);
  Row row;
  row.texts.resize(static_cast<qsizetype>(columns_.size()));
  if (!columns_.empty()) row.texts[0] = text;
  rows_.insert(rows_.begin() + index, std::move(row));
  endInsertRows();
  return index;
}

int ListModel::appendRows(const std::vector<QStringList>& texts, const std::vector<qintptr>& data) {
  const int first = rowCount();
  if (texts.empty()) return first;
  beginInsertRows({}, first, first + static_cast<int>(texts.size()) - 1);
  for (std::size_t k = 0; k < texts.size(); ++k) {
    Row row;
    row.texts = texts[k].mid(0, static_cast<qsizetype>(columns_.size()));
    row.texts.resize(static_cast<qsizetype>(columns_.size()));
    row.data = k < data.size() ? data[k] : 0;
    rows_.push_back(std::move(row));
  }
  endInsertRows();
  return first;
}

bool ListModel::removeRowAt(int index) {
  if (index < 0 || index >= rowCount()) return false;
  beginRemoveRows({}, index, index);
  rows_.erase(rows_.begin() + index);
  endRemoveRows();
  return true;
}

void ListModel::removeAllRows() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

bool ListModel::validCell(int row, int column) const {
  return row >= 0 && row < rowCount() && column >= 0 && column < columnCount();
}

const QString& ListModel::text(int row, int column) const {
  if (!validCell(row, column)) return kEmpty;
  return rows_[static_cast<std::size_t>(row)].texts[column];
}

bool ListModel::setText(int row, int column, const QString& text) {
  if (!validCell(row, column)) return false;
  QString& slot = rows_[static_cast<std::size_t>(row)].texts[column];
  if (slot == text) return true;
  slot = text;
  const QModelIndex i = index(row, column);
  Q_EMIT dataChanged(i, i, {Qt::DisplayRole});
  return true;
}

qintptr ListModel::rowData(int row) const {
  if (row < 0 || row >= rowCount()) return 0;
  return rows_[static_cast<std::size_t>(row)].data;
}

bool ListModel::setRowData(int row, qintptr data) {
  if (row < 0 || row >= rowCount()) return false;
  rows_[static_cast<std::size_t>(row)].data = data;
  return true;
}

void ListModel::permuteRows(const std::vector<int>& order) {
  assert(order.size() == rows_.size());
  Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

  std::vector<int> newPosition(order.size());
  std::vector<Row> reordered;
  reordered.reserve(rows_.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const auto old = static_cast<std::size_t>(order[i]);
    newPosition[old] = static_cast<int>(i);
    reordered.push_back(std::move(rows_[old]));
  }
  rows_ = std::move(reordered);

  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& i : from)
    to.append(index(newPosition[static_cast<std::size_t>(i.row())], i.column()));
  changePersistentIndexList(from, to);

  Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace ListCtrlEx
