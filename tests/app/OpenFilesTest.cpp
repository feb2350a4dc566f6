// Opening and clearing files through the form model, with the open dialog answered by script:
// the file list, the table, the check list, the period, the operators, the logs and the
// caliper-and-tape control grids after each command.
#include "FormTestSupport.h"
#include "app/FormMain.h"
#include "core/Dates.h"
#include "support/TestSupport.h"
#include "tools/ardolin-dump/OpenDumpJson.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

fs::path Fixture(const char *name) { return testsupport::FixturesDir() / name; }
fs::path KtrFixture(const char *name) {
  return (fs::path(ARDOLIN_FIXTURES_DIR) / ".." / ".." / "ktr" / "fixtures" / name).lexically_normal();
}

class OpenFilesTest : public FormTest {
protected:
  OpenFilesTest() { ProgramStart(f); }
  // "Open file..." (F4) with these files chosen in the dialog.
  void Open(const std::vector<fs::path> &files) {
    std::vector<std::string> names;
    for (const fs::path &p : files) names.push_back(p.string());
    dialogs.OpenAnswers.push_back(names);
    ASSERT_TRUE(f.PressShortCut("F4"));
  }
  std::vector<std::string> CheckListTexts() const {
    std::vector<std::string> v;
    for (const auto &item : f.chkBxLMachine.Items()) v.push_back(item.Text);
    return v;
  }
  bool ErrorLogHas(const std::string &line) const {
    const auto &lines = f.MemoErrorLog.Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  TFormMain f;
};

} // namespace

TEST_F(OpenFilesTest, OpeningTwoThenOneMoreReadsAllThree) {
  const fs::path a = KtrFixture("two_stems_line_form.ktr"), b = Fixture("operators.ktr"),
                 c = KtrFixture("missing_vars_auditor.ktr");
  Open({a, b});
  ASSERT_EQ(dialogs.FileRequests.size(), 1u);
  const TOpenDialogRequest &first = dialogs.FileRequests[0];
  EXPECT_EQ(first.Title, "Open ktr-files");
  EXPECT_EQ(first.Filter, "Ktr-, hqc-files (*.ktr;*.hqc;)|*.ktr;*.hqc;*.hqccm|Ktr files (*.ktr)|*.ktr|Hqc files "
                          "(*.hqc)|*.hqc|Alla filer (*.*)|*.*");
  EXPECT_TRUE(first.MultiSelect);
  const char *home = std::getenv("HOME");
  EXPECT_EQ(first.InitialDir, std::string(home && *home ? home : "/"))
      << "the stored default \"c:\\\" stands for the home folder";
  EXPECT_EQ(Stored("KtrDir"), b.parent_path().string()) << "the folder of the last chosen file";

  Open({c});
  ASSERT_EQ(dialogs.FileRequests.size(), 2u);
  EXPECT_EQ(dialogs.FileRequests[1].InitialDir, b.parent_path().string()) << "where the last file came from";
  EXPECT_EQ(f.StatusBar1.SimpleText(), "Senaste katalog: " + c.parent_path().string());

  // List, table and check list stand in step: row r, entry r, item r-1.
  ASSERT_EQ(f.grdKtrFile.RowCount(), 5) << "header, three files, one empty row";
  EXPECT_EQ(f.grdFileRes.RowCount(), 5);
  const fs::path all[] = {a, b, c};
  ASSERT_EQ(f.MainKtrFun.FileIDs.size(), 4u);
  for (int r = 1; r <= 3; ++r) {
    const fs::path &p = all[r - 1];
    EXPECT_EQ(f.grdKtrFile.Cell(0, r), p.string());
    EXPECT_EQ(f.grdKtrFile.RowHeight(r), 17);
    EXPECT_EQ(f.grdFileRes.Cell(0, r), p.filename().string());
    EXPECT_EQ(f.MainKtrFun.FileIDs[static_cast<size_t>(r)].FileName.str(), p.string());
    EXPECT_TRUE(f.chkBxLMachine.Checked(r - 1) && f.chkBxLMachine.ItemEnabled(r - 1));
    EXPECT_EQ(f.chkBxLMachine.ItemHint(r - 1), p.string()) << "the whole path, shown on hover";
  }
  EXPECT_TRUE(f.grdKtrFile.RowTexts(4) == std::vector<std::string>(6));
  EXPECT_GE(f.grdKtrFile.ColWidth(0), 7 * static_cast<int>(a.string().size()));
  EXPECT_EQ(CheckListTexts(), (std::vector<std::string>{"two_stems_line_form.ktr", "operators.ktr",
                                                        "missing_vars_auditor.ktr"}))
      << "in table order, never sorted";
  EXPECT_EQ(f.MainKtrFun.FileIDs[1].noStms, 2);
  EXPECT_EQ(f.MainKtrFun.FileIDs[2].noStms, 3);
  EXPECT_EQ(f.MainKtrFun.CurFileNo, 3) << "the last entry";

  // The error log of the last run only: one block per listed file.
  EXPECT_TRUE(ErrorLogHas("File: " + a.string()));
  EXPECT_TRUE(ErrorLogHas("File: " + c.string()));
  EXPECT_EQ(std::count(f.MemoErrorLog.Lines().begin(), f.MemoErrorLog.Lines().end(), std::string(64, '*')), 3);
  EXPECT_EQ(f.LblChkBxL.Caption(), "Filnamn:");
  EXPECT_TRUE(f.btnGenerateReport.Enabled() && f.GenRep1.Enabled());
  EXPECT_EQ(Screen().Cursor(), TCursor::crDefault);
  EXPECT_FALSE(f.DatabaseMode);
}

