// "Generate report" (F6) in the form model: after opening, the run rewrites the records and
// prepares the stem profile and the data grid; without control data it stops with its messages.
// Volumes are worked out by hand in tests/analysis/fixtures/EXPECTED.md.
#include "FormTestSupport.h"
#include "support/TestSupport.h"
#include "app/FormMain.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

fs::path RunFixture(const char *name) {
  return (fs::path(ARDOLIN_FIXTURES_DIR) / ".." / ".." / "analysis" / "fixtures" / name).lexically_normal();
}

// views.ktr (two stems, tests/analysis/fixtures/EXPECTED.md) with the log count of its stem
// `stem` (1 or 2) made -1: the interpretation fails there, the file keeps the stems before it
// and is not used.
fs::path ViewsFailingAtStem(const testsupport::TempDir &dir, int stem) {
  std::string text = testsupport::ReadFileBytes(RunFixture("views.ktr"));
  std::size_t at = 0;
  for (int k = 0; k < stem; ++k) at = text.find("290 1\n", at + 1);
  EXPECT_NE(at, std::string::npos);
  const std::size_t value = at + 6, end = text.find('~', value);
  text.replace(value, end - value, "-1");
  const fs::path file = dir.path() / ("views_failing_at_stem_" + std::to_string(stem) + ".ktr");
  testsupport::WriteFileBytes(file, text);
  return file;
}

class GenerateReportTest : public FormTest {
protected:
  GenerateReportTest() { ProgramStart(f); }
  void Open(const std::vector<fs::path> &files) {
    std::vector<std::string> names;
    for (const fs::path &p : files) names.push_back(p.string());
    dialogs.OpenAnswers.push_back(names);
    ASSERT_TRUE(f.PressShortCut("F4"));
  }
  TFormMain f;
};

TEST_F(GenerateReportTest, F6ComputesTheVolumesAndPreparesTheViews) {
  Open({RunFixture("volumes.ktr")});
  f.chbTopButt.SetChecked(true);
  f.cmbDim.UserSelect(2);
  f.edtDev.SetText("3");
  dialogs.Shown.clear();
  ASSERT_TRUE(f.PressShortCut("F6"));

  EXPECT_TRUE(dialogs.MessageTexts().empty());
  const TXXStm &pine = f.MainKtrFun.FileIDs.at(1).stm.at(0);
  EXPECT_EQ(pine.CtrDBH, 303);
  EXPECT_NEAR(pine.Log.at(1).CtrVol, 246.72, 0.01);
  EXPECT_NEAR(pine.Log.at(1).MchVolTB, 242.63, 0.01);
  EXPECT_EQ(f.StemCount, 0);
  for (const TButton *b : {&f.bttnBottom, &f.bttnUp, &f.bttnDown, &f.bttnTop}) EXPECT_TRUE(b->Enabled()) << b->Name;
  EXPECT_EQ(f.grdData.Cell(11, 0), "Var270_t1");
  EXPECT_EQ(f.grdData.Cell(13, 0), "Var270_t3");
  EXPECT_TRUE(f.TabSheetTopButt.TabVisible());
  // The volume dimension's settings were saved before the run.
  EXPECT_EQ(Stored("VolDev"), "3");
}

