// The result charts: the differences against the control value with their zero line and
// best-fit line (Chart1, and the top-root volumes in Chart1VolUb), the ovality of the caliper
// readings (Chart7) and the frequency bars of the differences (Chart2, Chart6).
#include "analysis/ResultRun.h"

#include <array>
#include <cmath>

namespace {

void ClearSeries(TChart &chart, int first, int last) {
  for (int i = first; i <= last; ++i)
    if (TChartSeries *s = chart.Series(i)) s->Clear();
}

void Add(TChart &chart, int series, double x, double y) {
  if (TChartSeries *s = chart.Series(series)) s->AddXY(x, y);
}

// Calls visit(stem, log) for every unmarked log of the stems the filter takes, in file, stem and
// log order.
template <class Visit> void ForEachUsedLog(TResultRun &run, Visit visit) {
  TResultStemFilter filter(run);
  TMainKtrFun &m = run.m;
  for (int f = 1; f <= m.HighFile(); ++f) {
    const TXXFileID &file = m.FileIDs[static_cast<std::size_t>(f)];
    for (std::size_t i = 0; i < file.stm.size(); ++i) {
      if (!filter.Takes(f, static_cast<int>(i))) continue;
      const TXXStm &s = file.stm[i];
      const int logs = LogCount(s);
      for (int k = 0; k < logs; ++k) {
        const TXXLog &log = s.Log[static_cast<std::size_t>(k)];
        if (log.LogError || log.LogExcl) continue;
        visit(s, log);
      }
    }
  }
}

// The control value x and the difference y of one measurement (m1 machine, m2 operator, m3
// auditor): x is the operator's value for machine-operator and the auditor's otherwise; y is the
// compared value minus x, for volumes in % of x; 0 without a control value.
void ControlAndDifference(Integer ctrlType, bool percent, Single m1, Single m2, Single m3, Single &x, Single &y) {
  x = ctrlType == 0 ? m2 : m3;
  y = 0;
  if (!(x > 0)) return;
  const Extended v = ctrlType == 1 ? m2 : m1;
  y = percent ? static_cast<Single>((v - x) * 100 / x) : static_cast<Single>(v - x);
}

} // namespace

void ClearResultCharts(TResultsContext &ctx) {
  for (TChart *c : {&ctx.Chart1, &ctx.Chart1VolUb}) {
    ClearSeries(*c, 0, 4);
    if (TChartSeries *s = c->Series(3)) s->SetColor(clBlue);
  }
  ClearSeries(ctx.Chart2, 0, 0);
  ClearSeries(ctx.Chart6, 0, 0);
  ClearSeries(ctx.Chart7, 0, 1);
}

void DrawDifferenceChart(TResultRun &run) {
  TResultsContext &c = run.ctx;
  run.UsedCount = 0;
  auto plot = [&](TChart &chart, bool random, Single x, Single y) {
    Add(chart, random ? 0 : 3, x, y);
    Add(chart, 4, x, 0);
  };
  auto value = [&](const TXXStm &s, Single m1, Single m2, Single m3) {
    Single x = 0, y = 0;
    ControlAndDifference(c.CtrlType, c.Dim == 2, m1, m2, m3, x, y);
    if (x > 0 && std::fabs(y) < c.OutlierTot) {
      plot(c.Chart1, s.StmType == 2, x, y);
      ++run.UsedCount;
    }
  };
  ForEachUsedLog(run, [&](const TXXStm &s, const TXXLog &log) {
    if (c.Dim < 1) {
      for (int p = 0; p < std::max(log.NoObsCtr, 0); ++p)
        value(s, static_cast<Single>(PointAt(log.MchDiam, p)), static_cast<Single>(PointAt(log.CtrDiam, p)),
              static_cast<Single>(PointAt(log.AudDiam, p)));
      value(s, static_cast<Single>(log.MchToDiam), static_cast<Single>(log.CtrToDiam),
            static_cast<Single>(log.AudToDiam));
    } else if (c.Dim == 1) {
      value(s, static_cast<Single>(log.MchToLen), static_cast<Single>(log.CtrToLen), static_cast<Single>(log.AudToLen));
    } else {
      value(s, log.MchVol, log.CtrVol, log.AudVol);
      // The machine's own volume under bark against the auditor's top-root volume under bark.
      const Single x = log.AudVolTBUb;
      const Single y = x > 0 ? static_cast<Single>(static_cast<Extended>(log.MchVolOrgUb) - x) : 0;
      if (x > 0 && std::fabs(y) < c.OutlierTot) plot(c.Chart1VolUb, s.StmType == 2, x, y);
    }
  });
}

