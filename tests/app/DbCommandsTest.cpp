// The "Db" menu through the form model, with dialogs answered by script: .ktr files stored in a
// database and activated again give the same data, the groups to select, and the commands'
// answers to cancelled dialogs, bad databases and files that are no database.
#include "FormTestSupport.h"
#include "app/FormMain.h"
#include "core/AppFolders.h"
#include "core/LogErrors.h"
#include "core/ResultStats.h"
#include "core/Selection.h"
#include "reports/ResultDatabaseFile.h"
#include "support/TestSupport.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

fs::path AppFixture(const char *name) { return testsupport::FixturesDir() / name; }
fs::path KtrFixture(const char *name) {
  return (fs::path(ARDOLIN_FIXTURES_DIR) / ".." / ".." / "ktr" / "fixtures" / name).lexically_normal();
}

class DbCommandsTest : public FormTest {
protected:
  DbCommandsTest() {
    fs::create_directory(dir.path() / "data");
    SetDataFolder(dir.path() / "data");
    ProgramStart(f);
  }
  ~DbCommandsTest() override { SetDataFolder({}); }
  std::string Path(const char *name) const { return (dir.path() / name).string(); }

  // "File to Db..." (F2) with these files, this database and this description for a new one.
  void FileToDb(const std::vector<fs::path> &files, const std::string &db, const std::string &description = " ") {
    std::vector<std::string> names;
    for (const fs::path &p : files) names.push_back(p.string());
    dialogs.OpenAnswers.push_back(names);
    dialogs.InputAnswers.push_back(description);
    dialogs.SaveAnswers.push_back(db);
    ASSERT_TRUE(f.PressShortCut("F2"));
  }
  // The two small files opened (F4) and reported (F6).
  void OpenAndReportTwoFiles(std::vector<fs::path> &files) {
    files = {KtrFixture("two_stems_line_form.ktr"), AppFixture("operators.ktr")};
    std::vector<std::string> names;
    for (const fs::path &p : files) names.push_back(p.string());
    dialogs.OpenAnswers.push_back(names);
    ASSERT_TRUE(f.PressShortCut("F4"));
    ASSERT_TRUE(f.PressShortCut("F6"));
  }
  void ActivateDb(const std::string &db) {
    dialogs.SaveAnswers.push_back(db);
    ASSERT_TRUE(f.PressShortCut("F3"));
  }
  std::vector<std::string> CheckListTexts() const {
    std::vector<std::string> v;
    for (const auto &item : f.chkBxLMachine.Items()) v.push_back(item.Text + (item.Checked ? " [x]" : " [ ]"));
    return v;
  }
  // What the report's statistics give for the ticked items, after the log marks and the
  // selection the report sets first.
  std::vector<double> Statistics() {
    CheckLogErrors(f.MainKtrFun, f.cmbDim.ItemIndex(), f.chbCalcMissingTopDiam.Checked());
    f.ApplyLogSelection();
    f.chkBxLMachineClick(&f.chkBxLMachine);
    std::vector<double> v;
    for (Integer dim : {0, 1}) {
      v.push_back(CountSelectedLogs(f.MainKtrFun, 0, 1000, dim, 0, 0, 0, -1, 0, "All", 1000));
      v.push_back(CalcDiameterBlock(f.MainKtrFun, 0, 1000, dim, 0, 0, 0, -1, 0, "All", 1000));
      v.push_back(CalcDeviationStats(f.MainKtrFun, 0, 1000, dim, 0, 0, 0, -1, 0, "All", 1000));
    }
    return v;
  }

  // The stem profile's rows "Sågbar enl rev" and "Orsak stamfel" under each log, for every stem
  // of the report from the one shown on.
  std::vector<std::vector<std::string>> DefectRowsOfEveryStem() {
    std::vector<std::vector<std::string>> stems;
    for (int shown = -1; shown != f.CurStemNo; f.bttnUpClick(&f.bttnUp)) {
      shown = f.CurStemNo;
      std::vector<std::string> cells;
      for (int c = 1; c < f.sgLogPerStem.ColCount(); ++c)
        for (int r : {2, 3}) cells.push_back(f.sgLogPerStem.Cell(c, r));
      stems.push_back(cells);
    }
    return stems;
  }

