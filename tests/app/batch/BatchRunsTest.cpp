// The two batch runs from the window, their dialogs scripted: the files they write (compared
// byte for byte with goldens checked by hand, see fixtures/EXPECTED.md), the ways a run is
// cancelled or refused, replacing an existing file, unreadable files, and 200 files at once.
#include "app/FormTestSupport.h"
#include "app/FormMain.h"
#include "core/Dates.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Fixture(const char *name) { return (testsupport::FixturesDir() / name).string(); }

std::vector<std::string> Lines(const std::string &bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  EXPECT_EQ(start, bytes.size()) << "every line ends with CR LF";
  return lines;
}

std::vector<std::string> Fields(const std::string &line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t end; (end = line.find(';', start)) != std::string::npos; start = end + 1)
    fields.push_back(line.substr(start, end - start));
  EXPECT_EQ(start, line.size()) << "every field is followed by ';': " << line;
  return fields;
}

class BatchRunsTest : public FormTest {
protected:
  BatchRunsTest() {
    ProgramStart(f);
    f.SwedishLanguage = true;
    f.SetLanguageTexts();
  }
  // Scripts the three dialogs of a run: the gpx number, the files, the output file.
  void Script(const std::string &gpx, const std::vector<std::string> &files, const std::string &output) {
    dialogs.InputAnswers.push_back(gpx);
    dialogs.OpenAnswers.push_back(files);
    dialogs.SaveAnswers.push_back(output);
  }
  void ExpectStateReset() {
    EXPECT_FALSE(f.BatchMode);
    EXPECT_FALSE(f.DatabaseMode);
    EXPECT_EQ(Screen().Cursor(), TCursor::crDefault);
  }
  TFormMain f;
  testsupport::TempDir tmp;
};

TEST_F(BatchRunsTest, PerFileWritesEachFilesRowsTaggedWithTheGpxNumber) {
  const std::string out = (tmp.path() / "result.txt").string();
  Script("42", {Fixture("harvester_a.ktr"), Fixture("harvester_b.ktr"), (tmp.path() / "missing.ktr").string()}, out);
  f.DatabaseMode = true;
  f.bttnBatchClick(&f.bttnBatch);

  ExpectStateReset();
  // The end of the run names the file, the rows with results, and the file that gave none.
  EXPECT_EQ(dialogs.MessageTexts(),
            std::vector<std::string>{"Batch-körningen är klar.\nResultatfil: " + out +
                                     "\n3 rader med resultat från 2 av 3 filer.\nFiler utan resultat:\n"
                                     "missing.ktr: kunde inte läsas: filen finns inte (fil saknas)"});
  const std::string bytes = testsupport::ReadFileBytes(out);
  EXPECT_EQ(bytes, testsupport::ReadFileBytes(Fixture("per_file.golden.txt")));

  // The hand-worked values: per stem mean, deviation, count and share within 4.5 of zero.
  const std::vector<std::string> lines = Lines(bytes);
  ASSERT_EQ(lines.size(), 5u);
  struct Row { const char *name, *mean, *sd, *n, *zero, *stemNo; } rows[] = {
      {"harvester_a.ktr", "1.00", "1.00", "3", "100.00", "11"},
      {"harvester_a.ktr", "3.00", "3.61", "3", "66.67", "2"},
      {"harvester_b.ktr", "0.33", "0.58", "3", "100.00", "12"},
  };
  for (int i = 0; i < 3; ++i) {
    const std::vector<std::string> x = Fields(lines[static_cast<std::size_t>(i) + 1]);
    ASSERT_EQ(x.size(), 39u);
    EXPECT_EQ(x[0], rows[i].name);
    EXPECT_EQ(x[10], rows[i].mean) << i;
    EXPECT_EQ(x[11], rows[i].sd) << i;
    EXPECT_EQ(x[12], rows[i].n) << i;
    EXPECT_EQ(x[13], rows[i].zero) << i;
    EXPECT_EQ(x[15], rows[i].stemNo) << i;
    EXPECT_EQ(x[38], "42");
  }
  const std::vector<std::string> heading = Fields(lines[0]);
  ASSERT_EQ(heading.size(), 39u);
  EXPECT_EQ(heading[38], "GPX");
  // A file that cannot be read is named with its problem, and the batch went on past it.
  const std::vector<std::string> missing = Fields(lines[4]);
  ASSERT_EQ(missing.size(), 39u);
  EXPECT_EQ(missing[0], "missing.ktr");
  EXPECT_EQ(missing[1], "Filen kunde inte l\xe4sas: filen finns inte (fil saknas)");
  EXPECT_EQ(missing[38], "42");
  // The window holds the last file alone, and "Generate report" is ready.
  EXPECT_EQ(f.MainKtrFun.HighFile(), 1);
  EXPECT_TRUE(f.btnGenerateReport.Enabled());
}

