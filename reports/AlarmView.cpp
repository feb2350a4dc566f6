// How the overview shows its alarms: red and green marks and the alarm list.
#include "reports/AlarmView.h"

#include "core/Numbers.h"

#include <cmath>

namespace {

constexpr TColor kAlarmRed = 0xFF0000;
constexpr TColor kAlarmGreen = 0x008000;

// Red is tested first and green last, so green wins where both hold.
TAlarmMark Judge(bool red, bool green) {
  if (green) return TAlarmMark::Green;
  return red ? TAlarmMark::Red : TAlarmMark::None;
}

bool ValueCell(int col, int row, int lastRow) { return col >= 3 && col <= 15 && row >= 1 && row <= lastRow; }

// The mean deviation and the share of zero deviations are judged alike in both grids.
TAlarmMark MeanMark(const TAlarmState &alarm, int d, int j) {
  const Single v = std::fabs(alarm.AlarmResults.MeanDev[d][j]);
  const TAlarmLimits &lim = alarm.AlarmLimits;
  return Judge(v > lim.Mean[d][1] && v > 0, v < lim.Mean[d][0] && v > 0);
}

TAlarmMark ZeroMark(const TAlarmState &alarm, int d, int j) {
  const Single v = alarm.AlarmResults.ZeroShare[d][j];
  const TAlarmLimits &lim = alarm.AlarmLimits;
  return Judge(v > 0 && v < lim.Zero[d][1], v > lim.Zero[d][0] && v > 0);
}

} // namespace

TAlarmMark AlarmCellMark(const TStringGrid &g, int col, int row, const TAlarmState &alarm) {
  if (!ValueCell(col, row, 18) || g.Cell(col, row).empty() || g.Cell(2, row).empty()) return TAlarmMark::None;
  const int d = (row - 1) / 6, r = (row - 1) % 6 + 1, j = col - 3;
  const TAlarmResults &res = alarm.AlarmResults;
  const TAlarmLimits &lim = alarm.AlarmLimits;
  switch (r) {
  case 1: {
    const Integer v = res.NoObs[d][j];
    return Judge(v > 0 && v < lim.NoObs[d][1], false);
  }
  case 2: {
    const Single v = res.OutlierShare[d][j];
    return Judge(v > lim.Outlier[d][1] && v > 0, v < lim.Outlier[d][0] && v > 0);
  }
  case 3: return MeanMark(alarm, d, j);
  case 5: return ZeroMark(alarm, d, j);
  case 6: {
    const Single v = res.FitShare[d][j];
    return Judge(v > 0 && v < lim.BestFit[d][1], v > lim.BestFit[d][0] && v > 0);
  }
  default: return TAlarmMark::None; // the standard deviation has no levels
  }
}

TAlarmMark SummaryCellMark(const TStringGrid &g, int col, int row, const TAlarmState &alarm) {
  if (!ValueCell(col, row, 13) || g.Cell(col, row).empty()) return TAlarmMark::None;
  const int d = (row - 1) / 6, r = (row - 1) % 6 + 1, j = col - 3;
  const TAlarmResults &res = alarm.AlarmResults;
  const TAlarmLimits &lim = alarm.AlarmLimits;
  if (r == 1) return MeanMark(alarm, d, j);
  if (d > 1) return TAlarmMark::None;
  if (r == 2) return ZeroMark(alarm, d, j);
  if (r == 3) {
    // No potential at all (zero or below) is as good as it gets: green.
    const Extended p = static_cast<Extended>(res.FitShare[d][j]) - res.ZeroShare[d][j];
    return Judge(p > lim.ClbrPot[d][1] && p > 0, p < lim.ClbrPot[d][0]);
  }
  return TAlarmMark::None;
}

namespace {

void ApplyMark(TStringGrid &g, int col, int row, TAlarmMark mark) {
  TCellStyle s = g.CellStyle(col, row);
  s.FontColor = mark == TAlarmMark::Red ? kAlarmRed : mark == TAlarmMark::Green ? kAlarmGreen : clDefault;
  s.Underline = mark != TAlarmMark::None;
  if (!(s == g.CellStyle(col, row))) g.SetCellStyle(col, row, s);
}

} // namespace

void MarkAlarmGrids(TStringGrid &grdAlarm, TStringGrid &grdSummary, const TAlarmState &alarm) {
  grdAlarm.BeginUpdate();
  grdSummary.BeginUpdate();
  for (int row = 1; row <= 18; ++row)
    for (int col = 3; col <= 15; ++col) {
      ApplyMark(grdAlarm, col, row, AlarmCellMark(grdAlarm, col, row, alarm));
      ApplyMark(grdSummary, col, row, SummaryCellMark(grdSummary, col, row, alarm));
    }
  grdSummary.EndUpdate();
  grdAlarm.EndUpdate();
}

void ShowAlarmChart(const TStringGrid &g, TChart &chart, const std::string &foot, const std::string &emptyFoot) {
  for (int i = 0; i < 3; ++i)
    if (TChartSeries *s = chart.Series(i)) s->Clear();
  chart.LeftAxis.Automatic = true;
  chart.BottomAxis.Automatic = true;
  const int row = g.Row();
  bool drawn = false;
  if (row >= 1 && row <= 18) {
    const int m = (row - 1) % 6 + 1;
    for (int col = 4; col <= 15; ++col) {
      // The blanks that pad the grid's header would only crowd the axis labels.
      std::string label = g.Cell(col, 0);
      label.erase(0, label.find_first_not_of(' '));
      label.erase(label.find_last_not_of(' ') + 1);
      for (int i = 0; i < 3; ++i) {
        TChartSeries *s = chart.Series(i);
        Extended v = 0;
        // An empty cell (the volume's best-fit row) or one that holds no number gives no bar.
        if (s && TryStrToFloat(g.Cell(col, m + 6 * i), v)) {
          s->AddXY(col - 3, static_cast<double>(v), label);
          drawn = true;
        }
      }
    }
    if (drawn) {
      chart.SetTitleText(g.Cell(1, m));
      chart.SetFoot(foot);
    }
  }
  if (!drawn) {
    // No measure chosen, or a list without values (files cleared): the chart stands as at start.
    chart.SetTitleText("");
    chart.SetFoot(emptyFoot);
  }
}
