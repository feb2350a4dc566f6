// The page layout of printed result texts: tab stops shared by a table's lines, type that never
// shrinks below the least size, and a table too wide for the page continued on further pages
// that each repeat its first column. Measured with a type whose every character is one unit
// wide at the reference size, so that positions can be worked out by hand.
#include "app/PrintedText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {

TPrintedTextMetrics Metrics(double pageWidth, double pageHeight) {
  TPrintedTextMetrics m;
  m.PageWidth = pageWidth;
  m.PageHeight = pageHeight;
  m.ReferenceSize = 9;
  m.Width = [](const std::string &s) { return static_cast<double>(s.size()); };
  m.LineSpacing = 10;
  m.Ascent = 8;
  return m;
}

// A data table as the data printout builds it: an indent TAB, the stem number column, then
// `columns` more, every cell followed by a TAB.
std::string DataTable(int columns, int rows) {
  std::string t = "\tStmNr\t";
  for (int c = 0; c < columns; ++c) t += "head-" + std::to_string(c + 10) + "\t";
  t += "\r";
  for (int r = 1; r <= rows; ++r) {
    t += "\t" + std::to_string(r) + "\t";
    for (int c = 0; c < columns; ++c) t += "r" + std::to_string(r) + "cell-" + std::to_string(c + 10) + "\t";
    t += "\r";
  }
  return t;
}

TEST(PrintedText, ANarrowTextKeepsTheUsualSizeAndSharesItsTabStops) {
  // Column widths 0, 5 ("StmNr"), 3; gap 2: stops at 0, 2 and 9.
  const TPrintedTextLayout l = LayOutPrintedText("\tStmNr\tabc\r\t1\tx\r", Metrics(100, 100));
  EXPECT_EQ(l.PointSize, 9);
  ASSERT_EQ(l.Pages.size(), 1u);
  ASSERT_EQ(l.Pages[0].Cells.size(), 4u);
  const TPrintedCell expected[] = {{2, 8, "StmNr"}, {9, 8, "abc"}, {2, 18, "1"}, {9, 18, "x"}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(l.Pages[0].Cells[i].X, expected[i].X) << i;
    EXPECT_DOUBLE_EQ(l.Pages[0].Cells[i].Baseline, expected[i].Baseline) << i;
    EXPECT_EQ(l.Pages[0].Cells[i].Text, expected[i].Text) << i;
  }
}

TEST(PrintedText, AWideTableShrinksNoFurtherThanTheLeastSize) {
  struct Case {
    const char *name;
    int columns;
    double expectedSize;
  };
  // Widths: indent 0 + gap 2, "StmNr" 5 + 2, per column "r1cell-NN" 9 + 2, and the empty cell
  // after the last TAB: 9 + 11 * columns units at 9 points, on a page of 100.
  const Case cases[] = {
      {"fits at the usual size", 7, 9},              // 86
      {"fits a little smaller", 9, 9 * 100.0 / 108}, // 108
      {"would need 3.75 points", 21, 7},             // 240
  };
  for (const Case &c : cases) {
    const TPrintedTextLayout l = LayOutPrintedText(DataTable(c.columns, 2), Metrics(100, 1000));
    EXPECT_NEAR(l.PointSize, c.expectedSize, 1e-9) << c.name;
    EXPECT_GE(l.PointSize, kLeastPrintedTextPointSize) << c.name;
  }
}

