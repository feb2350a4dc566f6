// The overview and alarm commands of the main window: the run over the current selection and
// the alarm chart of a clicked measure. The work lives in reports/; these only hand it the
// controls.
#include "app/FormMain.h"

#include "core/Dates.h"
#include "reports/AlarmRun.h"
#include "reports/AlarmView.h"
#include "ui/Progress.h"

TAlarmRunContext TFormMain::AlarmRunContext() {
  TAlarmRunContext ctx{MainKtrFun, Alarm, grdAlarm, grdSummary, grdAlarmId, RichEditAlarmSetting};
  ctx.Spcs = cmbSpcs.ItemIndex();
  ctx.StmType = cmbStmType.ItemIndex();
  ctx.CtrlType = CmbCtrlType.ItemIndex();
  ctx.Operator = OperatorForAnalysis();
  ctx.HarvVol = chbHarvVol.Checked();
  ctx.TopButt = chbTopButt.Checked();
  ctx.BeginDate = DatePBegin.Date();
  ctx.EndDate = DatePEnd.Date();
  ctx.PeriodKind = cmbPeriod.ItemIndex();
  ctx.BatchMode = BatchMode;
  ctx.SwedishLanguage = SwedishLanguage;
  return ctx;
}

void TFormMain::btnAlarmClick(TControl *) {
  // The user's period (pickers and selection) is left as it was: the run moves only its own copy.
  TBusyCursor busy;
  TProgress progress(SwedishLanguage ? "Översikt" : "Overview", 0);
  TAlarmRunContext ctx = AlarmRunContext();
  RunAlarmOverview(ctx);
  // The chart under the list shows the new values of the measure chosen there.
  grdAlarmClick(&grdAlarm);
}

void TFormMain::grdAlarmClick(TControl *) {
  ShowAlarmChart(grdAlarm, Chart4, (SwedishLanguage ? "Datum: " : "Date: ") + DateToStr(Today()),
                 SwedishLanguage ? "Datum" : "Date");
}
