// The report run: breast-height diameters and log volumes of the log-volume pass, the control-data
// checks, and the order of the steps of "Generate report". Expected values are worked out by hand
// in fixtures/EXPECTED.md.
#include "RunTestSupport.h"

#include "core/Numbers.h"

using namespace runtest;

namespace {

// Each volume check below accepts ±0.01, so an expected 246.72 passes for anything from 246.71 to
// 246.73.
constexpr double kVolumeTolerance = 0.01; // dm3; the volumes are summed in single precision

using ReportRunTest = RunTest;

// Stems 0 to 5 of file 1 in dbh.ktr probe where the first point may lie. First points at 90 and
// 165 cm give all three DBH values, and points at 89 and 166 cm give zero on every side. A stem
// with a single butt point falls back to its second log, where only the points at 110 and 90 cm
// yield a value.
TEST_F(ReportRunTest, BreastHeightDiameterFromTheButtLogOrTheSecondLog) {
  TRunForm f;
  f.Open({"dbh.ktr"});
  TReportRunContext ctx = f.Context();
  ASSERT_TRUE(RunAnalysis(ctx));
  // Each case names a stem index and its expected operator, auditor and machine DBH, and a zero
  // means no DBH was taken on that side.
  struct Case {
    const char *name;
    int stem;
    Integer ctr, aud, mch;
  } cases[] = {
      {"first point at 90 cm", 0, 250, 251, 252},
      {"first point at 165 cm", 1, 260, 261, 262},
      {"first point at 89 cm", 2, 0, 0, 0},
      {"first point at 166 cm", 3, 0, 0, 0},
      {"single butt point: second log at 110 / 166 / 90 cm", 4, 280, 0, 282},
      {"two butt points at 89 cm: second log not tried", 5, 0, 0, 0},
  };
  // Stem takes the file number first, counted from 1, then the stem index from 0. The case name is
  // streamed into every failure, so a broken boundary is named.
  for (const Case &c : cases) {
    const TXXStm &s = f.Stem(1, c.stem);
    EXPECT_EQ(s.CtrDBH, c.ctr) << c.name;
    EXPECT_EQ(s.AudDBH, c.aud) << c.name;
    EXPECT_EQ(s.MchDBH, c.mch) << c.name;
  }
}

TEST_F(ReportRunTest, LogVolumesOnAndUnderBark) {
  TRunForm f;
  f.Open({"volumes.ktr"});
  TReportRunContext ctx = f.Context();
  ASSERT_TRUE(RunAnalysis(ctx));

  // Log takes file, stem and log index. For log 1 of stem 0 all three sides come to 246.72 dm3,
  // while the top-bark volumes (TB) are 242.63.
  const TXXLog &pineTop = f.Log(1, 0, 1);
  EXPECT_NEAR(pineTop.CtrVol, 246.72, kVolumeTolerance);
  EXPECT_NEAR(pineTop.AudVol, 246.72, kVolumeTolerance);
  EXPECT_NEAR(pineTop.MchVol, 246.72, kVolumeTolerance);
  EXPECT_NEAR(pineTop.CtrVolTB, 242.63, kVolumeTolerance);
  EXPECT_NEAR(pineTop.MchVolTB, 242.63, kVolumeTolerance);
  // Only the butt log, whose DBH was just taken, models the butt below its first point.
  EXPECT_EQ(f.Log(1, 0, 0).CtrSpp50Diam, 332);
  // The butt log gets 332 and the second log stays at 0.
  EXPECT_EQ(pineTop.CtrSpp50Diam, 0);

  // The butt end of the spruce's second log is the top of its first log, on and under bark.
  const TXXLog &spruceTop = f.Log(1, 1, 1);
  EXPECT_NEAR(spruceTop.CtrVol, 214.60, kVolumeTolerance);
  EXPECT_NEAR(spruceTop.MchVol, 214.60, kVolumeTolerance);
  EXPECT_NEAR(spruceTop.CtrVolUb, 192.13, kVolumeTolerance);

  // A second run over the same records gives the same volumes.
  ASSERT_TRUE(RunAnalysis(ctx));
  // Rerunning with the same context must not add to the first results. The spruce under-bark and
  // pine on-bark volumes come back unchanged.
  EXPECT_NEAR(f.Log(1, 1, 1).CtrVolUb, 192.13, kVolumeTolerance);
  EXPECT_NEAR(f.Log(1, 0, 1).CtrVol, 246.72, kVolumeTolerance);
}

// With chbHarvVol checked, MchVol takes the harvester's whole 247.0 instead of the computed
// 246.72. MchVolTB stays 242.63, CtrVol is untouched, and the under-bark machine volumes only have
// to be positive.
TEST_F(ReportRunTest, HarvesterVolumeReplacesOnlyTheMachineSectionVolume) {
  TRunForm f;
  f.Open({"volumes.ktr"});
  f.chbHarvVol.SetChecked(true);
  TReportRunContext ctx = f.Context();
  ASSERT_TRUE(RunAnalysis(ctx));
  const TXXLog &log = f.Log(1, 0, 1);
  EXPECT_FLOAT_EQ(log.MchVol, 247.0f);
  EXPECT_NEAR(log.MchVolTB, 242.63, kVolumeTolerance);
  EXPECT_GT(log.MchVolUb, 0);
  EXPECT_GT(log.MchVolTBUb, 0);
  EXPECT_NEAR(log.CtrVol, 246.72, kVolumeTolerance);
}

// Each case opens a fresh form, so no taper carries over between cases. Within a case the files
// are read in order, so taper_second.ktr gives 307.21 after taper_first.ktr and 306.65 when it is
// read alone with taper 0.
TEST_F(ReportRunTest, TaperRunsOnFromFileToFile) {
  struct Case {
    const char *name;
    std::vector<std::string> files;
    int file;
    double mchVol;
  } cases[] = {
      {"the log's own spacing", {"taper_first.ktr"}, 1, 293.33},
      {"no spacing: the taper the file before left", {"taper_first.ktr", "taper_second.ktr"}, 2, 307.21},
      {"no spacing and no log before: taper 0", {"taper_second.ktr"}, 1, 306.65},
  };
  for (const Case &c : cases) {
    TRunForm f;
    f.Open(c.files);
    TReportRunContext ctx = f.Context();
    ASSERT_TRUE(RunAnalysis(ctx)) << c.name;
    // c.file picks the file holding the checked log: 2 when taper_second.ktr follows
    // taper_first.ktr, otherwise 1.
    EXPECT_NEAR(f.Log(c.file, 0, 0).MchVol, c.mchVol, kVolumeTolerance) << c.name;
  }
}

// Both modes run. In batch mode the message goes only into MemoErrorLog and no box is shown; in
// window mode it is a single message box. Either way it appears once for the file, and the run
// still returns true.
TEST_F(ReportRunTest, MissingMachineDiametersAreReportedOncePerFileAndTheRunGoesOn) {
  for (bool batch : {false, true}) {
    TRunForm f;
    f.Open({"no_machine_diameters.ktr"});
    f.BatchMode = batch;
    // Clearing the memo and the recorded dialogs first makes the exact one-line comparisons
    // possible.
    f.MemoErrorLog.Clear();
    dialogs.Shown.clear();
    TReportRunContext ctx = f.Context();
    ASSERT_TRUE(RunAnalysis(ctx));
    // The expected text is the fixed prefix, two spaces, then the fixture path.
    const std::string text = "File nummer 1  " + Fixture("no_machine_diameters.ktr");
    if (batch) {
      EXPECT_TRUE(dialogs.MessageTexts().empty());
      EXPECT_EQ(f.MemoErrorLog.Lines(), std::vector<std::string>{text});
    } else {
      EXPECT_EQ(dialogs.MessageTexts(), std::vector<std::string>{text});
    }
    // Machine DBH stays 0, but the operator's 300 and a positive butt-log volume show the stem is
    // still processed.
    EXPECT_EQ(f.Stem(1, 0).MchDBH, 0);
    EXPECT_EQ(f.Stem(1, 0).CtrDBH, 300) << "the operator's DBH is taken all the same";
    EXPECT_GT(f.Log(1, 0, 0).CtrVol, 0) << (batch ? "batch" : "window");
  }
}

// Every case makes RunAnalysis return false. Box texts end in "!", and the memo line for missing
// points drops it. An error row names the file only when exactly one file is open, and "-" stands
// for it with two files or none. Control points all at 0 cm give only the position message and add
// no row.
TEST_F(ReportRunTest, ControlDataChecks) {
  struct Case {
    const char *name;
    std::vector<std::string> files;
    bool batch;
    std::vector<std::string> boxes, memo;
    std::vector<std::vector<std::string>> rows;
  } cases[] = {
      {"no control point at all",
       {"no_control_points.ktr"},
       false,
       {"Inga M2 diametervärden i filen alls!", "Positions of control diameters are missing (var374_t5)!"},
       {"Inga M2 diametervärden i filen alls", "Positions of control diameters are missing (var374_t5)!"},
       {{"Inga M2 diametervärden i filen alls", "no_control_points.ktr", "-", "-", "-", "Ej i ktr!"}}},
      {"two files without control points",
       {"no_control_points.ktr", "no_control_points.ktr"},
       false,
       {"Inga M2 diametervärden i filen alls!", "Positions of control diameters are missing (var374_t5)!"},
       {"Inga M2 diametervärden i filen alls", "Positions of control diameters are missing (var374_t5)!"},
       {{"Inga M2 diametervärden i filen alls", "-", "-", "-", "-", "Ej i ktr!"}}},
      {"no file", {}, false,
       {"Inga M2 diametervärden i filen alls!", "Positions of control diameters are missing (var374_t5)!"},
       {"Inga M2 diametervärden i filen alls", "Positions of control diameters are missing (var374_t5)!"},
       {{"Inga M2 diametervärden i filen alls", "-", "-", "-", "-", "Ej i ktr!"}}},
      {"control points all at 0 cm",
       {"zero_positions.ktr"},
       false,
       {"Positions of control diameters are missing (var374_t5)!"},
       {"Positions of control diameters are missing (var374_t5)!"},
       {}},
      {"batch run: no box, the memo keeps what it held",
       {"no_control_points.ktr"},
       true,
       {},
       {"earlier line", "Inga M2 diametervärden i filen alls", "Positions of control diameters are missing (var374_t5)!"},
       {{"Inga M2 diametervärden i filen alls", "no_control_points.ktr", "-", "-", "-", "Ej i ktr!"}}},
  };
  // The memo is seeded with "earlier line" before each run. Only the batch case still holds it
  // afterwards, so a window run replaces what the memo held.
  for (const Case &c : cases) {
    TRunForm f;
    f.Open(c.files);
    // What reading left: a memo line, error rows of its own and a stem counter past the last stem.
    f.MemoErrorLog.SetLines({"earlier line"});
    // Rows present before the run are snapshot and erased from the result, so c.rows is compared
    // only with rows this run added. ASSERT_GE guards that erase against a shorter table.
    const auto rowsBefore = f.ErrorRows();
    f.BatchMode = c.batch;
    dialogs.Shown.clear();
    TReportRunContext ctx = f.Context();
    EXPECT_FALSE(RunAnalysis(ctx)) << c.name;
    EXPECT_EQ(dialogs.MessageTexts(), c.boxes) << c.name;
    EXPECT_EQ(f.MemoErrorLog.Lines(), c.memo) << c.name;
    auto rows = f.ErrorRows();
    ASSERT_GE(rows.size(), rowsBefore.size()) << c.name;
    rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(rowsBefore.size()));
    EXPECT_EQ(rows, c.rows) << c.name;
    // A failed check must leave Steps empty and the cursor back at the default.
    EXPECT_TRUE(f.Steps.empty()) << c.name << ": nothing after the checks runs";
    EXPECT_EQ(Screen().Cursor(), TCursor::crDefault) << c.name;
  }
}

