// Emptying the views a report filled.
#include "analysis/ReportViews.h"

#include "core/Selection.h"
#include "reports/GridTextFiles.h"

#include <string>

namespace {

void EmptyFrom(TStringGrid &g, int firstCol, int firstRow) {
  ClearGridRange(g, firstCol, firstRow, g.ColCount() - 1, g.RowCount() - 1);
}

void EmptyColumn(TStringGrid &g, int col) { ClearGridRange(g, col, 0, col, g.RowCount() - 1); }

void EmptySeries(TChart &chart) {
  for (int i = 0; i < chart.SeriesCount(); ++i) chart.Series(i)->Clear();
}

} // namespace

void EmptyReportViews(TReportViews &v) {
  v.M.ClassResult = {};

  // Totals: the values in columns 1 and 3 and the counts; the row labels and units stay.
  EmptyColumn(v.grdResult, 1);
  EmptyColumn(v.grdResult, 3);
  EmptyFrom(v.grdResult2b, 1, 1);
  v.lblRegrLine.SetCaption("");
  for (TChart *c : {&v.Chart1, &v.Chart1VolUb, &v.Chart2, &v.Chart6, &v.Chart7, &v.Chart3, &v.Chart4}) EmptySeries(*c);
  // The top-root chart draws its other measurer in red; it starts blue, as the difference chart.
  for (TChart *c : {&v.Chart1, &v.Chart1VolUb})
    if (TChartSeries *s = c->Series(3)) s->SetColor(clBlue);
  EmptyFrom(v.grdTopButtVol, 0, 1);
  v.grdTopButtVol.SetRowCount(2);

  // Per file or per stem: the rows name the listed files again, with no results beside them.
  EmptyFrom(v.grdFileRes, 0, 1);
  for (int r = 1; r < v.grdFileRes.RowCount() && r < v.grdKtrFile.RowCount(); ++r)
    v.grdFileRes.SetCell(0, r, std::string(FileNameWithoutFolder(v.grdKtrFile.Cell(0, r))));

  // The data grid's stem numbers below its "Mean" row, and every value.
  ClearGridRange(v.grdData, 0, 2, 0, v.grdData.RowCount() - 1);
  EmptyFrom(v.grdData, 1, 1);
  EmptyFrom(v.grdBarkData, 0, 1);
  EmptyFrom(v.grdDiameterClass, 1, 0);
  for (TStringGrid *g : {&v.sgRevStm, &v.sgRevLog, &v.sgRevDia}) EmptyFrom(*g, 0, 1);

  // Overview and alarm list: the values and the period headers; "Medel" and the labels stay.
  for (TStringGrid *g : {&v.grdSummary, &v.grdAlarm}) {
    EmptyFrom(*g, 2, 1);
    ClearGridRange(*g, 4, 0, g->ColCount() - 1, 0);
  }
  EmptyFrom(v.grdAlarmId, 0, 1);
  v.grdAlarmId.SetRowCount(2);
  v.Alarm.AlarmResults = {};
  v.Alarm.HeaderMonths = {};
}
