// The copy and print commands: the exact text each leaves on the clipboard or prints (cells
// with a TAB after them, or before them for the popup copy; lines ended by a lone CR), which
// charts they copy and print, and which grid the popup copies.
#include "FormTestSupport.h"
#include "app/ClipboardPrint.h"
#include "app/FormMain.h"
#include "app/OutputService.h"
#include "core/Dates.h"

#include <string>
#include <vector>

namespace {

void Fill(TStringGrid &g, const std::vector<std::vector<std::string>> &rows) {
  g.SetRowCount(static_cast<int>(rows.size()));
  g.SetColCount(static_cast<int>(rows.front().size()));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) g.SetCell(static_cast<int>(c), static_cast<int>(r), rows[r][c]);
}

class ClipboardPrintTest : public FormTest {
protected:
  ClipboardPrintTest() : scope_(out) {
    ProgramStart(f);
    f.OutputClock = [] { return EncodeDate(2023, 4, 15) + EncodeTime(13, 5, 9, 0); };
    // Two listed files and the empty row the list always ends with.
    Fill(f.grdKtrFile, {{"Namn:", "Maskin (var3_t2):", "SparDatum (var12_1):", "Objekt (var21_t1):", "VO-Nr", "Org"},
                        {"/d/a.ktr", "M1", "2017-05-01", "Site A", "77", "SCA"},
                        {"/d/b.ktr", "M2", "2017-05-02", "Site B", "78", "SCA"},
                        {"", "", "", "", "", ""}});
    Fill(f.grdResult2b, {{"", "Använda"}, {"Stammar", "12"}});
    Fill(f.grdResult, {{"Total medeldifferens", "1.5"}, {"Total standardavv.", "2.25"}});
    Fill(f.grdData, {{"StmNr", "M1 (maskin)", "Status (M1-M2)"},
                     {"Medel", "250.5", ""},
                     {"1", "251", " - "},
                     {"2", " - ", "OK"},
                     {"", "", ""}});
  }
  TFormMain f;
  TRecordedOutput out;

private:
  TOutputServiceScope scope_;
};

TEST_F(ClipboardPrintTest, GridCopiesGiveTheExactText) {
  struct Case {
    const char *command;
    const char *expected;
  } cases[] = {
      // Header, then the data rows without the mean row; " - " comes out empty.
      {"CopyData", "StmNr\tM1 (maskin)\tStatus (M1-M2)\t\r"
                   "1\t251\t\t\r"
                   "2\t\tOK\t\r"
                   "\t\t\t\r"},
      // Dimension, date, the file block (the empty last row as three TABs), an empty line,
      // then the count grid and the totals.
      {"CopyResults", "Diameter pb\rDate: 2023-04-15 13:05:09\r"
                      "/d/a.ktr\tM1\t2017-05-01\tSite A\r"
                      "/d/b.ktr\tM2\t2017-05-02\tSite B\r"
                      "\t\t\t\r"
                      "\r"
                      "\tAnvända\t\rStammar\t12\t\r"
                      "Total medeldifferens\t1.5\t\rTotal standardavv.\t2.25\t\r"},
      // The results, a rule of 63 '-', the dimension after a TAB, then the whole data grid as
      // shown (mean row and " - " included).
      {"CopyDataResults", "Diameter pb\rDate: 2023-04-15 13:05:09\r"
                          "/d/a.ktr\tM1\t2017-05-01\tSite A\r"
                          "/d/b.ktr\tM2\t2017-05-02\tSite B\r"
                          "\t\t\t\r"
                          "\r"
                          "\tAnvända\t\rStammar\t12\t\r"
                          "Total medeldifferens\t1.5\t\rTotal standardavv.\t2.25\t\r"
                          "---------------------------------------------------------------\r"
                          "\tDiameter pb\r"
                          "StmNr\tM1 (maskin)\tStatus (M1-M2)\t\r"
                          "Medel\t250.5\t\t\r"
                          "1\t251\t - \t\r"
                          "2\t - \tOK\t\r"
                          "\t\t\t\r"},
  };
  for (const Case &c : cases) {
    out.ClipboardText = "old";
    ASSERT_TRUE(f.Find<TMenuItem>(c.command)->Click()) << c.command << " is enabled";
    EXPECT_EQ(out.ClipboardText, c.expected) << c.command;
  }
}

TEST_F(ClipboardPrintTest, AlarmAndPerFileCopies) {
  Fill(f.grdAlarm, {{"Period", "", "Alarm"}, {"Diameter, mm ", "Antal obs", "100"}});
  f.CopyAlarm.Click();
  EXPECT_EQ(out.ClipboardText, "Date: 2023-04-15 13:05:09\r\r"
                               "Period\t\tAlarm\t\r"
                               "Diameter, mm \tAntal obs\t100\t\r");

  Fill(f.grdFileRes, {{"Namn:", "Medel:"}, {"a.ktr", "0.4"}});
  f.cmbDim.SetItemIndex(1);
  f.CopyResultPerFile1.Click();
  EXPECT_EQ(out.ClipboardText, "Längd\rNamn:\tMedel:\t\ra.ktr\t0.4\t\r");

  // The date line leaves out a time of exactly midnight, as the global date format does.
  f.OutputClock = [] { return EncodeDate(2023, 4, 15); };
  f.CopyAlarm.Click();
  EXPECT_EQ(out.ClipboardText.substr(0, 18), "Date: 2023-04-15\r\r");
}

