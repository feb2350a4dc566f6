// The two Excel reports: the overview report (the overview grid with its red marks and charts,
// and per dimension the compared values of random and operator-selected stems with their
// scatter charts and best fit) and the report by stem selection (operator-selected against
// random stems per period, and their best-fit lines). Both build a workbook in memory.
#pragma once
#include "core/FileTable.h"
#include "reports/AlarmGrids.h"
#include "reports/XlsxWorkbook.h"
#include "ui/StringGrid.h"

#include <string>

// What the reports read. The class analyses they run leave m.ClassResult as it was.
struct TExcelReportContext {
  TMainKtrFun &M;                // SelCrit's dates are those of the pickers
  const TStringGrid &grdSummary; // as the overview left it
  const TAlarmState &Alarm;
  Integer Spcs = 0;              // cmbSpcs item index
  Integer CtrlType = 0;          // CmbCtrlType item index
  std::string SpcsText = "";     // cmbSpcs item text
  std::string StmTypeText = "";  // cmbStmType item text
};

// The overview report: "Översikt" and the three data sheets. Throws EConvertError when a cell
// of the overview grid holds no number.
TXlWorkbook ExcelReport(TExcelReportContext &ctx);

// The report by stem selection: the period sheets "Diameter", "Längd" and the fit sheets.
TXlWorkbook ExcelReport2(TExcelReportContext &ctx);

// Writes a report to a new file in the temporary folder and opens it in the spreadsheet
// program; returns the file's path. Throws EXlWriteError.
std::string ShowWorkbook(const TXlWorkbook &wb, const std::string &stem);