  testsupport::TempDir dir;
  TFormMain f;
};

} // namespace

TEST_F(DbCommandsTest, FilesStoredAndActivatedGiveTheirRecordsAndResultsBack) {
  const std::vector<fs::path> files = {KtrFixture("two_stems_line_form.ktr"), AppFixture("operators.ktr")};
  const std::string db = Path("db.txt");
  std::vector<std::string> names;
  for (const fs::path &p : files) names.push_back(p.string());
  dialogs.OpenAnswers.push_back(names);
  ASSERT_TRUE(f.PressShortCut("F4"));
  const std::vector<TXXFileID> opened = f.MainKtrFun.FileIDs;
  const std::vector<double> fromFiles = Statistics();
  ASSERT_GT(fromFiles[0], 0) << "the files give diameter values to compare";

  FileToDb(files, db, "Skördare 7");
  ASSERT_EQ(dialogs.FileRequests.size(), 3u);
  EXPECT_EQ(dialogs.FileRequests[1].Title, "Open ktr-files to be added to Db");
  EXPECT_EQ(dialogs.FileRequests[1].Filter, "ktr files (*.ktr)|*.ktr");
  EXPECT_EQ(dialogs.FileRequests[2].Title, "Add ktr-data to database");
  EXPECT_EQ(dialogs.FileRequests[2].InitialDir, (dir.path() / "data").string()) << "the program's own folder";
  EXPECT_EQ(Screen().Cursor(), TCursor::crDefault);
  EXPECT_EQ(f.grdKtrFile.Cell(1, 1), opened[1].Machine.str()) << "the window's file list is left as it was";

  ActivateDb(db);
  EXPECT_TRUE(f.DatabaseMode);
  EXPECT_EQ(f.StatusBar1.SimpleText(), "Aktuell databasfil: " + db);
  EXPECT_EQ(f.LblChkBxL.Caption(), "Maskin/klavnr(databas):");
  EXPECT_TRUE(f.btnGenerateReport.Enabled() && f.GenRep1.Enabled());
  // One group per description and caliper; a new database's description goes to its last file.
  EXPECT_EQ(CheckListTexts(), (std::vector<std::string>{" / H-CAL [x]", "Skördare 7 / - [x]"}));
  ASSERT_EQ(f.MainKtrFun.SelCrit.arr.size(), 2u);
  EXPECT_TRUE(f.MainKtrFun.SelCrit.Db);

  // Every field the database keeps reads back as the files gave it.
  const std::vector<TXXFileID> &read = f.MainKtrFun.FileIDs;
  ASSERT_EQ(read.size(), opened.size());
  for (std::size_t i = 1; i < read.size(); ++i) {
    const TXXFileID &a = opened[i], &b = read[i];
    EXPECT_EQ(b.FileName.str(), a.FileName.str());
    EXPECT_EQ(b.Machine.str(), a.Machine.str());
    EXPECT_EQ(b.Caliper.str(), a.Caliper.str());
    EXPECT_EQ(b.EndDate.str(), a.EndDate.str());
    EXPECT_EQ(b.MachineApplVer.str(), a.MachineApplVer.str());
    ASSERT_EQ(b.stm.size(), a.stm.size()) << i;
    for (std::size_t j = 0; j < a.stm.size(); ++j) {
      const TXXStm &s = a.stm[j], &t = b.stm[j];
      EXPECT_EQ(t.StmNo, s.StmNo);
      EXPECT_EQ(t.Spcs, s.Spcs);
      EXPECT_EQ(t.StmType, s.StmType);
      EXPECT_EQ(t.Date.str(), s.Date.str());
      ASSERT_EQ(t.Log.size(), s.Log.size());
      for (std::size_t k = 0; k < s.Log.size(); ++k) {
        const TXXLog &l = s.Log[k], &m = t.Log[k];
        const std::string at = "file " + std::to_string(i) + " stem " + std::to_string(j) + " log " + std::to_string(k);
        EXPECT_EQ(m.NoObsCtr, l.NoObsCtr) << at;
        EXPECT_EQ(m.LogID, l.LogID) << at;
        EXPECT_EQ(m.MchToDiam, l.MchToDiam) << at;
        EXPECT_EQ(m.CtrToDiam, l.CtrToDiam) << at;
        EXPECT_EQ(m.MchToLen, l.MchToLen) << at;
        EXPECT_EQ(m.CtrToLen, l.CtrToLen) << at;
        EXPECT_EQ(m.MchVol, l.MchVol) << at;
        EXPECT_EQ(m.LogError, l.LogError) << at;
        EXPECT_EQ(m.LogErrorTxt.str(), l.LogErrorTxt.str()) << at;
        for (int p = 0; p < l.NoObsCtr; ++p) {
          EXPECT_EQ(PointAt(m.CtrDiam, p), PointAt(l.CtrDiam, p)) << at << " point " << p;
          EXPECT_EQ(PointAt(m.MchDiam, p), PointAt(l.MchDiam, p)) << at << " point " << p;
          EXPECT_EQ(PointAt(m.Height, p), PointAt(l.Height, p)) << at << " point " << p;
        }
        EXPECT_EQ(m.CtrButtPos, l.CtrButtPos) << at;
        EXPECT_EQ(m.MchTopPos, l.MchTopPos) << at;
      }
    }
  }
  // The statistics of the next report see the same values.
  EXPECT_EQ(Statistics(), fromFiles);
}

