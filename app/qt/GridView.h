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
  // The grid's own font size in pixels (the data grid is drawn larger than the others).
  void SetPixelFont(int pixels);
  // Columns as wide as their texts need, not the design's widths: for grids that must show
  // whole beside others in a laptop's window.
  void SetFitToText(bool fit);
  // The widest a column grows to show its values; a longer value shows whole as a tool tip.
  void SetMaxFittedWidth(int pixels);

  // A model width or height in the view's pixels.
  int colPixels(int designWidth) const;
  int rowPixels(int designHeight) const;
  // The width a column needs to show the whole text of its fixed cells (headers and row
  // labels); the design width is only a minimum.
  int headerPixels(int col) const;
  // The pixels a cell's text needs, padding included.
  int textPixels(const QString &text) const;
  // Values are measured in a column's first kFittedRows rows.
  static constexpr int kFittedRows = 200;
  static constexpr int kMaxFittedWidth = 320;
  // The narrowest a column fitted to its texts gets, so that an empty column can still be seen.
  static constexpr int kMinFittedWidth = 24;

protected:
  bool viewportEvent(QEvent *event) override;

private:
  int cellPadding() const;
  TGridTableModel *model_;
  double widthScale_ = 1.0;
  bool fitToText_ = false;
  int maxFittedWidth_ = kMaxFittedWidth;
};
