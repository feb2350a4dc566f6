// The two Excel reports (overview with alarms and charts; operator-selected against random stems) built as workbooks.
#include "reports/ExcelReports.h"

#include "core/ClassDeviation.h"
#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/Selection.h"
#include "ui/Progress.h"

#include <cmath>
#include <cstdlib>

namespace {

// Palette indexes handed to XlPaletteColor for series, markers and the red alarm marks.
constexpr int kRed = 3, kBlue = 5, kGreen = 10, kLightBlue = 41;
// Column A of the data sheets: bold, with the font colour value 2 (a near black).
constexpr std::uint32_t kColumnAColor = 0x020000;

// The class analysis of a report leaves the user's last class result as it was.
class TKeepClassResult {
public:
  // Copies the user's class result by value when the report starts. Each CalcClassDeviation run in
  // WriteFitRows overwrites m.ClassResult.
  explicit TKeepClassResult(TMainKtrFun &m) : m_(m), saved_(m.ClassResult) {}
  // Restores the saved result on every way out of the report function, including an exception
  // thrown while the workbook is built.
  ~TKeepClassResult() { m_.ClassResult = saved_; }
  // Copying is deleted so that only one object restores the saved result, and only once.
  TKeepClassResult(const TKeepClassResult &) = delete;
  TKeepClassResult &operator=(const TKeepClassResult &) = delete;

private:
  TMainKtrFun &m_;
  TInterval saved_;
};

void Bold(TXlFormat &f) { f.Bold = true; }

// The look the overview and the period sheets share: a bold first column of headings beside a
// column of row names `nameWidth` wide, narrow period columns, and a larger bold title row.
void SummarySheetLayout(TXlSheet &s, double nameWidth) {
  // Columns 3 to 15 are the thirteen period columns that PeriodChart reads as C to O.
  s.Zoom = 95;
  s.SetColumnWidth(1, 1, 9);
  Bold(s.ColumnFormat(1));
  s.SetColumnWidth(2, 2, nameWidth);
  s.SetColumnWidth(3, 15, 6);
  Bold(s.RowFormat(1));
  s.RowFormat(1).Size = 12;
  Bold(s.RowFormat(2));
}

// A value the original typed into a cell as text: the spreadsheet reads a number from it. Whole
// numbers of more than 15 digits (stem numbers) would lose digits as numbers, so they stay texts.
void PutTyped(TXlSheet &s, int row, int col, const std::string &text) {
  // Only the digits count towards the 15-digit limit, so a leading minus sign is dropped for the
  // check. For example, "-1234567890123456" has 16 digits and stays text.
  const std::string digits = text.size() > 0 && text[0] == '-' ? text.substr(1) : text;
  // A long string that holds anything but digits, such as "1234567890123456.5", falls through to
  // the number attempt below.
  if (digits.size() > 15 && digits.find_first_not_of("0123456789") == std::string::npos) {
    s.SetText(row, col, text);
    return;
  }
  // "12.5" becomes the number 12.5. "Värde saknas" or an empty text fails the conversion and is
  // stored as text.
  Extended v = 0;
  if (TryStrToFloat(text, v))
    s.SetNumber(row, col, static_cast<double>(v));
  else
    s.SetText(row, col, text);
}

std::string Settings(const TExcelReportContext &ctx, const char *dimWord) {
  // dimWord carries its own trailing ", ". With "Diameter, " the line reads "Inställningar:
  // Diameter, <species>, <begin> - <end>", taking the period from the selection criteria.
  return std::string("Inställningar: ") + dimWord + ctx.SpcsText + ", " + DateToStr(ctx.M.SelCrit.BeginDate) + " - " +
         DateToStr(ctx.M.SelCrit.EndDate);
}

// The common top of a data or fit sheet.
void DataSheetTop(TXlSheet &s, const TExcelReportContext &ctx, const char *dimWord) {
  // The print area covers rows 1 to 22, where the title lines and the charts placed at row 3 sit.
  // The data rows from 23 down are left out of the printout.
  s.PrintArea = "$A$1:$S$22";
  s.Landscape = true;
  s.RowFormat(1).Size = 12;
  s.SetText(1, 1, Settings(ctx, dimWord));
  s.SetText(2, 1, "Symboler: Tall = röd, gran = blå");
}

void DataSheetColumns(TXlSheet &s) {
  // Numbers 1 to 10 go into column A, rows 26 to 35. The row writers run after this call, so they
  // overwrite these cells wherever their own rows reach column A.
  for (int i = 1; i <= 10; ++i) s.SetText(25 + i, 1, IntToStr(i));
  Bold(s.ColumnFormat(1));
  s.ColumnFormat(1).Color = kColumnAColor;
  s.SetColumnWidth(3, 24, 6);
  Bold(s.RowFormat(23));
  Bold(s.RowFormat(24));
}

// A stem counts when three checks pass. A species of 0 or less accepts any species. Otherwise the
// stem must match it, pass StemSelected, and have exactly the requested stem type.
bool StemTaken(TMainKtrFun &m, int f, int s, Integer spcs, Integer stmType) {
  const TXXStm &stem = m.FileIDs[static_cast<std::size_t>(f)].stm[static_cast<std::size_t>(s)];
  if (spcs > 0 && spcs != stem.Spcs) return false;
  if (!StemSelected(m, f, s)) return false;
  return stem.StmType == stmType;
}

// Rows of the compared values of one stem kind from row 25 down: machine and operator,
// machine minus operator, or a comment instead of the difference.
enum class TRowDim { Diameter, Length, Volume };

// Writes columns o+1 to o+7 of one block. One running row counter covers every file and stem from
// row 25 down with no upper bound, while the charts read only to row 1025.
void WriteDataRows(TXlSheet &sheet, TExcelReportContext &ctx, Integer stmType, int o, TRowDim dim) {
  TMainKtrFun &m = ctx.M;
  int row = 25;
  // Files are taken from index 1 to HighFile inclusive.
  for (int f = 1; f <= m.HighFile(); ++f) {
    const TXXFileID &file = m.FileIDs[static_cast<std::size_t>(f)];
    for (int s = 0; s < static_cast<int>(file.stm.size()); ++s) {
      if (!StemTaken(m, f, s, ctx.Spcs, stmType)) continue;
      const TXXStm &stem = file.stm[static_cast<std::size_t>(s)];
      const int nLogs = LogCount(stem);
      for (int k = 0; k < nLogs; ++k) {
        const TXXLog &log = stem.Log[static_cast<std::size_t>(k)];
        // A log is rejected only when it is both in error and excluded.
        const bool rejected = log.LogError && log.LogExcl;
        const auto put = [&](const std::string &mch, const std::string &ctr, const std::string &diff, bool missing) {
          PutTyped(sheet, row, o + 1, IntToStr(stem.StmNo));
          PutTyped(sheet, row, o + 2, IntToStr(log.LogID));
          PutTyped(sheet, row, o + 3, IntToStr(stem.Spcs));
          PutTyped(sheet, row, o + 4, mch);
          PutTyped(sheet, row, o + 5, ctr);
          // A missing operator value writes the comment and skips the difference cell. That cell
          // keeps whatever it held, such as the 0 seeded at row 25.
          if (missing)
            sheet.SetText(row, o + 7, "Värde saknas");
          else
            PutTyped(sheet, row, o + 6, diff);
          // The rejection comment goes into the same cell as "Värde saknas" and replaces it, and
          // any difference written just before is cleared.
          if (rejected) {
            sheet.SetText(row, o + 7, "Förkastad stock");
            sheet.Clear(row, o + 6);
          }
          ++row;
        };
        switch (dim) {
        case TRowDim::Diameter: {
          // One row per operator point, then the top; a point past the machine's array reads 0.
          for (int p = 0; p <= log.NoObsCtr; ++p) {
            const bool top = p == log.NoObsCtr;
            const Integer mch = top ? log.MchToDiam : PointAt(log.MchDiam, p);
            const Integer ctr = top ? log.CtrToDiam : PointAt(log.CtrDiam, p);
            put(IntToStr(mch), IntToStr(ctr), IntToStr(mch - ctr), ctr < 1);
          }
          break;
        }
        case TRowDim::Length:
          put(IntToStr(log.MchToLen), IntToStr(log.CtrToLen), IntToStr(log.MchToLen - log.CtrToLen), log.CtrToLen < 1);
          break;
        case TRowDim::Volume: {
          // The check is written as !(CtrVol > 0), so zero, negative and NaN volumes all count as
          // missing. The division below therefore never uses a zero divisor.
          const bool missing = !(log.CtrVol > 0);
          // The difference is a percentage of the operator's volume. For example, machine 0.52 and
          // operator 0.50 give 0.02 * 100 / 0.50 = 4.
          const Single diff = log.MchVol - log.CtrVol;
          put(FloatToStr(log.MchVol), FloatToStr(log.CtrVol),
              missing ? std::string() : FloatToStr(static_cast<Single>(diff * 100 / log.CtrVol)), missing);
          break;
        }
        }
      }
    }
  }
}

// Best-fit rows from row 25: each class with values as a flat step from its start to the
// next class start; xCol, xCol + 1 and (with counts) xCol + 2.
void WriteFitRows(TXlSheet &sheet, TMainKtrFun &m, Integer outlier, Integer width, Integer dim, Integer spcs,
                  Integer stmType, Integer ctrlType, Integer method, int xCol, bool withCounts) {
  Integer len = width;
  // This call replaces m.ClassResult, which the loop below reads and which TKeepClassResult later
  // restores.
  CalcClassDeviation(m, outlier, len, 0, dim, spcs, stmType, ctrlType, "All", method);
  const TInterval &cr = m.ClassResult;
  int row = 25;
  // Class c spans Classes[c] to Classes[c + 1]. The bound c + 2 < size leaves out the last
  // boundary pair. With Classes {100, 150, 200, 250}, only c = 0 and c = 1 are written.
  for (std::size_t c = 0; c + 2 < cr.Classes.size(); ++c) {
    const Integer n = c < cr.MeanN.size() ? cr.MeanN[c] : 0;
    // Classes without observations are skipped, so the step line jumps over gaps instead of
    // dropping to 0.
    if (n <= 0) continue;
    const double y = c < cr.MeanDiff.size() ? cr.MeanDiff[c] : 0;
    // Each kept class gives two rows with the same y, one at each end of the class. For example,
    // class 0 with mean difference 1.5 gives (100, 1.5) and (150, 1.5).
    for (int step = 0; step < 2; ++step) {
      sheet.SetNumber(row, xCol, cr.Classes[c + static_cast<std::size_t>(step)]);
      sheet.SetNumber(row, xCol + 1, y);
      if (withCounts) sheet.SetNumber(row, xCol + 2, n);
      ++row;
    }
  }
}

// A range is addressed by sheet name plus cell text, so the charts point into the sheet they are
// placed on.
TXlRange On(const TXlSheet &s, const char *cells) { return {s.Name, cells}; }

// The common look of the report's charts.
void FrameChart(TXlChart &c, const char *title, const char *categoryTitle) {
  c.Title = title;
  c.CategoryAxis.Title = categoryTitle;
  c.CategoryAxis.LabelsLow = true;
  c.LegendBottom = true;
}

void Place(TXlChart &c, int row, int col, double width, double height) {
  c.Row = row;
  c.Col = col;
  c.Width = width;
  c.Height = height;
}

// A scatter chart of one stem kind's differences over the operator's values, spruce points in
// blue, with the best-fit step line on the diameter and length sheets.
TXlChart DataChart(const TXlSheet &s, bool random, const char *seriesName, bool withFit) {
  // The random block sits at o = 0, with operator values in E, differences in F, species in C and
  // fit in J:K. The operator-selected block sits at o = 13, using R, S, P and W:X.
  TXlChart c;
  c.Kind = TXlChart::TKind::Scatter;
  TXlSeries values;
  values.Name = seriesName;
  values.Values = On(s, random ? "f25:f1025" : "s25:s1025");
  values.Categories = On(s, random ? "e25:e1025" : "r25:r1025");
  values.LineNone = true;
  values.Marker = "x";
  values.MarkerFillNone = true;
  values.MarkerColor = XlPaletteColor(random ? kRed : kLightBlue);
  const int speciesCol = random ? 3 : 16, diffCol = random ? 6 : 19;
  // Marker colours are indexed by position in the series, so row r is point r - 25. Only species 2
  // rows with a non-empty difference cell turn blue.
  for (int r = 25; r <= 1025; ++r) {
    const TXlCell *diff = s.CellAt(r, diffCol);
    if (s.NumberAt(r, speciesCol) == 2 && diff && diff->Kind != TXlCell::TKind::Empty)
      values.PointMarkerColors[r - 25] = XlPaletteColor(kBlue);
  }
  c.Series.push_back(values);
  if (withFit) {
    TXlSeries fit;
    fit.Name = "Anpassn";
    fit.Values = On(s, random ? "k25:k100" : "x25:x100");
    fit.Categories = On(s, random ? "j25:j100" : "w25:w100");
    fit.LineColor = XlPaletteColor(kGreen);
    fit.LineWidth = 2.0;
    fit.Marker = "none";
    c.Series.push_back(fit);
  }
  // Values outside -40 to 40 fall outside the plot.
  c.ValueAxis.Min = -40;
  c.ValueAxis.Max = 40;
  c.ValueAxis.GridlinesDotted = true;
  c.CategoryAxis.MajorGridlines = false;
  c.PlotAreaNoFill = true;
  FrameChart(c, random ? "Avvikelse (maskin - förare) slumpade träd" : "Avvikelse (maskin - förare) förarvalda träd",
             "Förare (M1)");
  Place(c, 3, random ? 1 : 10, 310, 250);
  return c;
}

// A line chart over the period columns C to O with the headings of row 2.
TXlChart PeriodChart(const TXlSheet &s, std::vector<std::pair<const char *, const char *>> series) {
  TXlChart c;
  c.Kind = TXlChart::TKind::Line;
  // Every series shares the period headings in C2:O2 as categories, so each series range must also
  // span 13 cells, C to O.
  for (const auto &[name, cells] : series) {
    TXlSeries x;
    x.Name = name;
    x.Values = On(s, cells);
    x.Categories = On(s, "c2:o2");
    c.Series.push_back(x);
  }
  return c;
}

} // namespace