TEST_F(DbCommandsTest, TheReportOfAnActivatedDatabaseShowsTheFilesData) {
  std::vector<fs::path> files;
  OpenAndReportTwoFiles(files);
  if (HasFatalFailure()) return;
  // The measured columns of the data grid: stem, M1, M2, M3, the differences, species, log.
  auto dataRows = [this] {
    std::vector<std::vector<std::string>> rows;
    for (int r = 2; r < f.grdData.RowCount() && !f.grdData.Cell(0, r).empty(); ++r) {
      std::vector<std::string> row;
      for (int c = 0; c <= 8; ++c) row.push_back(f.grdData.Cell(c, r));
      rows.push_back(row);
    }
    return rows;
  };
  const auto fromFiles = dataRows();
  ASSERT_FALSE(fromFiles.empty()) << "the report of the opened files fills the data grid";
  ASSERT_FALSE(f.grdResult2b.Cell(1, 1).empty());
  const std::string db = Path("db.txt");
  FileToDb(files, db);
  ActivateDb(db);
  // Until the database's own report nothing of the report on the files shows.
  EXPECT_TRUE(dataRows().empty());
  EXPECT_EQ(f.grdResult2b.Cell(1, 1), "");
  EXPECT_EQ(f.grdResult.Cell(1, 0), "");
  ASSERT_TRUE(f.PressShortCut("F6"));
  EXPECT_EQ(dataRows(), fromFiles);
  EXPECT_EQ(f.StatusBar1.SimpleText(), "Aktuell databasfil: " + db) << "kept through the report";
}