TEST_F(BatchRunsTest, PerFileNamesADocumentThatDoesNotLoadAndGoesOn) {
  const std::string out = (tmp.path() / "result.txt").string();
  Script("", {Fixture("broken.hqc"), Fixture("harvester_b.ktr")}, out);
  f.bttnBatchClick(&f.bttnBatch);
  ExpectStateReset();
  // A batch does not stop for a bad file: the one message comes at the end and names it.
  const std::vector<std::string> messages = dialogs.MessageTexts();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("\n1 rader med resultat från 1 av 2 filer.\nFiler utan resultat:\nbroken.hqc: kunde inte läsas: "),
            std::string::npos)
      << messages[0];
  const std::vector<std::string> lines = Lines(testsupport::ReadFileBytes(out));
  ASSERT_EQ(lines.size(), 3u);
  const std::vector<std::string> broken = Fields(lines[1]), good = Fields(lines[2]);
  ASSERT_EQ(broken.size(), 39u) << "the problem text holds no separator";
  ASSERT_EQ(good.size(), 39u);
  EXPECT_EQ(broken[0], "broken.hqc");
  EXPECT_EQ(broken[1].rfind("Filen kunde inte l\xe4sas: ", 0), 0u) << broken[1];
  EXPECT_EQ(good[0], "harvester_b.ktr");
  EXPECT_EQ(good[10], "0.33");
  EXPECT_EQ(good[38], "") << "an empty gpx number gives an empty column";
}

TEST_F(BatchRunsTest, PerFileWritesOneRowForAFileWhoseReportDoesNotRun) {
  const std::string out = (tmp.path() / "result.txt").string();
  const std::string noControl =
      (testsupport::FixturesDir() / ".." / ".." / ".." / "analysis" / "fixtures" / "no_control_points.ktr")
          .lexically_normal()
          .string();
  Script("3", {Fixture("harvester_a.ktr"), noControl}, out);
  f.bttnBatchClick(&f.bttnBatch);
  ExpectStateReset();
  ASSERT_EQ(dialogs.MessageTexts().size(), 1u);
  EXPECT_NE(dialogs.MessageTexts()[0].find("\n2 rader med resultat från 1 av 2 filer.\nFiler utan resultat:\n"
                                           "no_control_points.ktr: "),
            std::string::npos)
      << dialogs.MessageTexts()[0];
  const std::vector<std::string> lines = Lines(testsupport::ReadFileBytes(out));
  ASSERT_EQ(lines.size(), 4u) << "heading, two stems, and one row for the file without control data";
  const std::vector<std::string> last = Fields(lines[3]);
  ASSERT_EQ(last.size(), 39u);
  EXPECT_EQ(last[0], "no_control_points.ktr");
  EXPECT_EQ(last[10], "");
  EXPECT_EQ(last[38], "3");
}

// The period the pickers hold stays for the whole run: a file whose stems lie outside it gives no
// rows, and the end of the run says so with the stems' dates and the period, in either language.
TEST_F(BatchRunsTest, PerFileNamesAFileWhoseStemsLieOutsideThePeriod) {
  struct Case {
    bool swedish;
    std::string expected;
  } cases[] = {
      {true, "\n2 rader med resultat från 1 av 2 filer.\nFiler utan resultat:\n"
             "harvester_b.ktr: stammarna (2023-05-20) ligger utanför vald period 2023-05-01 \u2013 2023-05-15"},
      {false, "\n2 result rows from 1 of 2 files.\nFiles that gave no results:\n"
              "harvester_b.ktr: its stems (2023-05-20) lie outside the chosen period 2023-05-01 \u2013 2023-05-15"},
  };
  for (const Case &c : cases) {
    dialogs.Shown.clear();
    f.SwedishLanguage = c.swedish;
    // Stems of harvester_a on 2023-05-10 and 12, of harvester_b on 2023-05-20.
    f.DatePBegin.SetDate(StrToDate("2023-05-01"));
    f.DatePEnd.SetDate(StrToDate("2023-05-15"));
    const std::string out = (tmp.path() / (c.swedish ? "sv.txt" : "en.txt")).string();
    Script("9", {Fixture("harvester_a.ktr"), Fixture("harvester_b.ktr")}, out);
    f.bttnBatchClick(&f.bttnBatch);
    ExpectStateReset();
    const std::vector<std::string> messages = dialogs.MessageTexts();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], (c.swedish ? "Batch-körningen är klar.\nResultatfil: " : "The batch run is finished.\nResult file: ") +
                               out + c.expected);
    // Heading and harvester_a's two stems; harvester_b leaves a row with its name only.
    const std::vector<std::string> lines = Lines(testsupport::ReadFileBytes(out));
    ASSERT_EQ(lines.size(), 3u);
  }
}