// The results per file recompute the volumes of the selected stems, carrying the taper only
// through them: with taper_first.ktr unticked, taper_second.ktr's log starts again from taper 0.
TEST_F(GenerateReportTest, ResultsPerFileRecomputeTheVolumesOfTheSelectedStems) {
  Open({RunFixture("taper_first.ktr"), RunFixture("taper_second.ktr")});
  f.chkBxLMachine.SetChecked(0, false);
  f.chbPerStam.SetChecked(false);
  f.chbHarvVol.SetChecked(false);
  ASSERT_TRUE(f.PressShortCut("F6"));

  // The run's own pass went through both files: taper_first keeps what it computed there.
  EXPECT_NEAR(f.MainKtrFun.FileIDs.at(1).stm.at(0).Log.at(0).MchVol, 293.33, 0.01);
  // The per-file pass: F(300, 300, 6) + F(295, 285, 40) = 306.65 instead of the run's 307.21.
  EXPECT_NEAR(f.MainKtrFun.FileIDs.at(2).stm.at(0).Log.at(0).MchVol, 306.65, 0.01);
  ASSERT_EQ(f.grdFileRes.Cell(0, 1), "taper_second.ktr");
  EXPECT_EQ(f.grdFileRes.Cell(26, 1), "306.6");
  EXPECT_EQ(f.grdFileRes.Cell(0, 2), "") << "one file row only";

  // Per stem alike; in the volume dimension the stem row shows the whole number.
  f.chbPerStam.SetChecked(true);
  f.cmbDim.UserSelect(2);
  ASSERT_TRUE(f.PressShortCut("F6"));
  ASSERT_EQ(f.grdFileRes.Cell(15, 1), "22");
  EXPECT_NEAR(f.MainKtrFun.FileIDs.at(2).stm.at(0).Log.at(0).MchVol, 306.65, 0.01);
  EXPECT_EQ(f.grdFileRes.Cell(26, 1), "307");
}

// Every cell of every grid, every label and every chart point of the window, by name.
std::map<std::string, std::vector<std::string>> WhatTheWindowShows(const TFormMain &f,
                                                                    const std::set<std::string> &leftOut) {
  std::map<std::string, std::vector<std::string>> shown;
  for (const std::string &name : f.ControlNames()) {
    if (leftOut.count(name)) continue;
    std::vector<std::string> &v = shown[name];
    if (const auto *g = f.Find<TStringGrid>(name)) {
      for (int r = 0; r < g->RowCount(); ++r)
        for (int c = 0; c < g->ColCount(); ++c) v.push_back(g->Cell(c, r));
    } else if (const auto *l = f.Find<TLabel>(name)) {
      v.push_back(l->Caption());
    } else if (const auto *chart = f.Find<TChart>(name)) {
      for (int s = 0; s < chart->SeriesCount(); ++s)
        for (const TChartPoint &p : chart->Series(s)->Points())
          v.push_back(std::to_string(p.X) + " " + std::to_string(p.Y) + " " + p.Label);
    } else {
      shown.erase(name);
    }
  }
  return shown;
}

// Two overlapping exports share stems 100 and 104 (tests/analysis/fixtures/EXPECTED.md). The
// copies are left out of the best fit as of every other pass from the first report on: eight
// stems of one log, each with two points and a top diameter, give n = 24; the ten read would
// give 30. A second report shows the same.
TEST_F(GenerateReportTest, TheSameReportTwiceShowsTheSameInEveryGrid) {
  Open({RunFixture("dup1.ktr"), RunFixture("dup2.ktr")});
  f.rbtLinearLen.SetChecked(true);
  ASSERT_TRUE(f.PressShortCut("F6"));
  EXPECT_NE(f.lblRegrLine.Caption().find("(n=24)"), std::string::npos) << f.lblRegrLine.Caption();
  // Each run moves the stem profile on by one: both are looked at on the first stem. The error
  // log gathers the rows of every run.
  f.bttnBottomClick(&f.bttnBottom);
  const std::set<std::string> leftOut = {"sgSDCErrorLog"};
  const auto first = WhatTheWindowShows(f, leftOut);
  ASSERT_TRUE(f.PressShortCut("F6"));
  f.bttnBottomClick(&f.bttnBottom);
  const auto second = WhatTheWindowShows(f, leftOut);
  for (const auto &[name, cells] : first) EXPECT_EQ(second.at(name), cells) << name;
}

