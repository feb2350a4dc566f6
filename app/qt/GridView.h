// A table view of one string grid: column widths, row heights, visibility and the current
// cell follow the grid; a click on a cell goes to the grid as the user's click.
#pragma once
#include "app/qt/GridTableModel.h"

#include <QTableView>

class TGridView : public QTableView {
  Q_OBJECT
public:
  explicit TGridView(TStringGrid &grid, QWidget *parent = nullptr);
  TGridTableModel *GridModel() const { return model_; }
  // Applies sizes and visibility from the grid (also done after each burst of changes).
  void ApplyLayout();

  // A model width or height in the view's pixels.
  int colPixels(int designWidth) const;
  int rowPixels(int designHeight) const;

private:
  TGridTableModel *model_;
  double widthScale_ = 1.0;
};