TEST_F(OpenFilesTest, CancellingTheDialogChangesNothing) {
  dialogs.OpenAnswers.push_back({});
  f.Open1.Click();
  EXPECT_EQ(dialogs.FileRequests.size(), 1u);
  EXPECT_EQ(f.grdKtrFile.RowCount(), 2);
  EXPECT_TRUE(f.MainKtrFun.FileIDs.empty());
  EXPECT_FALSE(f.btnGenerateReport.Enabled());
  EXPECT_EQ(Stored("KtrDir"), "<missing>");
}

TEST_F(OpenFilesTest, TheUpperCasedExtensionPicksTheReader) {
  testsupport::TempDir dir;
  const std::string ktr = testsupport::ReadFileBytes(KtrFixture("two_stems_line_form.ktr"));
  // Two stems of four are admitted from the HQC document, as two are read from the .ktr file.
  const std::string hqc = testsupport::ReadFileBytes(HqcFixture("v21_four_stems.hqc"));
  struct Case {
    const char *name;
    const std::string *content;
    bool read;
  } cases[] = {{"mixed.Ktr", &ktr, true},  {"upper.KTR", &ktr, true},   {"dotted.name.ktr", &ktr, true},
               {"other.txt", &ktr, false}, {"plain.hqc", &hqc, true},   {"long.hqccm", &hqc, true},
               {"upper.HQCcm", &hqc, true}, {"noext", &hqc, false}};
  std::vector<fs::path> files;
  for (const Case &c : cases) {
    files.push_back(dir.path() / c.name);
    testsupport::WriteFileBytes(files.back(), *c.content);
  }
  Open(files);
  ASSERT_EQ(f.MainKtrFun.FileIDs.size(), files.size() + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const TXXFileID &e = f.MainKtrFun.FileIDs[i + 1];
    EXPECT_EQ(e.noStms, cases[i].read ? 2 : 0) << cases[i].name;
    // A file of another extension is not read and leaves an empty entry.
    EXPECT_EQ(e.FileName.str(), cases[i].read ? files[i].string() : "") << cases[i].name;
    if (cases[i].read && cases[i].content == &hqc) {
      EXPECT_EQ(e.FileExt.str(), "HQC") << cases[i].name;
    }
    EXPECT_FALSE(e.CorruptFile) << cases[i].name;
    EXPECT_EQ(f.grdKtrFile.Cell(0, static_cast<int>(i) + 1), files[i].string()) << "listed all the same";
  }
}

TEST_F(OpenFilesTest, AFileOfAnotherExtensionIsNamedAsNotRead) {
  // Chosen under "all files": no reader runs, the entry stays empty, and the user learns which
  // file was passed over; the .ktr file beside it is read as ever.
  testsupport::TempDir dir;
  const std::string ktr = testsupport::ReadFileBytes(KtrFixture("two_stems_line_form.ktr"));
  const fs::path text = dir.path() / "notes.txt", bare = dir.path() / "noext", good = dir.path() / "good.ktr";
  for (const fs::path &p : {text, bare, good}) testsupport::WriteFileBytes(p, ktr);
  Open({text, good, bare});
  const std::string problem = "filen läses inte: bara .ktr-, .hqc- och .hqccm-filer kan öppnas";
  const std::vector<std::string> shown = dialogs.MessageTexts();
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0], "Problem med filen: notes.txt\r\n\r\nProblem\r\n" + problem);
  EXPECT_EQ(shown[1], "Problem med filen: noext\r\n\r\nProblem\r\n" + problem);
  const std::vector<std::string> &memo = f.MemoErrorLog.Lines();
  for (const fs::path &p : {text, bare}) {
    const auto at = std::find(memo.begin(), memo.end(), "Problem med filen: " + p.string());
    ASSERT_NE(at, memo.end()) << p;
    ASSERT_NE(at + 1, memo.end());
    EXPECT_EQ(*(at + 1), problem);
  }
  EXPECT_EQ(f.MainKtrFun.FileIDs.at(1).FileName.str(), "");
  EXPECT_EQ(f.MainKtrFun.FileIDs.at(2).noStms, 2);
  EXPECT_EQ(f.MainKtrFun.FileIDs.at(3).FileName.str(), "");
}