TEST_F(GenerateReportTest, F6WithoutControlDataStopsWithItsMessages) {
  Open({RunFixture("no_control_points.ktr")});
  dialogs.Shown.clear();
  ASSERT_TRUE(f.PressShortCut("F6"));
  EXPECT_EQ(dialogs.MessageTexts(), (std::vector<std::string>{"Inga M2 diametervärden i filen alls!",
                                                              "Positions of control diameters are missing (var374_t5)!"}));
  EXPECT_EQ(f.MemoErrorLog.Lines(), (std::vector<std::string>{"Inga M2 diametervärden i filen alls",
                                                              "Positions of control diameters are missing (var374_t5)!"}));
  const TStringGrid &sdc = f.sgSDCErrorLog;
  ASSERT_GE(sdc.RowCount(), 3);
  EXPECT_EQ(sdc.RowTexts(sdc.RowCount() - 2)[0], "Inga M2 diametervärden i filen alls");
  EXPECT_EQ(sdc.RowTexts(sdc.RowCount() - 2)[1], "no_control_points.ktr");
  EXPECT_FALSE(f.bttnUp.Enabled());

  // In a batch run nothing waits for the user, and the memo keeps the lines of earlier runs.
  dialogs.Shown.clear();
  f.BatchMode = true;
  f.GenRep1Click(&f.GenRep1);
  EXPECT_TRUE(dialogs.MessageTexts().empty());
  EXPECT_EQ(f.MemoErrorLog.Count(), 4);
}

// "Generate report" with nothing listed says so in the window's language and leaves every view as
// it was: no message box, no line in the logs. With an active database that holds no file the
// advice to open files does not fit: the message speaks of the database.
TEST_F(GenerateReportTest, WithNothingListedTheCommandOnlySaysSo) {
  testsupport::TempDir dir;
  const std::set<std::string> leftOut;
  // Files listed that are all not used leave nothing to analyse either.
  const fs::path unusable = ViewsFailingAtStem(dir, 1);
  struct Case {
    const char *what;
    bool database, unusable, swedish;
    const char *said;
  } cases[] = {
      {"no file open", false, false, true, "Inga filer att analysera: öppna filer först (F4)."},
      {"no file open", false, false, false, "No files to analyse: open files first (F4)."},
      {"empty database", true, false, true, "Inga filer att analysera: ingen fil är sparad i den aktiva databasen."},
      {"empty database", true, false, false, "No files to analyse: no file is stored in the active database."},
      {"only files not used", false, true, true, "Inga filer att analysera: ingen av filerna kan användas."},
      {"only files not used", false, true, false, "No files to analyse: none of the files can be used."},
  };
  for (const Case &c : cases) {
    TFormMain form;
    ProgramStart(form);
    if (form.SwedishLanguage != c.swedish) form.Language1Click(&form.Language1);
    if (c.unusable) {
      dialogs.OpenAnswers.push_back({unusable.string(), unusable.string()});
      ASSERT_TRUE(form.PressShortCut("F4"));
      ASSERT_EQ(form.chkBxLMachine.Count(), 2) << c.what;
      ASSERT_TRUE(form.MainKtrFun.FileIDs.at(1).CorruptFile && form.MainKtrFun.FileIDs.at(2).CorruptFile) << c.what;
    } else if (c.database) {
      dialogs.SaveAnswers.push_back((dir.path() / (c.swedish ? "empty_sv.txt" : "empty_en.txt")).string());
      ASSERT_TRUE(form.PressShortCut("F3"));
      ASSERT_TRUE(form.DatabaseMode) << c.what;
      ASSERT_EQ(form.chkBxLMachine.Count(), 0) << c.what;
    } else {
      ASSERT_TRUE(form.PressShortCut("F5"));
    }
    dialogs.Shown.clear();
    std::vector<std::string> said;
    form.OnFeedback = [&said, &form](TFeedback fb) { said.push_back(FeedbackText(fb, form.SwedishLanguage)); };
    const auto before = WhatTheWindowShows(form, leftOut);
    const std::vector<std::string> errorLog = form.MemoErrorLog.Lines();
    // The menu item, F6 and the tool button (disabled once the files are cleared) are one command.
    ASSERT_TRUE(form.GenRep1.Click()) << c.what;
    ASSERT_TRUE(form.PressShortCut("F6")) << c.what;
    const std::size_t runs = form.btnGenerateReport.Click() ? 3 : 2;
    EXPECT_EQ(runs, c.database || c.unusable ? 3u : 2u) << c.what;
    EXPECT_EQ(said, std::vector<std::string>(runs, c.said)) << c.what;
    EXPECT_EQ(dialogs.MessageTexts(), std::vector<std::string>{}) << c.what;
    EXPECT_EQ(form.MemoErrorLog.Lines(), errorLog) << c.what;
    const auto after = WhatTheWindowShows(form, leftOut);
    for (const auto &[name, cells] : before) EXPECT_EQ(after.at(name), cells) << c.what << ": " << name;
  }
}