// A cut file gives result rows like a whole one; the end of the run names it with what its
// reading told (the stems kept), as opening it does, and a cut file that is not used among the
// files without results. The three cuts of harvester_a.ktr (rows: header 1 to 4, stem 1 rows 5 to
// 20, stem 2 rows 21 to 35, the end mark "991 1~" row 36): inside stem 2's machine diameters, inside
// the end mark, and right after the "~" of its second variable.
TEST_F(BatchRunsTest, PerFileNamesEachCutFileWithTheStemsItUsed) {
  const std::string a = testsupport::ReadFileBytes(Fixture("harvester_a.ktr"));
  const std::size_t inStem2 = a.rfind("373 5\n249");
  ASSERT_NE(inStem2, std::string::npos);
  ASSERT_TRUE(a.ends_with("991 1~\n"));
  const std::vector<std::pair<std::string, std::string>> cuts = {
      {"cut_stem.ktr", a.substr(0, inStem2 + 9)},
      {"cut_end.ktr", a.substr(0, a.size() - 2)},
      {"cut_header.ktr", a.substr(0, 20)},
  };
  ASSERT_TRUE(cuts[2].second.ends_with("Harv-A~"));
  std::vector<std::string> files = {Fixture("harvester_a.ktr")};
  for (const auto &[name, bytes] : cuts) {
    testsupport::WriteFileBytes(tmp.path() / name, bytes);
    files.push_back((tmp.path() / name).string());
  }
  files.push_back(Fixture("harvester_b.ktr"));
  struct Case {
    bool swedish;
    std::string expected; // after the line naming the result file
  } cases[] = {
      {true, "6 rader med resultat från 4 av 5 filer.\nFiler som används trots problem:\n"
             "cut_stem.ktr: filen är avkortad: den slutar inne i var373_t5 (rad 34); filen används med stammarna "
             "som lästes före avbrottet (1), utan den sista, ofullständiga stammen\n"
             "cut_end.ktr: filen är avkortad efter sina stammar: den slutar inne i var991_t (rad 36); filen "
             "används med alla sina stammar (2)\nFiler utan resultat:\n"
             "cut_header.ktr: kunde inte läsas: filen är avkortad: den slutar efter var3_t2 (rad 2) utan "
             "slutvariabeln var991; ingen stam lästes före avbrottet, och filen används inte"},
      {false, "6 result rows from 4 of 5 files.\nFiles used in spite of a problem:\n"
              "cut_stem.ktr: the file is cut off: it ends inside var373_t5 (row 34); the file is used with the "
              "stems read before the cut (1), without the last, unfinished stem\n"
              "cut_end.ktr: the file is cut off after its stems: it ends inside var991_t (row 36); the file is "
              "used with all its stems (2)\nFiles that gave no results:\n"
              "cut_header.ktr: could not be read: the file is cut off: it ends after var3_t2 (row 2) without the "
              "closing variable var991; no stem was read before the cut, and the file is not used"},
  };
  for (const Case &c : cases) {
    dialogs.Shown.clear();
    f.SwedishLanguage = c.swedish;
    const std::string out = (tmp.path() / (c.swedish ? "sv.txt" : "en.txt")).string();
    Script("8", files, out);
    f.bttnBatchClick(&f.bttnBatch);
    ExpectStateReset();
    ASSERT_EQ(dialogs.Shown.size(), 4u) << "gpx, files, output, end";
    EXPECT_EQ(dialogs.Shown.back().Text,
              (c.swedish ? "Batch-körningen är klar.\nResultatfil: " : "The batch run is finished.\nResult file: ") +
                  out + "\n" + c.expected);
    EXPECT_EQ(dialogs.Shown.back().Type, TMsgDlgType::mtWarning);
    // harvester_a 2 rows, cut_stem 1 (stem 11), cut_end 2, cut_header its row naming the problem,
    // harvester_b 1, below the heading.
    const std::vector<std::string> lines = Lines(testsupport::ReadFileBytes(out));
    ASSERT_EQ(lines.size(), 8u);
    const char *names[] = {"harvester_a.ktr", "harvester_a.ktr", "cut_stem.ktr", "cut_end.ktr",
                           "cut_end.ktr",     "cut_header.ktr",  "harvester_b.ktr"};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(Fields(lines[i + 1])[0], names[i]) << i;
    EXPECT_EQ(Fields(lines[3])[15], "11") << "Stam nr";
  }
}

// A stem row is written also when none of its logs can be compared; such a file gives no result
// and is named with the reason. no_observations.ktr: one stem whose operator diameters grow
// towards the top (180, 190, top 200), so its only log is in error.
TEST_F(BatchRunsTest, PerFileCountsOnlyRowsAndFilesWithObservations) {
  const std::string out = (tmp.path() / "result.txt").string();
  Script("4", {Fixture("harvester_a.ktr"), Fixture("no_observations.ktr")}, out);
  f.bttnBatchClick(&f.bttnBatch);
  ExpectStateReset();
  EXPECT_EQ(dialogs.MessageTexts(),
            std::vector<std::string>{"Batch-körningen är klar.\nResultatfil: " + out +
                                     "\n2 rader med resultat från 1 av 2 filer.\nFiler utan resultat:\n"
                                     "no_observations.ktr: stammarna i urvalet har inga mätvärden att jämföra"});
  const std::vector<std::string> lines = Lines(testsupport::ReadFileBytes(out));
  ASSERT_EQ(lines.size(), 4u) << "heading, harvester_a's two stems, and the row of the stem without observations";
  const std::vector<std::string> last = Fields(lines[3]);
  ASSERT_EQ(last.size(), 39u);
  EXPECT_EQ(last[0], "no_observations.ktr");
  EXPECT_EQ(last[12], "0") << "Antal obs";
  EXPECT_EQ(last[15], "13") << "Stam nr";
}