void DrawOvalityChart(TResultRun &run) {
  TResultsContext &c = run.ctx;
  // Points take a difference equal to the limit, tops do not.
  auto point = [&](Integer m1, Integer m2, Integer m3, bool inclusive, Integer c1, Integer c2, Integer a1,
                   Integer a2) {
    Single x = 0, y = 0;
    ControlAndDifference(c.CtrlType, false, static_cast<Single>(m1), static_cast<Single>(m2),
                         static_cast<Single>(m3), x, y);
    const bool within = inclusive ? std::fabs(y) <= c.OutlierTot : std::fabs(y) < c.OutlierTot;
    if (!(x > 0) || !within) return;
    if (c1 > 0 && c2 > 0) Add(c.Chart7, 0, x, static_cast<double>(c1) - c2);
    if (a1 > 0 && a2 > 0) Add(c.Chart7, 1, x, static_cast<double>(a1) - a2);
  };
  ForEachUsedLog(run, [&](const TXXStm &, const TXXLog &log) {
    for (int p = 0; p < std::max(log.NoObsCtr, 0); ++p)
      point(PointAt(log.MchDiam, p), PointAt(log.CtrDiam, p), PointAt(log.AudDiam, p), true,
            PointAt(log.CtrDiam1, p), PointAt(log.CtrDiam2, p), PointAt(log.AudDiam1, p), PointAt(log.AudDiam2, p));
    point(log.MchToDiam, log.CtrToDiam, log.AudToDiam, false, log.CtrToDiam1, log.CtrToDiam2, log.AudToDiam1,
          log.AudToDiam2);
  });
}

void DrawBestFitLine(TResultRun &run) {
  TChartSeries *line = run.ctx.Chart1.Series(1);
  if (!line) return;
  const TInterval &r = run.m.ClassResult;
  const int len = static_cast<int>(std::min({r.Classes.size(), r.MeanDiff.size(), r.MeanN.size()}));
  // A step per class at its value; an empty class leaves a gap in the steps of a class mean or
  // median. The classes of a regression lie on one line, which is drawn whole.
  const bool regression = run.ctx.LinearLen || run.ctx.LinearOrigo;
  int lastDrawn = -2;
  for (int cl = 0; cl <= len - 3; ++cl) {
    if (!(r.MeanN[static_cast<std::size_t>(cl)] > 0)) continue;
    const double y = r.MeanDiff[static_cast<std::size_t>(cl)];
    const double x0 = r.Classes[static_cast<std::size_t>(cl)], x1 = r.Classes[static_cast<std::size_t>(cl) + 1];
    if (regression || lastDrawn == cl - 1) line->AddXY(x0, y);
    else line->AddXYAfterGap(x0, y);
    line->AddXY(x1, y);
    lastDrawn = cl;
  }
}

void DrawFrequencyCharts(TResultRun &run) {
  TResultsContext &c = run.ctx;
  // Bins -50 .. 50 of width 1: bin k holds k <= y < k + 1. Each difference is sorted into its bin
  // in one walk; the counts are those of counting each bin apart.
  std::array<Integer, 101> counts{};
  auto count = [&](Single y) {
    if (!(std::fabs(y) < c.OutlierTot)) return;
    const double k = std::floor(static_cast<double>(y));
    if (k < -50 || k > 50) return;
    ++counts[static_cast<std::size_t>(k + 50)];
  };
  // Missing values enter as 0: no presence test here.
  auto difference = [&](Extended m1, Extended m2, Extended m3) {
    switch (c.CtrlType) {
    case 0: return static_cast<Single>(m1 - m2);
    case 1: return static_cast<Single>(m2 - m3);
    default: return static_cast<Single>(m1 - m3);
    }
  };
  ForEachUsedLog(run, [&](const TXXStm &, const TXXLog &log) {
    if (c.Dim < 1) {
      for (int p = 0; p < std::max(log.NoObsCtr, 0); ++p)
        count(difference(PointAt(log.MchDiam, p), PointAt(log.CtrDiam, p), PointAt(log.AudDiam, p)));
      count(difference(log.MchToDiam, log.CtrToDiam, log.AudToDiam));
    } else if (c.Dim == 1) {
      count(difference(log.MchToLen, log.CtrToLen, log.AudToLen));
    } else {
      Extended v = log.MchVol, r = log.CtrVol;
      if (c.CtrlType == 1) { v = log.CtrVol; r = log.AudVol; }
      else if (c.CtrlType == 2) { r = log.AudVol; }
      count(v - r != 0 && r > 0 ? static_cast<Single>((v - r) * 100 / r) : Single(0));
    }
  });
  for (int k = -50; k <= 50; ++k) {
    const Integer n = counts[static_cast<std::size_t>(k + 50)];
    if (n > 0) {
      Add(c.Chart2, 0, k, n);
      Add(c.Chart6, 0, k, n);
    }
  }
}