// The database's records replace the files open, so the stem profile of their report goes; the
// next report shows the first stem of the database.
TEST_F(DbCommandsTest, ActivatingEmptiesTheStemProfile) {
  const fs::path views = (fs::path(ARDOLIN_FIXTURES_DIR) / ".." / ".." / "analysis" / "fixtures" / "views.ktr");
  dialogs.OpenAnswers.push_back({views.lexically_normal().string()});
  ASSERT_TRUE(f.PressShortCut("F4"));
  ASSERT_TRUE(f.PressShortCut("F6"));
  f.bttnUpClick(&f.bttnUp);
  ASSERT_EQ(f.TradnrLabel.Caption(), "Stm nr: 32 (t1)  0 (t2)");
  const std::string db = Path("db.txt");
  FileToDb({views}, db);
  ActivateDb(db);
  EXPECT_EQ(f.CurStemNo, 0);
  for (const TLabel *l : {&f.stmNrLabel, &f.TradnrLabel, &f.lblStmDiagr1_2, &f.lblStmDiagr1_2b})
    EXPECT_EQ(l->Caption(), "") << l->Name;
  EXPECT_EQ(f.stamnrEdit.Text(), "");
  for (int s = 0; s < f.Chart5.SeriesCount(); ++s) EXPECT_EQ(f.Chart5.Series(s)->Count(), 0) << s;
  ASSERT_TRUE(f.PressShortCut("F6"));
  EXPECT_EQ(f.stamnrEdit.Text(), "1");
  EXPECT_GT(f.Chart5.Series(0)->Count(), 0);
}

// The database keeps no auditor's stem defect code: its logs read as those of a file without
// one, neither sawable nor not ("" and "-" in the stem profile), as the files themselves show.
TEST_F(DbCommandsTest, LogsOfAnActivatedDatabaseHaveNoAuditorsDefectCode) {
  std::vector<fs::path> files;
  OpenAndReportTwoFiles(files);
  if (HasFatalFailure()) return;
  ASSERT_EQ(f.sgLogPerStem.Cell(0, 2), "Sågbar enl rev");
  ASSERT_EQ(f.sgLogPerStem.Cell(0, 3), "Orsak stamfel");
  const auto fromFiles = DefectRowsOfEveryStem();
  ASSERT_EQ(fromFiles.size(), 5u) << "2 + 3 stems";

  const std::string db = Path("db.txt");
  FileToDb(files, db);
  ActivateDb(db);
  ASSERT_TRUE(f.PressShortCut("F6"));
  const auto fromDb = DefectRowsOfEveryStem();
  ASSERT_EQ(fromDb.size(), 5u);
  for (std::size_t s = 0; s < fromDb.size(); ++s) {
    ASSERT_FALSE(fromDb[s].empty()) << "stem " << s + 1 << " has logs";
    for (std::size_t c = 0; c < fromDb[s].size(); ++c)
      EXPECT_EQ(fromDb[s][c], c % 2 == 0 ? "\r " : "-") << "stem " << s + 1 << ", log " << c / 2 + 1;
  }
  EXPECT_EQ(fromDb, fromFiles);
}

