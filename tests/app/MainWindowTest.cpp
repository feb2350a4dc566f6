// The Qt window over the form model, built offscreen: it shows the model's state and hands
// the user's actions back to it.
#include "WindowTestSupport.h"
#include "app/FormMain.h"
#include "app/qt/AboutDialog.h"
#include "app/qt/ChartWidget.h"
#include "app/qt/GridView.h"
#include "app/qt/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScatterSeries>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QElapsedTimer>

#include <cstdlib>

namespace {

class MainWindowTest : public WindowTest {};

} // namespace

TEST_F(MainWindowTest, ShowsTheFormModelsState) {
  EXPECT_EQ(window->windowTitle().toStdString(), form.Form.Caption());

  QTabWidget *pages = window->MainPages();
  ASSERT_EQ(pages->count(), 5);
  for (int i = 0; i < 5; ++i) {
    const TTabSheet *sheet = form.PageControl2.Pages[static_cast<size_t>(i)];
    EXPECT_EQ(pages->tabText(i).toStdString(), sheet->Caption());
    EXPECT_EQ(pages->isTabVisible(i), sheet->TabVisible());
  }
  EXPECT_EQ(pages->currentIndex(), 2) << "\"Resultat, totalt\" in front";
  auto *charts = Widget<QTabWidget>("PageControl3");
  EXPECT_FALSE(charts->isTabVisible(1)) << "Frekvens";
  EXPECT_FALSE(charts->isTabVisible(4)) << "Topp-rot";

  // A grid's cells, sizes and colours.
  auto *alarm = Widget<TGridView>("grdAlarm");
  QAbstractItemModel *m = alarm->model();
  EXPECT_EQ(m->columnCount(), 16);
  EXPECT_EQ(m->rowCount(), 19);
  EXPECT_EQ(m->data(m->index(1, 2)).toString().toStdString(), "100");
  EXPECT_GE(alarm->columnWidth(1), alarm->colPixels(100)) << "the design width is a minimum";
  EXPECT_GE(alarm->columnWidth(1), 100);
  EXPECT_EQ(alarm->rowHeight(3), alarm->rowPixels(17));

  form.grdAlarm.SetCell(3, 1, "42");
  form.grdAlarm.SetCellStyle(3, 1, TCellStyle{clRed, clWhite, true, false});
  Settle();
  EXPECT_EQ(m->data(m->index(1, 3)).toString().toStdString(), "42");
  EXPECT_EQ(m->data(m->index(1, 3), Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
  EXPECT_TRUE(m->data(m->index(1, 3), Qt::FontRole).value<QFont>().bold());

  // A grid that grows.
  form.grdKtrFile.SetRowCount(3);
  form.grdKtrFile.SetCell(0, 1, "/data/a.ktr");
  Settle();
  QAbstractItemModel *files = Widget<TGridView>("grdKtrFile")->model();
  EXPECT_EQ(files->rowCount(), 3);
  EXPECT_EQ(files->data(files->index(1, 0)).toString().toStdString(), "/data/a.ktr");

  // Settings shown in their controls.
  EXPECT_EQ(Widget<QSpinBox>("UpDown5")->value(), 20);
  EXPECT_EQ(Widget<QComboBox>("cmbDim")->currentText().toStdString(), form.cmbDim.Text());
  EXPECT_EQ(Widget<QLabel>("StatusBar1")->text().toStdString(), form.StatusBar1.SimpleText());
}

TEST_F(MainWindowTest, CommandsAsActionsWithTheirStates) {
  auto action = [this](const char *name) { return Widget<QAction>(name); };
  EXPECT_TRUE(action("Open1")->isEnabled());
  EXPECT_TRUE(action("MergeHqcFiles")->isEnabled());
  EXPECT_EQ(action("Open1")->shortcut(), QKeySequence("F4"));
  EXPECT_TRUE(action("GenRep1")->isEnabled());
  EXPECT_EQ(action("GenRep1")->shortcut(), QKeySequence("F6"));
  EXPECT_FALSE(action("btnGenerateReport")->isEnabled());
  EXPECT_FALSE(action("btnActivateDB")->isVisible());
  EXPECT_FALSE(action("bttnBacthTivra")->isVisible());
  EXPECT_EQ(action("btnOpenFile")->toolTip().toStdString(), "Open files...  (F4)");

  // The model enables a command: the action follows.
  form.btnGenerateReport.SetEnabled(true);
  EXPECT_TRUE(action("btnGenerateReport")->isEnabled());

  // Triggering an action runs the model's handler.
  int runs = 0;
  form.About1.OnClick = [&](TControl *) { ++runs; };
  action("About1")->trigger();
  EXPECT_EQ(runs, 1);
}

TEST_F(MainWindowTest, UserActionsGoToTheModel) {
  // A check box click runs through the model's click.
  auto *scale = Widget<QCheckBox>("chbScale");
  ASSERT_FALSE(form.chbScale.Checked());
  scale->click();
  EXPECT_TRUE(form.chbScale.Checked());
  EXPECT_TRUE(scale->isChecked());

  // A combo choice changes the model's index and runs its change handler.
  auto *dim = Widget<QComboBox>("cmbDim");
  emit dim->activated(1);
  EXPECT_EQ(form.cmbDim.ItemIndex(), 1);
  EXPECT_EQ(form.edtDev.Text(), "2") << "the length settings were loaded";
  Settle();
  EXPECT_EQ(Widget<QSpinBox>("UpDown2")->value(), 2);

  // A step of a spin box is a click on the up-down.
  auto *tot = Widget<QSpinBox>("UpDown5");
  tot->stepBy(1);
  EXPECT_EQ(form.edtOutlierTot.Text(), "11");

  // Changing the page in the window changes the model's active page.
  window->MainPages()->setCurrentIndex(4);
  EXPECT_EQ(form.PageControl2.ActivePage(), &form.TabSheet4);
  // ... and the other way round.
  form.PageControl2.SetActivePage(&form.TabSheet7);
  EXPECT_EQ(window->MainPages()->currentIndex(), 0);

  // A click on a grid cell is the grid's click.
  auto *result = Widget<TGridView>("grdResult");
  emit result->clicked(result->model()->index(2, 1));
  EXPECT_EQ(form.ActiveGrid, &form.grdResult);
}

TEST_F(MainWindowTest, ChartsFollowTheirSeries) {
  auto *chart = Widget<TChartWidget>("Chart1");
  form.Chart1.Series(3)->AddXY(100, 2);
  form.Chart1.Series(3)->AddXY(200, -3);
  form.Chart1.LeftAxis.SetMinMax(-24, 24);
  form.Chart1.SetTitleText("Differens");
  Settle();
  EXPECT_EQ(chart->Chart()->title().toStdString(), "Differens");
  int points = 0;
  for (QAbstractSeries *s : chart->Chart()->series())
    if (auto *xy = qobject_cast<QXYSeries *>(s)) points += static_cast<int>(xy->count());
  EXPECT_EQ(points, 2);
  EXPECT_EQ(chart->FootText().toStdString(), form.Chart1.Foot);
}

TEST_F(MainWindowTest, ClosingTheWindowSavesTheSettings) {
  form.UpDown2.SetPosition(9);
  window->close();
  EXPECT_EQ(Stored("DiamDev"), "9");
}

// Every page of the three page controls comes to the front of its tab widget when the model
// activates it, the pages the screenshots below look at.
TEST_F(MainWindowTest, EveryPageComesToTheFront) {
  form.PageControl2.SetActivePage(&form.TabSheet5);
  for (const char *name : {"PageControl2", "PageControl1", "PageControl3"}) {
    TPageControl &pages = name == std::string("PageControl2") ? form.PageControl2
                          : name == std::string("PageControl1") ? form.PageControl1 : form.PageControl3;
    auto *tabs = name == std::string("PageControl2") ? window->MainPages() : Widget<QTabWidget>(name);
    ASSERT_NE(tabs, nullptr);
    for (size_t i = 0; i < pages.Pages.size(); ++i) {
      if (!pages.Pages[i]->TabVisible()) continue;
      pages.SetActivePage(pages.Pages[i]);
      Settle();
      EXPECT_EQ(tabs->currentIndex(), static_cast<int>(i)) << name << " " << pages.Pages[i]->Name;
      EXPECT_EQ(tabs->tabText(static_cast<int>(i)).toStdString(), pages.Pages[i]->Caption()) << pages.Pages[i]->Name;
    }
  }
}

// Not a check: with ARDOLIN_SCREENS_DIR set, saves a picture of every main page and of the
// pages of "Övrigt" for review (run under a real or virtual display).
TEST_F(MainWindowTest, Screenshots) {
  const char *dir = std::getenv("ARDOLIN_SCREENS_DIR");
  if (!dir || !*dir) GTEST_SKIP() << "ARDOLIN_SCREENS_DIR not set";
  QDir().mkpath(dir);
  window->resize(1192, 935);
  window->show();
  Wait(200);
  auto save = [&](const QString &name) {
    Wait(100);
    window->grab().save(QString(dir) + "/" + name + ".png");
  };
  for (size_t i = 0; i < form.PageControl2.Pages.size(); ++i) {
    form.PageControl2.SetActivePage(form.PageControl2.Pages[i]);
    save(QString("main-%1-%2").arg(i).arg(QString::fromStdString(form.PageControl2.Pages[i]->Name)));
  }
  for (size_t i = 0; i < form.PageControl1.Pages.size(); ++i) {
    form.PageControl1.SetActivePage(form.PageControl1.Pages[i]);
    save(QString("other-%1-%2").arg(i).arg(QString::fromStdString(form.PageControl1.Pages[i]->Name)));
  }
  form.PageControl2.SetActivePage(&form.TabSheet5);
  for (size_t i = 0; i < form.PageControl3.Pages.size(); ++i) {
    if (!form.PageControl3.Pages[i]->TabVisible()) continue;
    form.PageControl3.SetActivePage(form.PageControl3.Pages[i]);
    save(QString("result-%1-%2").arg(i).arg(QString::fromStdString(form.PageControl3.Pages[i]->Name)));
  }
  TAboutDialog about(form.frmAboutBox, window.get());
  about.show();
  Wait(200);
  about.grab().save(QString(dir) + "/about.png");
}

TEST_F(MainWindowTest, ACommandKeepsTheFolderAndDatabaseOfTheStatusBarAndTheLogKeepsItsLinesWhole) {
  auto *status = Widget<QLabel>("StatusBar1");
  ASSERT_NE(status, nullptr);
  // The folder and the database the status bar names stay until a command names others; a
  // command run from the menu or from the tool bar does not empty them.
  for (const char *kept : {"Aktuell databasfil: /tmp/ardolin.db", "Senaste katalog: /tmp/skog"})
    for (const char *action : {"Clearfiles1", "btnClearFiles"}) {
      form.StatusBar1.SetSimpleText(kept);
      Settle();
      auto *a = window->findChild<QAction *>(action);
      ASSERT_NE(a, nullptr) << action;
      a->setEnabled(true);
      form.FindControl(action)->SetEnabled(true);
      a->trigger();
      Settle();
      EXPECT_EQ(status->text().toStdString(), kept) << action;

      // The passing message of an earlier command goes, and the kept text shows again.
      form.StatusBar1.ShowPassingText("Excel-rapporten skrevs till /tmp/rapport.xlsx");
      window->statusBar()->showMessage("Utskriften avbröts.");
      Settle();
      a->trigger();
      Settle();
      EXPECT_EQ(status->text().toStdString(), kept) << action;
      EXPECT_EQ(window->statusBar()->currentMessage().toStdString(), "") << action;
    }
  // The log's tab-separated tables stay one line per row.
  auto *log = Widget<QPlainTextEdit>("MemoLog");
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->lineWrapMode(), QPlainTextEdit::NoWrap);
}