// The overview of every run covers the period the pickers hold, as the open command leaves them
// in a batch; the end of the run names it and says how many of the files' stems (May 10, 12 and
// 20, 2023) lie inside it, with a warning when none does. The pickers keep their period.
TEST_F(BatchRunsTest, PerHarvesterNamesItsPeriodAndWarnsWhenNoStemLiesInIt) {
  struct Case {
    const char *name;
    bool swedish;
    const char *begin, *end;
    std::string tail;
    TMsgDlgType type;
  } cases[] = {
      {"May 2023", true, "2023-05-01", "2023-05-15",
       "Period: 2023-05-01 \u2013 2023-05-31\n3 av 3 stammar ligger inom perioden.", TMsgDlgType::mtInformation},
      {"left over, Swedish", true, "2022-01-15", "2022-06-30",
       "Period: 2022-01-01 \u2013 2022-06-30\n0 av 3 stammar ligger inom perioden.\n"
       "Ingen stam ligger inom perioden: stammarna är från 2023-05-10 \u2013 2023-05-20. "
       "Välj en period som täcker dem och kör igen.",
       TMsgDlgType::mtWarning},
      {"left over, English", false, "2022-01-15", "2022-06-30",
       "Period: 2022-01-01 \u2013 2022-06-30\n0 of 3 stems lie inside the period.\n"
       "No stem lies inside the period: the stems are from 2023-05-10 \u2013 2023-05-20. "
       "Choose a period that covers them and run again.",
       TMsgDlgType::mtWarning},
  };
  for (const Case &c : cases) {
    dialogs.Shown.clear();
    f.SwedishLanguage = c.swedish;
    f.DatePBegin.SetDate(StrToDate(c.begin));
    f.DatePEnd.SetDate(StrToDate(c.end));
    const std::string out = (tmp.path() / (std::string(c.name) + ".txt")).string();
    Script("42", {Fixture("harvester_a.ktr"), Fixture("harvester_b.ktr")}, out);
    f.bttnBacthTivraClick(&f.bttnBacthTivra);
    ExpectStateReset();
    ASSERT_EQ(dialogs.Shown.size(), 4u) << c.name << ": gpx, files, output, end";
    const std::string &text = dialogs.Shown.back().Text;
    EXPECT_EQ(text.substr(std::min(text.find("Period: "), text.size())), c.tail) << c.name << ": " << text;
    EXPECT_EQ(dialogs.Shown.back().Type, c.type) << c.name;
    EXPECT_EQ(DateToStr(f.DatePBegin.Date()), c.begin) << c.name;
    EXPECT_EQ(DateToStr(f.DatePEnd.Date()), c.end) << c.name;
  }
}

TEST_F(BatchRunsTest, PerHarvesterWritesSevenRunsOfFifteenRows) {
  const std::string out = (tmp.path() / "summary.txt").string();
  f.DatePBegin.SetDate(StrToDate("2023-01-01"));
  f.DatePEnd.SetDate(StrToDate("2023-06-30"));
  Script("42", {Fixture("harvester_a.ktr"), Fixture("harvester_b.ktr")}, out);
  f.bttnBacthTivraClick(&f.bttnBacthTivra);

  ExpectStateReset();
  // The overview's span is the pickers' period; all three stems (May 2023) lie in it.
  EXPECT_EQ(dialogs.MessageTexts(),
            std::vector<std::string>{"Batch-körningen är klar.\nSammanställning: " + out +
                                     "\n105 rader skrivna (7 urval med 15 rader vardera).\n"
                                     "Period: 2023-01-01 \u2013 2023-06-30\n3 av 3 stammar ligger inom perioden."});
  const std::string bytes = testsupport::ReadFileBytes(out);
  EXPECT_EQ(bytes, testsupport::ReadFileBytes(Fixture("per_harvester.golden.txt")));

  const std::vector<std::string> lines = Lines(bytes);
  ASSERT_EQ(lines.size(), 200u);
  for (const std::string &line : lines) ASSERT_EQ(Fields(line).size(), 18u) << line;
  for (std::size_t i = 106; i < 200; ++i) EXPECT_EQ(lines[i], std::string(18, ';'));
  EXPECT_EQ(Fields(lines[0])[5], "Medel");
  // Run 1 over the three stems (M1 - M2: 2 1 0, -1 4 6, 0 0 1), run 2 over the two random ones.
  struct Cell { int line; const char *label, *medel; } cells[] = {
      {1, "Diameter, mm  Antal obs", "9"},         {3, "Diameter, mm  Medeldifferens, mm", "1.4"},
      {4, "Diameter, mm  Stdavv, mm", "2.2"},      {5, "Diameter, mm  Inom +/-4 fr noll", "88.9"},
      {13, "Antal  stammar", "3"},                 {16, "Diameter, mm  Antal obs", "6"},
      {18, "Diameter, mm  Medeldifferens, mm", "0.7"}, {19, "Diameter, mm  Stdavv, mm", "0.8"},
      {28, "Antal  stammar", "2"},
  };
  for (const Cell &c : cells) {
    const std::vector<std::string> x = Fields(lines[static_cast<std::size_t>(c.line)]);
    EXPECT_EQ(x[0], "gpx42");
    EXPECT_EQ(x[4], c.label) << c.line;
    EXPECT_EQ(x[5], c.medel) << c.line;
  }
  // Species, comparison and stem type as each run left the selectors; run 7 compares M2 with M3.
  EXPECT_EQ(Fields(lines[46])[1], "Tall");
  EXPECT_EQ(Fields(lines[46])[3], "Slumpade");
  EXPECT_EQ(Fields(lines[105])[2], "F\xf6rare(2)-Rev(3)");
  EXPECT_EQ(f.CmbCtrlType.ItemIndex(), 1);
  EXPECT_EQ(f.cmbSpcs.ItemIndex(), 0);
}