// One file given twice in one "File to Db..." (by its name again, or through a hard or a
// symbolic link) is read and stored once with all its stems, and the message names the repeat in
// the window's language; a copy of it (another file, the same bytes) is a file of its own.
TEST_F(DbCommandsTest, AFileGivenTwiceIsStoredOnce) {
  const fs::path original = dir.path() / "operators.ktr";
  fs::copy_file(AppFixture("operators.ktr"), original);
  fs::create_hard_link(original, dir.path() / "hard.ktr");
  fs::create_symlink(original, dir.path() / "soft.ktr");
  fs::create_directory(dir.path() / "copy");
  fs::copy_file(original, dir.path() / "copy" / "operators.ktr");
  const fs::path other = KtrFixture("two_stems_line_form.ktr");
  struct Case {
    const char *name;
    std::vector<fs::path> chosen;
    bool swedish;
    std::vector<std::string> stems; // the file records stored, by name, and their stems
    const char *stored;             // the start of the message
    const char *repeat;             // the path named as chosen more than once
  } cases[] = {
      {"same name twice", {original, other, original}, true, {"operators.ktr 3", "two_stems_line_form.ktr 2"},
       "2 filer med 5 stammar sparades", "operators.ktr"},
      {"a hard link", {original, dir.path() / "hard.ktr"}, false, {"operators.ktr 3"},
       "1 files with 3 stems were stored", "hard.ktr"},
      {"a symbolic link", {dir.path() / "soft.ktr", original}, true, {"soft.ktr 3"}, "1 filer med 3 stammar sparades",
       "operators.ktr"},
      // Two records: of the stems both hold, the later file's stay.
      {"a copy", {original, dir.path() / "copy" / "operators.ktr"}, false, {"operators.ktr 0", "operators.ktr 3"},
       "2 files with 3 stems were stored", nullptr},
  };
  for (const Case &c : cases) {
    const std::string db = Path((std::string(c.name) + ".txt").c_str());
    f.SwedishLanguage = c.swedish;
    dialogs.Shown.clear();
    FileToDb(c.chosen, db);
    const auto stored = ParseResultDatabase(testsupport::ReadFileBytes(db), db);
    std::vector<std::string> stems;
    for (std::size_t i = 1; i < stored.size(); ++i)
      stems.push_back(std::string(FileNameWithoutFolder(stored[i].FileName.str())) + " " +
                      std::to_string(stored[i].stm.size()));
    EXPECT_EQ(stems, c.stems) << c.name;
    ASSERT_FALSE(dialogs.MessageTexts().empty()) << c.name;
    const std::string said = dialogs.MessageTexts().back();
    const std::string heading = c.swedish ? "\nDessa filer valdes mer än en gång och sparades en gång:\n"
                                          : "\nThese files were chosen more than once and stored once:\n";
    // What was stored, then the repeats, one a line.
    EXPECT_TRUE(said.starts_with(c.stored)) << c.name << ": " << said;
    if (c.repeat)
      EXPECT_TRUE(said.ends_with((c.swedish ? " filer." : " files.") + heading + (dir.path() / c.repeat).string()))
          << c.name << ": " << said;
    else
      EXPECT_EQ(said.find(heading), std::string::npos) << c.name << ": " << said;
  }
}

// A file that cannot be used, chosen twice, is named once, with why, and not as one stored once;
// a file stored and chosen twice still is. The cut file is the first 50 bytes of
// cut_in_third_stem.ktr: it ends inside "16 1 230501~" on row 5, before any stem.
TEST_F(DbCommandsTest, ARepeatOfAFileNotStoredIsNamedOnceWithWhy) {
  const fs::path cut = dir.path() / "cut.ktr";
  testsupport::WriteFileBytes(cut, testsupport::ReadFileBytes(KtrFixture("cut_in_third_stem.ktr")).substr(0, 50));
  const fs::path good = KtrFixture("two_stems_line_form.ktr");
  struct Case {
    const char *name;
    bool swedish;
    std::vector<fs::path> chosen;
    std::string problem, stored; // the two messages, the database's name after "stored"
  } cases[] = {
      {"the cut file twice", true, {cut, cut, good},
       "filen är avkortad: den slutar inne i var16_t1 (rad 5); ingen stam lästes före avbrottet, och filen används inte",
       "1 filer med 2 stammar sparades i databasen %.\nDatabasen innehåller nu 1 filer."},
      {"both files twice", false, {cut, good, cut, good},
       "the file is cut off: it ends inside var16_t1 (row 5); no stem was read before the cut, and the file is not used",
       "1 files with 2 stems were stored in the database %.\nThe database now holds 1 files.\n"
       "These files were chosen more than once and stored once:\n" + good.string()},
  };
  for (const Case &c : cases) {
    const std::string db = Path((std::string(c.name) + ".txt").c_str());
    f.SwedishLanguage = c.swedish;
    dialogs.Shown.clear();
    FileToDb(c.chosen, db);
    std::string stored = c.stored;
    stored.replace(stored.find('%'), 1, db);
    EXPECT_EQ(dialogs.MessageTexts(),
              (std::vector<std::string>{"Problem med filen: cut.ktr\r\n\r\nProblem\r\n" + c.problem, stored}))
        << c.name;
  }
}

