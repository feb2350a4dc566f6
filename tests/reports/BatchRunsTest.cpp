// The pieces of the batch runs that work on grids and texts alone: the gpx number check, the
// summary rows of one run, and the row of a file that could not be read.
#include "reports/BatchRuns.h"

#include <gtest/gtest.h>

// The empty gpx number is expected to pass. The last case carries bytes outside ASCII and must be
// refused, so the check goes byte by byte rather than by any wider notion of a letter.
TEST(BatchRuns, GpxNumberHoldsLettersDigitsDashAndUnderscoreOnly) {
  struct Case { const char *gpx; bool valid; } cases[] = {
      {"", true},      {"12345", true}, {"AB-12_x", true}, {"12 3", false}, {"12/3", false},
      {"..", false},   {"a;b", false},  {"1\\2", false},   {"gpx\xc3\xa5", false},
  };
  // Streaming c.gpx names the failing input in the message, since all cases share one EXPECT line.
  for (const Case &c : cases) EXPECT_EQ(GpxNumberIsValid(c.gpx), c.valid) << c.gpx;
}

TEST(BatchRuns, FolderPartKeepsItsSeparator) {
  struct Case { const char *path, *folder; } cases[] = {
      {"/data/a.ktr", "/data/"}, {"c:\\data\\a.ktr", "c:\\data\\"}, {"c:a.ktr", "c:"}, {"a.ktr", ""},
  };
  // The folder part runs up to and including the last '/', '\\' or drive colon. A bare file name
  // gives an empty folder.
  for (const Case &c : cases) EXPECT_EQ(FolderPartOf(c.path), c.folder) << c.path;
  EXPECT_EQ(HarvesterSummaryFileName("77"), "TivrasKtrBatchKtr_gpx77.txt");
}

// Two runs into one summary grid: every source cell holds its own address, so a row copied from
// the wrong place shows at once.
TEST(BatchRuns, SummaryRowsOfTwoRuns) {
  // Every cell of both source grids holds its own column and row, so out.Cell(4, 21) = "s0.1 s1.3"
  // proves that row came from summary rows 1 and 3.
  TStringGrid alarm("grdAlarm", 16, 19), summary("grdSummary", 16, 19);
  for (int c = 0; c < 16; ++c)
    for (int r = 0; r < 19; ++r) {
      alarm.SetCell(c, r, "a" + std::to_string(c) + "." + std::to_string(r));
      summary.SetCell(c, r, "s" + std::to_string(c) + "." + std::to_string(r));
    }
  TStringGrid out("SummaryGrid", kSummaryCols, kSummaryRows);
  // row is advanced by each call: 15 rows per run after heading row 0, so 30 after two runs.
  int row = 0;
  AppendBatchSummaryRows(out, row, "42", alarm, summary, "Alla", "M1-M2", "Alla stammar");
  // Changing the alarm heading between runs checks that the second run leaves the heading row as
  // the first run wrote it.
  alarm.SetCell(3, 0, "changed");
  AppendBatchSummaryRows(out, row, "42", alarm, summary, "Gran", "M2-M3", "Slumpade");
  EXPECT_EQ(row, 30);
  EXPECT_EQ(out.RowCount(), 200);

  // Columns 5 to 17 of the heading are alarm row 0, columns 3 to 15: 13 columns, so heading[17] is
  // "a15.0".
  const std::vector<std::string> heading = out.RowTexts(0);
  EXPECT_EQ(std::vector<std::string>(heading.begin(), heading.begin() + 7),
            (std::vector<std::string>{"Mskin", "Urval", "Tslg", "Jmfr", "Datatyp", "a3.0", "a4.0"}))
      << "the heading is the first run's";
  EXPECT_EQ(heading[17], "a15.0");

  // k, label, first and last value.
  struct Case { int k; const char *label, *first, *last; } cases[] = {
      {1, "a0.1 a1.1", "a3.1", "a15.1"},      {5, "a0.1 a1.5", "a3.5", "a15.5"},
      {6, "s0.1 s1.3", "s3.3", "s15.3"},      {7, "a0.7 a1.7", "a3.7", "a15.7"},
      {11, "a0.7 a1.11", "a3.11", "a15.11"},  {12, "s0.7 s1.9", "s3.9", "s15.9"},
      {13, "s0.15 s1.15", "s3.15", "s15.15"}, {14, "s0.17 s1.17", "s3.17", "s15.17"},
      {15, "s0.18 s1.18", "s3.18", "s15.18"},
  };
  for (const int run : {0, 1})
    for (const Case &c : cases) {
      // Run 1 starts 15 rows lower, so k = 6 in run 1 is row 21.
      const int r = 15 * run + c.k;
      EXPECT_EQ(out.Cell(0, r), "gpx42");
      EXPECT_EQ(out.Cell(1, r), run ? "Gran" : "Alla");
      EXPECT_EQ(out.Cell(2, r), run ? "M2-M3" : "M1-M2");
      EXPECT_EQ(out.Cell(3, r), run ? "Slumpade" : "Alla stammar");
      EXPECT_EQ(out.Cell(4, r), c.label) << "k " << c.k;
      EXPECT_EQ(out.Cell(5, r), c.first) << "k " << c.k;
      EXPECT_EQ(out.Cell(17, r), c.last) << "k " << c.k;
    }
  // Row 31, just past the second run, must stay empty in all 18 columns.
  EXPECT_EQ(out.RowTexts(31), std::vector<std::string>(18));
}

TEST(BatchRuns, UnreadableFileRowKeepsTheColumns) {
  TStringGrid res("grdFileRes", 39, 5);
  res.SetCell(0, 0, "Namn:");
  res.SetCell(10, 3, "old");
  // Row 3 holds "old" beforehand so the test can tell whether the call clears leftovers.
  WriteUnreadableFileRow(res, "x.hqc", "line 1;\r\nbad\ttag", "7", false);
  // The grid shrinks to the heading plus the one row written.
  EXPECT_EQ(res.RowCount(), 2);
  EXPECT_EQ(res.Cell(0, 0), "Namn:");
  EXPECT_EQ(res.Cell(38, 0), "GPX");
  EXPECT_EQ(res.Cell(0, 1), "x.hqc");
  // The ';' turns into ',' and each of '\r', '\n' and '\t' turns into a space, hence the two
  // spaces.
  EXPECT_EQ(res.Cell(1, 1), "The file could not be read: line 1,  bad tag");
  EXPECT_EQ(res.Cell(38, 1), "7");
  EXPECT_EQ(res.Cell(10, 1), "");
}
