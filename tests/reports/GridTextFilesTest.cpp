// Grids as text files: separators and line ends, appended rows, file errors, cleared and summed rectangles.
#include "reports/GridTextFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Each cell gets its column letter and row number: column 1, row 2 gives "b2". The grids here are
// at most 4 columns wide.
void Fill(TStringGrid &g) {
  const int cols = g.ColCount(), rows = g.RowCount();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) g.SetCell(c, r, std::string(1, static_cast<char>('a' + c)) + std::to_string(r));
}

} // namespace

TEST(SaveGridToTextFile, WritesEveryRowWithTrailingSeparatorAndCrLf) {
  testsupport::TempDir dir;
  TStringGrid g("g", 3, 2);
  g.SetCell(0, 0, "a");
  g.SetCell(1, 0, "b");
  g.SetCell(2, 0, "c");
  g.SetCell(1, 1, "Förare");
  const auto file = dir.path() / "out.txt";
  // Every cell is followed by the separator, even the last one, and every row ends in CRLF.
  SaveGridToTextFile(g, file.string(), ";");
  // Windows-1252 bytes; an empty cell is only its separator.
  EXPECT_EQ(testsupport::ReadFileBytes(file), "a;b;c;\r\n;F\xF6rare;;\r\n");

  // Saving again empties the file first; a separator may be longer than one character.
  TStringGrid one("g", 1, 1);
  one.SetCell(0, 0, "x");
  // Writing "x<>" alone proves the second save truncated the longer first content.
  SaveGridToTextFile(one, file.string(), "<>");
  EXPECT_EQ(testsupport::ReadFileBytes(file), "x<>\r\n");
}

TEST(AppendGridRowsToTextFile, AppendsDataRowsOnly) {
  testsupport::TempDir dir;
  const auto file = dir.path() / "out.txt";
  TStringGrid g("g", 2, 3);
  Fill(g);
  SaveGridToTextFile(g, file.string(), ";");
  // Row 0 is taken as the heading and skipped, so only "a1" and "a2" rows follow the three saved
  // ones.
  AppendGridRowsToTextFile(g, file.string(), ";");
  EXPECT_EQ(testsupport::ReadFileBytes(file),
            "a0;b0;\r\na1;b1;\r\na2;b2;\r\n"
            "a1;b1;\r\na2;b2;\r\n");

  // A grid of its heading row only adds nothing.
  TStringGrid heading("g", 2, 1);
  Fill(heading);
  const std::string before = testsupport::ReadFileBytes(file);
  AppendGridRowsToTextFile(heading, file.string(), ";");
  EXPECT_EQ(testsupport::ReadFileBytes(file), before);
}

TEST(GridTextFiles, FileErrorsNameTheFile) {
  testsupport::TempDir dir;
  TStringGrid g("g", 2, 2);
  Fill(g);
  const std::string missingFolder = (dir.path() / "no-such-folder" / "out.txt").string();
  const std::string missingFile = (dir.path() / "missing.txt").string();
  struct Case {
    const char *name;
    std::function<void()> run;
    std::string file;
  } cases[] = {
      {"save into a missing folder", [&] { SaveGridToTextFile(g, missingFolder, ";"); }, missingFolder},
      {"append to a missing file", [&] { AppendGridRowsToTextFile(g, missingFile, ";"); }, missingFile},
  };
  // Each case must throw EInOutError whose text contains the path. Returning normally is reported
  // through ADD_FAILURE.
  for (const Case &c : cases) {
    try {
      c.run();
      ADD_FAILURE() << c.name << ": no error";
    } catch (const EInOutError &e) {
      EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << c.name << ": " << e.what();
    }
  }
  // Appending to a missing file must not create it.
  EXPECT_FALSE(std::filesystem::exists(missingFile));
}

