// A workbook held in memory as the Excel reports build it (sheets, cells, formats, page setup,
// line and scatter charts), written in one pass to an .xlsx file with libxlsxwriter. Rows and
// columns count from 1 as the spreadsheet shows them (A = 1); sizes are in points.
#pragma once
#include "core/ReplaceFile.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A workbook that cannot be written; what() names the file and the cause in English, Message in
// the user's language.
class EXlWriteError : public EReplaceFileError {
public:
  explicit EXlWriteError(const std::string &english) : EReplaceFileError("", english, english) {}
  EXlWriteError(const std::string &target, const std::string &english, const std::string &swedish)
      : EReplaceFileError(target, english, swedish) {}
};

// Font and number attributes of a cell, a row or a column; unset attributes inherit.
struct TXlFormat {
  std::optional<bool> Bold;
  std::optional<double> Size;
  std::optional<std::uint32_t> Color; // 0xRRGGBB
  std::optional<std::string> NumberFormat;
  // Later settings win over earlier ones.
  void MergeFrom(const TXlFormat &o);
  bool operator==(const TXlFormat &) const = default;
};

// The spreadsheet's default colour palette by index (1 black, 2 white, 3 red, 5 blue, 10 green,
// 41 light blue ...); an unknown index is black.
std::uint32_t XlPaletteColor(int index);

struct TXlCell {
  enum class TKind { Empty, Number, Text };
  TKind Kind = TKind::Empty;
  double Number = 0;
  std::string Text;
  TXlFormat Format;
};

// A range of one sheet, as "C3:O3" (the chart series refer to the sheet they are placed on).
struct TXlRange {
  std::string Sheet;
  std::string Cells;
};

struct TXlSeries {
  std::string Name;
  TXlRange Values;
  std::optional<TXlRange> Categories; // X values of a scatter chart, labels of a line chart
  // Line: none, or a colour and a width; markers: a style name ("none", "x", "automatic"), a
  // foreground colour, no fill; single points may have their own marker colour (index from 0).
  bool LineNone = false;
  std::optional<std::uint32_t> LineColor;
  std::optional<double> LineWidth;
  std::string Marker = "automatic";
  std::optional<std::uint32_t> MarkerColor;
  bool MarkerFillNone = false;
  std::map<int, std::uint32_t> PointMarkerColors;
};

struct TXlAxis {
  std::string Title;
  std::optional<double> Min, Max;
  std::string NumberFormat;
  bool LabelsLow = false;
  bool MajorGridlines = true;
  bool GridlinesDotted = false;
  std::optional<double> FontSize; // tick labels and axis title
};

struct TXlChart {
  enum class TKind { Line, Scatter };
  TKind Kind = TKind::Line;
  std::string Title;
  std::vector<TXlSeries> Series;
  TXlAxis CategoryAxis, ValueAxis;
  bool LegendBottom = false;
  std::optional<double> LegendFontSize;
  bool PlotAreaNoFill = false;
  // Top-left corner at the top of Row and the left of Col, size in points.
  int Row = 1, Col = 1;
  double Width = 360, Height = 216;
};

class TXlSheet {
public:
  explicit TXlSheet(std::string name) : Name(std::move(name)) {}
  std::string Name;

  void SetNumber(int row, int col, double v);
  void SetText(int row, int col, const std::string &text);
  void Clear(int row, int col);
  // The value as the sheet would give it back: a number, a text that reads as a number, else 0.
  double NumberAt(int row, int col) const;
  const TXlCell *CellAt(int row, int col) const;
  TXlFormat &CellFormat(int row, int col);
  TXlFormat &ColumnFormat(int col) { return columnFormats_[col]; }
  TXlFormat &RowFormat(int row) { return rowFormats_[row]; }
  void SetColumnWidth(int firstCol, int lastCol, double width);

  std::optional<double> Zoom;
  bool Landscape = false;
  std::string PrintArea; // "$A$1:$S$22"
  std::vector<TXlChart> Charts;

  // The format a cell shows: its column's, then its row's, then its own attributes.
  TXlFormat EffectiveFormat(int row, int col) const;
  const std::map<std::pair<int, int>, TXlCell> &Cells() const { return cells_; }
  const std::map<int, double> &ColumnWidths() const { return widths_; }
  const std::map<int, TXlFormat> &ColumnFormats() const { return columnFormats_; }
  const std::map<int, TXlFormat> &RowFormats() const { return rowFormats_; }

private:
  std::map<std::pair<int, int>, TXlCell> cells_; // (row, col)
  std::map<int, double> widths_;
  std::map<int, TXlFormat> columnFormats_, rowFormats_;
};

class TXlWorkbook {
public:
  // Sheets stay where they are when more are added.
  TXlSheet &AddSheet(const std::string &name);
  std::deque<TXlSheet> &Sheets() { return sheets_; }
  const std::deque<TXlSheet> &Sheets() const { return sheets_; }
  // The bytes of the .xlsx file. Throws EXlWriteError.
  std::string XlsxBytes() const;
  // Writes the whole workbook over `path` through ReplaceFile: replaced whole or not at all.
  // Throws EXlWriteError, naming the file and the reason where the file could not be replaced.
  void WriteXlsx(const std::string &path) const;

private:
  std::deque<TXlSheet> sheets_;
};

// "A".."Z", "AA".. for a column number from 1.
std::string XlColumnName(int col);

// Writes the workbook to a new file "<stem>-<random>.xlsx" of the user's temporary folder, created
// exclusively (never over a file or a link someone put there) and readable by the user alone;
// returns its path.
std::string WriteTemporaryWorkbook(const TXlWorkbook &wb, const std::string &stem);

// Opens a written workbook in the user's spreadsheet program. The program installs the
// desktop's opener; without one the paths are only collected (tests, the dump tool).
using TWorkbookOpener = std::function<void(const std::string &path)>;
void SetWorkbookOpener(TWorkbookOpener opener);
void OpenWorkbookFile(const std::string &path);
const std::vector<std::string> &WorkbooksOpenedWithoutOpener();
