// The string grid: counts, cells in and out of range, sizes, drawing styles, clearing, the
// user's cell selection and batched notifications.
#include "ui/StringGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// In a 3-column, 2-row grid, column 3, row 2 and any negative index lie outside. SetCell and
// SetCellStyle do nothing there, and reads give an empty text and a default style.
TEST(StringGridTest, OutOfRangeReadsAreEmptyAndWritesAreIgnored) {
  TStringGrid g("grdData", 3, 2);
  g.SetCell(2, 1, "last");
  struct Case { const char *name; int col, row; };
  const Case outside[] = {
      {"column past the end", 3, 0}, {"row past the end", 0, 2}, {"negative column", -1, 0},
      {"negative row", 0, -1},       {"far away", 1000, 1000},
  };
  for (const auto &c : outside) {
    g.SetCell(c.col, c.row, "x");
    EXPECT_EQ(g.Cell(c.col, c.row), "") << c.name;
    g.SetCellStyle(c.col, c.row, {clRed, clWhite, true, true});
    EXPECT_EQ(g.CellStyle(c.col, c.row), TCellStyle{}) << c.name;
  }
  // The in-range cell written before the loop survives all the out-of-range writes.
  EXPECT_EQ(g.Cell(2, 1), "last");
  // A missing row still reads as ColCount empty texts, and a missing column as RowCount empty
  // texts.
  EXPECT_EQ(g.RowTexts(5), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(g.ColTexts(2), (std::vector<std::string>{"", "last"}));
  EXPECT_EQ(g.ColTexts(9), (std::vector<std::string>{"", ""}));
}

TEST(StringGridTest, ResizingKeepsTheCellsThatStillExist) {
  TStringGrid g("g", 3, 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) g.SetCell(c, r, std::to_string(c) + "," + std::to_string(r));

  g.SetRowCount(5);
  g.SetColCount(4);
  EXPECT_EQ(g.RowCount(), 5);
  EXPECT_EQ(g.ColCount(), 4);
  EXPECT_EQ(g.Cell(2, 2), "2,2");
  EXPECT_EQ(g.Cell(3, 4), "");
  g.SetCell(3, 4, "new");
  EXPECT_EQ(g.Cell(3, 4), "new");

  g.SetRowCount(2);
  g.SetColCount(2);
  EXPECT_EQ(g.Cell(1, 1), "1,1");
  // Shrinking drops a cell rather than hiding it, so growing back to 3 by 3 gives an empty (2,2).
  EXPECT_EQ(g.Cell(2, 2), "") << "shrunk away";
  g.SetRowCount(3);
  g.SetColCount(3);
  EXPECT_EQ(g.Cell(2, 2), "") << "a cell cut off and grown back is empty";

  // A negative row count is clamped to 0, after which every read is out of range.
  g.SetRowCount(-4);
  EXPECT_EQ(g.RowCount(), 0);
  EXPECT_EQ(g.Cell(0, 0), "");
}

// A row keeps its cells packed together: writes in any column order, texts that grow, shrink or
// empty in the middle of a row, and texts of any bytes and length leave every other cell as it was.
TEST(StringGridTest, CellsOfARowStayApartWhateverIsWrittenBetweenThem) {
  TStringGrid g("g", 6, 2);
  // The explicit length keeps the NUL byte and the "b" after it in the text.
  const std::string nul("a\0b", 3);
  // A 70000-byte text, to check that a long text is kept whole and its neighbours are untouched.
  const std::string longText(70000, 'x');
  g.SetCell(4, 0, "four");
  g.SetCell(1, 0, "one");
  g.SetCell(5, 0, nul);
  g.SetCell(2, 0, "two");
  g.SetCell(2, 0, "a much longer second text"); // grows between two cells
  g.SetCell(1, 0, "1");                          // shrinks before it
  g.SetCell(3, 0, longText);
  g.SetCell(4, 0, "");                           // empties one in the middle
  EXPECT_EQ(g.RowTexts(0), (std::vector<std::string>{"", "1", "a much longer second text", longText, "", nul}));
  // Row 1 was never written and must still be six empty texts after all the writes to row 0.
  EXPECT_EQ(g.RowTexts(1), (std::vector<std::string>(6)));

  int notes = 0;
  g.Subscribe([&] { ++notes; });
  // Both writes leave their cell as it was, so the subscriber is not told.
  g.SetCell(0, 1, ""); // an empty cell set empty is unchanged
  g.SetCell(4, 0, "");
  EXPECT_EQ(notes, 0);

  // Column 5 held the NUL text. Cutting to 4 columns drops it, and growing back gives an empty
  // cell.
  g.SetColCount(4); // cuts the last two columns off
  g.SetColCount(6);
  EXPECT_EQ(g.RowTexts(0), (std::vector<std::string>{"", "1", "a much longer second text", longText, "", ""}));

  // Writes that follow a clearing, a resizing or a write in another row.
  g.ClearRow(0);
  g.SetCell(2, 0, "c");
  g.SetCell(2, 1, "row 1");
  g.SetCell(3, 0, "d");
  g.SetRowCount(3);
  g.SetCell(4, 0, "e");
  // Clear empties every cell but keeps the counts, so "c", "d" and "e" are gone and only the later
  // "a", "b" and "f" remain.
  g.Clear();
  g.SetCell(5, 0, "f");
  g.SetCell(0, 0, "a");
  g.SetCell(1, 0, "b");
  EXPECT_EQ(g.RowTexts(0), (std::vector<std::string>{"a", "b", "", "", "", "f"}));
  EXPECT_EQ(g.RowTexts(1), (std::vector<std::string>(6)));
}

TEST(StringGridTest, WidthsAndHeightsFallBackToTheDefaults) {
  TStringGrid g("g", 4, 4);
  EXPECT_EQ(g.ColWidth(0), g.DefaultColWidth());
  EXPECT_EQ(g.RowHeight(3), g.DefaultRowHeight());
  g.SetColWidth(2, 150);
  g.SetRowHeight(1, 17);
  g.SetColWidth(9, 10);  // outside: ignored
  g.SetRowHeight(-1, 10);
  EXPECT_EQ(g.ColWidth(2), 150);
  EXPECT_EQ(g.ColWidth(1), g.DefaultColWidth());
  EXPECT_EQ(g.ColWidth(9), g.DefaultColWidth());
  EXPECT_EQ(g.RowHeight(1), 17);

  // A new default discards every width and height set per column or per row, not just the unset
  // ones.
  g.SetDefaultColWidth(90);
  g.SetDefaultRowHeight(20);
  EXPECT_EQ(g.ColWidth(2), 90) << "a new default resets the widths";
  EXPECT_EQ(g.RowHeight(1), 20) << "a new default resets the heights";

  // Column 3's width of 40 is lost when the column is cut off, and the regrown column gets the
  // current default of 90.
  g.SetColWidth(3, 40);
  g.SetColCount(2);
  g.SetColCount(4);
  EXPECT_EQ(g.ColWidth(3), 90) << "a column cut off and grown back has the default width";
}

TEST(StringGridTest, StylesAreKeptPerCellAndCleared) {
  TStringGrid g("grdAlarm", 3, 3);
  const TCellStyle red{clRed, clBlack, false, false};
  const TCellStyle link{clDefault, clBlue, false, true};
  g.SetCellStyle(1, 1, red);
  g.SetCellStyle(2, 0, link);
  EXPECT_EQ(g.CellStyle(1, 1), red);
  EXPECT_EQ(g.CellStyle(2, 0), link);
  EXPECT_EQ(g.CellStyle(0, 2), TCellStyle{});
  // Clear empties only the texts; ClearStyles is the separate call that resets styles.
  g.Clear();
  EXPECT_EQ(g.CellStyle(1, 1), red) << "clearing the texts keeps the styles";
  g.ClearStyles();
  EXPECT_EQ(g.CellStyle(1, 1), TCellStyle{});
  g.SetCellStyle(2, 2, red);
  // Shrinking rows drops their styles too, so (2,2) comes back with the default style.
  g.SetRowCount(2);
  g.SetRowCount(3);
  EXPECT_EQ(g.CellStyle(2, 2), TCellStyle{});
}

TEST(StringGridTest, ClearEmptiesCellsAndKeepsCounts) {
  TStringGrid g("g", 2, 3);
  g.SetCell(0, 0, "Orsak");
  g.SetCell(1, 2, "x");
  g.ClearRow(2);
  EXPECT_EQ(g.Cell(1, 2), "");
  EXPECT_EQ(g.Cell(0, 0), "Orsak");
  g.ClearRow(7); // ignored
  g.SetCell(1, 1, "y");
  g.Clear();
  EXPECT_EQ(g.Cell(0, 0), "");
  EXPECT_EQ(g.Cell(1, 1), "");
  EXPECT_EQ(g.ColCount(), 2);
  EXPECT_EQ(g.RowCount(), 3);
}

// A new grid has one fixed column and one fixed row, and a negative fixed count is clamped to 0.
TEST(StringGridTest, FixedCountsAndUserSelection) {
  TStringGrid g("g", 4, 4);
  EXPECT_EQ(g.FixedCols(), 1);
  EXPECT_EQ(g.FixedRows(), 1);
  g.SetFixedRows(-3);
  EXPECT_EQ(g.FixedRows(), 0);

  int clicks = 0;
  g.OnClick = [&](TControl *) { ++clicks; };
  g.OnSelectCell = [](TControl *, int col, int, bool &can) { can = col != 3; };
  // UserClick asks OnSelectCell first. An accepted cell moves Col, Row and Selection and fires
  // OnClick. A refused one changes neither the position nor the click count.
  g.UserClick(2, 3);
  EXPECT_EQ(g.Col(), 2);
  EXPECT_EQ(g.Row(), 3);
  EXPECT_EQ(g.Selection().Left, 2);
  EXPECT_EQ(g.Selection().Bottom, 3);
  g.UserClick(3, 1); // refused by the handler
  EXPECT_EQ(g.Col(), 2);
  EXPECT_EQ(clicks, 1);
}

// Changes made between BeginUpdate and EndUpdate are held back, and EndUpdate sends one
// notification for all of them.
TEST(StringGridTest, BatchedWritesNotifyOnceAtTheEnd) {
  TStringGrid g("g", 3, 3);
  int notes = 0;
  g.Subscribe([&] { ++notes; });
  g.BeginUpdate();
  for (int c = 0; c < 3; ++c) g.SetCell(c, 1, "v");
  g.SetRowCount(10);
  EXPECT_EQ(notes, 0);
  g.EndUpdate();
  EXPECT_EQ(notes, 1);
  g.SetCell(0, 0, "a");
  // Writing the same text again sends nothing, so the two writes of "a" count once.
  g.SetCell(0, 0, "a"); // unchanged: no notification
  EXPECT_EQ(notes, 2);
  // An extra EndUpdate with no batch open must not hold later writes back: together with the next
  // write it raises the count from 2 to 4.
  g.EndUpdate(); // unbalanced: harmless
  g.SetCell(0, 1, "b");
  EXPECT_EQ(notes, 4);
}

} // namespace

namespace {

// What a grid shows as a number stands right-aligned; words, dates and labels do not.
TEST(StringGridTest, CellsThatShowNumbers) {
  struct Case {
    const char *text;
    bool number;
  } cases[] = {
      {"1.50", true},       {"-3", true},        {"100.00", true},   {"+0.5", true},  {"  12 ", true},
      {"88.9%", true},      {"1.2345E+05", true}, {"-", true},       {" - ", true},   {".5", true},
      {"", false},          {"2023-05-20", false}, {"1.2.3", false}, {"Gran", false}, {"12 345", false},
      {"3 mm", false},      {"E5", false},        {"1E", false},     {"--1", false},  {"Stam nr:", false},
  };
  // Signed decimals, percentages, exponents and a lone dash count as numbers, even with blanks
  // around them. An empty text, dates, more than one point, blanks inside, units, a bare or
  // dangling exponent and a doubled sign do not.
  for (const Case &c : cases) EXPECT_EQ(CellShowsNumber(c.text), c.number) << '"' << c.text << '"';
}

} // namespace