// Method 0 selects the class regression. After the run, class boundaries lie 5 apart, edtInterval
// shows "50" and StemCount drops from 7 to 0.
TEST_F(ReportRunTest, ClassDeviationTakesCopiesOfTheEditsAndTheResultsFollow) {
  TRunForm f;
  f.Open({"volumes.ktr"});
  f.Method = 0; // the regression uses classes of 5 and writes that back into its argument
  f.StemCount = 7;
  TReportRunContext ctx = f.Context();
  ASSERT_TRUE(RunAnalysis(ctx));
  ASSERT_GE(f.M.ClassResult.Classes.size(), 2u);
  EXPECT_EQ(f.M.ClassResult.Classes[1] - f.M.ClassResult.Classes[0], 5);
  EXPECT_EQ(f.edtInterval.Text(), "50");
  EXPECT_EQ(f.StemCount, 0);
  EXPECT_EQ(f.Steps, (std::vector<std::string>{"ShowResults", "ShowResultsPerFile", "ShowTopRootVolumes"}));

  // Clearing Steps and checking chbPerStam before a second run shows the per-stem switch swapping
  // ShowResultsPerFile for ShowResultsPerStem. The steps before and after it stay.
  f.Steps.clear();
  f.chbPerStam.SetChecked(true);
  ASSERT_TRUE(RunAnalysis(ctx));
  EXPECT_EQ(f.Steps, (std::vector<std::string>{"ShowResults", "ShowResultsPerStem", "ShowTopRootVolumes"}));
}

