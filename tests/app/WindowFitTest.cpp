// The window on real screens: it fits a field laptop's screen, cuts no header, control or tab,
// speaks the program's language in Qt's own dialogs and answers commands that say nothing.
#include "WindowTestSupport.h"
#include "app/LanguageTexts.h"
#include "app/qt/GridView.h"
#include "app/qt/QtLanguage.h"
#include "app/qt/WrapTabs.h"
#include "reports/AlarmGrids.h"
#include "reports/AlarmRun.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include <cstdlib>

namespace fs = std::filesystem;

namespace {

// A 1366 x 768 laptop screen with a 40-pixel task bar at the bottom, and a usual window frame.
const QRect kLaptop(0, 0, 1366, 728);
const QMargins kFrame(4, 30, 4, 4);

class WindowFitTest : public WindowTest {
protected:
  void OpenFixture() {
    const fs::path samples = testsupport::SamplesDir();
    const fs::path file = samples.empty() ? testsupport::FixturesDir() / "operators.ktr"
                                          : samples / "ktr_Komatsu931_MaxiXplorer_3_10_2_201705.ktr";
    dialogs.OpenAnswers.push_back({file.string()});
    Widget<QAction>("Open1")->trigger();
    Settle();
  }
  // The window at the size a user gives it, shown and laid out.
  void ShowAt(const QSize &size) {
    window->show();
    Wait(100); // the window fits itself to the screen once shown (maximized on the test's small one)
    window->showNormal();
    Wait(50);
    window->resize(size);
    Wait(50);
  }
  QRect FrameOf(const QRect &inner) const { return inner.marginsAdded(kFrame); }
};

TEST(FitWindowRect, ClampsSizeAndPositionIntoTheAvailableArea) {
  const QRect avail(0, 0, 1366, 728);
  struct Case {
    const char *name;
    QRect wished;
    QRect expected;
  } cases[] = {
      {"fits: unchanged", QRect(100, 50, 1000, 600), QRect(100, 50, 1000, 600)},
      {"too tall: as tall as the area, moved up", QRect(87, -100, 1200, 945), QRect(87, 0, 1200, 728)},
      {"too wide and tall", QRect(0, 0, 2000, 1500), QRect(0, 0, 1366, 728)},
      {"saved on a screen to the right", QRect(1500, 100, 800, 600), QRect(566, 100, 800, 600)},
      {"saved above and left of the screen", QRect(-300, -50, 800, 600), QRect(0, 0, 800, 600)},
      {"hanging over the bottom", QRect(10, 400, 800, 600), QRect(10, 128, 800, 600)},
  };
  for (const Case &c : cases) EXPECT_EQ(FitWindowRect(c.wished, avail), c.expected) << c.name;
  // An area that does not start at the origin (a second screen, a task bar on top).
  EXPECT_EQ(FitWindowRect(QRect(0, 0, 800, 600), QRect(1366, 40, 1920, 1040)), QRect(1366, 40, 800, 600));
}

TEST_F(WindowFitTest, TheWindowOpensInsideALaptopScreen) {
  window->FitInto(kLaptop, kFrame);
  const QRect frame = FrameOf(window->geometry());
  EXPECT_TRUE(kLaptop.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                       << frame.height();
  EXPECT_EQ(frame.height(), kLaptop.height()) << "the design is taller than the laptop: as tall as it can be";
  EXPECT_EQ(window->minimumSize(), QSize(1024, 700 - 6)) << "1024 x 700, less what the frame takes of the height";
  EXPECT_TRUE(window->windowState() & Qt::WindowMaximized) << "no room for 1024 x 700 in a frame: maximized";

  // A large screen gets the design's size, centred.
  const QRect big(0, 0, 1920, 1160);
  window->FitInto(big, kFrame);
  EXPECT_EQ(window->width(), 1192);
  EXPECT_EQ(FrameOf(window->geometry()).center(), big.center());
  EXPECT_EQ(window->minimumSize(), QSize(1024, 700));
  EXPECT_FALSE(window->windowState() & Qt::WindowMaximized);

  // A screen smaller than the smallest size (200 % scaling on a small screen): the window
  // still fits inside it.
  const QRect tiny(0, 0, 683, 364);
  window->FitInto(tiny, kFrame);
  EXPECT_TRUE(tiny.contains(FrameOf(window->geometry())));
}

TEST_F(WindowFitTest, TheWindowStaysUsableAtItsSmallestSize) {
  OpenFixture();
  window->FitInto(QRect(0, 0, 1920, 1160), QMargins());
  ShowAt(QSize(1024, 700));
  EXPECT_EQ(window->size(), QSize(1024, 700)) << "no page asks for more room than that";

  // The selection panel cuts none of its controls sideways: it is as wide as they need.
  for (bool english : {false, true}) {
    if (english) Widget<QAction>("Language1")->trigger();
    Wait(50);
    EXPECT_EQ(window->size(), QSize(1024, 700)) << (english ? "English" : "Swedish");
    auto *scroll = Widget<QScrollArea>("Panel1Scroll");
    const int room = scroll->viewport()->width();
    for (QWidget *w : scroll->widget()->findChildren<QWidget *>()) {
      if (!w->isVisible() || w->objectName().isEmpty() || w->objectName() == "chkBxLMachine") continue;
      const QRect r(w->mapTo(scroll->widget(), QPoint(0, 0)), w->size());
      EXPECT_LE(r.right(), room) << w->objectName().toStdString() << (english ? " (English)" : " (Swedish)");
      EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
    }
  }

  // The tabs of "Övrigt" wrap into rows, each tab wholly inside the bar.
  form.PageControl2.SetActivePage(&form.TabSheet4);
  Wait(50);
  auto *bar = Widget<TWrapTabBar>("PageControl1Tabs");
  int top = -1, rows = 0;
  for (int i = 0; i < static_cast<int>(form.PageControl1.Pages.size()); ++i) {
    QAbstractButton *b = bar->Button(i);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isVisible());
    EXPECT_LE(b->geometry().right(), bar->width()) << b->text().toStdString();
    EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    if (b->y() != top) ++rows, top = b->y();
  }
  EXPECT_GE(rows, 2) << "ten tabs do not fit one row of a 1024-pixel window";
  // Choosing a tab shows its page, and the model's page shows on the bar.
  bar->Button(4)->click();
  EXPECT_EQ(form.PageControl1.ActivePage(), &form.TabSheet12);
  form.PageControl1.SetActivePage(&form.TabSheet2);
  EXPECT_TRUE(bar->Button(1)->isChecked());
  EXPECT_FALSE(bar->Button(4)->isChecked());
}

TEST_F(WindowFitTest, NoHeaderIsWiderThanItsColumn) {
  OpenFixture();
  form.grdResult2b.SetCell(3, 0, "Extremvärden");
  for (bool english : {false, true}) {
    if (english) Widget<QAction>("Language1")->trigger();
    Settle();
    for (TGridView *view : window->findChildren<TGridView *>()) {
      const TStringGrid &g = view->GridModel()->Grid();
      for (int c = 0; c < g.ColCount(); ++c) {
        if (g.ColWidth(c) <= 2) continue; // a column the design hides
        for (int r = 0; r < g.RowCount(); ++r) {
          if (r >= g.FixedRows() && c >= g.FixedCols()) continue;
          const QString text = QString::fromStdString(g.Cell(c, r));
          EXPECT_LE(view->fontMetrics().horizontalAdvance(text), view->columnWidth(c) - 4)
              << g.Name << " (" << c << ", " << r << ") \"" << g.Cell(c, r) << "\"" << (english ? " English" : "");
        }
      }
      // One height for every row.
      for (int r = 1; r < g.RowCount(); ++r)
        ASSERT_EQ(view->rowHeight(r), view->rowHeight(0)) << g.Name << " row " << r;
    }
  }
}

// Where each tab-separated field of a line starts on the screen, empty fields left out; the
// row name before the first tab is left out of value rows.
std::vector<int> FieldStarts(QPlainTextEdit *edit, const QTextBlock &block, bool valueRow) {
  std::vector<int> starts;
  const QString text = block.text();
  int start = 0;
  for (const QString &field : text.split('\t')) {
    if (!field.isEmpty() && !(valueRow && start == 0)) {
      QTextCursor c(block);
      c.setPosition(block.position() + start);
      starts.push_back(edit->cursorRect(c).left());
    }
    start += static_cast<int>(field.size()) + 1;
  }
  return starts;
}

TEST_F(WindowFitTest, TheAlarmLevelsStandUnderTheirHeaders) {
  TAlarmLimits limits;
  SetDefaultAlarmLimits(limits);
  form.RichEditAlarmSetting.SetLines(AlarmSettingLines(limits));
  form.PageControl2.SetActivePage(&form.TabSheet4);
  form.PageControl1.SetActivePage(&form.TabSheet3);
  ShowAt(QSize(1366, 728));
  auto *edit = Widget<QPlainTextEdit>("RichEditAlarmSetting");
  // Each section: its header line, then value rows up to the next section.
  std::vector<int> header;
  int rows = 0;
  for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
    const QString text = b.text();
    if (text == "OPTIONS" || text == "ALARM LEVELS") {
      b = b.next();
      header = FieldStarts(edit, b, false);
      ASSERT_FALSE(header.empty()) << text.toStdString();
      continue;
    }
    if (text.isEmpty()) continue;
    EXPECT_EQ(FieldStarts(edit, b, true), header) << "\"" << text.toStdString() << "\"";
    ++rows;
  }
  EXPECT_EQ(rows, 3 + 6) << "three settings rows and a green and a red row per dimension";
}

