// Where the lines of a printed result text go on the pages. Each line is split at its TABs into
// cells; consecutive lines with the same number of cells are one table whose columns share tab
// stops. The type shrinks for a wide table, but never below a readable least size: the columns
// that still do not fit continue on the following pages, each page repeating the table's first
// column, as spreadsheets print wide tables. A table headed by a row of column names prints it
// again at the top of every page it goes on to. The text of every cell stays as it was built.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The page and the type, in the printer's units. Widths of text are measured at ReferenceSize
// and scale with the type size.
struct TPrintedTextMetrics {
  double PageWidth = 0;
  double PageHeight = 0;
  double ReferenceSize = 9;                         // points
  std::function<double(const std::string &)> Width; // a text's width at ReferenceSize
  double LineSpacing = 0;                           // at ReferenceSize
  double Ascent = 0;                                // at ReferenceSize
};

struct TPrintedCell {
  double X = 0;
  double Baseline = 0;
  std::string Text;
};

struct TPrintedPage {
  std::vector<TPrintedCell> Cells;
};

struct TPrintedTextLayout {
  double PointSize = 0;
  std::vector<TPrintedPage> Pages;
};

// The type size tried first, and the least size ever printed.
inline constexpr double kPrintedTextPointSize = 9;
inline constexpr double kLeastPrintedTextPointSize = 7;

// Lays out a text whose lines each end in a CR. Empty cells are not placed; every page holds at
// least one line. `headerLines` (counted from 0) are the lines that head their table, each the
// first line of one; a header is never left at the foot of a page without a row under it.
TPrintedTextLayout LayOutPrintedText(const std::string &crText, const TPrintedTextMetrics &m,
                                     const std::vector<std::size_t> &headerLines = {});