// The HQC files' warnings go with those of the .ktr files: each text once per open, naming its
// files. v21_four_stems.hqc has a species group without butt-end extrapolation and a stem of the
// Swedish Zacco bark function; v31_three_measurers.hqc has neither, but a Scots pine group
// without any latitude.
TEST_F(OpenFilesTest, TheHqcWarningsNameTheirFilesOncePerOpen) {
  testsupport::TempDir dir;
  const fs::path a = dir.path() / "a.hqc", b = dir.path() / "b.hqc", c = dir.path() / "c.hqc";
  fs::copy_file(HqcFixture("v21_four_stems.hqc"), a);
  fs::copy_file(HqcFixture("v21_four_stems.hqc"), b);
  fs::copy_file(HqcFixture("v31_three_measurers.hqc"), c);
  const std::vector<std::string> swedish{
      "Standardiserad rot-avsmalning (spp) används inte i alla hqc-filer!\r\n\r\na.hqc\r\nb.hqc",
      "Gammal barkfunktion (Zacco) används i vissa hqc-filer!\r\n\r\na.hqc\r\nb.hqc",
      "ScotsPine bark latitude is missing\r\n\r\nc.hqc"};
  Open({a, KtrFixture("two_stems_line_form.ktr"), b, c});
  EXPECT_EQ(dialogs.MessageTexts(), swedish);

  // Adding a file reads every listed file again: each warning once more, each file named once.
  dialogs.Shown.clear();
  Open({KtrFixture("missing_vars_auditor.ktr")});
  const std::vector<std::string> again = dialogs.MessageTexts();
  ASSERT_EQ(again.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(again.begin(), again.begin() + 3), swedish);
  EXPECT_EQ(again[3], "Toppdiametrar saknas!\r\n\r\nmissing_vars_auditor.ktr") << "the .ktr warning beside them";

  f.Clearfiles1Click(&f.Clearfiles1);
  f.Language1Click(&f.Language1);
  dialogs.Shown.clear();
  Open({c, a});
  EXPECT_EQ(dialogs.MessageTexts(),
            (std::vector<std::string>{"ScotsPine bark latitude is missing\r\n\r\nc.hqc",
                                      "Standardized butt end extrapolatio (spp) not used in all hqc-files!\r\n\r\na.hqc",
                                      "Old bark function (Swedish Zacco) used in some hqc-files!\r\n\r\na.hqc"}));

  f.Clearfiles1Click(&f.Clearfiles1);
  dialogs.Shown.clear();
  Open({KtrFixture("two_stems_line_form.ktr")});
  EXPECT_TRUE(dialogs.MessageTexts().empty()) << "no HQC warning without HQC files";
}

// In a box the HQC warnings name at most fifteen files, and count the rest.
TEST_F(OpenFilesTest, AnHqcWarningOfManyFilesNamesTheFirstAndCountsTheRest) {
  testsupport::TempDir dir;
  std::vector<fs::path> files;
  for (int i = 1; i <= 16; ++i) {
    files.push_back(dir.path() / ("h" + std::to_string(100 + i) + ".hqc"));
    fs::copy_file(HqcFixture("v31_three_measurers.hqc"), files.back());
  }
  Open(files);
  std::string want = "ScotsPine bark latitude is missing\r\n";
  for (int i = 1; i <= 15; ++i) want += "\r\nh" + std::to_string(100 + i) + ".hqc";
  want += "\r\noch 1 filer till";
  EXPECT_EQ(dialogs.MessageTexts(), std::vector<std::string>{want});
}

// In the log every HQC file's block starts with the file's path, as a .ktr file's does; an open
// that adds a file shows every listed file's block again, once, under its name.
TEST_F(OpenFilesTest, EachHqcFilesLogBlockStartsWithItsPath) {
  testsupport::TempDir dir;
  const fs::path a = dir.path() / "a.hqc", b = dir.path() / "b.hqc";
  fs::copy_file(HqcFixture("v21_four_stems.hqc"), a);
  fs::copy_file(HqcFixture("v31_three_measurers.hqc"), b);
  const fs::path ktr = KtrFixture("two_stems_line_form.ktr");
  const auto check = [this](const std::vector<fs::path> &files) {
    const std::vector<std::string> &lines = f.MemoLog.Lines();
    std::ptrdiff_t previous = -1;
    for (const fs::path &p : files) {
      EXPECT_EQ(std::count(lines.begin(), lines.end(), p.string()), 1) << p;
      const auto at = std::find(lines.begin(), lines.end(), p.string());
      if (at == lines.end()) continue;
      EXPECT_GT(at - lines.begin(), previous) << p << " in list order";
      previous = at - lines.begin();
    }
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Kalibrerings-logg längd"),
              static_cast<std::ptrdiff_t>(files.size()))
        << "one block per file";
  };
  Open({a, b});
  check({a, b});
  const std::vector<std::string> &lines = f.MemoLog.Lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
            (std::vector<std::string>{a.string(), std::string(56, '*'), "Kalibrerings-logg längd"}));
  Open({ktr});
  check({a, b, ktr});
}

TEST_F(OpenFilesTest, AReadingWarningIsShownOnceNamingItsFiles) {
  // Two stems of one file and the one stem of another lack the machine's top diameters
  // (var291_t5); the third file has them.
  Open({KtrFixture("missing_vars_auditor.ktr"), KtrFixture("two_stems_line_form.ktr"), Fixture("no_operator.ktr")});
  EXPECT_EQ(dialogs.MessageTexts(),
            std::vector<std::string>{"Toppdiametrar saknas!\r\n\r\nmissing_vars_auditor.ktr\r\nno_operator.ktr"});
  // The error log keeps one row per stem.
  int rows = 0;
  for (int r = 1; r < f.sgSDCErrorLog.RowCount(); ++r) rows += f.sgSDCErrorLog.Cell(0, r) == "Toppdiametrar saknas (var291_t5)";
  EXPECT_EQ(rows, 3);

  // Each open reads every listed file again: the warning comes again, once.
  dialogs.Shown.clear();
  Open({Fixture("operators.ktr")});
  EXPECT_EQ(dialogs.MessageTexts(),
            std::vector<std::string>{"Toppdiametrar saknas!\r\n\r\nmissing_vars_auditor.ktr\r\nno_operator.ktr"});
}

TEST_F(OpenFilesTest, AWarningOfManyFilesNamesTheFirstAndCountsTheRest) {
  testsupport::TempDir dir;
  std::vector<fs::path> files;
  for (int i = 1; i <= 17; ++i) {
    files.push_back(dir.path() / ("f" + std::to_string(100 + i) + ".ktr"));
    fs::copy_file(Fixture("no_operator.ktr"), files.back());
  }
  Open(files);
  std::string want = "Toppdiametrar saknas!\r\n";
  for (int i = 1; i <= 15; ++i) want += "\r\nf" + std::to_string(100 + i) + ".ktr";
  want += "\r\noch 2 filer till";
  EXPECT_EQ(dialogs.MessageTexts(), std::vector<std::string>{want});
}

