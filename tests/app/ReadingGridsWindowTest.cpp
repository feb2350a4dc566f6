// The grids a user reads, in a window of the size the program opens at on a 1366x768 laptop:
// numbers right-aligned, the per-file grid's long names whole in columns the user can widen, the
// results' "Totalt" column in view, eight files in the file list without scrolling the selection
// panel, and a long file name there read whole by scrolling, by widening the panel, or on hover.
#include "WindowTestSupport.h"
#include "app/qt/GridView.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QWindow>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>

#include <filesystem>

namespace {

// The window's own size, which fits inside a 1366x768 screen with its frame.
const QSize kLaptopWindow(1192, 700);

class ReadingGridsWindowTest : public WindowTest {
protected:
  void ShowAt(QSize size) {
    // Showing fits the window to the test display's screen (maximized on the test's small one)
    // once the frame is known, a timer's tick or more later: the laptop size is set only after
    // that fit, which would otherwise undo it. Then the size has to reach the window system and
    // the layouts, grids and scroll areas have to follow it in their posted events.
    window->show();
    ASSERT_TRUE(WaitFor([this] { return window->FittedAfterShow(); })) << "the window never fitted itself";
    window->showNormal();
    window->resize(size);
    ASSERT_TRUE(WaitFor([this, size] {
      return window->size() == size && window->windowHandle() && window->windowHandle()->geometry().size() == size;
    })) << "the window never took the laptop size";
    FlushPostedEvents();
    ASSERT_EQ(window->size(), size);
  }
  // Runs the events until `done` holds; false when it did not within a long while (a test that
  // waits for a state, not for time: the limit only ends a test that would hang).
  template <class Pred> static bool WaitFor(Pred done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > 30000) return false;
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
  }
  // Delivers every posted event, and those they post in turn (a grid's queued refresh sets its
  // columns, which asks its parents' layouts and the scroll area around them to follow).
  static void FlushPostedEvents() {
    for (int round = 0; round < 5; ++round) {
      QCoreApplication::sendPostedEvents();
      QApplication::processEvents();
    }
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

TEST_F(ReadingGridsWindowTest, ThePerFileGridShowsLongNamesWholeAndTheUserCanWidenAColumn) {
  // Four files of one machine differ only at the end of their 60-character names.
  const std::string name = "HQC_V0_Komatsu931_MaxiXplorer_3_10_2_2017-05-31_objekt_4.hqc";
  ASSERT_EQ(name.size(), 60u);
  const char *row[] = {name.c_str(), "Komatsu 931", "Revisor Namnsson", "Förare Två", "Förare Ett",
                       "MaxiXplorer 3.10.2 / Caliper 1.2", "2017-05-31", "2017-05-03 13:22:10", "S Stordalen norra 12",
                       "7765111", "-10.90", "4.28", "10", "60.00", "80.00"};
  TStringGrid &g = form.grdFileRes;
  g.SetRowCount(3);
  for (int r = 1; r <= 2; ++r)
    for (int c = 0; c < 15; ++c) g.SetCell(c, r, row[c]);
  form.PageControl2.SetActivePage(&form.TabSheet6);
  ShowAt(kLaptopWindow);
  TGridView *view = Grid("grdFileRes");
  ASSERT_NE(view, nullptr);
  // Names, dates, versions and objects show whole, and so do their captions.
  for (int col = 0; col < 10; ++col) {
    const QString text = QString::fromUtf8(row[col]);
    EXPECT_GE(view->columnWidth(col), view->textPixels(text)) << "column " << col << " cuts " << row[col];
    EXPECT_GE(view->columnWidth(col), view->headerPixels(col)) << "column " << col << " cuts its caption";
  }
  // The grip row above the columns lets the user widen one, and a later change of the grid
  // keeps the width the user gave it.
  QHeaderView *grips = view->horizontalHeader();
  ASSERT_TRUE(grips->isVisible()) << "no column can be widened";
  EXPECT_GT(grips->height(), 0);
  EXPECT_EQ(grips->sectionResizeMode(1), QHeaderView::Interactive);
  const int widened = view->columnWidth(1) + 40;
  grips->resizeSection(1, widened);
  g.SetCell(12, 1, "11");
  FlushPostedEvents();
  EXPECT_EQ(view->columnWidth(1), widened) << "the grid took back the user's width";
  // A longer text still widens its column.
  g.SetCell(0, 2, name + "_en_kopia.hqc");
  FlushPostedEvents();
  EXPECT_GE(view->columnWidth(0), view->textPixels(QString::fromStdString(name + "_en_kopia.hqc")));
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

// A harvester's long file name does not fit the file list of a laptop-sized window: the list
// scrolls sideways to its end, the panel can be widened until the name fits, and hovering shows
// the file's whole path.
TEST_F(ReadingGridsWindowTest, ALongFileNameCanBeReadWholeInTheFileList) {
  testsupport::TempDir dir;
  const std::filesystem::path folder = dir.path() / "skordare" / "2017";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "ktr_Komatsu931_MaxiXplorer_03_10_2_201705.ktr";
  std::filesystem::copy_file(testsupport::FixturesDir() / "operators.ktr", file);
  dialogs.OpenAnswers.push_back({file.string()});
  form.Open1Click(&form.Open1);
  ASSERT_EQ(form.chkBxLMachine.Count(), 1);
  ShowAt(kLaptopWindow);
  auto *list = Widget<QListWidget>("chkBxLMachine");
  ASSERT_EQ(list->count(), 1);
  QListWidgetItem *item = list->item(0);
  EXPECT_EQ(item->text().toStdString(), file.filename().string());
  EXPECT_EQ(item->toolTip().toStdString(), file.string()) << "the whole path on hover";

  // The item is as wide as its whole name; the list scrolls sideways to its end.
  const int namePixels = list->fontMetrics().horizontalAdvance(item->text());
  ASSERT_GE(list->visualItemRect(item).width(), namePixels) << "the name is cut in the item itself";
  QScrollBar *sideways = list->horizontalScrollBar();
  ASSERT_GT(sideways->maximum(), 0) << "the name fits already: the test shows nothing";
  sideways->setValue(sideways->maximum());
  FlushPostedEvents();
  EXPECT_LE(list->visualItemRect(item).right(), list->viewport()->width()) << "the end of the name is out of reach";
  sideways->setValue(0);

  // Widened by the splitter beside the pages, the panel shows the name whole without scrolling.
  auto *split = Widget<QSplitter>("PanelSplitter");
  ASSERT_EQ(split->count(), 2);
  QList<int> sizes = split->sizes();
  const int wanted = list->visualItemRect(item).width() - list->viewport()->width() + 40;
  sizes[0] += wanted;
  sizes[1] -= wanted;
  split->setSizes(sizes);
  FlushPostedEvents();
  EXPECT_GE(split->sizes()[0], sizes[0]) << "the panel could not be widened";
  EXPECT_EQ(sideways->maximum(), 0) << "the widened list still scrolls";
  EXPECT_LE(list->visualItemRect(item).right(), list->viewport()->width()) << "the name is still cut";
  EXPECT_EQ(window->size(), kLaptopWindow) << "widening the panel grew the window";
}

} // namespace
