// The result views of a report over this window's controls.
#include "app/FormMain.h"

// The texts, item indices and check states are copied as they stand at this call, while grids,
// charts and MainKtrFun go in as the live objects; the context's duplicate check defaults to the
// full CheckDuplicateStems.
TResultsContext TFormMain::ResultsContext() {
  return TResultsContext{MainKtrFun,
                         edtOutlierInt.Text(),
                         edtDev.Text(),
                         cmbDim.ItemIndex(),
                         cmbSpcs.ItemIndex(),
                         cmbStmType.ItemIndex(),
                         CmbCtrlType.ItemIndex(),
                         CmbOperator.ItemIndex(),
                         CmbOperator.Text(),
                         chbOnlyM3Stems.Checked(),
                         rbtLinearLen.Checked(),
                         rbtLinearOrigo.Checked(),
                         OutlierTot,
                         OutlierInt,
                         grdData,
                         grdResult,
                         grdResult2b,
                         grdDiameterClass,
                         grdBarkData,
                         lblRegrLine,
                         Chart1,
                         Chart1VolUb,
                         Chart2,
                         Chart6,
                         Chart7,
                         [this] { CheckDuplicateStems(); }};
}

void TFormMain::ShowResults() {
  TResultsContext ctx = ResultsContext();
  ::ShowResults(ctx);
}

void TFormMain::ShowResultsOfMarkedStems() {
  TResultsContext ctx = ResultsContext();
  // The duplicate marks are taken before showing, so results keep the marks already set (for
  // example by a report's own duplicate pass) instead of finding them again.
  const std::vector<bool> marks = DuplicateMarks(MainKtrFun);
  // marks is captured by reference, so it must outlive every call of the check made through ctx.
  ctx.CheckDuplicateStems = [this, &marks] { SetDuplicateMarks(MainKtrFun, marks); };
  ::ShowResults(ctx);
}