TEST_F(WindowFitTest, TabsAreAsWideAsTheirTextsAfterALanguageSwitch) {
  OpenFixture();
  ShowAt(QSize(1366, 728));
  // Each main page in front in turn, so that each tab bar is shown after the switch.
  auto check = [&](const char *when) {
    for (size_t i = 0; i < form.PageControl2.Pages.size(); ++i) {
      form.PageControl2.SetActivePage(form.PageControl2.Pages[i]);
      Wait(20);
      for (QTabBar *bar : window->findChildren<QTabBar *>()) {
        if (!bar->isVisible()) continue;
        for (int t = 0; t < bar->count(); ++t) {
          if (!bar->isTabVisible(t)) continue;
          // The text and the style's room around it, as the bar measures a tab.
          const int needed = bar->fontMetrics().horizontalAdvance(bar->tabText(t)) +
                             bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
          EXPECT_GE(bar->tabRect(t).width(), needed) << "\"" << bar->tabText(t).toStdString() << "\" " << when;
        }
      }
    }
  };
  form.PageControl3.SetActivePage(&form.TabSheet11);
  check("in Swedish");
  // The switch while the result pages are hidden behind another page ("Stamprofil" becomes the
  // longer "Stem profile"), and while they are in front.
  form.PageControl2.SetActivePage(&form.TabSheet7);
  Wait(20);
  Widget<QAction>("Language1")->trigger();
  check("after English");
  form.PageControl2.SetActivePage(&form.TabSheet5);
  Wait(20);
  Widget<QAction>("Language1")->trigger();
  check("after Swedish");
}

