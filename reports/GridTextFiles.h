// Small routines on string grids: writing a grid to a text file, appending its data rows to
// one, emptying a rectangle of cells and summing the numbers of a rectangle.
#pragma once
#include "ui/StringGrid.h"

#include <stdexcept>
#include <string>

// A text file that cannot be created, opened or written. what() names the file and the cause.
class EInOutError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Creates the file (or empties it) and writes every row, row 0 first. Each cell is followed by
// the separator; lines end with CR LF; text goes out as Windows-1252. Throws EInOutError.
void SaveGridToTextFile(const TStringGrid &grid, const std::string &fileName, const std::string &separator);
// Rows `firstRow` to the last as SaveGridToTextFile writes them: the bytes of a text file.
std::string GridRowsText(const TStringGrid &grid, int firstRow, const std::string &separator);
// Appends rows 1 to the last (not the heading row) to an existing file. Throws EInOutError,
// also when the file does not exist.
void AppendGridRowsToTextFile(const TStringGrid &grid, const std::string &fileName, const std::string &separator);
// Empties every cell of the rectangle; nothing when last < first. Counts are not changed, and
// cells outside the grid are left alone.
void ClearGridRange(TStringGrid &grid, int firstCol, int firstRow, int lastCol, int lastRow);
// Sum of the rectangle's cells in single precision, column by column; empty cells add 0. The
// first non-empty cell that is no number makes the result 0. An empty rectangle gives 0.
float SumGridRange(const TStringGrid &grid, int firstCol, int firstRow, int lastCol, int lastRow);
