// The window's results per file and per stem, the top-root table, the stem profile with its
// buttons, and the revision data: thin handlers over the views in analysis/.
#include "app/FormMain.h"

#include "analysis/RevisionData.h"
#include "core/BarkModelsAndVolumes.h"

#include <optional>

TResultSettings TFormMain::ResultSettings() const {
  TResultSettings s;
  s.Dim = cmbDim.ItemIndex();
  s.Spcs = cmbSpcs.ItemIndex();
  s.StmType = cmbStmType.ItemIndex();
  s.CtrlType = CmbCtrlType.ItemIndex();
  s.Operator = OperatorForAnalysis();
  return s;
}

TFileResultsContext TFormMain::FileResultsContext() {
  return TFileResultsContext{MainKtrFun,
                             grdFileRes,
                             Chart3,
                             StemCount,
                             ResultSettings(),
                             edtDev.Text(),
                             OutlierTot,
                             chbSaveDate.Checked(),
                             chbHarvVol.Checked(),
                             chbCalcMissingTopDiam.Checked(),
                             [this] { ApplyLogSelection(); },
                             [this](int f, int s, Single &taper) { StemLogVolumes(f, s, taper); }};
}

void TFormMain::StemLogVolumes(int file, int stem, Single &taper) {
  // The report run's pass over one stem. The run has already told of a machine diameter it could
  // not read, so nothing is said here; in a batch run the bark model's messages go to the memo.
  std::optional<TSppMessageSinkScope> sink;
  if (BatchMode)
    sink.emplace([this](const std::string &text) { MemoErrorLog.Add(text); });
  ComputeStemLogVolumes(MainKtrFun.FileIDs[static_cast<std::size_t>(file)].stm[static_cast<std::size_t>(stem)],
                        chbHarvVol.Checked(), OutlierTot, taper);
}

TTopRootContext TFormMain::TopRootContext() {
  return TTopRootContext{MainKtrFun,
                         grdTopButtVol,
                         Chart1VolUb,
                         StemCount,
                         ResultSettings(),
                         chbCalcMissingTopDiam.Checked(),
                         [this] { ApplyLogSelection(); }};
}

TStemProfileContext TFormMain::StemProfileContext() {
  return TStemProfileContext{MainKtrFun,      CurStemNo,       OutlierTot,      DatePBegin.Date(), DatePEnd.Date(),
                             Chart5,          sgLogPerStem,    stmNrLabel,      TradnrLabel,       lblRandomBool,
                             lblBarkCode,     lblSppId,        lblStmDiagr1_2,  lblStmDiagr2_3,    lblStmDiagr1_3,
                             lblStmDiagr1_2b, lblStmDiagr2_3b, lblStmDiagr1_3b, stamnrEdit,        chbExclStm,
                             lblStmOf};
}

void TFormMain::ShowResultsPerFile() {
  TFileResultsContext ctx = FileResultsContext();
  ::ShowResultsPerFile(ctx);
}

void TFormMain::ShowResultsPerStem() {
  TFileResultsContext ctx = FileResultsContext();
  ::ShowResultsPerStem(ctx);
}

void TFormMain::ShowTopRootVolumes() {
  TTopRootContext ctx = TopRootContext();
  ::ShowTopRootVolumes(ctx);
}

void TFormMain::ShowStemProfile() {
  TStemProfileContext ctx = StemProfileContext();
  ::ShowStemProfile(ctx);
}

void TFormMain::ClearStemProfile() {
  TStemProfileContext ctx = StemProfileContext();
  StemProfileClear(ctx);
}

void TFormMain::FilterStemLogs(Integer StemNo) { ::FilterStemLogs(MainKtrFun, StemNo); }

void TFormMain::bttnBottomClick(TControl *) {
  TStemProfileContext ctx = StemProfileContext();
  StemProfileFirst(ctx);
}

void TFormMain::bttnDownClick(TControl *) {
  TStemProfileContext ctx = StemProfileContext();
  StemProfilePrevious(ctx);
}

void TFormMain::bttnUpClick(TControl *) {
  TStemProfileContext ctx = StemProfileContext();
  StemProfileNext(ctx);
}

void TFormMain::bttnTopClick(TControl *) {
  TStemProfileContext ctx = StemProfileContext();
  StemProfileLast(ctx);
}

void TFormMain::bttnFilterStmClick(TControl *) {
  TStemProfileContext ctx = StemProfileContext();
  FilterShownStem(ctx);
}

void TFormMain::bttnFilterAllStmClick(TControl *) { FilterStemLogs(0); }

void TFormMain::chbExclStmClick(TControl *) {
  TStemProfileContext ctx = StemProfileContext();
  ExcludeShownStem(ctx);
}

void TFormMain::Button1Click(TControl *sender) {
  PrepareRevisionGrids(sgRevStm, sgRevLog, sgRevDia);
  // The listed volumes come from a full report with the harvester's own volumes and the
  // top-root volumes; both options stay on afterwards.
  chbHarvVol.SetChecked(true);
  chbTopButt.SetChecked(true);
  try {
    GenRep1Click(sender);
  } catch (...) {
    // The auditor's measurements are listed whatever became of the report.
    FillRevisionGrids(MainKtrFun, sgRevStm, sgRevLog, sgRevDia);
    throw;
  }
  FillRevisionGrids(MainKtrFun, sgRevStm, sgRevLog, sgRevDia);
}
