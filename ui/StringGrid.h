// A grid of text cells as the analysis and the readers fill it: counts, fixed rows and
// columns, column widths, row heights and per-cell drawing attributes. Reading a cell outside
// the grid gives the empty text; writing outside it is ignored.
#pragma once
#include "ui/Control.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TCellStyle {
  TColor Color = clDefault;     // background
  TColor FontColor = clDefault; // text
  bool Bold = false;
  bool Underline = false;
  bool operator==(const TCellStyle &) const = default;
};

class TStringGrid : public TControl {
public:
  explicit TStringGrid(std::string name = {}, int cols = 5, int rows = 5);

  int ColCount() const { return cols_; }
  int RowCount() const { return rows_; }
  void SetColCount(int n);
  void SetRowCount(int n);
  int FixedCols() const { return fixedCols_; }
  int FixedRows() const { return fixedRows_; }
  void SetFixedCols(int n) { fixedCols_ = n < 0 ? 0 : n; Changed(); }
  void SetFixedRows(int n) { fixedRows_ = n < 0 ? 0 : n; Changed(); }

  // The cell's text (a copy: the grid keeps its texts packed per row).
  std::string Cell(int col, int row) const;
  void SetCell(int col, int row, const std::string &text);
  // All cells of a row / of a column (empty texts where nothing was written).
  std::vector<std::string> RowTexts(int row) const;
  std::vector<std::string> ColTexts(int col) const;
  void ClearRow(int row);
  // Empties every cell; counts stay.
  void Clear();

  int DefaultColWidth() const { return defaultColWidth_; }
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultColWidth(int w);
  void SetDefaultRowHeight(int h);
  int ColWidth(int col) const;
  int RowHeight(int row) const;
  void SetColWidth(int col, int w);
  void SetRowHeight(int row, int h);

  const TCellStyle &CellStyle(int col, int row) const;
  void SetCellStyle(int col, int row, const TCellStyle &s);
  void ClearStyles();

  // The current cell and the selected rectangle (for copying).
  int Col() const { return col_; }
  int Row() const { return row_; }
  void SetCurrent(int col, int row) { col_ = col; row_ = row; Changed(); }
  struct TGridRect { int Left = 0, Top = 0, Right = 0, Bottom = 0; };
  TGridRect Selection() const { return sel_; }
  void SetSelection(TGridRect r) { sel_ = r; Changed(); }

  // Handlers a view forwards user events to.
  TNotifyEvent OnClick;
  std::function<void(TControl *, int col, int row, bool &canSelect)> OnSelectCell;
  void UserClick(int col, int row);

  // Batch many writes with one notification at the end.
  void BeginUpdate() { ++updating_; }
  void EndUpdate() { if (--updating_ <= 0) { updating_ = 0; Changed(); } }

private:
  bool inRange(int c, int r) const { return c >= 0 && r >= 0 && c < cols_ && r < rows_; }
  void notify() { if (updating_ == 0) Changed(); }
  int cols_, rows_;
  int fixedCols_ = 1, fixedRows_ = 1;
  // The texts of one row in a single buffer, so that a grid of hundreds of thousands of rows of
  // 56 mostly short or empty cells stays small: for each non-empty cell, in column order, its
  // column and the length of its text (TCellHead) followed by the text. An empty row holds nothing.
  struct TCellHead {
    std::uint32_t Col, Size;
  };
  struct TFound {
    std::size_t At;    // offset of the cell's head, or of the first cell after it when absent
    bool Present;
    TCellHead Head;
  };
  static TCellHead HeadAt(const std::string &row, std::size_t at);
  // Searches from offset `from`, the head of a cell of a lower column (or 0).
  static TFound Find(const std::string &row, int col, std::size_t from = 0);
  std::vector<std::string> texts_;
  // Where the last write ended: rows are written left to right, so the next cell of the same row
  // is searched from there. Any other change of the texts forgets it.
  int writeRow_ = -1, writeCol_ = -1;
  std::size_t writeEnd_ = 0;
  void forgetWrite() { writeRow_ = -1; }
  std::vector<std::vector<TCellStyle>> styles_; // [row][col], may be shorter
  int defaultColWidth_ = 64, defaultRowHeight_ = 24;
  std::vector<int> colWidths_, rowHeights_;
  int col_ = 1, row_ = 1;
  TGridRect sel_{1, 1, 1, 1};
  int updating_ = 0;
};

// True when a cell shows a number, and so reads best right-aligned with the decimal points of
// its column lined up: an optional sign, digits with at most one '.', an optional exponent or
// trailing '%', blanks around it; the missing-value marks "-" and " - " count too, so that they
// stand where the numbers of their column stand.
bool CellShowsNumber(std::string_view text);
