// One table model per string grid: it shows the grid's cells with their colours and fonts and
// follows the grid's change notifications. It holds no cell of its own.
#pragma once
#include "app/qt/QueuedCall.h"
#include "ui/StringGrid.h"

#include <QAbstractTableModel>

class TGridTableModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TGridTableModel(TStringGrid &grid, QObject *parent = nullptr);
  ~TGridTableModel() override;

  TStringGrid &Grid() const { return grid_; }

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  // The grid's captions stand in its own header row: the table's header shows no text.
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Brings the model in line with the grid now (normally done once per burst of changes).
  void Refresh();

signals:
  // Counts, column widths, row heights, visibility or the current cell may have changed.
  void LayoutMayHaveChanged();

private:
  TStringGrid &grid_;
  int subscription_ = 0;
  int rows_ = 0, cols_ = 0;
  // Many cells are written one by one; the view catches up once the burst is over.
  TQueuedCall refresh_{this, [this] { Refresh(); }};
};
