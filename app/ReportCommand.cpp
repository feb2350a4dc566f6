// "Generate report" and the duplicate stem check of the result pass, over this window's controls.
#include "app/FormMain.h"

#include "ui/Progress.h"

TReportRunContext TFormMain::ReportRunContext() {
  TReportRunSteps steps;
  steps.ApplyLogSelection = [this] { ApplyLogSelection(); };
  steps.SaveSettings = [this] { SaveSettings(); };
  steps.cmbDimChange = [this](TControl *sender) { cmbDimChange(sender); };
  steps.chkBxLMachineClick = [this](TControl *sender) { chkBxLMachineClick(sender); };
  steps.CheckDuplicateStems = [this] { CheckDuplicateStems(); };
  // Each part of the report is a step of its progress.
  const bool sv = SwedishLanguage;
  steps.ShowResults = [this, sv] { ProgressStep(sv ? "Resultat" : "Results"); ShowResultsOfMarkedStems(); };
  steps.ShowResultsPerFile = [this, sv] { ProgressStep(sv ? "Resultat per fil" : "Results per file"); ShowResultsPerFile(); };
  steps.ShowResultsPerStem = [this, sv] { ProgressStep(sv ? "Resultat per stam" : "Results per stem"); ShowResultsPerStem(); };
  steps.ShowTopRootVolumes = [this, sv] { ProgressStep(sv ? "Topp- och rotvolymer" : "Top and root volumes"); ShowTopRootVolumes(); };
  steps.btnAlarmClick = [this, sv](TControl *sender) { ProgressStep(sv ? "Översikt" : "Overview"); btnAlarmClick(sender); };
  // Each report moves the stem profile on by one stem; opening and clearing files emptied it, so
  // the first report on the files open shows their stem 1.
  steps.bttnUpClick = [this](TControl *sender) { bttnUpClick(sender); };
  steps.ScaleChartAxes = [this] { ScaleChartAxes(); };
  steps.BestFitMethod = [this] { return BestFitMethod(); };
  steps.OperatorForAnalysis = [this] { return OperatorForAnalysis(); };
  return TReportRunContext{MainKtrFun,
                           cmbDim,
                           cmbSpcs,
                           cmbStmType,
                           CmbCtrlType,
                           chbOnlyM3Stems,
                           chbCalcMissingTopDiam,
                           chbHarvVol,
                           chbPerStam,
                           chbTopButt,
                           edtOutlierInt,
                           edtInterval,
                           edtIntervalStart,
                           MemoErrorLog,
                           sgSDCErrorLog,
                           grdData,
                           TabSheetTopButt,
                           bttnBottom,
                           bttnUp,
                           bttnDown,
                           bttnTop,
                           BatchMode,
                           OutlierTot,
                           StemCount,
                           std::move(steps)};
}

TDuplicateCheckContext TFormMain::DuplicateCheckContext() {
  return TDuplicateCheckContext{MainKtrFun, cmbSpcs, cmbStmType, CmbOperator, MemoErrorLog, sgSDCErrorLog, BatchMode};
}

void TFormMain::GenerateReportCommand(TControl *sender) {
  // With no file (or database group) listed there is nothing to analyse: the user is told so,
  // and no view changes. Items listed but none ticked are all analysed: an empty selection
  // selects every file in use.
  if (chkBxLMachine.Count() == 0) {
    if (OnFeedback) OnFeedback(DatabaseMode ? TFeedback::NoFilesInDatabase : TFeedback::NoFilesToAnalyse);
    return;
  }
  // Files that are all marked not used give no stem to the report either.
  bool anyUsed = false;
  for (int i = 1; i <= MainKtrFun.HighFile() && !anyUsed; ++i)
    anyUsed = !MainKtrFun.FileIDs[static_cast<std::size_t>(i)].CorruptFile;
  if (!anyUsed) {
    if (OnFeedback) OnFeedback(TFeedback::NoUsableFiles);
    return;
  }
  GenRep1Click(sender);
}

void TFormMain::GenRep1Click(TControl *sender) {
  TProgress progress(SwedishLanguage ? "Rapport" : "Report", 0);
  TReportRunContext ctx = ReportRunContext();
  ::GenRep1Click(ctx, sender);
}

bool TFormMain::RunAnalysis() {
  TReportRunContext ctx = ReportRunContext();
  return ::RunAnalysis(ctx);
}

bool TFormMain::CheckDuplicateStems() {
  TDuplicateCheckContext ctx = DuplicateCheckContext();
  return ::CheckDuplicateStems(ctx);
}