TXlWorkbook ExcelReport(TExcelReportContext &ctx) {
  TKeepClassResult keep(ctx.M);
  TXlWorkbook wb;
  // The data sheets are reached below by index (i + 1), which depends on this order of AddSheet
  // calls.
  TXlSheet &ov = wb.AddSheet("Översikt");
  wb.AddSheet("Diameter, senaste perioden");
  wb.AddSheet("Längd, senaste perioden");
  wb.AddSheet("Volym, senaste perioden");

  // Overview sheet.
  ProgressStep(ov.Name);
  SummarySheetLayout(ov, 13);
  const struct { int row, col; const char *text; } fixedTexts[] = {
      {3, 1, "Diameter"},
      {3, 2, "Avvikelse, mm"},
      {4, 2, "Inom +/-4, %"},
      {5, 2, "Potential, %"},
      {6, 2, "Diff: obj-subj, mm"},
      {7, 2, "Diff bästa anpassn, mm"},
      {9, 1, "Längd"},
      {9, 2, "Avvikelse, cm"},
      {10, 2, "Inom +/-2, %"},
      {11, 2, "Potential, %"},
      {12, 2, "Diff: obj-subj, cm"},
      {15, 1, "Volym"},
      {15, 2, "Avvikelse, %"},
      {17, 1, "Antal stammar"},
      {19, 1, "Förkastade stockar, %"},
      {20, 1, "Saknade diametrar, %"},
      {37, 1, "Potential = teoretisk möjlig förbättring om maskinen kalibrerats perfekt"},
      {38, 1, "Stockar kan förkastas pga saknade diametrar, längd eller stigande diametrar"},
  };
  ov.SetText(1, 1, "Inställningar: " + ctx.SpcsText + ", " + ctx.StmTypeText);
  for (const auto &t : fixedTexts) ov.SetText(t.row, t.col, t.text);

  // The overview grid, column for column; headings stay texts (" Mar 24 " is no date).
  const TStringGrid &g = ctx.grdSummary;
  // Grid columns map to the same sheet column, and headings come from grid row 0 into sheet row 2.
  for (int c = 3; c < g.ColCount(); ++c) ov.SetText(2, c, g.Cell(c, 0));
  // Grid row r lands on sheet row r + 2, so grid row 1 becomes the diameter deviation in row 3.
  // Empty grid cells leave the sheet cell unset.
  for (int r = 1; r < g.RowCount(); ++r)
    for (int c = 3; c < g.ColCount(); ++c)
      if (!g.Cell(c, r).empty()) ov.SetNumber(r + 2, c, static_cast<double>(StrToFloat(g.Cell(c, r))));

  // Red marks beyond the red levels; 0 is never red.
  const TAlarmLimits &lim = ctx.Alarm.AlarmLimits;
  // Marks with below = true flag a share under the level, for example 70 against 80. The others
  // flag an absolute value over the level, for example -5.2 against 4.
  const struct { int row; bool below; Integer level; } marks[] = {
      {3, false, lim.Mean[0][1]}, {9, false, lim.Mean[1][1]},    {15, false, lim.Mean[2][1]},
      {4, true, lim.Zero[0][1]},  {10, true, lim.Zero[1][1]},    {5, false, lim.ClbrPot[0][1]},
      {11, false, lim.ClbrPot[1][1]},
  };
  for (int c = 3; c <= 15; ++c)
    for (const auto &mk : marks) {
      // The absolute value is taken, so a negative deviation is compared by its size.
      const double v = std::fabs(ov.NumberAt(mk.row, c));
      if (v > 0 && (mk.below ? v < mk.level : v > mk.level)) ov.CellFormat(mk.row, c).Color = XlPaletteColor(kRed);
    }

  // Rows 3, 9 and 15 are the mean deviations of diameter, length and volume, on a shared scale of
  // -8 to 8.
  TXlChart c1 = PeriodChart(ov, {{"Diam, mm", "c3:o3"}, {"Längd, cm", "c9:o9"}, {"Volume, %", "c15:o15"}});
  FrameChart(c1, "Avvikelse (maskin - förare)", "Månad");
  c1.ValueAxis.Min = -8;
  c1.ValueAxis.Max = 8;
  Place(c1, 21, 1, 320, 200);
  TXlChart c2 = PeriodChart(ov, {{"Diam, inom +/-4 mm", "c4:o4"}, {"Längd, inom +/-2 cm", "c10:o10"}});
  c2.ValueAxis.GridlinesDotted = true;
  c2.PlotAreaNoFill = true;
  FrameChart(c2, "Andel inom +/-4 & +/-2 från 0", "Månad");
  c2.ValueAxis.Min = 0;
  c2.ValueAxis.Max = 100;
  Place(c2, 21, 9, 320, 200);
  ov.Charts = {c1, c2};

  // Data sheets.
  const struct {
    const char *word;
    const char *seriesName;
    TRowDim dim;
  } dims[] = {{"Diameter, ", "Diameter, mm", TRowDim::Diameter},
              {"Längd, ", "Längd, cm", TRowDim::Length},
              {"Volym, ", "Volym, %", TRowDim::Volume}};
  for (int i = 0; i < 3; ++i) {
    TXlSheet &s = wb.Sheets()[static_cast<std::size_t>(i + 1)];
    ProgressStep(s.Name);
    DataSheetTop(s, ctx, dims[i].word);
    s.SetText(23, 1, "Diametervärden, slumpade träd");
    s.SetText(23, 14, "Diametervärden, förarvalda träd");
    const char *headings[] = {"Stam", "Stock", "Trslg", "Maskin", "Förare", "Diff", "Kommentar", "Sortiment"};
    // Both blocks get the same headings, in columns o+1 to o+8, with the best-fit X and Y at o+10
    // and o+11.
    for (int o : {0, 13}) {
      for (int k = 0; k < 8; ++k) s.SetText(24, o + 1 + k, headings[k]);
      s.SetText(23, o + 10, "Bästa anpassning");
      s.SetText(24, o + 10, "X");
      s.SetText(24, o + 11, "Y");
    }
    DataSheetColumns(s);
    // Row 25 is seeded with 0 in every value and category column the charts read. The row writers
    // overwrite these cells once any stem or fit class reaches row 25.
    for (int col : {5, 6, 10, 11, 18, 19, 23, 24}) s.SetNumber(25, col, 0);
    // Stem type 2 fills the left block (o = 0), which the row 23 text calls random trees. Stem
    // type 1 fills the right block (o = 13), the operator-selected trees.
    for (const auto &[stmType, o] : {std::pair{1, 13}, std::pair{2, 0}}) {
      WriteDataRows(s, ctx, stmType, o, dims[i].dim);
      // The best fit compares as the rows do: machine minus operator.
      if (dims[i].dim == TRowDim::Diameter)
        WriteFitRows(s, ctx.M, 20, 50, 0, ctx.Spcs, stmType, 0, 2, o + 10, true);
      else if (dims[i].dim == TRowDim::Length)
        WriteFitRows(s, ctx.M, 10, 5, 1, ctx.Spcs, stmType, 0, 10, o + 10, false);
    }
    // Volume gets no fit rows, so its charts carry only the scatter series.
    const bool withFit = dims[i].dim != TRowDim::Volume;
    s.Charts = {DataChart(s, true, dims[i].seriesName, withFit), DataChart(s, false, dims[i].seriesName, withFit)};
  }
  return wb;
}

