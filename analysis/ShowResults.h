// The result views of a report: the data grid, the totals, the charts, the diameter classes and
// the bark data of the current selection. They know no window: they read the selection inputs
// and write the grids, charts and label they are handed.
#pragma once
#include "core/FileTable.h"
#include "ui/Chart.h"
#include "ui/Controls.h"
#include "ui/StringGrid.h"

#include <functional>
#include <string>

// What the result views read and write of the main window.
struct TResultsContext {
  TMainKtrFun &M;
  // Inputs, as the controls hold them.
  std::string OutlierIntText; // edtOutlierInt: best-fit outlier limit
  std::string DevText;        // edtDev: half width of the deviation band
  Integer Dim = 0;            // cmbDim: 0 diameter, 1 length, 2 volume
  Integer Spcs = 0;           // cmbSpcs item index
  Integer StmType = 0;        // cmbStmType item index
  Integer CtrlType = 0;       // CmbCtrlType item index
  Integer OperatorIndex = 0;  // CmbOperator item index
  std::string OperatorText;   // CmbOperator text
  bool OnlyM3Stems = false;   // chbOnlyM3Stems
  bool LinearLen = false;     // rbtLinearLen
  bool LinearOrigo = false;   // rbtLinearOrigo
  Single OutlierTot = 0;      // total outlier limit of the dimension
  Integer &OutlierInt;        // the window's global, set from OutlierIntText
  // Outputs.
  TStringGrid &grdData;
  TStringGrid &grdResult;
  TStringGrid &grdResult2b;
  TStringGrid &grdDiameterClass;
  TStringGrid &grdBarkData;
  TLabel &lblRegrLine;
  TChart &Chart1;
  TChart &Chart1VolUb;
  TChart &Chart2;
  TChart &Chart6;
  TChart &Chart7;
  // Marks duplicate stems after the flags were cleared and before any row is written.
  std::function<void()> CheckDuplicateStems;
};

// Fills every result view from the file table, the selection and ClassResult. Throws
// EConvertError when OutlierIntText or DevText is not a whole number; nothing is then written
// but the cleared chart series.
void ShowResults(TResultsContext &ctx);

// Gives the result charts the series, as the main window has them: the views draw into them by
// index.
void AddResultChartSeries(TChart &Chart1, TChart &Chart1VolUb, TChart &Chart2, TChart &Chart6, TChart &Chart7);
