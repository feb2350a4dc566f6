// The result views of a report, filled in their order after the report run.
#include "analysis/ShowResults.h"

#include "analysis/ResultRun.h"
#include "core/Numbers.h"
#include "core/ResultStats.h"

std::string FixedText(Extended v, int digits) { return FloatToStrFixed(v, 5, digits); }

Integer TResultRun::CountInBand(Single bandLow, Single bandHigh, Integer lo, Integer hi, Integer dim) {
  const TResultsContext &c = ctx;
  // The traced argument set still goes through WriteLogCounter, which writes the trace.
  if (dim < 0 || dim > 2 || LogCounterTraced(bandLow, bandHigh, lo, hi, dim, c.CtrlType))
    return WriteLogCounter(m, bandLow, bandHigh, lo, hi, dim, c.Spcs, c.StmType, c.CtrlType, -1, 0, Operator,
                           c.OutlierTot);
  std::unique_ptr<TDifferenceCounts> &counts = counts_[static_cast<std::size_t>(dim)];
  if (!counts)
    counts = std::make_unique<TDifferenceCounts>(m, dim, c.Spcs, c.StmType, c.CtrlType, -1, 0, Operator, c.OutlierTot);
  return counts->Count(bandLow, bandHigh, lo, hi);
}

TDifferenceCounts *TResultRun::CountsToFill(Integer dim) {
  if (dim < 0 || dim > 2 || counts_[static_cast<std::size_t>(dim)])
    return nullptr;
  counts_[static_cast<std::size_t>(dim)] = std::make_unique<TDifferenceCounts>(ctx.OutlierTot);
  return counts_[static_cast<std::size_t>(dim)].get();
}

void ReadResultInputs(TResultRun &run) {
  TResultsContext &ctx = run.ctx;
  run.OutlierInt = StrToInt(ctx.OutlierIntText);
  ctx.OutlierInt = run.OutlierInt;
  run.Dev = StrToInt(ctx.DevText);
  run.DevLow = static_cast<Single>(-(static_cast<Extended>(run.Dev) + 0.5));
  run.DevHigh = static_cast<Single>(static_cast<Extended>(run.Dev) + 0.5);
  run.Operator = ctx.OperatorText == "Alla" ? std::string("All") : ctx.OperatorText;
}

void ShowResults(TResultsContext &ctx) {
  // 1. Charts first, then the inputs: a bad number leaves empty charts rather than old ones.
  ClearResultCharts(ctx);
  TResultRun run(ctx);
  ReadResultInputs(run);

  // 2, 3. Every stem starts as no duplicate; the check then marks the extra copies, which every
  // later pass leaves out.
  SizeAndClearDataGrid(run);
  if (ctx.CheckDuplicateStems) ctx.CheckDuplicateStems();

  // 4 to 6.
  WriteDataRows(run);
  WriteMeanRow(run);
  MarkDuplicateRows(run);

  // 7, 8: the difference chart also counts the values the totals divide by.
  DrawDifferenceChart(run);
  DrawOvalityChart(run);

  // 9 to 16.
  WriteTotals(run);
  WriteDiameterClasses(run);
  WriteBestInterval(run);
  DrawBestFitLine(run);
  DrawFrequencyCharts(run);
  WriteRegressionLabel(run);
  WriteStemAndLogCounts(run);
  WriteBarkData(run);
}

void AddResultChartSeries(TChart &Chart1, TChart &Chart1VolUb, TChart &Chart2, TChart &Chart6, TChart &Chart7) {
  Chart1.AddSeries("Series1", TSeriesKind::Point, clRed);
  Chart1.AddSeries("Series2", TSeriesKind::Line, clGreen);
  Chart1.AddSeries("Series5", TSeriesKind::Line, clGray);
  Chart1.AddSeries("Series6", TSeriesKind::Point, clBlue);
  Chart1.AddSeries("Series12", TSeriesKind::Line, clRed);
  Chart1VolUb.AddSeries("PointSeries6", TSeriesKind::Point, clRed);
  Chart1VolUb.AddSeries("LineSeries1", TSeriesKind::Line, clGreen);
  Chart1VolUb.AddSeries("LineSeries2", TSeriesKind::Line, clGray);
  Chart1VolUb.AddSeries("PointSeries7", TSeriesKind::Point, clBlue);
  Chart1VolUb.AddSeries("LineSeries3", TSeriesKind::Line, clRed);
  Chart2.AddSeries("PointSeries1", TSeriesKind::Bar, clRed);
  Chart6.AddSeries("BarSeries2", TSeriesKind::Bar, clRed);
  Chart7.AddSeries("PointSeries4", TSeriesKind::Point, clRed);
  Chart7.AddSeries("PointSeries5", TSeriesKind::Point, clBlue);
}
