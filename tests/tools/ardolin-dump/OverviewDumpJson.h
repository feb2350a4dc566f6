// The overview part of ardolin-dump: the period overview run over what the window holds, and
// the grids, alarm results and settings text it leaves.
#pragma once
#include "KtrDumpJson.h"
#include "app/ClipboardPrint.h"
#include "app/FormMain.h"
#include "core/Dates.h"
#include "core/ReplaceFile.h"

namespace ktrdump {

// The period overview after opening: Period -1 runs none, else the period kind (0 month,
// 1 week, 2 two months); End, when not empty, goes into the end picker first.
// Excel and Excel2, when not empty, are the files the two Excel reports are written to (they
// are not opened).
struct OverviewOptions {
  int Period = -1;
  std::string End;
  std::string Excel, Excel2;
};

// Writes the Excel reports of the form as the commands build them, without opening them. A file
// named here may be one of the files open, which is refused (the window names its own files).
inline void WriteExcelReports(TFormMain &form, const OverviewOptions &o) {
  for (const std::string &file : {o.Excel, o.Excel2}) RefuseReplacingAnyOf(file, OpenFileNames(form));
  form.MainKtrFun.SelCrit.BeginDate = form.DatePBegin.Date();
  form.MainKtrFun.SelCrit.EndDate = form.DatePEnd.Date();
  TExcelReportContext ctx = form.ExcelReportContext();
  if (!o.Excel.empty()) ExcelReport(ctx).WriteXlsx(o.Excel);
  if (!o.Excel2.empty()) ExcelReport2(ctx).WriteXlsx(o.Excel2);
}

template <class T> json AlarmTableJson(const TAlarmTable<T> &t) {
  json dims = json::array();
  for (const auto &periods : t) dims.push_back(std::vector<T>(periods.begin(), periods.end()));
  return dims;
}

inline json AlarmResultsJson(const TAlarmResults &r) {
  return {{"NoObs", AlarmTableJson(r.NoObs)},
          {"NoObsSel", AlarmTableJson(r.NoObsSel)},
          {"NoObsRand", AlarmTableJson(r.NoObsRand)},
          {"MeanDev", AlarmTableJson(r.MeanDev)},
          {"MeanDevSel", AlarmTableJson(r.MeanDevSel)},
          {"MeanDevRand", AlarmTableJson(r.MeanDevRand)},
          {"StdDev", AlarmTableJson(r.StdDev)},
          {"ZeroShare", AlarmTableJson(r.ZeroShare)},
          {"ZeroShareSel", AlarmTableJson(r.ZeroShareSel)},
          {"ZeroShareRand", AlarmTableJson(r.ZeroShareRand)},
          {"FitShare", AlarmTableJson(r.FitShare)},
          {"OutlierShare", AlarmTableJson(r.OutlierShare)},
          {"SelRandClassDiff", AlarmTableJson(r.SelRandClassDiff)},
          {"NoStems", std::vector<Integer>(r.NoStems.begin(), r.NoStems.end())},
          {"RejLogShare", std::vector<Integer>(r.RejLogShare.begin(), r.RejLogShare.end())},
          {"MissDiamShare", std::vector<Integer>(r.MissDiamShare.begin(), r.MissDiamShare.end())}};
}

// Runs the overview with the given period kind (0 month, 1 week, 2 two months) and, when
// `endDate` is not empty, that end date in the picker.
inline json OverviewJson(TFormMain &form, int periodKind, const std::string &endDate) {
  form.cmbPeriod.SetItemIndex(periodKind);
  if (!endDate.empty()) form.DatePEnd.SetDate(StrToDate(endDate));
  form.chkBxLMachineClick(&form.chkBxLMachine);
  form.btnAlarmClick(&form.btnAlarm);
  return {{"DatePBegin", DateToStr(form.DatePBegin.Date())},
          {"DatePEnd", DateToStr(form.DatePEnd.Date())},
          {"grdSummary", GridJson(form.grdSummary)},
          {"grdAlarm", GridJson(form.grdAlarm)},
          {"grdAlarmId", GridJson(form.grdAlarmId)},
          {"AlarmResults", AlarmResultsJson(form.Alarm.AlarmResults)},
          {"RichEditAlarmSetting", form.RichEditAlarmSetting.Lines()}};
}

} // namespace ktrdump
