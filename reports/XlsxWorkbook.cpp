// The in-memory workbook (sheets, cells, formats, charts) and its one-pass writing to an .xlsx file with libxlsxwriter.
#include "reports/XlsxWorkbook.h"

#include "core/ReplaceFile.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cerrno>
#include <sys/statvfs.h>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

// Each attribute that `o` holds replaces this one's, and attributes `o` leaves unset are kept.
// Because the check is on whether a value is present, an explicit false Bold also overrides a true
// one.
void TXlFormat::MergeFrom(const TXlFormat &o) {
  if (o.Bold) Bold = o.Bold;
  if (o.Size) Size = o.Size;
  if (o.Color) Color = o.Color;
  if (o.NumberFormat) NumberFormat = o.NumberFormat;
}

// Any index not listed, 0 or negative included, gives 0x000000, the same as index 1.
std::uint32_t XlPaletteColor(int index) {
  switch (index) {
  case 1: return 0x000000;
  case 2: return 0xFFFFFF;
  case 3: return 0xFF0000;
  case 4: return 0x00FF00;
  case 5: return 0x0000FF;
  case 6: return 0xFFFF00;
  case 7: return 0xFF00FF;
  case 8: return 0x00FFFF;
  case 9: return 0x800000;
  case 10: return 0x008000;
  case 41: return 0x3366FF;
  default: return 0x000000;
  }
}

// Turns a one-based column into letters in bijective base 26. For example, 28 takes 27 % 26 = 1 to
// give 'B' and moves on to 27 / 26 = 1, which gives 'A', so the result is "AB". A column of 0 or
// less gives an empty string.
std::string XlColumnName(int col) {
  std::string s;
  for (; col > 0; col = (col - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (col - 1) % 26));
  return s;
}

// ---- Sheet ----

void TXlSheet::SetNumber(int row, int col, double v) {
  // operator[] makes the cell if it is absent and keeps its format. Clearing the text leaves the
  // cell holding one value only.
  TXlCell &c = cells_[{row, col}];
  c.Kind = TXlCell::TKind::Number;
  c.Number = v;
  c.Text.clear();
}

// As SetNumber: the cell is made if needed, its format kept, and the number zeroed so only the
// text counts.
void TXlSheet::SetText(int row, int col, const std::string &text) {
  TXlCell &c = cells_[{row, col}];
  c.Kind = TXlCell::TKind::Text;
  c.Text = text;
  c.Number = 0;
}

// A missing cell is not created. An existing one keeps its entry and format, so WriteSheet still
// writes it blank with that format.
void TXlSheet::Clear(int row, int col) {
  auto it = cells_.find({row, col});
  if (it == cells_.end()) return;
  it->second.Kind = TXlCell::TKind::Empty;
  it->second.Text.clear();
  it->second.Number = 0;
}

const TXlCell *TXlSheet::CellAt(int row, int col) const {
  auto it = cells_.find({row, col});
  return it == cells_.end() ? nullptr : &it->second;
}

// A text cell counts only when strtod consumes all of it. "3.5" gives 3.5, but "3.5 m" stops at
// the blank and gives 0. Missing, empty and unparsable cells give 0.
double TXlSheet::NumberAt(int row, int col) const {
  const TXlCell *c = CellAt(row, col);
  if (!c) return 0;
  if (c->Kind == TXlCell::TKind::Number) return c->Number;
  if (c->Kind == TXlCell::TKind::Text && !c->Text.empty()) {
    char *end = nullptr;
    const double v = std::strtod(c->Text.c_str(), &end);
    if (end && *end == '\0') return v;
  }
  return 0;
}

// Inserts an entry when the cell has none, so a format can be set before any value.
TXlFormat &TXlSheet::CellFormat(int row, int col) { return cells_[{row, col}].Format; }

// The range is inclusive; a firstCol above lastCol sets nothing.
void TXlSheet::SetColumnWidth(int firstCol, int lastCol, double width) {
  for (int c = firstCol; c <= lastCol; ++c) widths_[c] = width;
}

// Merging in the order column, row, cell lets the later, narrower setting win for each attribute
// it sets.
TXlFormat TXlSheet::EffectiveFormat(int row, int col) const {
  TXlFormat f;
  if (auto it = columnFormats_.find(col); it != columnFormats_.end()) f.MergeFrom(it->second);
  if (auto it = rowFormats_.find(row); it != rowFormats_.end()) f.MergeFrom(it->second);
  if (const TXlCell *c = CellAt(row, col)) f.MergeFrom(c->Format);
  return f;
}