// "File to Db..." never makes up a missing top, so the database holds what the files measured: the
// one written under "Volym pb" with "Calculate missing top diameter" is the one written without
// it. missing_tops.ktr is worked out in fixtures/EXPECTED.md.
TEST_F(DbCommandsTest, StoringMakesUpNoMissingTop) {
  f.cmbDim.UserSelect(2);
  std::string bytes[2];
  for (bool option : {false, true}) {
    f.chbCalcMissingTopDiam.SetChecked(option);
    const std::string db = Path(option ? "with.txt" : "without.txt");
    FileToDb({AppFixture("missing_tops.ktr")}, db);
    bytes[option] = testsupport::ReadFileBytes(db);
  }
  ASSERT_TRUE(f.chbCalcMissingTopDiam.Checked());
  EXPECT_EQ(bytes[1], bytes[0]);
  const auto stored = ParseResultDatabase(bytes[1], "with.txt");
  ASSERT_EQ(stored.size(), 2u);
  ASSERT_EQ(stored[1].stm.size(), 3u);
  for (int s : {0, 1, 2}) {
    const TXXLog &butt = stored[1].stm[static_cast<std::size_t>(s)].Log.at(0);
    EXPECT_EQ(butt.CtrToDiam, 0) << "stem " << s + 1;
    EXPECT_EQ(butt.LogErrorTxt.str(), "(top diam)") << "stem " << s + 1;
    EXPECT_TRUE(butt.LogError) << "stem " << s + 1;
  }
}

TEST_F(DbCommandsTest, ActivatingListsEveryDescriptionAndCaliperTicked) {
  const std::string db = Path("db.txt");
  auto file = [](const char *name, const char *caliper, const char *description) {
    TXXFileID e = {};
    e.FileName = name;
    e.Caliper = caliper;
    e.Descript = description;
    e.EndDate = "2023-01-01";
    return e;
  };
  testsupport::WriteFileBytes(db, ResultDatabaseText({TXXFileID{}, file("a.ktr", "C1", "Norr"), file("b.ktr", "C1", "Norr"),
                                                      file("c.ktr", "C2", "Syd"), file("d.ktr", "C1", "Syd")}));
  ActivateDb(db);
  EXPECT_EQ(CheckListTexts(), (std::vector<std::string>{"Norr / C1 [x]", "Syd / C2 [x]", "Syd / C1 [x]"}));
  ASSERT_EQ(f.MainKtrFun.SelCrit.arr.size(), 3u);
  EXPECT_EQ(f.MainKtrFun.SelCrit.arr[1].Caliper.str(), "C2");
  EXPECT_EQ(f.MainKtrFun.FileIDs.size(), 5u);
}

TEST_F(DbCommandsTest, ActivatingChangesNothingWhenCancelledOrTheDatabaseIsBad) {
  dialogs.OpenAnswers.push_back({KtrFixture("two_stems_line_form.ktr").string()});
  ASSERT_TRUE(f.PressShortCut("F4"));
  const std::string bad = Path("bad.txt");
  testsupport::WriteFileBytes(bad, "File\r\n1\tx.ktr\t\t\t\tmany\t\t\t\r\nStm\r\nLog\r\nDiam\r\n");
  for (const std::string &answer : {std::string(), bad}) {
    dialogs.Shown.clear();
    ActivateDb(answer);
    EXPECT_FALSE(f.DatabaseMode) << answer;
    EXPECT_EQ(f.MainKtrFun.FileIDs.size(), 2u) << answer;
    EXPECT_EQ(f.chkBxLMachine.Count(), 1) << answer;
  }
  EXPECT_EQ(dialogs.MessageTexts(),
            std::vector<std::string>{"Problem med databasen: " + bad + ", rad 2: fält 6 ('many') är inget heltal"});
}

TEST_F(DbCommandsTest, ActivatingANewNameCreatesAnEmptyDatabase) {
  const std::string db = Path("new.txt");
  ActivateDb(db);
  EXPECT_TRUE(fs::exists(db));
  EXPECT_EQ(fs::file_size(db), 0u);
  EXPECT_TRUE(f.DatabaseMode);
  EXPECT_EQ(f.chkBxLMachine.Count(), 0);
  EXPECT_LE(f.MainKtrFun.FileIDs.size(), 1u);
}

