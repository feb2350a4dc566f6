// The window's result views: the controls the context hands over, and a run over an opened file.
#include "FormTestSupport.h"
#include "app/FormMain.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class ResultViewsTest : public FormTest {
protected:
  // The form member is constructed before this body runs, so ProgramStart gets a built form.
  ResultViewsTest() { ProgramStart(form); }
  TFormMain form;
};

} // namespace

// Every control is set away from its default, so each context field can be traced to its own
// control. The address checks show that the context refers to the form's own members.
TEST_F(ResultViewsTest, ContextCarriesTheSelectionControls) {
  form.rbtLinearOrigo.SetChecked(true);
  form.cmbDim.SetItemIndex(2);
  form.cmbSpcs.SetItemIndex(3);
  form.cmbStmType.SetItemIndex(1);
  form.CmbCtrlType.SetItemIndex(2);
  form.CmbOperator.SetItems({"Alla", "Bo"});
  form.CmbOperator.SetItemIndex(1);
  form.edtOutlierInt.SetText("7");
  form.edtDev.SetText("3");
  form.chbOnlyM3Stems.SetChecked(true);
  form.OutlierTot = 12;
  TResultsContext ctx = form.ResultsContext();
  EXPECT_EQ(&ctx.M, &form.MainKtrFun);
  EXPECT_EQ(ctx.OutlierIntText, "7");
  EXPECT_EQ(ctx.DevText, "3");
  EXPECT_EQ(ctx.Dim, 2);
  EXPECT_EQ(ctx.Spcs, 3);
  EXPECT_EQ(ctx.StmType, 1);
  EXPECT_EQ(ctx.CtrlType, 2);
  EXPECT_EQ(ctx.OperatorIndex, 1);
  EXPECT_EQ(ctx.OperatorText, "Bo");
  EXPECT_TRUE(ctx.OnlyM3Stems);
  EXPECT_FALSE(ctx.LinearLen);
  EXPECT_TRUE(ctx.LinearOrigo);
  // The integer 12 comes back as 12.0f.
  EXPECT_EQ(ctx.OutlierTot, 12.0f);
  EXPECT_EQ(&ctx.OutlierInt, &form.OutlierInt);
  EXPECT_EQ(&ctx.grdData, &form.grdData);
  EXPECT_EQ(&ctx.grdResult, &form.grdResult);
  EXPECT_EQ(&ctx.grdResult2b, &form.grdResult2b);
  EXPECT_EQ(&ctx.grdDiameterClass, &form.grdDiameterClass);
  EXPECT_EQ(&ctx.grdBarkData, &form.grdBarkData);
  EXPECT_EQ(&ctx.lblRegrLine, &form.lblRegrLine);
  EXPECT_EQ(&ctx.Chart1, &form.Chart1);
  EXPECT_EQ(&ctx.Chart1VolUb, &form.Chart1VolUb);
  EXPECT_EQ(&ctx.Chart2, &form.Chart2);
  EXPECT_EQ(&ctx.Chart6, &form.Chart6);
  EXPECT_EQ(&ctx.Chart7, &form.Chart7);
  // The duplicate-stem check is handed over as a callable that is set.
  EXPECT_TRUE(static_cast<bool>(ctx.CheckDuplicateStems));
}

TEST_F(ResultViewsTest, ShowResultsOverAnOpenedFile) {
  dialogs.OpenAnswers.push_back({(testsupport::FixturesDir() / "operators.ktr").string()});
  form.Open1Click(&form.Open1);
  ASSERT_EQ(form.MainKtrFun.HighFile(), 1);
  form.chkBxLMachineClick(&form.chkBxLMachine);
  form.edtOutlierInt.SetText("9");
  form.ShowResults();
  // ShowResults takes OutlierInt from the edit text "9".
  EXPECT_EQ(form.OutlierInt, 9);
  // Three stems of one log, each with one point: a point row and a top row per stem, in the
  // order read, with the stem's number and the point as read.
  ASSERT_EQ(form.grdData.RowCount(), 2 + 3 * 2);
  const TXXFileID &file = form.MainKtrFun.FileIDs[1];
  for (int s = 0; s < 3; ++s) {
    const TXXLog &log = file.stm[static_cast<std::size_t>(s)].Log[0];
    // Stem s has its point row at 2 + 2s and its top row at 3 + 2s, e.g. rows 4 and 5 for stem 1.
    EXPECT_EQ(form.grdData.Cell(0, 2 + 2 * s), std::to_string(file.stm[static_cast<std::size_t>(s)].StmNo)) << s;
    EXPECT_EQ(form.grdData.Cell(2, 2 + 2 * s), std::to_string(log.CtrDiam[0])) << s;
    EXPECT_EQ(form.grdData.Cell(21, 3 + 2 * s), "Log_top") << s;
  }
  // All three stems are counted.
  EXPECT_EQ(form.grdResult2b.Cell(1, 1), "3");
}