// ---- Workbook ----

TXlSheet &TXlWorkbook::AddSheet(const std::string &name) {
  // sheets_ is a deque, so the reference returned here stays valid when more sheets are added
  // later.
  sheets_.emplace_back(name);
  return sheets_.back();
}

namespace {

// One libxlsxwriter format per distinct set of attributes.
class TFormatCache {
public:
  explicit TFormatCache(lxw_workbook *wb) : wb_(wb) {}
  // A format with no attribute set gives nullptr, so the cell takes the library's default.
  // Otherwise an equal format already made is reused by a linear search, so each distinct set of
  // attributes becomes one workbook format.
  lxw_format *Get(const TXlFormat &f) {
    if (!f.Bold && !f.Size && !f.Color && !f.NumberFormat) return nullptr;
    for (auto &[key, fmt] : formats_)
      if (key == f) return fmt;
    lxw_format *fmt = workbook_add_format(wb_);
    if (f.Bold && *f.Bold) format_set_bold(fmt);
    if (f.Size) format_set_font_size(fmt, *f.Size);
    if (f.Color) format_set_font_color(fmt, *f.Color);
    if (f.NumberFormat) format_set_num_format(fmt, f.NumberFormat->c_str());
    formats_.emplace_back(f, fmt);
    return fmt;
  }

private:
  lxw_workbook *wb_;
  std::vector<std::pair<TXlFormat, lxw_format *>> formats_;
};

// "c3:o3" into zero-based first and last row and column.
bool ParseRange(const std::string &cells, lxw_row_t &r0, lxw_col_t &c0, lxw_row_t &r1, lxw_col_t &c1) {
  // Letters build the column in base 26 and '$' signs are skipped. For example, "c3" gives column
  // 3 and row 3, stored as 2 and 2; "$AB$10" gives 27 and 9. A cell fails without letters or
  // without anything after them.
  const auto cell = [](const std::string &s, lxw_row_t &r, lxw_col_t &c) {
    std::size_t i = 0;
    int col = 0;
    while (i < s.size() && (std::isalpha(static_cast<unsigned char>(s[i])) || s[i] == '$')) {
      if (s[i] != '$') col = col * 26 + (std::toupper(static_cast<unsigned char>(s[i])) - 'A' + 1);
      ++i;
    }
    if (i < s.size() && s[i] == '$') ++i;
    if (col == 0 || i >= s.size()) return false;
    r = static_cast<lxw_row_t>(std::atoi(s.c_str() + i) - 1);
    c = static_cast<lxw_col_t>(col - 1);
    return true;
  };
  // Only a two-cell range is accepted; a single cell such as "A1" fails.
  const auto colon = cells.find(':');
  if (colon == std::string::npos) return false;
  return cell(cells.substr(0, colon), r0, c0) && cell(cells.substr(colon + 1), r1, c1);
}

// 72 points and 96 pixels to the inch give 4/3, so 360 pt is 480 px.
double PointsToPixels(double pt) { return pt * 4.0 / 3.0; }

void WriteSeries(lxw_chart *chart, const TXlChart &c, const TXlSeries &s) {
  // Values or categories whose range does not parse are left out, and the series is still added.
  lxw_chart_series *series = chart_add_series(chart, nullptr, nullptr);
  lxw_row_t r0, r1;
  lxw_col_t c0, c1;
  if (ParseRange(s.Values.Cells, r0, c0, r1, c1))
    chart_series_set_values(series, s.Values.Sheet.c_str(), r0, c0, r1, c1);
  if (s.Categories && ParseRange(s.Categories->Cells, r0, c0, r1, c1))
    chart_series_set_categories(series, s.Categories->Sheet.c_str(), r0, c0, r1, c1);
  if (!s.Name.empty()) chart_series_set_name(series, s.Name.c_str());

  lxw_chart_line line{};
  // A hidden line wins. Otherwise a line is set only when a colour or width is given, with colour
  // 0 or width 0.75 filling in the one missing.
  if (s.LineNone) {
    line.none = LXW_TRUE;
    chart_series_set_line(series, &line);
  } else if (s.LineColor || s.LineWidth) {
    line.color = s.LineColor.value_or(0);
    line.width = static_cast<float>(s.LineWidth.value_or(0.75));
    line.dash_type = LXW_CHART_LINE_DASH_SOLID;
    chart_series_set_line(series, &line);
  }
  // A scatter series with a marker colour but no named marker gets automatic markers, so that the
  // colour has a marker to outline.
  if (s.Marker == "none")
    chart_series_set_marker_type(series, LXW_CHART_MARKER_NONE);
  else if (s.Marker == "x")
    chart_series_set_marker_type(series, LXW_CHART_MARKER_X);
  else if (c.Kind == TXlChart::TKind::Scatter && s.MarkerColor)
    chart_series_set_marker_type(series, LXW_CHART_MARKER_AUTOMATIC);
  if (s.MarkerColor) {
    lxw_chart_line ml{};
    ml.color = *s.MarkerColor;
    chart_series_set_marker_line(series, &ml);
  }
  if (s.MarkerFillNone) {
    lxw_chart_fill mf{};
    mf.none = LXW_TRUE;
    chart_series_set_marker_fill(series, &mf);
  }
  // PointMarkerColors maps point index to colour, and its last key sizes the list. With colours
  // only at point 2, points 0 and 1 stay zeroed and keep the series' look.
  if (!s.PointMarkerColors.empty()) {
    // Points are given in order up to the last coloured one; the others keep the series' look.
    const int last = s.PointMarkerColors.rbegin()->first;
    std::vector<lxw_chart_point> points(static_cast<std::size_t>(last) + 1);
    std::vector<lxw_chart_fill> fills(points.size());
    std::vector<lxw_chart_line> lines(points.size());
    std::vector<lxw_chart_point *> list;
    for (std::size_t i = 0; i < points.size(); ++i) {
      auto it = s.PointMarkerColors.find(static_cast<int>(i));
      if (it != s.PointMarkerColors.end()) {
        // Only the marker's outline takes the colour, as the series' own markers have no fill.
        fills[i].none = LXW_TRUE;
        lines[i].color = it->second;
        points[i].fill = &fills[i];
        points[i].line = &lines[i];
      }
      list.push_back(&points[i]);
    }
    // The library's point list ends with a null entry.
    list.push_back(nullptr);
    chart_series_set_points(series, list.data());
  }
}

void WriteAxis(lxw_chart_axis *axis, const TXlAxis &a) {
  if (!a.Title.empty()) chart_axis_set_name(axis, a.Title.c_str());
  if (a.Min) chart_axis_set_min(axis, *a.Min);
  if (a.Max) chart_axis_set_max(axis, *a.Max);
  if (!a.NumberFormat.empty()) chart_axis_set_num_format(axis, a.NumberFormat.c_str());
  if (a.LabelsLow) chart_axis_set_label_position(axis, LXW_CHART_AXIS_LABEL_POSITION_LOW);
  // Gridlines are always set, shown or hidden, and dotted grey lines are set only when they are
  // shown.
  chart_axis_major_gridlines_set_visible(axis, a.MajorGridlines ? LXW_TRUE : LXW_FALSE);
  if (a.MajorGridlines && a.GridlinesDotted) {
    lxw_chart_line l{};
    l.dash_type = LXW_CHART_LINE_DASH_ROUND_DOT;
    l.color = 0x808080;
    chart_axis_major_gridlines_set_line(axis, &l);
  }
  // One font size serves both the axis numbers and its title.
  if (a.FontSize) {
    lxw_chart_font f{};
    f.size = *a.FontSize;
    chart_axis_set_num_font(axis, &f);
    chart_axis_set_name_font(axis, &f);
  }
}

void WriteChart(lxw_workbook *wb, lxw_worksheet *ws, const TXlChart &c) {
  // Any kind other than Line is drawn as a scatter with straight lines.
  const uint8_t type = c.Kind == TXlChart::TKind::Line ? LXW_CHART_LINE : LXW_CHART_SCATTER_STRAIGHT;
  lxw_chart *chart = workbook_add_chart(wb, type);
  for (const TXlSeries &s : c.Series) WriteSeries(chart, c, s);
  if (!c.Title.empty()) chart_title_set_name(chart, c.Title.c_str());
  WriteAxis(chart->x_axis, c.CategoryAxis);
  WriteAxis(chart->y_axis, c.ValueAxis);
  if (c.LegendBottom) chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
  if (c.LegendFontSize) {
    lxw_chart_font f{};
    f.size = *c.LegendFontSize;
    chart_legend_set_font(chart, &f);
  }
  if (c.PlotAreaNoFill) {
    lxw_chart_fill f{};
    f.none = LXW_TRUE;
    chart_plotarea_set_fill(chart, &f);
  }
  lxw_chart_options opt{};
  // The scale is the size in pixels over the library's default chart of 480 x 288 pixels. For
  // example, a width of 360 pt gives 480 px and a scale of 1.0.
  opt.x_scale = PointsToPixels(c.Width) / 480.0;
  opt.y_scale = PointsToPixels(c.Height) / 288.0;
  // Row and Col are one-based and are written zero-based, as the library's cells are.
  worksheet_insert_chart_opt(ws, static_cast<lxw_row_t>(c.Row - 1), static_cast<lxw_col_t>(c.Col - 1), chart, &opt);
}

void WriteSheet(lxw_workbook *wb, const TXlSheet &s, TFormatCache &formats) {
  lxw_worksheet *ws = workbook_add_worksheet(wb, s.Name.c_str());
  // The library gives no sheet for a name it refuses, and the error names the sheet.
  if (!ws) throw EXlWriteError("The sheet name \"" + s.Name + "\" is not allowed");
  if (s.Zoom) worksheet_set_zoom(ws, static_cast<uint16_t>(*s.Zoom));
  if (s.Landscape) worksheet_set_landscape(ws);
  lxw_row_t r0, r1;
  lxw_col_t c0, c1;
  // A print area that does not parse is left out without an error.
  if (!s.PrintArea.empty() && ParseRange(s.PrintArea, r0, c0, r1, c1)) worksheet_print_area(ws, r0, c0, r1, c1);

  // Columns: width and format; a column with a format but no width keeps the default width.
  std::vector<int> cols;
  // The union of width and format columns, sorted and unique, gives each column one
  // worksheet_set_column call carrying both.
  for (const auto &[c, w] : s.ColumnWidths()) cols.push_back(c);
  for (const auto &[c, f] : s.ColumnFormats()) cols.push_back(c);
  std::sort(cols.begin(), cols.end());
  cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
  for (int c : cols) {
    auto w = s.ColumnWidths().find(c);
    auto f = s.ColumnFormats().find(c);
    worksheet_set_column(ws, static_cast<lxw_col_t>(c - 1), static_cast<lxw_col_t>(c - 1),
                         w != s.ColumnWidths().end() ? w->second : LXW_DEF_COL_WIDTH,
                         f != s.ColumnFormats().end() ? formats.Get(f->second) : nullptr);
  }
  for (const auto &[r, f] : s.RowFormats())
    worksheet_set_row(ws, static_cast<lxw_row_t>(r - 1), LXW_DEF_ROW_HEIGHT, formats.Get(f));

  for (const auto &[pos, cell] : s.Cells()) {
    const auto row = static_cast<lxw_row_t>(pos.first - 1);
    const auto col = static_cast<lxw_col_t>(pos.second - 1);
    // Every cell is written with its merged column, row and cell format. An empty cell is written
    // only when a format applies.
    lxw_format *fmt = formats.Get(s.EffectiveFormat(pos.first, pos.second));
    switch (cell.Kind) {
    case TXlCell::TKind::Number: worksheet_write_number(ws, row, col, cell.Number, fmt); break;
    case TXlCell::TKind::Text: worksheet_write_string(ws, row, col, cell.Text.c_str(), fmt); break;
    case TXlCell::TKind::Empty:
      if (fmt) worksheet_write_blank(ws, row, col, fmt);
      break;
    }
  }
  for (const TXlChart &c : s.Charts) WriteChart(wb, ws, c);
}

} // namespace