// Too wide even at the least size: the columns go on over further pages, each beginning with
// the stem numbers; every cell is printed whole and inside the page.
TEST(PrintedText, ColumnsThatDoNotFitContinueOnPagesThatRepeatTheStemNumbers) {
  const int columns = 21, rows = 3;
  const TPrintedTextMetrics m = Metrics(100, 1000);
  const TPrintedTextLayout l = LayOutPrintedText("Diameter pb\r\r" + DataTable(columns, rows), m);
  ASSERT_EQ(l.PointSize, 7);
  const double scale = 7.0 / 9;
  // At 7 points the indent and the stem column take (2 + 7) * 7/9 = 7 units, each other column
  // (9 + 2) * 7/9 = 8.56 with its gap, 7 without: eleven beside them on a page of 100, so the 21
  // columns and the empty one after the last TAB take two pages.
  ASSERT_EQ(l.Pages.size(), 2u);
  std::map<std::string, int> printed;
  for (std::size_t p = 0; p < l.Pages.size(); ++p) {
    std::set<std::string> stemColumn;
    for (const TPrintedCell &cell : l.Pages[p].Cells) {
      ++printed[cell.Text];
      EXPECT_GE(cell.X, 0);
      EXPECT_LE(cell.X + m.Width(cell.Text) * scale, m.PageWidth + 1e-9) << "page " << p << ": " << cell.Text;
      if (cell.X == 2 * scale) stemColumn.insert(cell.Text);
    }
    EXPECT_EQ(stemColumn, (std::set<std::string>{"StmNr", "1", "2", "3"})) << "page " << p;
  }
  EXPECT_EQ(printed["Diameter pb"], 1);
  for (int c = 0; c < columns; ++c) {
    EXPECT_EQ(printed["head-" + std::to_string(c + 10)], 1) << c;
    for (int r = 1; r <= rows; ++r) EXPECT_EQ(printed["r" + std::to_string(r) + "cell-" + std::to_string(c + 10)], 1);
  }
  EXPECT_EQ(printed["StmNr"], 2);
}

TEST(PrintedText, ALongTextGoesOnOverPages) {
  // A page of 45 units holds four lines of 10.
  std::string text;
  for (int i = 0; i < 10; ++i) text += "line " + std::to_string(i) + "\r";
  const TPrintedTextLayout l = LayOutPrintedText(text, Metrics(100, 45));
  ASSERT_EQ(l.Pages.size(), 3u);
  EXPECT_EQ(l.Pages[0].Cells.size(), 4u);
  EXPECT_EQ(l.Pages[1].Cells.front().Text, "line 4");
  EXPECT_DOUBLE_EQ(l.Pages[1].Cells.front().Baseline, 8);
  EXPECT_EQ(l.Pages[2].Cells.size(), 2u);
  // The empty rows a grid ends with print no blank pages.
  EXPECT_EQ(LayOutPrintedText(text + std::string(20, '\r'), Metrics(100, 45)).Pages.size(), 3u);
}

// A table headed by a row of column names that goes on over pages prints that row at the top of
// each of them; a header with no room for a row under it goes to the next page. A page of 45
// units holds four lines of 10.
TEST(PrintedText, AHeaderRowHeadsEveryPageItsTableGoesOnTo) {
  struct Case {
    const char *name;
    std::string before;                          // lines before the table
    std::vector<std::vector<std::string>> pages; // the first cell of each line, page by page
  };
  const Case cases[] = {
      {"after one line", "Title\r",
       {{"Title", "StmNr", "1", "2"}, {"StmNr", "3", "4", "5"}, {"StmNr", "6", "7", "8"}}},
      {"not alone at the foot", "a\rb\rc\r",
       {{"a", "b", "c"}, {"StmNr", "1", "2", "3"}, {"StmNr", "4", "5", "6"}, {"StmNr", "7", "8"}}},
  };
  for (const Case &c : cases) {
    const std::size_t header = static_cast<std::size_t>(std::count(c.before.begin(), c.before.end(), '\r'));
    const TPrintedTextLayout l = LayOutPrintedText(c.before + DataTable(2, 8), Metrics(100, 45), {header});
    std::vector<std::vector<std::string>> pages;
    for (const TPrintedPage &page : l.Pages) {
      pages.emplace_back();
      double baseline = -1;
      for (const TPrintedCell &cell : page.Cells)
        if (cell.Baseline != baseline) {
          pages.back().push_back(cell.Text);
          baseline = cell.Baseline;
        }
    }
    EXPECT_EQ(pages, c.pages) << c.name;
  }
}

} // namespace
