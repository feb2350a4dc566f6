// The grids a user reads, in a window of the size the program opens at on a 1366x768 laptop:
// numbers right-aligned, the per-stem grid's key figures in view with long names cut (whole as
// tool tips), the results' "Totalt" column in view, and eight files in the file list without
// scrolling the selection panel.
#include "WindowTestSupport.h"
#include "app/qt/GridView.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// The window's own size, which fits inside a 1366x768 screen with its frame.
const QSize kLaptopWindow(1192, 700);

class ReadingGridsWindowTest : public WindowTest {
protected:
  void ShowAt(QSize size) {
    // Shown first: showing fits the window to the test display's screen, maximized on the test's
    // small one; then the laptop size, waited for, since a loaded machine lays it out later.
    window->show();
    Wait(50);
    window->showNormal();
    window->resize(size);
    QElapsedTimer t;
    t.start();
    while (window->size() != size && t.elapsed() < 3000) Wait(20);
    ASSERT_EQ(window->size(), size);
    Wait(100);
  }
  TGridView *Grid(const char *name) { return Widget<TGridView>(name); }
};

TEST_F(ReadingGridsWindowTest, NumbersStandRightAlignedAndWordsLeft) {
  form.grdResult.SetCell(1, 1, "2.90");
  form.grdResult.SetCell(2, 1, "mm");
  form.grdResult.SetCell(1, 6, "-16");
  form.grdResult.SetCell(2, 6, "till");
  Settle();
  TGridView *view = Grid("grdResult");
  ASSERT_NE(view, nullptr);
  const auto alignment = [view](int col, int row) {
    return view->model()->index(row, col).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask;
  };
  struct Case {
    int col, row;
    Qt::Alignment expected;
  } cases[] = {
      {1, 1, Qt::AlignRight}, // a value
      {1, 6, Qt::AlignRight}, // a negative value
      {2, 1, Qt::AlignLeft},  // its unit
      {2, 6, Qt::AlignLeft},  // a word between two values
      {0, 1, Qt::AlignLeft},  // the row label in the fixed column
  };
  for (const Case &c : cases) EXPECT_EQ(alignment(c.col, c.row), c.expected) << c.col << "," << c.row;
}

TEST_F(ReadingGridsWindowTest, ThePerStemGridShowsItsKeyFiguresAndCutsLongNames) {
  const std::string name = "ktr_Komatsu931_MaxiXplorer_3_10_2_201705_with_a_long_tail.ktr";
  TStringGrid &g = form.grdFileRes;
  g.SetRowCount(3);
  for (int r = 1; r <= 2; ++r) {
    const char *row[] = {name.c_str(), "Komatsu 931", "Revisor Namnsson", "Förare Två", "Förare Ett",
                         "MaxiXplorer 3.10.2 / Caliper 1.2", "2017-05-31", "2017-05-03 13:22:10", "47223-256",
                         "7765111", "-10.90", "4.28", "10", "60.00", "80.00"};
    for (int c = 0; c < 15; ++c) g.SetCell(c, r, row[c]);
  }
  form.PageControl2.SetActivePage(&form.TabSheet6);
  ShowAt(kLaptopWindow);
  TGridView *view = Grid("grdFileRes");
  ASSERT_NE(view, nullptr);
  // Mean, standard deviation and count (columns 10 to 12) lie inside the view.
  for (int col : {10, 11, 12}) {
    const QRect cell = view->visualRect(view->model()->index(1, col));
    EXPECT_TRUE(cell.isValid()) << col;
    EXPECT_LE(cell.right(), view->viewport()->width()) << "column " << col << " is out of view";
  }
  // The name column is narrower than the name, which the view then shows as a tool tip.
  EXPECT_LT(view->columnWidth(0), view->textPixels(QString::fromStdString(name)));
  EXPECT_GE(view->columnWidth(0), view->headerPixels(0));
}

TEST_F(ReadingGridsWindowTest, TheTotalsShowTheirLastColumnWithoutScrolling) {
  form.PageControl2.SetActivePage(&form.TabSheet5);
  ShowAt(kLaptopWindow);
  TGridView *counts = Grid("grdResult2b");
  ASSERT_NE(counts, nullptr);
  const int last = counts->model()->columnCount() - 1;
  ASSERT_GT(last, 0);
  EXPECT_LE(counts->visualRect(counts->model()->index(0, last)).right(), counts->viewport()->width());
  // The row of both grids needs no sideways scrolling.
  auto *panel = Widget<QWidget>("Panel4");
  ASSERT_NE(panel, nullptr);
  for (QWidget *p = panel->parentWidget(); p; p = p->parentWidget())
    if (auto *scroll = qobject_cast<QScrollArea *>(p)) {
      EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << "the totals scroll sideways";
      break;
    }
}

TEST_F(ReadingGridsWindowTest, TheFileListShowsEightFilesWithoutScrollingThePanel) {
  form.chkBxLMachine.Clear();
  for (int i = 1; i <= 8; ++i) form.chkBxLMachine.Add("ktr_Komatsu931_MaxiXplorer_3_10_2_2017050" + std::to_string(i) + ".ktr");
  ShowAt(kLaptopWindow);
  auto *list = Widget<QListWidget>("chkBxLMachine");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 8);
  for (int i = 0; i < 8; ++i) {
    const QRect item = list->visualItemRect(list->item(i));
    EXPECT_LE(item.bottom(), list->viewport()->height()) << "file " << i + 1 << " is out of view";
    EXPECT_EQ(list->item(i)->toolTip(), list->item(i)->text()) << "the whole name on hover";
  }
  auto *panel = Widget<QScrollArea>("Panel1Scroll");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->verticalScrollBar()->maximum(), 0) << "the selection panel scrolls";
}

} // namespace