TXlWorkbook ExcelReport2(TExcelReportContext &ctx) {
  TKeepClassResult keep(ctx.M);
  TXlWorkbook wb;
  wb.AddSheet("Diameter");
  wb.AddSheet("Längd");
  wb.AddSheet("Anpassning diameter");
  wb.AddSheet("Anpassning längd");
  // Index d picks the dimension in these results: 0 is diameter and 1 is length.
  const TAlarmResults &res = ctx.Alarm.AlarmResults;

  // Sheets 0 and 1 are the diameter and length summaries. They rely on the AddSheet order above.
  for (int d = 0; d < 2; ++d) {
    TXlSheet &s = wb.Sheets()[static_cast<std::size_t>(d)];
    ProgressStep(s.Name);
    s.Landscape = true;
    SummarySheetLayout(s, 15);
    const char *mean = d == 0 ? "Avvikelse, mm" : "Avvikelse, cm";
    const char *share = d == 0 ? "Inom +/-4 mm, %" : "Inom +/-2 cm, %";
    s.SetText(1, 1, "Inställningar: " + ctx.SpcsText + ", " + ctx.StmTypeText);
    s.SetText(3, 1, "Förarvald");
    s.SetText(3, 2, "Antal");
    s.SetText(4, 2, mean);
    s.SetText(5, 2, share);
    s.SetText(9, 1, "Slumpad");
    s.SetText(9, 2, "Antal");
    s.SetText(10, 2, mean);
    s.SetText(11, 2, share);
    s.SetText(15, 1, "Differens");
    s.SetText(15, 2, mean);
    s.SetText(16, 2, share);
    s.SetText(37, 1, "Potential = teoretisk möjlig förbättring om maskinen kalibrerats perfekt");
    s.SetText(38, 1, "Stockar kan förkastas pga saknade diametrar, längd eller stigande diametrar");

    // "0.00" and "0.0": the spreadsheet's format codes take "." for decimals.
    const auto put = [&s](int row, int col, double v, const char *format) {
      s.SetNumber(row, col, v);
      s.CellFormat(row, col).NumberFormat = format;
    };
    for (int p = 0; p < kAlarmPeriods; ++p) {
      const int col = p + 3;
      const Integer n1 = res.NoObsSel[d][p], n2 = res.NoObsRand[d][p];
      // Counts are always written, including 0. The mean and the share follow only for a period
      // with observations.
      s.SetNumber(3, col, n1);
      s.SetNumber(9, col, n2);
      if (n1 != 0) {
        put(4, col, res.MeanDevSel[d][p], "0.00");
        put(5, col, res.ZeroShareSel[d][p], "0.0");
      }
      if (n2 != 0) {
        put(10, col, res.MeanDevRand[d][p], "0.00");
        put(11, col, res.ZeroShareRand[d][p], "0.0");
      }
      // The difference is operator-selected minus random, and only when both have observations.
      // For example, 1.2 - 0.5 gives 0.70 under "0.00". The cast keeps the subtraction in double.
      if (n1 != 0 && n2 != 0) {
        put(15, col, static_cast<double>(res.MeanDevSel[d][p]) - res.MeanDevRand[d][p], "0.00");
        put(16, col, static_cast<double>(res.ZeroShareSel[d][p]) - res.ZeroShareRand[d][p], "0.0");
      } else {
        // Periods missing either side leave rows 15 and 16 empty.
        s.Clear(15, col);
        s.Clear(16, col);
      }
    }
    const TStringGrid &g = ctx.grdSummary;
    // Only non-empty grid headings are copied into row 2.
    for (int c = 3; c < g.ColCount(); ++c)
      if (!g.Cell(c, 0).empty()) s.SetText(2, c, g.Cell(c, 0));

    const auto common = [](TXlChart &c) {
      c.ValueAxis.GridlinesDotted = true;
      c.PlotAreaNoFill = true;
      c.ValueAxis.NumberFormat = "0";
      c.ValueAxis.FontSize = 12;
      c.CategoryAxis.FontSize = 12;
      c.LegendFontSize = 12;
    };
    TXlChart c1 = PeriodChart(s, {{"Förarvald", "c4:o4"}, {"Slumpad", "c10:o10"}});
    common(c1);
    FrameChart(c1, "Avvikelse (maskin - förare)", "Månad");
    c1.ValueAxis.Min = -8;
    c1.ValueAxis.Max = 8;
    Place(c1, 21, 1, 320, 200);
    TXlChart c2 = PeriodChart(s, {{"Förarvalda", "c5:o5"}, {"Slumpade", "c11:o11"}});
    common(c2);
    FrameChart(c2, "Andel inom +/-4 & +/-2 från 0", "Månad");
    c2.ValueAxis.Min = 0;
    c2.ValueAxis.Max = 100;
    Place(c2, 21, 9, 320, 200);
    s.Charts = {c1, c2};
  }

  for (int d = 0; d < 2; ++d) {
    // Sheets 2 and 3 hold the diameter and length fits.
    TXlSheet &s = wb.Sheets()[static_cast<std::size_t>(d + 2)];
    ProgressStep(s.Name);
    DataSheetTop(s, ctx, d == 0 ? "Diameter, " : "Längd, ");
    for (int o : {0, 5}) {
      s.SetText(23, o + 1, "Bästa anpassning");
      s.SetText(24, o + 1, "X");
      s.SetText(24, o + 2, "Y");
    }
    DataSheetColumns(s);
    // Random stems (type 2) go to columns A and B, and operator-selected stems (type 1) go to F
    // and G. The diameter's counts go into C and H. Unlike ExcelReport, the control type from the
    // context is passed on.
    for (const auto &[stmType, o] : {std::pair{1, 5}, std::pair{2, 0}}) {
      if (d == 0)
        WriteFitRows(s, ctx.M, 20, 5, 0, ctx.Spcs, stmType, ctx.CtrlType, 0, o + 1, true);
      else
        WriteFitRows(s, ctx.M, 10, 5, 1, ctx.Spcs, stmType, ctx.CtrlType, 10, o + 1, false);
    }
    TXlChart c;
    c.Kind = TXlChart::TKind::Scatter;
    const struct { const char *name, *values, *xs; int color; } fits[] = {
        {"Slumpade", "b25:b100", "a25:a100", kLightBlue}, {"Förarvalda", "g25:g100", "f25:f100", kRed}};
    for (const auto &f : fits) {
      TXlSeries x;
      x.Name = f.name;
      x.Values = On(s, f.values);
      x.Categories = On(s, f.xs);
      x.LineColor = XlPaletteColor(f.color);
      x.LineWidth = 2.0;
      x.Marker = "none";
      c.Series.push_back(x);
    }
    c.ValueAxis.Min = d == 0 ? -8 : -4;
    c.ValueAxis.Max = d == 0 ? 8 : 4;
    c.ValueAxis.GridlinesDotted = true;
    c.CategoryAxis.MajorGridlines = false;
    c.PlotAreaNoFill = true;
    FrameChart(c, d == 0 ? "Diameter - bästa anpassning regr (y=k+m*x)" : "Längd - bästa anpassning regr (y=m*x)",
               "Förare (M1)");
    Place(c, 3, 1, 510, 250);
    s.Charts = {c};
  }
  return wb;
}

std::string ShowWorkbook(const TXlWorkbook &wb, const std::string &stem) {
  // The workbook is written to a temporary file named from the stem, and that file is then opened.
  // The path is returned to the caller.
  const std::string path = WriteTemporaryWorkbook(wb, stem);
  OpenWorkbookFile(path);
  return path;
}
