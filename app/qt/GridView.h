// A table view of one string grid: column widths, row heights, visibility and the current
// cell follow the grid; a click on a cell goes to the grid as the user's click.
#pragma once
#include "app/qt/GridTableModel.h"

#include <QTableView>

#include <vector>

class TGridView : public QTableView {
  Q_OBJECT
public:
  explicit TGridView(TStringGrid &grid, QWidget *parent = nullptr);
  TGridTableModel *GridModel() const { return model_; }
  // Applies sizes and visibility from the grid (also done after each burst of changes).
  void ApplyLayout();
  // The grid's own font size in pixels (the data grid is drawn larger than the others).
  void SetPixelFont(int pixels);
  // Columns as wide as their texts need, not the design's widths: for grids that must show
  // whole beside others in a laptop's window.
  void SetFitToText(bool fit);
  // A thin grip row above the columns by which the user widens or narrows a column (on by
  // default; off for grids sized to show whole without it).
  void SetColumnGrips(bool on);

  // A model width or height in the view's pixels.
  int colPixels(int designWidth) const;
  int rowPixels(int designHeight) const;
  // The width a column needs to show the whole text of its fixed cells (headers and row
  // labels); the design width is only a minimum.
  int headerPixels(int col) const;
  // The pixels a cell's text needs, padding included.
  int textPixels(const QString &text) const;
  // Values are measured in a column's first kFittedRows rows, and a column is as wide as its
  // longest text there (names, dates and versions are told apart by their ends).
  static constexpr int kFittedRows = 200;
  // The height of the grip row above the columns.
  static constexpr int kGripHeight = 7;
  // The narrowest a column fitted to its texts gets, so that an empty column can still be seen.
  static constexpr int kMinFittedWidth = 24;

protected:
  bool viewportEvent(QEvent *event) override;

private:
  int cellPadding() const;
  TGridTableModel *model_;
  double widthScale_ = 1.0;
  bool fitToText_ = false;
  // The widths last set from the grid: a column the user has widened keeps its width.
  std::vector<int> appliedWidths_;
};
