// Helpers of the report-run tests: fixture files read into a file table the way the open command
// reads them, and the controls of the main window that the run and the duplicate check work on,
// with the window's own steps recorded by name.
#pragma once
#include "analysis/DuplicateStems.h"
#include "analysis/ReportRun.h"
#include "core/Dates.h"
#include "ktr/KtrImport.h"
#include "support/TestSupport.h"
#include "ui/DialogService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace runtest {

inline std::string Fixture(const std::string &name) { return (testsupport::FixturesDir() / name).string(); }

// The report's controls, the file table and the records of what the window's steps were asked.
struct TRunForm {
  TMainKtrFun M;
  TComboBox cmbDim{"cmbDim"}, cmbSpcs{"cmbSpcs"}, cmbStmType{"cmbStmType"}, CmbCtrlType{"CmbCtrlType"},
      CmbOperator{"CmbOperator"};
  TCheckBox chbOnlyM3Stems{"chbOnlyM3Stems"}, chbCalcMissingTopDiam{"chbCalcMissingTopDiam"},
      chbHarvVol{"chbHarvVol"}, chbPerStam{"chbPerStam"}, chbTopButt{"chbTopButt"};
  TEdit edtOutlierInt{"edtOutlierInt"}, edtInterval{"edtInterval"}, edtIntervalStart{"edtIntervalStart"};
  TMemo MemoErrorLog{"MemoErrorLog"}, MemoLog{"MemoLog"};
  TStringGrid sgSDCErrorLog{"sgSDCErrorLog", 7, 2}, grdData{"grdData", 56, 1000}, grdKtrFile{"grdKtrFile", 6, 2};
  TTabSheet TabSheetTopButt{"TabSheetTopButt"};
  TButton bttnBottom{"bttnBottom"}, bttnUp{"bttnUp"}, bttnDown{"bttnDown"}, bttnTop{"bttnTop"};
  bool BatchMode = false;
  Single OutlierTot = 20;
  Integer StemCount = 0;
  Integer Method = 1;
  // The window's steps in the order they ran, and the sender each got (nullptr when it takes none).
  std::vector<std::string> Steps;
  std::vector<TControl *> Senders;

  TRunForm() {
    cmbDim.SetItems({"Diameter pb", "Längd", "Volym"});
    cmbDim.SetItemIndex(0);
    for (TComboBox *c : {&cmbSpcs, &cmbStmType, &CmbCtrlType}) {
      c->SetItems({"0", "1", "2", "3", "4"});
      c->SetItemIndex(0);
    }
    CmbOperator.SetItems({"Alla"});
    CmbOperator.SetItemIndex(0);
    edtOutlierInt.SetText("10");
    edtInterval.SetText("50");
    edtIntervalStart.SetText("0");
    TabSheetTopButt.SetTabVisible(false);
    for (TButton *b : {&bttnBottom, &bttnUp, &bttnDown, &bttnTop})
      b->SetEnabled(false);
    const char *headers[] = {"Orsak", "Fil", "Objekt", "Datum", "Stam", "Förare"};
    for (int c = 0; c < 6; ++c)
      sgSDCErrorLog.SetCell(c, 0, headers[c]);
    // Every file, a period that reaches far ahead.
    M.SelCrit.BeginDate = EncodeDate(2000, 1, 1);
    M.SelCrit.EndDate = EncodeDate(2100, 1, 1);
  }

  // Reads the fixtures into the table as "Open file..." does (positions as read).
  void Open(const std::vector<std::string> &names) {
    TKtrVarGrid grid;
    std::string prev2, prev13;
    TKtrContext ctx{M, grid, grdKtrFile, MemoLog, MemoErrorLog, sgSDCErrorLog, StemCount, prev2, prev13};
    TKtrReader reader;
    KtrReaderInit(reader);
    int error = 0;
    KtrReaderAllocFiles(1, error, reader);
    SizeKtrVarGrid(grid);
    grdKtrFile.SetRowCount(static_cast<int>(names.size()) + 2);
    M.ClearFiles();
    M.CurFileNo = 1;
    for (const std::string &name : names) {
      M.FileIDs.resize(static_cast<std::size_t>(M.CurFileNo) + 1);
      ReadAndInterpretKtrFile(reader, ctx, Fixture(name));
      ++M.CurFileNo;
    }
    KtrReaderFree(error, reader);
  }

  TXXStm &Stem(int file, int stem) {
    return M.FileIDs.at(static_cast<std::size_t>(file)).stm.at(static_cast<std::size_t>(stem));
  }
  TXXLog &Log(int file, int stem, int log) { return Stem(file, stem).Log.at(static_cast<std::size_t>(log)); }

  TReportRunContext Context() {
    auto record = [this](const char *name) {
      return [this, name] {
        Steps.push_back(name);
        Senders.push_back(nullptr);
      };
    };
    auto recordSender = [this](const char *name) {
      return [this, name](TControl *sender) {
        Steps.push_back(name);
        Senders.push_back(sender);
      };
    };
    TReportRunSteps steps;
    steps.ApplyLogSelection = record("ApplyLogSelection");
    steps.SaveSettings = record("SaveSettings");
    steps.cmbDimChange = recordSender("cmbDimChange");
    steps.chkBxLMachineClick = recordSender("chkBxLMachineClick");
    steps.ShowResults = record("ShowResults");
    steps.ShowResultsPerFile = record("ShowResultsPerFile");
    steps.ShowResultsPerStem = record("ShowResultsPerStem");
    steps.ShowTopRootVolumes = record("ShowTopRootVolumes");
    steps.btnAlarmClick = recordSender("btnAlarmClick");
    steps.bttnUpClick = recordSender("bttnUpClick");
    steps.ScaleChartAxes = record("ScaleChartAxes");
    steps.BestFitMethod = [this] { return Method; };
    steps.OperatorForAnalysis = [] { return std::string("All"); };
    return TReportRunContext{M,           cmbDim,        cmbSpcs,        cmbStmType,
                             CmbCtrlType, chbOnlyM3Stems, chbCalcMissingTopDiam, chbHarvVol,
                             chbPerStam,  chbTopButt,    edtOutlierInt,  edtInterval,
                             edtIntervalStart, MemoErrorLog, sgSDCErrorLog, grdData,
                             TabSheetTopButt, bttnBottom, bttnUp,         bttnDown,
                             bttnTop,     BatchMode,     OutlierTot,     StemCount,
                             std::move(steps)};
  }

  TDuplicateCheckContext DuplicateContext() {
    return TDuplicateCheckContext{M, cmbSpcs, cmbStmType, CmbOperator, MemoErrorLog, sgSDCErrorLog, BatchMode};
  }

  // The rows of sgSDCErrorLog between the header and the empty last row.
  std::vector<std::vector<std::string>> ErrorRows() const {
    std::vector<std::vector<std::string>> rows;
    for (int r = 1; r + 1 < sgSDCErrorLog.RowCount(); ++r) {
      std::vector<std::string> row = sgSDCErrorLog.RowTexts(r);
      row.resize(6);
      rows.push_back(row);
    }
    return rows;
  }
};

// Scripted dialogs for one test.
class RunTest : public ::testing::Test {
protected:
  RunTest() : scope_(dialogs) {}
  TScriptedDialogs dialogs;
private:
  TDialogServiceScope scope_;
};

} // namespace runtest
