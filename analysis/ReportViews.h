// The views a report fills. Between opening or clearing files and the next report they show
// nothing: what they held was of a report on other files.
#pragma once
#include "core/FileTable.h"
#include "reports/AlarmGrids.h"
#include "ui/Chart.h"
#include "ui/Controls.h"
#include "ui/StringGrid.h"

// What the emptying reads and writes of the main window.
struct TReportViews {
  TMainKtrFun &M;    // the class result of the last report
  TAlarmState &Alarm; // the overview's results and the months that head its columns
  const TStringGrid &grdKtrFile; // the files listed now, whose names the per-file grid keeps
  // Results, totals.
  TStringGrid &grdResult, &grdResult2b;
  TLabel &lblRegrLine;
  TChart &Chart1, &Chart1VolUb, &Chart2, &Chart6, &Chart7;
  TStringGrid &grdTopButtVol;
  // Results per file or per stem.
  TStringGrid &grdFileRes;
  TChart &Chart3;
  // Data, bark data, diameter classes, revision data.
  TStringGrid &grdData, &grdBarkData, &grdDiameterClass;
  TStringGrid &sgRevStm, &sgRevLog, &sgRevDia;
  // Overview and alarm list.
  TStringGrid &grdSummary, &grdAlarm, &grdAlarmId;
  TChart &Chart4;
};

// Empties every cell a report writes (headers and row labels stay), every series of the result,
// per-file, top-root and alarm charts, the regression label, the class result and the overview's
// results. Column 0 of grdFileRes names listed file r in row r again, as opening writes it.
void EmptyReportViews(TReportViews &v);
