// The texts of the copy and print commands, built from the grids as they show: every menu
// command writes each cell followed by a TAB, the grids' popup copy a TAB before each cell, and
// every line ends with a single CR (no LF), so that the text pastes into a spreadsheet.
#pragma once
#include "ui/StringGrid.h"

#include <string>
#include <vector>

class TFormMain;

// The mark the result grids show for a missing value.
inline constexpr const char *kMissingCellMark = " - ";

// One row: every cell followed by a TAB (a missing-value mark written empty when asked).
std::string CellsTabAfter(const TStringGrid &g, int row, bool blankMissing = false);
// Rows `fromRow` to the last, each as CellsTabAfter and a CR.
std::string RowsTabAfter(const TStringGrid &g, int fromRow, bool blankMissing = false);
// Rows from row 0, each cell written as TAB + cell, each row ending in CR (the popup copy).
std::string RowsTabBefore(const TStringGrid &g);
// The file list block: for every row from 1 to the last (the empty last row too), cells 0, 1
// and 2 each followed by a TAB, then cell 3 and a CR.
std::string FileBlock(const TStringGrid &files);
// A data-grid header as printed: characters 6 to 15 (counted from 1) removed, so "Status
// (M1-M2)" prints as "Statu"; counted in characters, not bytes.
std::string PrintedHeader(const std::string &header);
// The files open in the window (as their paths were given), which no printout may go into.
std::vector<std::string> OpenFileNames(const TFormMain &f);
