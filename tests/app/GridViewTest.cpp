// The grid view sizes its rows from the grid: rows of one height all at once, other rows one by one.
#include "WindowTestSupport.h"
#include "app/qt/GridView.h"

#include <gtest/gtest.h>

TEST(GridViewTest, RowHeightsFollowTheGrid) {
  TestApplication();
  TStringGrid grid("grdData", 56, 1000);
  TGridView view(grid);

  // A data grid of many rows, each set to 17 as the result pass does.
  grid.SetRowCount(50000);
  for (int r = 0; r < grid.RowCount(); ++r) grid.SetRowHeight(r, 17);
  QApplication::processEvents(); // the view catches up after a burst of changes
  EXPECT_EQ(view.model()->rowCount(), 50000);
  for (int r : {0, 1, 25000, 49999}) EXPECT_EQ(view.rowHeight(r), view.rowPixels(17)) << r;

  // Rows of one grid share one height, the lowest the grid asks for: a taller odd row does not
  // make the grid ragged.
  grid.SetRowHeight(7, 60);
  QApplication::processEvents(); // the view catches up after a burst of changes
  EXPECT_EQ(view.rowHeight(7), view.rowPixels(17));
  EXPECT_EQ(view.rowHeight(49999), view.rowPixels(17));

  // A new default height resets the rows set before.
  grid.SetDefaultRowHeight(40);
  QApplication::processEvents(); // the view catches up after a burst of changes
  EXPECT_EQ(view.rowHeight(7), view.rowPixels(40));
  EXPECT_EQ(view.rowHeight(100), view.rowPixels(40));
}