// An empty selection selects every file: with files (or database groups) listed but none ticked,
// "Generate report" gives the report of all ticked, not of none, nor of the first alone.
TEST_F(GenerateReportTest, NoneTickedGivesTheReportOfAllTicked) {
  testsupport::TempDir dir;
  // Two calipers: two database groups.
  const fs::path ktrFixtures = fs::path(ARDOLIN_FIXTURES_DIR) / ".." / ".." / "ktr" / "fixtures";
  const std::vector<fs::path> files = {(ktrFixtures / "two_stems_line_form.ktr").lexically_normal(),
                                       RunFixture("views.ktr")};
  std::vector<std::string> names;
  for (const fs::path &p : files) names.push_back(p.string());
  const std::string db = (dir.path() / "db.txt").string();
  for (const bool database : {false, true}) {
    const char *what = database ? "database groups" : "files";
    TFormMain form;
    ProgramStart(form);
    dialogs.OpenAnswers.push_back(names);
    if (database) {
      dialogs.InputAnswers.push_back("Skördare 7");
      dialogs.SaveAnswers.push_back(db);
      ASSERT_TRUE(form.PressShortCut("F2"));
      dialogs.SaveAnswers.push_back(db);
      ASSERT_TRUE(form.PressShortCut("F3"));
      ASSERT_TRUE(form.DatabaseMode);
    } else {
      ASSERT_TRUE(form.PressShortCut("F4"));
    }
    ASSERT_EQ(form.chkBxLMachine.Count(), 2) << what;
    dialogs.Shown.clear();
    // The totals grids after F6 with these items ticked, cell by cell.
    const auto report = [&form](bool first, bool second) {
      form.chkBxLMachine.SetChecked(0, first);
      form.chkBxLMachine.SetChecked(1, second);
      EXPECT_TRUE(form.PressShortCut("F6"));
      std::vector<std::string> cells;
      for (const TStringGrid *g : {&form.grdResult, &form.grdResult2b})
        for (int r = 0; r < g->RowCount(); ++r)
          for (int c = 0; c < g->ColCount(); ++c)
            cells.push_back(g->Name + " " + std::to_string(c) + "," + std::to_string(r) + ": " + g->Cell(c, r));
      return cells;
    };
    const auto all = report(true, true);
    const auto first = report(true, false);
    const auto none = report(false, false);
    EXPECT_EQ(none, all) << what;
    // Two stems of each file are used.
    EXPECT_NE(std::find(all.begin(), all.end(), "grdResult2b 1,1: 4"), all.end()) << what;
    EXPECT_NE(first, all) << what << ": the second file changes the totals";
    EXPECT_TRUE(dialogs.MessageTexts().empty()) << what;
  }
}