TEST_F(OpenFilesTest, OpeningOneAtATimeOrAllAtOnceGivesTheSameRecords) {
  // Logs are ordered once per stem, when its file is read: a file's records do not depend on
  // how many files are opened with it or after it.
  const fs::path files[] = {KtrFixture("two_stems_line_form.ktr"), Fixture("operators.ktr"),
                            KtrFixture("missing_vars_auditor.ktr"), HqcFixture("v21_four_stems.hqc")};
  std::vector<ktrdump::json> alone;
  for (const fs::path &p : files) {
    Open({p});
    alone.push_back(ktrdump::FilesJson(f.MainKtrFun));
    f.Clearfiles1Click(&f.Clearfiles1);
  }
  for (const fs::path &p : files) Open({p});
  const ktrdump::json oneAtATime = ktrdump::FilesJson(f.MainKtrFun);
  f.Clearfiles1Click(&f.Clearfiles1);
  Open({files[0], files[1], files[2], files[3]});
  const ktrdump::json allAtOnce = ktrdump::FilesJson(f.MainKtrFun);
  ASSERT_EQ(allAtOnce.size(), 4u);
  EXPECT_EQ(oneAtATime, allAtOnce);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(allAtOnce[i], alone[i][0]) << files[i];
}

// The headings the HQC reader writes into the log are in the language the window shows, also
// right after a switch that nothing has stored yet.
TEST_F(OpenFilesTest, HqcLogHeadingsAreInTheLanguageTheWindowShows) {
  const auto has = [this](const std::string &line) {
    const auto &lines = f.MemoLog.Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  ASSERT_TRUE(f.SwedishLanguage);
  f.Language1Click(&f.Language1);
  Open({HqcFixture("v21_four_stems.hqc")});
  EXPECT_TRUE(has("Species group settings"));
  EXPECT_TRUE(has("Sampling settings"));
  EXPECT_FALSE(has("Inställningar trädslag "));

  f.Clearfiles1Click(&f.Clearfiles1);
  f.MemoLog.Clear();
  f.Language1Click(&f.Language1);
  Open({HqcFixture("v21_four_stems.hqc")});
  EXPECT_TRUE(has("Inställningar trädslag "));
  EXPECT_TRUE(has("Inställningar slumpning "));
  EXPECT_FALSE(has("Species group settings"));
}

TEST_F(OpenFilesTest, ABadFileIsReportedMarkedAndTheOthersAreRead) {
  testsupport::TempDir dir;
  const fs::path missing = dir.path() / "gone.ktr";
  Open({Fixture("no_points.ktr"), Fixture("operators.ktr"), missing, KtrFixture("two_stems_line_form.ktr")});

  struct Case {
    int entry;
    bool corrupt;
    int stems;
  } cases[] = {{1, true, 0}, {2, false, 3}, {3, true, 0}, {4, false, 2}};
  for (const Case &c : cases) {
    const TXXFileID &e = f.MainKtrFun.FileIDs[static_cast<size_t>(c.entry)];
    EXPECT_EQ(e.CorruptFile, c.corrupt) << c.entry;
    EXPECT_EQ(e.noStms, c.stems) << c.entry;
    EXPECT_EQ(f.chkBxLMachine.Checked(c.entry - 1), !c.corrupt) << c.entry;
    EXPECT_EQ(f.chkBxLMachine.ItemEnabled(c.entry - 1), !c.corrupt) << c.entry;
  }
  const auto messages = dialogs.MessageTexts();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].rfind("Problem med filen: no_points.ktr\r\n\r\nProblem\r\n", 0), 0u) << messages[0];
  EXPECT_EQ(messages[1].rfind("Problem med filen: gone.ktr", 0), 0u) << messages[1];
  EXPECT_TRUE(ErrorLogHas("Problem med filen: " + missing.string()));
  EXPECT_EQ(Screen().Cursor(), TCursor::crDefault);

  // "Markera" ticks the good files again and leaves the corrupt ones alone.
  f.Avmarkera1.Click();
  f.Markera1.Click();
  for (const Case &c : cases) EXPECT_EQ(f.chkBxLMachine.Checked(c.entry - 1), !c.corrupt) << c.entry;
}

// An .hqc file whose first log length is too large for its field is refused, and the window
// quotes the number as the file has it, not the 32 bits of it that the document classes keep.
TEST_F(OpenFilesTest, AnHqcNumberTooLargeForItsFieldIsQuotedAsTheFileHasIt) {
  testsupport::TempDir dir;
  std::string text = testsupport::ReadFileBytes(HqcFixture("v21_four_stems.hqc"));
  const std::string length = "<LogLength>430</LogLength>";
  ASSERT_NE(text.find(length), std::string::npos);
  text.replace(text.find(length), length.size(), "<LogLength>1000000000000</LogLength>");
  const fs::path big = dir.path() / "long_log.hqc";
  testsupport::WriteFileBytes(big, text);
  Open({big});
  const std::string problem = "Stem 1 of 4: Log 1 LogLength: Range check error: LogLength 1000000000000 is out of range";
  EXPECT_EQ(dialogs.MessageTexts(), std::vector<std::string>{"Problem med filen: long_log.hqc\r\n\r\nProblem\r\n" + problem});
  EXPECT_TRUE(ErrorLogHas("Problem med filen: " + big.string()));
  EXPECT_TRUE(ErrorLogHas(problem)) << f.MemoErrorLog.Text();
  EXPECT_TRUE(f.MainKtrFun.FileIDs.at(1).CorruptFile);
}