// The step order of GenRep1Click depends on the form state. chbOnlyM3Stems drops btnAlarmClick,
// batch mode drops the final ScaleChartAxes, and the remaining order is fixed.
TEST_F(ReportRunTest, GenerateReportRunsItsStepsInOrder) {
  TControl sender("GenRep1");
  struct Case {
    const char *name;
    bool onlyM3, batch;
    std::vector<std::string> steps;
  } cases[] = {
      {"window",
       false,
       false,
       {"ApplyLogSelection", "SaveSettings", "cmbDimChange", "chkBxLMachineClick", "ShowResults",
        "ShowResultsPerFile", "ShowTopRootVolumes", "btnAlarmClick", "bttnUpClick", "ScaleChartAxes"}},
      {"only auditor-measured stems: no overview",
       true,
       false,
       {"ApplyLogSelection", "SaveSettings", "cmbDimChange", "chkBxLMachineClick", "ShowResults",
        "ShowResultsPerFile", "ShowTopRootVolumes", "bttnUpClick", "ScaleChartAxes"}},
      {"batch run: the axes stay",
       false,
       true,
       {"ApplyLogSelection", "SaveSettings", "cmbDimChange", "chkBxLMachineClick", "ShowResults",
        "ShowResultsPerFile", "ShowTopRootVolumes", "btnAlarmClick", "bttnUpClick"}},
  };
  for (const Case &c : cases) {
    TRunForm f;
    f.Open({"volumes.ktr"});
    f.chbOnlyM3Stems.SetChecked(c.onlyM3);
    f.BatchMode = c.batch;
    TReportRunContext ctx = f.Context();
    GenRep1Click(ctx, &sender);
    EXPECT_EQ(f.Steps, c.steps) << c.name;
    // Senders lines up with Steps by index. Only the four listed steps receive the clicked
    // control, and all others receive nullptr.
    for (std::size_t i = 0; i < f.Steps.size(); ++i) {
      const bool takesSender = f.Steps[i] == "cmbDimChange" || f.Steps[i] == "chkBxLMachineClick" ||
                               f.Steps[i] == "btnAlarmClick" || f.Steps[i] == "bttnUpClick";
      EXPECT_EQ(f.Senders[i], takesSender ? &sender : nullptr) << c.name << ": " << f.Steps[i];
    }
    // The checkbox is copied into SelCrit.OnlyM3Log, and a completed report enables all four stem
    // navigation buttons.
    EXPECT_EQ(f.M.SelCrit.OnlyM3Log, c.onlyM3) << c.name;
    for (const TButton *b : {&f.bttnBottom, &f.bttnUp, &f.bttnDown, &f.bttnTop})
      EXPECT_TRUE(b->Enabled()) << c.name << ": " << b->Name;
  }
}