TEST_F(WindowFitTest, ALongCellShowsWholeAndStaysReadableInAColumnTheUserNarrowed) {
  // The column grows to the data cell, which is longer than its header.
  form.grdKtrFile.SetCell(0, 1, "/home/forester/harvester-files/2017/May/ktr_Komatsu931_MaxiXplorer_3_10_2.ktr");
  Settle();
  auto *view = Widget<TGridView>("grdKtrFile");
  const QString path = QString::fromStdString(form.grdKtrFile.Cell(0, 1));
  const QString header = QString::fromStdString(form.grdKtrFile.Cell(0, 0));
  EXPECT_GE(view->columnWidth(0), view->textPixels(path)) << "the path is cut";
  // Narrowed by the user to its header, the column no longer holds the path (which the view then
  // shows whole as a tool tip) and still holds its header.
  view->horizontalHeader()->resizeSection(0, view->textPixels(header));
  EXPECT_GT(view->textPixels(path), view->columnWidth(0));
  EXPECT_LE(view->textPixels(header), view->columnWidth(0));
}

TEST_F(WindowFitTest, QtsOwnTextsFollowTheLanguage) {
  ASSERT_TRUE(form.SwedishLanguage);
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes").toStdString(), "&Ja");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Avbryt");
  {
    QMessageBox box(QMessageBox::Question, "Ardolin", "?", QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::No)->text().toStdString(), "&Nej");
  }
  TQtLanguage probe;
  if (probe.HasQtCatalogue()) {
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:").toStdString(), "Fil&namn:");
  }
  // Texts of the file and print dialogs that Qt's catalogue lacks, and the calendars' names.
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:").toStdString(), "Leta i:");
  EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Computer").toStdString(), "Dator");
  EXPECT_EQ(QCoreApplication::translate("QPrintWidget", "&Name:").toStdString(), "&Namn:");
  EXPECT_EQ(QCoreApplication::translate("QPrintWidget", "Output &file:").toStdString(), "Utskrift till &fil:");
  EXPECT_EQ(QLocale().monthName(5).toStdString(), "maj");
  EXPECT_EQ(Widget<QDateEdit>("DatePBegin")->calendarWidget()->locale().monthName(5).toStdString(), "maj");

  Widget<QAction>("Language1")->trigger();
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes").toStdString(), "&Yes");
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:").toStdString(), "Look in:");
  EXPECT_EQ(QLocale().monthName(5).toStdString(), "May");
  EXPECT_EQ(Widget<QDateEdit>("DatePBegin")->calendarWidget()->locale().monthName(5).toStdString(), "May");
  QMessageBox box(QMessageBox::Question, "Ardolin", "?", QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(box.button(QMessageBox::No)->text().toStdString(), "&No");
}