TEST_F(DbCommandsTest, StoringLeavesOutBrokenFilesAndTellsWhatIsStoredAlready) {
  const std::string db = Path("db.txt");
  const fs::path good = KtrFixture("two_stems_line_form.ktr");
  // no_points.ktr cannot be read: a stem without point counts.
  FileToDb({good, AppFixture("no_points.ktr")}, db);
  ASSERT_EQ(dialogs.MessageTexts().size(), 2u);
  EXPECT_EQ(dialogs.MessageTexts()[0].rfind("Problem med filen: no_points.ktr", 0), 0u) << dialogs.MessageTexts()[0];
  EXPECT_EQ(dialogs.MessageTexts()[1], "1 filer med 2 stammar sparades i databasen " + db + ".\nDatabasen innehåller nu 1 filer.");
  auto stored = ParseResultDatabase(testsupport::ReadFileBytes(db), db);
  ASSERT_EQ(stored.size(), 2u) << "only the file that could be read";
  EXPECT_EQ(stored[1].FileName.str(), good.string());

  dialogs.Shown.clear();
  FileToDb({good}, db);
  EXPECT_EQ(dialogs.MessageTexts(),
            (std::vector<std::string>{"two_stems_line_form.ktr already in database",
                                      "1 filer med 2 stammar sparades i databasen " + db + ".\nDatabasen innehåller nu 1 filer."}));
  stored = ParseResultDatabase(testsupport::ReadFileBytes(db), db);
  EXPECT_EQ(stored.size(), 2u);

  // A cancelled save dialog writes nothing and leaves the window's files as they were.
  const std::string before = testsupport::ReadFileBytes(db);
  const std::size_t inUse = f.MainKtrFun.FileIDs.size();
  dialogs.OpenAnswers.push_back({good.string()});
  dialogs.SaveAnswers.push_back("");
  ASSERT_TRUE(f.PressShortCut("F2"));
  EXPECT_EQ(testsupport::ReadFileBytes(db), before);
  EXPECT_EQ(f.MainKtrFun.FileIDs.size(), inUse);
  EXPECT_EQ(Screen().Cursor(), TCursor::crDefault);
}

// A file cut off before its closing variable is stored with the stems before the cut, which the
// activated database gives back to the report.
TEST_F(DbCommandsTest, AFileCutOffIsStoredWithTheStemsBeforeTheCut) {
  const std::string db = Path("db.txt");
  FileToDb({KtrFixture("cut_in_third_stem.ktr")}, db);
  const std::vector<std::string> messages = dialogs.MessageTexts();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].rfind("Problem med filen: cut_in_third_stem.ktr", 0), 0u) << messages[0];
  EXPECT_EQ(messages[1], "1 filer med 2 stammar sparades i databasen " + db + ".\nDatabasen innehåller nu 1 filer.");
  const auto stored = ParseResultDatabase(testsupport::ReadFileBytes(db), db);
  ASSERT_EQ(stored.size(), 2u);
  ASSERT_EQ(stored[1].stm.size(), 2u);
  EXPECT_EQ(stored[1].stm[0].StmNo, 1);
  EXPECT_EQ(stored[1].stm[1].StmNo, 2);

  ActivateDb(db);
  dialogs.Shown.clear();
  ASSERT_TRUE(f.PressShortCut("F6"));
  EXPECT_EQ(f.grdResult2b.Cell(1, 1), "2") << "stems used";
}

