// The window's result views over its own controls: the selection they read, the stem buttons
// and the exclusion box, and the revision data button.
#include "FormTestSupport.h"
#include "app/FormMain.h"
#include "core/Dates.h"

namespace {

class FileStemViewsTest : public FormTest {
protected:
  FileStemViewsTest() {
    ProgramStart(f);
    auto &t = f.MainKtrFun.FileIDs;
    t.assign(1, TXXFileID{});
    TXXFileID file;
    file.FileName = "/data/w.ktr";
    file.EndDate = "2024-06-30";
    for (int i = 0; i < 2; ++i) {
      TXXLog log;
      log.NoObsCtr = log.NoObsMch = 2;
      log.CtrDiam = {300, 290};
      log.MchDiam = {303, 294};
      log.Height = {100, 200};
      log.CtrToDiam = 280;
      log.MchToDiam = 281;
      log.CtrToLen = log.MchToLen = log.AudToLen = 400;
      TXXStm s;
      s.StmNo = s.StmNo1 = 10 + i;
      s.StmType = 1;
      s.Driver = "Anna";
      s.Date = s.DateOriginal = "2024-05-0" + std::to_string(i + 1);
      s.Log = {log};
      s.noLogs = 1;
      file.stm.push_back(s);
    }
    file.noStms = 2;
    t.push_back(file);
    f.DatePBegin.SetDate(EncodeDate(2024, 1, 1));
    f.DatePEnd.SetDate(Today());
    f.chkBxLMachineClick(nullptr);
  }
  TFormMain f;
};

TEST_F(FileStemViewsTest, ResultViewsReadTheSelectionControls) {
  f.cmbDim.SetItemIndex(0);
  f.cmbSpcs.SetItemIndex(0);
  f.cmbStmType.SetItemIndex(0);
  f.CmbCtrlType.SetItemIndex(0);
  f.CmbOperator.SetItems({"Alla", "Anna"});
  f.CmbOperator.SetItemIndex(0);
  const TResultSettings s = f.ResultSettings();
  EXPECT_EQ(s.Operator, "All");
  f.edtDev.SetText("4");
  f.chbPerStam.SetChecked(true);
  f.ShowResultsPerStem();
  // Differences 3, 4, 1 per stem: all within 4.5 of zero; within 2.5 only the two 1s of six.
  ASSERT_EQ(f.grdFileRes.RowCount(), 3);
  EXPECT_EQ(f.grdFileRes.Cell(12, 1), "3");
  EXPECT_EQ(f.grdFileRes.Cell(13, 1), "100.00");
  f.edtDev.SetText("2");
  f.ShowResultsPerFile();
  EXPECT_EQ(f.grdFileRes.Cell(12, 1), "6");
  EXPECT_EQ(f.grdFileRes.Cell(13, 1), "33.33");
}

TEST_F(FileStemViewsTest, StemButtonsAndExclusionBox) {
  f.bttnUpClick(nullptr);
  EXPECT_EQ(f.CurStemNo, 1);
  EXPECT_EQ(f.stmNrLabel.Caption(), "2");
  EXPECT_EQ(f.TradnrLabel.Caption(), "Stm nr: 10 (t1)  0 (t2)");
  f.bttnTopClick(nullptr);
  EXPECT_EQ(f.stamnrEdit.Text(), "2");

  f.chbExclStm.UserClick();
  TXXStm &stem = f.MainKtrFun.FileIDs[1].stm[1];
  EXPECT_NE(stem.Date.str(), "2024-05-02");
  f.bttnBottomClick(nullptr);
  EXPECT_FALSE(f.chbExclStm.Checked());
  f.bttnUpClick(nullptr);
  EXPECT_TRUE(f.chbExclStm.Checked());
  f.chbExclStm.UserClick();
  EXPECT_EQ(stem.Date.str(), "2024-05-02");
}

TEST_F(FileStemViewsTest, RevisionDataButton) {
  f.chbHarvVol.SetChecked(false);
  f.chbTopButt.SetChecked(false);
  f.Button1Click(&f.Button1);
  EXPECT_TRUE(f.chbHarvVol.Checked());
  EXPECT_TRUE(f.chbTopButt.Checked());
  ASSERT_EQ(f.sgRevStm.RowCount(), 3);
  EXPECT_EQ(f.sgRevStm.Cell(0, 0), "Filnamn");
  EXPECT_EQ(f.sgRevStm.Cell(2, 2), "11");
  EXPECT_EQ(f.sgRevLog.RowCount(), 3);
  EXPECT_EQ(f.sgRevDia.RowCount(), 7);
}

} // namespace