TEST_F(ClipboardPrintTest, PopupCopiesTheGridItWasOpenedOn) {
  // Nothing selected yet: the clipboard keeps what it held.
  out.ClipboardText = "kept";
  out.ClipboardWritten = false;
  f.MenuItem1.Click();
  EXPECT_FALSE(out.ClipboardWritten);
  EXPECT_EQ(out.ClipboardText, "kept");

  // The grid selected last: a TAB before each cell.
  f.grdResult.UserClick(1, 1);
  f.MenuItem1.Click();
  EXPECT_EQ(out.ClipboardText, "\tTotal medeldifferens\t1.5\r\tTotal standardavv.\t2.25\r");

  // The popup opened on another grid copies that grid, not the one selected last.
  f.PopMenuCopyComponent = &f.grdResult2b;
  f.MenuItem1.Click();
  EXPECT_EQ(out.ClipboardText, "\t\tAnvända\r\tStammar\t12\r");
}

TEST_F(ClipboardPrintTest, PopupOnTheDesignTotalsGrid) {
  // The totals grid as designed, 4 columns by 7 rows: 7 lines of 4 TABs, each starting with one.
  TFormMain fresh;
  ProgramStart(fresh);
  fresh.grdResult.UserClick(1, 1);
  fresh.MenuItem1.Click();
  const std::string &t = out.ClipboardText;
  EXPECT_EQ(std::count(t.begin(), t.end(), '\r'), 7);
  EXPECT_EQ(std::count(t.begin(), t.end(), '\t'), 28);
  EXPECT_EQ(t.find('\n'), std::string::npos);
  EXPECT_EQ(t.front(), '\t');
}

TEST_F(ClipboardPrintTest, ChartCopiesAndChartPrinting) {
  struct Case {
    const char *command;
    const char *chart;
  } cases[] = {{"CopyChartDiff", "Chart1"},
               {"CopyChartFreq", "Chart2"},
               {"CopyChartDiffFile1", "Chart3"},
               {"CopyChartAlarm", "Chart4"}};
  for (const Case &c : cases) {
    ASSERT_TRUE(f.Find<TMenuItem>(c.command)->Click()) << c.command;
    EXPECT_EQ(out.CopiedCharts.back(), c.chart) << c.command;
  }
  ASSERT_TRUE(f.PrintCharts.Click());
  ASSERT_EQ(out.PrintedCharts.size(), 1u);
  EXPECT_EQ(out.PrintedCharts[0], (std::vector<std::string>{"Chart1", "Chart2", "Chart6", "Chart3", "Chart4", "Chart7"}));
}

TEST_F(ClipboardPrintTest, PrintedResultTexts) {
  ASSERT_TRUE(f.PrintResult1.Click());
  const std::string results = "\r\r\tDiameter pb\r\r"
                              "\tDate: 2023-04-15 13:05:09\r"
                              "/d/a.ktr\tM1\t2017-05-01\tSite A\r"
                              "/d/b.ktr\tM2\t2017-05-02\tSite B\r"
                              "\t\t\t\r"
                              "\r"
                              "\tTotal medeldifferens\t1.5\t\r"
                              "\tTotal standardavv.\t2.25\t\r";
  ASSERT_EQ(out.PrintedTexts.size(), 1u);
  EXPECT_EQ(out.PrintedTexts[0].Text, results);
  EXPECT_EQ(out.PrintedTexts[0].JobTitle, "Ktr_Results");
  // The hidden print control holds the same text as lines.
  EXPECT_EQ(f.RichEditPrint.Line(2), "\tDiameter pb");
  EXPECT_EQ(f.RichEditPrint.Line(5), "/d/a.ktr\tM1\t2017-05-01\tSite A");

  // Data and results: the shortened data headers, then the data rows from the mean row on.
  ASSERT_TRUE(f.PrintDataResults1.Click());
  ASSERT_EQ(out.PrintedTexts.size(), 2u);
  EXPECT_EQ(out.PrintedTexts[1].Text, results + "\tStmNr\tM1 (m\tStatu\t\r"
                                                "\tMedel\t250.5\t\t\r"
                                                "\t1\t251\t - \t\r"
                                                "\t2\t - \tOK\t\r"
                                                "\t\t\t\t\r");
  EXPECT_EQ(out.PrintedTexts[1].JobTitle, "Ktr_Results");
}

TEST(PrintedHeader, RemovesCharactersSixToFifteen) {
  struct Case {
    const char *header;
    const char *printed;
  } cases[] = {
      {"Trslg", "Trslg"},                    // five characters stay whole
      {"Status (M1-M2)", "Statu"},           // fourteen: nothing after the fifteenth
      {"Sektion Maskin fpb", "Sektifpb"},    // what follows the fifteenth is kept
      {"RevisorSpp_Dia50", "Revis0"},        // sixteen
      {"FörareSpp_Dia50", "Förar"},          // characters, not bytes
      {"M2 (förare)", "M2 (f"},
      {"", ""},
  };
  for (const Case &c : cases) EXPECT_EQ(PrintedHeader(c.header), c.printed) << c.header;
}

} // namespace