TEST_F(BatchRunsTest, CancelledOrRefusedRunsWriteNothingAndSaySo) {
  const std::string cancelled = "Batch-körningen avbröts.";
  const std::string badGpx = "Gpx-numret får bara innehålla bokstäver, siffror, \"-\" och \"_\": 12/3";
  const std::string noGpx = "Inget gpx-nummer angivet; batch-körningen avbröts.";
  struct Case {
    const char *name;
    bool perFile;
    std::string gpx;                // "\x1b" cancels
    std::vector<std::string> files; // empty cancels
    bool saveCancelled;
    std::string message;
  } cases[] = {
      {"per file, gpx cancelled", true, "\x1b", {}, false, cancelled},
      {"per file, gpx with a slash", true, "12/3", {}, false, badGpx},
      {"per file, open cancelled", true, "12", {}, false, cancelled},
      {"per file, save cancelled", true, "12", {Fixture("harvester_a.ktr")}, true, cancelled},
      {"per harvester, gpx cancelled", false, "\x1b", {}, false, cancelled},
      {"per harvester, empty gpx", false, "", {}, false, noGpx},
      {"per harvester, gpx with a slash", false, "12/3", {}, false, badGpx},
      {"per harvester, open cancelled", false, "12", {}, false, cancelled},
      {"per harvester, save cancelled", false, "12", {Fixture("harvester_a.ktr")}, true, cancelled},
  };
  for (const Case &c : cases) {
    dialogs.Shown.clear();
    dialogs.InputAnswers = {c.gpx};
    dialogs.OpenAnswers = {c.files};
    dialogs.SaveAnswers = {c.saveCancelled ? std::string() : (tmp.path() / "out.txt").string()};
    if (c.perFile)
      f.bttnBatchClick(&f.bttnBatch);
    else
      f.bttnBacthTivraClick(&f.bttnBacthTivra);
    EXPECT_EQ(dialogs.MessageTexts(), std::vector<std::string>{c.message}) << c.name;
    EXPECT_TRUE(fs::is_empty(tmp.path())) << c.name;
    EXPECT_FALSE(f.BatchMode) << c.name;
    EXPECT_EQ(Screen().Cursor(), TCursor::crDefault) << c.name;
  }
}

TEST_F(BatchRunsTest, PerHarvesterEndsAtAFileThatCannotBeRead) {
  const fs::path out = tmp.path() / "summary.txt";
  Script("42", {Fixture("harvester_a.ktr"), Fixture("broken.hqc")}, out.string());
  f.bttnBacthTivraClick(&f.bttnBacthTivra);
  ExpectStateReset();
  const std::vector<std::string> messages = dialogs.MessageTexts();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Filer som inte kunde läsas:\n" + Fixture("broken.hqc") + ": ", 0), 0u) << messages[0];
  EXPECT_NE(messages[0].find("\nBatch-körningen avbröts."), std::string::npos);
  EXPECT_EQ(messages[0].find("harvester_a"), std::string::npos);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(dialogs.FileRequests.size(), 2u) << "the files, then the output, are asked for before any is read";
}

TEST_F(BatchRunsTest, TheDefaultOutputLiesBesideTheFirstFile) {
  dialogs.InputAnswers = {"7"};
  dialogs.OpenAnswers = {{Fixture("harvester_a.ktr")}};
  f.bttnBatchClick(&f.bttnBatch); // the save dialog is cancelled
  dialogs.InputAnswers = {"A-1_b"};
  dialogs.OpenAnswers = {{Fixture("harvester_a.ktr")}};
  f.bttnBacthTivraClick(&f.bttnBacthTivra);
  ASSERT_EQ(dialogs.FileRequests.size(), 4u);
  const std::string folder = (testsupport::FixturesDir() / "").string();
  EXPECT_EQ(dialogs.FileRequests[1].FileName, folder + "StemBatchArdolin.txt");
  EXPECT_EQ(dialogs.FileRequests[3].FileName, folder + "TivrasKtrBatchKtr_gpxA-1_b.txt");
  EXPECT_EQ(dialogs.FileRequests[3].InitialDir, folder);
}