// A file that is not used (its interpretation failed at stem 2; it keeps stem 1, a copy of stem 1
// of the file beside it) gives no stem to a report over every file: with nothing ticked the report,
// and the revision data, are those of the other file alone. Taken in, its stem would have made
// the other file's stem 1 a duplicate.
TEST_F(GenerateReportTest, AFileNotUsedGivesNoStemToAReportOverEveryFile) {
  testsupport::TempDir dir;
  const fs::path broken = ViewsFailingAtStem(dir, 2);
  const fs::path good = RunFixture("views.ktr");
  // Where the two windows rightly differ: the files listed, the logs of the open, the count of the
  // stem profile, which steps through every file's stems (both show the last stem, views.ktr's
  // 32), and the top-root table's blank row per file listed (compared without blank rows).
  const std::set<std::string> leftOut = {"grdKtrFile", "sgSDCErrorLog", "stmNrLabel", "grdTopButtVol"};
  const auto filledRows = [](const TStringGrid &g) {
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < g.RowCount(); ++r) {
      std::vector<std::string> row = g.RowTexts(r);
      if (std::any_of(row.begin(), row.end(), [](const std::string &t) { return !t.empty(); }))
        rows.push_back(std::move(row));
    }
    return rows;
  };
  const auto windowAfter = [&](const std::vector<fs::path> &files, bool revision) {
    TFormMain form;
    ProgramStart(form);
    std::vector<std::string> names;
    for (const fs::path &p : files) names.push_back(p.string());
    dialogs.OpenAnswers.push_back(names);
    EXPECT_TRUE(form.PressShortCut("F4"));
    for (int i = 0; i < form.chkBxLMachine.Count(); ++i) form.chkBxLMachine.SetChecked(i, false);
    dialogs.Shown.clear();
    if (revision)
      form.Button1.Click();
    else
      EXPECT_TRUE(form.PressShortCut("F6"));
    EXPECT_EQ(dialogs.MessageTexts(), std::vector<std::string>{});
    form.bttnTopClick(&form.bttnTop);
    if (files.size() == 2) {
      const TXXFileID &notUsed = form.MainKtrFun.FileIDs.at(1);
      EXPECT_TRUE(notUsed.CorruptFile);
      EXPECT_EQ(notUsed.stm.size(), 1u) << "the stem completed before the failure is kept";
      EXPECT_FALSE(form.MainKtrFun.FileIDs.at(2).stm.at(0).DuplicateStem);
    }
    auto shown = WhatTheWindowShows(form, leftOut);
    for (const auto &row : filledRows(form.grdTopButtVol))
      for (const std::string &cell : row) shown["grdTopButtVol, filled rows"].push_back(cell);
    return shown;
  };
  for (const bool revision : {false, true}) {
    const char *what = revision ? "Uppdatera revisiondata" : "F6";
    const auto alone = windowAfter({good}, revision);
    const auto both = windowAfter({broken, good}, revision);
    for (const auto &[name, cells] : alone) EXPECT_EQ(both.at(name), cells) << what << ": " << name;
  }
  // The revision data lists both stems of views.ktr, and no other: a header row and two rows.
  const std::vector<std::string> stems = windowAfter({broken, good}, true).at("sgRevStm");
  ASSERT_EQ(stems.size(), 3u * 18);
  EXPECT_EQ((std::vector<std::string>{stems[18 + 2], stems[2 * 18 + 2]}), (std::vector<std::string>{"31", "32"}));
}

// "Uppdatera revisiondata" runs its report whatever is ticked, so the volumes it lists are
// computed: the auditor's section volumes of stem 1 of volumes.ktr, worked out by hand in
// tests/analysis/fixtures/EXPECTED.md.
TEST_F(GenerateReportTest, RevisionDataListsTheComputedVolumesWhateverIsTicked) {
  for (const bool ticked : {true, false}) {
    TFormMain form;
    ProgramStart(form);
    dialogs.OpenAnswers.push_back({RunFixture("volumes.ktr").string()});
    ASSERT_TRUE(form.PressShortCut("F4"));
    form.chkBxLMachine.SetChecked(0, ticked);
    form.Button1.Click();
    EXPECT_EQ(form.sgRevLog.Cell(4, 0), "Volym sektion, m3fpb");
    EXPECT_EQ(form.sgRevLog.Cell(4, 1), "297.27") << "ticked " << ticked;
    EXPECT_EQ(form.sgRevLog.Cell(4, 2), "246.72") << "ticked " << ticked;
  }
}

} // namespace

