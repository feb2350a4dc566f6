#include "app/qt/GridView.h"

#include "app/qt/Bindings.h"
#include "app/qt/QtConvert.h"

#include <QHeaderView>

#include <algorithm>

TGridView::TGridView(TStringGrid &grid, QWidget *parent) : QTableView(parent), model_(new TGridTableModel(grid, this)) {
  setObjectName(QStr(grid.Name));
  // A small font, as the original grids had (MS Sans Serif 8 pt, about 5 pixels a character).
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);
  widthScale_ = std::max(1.0, fontMetrics().averageCharWidth() / 5.0);
  setModel(model_);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(8);
  horizontalHeader()->setMinimumSectionSize(1);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setGridStyle(Qt::SolidLine);
  connect(this, &QTableView::clicked, this, [this](const QModelIndex &i) {
    if (i.isValid()) RunUserEvent([this, &i] { model_->Grid().UserClick(i.column(), i.row()); });
  });
  connect(model_, &TGridTableModel::LayoutMayHaveChanged, this, &TGridView::ApplyLayout);
  ApplyLayout();
}

// The grids' sizes are given for the small dialog font of the original window; this font is
// wider, so widths grow with it (a 1-pixel spacer column stays 1 pixel) and rows get at least
// the height of a line of text.
int TGridView::colPixels(int designWidth) const {
  if (designWidth <= 2) return designWidth;
  return static_cast<int>(designWidth * widthScale_ + 0.5);
}

int TGridView::rowPixels(int designHeight) const { return std::max(designHeight, fontMetrics().height() + 2); }

void TGridView::ApplyLayout() {
  const TStringGrid &g = model_->Grid();
  QHeaderView *h = horizontalHeader();
  QHeaderView *v = verticalHeader();
  for (int c = 0; c < g.ColCount(); ++c) {
    const int w = colPixels(g.ColWidth(c));
    if (h->sectionSize(c) != w) h->resizeSection(c, w);
  }
  // Rows that all have one height (a data grid of many thousand rows set row by row) take it as
  // the header's default size, which sizes them all at once; only rows of another height are
  // sized one by one, since sizing every row of a large grid takes seconds.
  const int rows = g.RowCount();
  const int common = rows > 0 ? g.RowHeight(0) : g.DefaultRowHeight();
  bool uniform = true;
  for (int r = 1; r < rows && uniform; ++r) uniform = g.RowHeight(r) == common;
  const int base = rowPixels(uniform ? common : g.DefaultRowHeight());
  v->setDefaultSectionSize(base);
  if (!uniform) {
    for (int r = 0; r < rows; ++r) {
      const int hgt = rowPixels(g.RowHeight(r));
      if (hgt != base && v->sectionSize(r) != hgt) v->resizeSection(r, hgt);
    }
  }
  setEnabled(g.Enabled());
  if (!g.Visible()) hide();
  else if (isHidden() && parentWidget()) show();
}