TEST(ClearGridRange, EmptiesTheRectangleOnly) {
  struct Case {
    const char *name;
    int c0, r0, c1, r1;
    std::vector<std::pair<int, int>> emptied;
  } cases[] = {
      {"inner rectangle", 1, 1, 2, 2, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
      {"single cell", 0, 0, 0, 0, {{0, 0}}},
      {"first column after the last", 2, 0, 1, 3, {}},
      {"first row after the last", 0, 3, 3, 2, {}},
      {"reaching past the grid", 3, 3, INT_MAX, INT_MAX, {{3, 3}}},
  };
  for (const Case &c : cases) {
    TStringGrid g("g", 4, 4);
    Fill(g);
    // Corners are inclusive. A first column or row after the last clears nothing, and INT_MAX is
    // cut at the grid's edge, so (3,3)..(INT_MAX,INT_MAX) clears one cell.
    ClearGridRange(g, c.c0, c.r0, c.c1, c.r1);
    for (int r = 0; r < 4; ++r)
      for (int col = 0; col < 4; ++col) {
        // Pairs are (column, row), matching the order used in the emptied lists.
        const bool shouldBeEmpty =
            std::find(c.emptied.begin(), c.emptied.end(), std::make_pair(col, r)) != c.emptied.end();
        EXPECT_EQ(g.Cell(col, r).empty(), shouldBeEmpty) << c.name << " at " << col << "," << r;
      }
    // Clearing empties cells but never resizes the grid.
    EXPECT_EQ(g.ColCount(), 4) << c.name;
    EXPECT_EQ(g.RowCount(), 4) << c.name;
  }
}

TEST(SumGridRange, SumsInSinglePrecisionAndGivesZeroOnText) {
  struct Case {
    const char *name;
    std::vector<std::string> cells; // column 0, rows 0..
    int firstRow, lastRow;
    float expected;
  } cases[] = {
      {"numbers and an empty cell", {"1.5", "", "2"}, 0, 2, 3.5f},
      {"a text stops with 0", {"1.5", "x", "2"}, 0, 2, 0.0f},
      {"comma decimal is no number", {"1,5"}, 0, 0, 0.0f},
      {"sign and exponent", {"-1e1", "+2.5"}, 0, 1, -7.5f},
      {"last row before the first", {"1", "2"}, 1, 0, 0.0f},
      {"part of the column", {"1", "2", "4"}, 1, 2, 6.0f},
      {"single precision", {"0.1", "0.2"}, 0, 1, static_cast<float>(0.1f + static_cast<long double>(0.2))},
  };
  for (const Case &c : cases) {
    // Column 0 holds the case's texts one per row; column 1 stays empty and lies outside every
    // summed range.
    TStringGrid g("g", 2, static_cast<int>(c.cells.size()));
    for (size_t i = 0; i < c.cells.size(); ++i) g.SetCell(0, static_cast<int>(i), c.cells[i]);
    // An empty cell adds nothing, but any text that is no number, such as "1,5", makes the whole
    // sum 0. The single-precision case expects 0.1f plus 0.2 rounded once to float.
    EXPECT_EQ(SumGridRange(g, 0, c.firstRow, 0, c.lastRow), c.expected) << c.name;
  }
}

TEST(SumGridRange, WalksColumnByColumnAndChangesNothing) {
  TStringGrid g("g", 2, 2);
  g.SetCell(0, 0, "1");
  g.SetCell(0, 1, "2");
  g.SetCell(1, 0, "10");
  g.SetCell(1, 1, "bad");
  // Columns 0 to 1 over both rows reach "bad", so the result is 0 despite the valid 1, 2 and 10.
  EXPECT_EQ(SumGridRange(g, 0, 0, 1, 1), 0.0f);
  // Row 0 only: 1 + 10 = 11.
  EXPECT_EQ(SumGridRange(g, 0, 0, 1, 0), 11.0f);
  // First column after the last gives 0, as with reversed rows.
  EXPECT_EQ(SumGridRange(g, 1, 0, 0, 1), 0.0f);
  EXPECT_EQ(g.Cell(1, 1), "bad");
}