namespace {

// Why the library could not write the workbook, in words the user knows: the library only says
// "Zip generic error", so the system's reason is taken, and a full folder is named as such.
EXlWriteError WorkbookFailure(const std::string &path, int error, const std::string &library) {
  // `path` lies inside the private folder, so its parent's parent is the temporary folder, which
  // is named to the user.
  const std::string folder = fs::path(path).parent_path().parent_path().string();
  struct statvfs space {};
  // The folder counts as full on ENOSPC, or when statvfs reports no blocks free for the user.
  const bool full = error == ENOSPC || (statvfs(folder.c_str(), &space) == 0 && space.f_bavail == 0);
  if (full)
    return EXlWriteError(folder, folder + ": the temporary folder is full; the report was not written",
                         folder + ": den tillfälliga mappen är full; rapporten skrevs inte");
  // The system's reason is used when errno was set by the close; otherwise the library's own text
  // is used.
  const std::string reason = error ? std::strerror(error) : library;
  return EXlWriteError(folder, folder + ": the report cannot be written in the temporary folder (" + reason + ")",
                       folder + ": rapporten kan inte skrivas i den tillfälliga mappen (" + reason + ")");
}

// The workbook written by libxlsxwriter to `path`, a file no one else can reach.
void WriteWorkbookTo(const std::deque<TXlSheet> &sheets, const std::string &path) {
  lxw_workbook *wb = workbook_new(path.c_str());
  if (!wb) throw EXlWriteError("Could not create \"" + path + "\"");
  // Any exception closes the workbook, which also frees it, before it passes on.
  try {
    TFormatCache formats(wb);
    for (const TXlSheet &s : sheets) WriteSheet(wb, s, formats);
    if (!sheets.empty()) {
      // The report opens on the first sheet with A1 selected.
      lxw_worksheet *first = workbook_get_worksheet_by_name(wb, sheets.front().Name.c_str());
      if (first) {
        worksheet_activate(first);
        worksheet_set_selection(first, 0, 0, 0, 0);
      }
    }
  } catch (...) {
    workbook_close(wb);
    throw;
  }
  // errno is cleared first so that a non-zero value afterwards comes from the close, where the
  // file is actually written.
  errno = 0;
  const lxw_error err = workbook_close(wb);
  const int error = errno;
  if (err != LXW_NO_ERROR) throw WorkbookFailure(path, error, lxw_strerror(err));
}

// A folder of the user's own in the temporary folder, removed with everything in it when it goes.
class TPrivateFolder {
public:
  // mkdtemp fills in the Xs and creates the folder for the user alone. On failure the error names
  // the temporary folder with the system's reason.
  TPrivateFolder() {
    std::string pattern = TemporaryFolder() + "/ardolin-xlsx-XXXXXX";
    if (!mkdtemp(pattern.data())) {
      const std::string folder = TemporaryFolder(), reason = std::strerror(errno);
      throw EXlWriteError(folder, folder + ": the report cannot be written in the temporary folder (" + reason + ")",
                          folder + ": rapporten kan inte skrivas i den tillfälliga mappen (" + reason + ")");
    }
    path_ = pattern;
  }
  // The removal reports through `ec` and never throws, so an error already on its way is not
  // replaced. The deleted copies keep the folder removed only once.
  ~TPrivateFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TPrivateFolder(const TPrivateFolder &) = delete;
  TPrivateFolder &operator=(const TPrivateFolder &) = delete;
  const std::string &Path() const { return path_; }

private:
  std::string path_;
};

} // namespace

