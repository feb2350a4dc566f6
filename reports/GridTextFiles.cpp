// Grids as text files: writing a grid or appending its data rows, emptying and summing a rectangle of cells.
#include "reports/GridTextFiles.h"

#include "core/Numbers.h"
#include "core/TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
  void operator()(std::FILE *f) const { if (f) std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string IoMessage(const char *action, const std::string &fileName, int err) {
  return std::string("Cannot ") + action + " file \"" + fileName + "\": " + std::strerror(err);
}

// One grid row as a line: every cell followed by the separator, then CR LF.
std::string GridLine(const TStringGrid &grid, int row, const std::string &separator) {
  std::string line;
  for (int c = 0; c < grid.ColCount(); ++c) {
    line += grid.Cell(c, row);
    line += separator;
  }
  line += "\r\n";
  return line;
}

void WriteRows(std::FILE *f, const TStringGrid &grid, int firstRow, const std::string &separator,
               const std::string &fileName) {
  for (int r = firstRow; r < grid.RowCount(); ++r) {
    const std::string bytes = Utf8ToWindows1252(GridLine(grid, r, separator));
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
      throw EInOutError(IoMessage("write", fileName, errno));
  }
}

// The part of a rectangle that lies inside the grid; cells outside it read as empty, so
// clamping changes no result and keeps huge bounds from looping for ever.
void ClampToGrid(const TStringGrid &grid, int &firstCol, int &firstRow, int &lastCol, int &lastRow) {
  if (firstCol < 0) firstCol = 0;
  if (firstRow < 0) firstRow = 0;
  if (lastCol > grid.ColCount() - 1) lastCol = grid.ColCount() - 1;
  if (lastRow > grid.RowCount() - 1) lastRow = grid.RowCount() - 1;
}

void CloseChecked(FilePtr &f, const std::string &fileName) {
  std::FILE *raw = f.release();
  if (std::fclose(raw) != 0) throw EInOutError(IoMessage("write", fileName, errno));
}

} // namespace

std::string GridRowsText(const TStringGrid &grid, int firstRow, const std::string &separator) {
  std::string text;
  for (int r = std::max(firstRow, 0); r < grid.RowCount(); ++r) text += Utf8ToWindows1252(GridLine(grid, r, separator));
  return text;
}

void SaveGridToTextFile(const TStringGrid &grid, const std::string &fileName, const std::string &separator) {
  FilePtr f(std::fopen(fileName.c_str(), "wb"));
  if (!f) throw EInOutError(IoMessage("create", fileName, errno));
  WriteRows(f.get(), grid, 0, separator, fileName);
  CloseChecked(f, fileName);
}

void AppendGridRowsToTextFile(const TStringGrid &grid, const std::string &fileName, const std::string &separator) {
  // "r+b" fails on a missing file, as appending to a file that does not exist must.
  FilePtr f(std::fopen(fileName.c_str(), "r+b"));
  if (!f) throw EInOutError(IoMessage("open", fileName, errno));
  if (std::fseek(f.get(), 0, SEEK_END) != 0) throw EInOutError(IoMessage("open", fileName, errno));
  WriteRows(f.get(), grid, 1, separator, fileName);
  CloseChecked(f, fileName);
}

void ClearGridRange(TStringGrid &grid, int firstCol, int firstRow, int lastCol, int lastRow) {
  if (lastCol < firstCol || lastRow < firstRow) return;
  ClampToGrid(grid, firstCol, firstRow, lastCol, lastRow);
  grid.BeginUpdate();
  for (int c = firstCol; c <= lastCol; ++c)
    for (int r = firstRow; r <= lastRow; ++r) grid.SetCell(c, r, std::string());
  grid.EndUpdate();
}

float SumGridRange(const TStringGrid &grid, int firstCol, int firstRow, int lastCol, int lastRow) {
  float sum = 0;
  if (lastCol < firstCol || lastRow < firstRow) return 0;
  ClampToGrid(grid, firstCol, firstRow, lastCol, lastRow);
  for (int c = firstCol; c <= lastCol; ++c)
    for (int r = firstRow; r <= lastRow; ++r) {
      const std::string &text = grid.Cell(c, r);
      if (text.empty()) continue;
      Extended v = 0;
      if (!TryStrToFloat(text, v)) return 0;
      sum = static_cast<float>(static_cast<Extended>(sum) + v);
    }
  return sum;
}