// A file cut off before its closing variable (cut_in_third_stem.ktr ends inside its third stem)
// is told as cut off and stays ticked and in use with the two stems before the cut: the report
// and its overview count them.
TEST_F(OpenFilesTest, AFileCutOffStaysTickedAndItsStemsBeforeTheCutAreReported) {
  Open({KtrFixture("cut_in_third_stem.ktr")});
  const TXXFileID &e = f.MainKtrFun.FileIDs.at(1);
  EXPECT_FALSE(e.CorruptFile);
  EXPECT_EQ(e.noStms, 2);
  ASSERT_EQ(f.chkBxLMachine.Count(), 1);
  EXPECT_TRUE(f.chkBxLMachine.Checked(0));
  EXPECT_TRUE(f.chkBxLMachine.ItemEnabled(0));
  ASSERT_EQ(dialogs.MessageTexts().size(), 1u) << dialogs.MessageTexts().back();
  EXPECT_EQ(dialogs.MessageTexts()[0], "Problem med filen: cut_in_third_stem.ktr\r\n\r\nProblem\r\n"
                                   "filen är avkortad: den slutar efter var291_t3 (rad 45) utan slutvariabeln var991; "
                                   "filen används med stammarna som lästes före avbrottet (2), utan den sista, "
                                   "ofullständiga stammen");
  EXPECT_EQ(dialogs.Shown.back().Type, TMsgDlgType::mtWarning) << "the file is in use: a warning, not an error";

  dialogs.Shown.clear();
  ASSERT_TRUE(f.PressShortCut("F6"));
  EXPECT_TRUE(dialogs.MessageTexts().empty()) << dialogs.MessageTexts().front();
  EXPECT_EQ(f.grdResult2b.Cell(1, 1), "2") << "stems used";
  EXPECT_EQ(f.grdSummary.Cell(3, 15), "2") << "stems of the overview's span";
}

// The same file cut before its first stem is whole (inside its header; inside its first stem) has
// no stem to use: it is told as an error, it is not ticked and cannot be, and the other file
// opened with it is ticked and used.
TEST_F(OpenFilesTest, AFileCutBeforeItsFirstWholeStemIsNotTicked) {
  testsupport::TempDir dir;
  const std::string whole = testsupport::ReadFileBytes(KtrFixture("cut_in_third_stem.ktr"));
  struct Case {
    const char *name;
    std::size_t bytes;
    const char *cut; // as told
  } cases[] = {
      // "16 1 2" of "16 1 230501~" on row 5.
      {"in the header", 50, "den slutar inne i var16_t1 (rad 5)"},
      // Up to "291 3 200~" of stem 1 on row 15.
      {"in the first stem", whole.find("291 5 199~"), "den slutar efter var291_t3 (rad 15) utan slutvariabeln var991"},
  };
  for (const Case &c : cases) {
    const fs::path cut = dir.path() / "cut.ktr";
    testsupport::WriteFileBytes(cut, whole.substr(0, c.bytes));
    dialogs.Shown.clear();
    Open({cut, KtrFixture("two_stems_line_form.ktr")});
    ASSERT_EQ(f.chkBxLMachine.Count(), 2) << c.name;
    EXPECT_TRUE(f.MainKtrFun.FileIDs.at(1).CorruptFile) << c.name;
    EXPECT_FALSE(f.chkBxLMachine.Checked(0)) << c.name;
    EXPECT_FALSE(f.chkBxLMachine.ItemEnabled(0)) << c.name;
    EXPECT_TRUE(f.chkBxLMachine.Checked(1)) << c.name;
    ASSERT_EQ(dialogs.MessageTexts().size(), 1u) << c.name;
    EXPECT_EQ(dialogs.MessageTexts()[0], "Problem med filen: cut.ktr\r\n\r\nProblem\r\nfilen är avkortad: " +
                                             std::string(c.cut) +
                                             "; ingen stam lästes före avbrottet, och filen används inte")
        << c.name;
    EXPECT_EQ(dialogs.Shown.back().Type, TMsgDlgType::mtError) << c.name;
    f.Clearfiles1Click(&f.Clearfiles1);
  }
}

TEST_F(OpenFilesTest, ALongPathIsReadWholeAndItsFileCanBeSelected) {
  testsupport::TempDir dir;
  // Three folders of 100 characters and a file name of more than 200: far past 255 characters.
  fs::path folder = dir.path();
  for (char c : {'a', 'b', 'c'}) folder /= std::string(100, c);
  fs::create_directories(folder);
  const std::string name = std::string(220, 'n') + ".ktr";
  const fs::path path = folder / name;
  fs::copy_file(KtrFixture("two_stems_line_form.ktr"), path);
  Open({path});
  ASSERT_EQ(f.MainKtrFun.FileIDs.size(), 2u);
  const TXXFileID &e = f.MainKtrFun.FileIDs[1];
  EXPECT_EQ(e.FileName.str(), path.string());
  EXPECT_FALSE(e.CorruptFile) << (dialogs.MessageTexts().empty() ? "" : dialogs.MessageTexts().front());
  EXPECT_EQ(e.noStms, 2);
  EXPECT_EQ(CheckListTexts(), std::vector<std::string>{name});
  // The ticked item selects the file by its whole name.
  f.chkBxLMachineClick(&f.chkBxLMachine);
  ASSERT_EQ(f.MainKtrFun.SelCrit.arr.size(), 1u);
  EXPECT_EQ(f.MainKtrFun.SelCrit.arr[0].FileName.str(), name);
  EXPECT_EQ(f.MainKtrFun.SelCrit.arr[0].Caliper.str(), e.Caliper.str()) << "the entry found its file";
}

