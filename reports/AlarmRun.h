// The overview and alarm run: a span that ends at the end date, cut into months, weeks or
// two-month windows; per period and dimension the alarm values with fixed analysis settings;
// then the overview grids and the settings text.
#pragma once
#include "core/Dates.h"
#include "core/FileTable.h"
#include "reports/AlarmGrids.h"
#include "ui/Controls.h"
#include "ui/StringGrid.h"

#include <string>
#include <vector>

// Period kinds as cmbPeriod lists them.
enum TAlarmPeriodKind : int { apMonth = 0, apWeek = 1, apTwoMonths = 2 };

// One column of the overview: index 0 is the whole span ("Medel"), then the periods counted
// back from the end date. End is the last millisecond of the period's last day.
struct TAlarmPeriod {
  TDateTime Start = 0;
  TDateTime End = 0;
  std::string Header;
};

// ISO 8601 week of a date: the week-numbering year and the week number (1 .. 53).
void IsoWeek(TDateTime d, int &isoYear, int &week);
// The Monday that starts the ISO week of a date (midnight).
TDateTime MondayOfWeek(TDateTime d);

// The span and its periods (at most 12): month, week or two-month windows ending with the end
// date's month or ISO week. In batch mode the month and week spans start at the begin date's
// month or week. A period that ends before the span's start is not included. Month names in
// the headers come from the program's own Swedish or English table.
std::vector<TAlarmPeriod> AlarmPeriods(int kind, TDateTime beginDate, TDateTime endDate, bool batchMode,
                                       bool swedish);

// The alarm values of one dimension and period into `results`, over the selection in m.SelCrit
// (its dates, and for a single period PlaceholderDateInPeriod cleared, set by the caller) and
// m.ClassResult as the last class analysis left it. Recomputes every log volume of m first
// (the caller hands in its own working copy of the tables). `taper` carries from call to call.
void GenerateAlarms(TMainKtrFun &m, TAlarmResults &results, Integer dim, Integer period, Single dev, Single outlierTot,
                    Single &taper, const std::string &op, Integer ctrlType, Integer stmType, Integer spcs,
                    bool harvVol, bool topButt);

// What the run reads and writes of the main window.
struct TAlarmRunContext {
  TMainKtrFun &M;             // the report's tables: the run leaves them exactly as they were
  TAlarmState &Alarm;
  TStringGrid &grdAlarm;
  TStringGrid &grdSummary;
  TStringGrid &grdAlarmId;
  TRichEdit &RichEditAlarmSetting;
  Integer Spcs = 0;           // cmbSpcs item index
  Integer StmType = 0;        // cmbStmType item index
  Integer CtrlType = 0;       // CmbCtrlType item index
  std::string Operator = "All";
  bool HarvVol = false;       // chbHarvVol
  bool TopButt = false;       // chbTopButt
  TDateTime BeginDate = 0;    // DatePBegin
  TDateTime EndDate = 0;      // DatePEnd
  Integer PeriodKind = apMonth; // cmbPeriod item index; no selection counts as month
  bool BatchMode = false;
  bool SwedishLanguage = true;
};

// Runs the whole overview: fills AlarmResults, the three grids (headers of the periods
// reached, values, levels, colours) and the settings text. A stem with the placeholder date
// counts in the whole span but in no single period. The report's records, selection and
// class result are left exactly as they were.
void RunAlarmOverview(TAlarmRunContext &ctx);

// The settings text's lines (the fixed analysis settings and the alarm levels).
std::vector<std::string> AlarmSettingLines(const TAlarmLimits &limits);