// The folder outlives the write and the read and is removed on return or exception. A read that
// stops short of the end throws rather than returning part of the workbook.
std::string TXlWorkbook::XlsxBytes() const {
  // libxlsxwriter writes only to a named file: that file lives in a folder of the user's own, so
  // no one can put a link in its place, and is read back whole.
  TPrivateFolder folder;
  const std::string path = folder.Path() + "/workbook.xlsx";
  WriteWorkbookTo(sheets_, path);
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) throw EXlWriteError("Could not read back the workbook written");
  return bytes;
}

// The whole workbook is made before the target is touched. An EReplaceFileError becomes an
// EXlWriteError with the target and both language messages, so callers catch one type.
void TXlWorkbook::WriteXlsx(const std::string &path) const {
  const std::string bytes = XlsxBytes();
  try {
    ReplaceFile(path, bytes);
  } catch (const EXlWriteError &) {
    throw;
  } catch (const EReplaceFileError &e) {
    throw EXlWriteError(e.Target(), e.Message(false), e.Message(true));
  }
}

std::string WriteTemporaryWorkbook(const TXlWorkbook &wb, const std::string &stem) {
  // The file goes into the temporary folder under a name made from the stem, a hyphen and ".xlsx",
  // and WriteNewFile's result is returned.
  return WriteNewFile(TemporaryFolder(), stem + "-", ".xlsx", wb.XlsxBytes());
}

namespace {
// Function-local statics are made on first use, so the opener and the list exist before any caller
// needs them.
TWorkbookOpener &Opener() {
  static TWorkbookOpener opener;
  return opener;
}
std::vector<std::string> &Unopened() {
  static std::vector<std::string> paths;
  return paths;
}
} // namespace

void SetWorkbookOpener(TWorkbookOpener opener) { Opener() = std::move(opener); }

// Without an opener, paths are kept in order for WorkbooksOpenedWithoutOpener. An opener set later
// does not open paths already kept.
void OpenWorkbookFile(const std::string &path) {
  if (Opener())
    Opener()(path);
  else
    Unopened().push_back(path);
}

const std::vector<std::string> &WorkbooksOpenedWithoutOpener() { return Unopened(); }