// "File to Db..." ends by saying how many files and stems went into which database, in the
// window's language; the files in use stay in use. Stems by hand: two_stems_line_form.ktr 2,
// operators.ktr 3, missing_vars_auditor.ktr 2 (stem 2 measures nothing in its own block and is
// left out without the option that searches on; the file lacks every top diameter, so the
// reading's one warning comes first). With no file read, no database is asked for.
TEST_F(DbCommandsTest, StoringSaysWhatWentIntoWhichDatabaseAndKeepsTheFilesInUse) {
  dialogs.OpenAnswers.push_back({AppFixture("operators.ktr").string()});
  ASSERT_TRUE(f.PressShortCut("F4"));
  auto filesInUse = [this] {
    std::vector<std::string> v;
    for (std::size_t i = 1; i < f.MainKtrFun.FileIDs.size(); ++i) v.push_back(f.MainKtrFun.FileIDs[i].FileName.str());
    return v;
  };
  const std::vector<std::string> opened = filesInUse();
  ASSERT_EQ(opened.size(), 1u);

  const std::string db = Path("db.txt");
  FileToDb({KtrFixture("two_stems_line_form.ktr"), AppFixture("operators.ktr")}, db, "Skördare 7");
  EXPECT_EQ(dialogs.MessageTexts(),
            std::vector<std::string>{"2 filer med 5 stammar sparades i databasen " + db +
                                     ".\nDatabasen innehåller nu 2 filer."});
  EXPECT_EQ(filesInUse(), opened);
  EXPECT_FALSE(f.DatabaseMode);

  dialogs.Shown.clear();
  f.SwedishLanguage = false;
  FileToDb({KtrFixture("missing_vars_auditor.ktr")}, db);
  EXPECT_EQ(dialogs.MessageTexts(),
            (std::vector<std::string>{"Toppdiametrar saknas!\r\n\r\nmissing_vars_auditor.ktr",
                                      "1 files with 2 stems were stored in the database " + db +
                                          ".\nThe database now holds 3 files."}));
  EXPECT_EQ(filesInUse(), opened);

  dialogs.Shown.clear();
  const std::string stored = testsupport::ReadFileBytes(db);
  const std::size_t asked = dialogs.FileRequests.size();
  dialogs.OpenAnswers.push_back({Path("gone.ktr")});
  ASSERT_TRUE(f.PressShortCut("F2"));
  const std::vector<std::string> messages = dialogs.MessageTexts();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("gone.ktr"), std::string::npos) << messages[0];
  EXPECT_EQ(messages[1], "No file could be read; no database was changed.");
  EXPECT_EQ(dialogs.FileRequests.size(), asked + 1) << "the open dialog only, no database asked for";
  EXPECT_EQ(testsupport::ReadFileBytes(db), stored);
  EXPECT_EQ(filesInUse(), opened);
}

TEST_F(DbCommandsTest, RensaDbAsksAndEmptiesOnlyADatabase) {
  struct Case {
    const char *name;
    std::string text;
    int answer;         // to the question, when one is asked
    bool emptied;
    const char *message; // the first box shown
  } cases[] = {
      {"db.txt", "File\r\nStm\r\nLog\r\nDiam\r\n", mrYes, true, "Töm databasen db.txt? Alla filer som sparats i den tas bort."},
      {"kept.txt", "File\r\nStm\r\nLog\r\nDiam\r\n", mrNo, false, "Töm databasen kept.txt? Alla filer som sparats i den tas bort."},
      {"notes.txt", "Möten i maj\r\n", mrYes, false, "notes.txt är ingen resultatdatabas och töms inte."},
  };
  for (const Case &c : cases) {
    const std::string path = Path(c.name);
    testsupport::WriteFileBytes(path, c.text);
    dialogs.Shown.clear();
    dialogs.OpenAnswers.push_back({path});
    dialogs.MessageAnswers = {c.answer};
    f.Rensadb1.Click();
    ASSERT_FALSE(dialogs.MessageTexts().empty()) << c.name;
    EXPECT_EQ(dialogs.MessageTexts()[0], c.message) << c.name;
    EXPECT_EQ(dialogs.MessageTexts().size(), 1u) << c.name;
    EXPECT_EQ(testsupport::ReadFileBytes(path), c.emptied ? std::string() : c.text) << c.name;
  }
  EXPECT_EQ(dialogs.FileRequests.back().Title, "Delete Db-file");
}