TEST_F(BatchRunsTest, AnExistingFileIsReplacedOnlyAfterConfirmation) {
  const fs::path out = tmp.path() / "result.txt";
  testsupport::WriteFileBytes(out, "earlier run\r\n");
  for (const int answer : {mrNo, mrYes}) {
    dialogs.Shown.clear();
    Script("5", {Fixture("harvester_b.ktr")}, out.string());
    dialogs.MessageAnswers = {answer};
    f.bttnBatchClick(&f.bttnBatch);
    const std::vector<std::string> messages = dialogs.MessageTexts();
    ASSERT_GE(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Filen finns redan:\n" + out.string() + "\nVill du ersätta den?");
    const std::string bytes = testsupport::ReadFileBytes(out);
    if (answer == mrNo) {
      EXPECT_EQ(bytes, "earlier run\r\n");
      EXPECT_EQ(messages.size(), 2u);
    } else {
      EXPECT_EQ(Lines(bytes).size(), 2u);
      ASSERT_EQ(messages.size(), 2u);
      EXPECT_EQ(messages[1].rfind("Batch-körningen är klar.\nResultatfil: " + out.string() + "\n", 0), 0u) << messages[1];
    }
    ExpectStateReset();
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1)
      << "no temporary file is left";
}

TEST_F(BatchRunsTest, AChosenMeasurementFileIsNeverTheOutput) {
  // Even a "yes" to replacing it must not turn a measurement file into a batch summary.
  const fs::path input = tmp.path() / "harvester_b.ktr";
  const std::string bytes = testsupport::ReadFileBytes(Fixture("harvester_b.ktr"));
  testsupport::WriteFileBytes(input, bytes);
  for (const bool perFile : {true, false}) {
    dialogs.Shown.clear();
    Script("5", {input.string()}, input.string());
    dialogs.MessageAnswers = {mrYes, mrYes};
    if (perFile)
      f.bttnBatchClick(&f.bttnBatch);
    else
      f.bttnBacthTivraClick(&f.bttnBacthTivra);
    EXPECT_EQ(dialogs.MessageTexts(),
              std::vector<std::string>{"Batch-filen skulle skriva över en vald fil:\n" + input.string() +
                                       "\nBatch-körningen avbröts."})
        << (perFile ? "per file" : "per harvester");
    EXPECT_EQ(testsupport::ReadFileBytes(input), bytes);
    ExpectStateReset();
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1)
      << "nothing else is written";
}

// A link at the suggested output name in a shared folder: another user's is not followed, and the
// file it names is kept; the user's own is followed, and the question says where it points.
TEST_F(BatchRunsTest, ALinkAtTheOutputNameIsFollowedOnlyWhenItIsTheUsersOwn) {
  if (geteuid() != 0) GTEST_SKIP() << "links of other users need root to make";
  testsupport::TempDir home;
  const std::string important = (home.path() / "important.txt").string();
  ASSERT_EQ(chmod(tmp.path().c_str(), 01777), 0);
  const fs::path input = tmp.path() / "harvester_b.ktr";
  testsupport::WriteFileBytes(input, testsupport::ReadFileBytes(Fixture("harvester_b.ktr")));
  for (const bool perFile : {true, false})
    for (const bool own : {false, true}) {
      const std::string link =
          (tmp.path() / (perFile ? "StemBatchArdolin.txt" : "TivrasKtrBatchKtr_gpx5.txt")).string();
      testsupport::WriteFileBytes(important, "mine");
      fs::remove(link);
      fs::create_symlink(important, link);
      if (!own) {
        ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
      }
      dialogs.Shown.clear();
      dialogs.FileRequests.clear();
      Script("5", {input.string()}, link);
      dialogs.MessageAnswers = {mrYes, mrOk};
      if (perFile)
        f.bttnBatchClick(&f.bttnBatch);
      else
        f.bttnBacthTivraClick(&f.bttnBacthTivra);
      const std::string which = std::string(perFile ? "per file" : "per harvester") + (own ? ", own link" : "");
      ASSERT_EQ(dialogs.FileRequests.size(), 2u) << which;
      EXPECT_EQ(dialogs.FileRequests[1].FileName, link) << which << ": the suggested name";
      const std::vector<std::string> messages = dialogs.MessageTexts();
      ASSERT_EQ(messages.size(), 2u) << which;
      EXPECT_EQ(messages[0], "Filen finns redan:\n" + link + (own ? "\nDet är en länk till: " + important : "") +
                                 "\nVill du ersätta den?")
          << which;
      if (own) {
        EXPECT_EQ(messages[1].rfind("Batch-körningen är klar.", 0), 0u) << which << ": " << messages[1];
        EXPECT_GE(Lines(testsupport::ReadFileBytes(important)).size(), 2u) << which;
      } else {
        EXPECT_EQ(messages[1], "Batch-körningen avbröts: " + link + ": länken " + link + " -> " + important +
                                   " tillhör en annan användare i en delad mapp och följs inte; inget skrevs")
            << which;
        EXPECT_EQ(testsupport::ReadFileBytes(important), "mine") << which;
      }
      EXPECT_TRUE(fs::is_symlink(link)) << which;
      ExpectStateReset();
    }
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 3)
      << "the input and the two links, nothing else";
}