TEST_F(WindowFitTest, GenerateReportWithoutFilesSaysSo) {
  Widget<QAction>("GenRep1")->trigger();
  EXPECT_EQ(window->statusBar()->currentMessage().toStdString(), FeedbackText(TFeedback::NoFilesToAnalyse, true));
  window->statusBar()->clearMessage();
  Widget<QAction>("Language1")->trigger();
  Widget<QAction>("GenRep1")->trigger();
  EXPECT_EQ(window->statusBar()->currentMessage().toStdString(), "No files to analyse: open files first (F4).");
  // An active database that holds no file: the advice to open files would not fit.
  testsupport::TempDir dir;
  dialogs.SaveAnswers.push_back((dir.path() / "empty.txt").string());
  Widget<QAction>("ActivateDb1")->trigger();
  Settle();
  window->statusBar()->clearMessage();
  Widget<QAction>("GenRep1")->trigger();
  EXPECT_EQ(window->statusBar()->currentMessage().toStdString(),
            "No files to analyse: no file is stored in the active database.");
}

// Not a check: with ARDOLIN_SCREENS_DIR set, saves the whole screen with the window on it, for
// every main page and every page of "Övrigt" and of the result charts, before and after opening
// a file, in both languages (run under Xvfb at the screen size and scaling to look at).
TEST_F(WindowFitTest, Screenshots) {
  const char *dir = std::getenv("ARDOLIN_SCREENS_DIR");
  if (!dir || !*dir) GTEST_SKIP() << "ARDOLIN_SCREENS_DIR not set";
  QDir().mkpath(dir);
  window->show();
  Wait(300);
  auto save = [&](const QString &name) {
    Wait(120);
    window->screen()->grabWindow(0).save(QString(dir) + "/" + name + ".png");
  };
  for (const char *state : {"empty", "opened"}) {
    if (std::string(state) == "opened") OpenFixture();
    for (const char *language : {"sv", "en"}) {
      const QString prefix = QString("%1-%2-").arg(state, language);
      for (size_t i = 0; i < form.PageControl2.Pages.size(); ++i) {
        form.PageControl2.SetActivePage(form.PageControl2.Pages[i]);
        save(prefix + QString("main%1").arg(i));
      }
      form.PageControl2.SetActivePage(&form.TabSheet4);
      for (size_t i = 0; i < form.PageControl1.Pages.size(); ++i) {
        form.PageControl1.SetActivePage(form.PageControl1.Pages[i]);
        save(prefix + QString("other%1").arg(i));
      }
      form.PageControl2.SetActivePage(&form.TabSheet5);
      for (size_t i = 0; i < form.PageControl3.Pages.size(); ++i) {
        if (!form.PageControl3.Pages[i]->TabVisible()) continue;
        form.PageControl3.SetActivePage(form.PageControl3.Pages[i]);
        save(prefix + QString("result%1").arg(i));
      }
      form.PageControl3.SetActivePage(&form.TabSheet9);
      Widget<QAction>("Language1")->trigger();
    }
  }
}

} // namespace