// "Bark-latitud" of the data grid and "Barklatitud:" of the results per stem show one unit,
// 0.00001 degree, for .ktr and .hqc stems alike: volumes.ktr gives 6000000 (var113_t4), the pine
// group of v21_four_stems.hqc 6450000 (its bark function's Latitude), its Swedish Zacco stem -1.
TEST_F(GenerateReportTest, TheBarkLatitudeIsShownInOneUnitForKtrAndHqcStems) {
  Open({RunFixture("volumes.ktr"), HqcFixture("v21_four_stems.hqc")});
  ASSERT_TRUE(f.PressShortCut("F6"));
  std::map<std::string, std::set<std::string>> data, perStem;
  for (int r = 1; r < f.grdData.RowCount(); ++r)
    if (!f.grdData.Cell(20, r).empty()) data[f.grdData.Cell(20, r)].insert(f.grdData.Cell(25, r));
  for (int r = 1; r < f.grdFileRes.RowCount(); ++r)
    if (!f.grdFileRes.Cell(0, r).empty()) perStem[f.grdFileRes.Cell(0, r)].insert(f.grdFileRes.Cell(25, r));
  EXPECT_EQ(data["volumes.ktr"], (std::set<std::string>{"6000000"}));
  EXPECT_EQ(data["v21_four_stems.hqc"], (std::set<std::string>{"6450000", "-1"}));
  EXPECT_EQ(perStem["volumes.ktr"], (std::set<std::string>{"6000000"}));
  EXPECT_EQ(perStem["v21_four_stems.hqc"], (std::set<std::string>{"6450000", "-1"}));
}

// The shared Vimek sample made a pine group of the 2004 Scots pine function: at 56 degrees the
// bark is thicker than at 67 (the double bark falls by 0.9868 mm per degree in the function's
// first term), so the operator's section volume under bark is smaller, while the volume on bark
// does not depend on the latitude.
TEST_F(GenerateReportTest, TheSampleUnderBarkVolumeFollowsTheHqcLatitude) {
  ARDOLIN_SKIP_WITHOUT_SAMPLES();
  testsupport::TempDir dir;
  std::string text = testsupport::ReadFileBytes(testsupport::SamplesDir() / "HQC_V0201_Vimek_ForesterH70.hqc");
  const auto replace = [&text](const std::string &from, const std::string &to) {
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  replace("<SpeciesGroupInfo>2</SpeciesGroupInfo>", "<SpeciesGroupInfo>1</SpeciesGroupInfo>");
  const auto bark = text.find("<BarkFunction barkFunctionCategory=\"Swedish Zacco\">");
  const auto barkEnd = text.find("</BarkFunction>", bark);
  ASSERT_NE(bark, std::string::npos);
  ASSERT_NE(barkEnd, std::string::npos);
  struct TSums {
    double onBark = 0, underBark = 0;
    std::set<std::string> barkLat;
  };
  std::map<std::string, TSums> sums;
  for (const char *latitude : {"5600000", "6700000"}) {
    std::string variant = text;
    variant.replace(bark, barkEnd - bark,
                    std::string("<BarkFunction barkFunctionCategory=\"Fenwarde 2004, Scots pine\">"
                                "<Fenwarde2004ScotsPine><Latitude>") +
                        latitude + "</Latitude></Fenwarde2004ScotsPine>");
    const fs::path file = dir.path() / (std::string(latitude) + ".hqc");
    testsupport::WriteFileBytes(file, variant);
    f.Clearfiles1Click(&f.Clearfiles1);
    Open({file});
    f.cmbDim.UserSelect(2);
    ASSERT_TRUE(f.PressShortCut("F6"));
    TSums &s = sums[latitude];
    for (const TXXStm &stem : f.MainKtrFun.FileIDs.at(1).stm) {
      ASSERT_EQ(stem.Spcs, 1);
      for (const TXXLog &log : stem.Log) {
        s.onBark += log.CtrVol;
        s.underBark += log.CtrVolUb;
      }
    }
    // In the volume dimension the stem rows carry the file name in column 32.
    for (int r = 1; r < f.grdData.RowCount(); ++r)
      if (!f.grdData.Cell(32, r).empty()) s.barkLat.insert(f.grdData.Cell(25, r));
  }
  EXPECT_EQ(sums["5600000"].barkLat, (std::set<std::string>{"5600000"}));
  EXPECT_EQ(sums["6700000"].barkLat, (std::set<std::string>{"6700000"}));
  EXPECT_GT(sums["5600000"].onBark, 0);
  EXPECT_EQ(sums["5600000"].onBark, sums["6700000"].onBark);
  EXPECT_LT(sums["5600000"].underBark, sums["6700000"].underBark);
  EXPECT_LT(sums["6700000"].underBark, sums["6700000"].onBark);
}