// An output the user cannot write (mode 444) is refused before the run, named with the reason;
// the earlier file stays and the window is reset.
TEST_F(BatchRunsTest, AReadOnlyOutputIsRefusedAndKept) {
  const fs::path out = tmp.path() / "summary.txt";
  testsupport::WriteFileBytes(out, "earlier run\r\n");
  fs::permissions(out, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  for (const bool perFile : {true, false}) {
    dialogs.Shown.clear();
    Script("5", {Fixture("harvester_b.ktr")}, out.string());
    if (perFile)
      f.bttnBatchClick(&f.bttnBatch);
    else
      f.bttnBacthTivraClick(&f.bttnBacthTivra);
    const std::vector<std::string> messages = dialogs.MessageTexts();
    ASSERT_EQ(messages.size(), 2u) << "the confirmation, then the refusal; per file " << perFile;
    EXPECT_EQ(messages[1], "Batch-körningen avbröts: " + out.string() +
                               ": filen är skrivskyddad och ersätts inte (Permission denied); filen är oförändrad");
    EXPECT_EQ(testsupport::ReadFileBytes(out), "earlier run\r\n");
    ExpectStateReset();
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1)
      << "no temporary file is left";
}

// The run writes through a temporary file of its own: a user's file named like the output with
// ".part" added is never touched, and an output whose name is as long as a name may be is written.
TEST_F(BatchRunsTest, TheOutputsTemporaryFileIsTheRunsOwn) {
  const fs::path out = tmp.path() / "summary.txt";
  const fs::path mine = tmp.path() / "summary.txt.part";
  testsupport::WriteFileBytes(mine, "my own notes\r\n");
  const fs::path longest = tmp.path() / (std::string(251, 's') + ".txt");
  for (const fs::path &target : {out, longest})
    for (const bool perFile : {true, false}) {
      dialogs.Shown.clear();
      fs::remove(target);
      Script("5", {Fixture("harvester_b.ktr")}, target.string());
      if (perFile)
        f.bttnBatchClick(&f.bttnBatch);
      else
        f.bttnBacthTivraClick(&f.bttnBacthTivra);
      const std::vector<std::string> messages = dialogs.MessageTexts();
      ASSERT_EQ(messages.size(), 1u) << target << " per file " << perFile;
      EXPECT_NE(messages[0].find(target.string()), std::string::npos) << "the end message names the file";
      EXPECT_GE(Lines(testsupport::ReadFileBytes(target)).size(), 2u) << target << " per file " << perFile;
      ExpectStateReset();
    }
  EXPECT_EQ(testsupport::ReadFileBytes(mine), "my own notes\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 3)
      << "the two outputs and the user's file, nothing else";
}

TEST_F(BatchRunsTest, BothRunsAreOnTheFileMenuInBothLanguages) {
  const std::vector<TMenuItem *> &file = f.MenuBar()[1].Items;
  ASSERT_GE(file.size(), 2u);
  EXPECT_EQ(file[file.size() - 2], &f.BatchPerFile1);
  EXPECT_EQ(file.back(), &f.BatchPerHarvester1);
  EXPECT_FALSE(f.bttnBatch.Visible());
  EXPECT_FALSE(f.bttnBacthTivra.Visible());
  EXPECT_EQ(f.BatchPerFile1.Caption(), "Batch-körning per fil...");
  EXPECT_EQ(f.BatchPerHarvester1.Caption(), "Batch-körning per skördare...");
  f.Language1Click(&f.Language1);
  EXPECT_EQ(f.BatchPerFile1.Caption(), "Batch run per file...");
  EXPECT_EQ(f.BatchPerHarvester1.Caption(), "Batch run per harvester...");

  // The menu items run the commands: each asks for the gpx number first.
  dialogs.InputAnswers = {"\x1b", "\x1b"};
  EXPECT_TRUE(f.BatchPerFile1.Click());
  EXPECT_TRUE(f.BatchPerHarvester1.Click());
  EXPECT_EQ(dialogs.MessageTexts(),
            (std::vector<std::string>{"The batch run was cancelled.", "The batch run was cancelled."}));
}

// 200 generated files of six stems each. Stem s of file i: number 1000 i + s, pine or spruce,
// M2 diameters 300, 290 and top 280, M1 the same but 300 + s at the first point.
class BatchOf200FilesTest : public BatchRunsTest {
protected:
  BatchOf200FilesTest() {
    for (int i = 1; i <= 200; ++i) {
      std::ostringstream k;
      k << "1 2\nKTR~\n3 2\nHarv-G~\n16 1\n230501~\n17 1\n230531~\n";
      for (int s = 0; s < 6; ++s)
        k << "110 1\n" << 1 + s % 2 << "~\n12 1\n2305" << 10 + s << "~\n21 1\nSite-G~\n38 1\nBo~\n270 1\n"
          << 1000 * i + s << "~\n290 1\n1~\n372 3\n2~\n372 5\n2~\n291 3\n280~\n291 5\n280~\n293 3\n400~\n"
          << "293 5\n400~\n373 3\n300\n290~\n373 5\n" << 300 + s << "\n290~\n374 5\n100\n200~\n";
      k << "991 1~\n";
      const fs::path p = tmp.path() / ("gen" + std::to_string(i) + ".ktr");
      testsupport::WriteFileBytes(p, k.str());
      files.push_back(p.string());
    }
  }
  std::vector<std::string> files;
};

TEST_F(BatchOf200FilesTest, PerFileWritesEveryStemOfEveryFile) {
  const std::string out = (tmp.path() / "result.txt").string();
  Script("9", files, out);
  f.bttnBatchClick(&f.bttnBatch);
  ExpectStateReset();
  const std::vector<std::string> lines = Lines(testsupport::ReadFileBytes(out));
  ASSERT_EQ(lines.size(), 1u + 200u * 6u);
  // File 137, stem 3: differences 3, 0, 0.
  const std::vector<std::string> x = Fields(lines[1 + 136 * 6 + 3]);
  ASSERT_EQ(x.size(), 39u);
  EXPECT_EQ(x[0], "gen137.ktr");
  EXPECT_EQ(x[10], "1.00");
  EXPECT_EQ(x[11], "1.73");
  EXPECT_EQ(x[12], "3");
  EXPECT_EQ(x[13], "100.00");
  EXPECT_EQ(x[15], "137003");
  EXPECT_EQ(x[38], "9");
}

TEST_F(BatchOf200FilesTest, PerHarvesterWritesCountsAbove999InFull) {
  const std::string out = (tmp.path() / "summary.txt").string();
  f.DatePBegin.SetDate(StrToDate("2023-01-01"));
  f.DatePEnd.SetDate(StrToDate("2023-06-30"));
  Script("9", files, out);
  f.bttnBacthTivraClick(&f.bttnBacthTivra);
  ExpectStateReset();
  const std::vector<std::string> lines = Lines(testsupport::ReadFileBytes(out));
  ASSERT_EQ(lines.size(), 200u);
  for (const std::size_t line : {1u, 3u, 13u}) ASSERT_EQ(Fields(lines[line]).size(), 18u) << line;
  // 1200 stems of three diameter differences each: 0 + 1 + ... + 5 = 15 per file over 18 values.
  EXPECT_EQ(Fields(lines[1])[5], "3600");
  EXPECT_EQ(Fields(lines[3])[5], "0.8");
  EXPECT_EQ(Fields(lines[13])[5], "1200");
  EXPECT_EQ(Fields(lines[13])[7], "1200") << "May 2023";
}

} // namespace

// The sample files through the dump tool: each batch's file is the golden one, whose rows were
// checked against the grids of "Generate report" over the same files and period.
TEST(BatchDumpTool, BothBatchesOverTheSampleFiles) {
  ARDOLIN_SKIP_WITHOUT_SAMPLES();
  testsupport::TempDir tmp;
  const std::string files = "\"" + (testsupport::SamplesDir() / "ktr_Komatsu931_MaxiXplorer_3_10_2_201705.ktr").string() +
                            "\" \"" + (testsupport::SamplesDir() / "HQC_V0201_Vimek_ForesterH70.hqc").string() + "\"";
  struct Case { const char *option, *inputs, *golden; } cases[] = {
      {"--batch-per-file", "", "samples_per_file.golden.txt"},
      {"--batch-per-harvester", "--DatePBegin=2017-01-01 --DatePEnd=2017-12-31 ", "samples_per_harvester.golden.txt"},
  };
  for (const Case &c : cases) {
    const std::string out = (tmp.path() / c.golden).string();
    int rc = 0;
    const std::string doc = testsupport::RunDumpTool(std::string(c.option) + " \"" + out + "\" --gpx 931 " + c.inputs + files, rc);
    EXPECT_EQ(rc, 0) << c.option << doc;
    EXPECT_NE(doc.find("\"output\": \"" + out + "\""), std::string::npos) << doc;
    EXPECT_EQ(testsupport::ReadFileBytes(out), testsupport::ReadFileBytes(Fixture(c.golden))) << c.option;
  }
}

TEST(BatchDumpTool, ARunThatWritesNothingFails) {
  int rc = 0;
  const std::string doc = testsupport::RunDumpTool("--batch-per-harvester /nonexistent/folder/out.txt --gpx \"1 2\" \"" +
                                      Fixture("harvester_a.ktr") + "\"", rc);
  EXPECT_NE(rc, 0);
  EXPECT_NE(doc.find("Gpx-numret"), std::string::npos) << doc;
}
