// The work of the "Db" menu over the controls it needs: .ktr files stored in a result database,
// a database activated as the data to analyse, a database emptied. The main window's handlers
// show the dialogs and hand in a context.
#pragma once
#include "core/FileTable.h"
#include "ktr/KtrInterpret.h"
#include "ui/Chart.h"
#include "ui/Controls.h"
#include "ui/StringGrid.h"

#include <functional>
#include <string>
#include <vector>

// What the commands read and write of the main window.
struct TResultDbContext {
  TMainKtrFun &M;
  TCheckListBox &chkBxLMachine;
  TMemo &MemoLog;
  TMemo &MemoErrorLog;
  TStringGrid &sgSDCErrorLog;
  std::vector<TChartSeries *> ResultSeries; // emptied when a database is activated
  TStatusBar &StatusBar1;
  TLabel &LblChkBxL;
  std::vector<TControl *> ReportCommands;   // enabled when a database is activated
  TDateTimePicker &DatePBegin;
  TDateTimePicker &DatePEnd;
  bool &DatabaseMode;
  bool SwedishLanguage = true;
  bool BatchMode = false;
  // The window's log marks and log selection, and its selection rebuilt from the check list.
  std::function<void()> MarkLogs;
  std::function<void()> SelectionChanged;
};

// A database problem in one message box: the file, the line and the problem.
void ReportResultDbProblem(const TResultDbContext &ctx, const std::string &problem);

// Reads the .ktr files into a fresh FileIDs through `ktr` (its grids and flags), reporting each
// file that fails; only whole files stay. Then the logs are marked as the report marks them
// (MarkLogs), without making up any missing top.
// A path naming a file given before it (the same name again, a link to it) is not read again:
// the paths so left out whose first copy was stored are returned, in order. A repeat of a file
// not stored is not returned: that file has been named once, with why.
std::vector<std::string> ReadKtrFilesForDb(TResultDbContext &ctx, TKtrContext &ktr,
                                           const std::vector<std::string> &paths);

// Makes the database at `path` the data to analyse: its records, one ticked group per
// description and caliper, the period of its stems and the selection. A database that cannot
// be read is reported and nothing changes; false then.
bool ActivateResultDb(TResultDbContext &ctx, const std::string &path);

// Empties the database at `path` after asking; a file that is no result database is refused.
void EmptyChosenResultDb(const TResultDbContext &ctx, const std::string &path);
