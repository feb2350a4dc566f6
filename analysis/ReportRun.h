// "Generate report": the handler that prepares the selection and the report run that checks the
// operator's control measurements, computes every stem's breast-height diameters and every log's
// volumes, runs the class deviation and fills the results. It works over the controls it reads and
// writes; the window's own steps (log selection, settings, selection criteria, result views,
// overview, stem profile, chart axes) are handed in as functions.
#pragma once
#include "core/FileTable.h"
#include "ui/Controls.h"
#include "ui/StringGrid.h"

#include <functional>
#include <string>

// The window's steps the run calls, each with the sender of the command where it takes one. An
// empty function is a step that does nothing.
struct TReportRunSteps {
  std::function<void()> ApplyLogSelection;
  std::function<void()> SaveSettings;
  std::function<void(TControl *)> cmbDimChange;
  std::function<void(TControl *)> chkBxLMachineClick;
  // Marks the extra copies of stems that several files carry, before any pass reads the marks.
  std::function<void()> CheckDuplicateStems;
  // The result views, over the marks the run decided.
  std::function<void()> ShowResults;
  std::function<void()> ShowResultsPerFile;
  std::function<void()> ShowResultsPerStem;
  std::function<void()> ShowTopRootVolumes;
  std::function<void(TControl *)> btnAlarmClick;
  std::function<void(TControl *)> bttnUpClick;
  std::function<void()> ScaleChartAxes;
  // The best-fit method code of the checked radio button, and the operator as the analysis takes it.
  std::function<Integer()> BestFitMethod;
  std::function<std::string()> OperatorForAnalysis;
};

struct TReportRunContext {
  TMainKtrFun &M;
  const TComboBox &cmbDim, &cmbSpcs, &cmbStmType, &CmbCtrlType;
  const TCheckBox &chbOnlyM3Stems, &chbCalcMissingTopDiam, &chbHarvVol, &chbPerStam, &chbTopButt;
  const TEdit &edtOutlierInt, &edtInterval, &edtIntervalStart;
  TMemo &MemoErrorLog;
  TStringGrid &sgSDCErrorLog;
  TStringGrid &grdData;       // headers of columns 11 to 13
  TTabSheet &TabSheetTopButt; // shown when chbTopButt is checked
  TButton &bttnBottom, &bttnUp, &bttnDown, &bttnTop;
  const bool &BatchMode;      // message boxes go to MemoErrorLog, which is not emptied
  Single &OutlierTot;
  Integer &StemCount;         // left by the last reading; set to 0 by the run
  TReportRunSteps Steps;
};

// The handler of "Generate report" (GenRep1, btnGenerateReport, F6): log marks and selection,
// settings, selection criteria, the run; after a successful run the overview (unless only
// auditor-measured stems are asked for), the stem profile, the chart axes (not in batch runs),
// the data-grid headers by the first file's type and the top-root page.
void GenRep1Click(TReportRunContext &ctx, TControl *sender);

// The run. False when no control point has a positive position: nothing is computed then and the
// results keep what the previous run left.
bool RunAnalysis(TReportRunContext &ctx);

// The log-volume pass over one stem: its breast-height diameters and the twelve volumes of each
// of its logs. `taper` is the one the logs before left; the stem's logs carry it on. False when
// the machine's breast-height diameter could not be read; the volumes are computed all the same.
bool ComputeStemLogVolumes(TXXStm &stem, bool harvesterVolume, Single &outlierTot, Single &taper);

// The log-volume pass: every stem's breast-height diameters and the twelve volumes of every log,
// for all files and stems, selected or not. `reportFailure` receives the text of a failure to
// read the machine's breast-height diameter (once per file).
void ComputeLogVolumes(TMainKtrFun &m, bool harvesterVolume, Single &outlierTot,
                       const std::function<void(const std::string &)> &reportFailure);
