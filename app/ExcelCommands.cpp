// The two Excel reports of the main window: the period of the pickers goes into the selection,
// the report is built in reports/, written to a new file of the temporary folder and opened, and
// the status bar tells where the file is.
#include "app/FormMain.h"

#include "core/Numbers.h"
#include "core/ReplaceFile.h"
#include "ui/DialogService.h"
#include "ui/Progress.h"

#include <functional>

TExcelReportContext TFormMain::ExcelReportContext() {
  TExcelReportContext ctx{MainKtrFun, grdSummary, Alarm};
  ctx.Spcs = cmbSpcs.ItemIndex();
  ctx.CtrlType = CmbCtrlType.ItemIndex();
  ctx.SpcsText = cmbSpcs.Text();
  ctx.StmTypeText = cmbStmType.Text();
  return ctx;
}

namespace {

// Builds and shows one report; a failure is reported and leaves no file.
void RunExcelReport(TFormMain &f, const std::function<TXlWorkbook(TExcelReportContext &)> &build,
                    const std::string &stem) {
  TBusyCursor busy;
  TProgress progress(stem, 0);
  // The pickers' period stays in the selection for later commands.
  f.MainKtrFun.SelCrit.BeginDate = f.DatePBegin.Date();
  f.MainKtrFun.SelCrit.EndDate = f.DatePEnd.Date();
  const bool sv = f.SwedishLanguage;
  try {
    TExcelReportContext ctx = f.ExcelReportContext();
    const std::string path = ShowWorkbook(build(ctx), stem);
    // The file is in the temporary folder under a name no one could guess: the user is told where.
    f.StatusBar1.ShowPassingText((sv ? "Excel-rapporten skrevs till " : "The Excel report was written to ") + path);
  } catch (const std::exception &e) {
    ShowMessage(stem + ": " + FailureMessage(e, sv));
  }
}

} // namespace

void TFormMain::bttnExcelClick(TControl *) { RunExcelReport(*this, ExcelReport, "Excel-rapport"); }

void TFormMain::bttnExcel2Click(TControl *) { RunExcelReport(*this, ExcelReport2, "Excel-rapport_2"); }