// zero_positions.ktr fails the control checks, so GenRep1Click stops after chkBxLMachineClick.
// bttnUp stays disabled, cell (11, 0) keeps its old text, and the top-root tab stays hidden
// although chbTopButt is checked.
TEST_F(ReportRunTest, AStoppedRunLeavesTheResultsAndTheStemButtons) {
  TRunForm f;
  f.Open({"zero_positions.ktr"});
  f.grdData.SetCell(11, 0, "from before");
  f.chbTopButt.SetChecked(true);
  TReportRunContext ctx = f.Context();
  GenRep1Click(ctx, nullptr);
  EXPECT_EQ(f.Steps, (std::vector<std::string>{"ApplyLogSelection", "SaveSettings", "cmbDimChange",
                                               "chkBxLMachineClick"}));
  EXPECT_FALSE(f.bttnUp.Enabled());
  EXPECT_EQ(f.grdData.Cell(11, 0), "from before");
  EXPECT_FALSE(f.TabSheetTopButt.TabVisible());
}

// Header cells 11 to 13 of row 0 depend only on the extension of FileIDs[1]. The match is case
// sensitive, so "ktr" and "" leave the seeded a, b and c in place.
TEST_F(ReportRunTest, DataGridHeadersFollowTheFirstFilesType) {
  struct Case {
    const char *ext;
    const char *h11, *h12, *h13;
  } cases[] = {
      {"KTR", "Var270_t1", "Var270_t2", "Var270_t3"},
      {"HQC", "StemKey", "StemKey", "StemNumber"},
      {"HQCCM", "StemKey", "StemKey", "StemNumber"},
      {"ktr", "a", "b", "c"},
      {"", "a", "b", "c"},
  };
  for (const Case &c : cases) {
    TRunForm f;
    f.Open({"volumes.ktr", "dbh.ktr"});
    // FileIDs is indexed from 1 here, matching the file numbers passed to Stem and Log.
    f.M.FileIDs[1].FileExt = c.ext;
    f.M.FileIDs[2].FileExt = "HQC"; // a later file does not count
    f.grdData.SetCell(11, 0, "a");
    f.grdData.SetCell(12, 0, "b");
    f.grdData.SetCell(13, 0, "c");
    TReportRunContext ctx = f.Context();
    GenRep1Click(ctx, nullptr);
    EXPECT_EQ(f.grdData.Cell(11, 0), c.h11) << c.ext;
    EXPECT_EQ(f.grdData.Cell(12, 0), c.h12) << c.ext;
    EXPECT_EQ(f.grdData.Cell(13, 0), c.h13) << c.ext;
  }
}

// After a completed report on volumes.ktr, the top-root tab is visible exactly when chbTopButt is
// checked.
TEST_F(ReportRunTest, TopRootPageIsShownWhenAsked) {
  for (bool topButt : {false, true}) {
    TRunForm f;
    f.Open({"volumes.ktr"});
    f.chbTopButt.SetChecked(topButt);
    TReportRunContext ctx = f.Context();
    GenRep1Click(ctx, nullptr);
    EXPECT_EQ(f.TabSheetTopButt.TabVisible(), topButt);
  }
}

} // namespace
