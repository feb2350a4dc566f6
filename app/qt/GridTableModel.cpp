// The Qt table model of one string grid: cells, colours and fonts.
#include "app/qt/GridTableModel.h"

#include "app/qt/QtConvert.h"

#include <QFont>
#include <QMetaObject>

TGridTableModel::TGridTableModel(TStringGrid &grid, QObject *parent)
    : QAbstractTableModel(parent), grid_(grid), rows_(grid.RowCount()), cols_(grid.ColCount()) {
  subscription_ = grid_.Subscribe([this] { refresh_.Ask(); });
}

TGridTableModel::~TGridTableModel() { grid_.Unsubscribe(subscription_); }

int TGridTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }
int TGridTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : cols_; }

QVariant TGridTableModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid()) return {};
  const int col = index.column(), row = index.row();
  switch (role) {
  case Qt::DisplayRole:
    // The view shows a tool tip where the text does not fit its column.
    return QStr(grid_.Cell(col, row));
  case Qt::TextAlignmentRole: {
    // Numbers stand right-aligned, so that their decimal points line up down a column; headers,
    // row labels and words read from the left.
    const bool fixed = col < grid_.FixedCols() || row < grid_.FixedRows();
    const bool number = !fixed && CellShowsNumber(grid_.Cell(col, row));
    return QVariant::fromValue(Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
  }
  case Qt::BackgroundRole: {
    const TCellStyle &s = grid_.CellStyle(col, row);
    if (s.Color != clDefault) return QColorOf(s.Color);
    if (col < grid_.FixedCols() || row < grid_.FixedRows()) return QColorOf(clBtnFace);
    return {};
  }
  case Qt::ForegroundRole: {
    const TCellStyle &s = grid_.CellStyle(col, row);
    if (s.FontColor != clDefault) return QColorOf(s.FontColor);
    return {};
  }
  case Qt::FontRole: {
    const TCellStyle &s = grid_.CellStyle(col, row);
    if (!s.Bold && !s.Underline) return {};
    QFont f;
    f.setBold(s.Bold);
    f.setUnderline(s.Underline);
    return f;
  }
  default:
    return {};
  }
}

Qt::ItemFlags TGridTableModel::flags(const QModelIndex &index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant TGridTableModel::headerData(int, Qt::Orientation, int) const { return {}; }

void TGridTableModel::Refresh() {
  if (rows_ != grid_.RowCount() || cols_ != grid_.ColCount()) {
    beginResetModel();
    rows_ = grid_.RowCount();
    cols_ = grid_.ColCount();
    endResetModel();
  } else if (rows_ > 0 && cols_ > 0) {
    emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
  }
  emit LayoutMayHaveChanged();
}
