// The overview and alarm tables: default alarm levels, the value formats and the layout of the three overview grids.
#include "reports/AlarmGrids.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "reports/AlarmView.h"
#include "reports/GridTextFiles.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace {
// The months' names as the headers show them: the first three letters of the long name.
constexpr std::array<const char *, 12> kSwedishMonths = {"jan", "feb", "mar", "apr", "maj", "jun",
                                                         "jul", "aug", "sep", "okt", "nov", "dec"};
constexpr std::array<const char *, 12> kEnglishMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
} // namespace

std::string AlarmMonthHeader(TDateTimeValue month, bool swedish) {
  int y = 0, m = 0, day = 0;
  DecodeDate(month, y, m, day);
  if (m < 1 || m > 12) return "";
  char yy[8];
  std::snprintf(yy, sizeof yy, "%02d", ((y % 100) + 100) % 100);
  return std::string(" ") + (swedish ? kSwedishMonths : kEnglishMonths)[static_cast<std::size_t>(m - 1)] + " " + yy +
         " ";
}

void WriteAlarmMonthHeaders(TStringGrid &grdAlarm, TStringGrid &grdSummary, const TAlarmState &alarm, bool swedish) {
  for (int j = 1; j < kAlarmPeriods; ++j) {
    const TDateTimeValue month = alarm.HeaderMonths[static_cast<std::size_t>(j)];
    if (month == 0) continue;
    const std::string header = AlarmMonthHeader(month, swedish);
    grdAlarm.SetCell(j + 3, 0, header);
    grdSummary.SetCell(j + 3, 0, header);
  }
}

void SetDefaultAlarmLimits(TAlarmLimits &l) {
  // Diameter, length, volume; [d][1] red, [d][0] green.
  l.NoObs[0][1] = 100; l.NoObs[1][1] = 50; l.NoObs[2][1] = 50;
  l.Mean = {{{1, 3}, {1, 2}, {1, 3}}};
  l.Zero = {{{70, 50}, {75, 60}, {70, 50}}};
  l.BestFit = {{{75, 55}, {80, 60}, {75, 55}}};
  l.ClbrPot = {{{5, 10}, {5, 10}, {5, 10}}};
  l.Outlier = {{{3, 5}, {3, 5}, {3, 5}}};
}

std::string AlarmFixed(Extended v, int p, int d) {
  const Extended a = std::fabs(v);
  int intDigits = 1;
  for (Extended t = 10; a >= t && intDigits < 40; t *= 10) ++intDigits;
  return FloatToStrFixed(v, intDigits > p ? 18 : p, d);
}

namespace {

std::string Whole(Integer v) { return IntToStr(v); }

// The grid column of period index j.
constexpr int PeriodCol(int j) { return j + 3; }

void SetAllRowHeights(TStringGrid &g, int h) {
  for (int r = 0; r < g.RowCount(); ++r) g.SetRowHeight(r, h);
}

} // namespace