TEST_F(OpenFilesTest, ClearFilesEmptiesTheTableAndTheViewsThenOpenStartsAgain) {
  Open({KtrFixture("two_stems_line_form.ktr"), Fixture("operators.ktr")});
  const std::vector<std::string> errorLog = f.MemoErrorLog.Lines();
  // Results and overview as a report would leave them.
  for (TChart *c : {&f.Chart1, &f.Chart1VolUb, &f.Chart2, &f.Chart6, &f.Chart3, &f.Chart7})
    for (int i = 0; i < c->SeriesCount(); ++i) c->Series(i)->AddXY(1, 2);
  f.grdData.SetCell(2, 3, "x");
  f.grdBarkData.SetCell(2, 3, "x");
  f.grdResult.SetCell(1, 2, "1.5");
  f.grdAlarm.SetCell(3, 2, "x");
  f.grdSummary.SetCell(3, 2, "x");
  f.grdAlarmId.SetRowCount(4);
  f.grdAlarmId.SetCell(1, 3, "x");
  f.sgRevDia.SetCell(0, 900, "x");
  f.sgDiamCalibration.SetCell(18, 100, "x");
  f.sgDiamCalibration.SetCell(19, 1, "kept");
  f.grdDiameterClass.SetCell(1, 1, "kept");
  f.sgControlsCaliperTape.SetCell(0, 1, "2023-01-01");
  f.MemoLog.Add("log line");
  f.sgSDCErrorLog.SetRowCount(40);
  for (int r = 1; r < 40; ++r) f.sgSDCErrorLog.SetCell(0, r, "kept");

  const std::vector<std::string> alarmLabels = f.grdAlarm.ColTexts(1);
  f.PressShortCut("F5");
  EXPECT_TRUE(f.MainKtrFun.FileIDs.empty());
  EXPECT_FALSE(f.btnGenerateReport.Enabled());
  EXPECT_TRUE(f.GenRep1.Enabled()) << "the menu command keeps its state";
  EXPECT_EQ(f.grdKtrFile.RowCount(), 2);
  EXPECT_EQ(f.grdKtrFile.Cell(0, 1), "");
  EXPECT_EQ(f.grdFileRes.RowCount(), 4) << "keeps its row count";
  EXPECT_EQ(f.grdFileRes.Cell(0, 2), "");
  EXPECT_EQ(f.chkBxLMachine.Count(), 0);
  EXPECT_EQ(f.MemoLog.Count(), 0);
  const std::pair<TChart *, int> emptied[] = {{&f.Chart1, 4}, {&f.Chart1VolUb, 4}, {&f.Chart2, 1},
                                              {&f.Chart6, 1}, {&f.Chart3, 3},      {&f.Chart7, 2}};
  for (const auto &[chart, n] : emptied)
    for (int i = 0; i < n; ++i) EXPECT_EQ(chart->Series(i)->Count(), 0) << chart->Name << " " << i;
  EXPECT_EQ(f.Chart1.Series(4)->Count(), 0) << "the zero line of the files cleared goes too";
  for (const auto &[grid, col, row] : {std::tuple{&f.grdData, 2, 3}, std::tuple{&f.grdBarkData, 2, 3},
                                       std::tuple{&f.grdResult, 1, 2}, std::tuple{&f.grdAlarm, 3, 2},
                                       std::tuple{&f.grdSummary, 3, 2}, std::tuple{&f.sgRevDia, 0, 900},
                                       std::tuple{&f.sgDiamCalibration, 18, 100}})
    EXPECT_EQ(grid->Cell(col, row), "") << grid->Name;
  EXPECT_EQ(f.grdAlarmId.RowCount(), 2);
  EXPECT_EQ(f.grdAlarm.ColTexts(1), alarmLabels) << "columns 0 and 1 stay";
  // No view tells of the files cleared; the error logs keep their lines until the next Open.
  EXPECT_EQ(f.sgDiamCalibration.Cell(19, 1), "kept") << "no calibration column";
  EXPECT_EQ(f.grdDiameterClass.Cell(1, 1), "");
  EXPECT_EQ(f.sgControlsCaliperTape.Cell(0, 1), "");
  EXPECT_EQ(f.CmbOperator.Items(), std::vector<std::string>{"Alla"});
  EXPECT_EQ(f.sgSDCErrorLog.Cell(0, 39), "kept");
  EXPECT_EQ(f.MemoErrorLog.Lines(), errorLog) << "kept until the next Open";

  Open({Fixture("operators.ktr")});
  EXPECT_EQ(f.grdKtrFile.RowCount(), 3);
  EXPECT_EQ(CheckListTexts(), std::vector<std::string>{"operators.ktr"});
  EXPECT_EQ(f.MainKtrFun.FileIDs.size(), 2u);
  EXPECT_EQ(f.MemoErrorLog.Line(0), "File: " + Fixture("operators.ktr").string());
  // The error rows of the last run go; this run's rows end with an empty row.
  const TStringGrid &sdc = f.sgSDCErrorLog;
  ASSERT_LT(sdc.RowCount(), 40);
  for (int r = 1; r < sdc.RowCount(); ++r) EXPECT_NE(sdc.Cell(0, r), "kept") << r;
  EXPECT_EQ(sdc.RowTexts(sdc.RowCount() - 1), std::vector<std::string>(7));
  EXPECT_EQ(f.sgSDCErrorLog.Cell(5, 0), "Förare");
  EXPECT_EQ(f.sgControlsCaliperTape.Cell(0, 1), "") << "the control grids hold this run's rows only";
}

