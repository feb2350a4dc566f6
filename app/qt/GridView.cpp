// The table view of one string grid: column widths, row heights, current cell.
#include "app/qt/GridView.h"

#include "app/qt/Bindings.h"
#include "app/qt/QtConvert.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

#include <algorithm>
#include <string>
#include <unordered_map>

TGridView::TGridView(TStringGrid &grid, QWidget *parent) : QTableView(parent), model_(new TGridTableModel(grid, this)) {
  setObjectName(QStr(grid.Name));
  // A small font, as the original grids had (MS Sans Serif 8 pt, about 5 pixels a character).
  setModel(model_);
  // The grid's own header row holds the column captions; the table's header is only the grip
  // row by which a column is widened.
  horizontalHeader()->setFixedHeight(kGripHeight);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(8);
  horizontalHeader()->setMinimumSectionSize(1);
  // Every row of a grid has one height (set in ApplyLayout).
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setGridStyle(Qt::SolidLine);
  connect(this, &QTableView::clicked, this, [this](const QModelIndex &i) {
    if (i.isValid()) RunUserEvent([this, &i] { model_->Grid().UserClick(i.column(), i.row()); });
  });
  connect(model_, &TGridTableModel::LayoutMayHaveChanged, this, &TGridView::ApplyLayout);
  // A small font, as the original grids had (MS Sans Serif 8 pt, about 5 pixels a character).
  SetPixelFont(11);
}

void TGridView::SetPixelFont(int pixels) {
  QFont f = font();
  f.setPixelSize(pixels);
  setFont(f);
  widthScale_ = std::max(1.0, fontMetrics().averageCharWidth() / 5.0);
  ApplyLayout();
}

void TGridView::SetFitToText(bool fit) {
  fitToText_ = fit;
  ApplyLayout();
}

void TGridView::SetColumnGrips(bool on) { horizontalHeader()->setVisible(on); }

namespace {

// Measures the texts of one pass over a grid: the font's metrics and the cell padding are read
// once, and a text met again (a date, a species, a zero down a column) is not shaped again.
class TTextWidths {
public:
  TTextWidths(const QFontMetrics &metrics, int padding) : metrics_(metrics), padding_(padding) {}
  int operator()(const std::string &text) {
    if (text.empty()) return 0;
    const auto found = known_.find(text);
    if (found != known_.end()) return found->second;
    const int w = metrics_.horizontalAdvance(QStr(text)) + padding_;
    known_.emplace(text, w);
    return w;
  }

private:
  QFontMetrics metrics_;
  int padding_;
  std::unordered_map<std::string, int> known_;
};

int HeaderPixels(const TStringGrid &g, int col, TTextWidths &width) {
  int need = 0;
  if (col < g.FixedCols()) {
    for (int r = 0; r < g.RowCount(); ++r) need = std::max(need, width(g.Cell(col, r)));
  } else {
    for (int r = 0; r < g.FixedRows() && r < g.RowCount(); ++r) need = std::max(need, width(g.Cell(col, r)));
  }
  return need;
}

// The first rows stand for the rest: a grid of many thousand rows is never read whole here.
int ValuePixels(const TStringGrid &g, int col, TTextWidths &width) {
  int need = 0;
  const int rows = std::min(g.RowCount(), TGridView::kFittedRows);
  for (int r = g.FixedRows(); r < rows; ++r) need = std::max(need, width(g.Cell(col, r)));
  return need;
}

} // namespace

int TGridView::cellPadding() const {
  // The cell's text margins on both sides and the grid line.
  return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 3;
}

int TGridView::textPixels(const QString &text) const {
  if (text.isEmpty()) return 0;
  return fontMetrics().horizontalAdvance(text) + cellPadding();
}

int TGridView::headerPixels(int col) const {
  TTextWidths width(fontMetrics(), cellPadding());
  return HeaderPixels(model_->Grid(), col, width);
}

bool TGridView::viewportEvent(QEvent *event) {
  // A cell whose text does not fit shows it whole as a tool tip; a cell that fits shows none.
  if (event->type() == QEvent::ToolTip) {
    auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex i = indexAt(help->pos());
    const QString text = i.isValid() ? i.data(Qt::DisplayRole).toString() : QString();
    if (!text.isEmpty() && textPixels(text) > columnWidth(i.column()))
      QToolTip::showText(help->globalPos(), text, viewport(), visualRect(i));
    else
      QToolTip::hideText();
    return true;
  }
  return QTableView::viewportEvent(event);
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
  // Rows share the lowest height the grid asks for (rows added later keep the default height
  // in the model, and a ragged grid reads badly), never less than a line of text.
  int design = g.RowCount() > 0 ? g.RowHeight(0) : g.DefaultRowHeight();
  for (int r = 1; r < g.RowCount(); ++r) design = std::min(design, g.RowHeight(r));
  const int rowHeight = rowPixels(design);
  // Rows are never sized one by one: the header's default size sizes them all at once, where
  // sizing every row of a data grid of many thousand rows takes seconds.
  if (v->defaultSectionSize() != rowHeight) v->setDefaultSectionSize(rowHeight);
  // Widths from the design are minimums: a header or row label is never cut, nor a value in the
  // first rows (file names, dates, objects); the view scrolls sideways instead. A column the
  // design hides (0 to 2 pixels wide) stays hidden, and one the user has widened keeps its width
  // until its texts need more.
  TTextWidths width(fontMetrics(), cellPadding());
  appliedWidths_.resize(static_cast<std::size_t>(std::max(0, g.ColCount())), -1);
  for (int c = 0; c < g.ColCount(); ++c) {
    const int designWidth = g.ColWidth(c);
    int w = designWidth;
    if (designWidth > 2) {
      w = std::max(fitToText_ ? kMinFittedWidth : colPixels(designWidth), HeaderPixels(g, c, width));
      w = std::max(w, ValuePixels(g, c, width));
    }
    int &applied = appliedWidths_[static_cast<std::size_t>(c)];
    const int shown = h->sectionSize(c);
    const bool userSized = applied >= 0 && shown != applied && designWidth > 2;
    if (userSized && shown >= w) continue;
    if (shown != w) h->resizeSection(c, w);
    applied = w;
  }
  setEnabled(g.Enabled());
  if (!g.Visible()) hide();
  else if (isHidden() && parentWidget()) show();
}