void FormatAlarmGrids(TStringGrid &grdAlarm, TStringGrid &grdSummary, TStringGrid &grdAlarmId, TAlarmState &alarm,
                      const TSelCrit &selCrit) {
  grdAlarm.BeginUpdate();
  grdSummary.BeginUpdate();
  grdAlarmId.BeginUpdate();

  // 1-2: value area emptied, rows 17 high.
  ClearGridRange(grdAlarm, 2, 1, grdAlarm.ColCount() - 1, grdAlarm.RowCount() - 1);
  ClearGridRange(grdSummary, 2, 1, grdSummary.ColCount() - 1, grdSummary.RowCount() - 1);
  SetAllRowHeights(grdAlarm, 17);
  SetAllRowHeights(grdSummary, 17);

  // 3: column widths.
  // A little wider than the original's small font needed, so that period headers such as
  // " mar 17 " and the label "Diameter, mm" are not cut off.
  for (int c = 2; c < grdAlarm.ColCount(); ++c) grdAlarm.SetColWidth(c, 46);
  grdAlarm.SetColWidth(0, 85);
  grdAlarm.SetColWidth(1, 100);
  for (int c = 2; c < grdSummary.ColCount(); ++c) grdSummary.SetColWidth(c, 46);
  grdSummary.SetColWidth(0, 60);
  grdSummary.SetColWidth(1, 125);
  grdSummary.SetColWidth(2, 1);
  const int idWidths[7] = {45, 115, 105, 95, 95, 125, 185};
  for (int c = 0; c < 7; ++c) grdAlarmId.SetColWidth(c, idWidths[c]);

  // 4: the default levels.
  TAlarmLimits &lim = alarm.AlarmLimits;
  SetDefaultAlarmLimits(lim);

  // 5: the red level of each measure in column 2.
  for (int d = 0; d < kAlarmDims; ++d) {
    const int b = 6 * d;
    grdAlarm.SetCell(2, b + 1, Whole(lim.NoObs[d][1]));
    grdAlarm.SetCell(2, b + 2, AlarmFixed(lim.Outlier[d][1], 3, 0));
    grdAlarm.SetCell(2, b + 3, AlarmFixed(lim.Mean[d][1], 3, 0));
    grdAlarm.SetCell(2, b + 4, "-");
    grdAlarm.SetCell(2, b + 5, AlarmFixed(lim.Zero[d][1], 3, 0));
    grdAlarm.SetCell(2, b + 6, AlarmFixed(lim.BestFit[d][1], 3, 0));
  }

  const TAlarmResults &res = alarm.AlarmResults;
  // 6: alarm list values; the volume has no best-fit share.
  for (int d = 0; d < kAlarmDims; ++d)
    for (int j = 0; j < kAlarmPeriods; ++j) {
      const int b = 6 * d, c = PeriodCol(j);
      grdAlarm.SetCell(c, b + 1, Whole(res.NoObs[d][j]));
      grdAlarm.SetCell(c, b + 2, AlarmFixed(res.OutlierShare[d][j], 3, 1));
      grdAlarm.SetCell(c, b + 3, AlarmFixed(res.MeanDev[d][j], 3, 1));
      grdAlarm.SetCell(c, b + 4, AlarmFixed(res.StdDev[d][j], 3, 1));
      grdAlarm.SetCell(c, b + 5, AlarmFixed(res.ZeroShare[d][j], 3, 1));
      if (d < 2) grdAlarm.SetCell(c, b + 6, AlarmFixed(res.FitShare[d][j], 3, 1));
    }

  // 7: overview values. A period without stems has none: its cells stay empty and uncoloured,
  // where zeros would read as a machine that measured without error.
  for (int d = 0; d < kAlarmDims; ++d)
    for (int j = 0; j < kAlarmPeriods; ++j) {
      if (res.NoStems[j] == 0) continue;
      const int b = 6 * d, c = PeriodCol(j);
      grdSummary.SetCell(c, b + 1, AlarmFixed(res.MeanDev[d][j], 4, 2));
      if (d > 1) continue;
      grdSummary.SetCell(c, b + 2, AlarmFixed(res.ZeroShare[d][j], 4, 2));
      // Calibration potential: what a perfect calibration could gain; never shown negative.
      const Extended pot = static_cast<Extended>(res.FitShare[d][j]) - res.ZeroShare[d][j];
      grdSummary.SetCell(c, b + 3, pot > 0 ? AlarmFixed(pot, 4, 2) : AlarmFixed(0, 3, 1));
      const bool noClassDiff = res.SelRandClassDiff[d][j] == 99.0f;
      const Extended randMinusSel = static_cast<Extended>(res.MeanDevRand[d][j]) - res.MeanDevSel[d][j];
      grdSummary.SetCell(c, b + 4, noClassDiff ? std::string() : AlarmFixed(randMinusSel, 3, 2));
      if (d == 0)
        grdSummary.SetCell(c, 5, noClassDiff ? std::string() : AlarmFixed(res.SelRandClassDiff[0][j], 3, 2));
    }

  // 8: stems, rejected logs, missing diameters.
  for (int j = 0; j < kAlarmPeriods; ++j) {
    if (res.NoStems[j] == 0) continue;
    const int c = PeriodCol(j);
    grdSummary.SetCell(c, 15, AlarmFixed(res.NoStems[j], 3, 0));
    grdSummary.SetCell(c, 17, AlarmFixed(res.RejLogShare[j], 3, 0));
    grdSummary.SetCell(c, 18, AlarmFixed(res.MissDiamShare[j], 3, 0));
  }

  // 9: one row per selected entry. An empty selection (every file) names none: rows left from an
  // earlier selection would name files this overview may not be over.
  if (selCrit.arr.empty()) {
    ClearGridRange(grdAlarmId, 0, 1, grdAlarmId.ColCount() - 1, grdAlarmId.RowCount() - 1);
    grdAlarmId.SetRowCount(2);
  }
  for (std::size_t i = 0; i < selCrit.arr.size(); ++i) {
    const TarrSel &e = selCrit.arr[i];
    const int row = static_cast<int>(i) + 1;
    grdAlarmId.SetRowCount(row + 1);
    grdAlarmId.SetCell(0, row, IntToStr(row));
    grdAlarmId.SetCell(1, row, e.Descript);
    grdAlarmId.SetCell(2, row, e.Caliper);
    grdAlarmId.SetCell(3, row, e.CtrctNr);
    grdAlarmId.SetCell(4, row, e.Machine);
    grdAlarmId.SetCell(5, row, selCrit.Db ? std::string("-") : e.Site.str());
    grdAlarmId.SetCell(6, row, e.ApplVer);
  }
  // 10.
  SetAllRowHeights(grdAlarmId, 17);

  // The red and green marks follow the values just written.
  MarkAlarmGrids(grdAlarm, grdSummary, alarm);

  grdAlarmId.EndUpdate();
  grdSummary.EndUpdate();
  grdAlarm.EndUpdate();
}