TEST_F(OpenFilesTest, ThePeriodEndsAtTheLatestStemDate) {
  Open({KtrFixture("two_stems_line_form.ktr"), Fixture("operators.ktr")});
  EXPECT_EQ(DateToStr(f.DatePEnd.Date()), "2023-05-02");
  EXPECT_EQ(DateToStr(f.DatePBegin.Date()), "2013-05-02");

  // A batch run keeps the period it set itself.
  f.DatePEnd.SetDate(EncodeDate(2020, 1, 1));
  f.BatchMode = true;
  Open({KtrFixture("missing_vars_auditor.ktr")});
  EXPECT_EQ(DateToStr(f.DatePEnd.Date()), "2020-01-01");
}

TEST_F(OpenFilesTest, TheOperatorListHoldsEveryDistinctDriverText) {
  Open({Fixture("operators.ktr"), KtrFixture("two_stems_line_form.ktr")});
  // The statistics compare the driver exactly, so "anna" and "Anna" are two operators.
  EXPECT_EQ(f.CmbOperator.Items(), (std::vector<std::string>{"Alla", "anna", "Anna", "Bo"}));
  EXPECT_EQ(f.CmbOperator.ItemIndex(), 0);

  f.Language1Click(&f.Language1);
  Open({KtrFixture("missing_vars_auditor.ktr")});
  EXPECT_EQ(f.CmbOperator.Item(0), "All");
  EXPECT_EQ(f.CmbOperator.Item(1), "anna");
}

TEST_F(OpenFilesTest, FilesWithoutOperatorMeasurementsOfferTheMissingTopDiameters) {
  Open({Fixture("no_operator.ktr")});
  EXPECT_TRUE(f.chbCalcMissingTopDiam.Visible());
  EXPECT_TRUE(f.chbCalcMissingTopDiam.Checked());
  EXPECT_FALSE(f.chbTopButt.Visible());
  EXPECT_FALSE(f.chbOnlyM3Stems.Visible());

  Open({Fixture("operators.ktr")});
  EXPECT_FALSE(f.chbCalcMissingTopDiam.Visible());
  EXPECT_FALSE(f.chbCalcMissingTopDiam.Checked());
  EXPECT_TRUE(f.chbTopButt.Visible());
  EXPECT_TRUE(f.chbOnlyM3Stems.Visible());
}

TEST_F(OpenFilesTest, LogMarksAndTheLogSelectionFollowTheOpening) {
  f.edtMaxLogNo.SetText("1");
  Open({KtrFixture("two_stems_line_form.ktr")});
  const TXXStm &stem = f.MainKtrFun.FileIDs[1].stm[0];
  ASSERT_EQ(stem.noLogs, 2);
  EXPECT_FALSE(stem.Log[0].LogExcl);
  EXPECT_TRUE(stem.Log[1].LogExcl);
  EXPECT_EQ(stem.Log[1].LogExclTxt.str(), "Excluded (to dia or no log)");
  EXPECT_FALSE(f.Chart1.LeftAxis.Automatic) << "chart axes set";
  EXPECT_DOUBLE_EQ(f.Chart1.LeftAxis.Maximum, 24.0);

  // A log selection edit without a number is reported; the files stay read.
  f.edtMinLogD.SetText("abc");
  Open({Fixture("operators.ktr")});
  EXPECT_EQ(dialogs.MessageTexts().back(), "Fältet \"Toppdia (M2) från\": 'abc' är inte ett giltigt heltal");
  EXPECT_EQ(f.chkBxLMachine.Count(), 2);
  EXPECT_EQ(Screen().Cursor(), TCursor::crDefault);
}

TEST_F(OpenFilesTest, TheRealSampleFile) {
  ARDOLIN_SKIP_WITHOUT_SAMPLES();
  const fs::path sample = testsupport::SamplesDir() / "ktr_Komatsu931_MaxiXplorer_3_10_2_201705.ktr";
  Open({sample});
  ASSERT_EQ(f.MainKtrFun.FileIDs.size(), 2u);
  const TXXFileID &e = f.MainKtrFun.FileIDs[1];
  EXPECT_FALSE(e.CorruptFile);
  EXPECT_EQ(e.noStms, 10);
  EXPECT_EQ(CheckListTexts(), std::vector<std::string>{sample.filename().string()});
  EXPECT_TRUE(f.chkBxLMachine.Checked(0));
  EXPECT_EQ(f.CmbOperator.Items(), (std::vector<std::string>{"Alla", "KL"}));
  EXPECT_EQ(DateToStr(f.DatePEnd.Date()), "2017-05-07");
  EXPECT_EQ(DateToStr(f.DatePBegin.Date()), "2007-05-07");
  EXPECT_EQ(f.grdKtrFile.Cell(3, 1), "47223-256");
  EXPECT_TRUE(f.chbTopButt.Visible());
  EXPECT_TRUE(dialogs.MessageTexts().empty());

  // The selection built from the check list names the file's machine.
  f.chkBxLMachineClick(&f.chkBxLMachine);
  ASSERT_EQ(f.MainKtrFun.SelCrit.arr.size(), 1u);
  EXPECT_EQ(f.MainKtrFun.SelCrit.arr[0].FileName.str(), sample.filename().string());
  EXPECT_EQ(f.MainKtrFun.SelCrit.arr[0].Machine.str(), e.Machine.str());
}

// ---- The caliper-and-tape control grids ----

namespace {

TCtrlCaliperTape Control(const std::string &date, std::vector<std::pair<float, float>> caliper,
                         std::vector<std::pair<float, float>> tape = {}) {
  TCtrlCaliperTape c;
  c.ControlDate = date;
  c.Measurer = "M-" + date;
  c.CaliperApplication = "App";
  c.CaliperID = "C1";
  c.CaliperReferenceID = "R1";
  c.CaliperControlKey = "K";
  c.TapeCategory = "T";
  c.TapeID = "T1";
  c.TapeReferenceID = "TR";
  for (size_t i = 0; i < caliper.size() && i < 10; ++i) c.CaliperCtrl[i] = {caliper[i].first, caliper[i].second};
  for (size_t i = 0; i < tape.size() && i < 10; ++i) c.TapeCtrl[i] = {tape[i].first, tape[i].second};
  return c;
}

} // namespace

TEST_F(OpenFilesTest, ControlGridsOneRowPerDateAndOnePerMeasuredPair) {
  auto &files = f.MainKtrFun.FileIDs;
  files.resize(3);
  files[1].CtrlCaliperTape[0] = Control("2023-05-01", {{40.0f, 39.97f}, {50.0f, 0.0f}, {60.0f, 60.5f}},
                                        {{1000.0f, 1002.5f}, {500.0f, 499.9f}});
  files[1].CtrlCaliperTape[2] = Control("2023-05-01", {{70.0f, 70.1f}}); // same date: left out whole
  files[2].CtrlCaliperTape[1] = Control("2023-05-01", {{80.0f, 80.2f}}); // also in another file
  files[2].CtrlCaliperTape[3] = Control("2023-06-01", {{45.0f, 45.25f}});
  f.FillCaliperTapeGrids();

  EXPECT_EQ(f.sgControlsCaliperTape.RowTexts(1),
            (std::vector<std::string>{"2023-05-01", "M-2023-05-01", "App", "C1", "R1", "K", "T", "T1", "TR"}));
  EXPECT_EQ(f.sgControlsCaliperTape.Cell(0, 2), "2023-06-01");
  EXPECT_EQ(f.sgControlsCaliperTape.Cell(0, 3), "");
  struct Row {
    const TStringGrid *grid;
    int row;
    std::vector<std::string> cells;
  } rows[] = {
      {&f.sgCaliperControl, 1, {"2023-05-01", "39.97", "40.0"}},
      {&f.sgCaliperControl, 2, {"2023-05-01", "60.50", "60.0"}},
      {&f.sgCaliperControl, 3, {"2023-06-01", "45.25", "45.0"}},
      {&f.sgCaliperControl, 4, {"", "", ""}},
      // Precision 3: a length of 1000 or more is written with an exponent.
      {&f.sgTapeControl, 1, {"2023-05-01", "1E3", "1E3"}},
      // Three significant digits: 499.9 shows as 500.0.
      {&f.sgTapeControl, 2, {"2023-05-01", "500.0", "500.0"}},
      {&f.sgTapeControl, 3, {"", "", ""}},
  };
  for (const Row &r : rows) EXPECT_EQ(r.grid->RowTexts(r.row), r.cells) << r.grid->Name << " row " << r.row;

  // A second run writes only what it finds now: nothing of the first run stays.
  files.resize(2);
  files[1].CtrlCaliperTape = {};
  files[1].CtrlCaliperTape[5] = Control("2024-01-01", {{30.0f, 30.1f}});
  f.FillCaliperTapeGrids();
  EXPECT_EQ(f.sgControlsCaliperTape.Cell(0, 1), "2024-01-01");
  EXPECT_EQ(f.sgControlsCaliperTape.Cell(0, 2), "");
  EXPECT_EQ(f.sgCaliperControl.Cell(1, 1), "30.10");
  EXPECT_EQ(f.sgCaliperControl.Cell(0, 2), "");
  EXPECT_EQ(f.sgTapeControl.Cell(0, 1), "");
  EXPECT_EQ(f.sgControlsCaliperTape.Cell(0, 0), "Datum") << "the headers stay";
}

TEST_F(OpenFilesTest, ControlGridsGrowForManyControls) {
  auto &files = f.MainKtrFun.FileIDs;
  files.resize(3);
  std::vector<std::pair<float, float>> ten;
  for (int i = 0; i < 10; ++i) ten.push_back({40.0f + static_cast<float>(i), 40.0f + static_cast<float>(i)});
  for (int file = 1; file <= 2; ++file)
    for (int k = 0; k < 7; ++k)
      files[static_cast<size_t>(file)].CtrlCaliperTape[static_cast<size_t>(k)] =
          Control("2023-0" + std::to_string(file) + "-1" + std::to_string(k), ten, ten);
  f.FillCaliperTapeGrids();
  EXPECT_EQ(f.sgControlsCaliperTape.Cell(0, 14), "2023-02-16") << "fourteen dates, none lost";
  EXPECT_EQ(f.sgCaliperControl.Cell(1, 140), "49.00");
  EXPECT_EQ(f.sgTapeControl.Cell(0, 140), "2023-02-16");
  EXPECT_GE(f.sgTapeControl.RowCount(), 141);
}
