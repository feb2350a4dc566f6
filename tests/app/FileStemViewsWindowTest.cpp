// The result views in the Qt window: the stem profile of the first and the last stem, the per-stem
// and per-file charts on a date axis or in running order, and the top-root table show what the
// model holds. With ARDOLIN_SCREENS_DIR set, the same views of the sample file are saved as
// pictures for review (run under a real or virtual display).
#include "WindowTestSupport.h"
#include "support/TestSupport.h"

#include "app/qt/GridView.h"

#include <QAction>
#include <QDateTimeAxis>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

#include <cstdlib>

namespace {

class FileStemViewsWindowTest : public WindowTest {
protected:
  // totals.ktr opened from the window, its stems in the period, the window at 1366 x 768.
  void OpenTotals() {
    dialogs.OpenAnswers.push_back({(testsupport::FixturesDir() / "totals.ktr").string()});
    Widget<QAction>("Open1")->trigger();
    Settle();
    form.DatePBegin.SetDate(EncodeDate(2000, 1, 1));
    form.chkBxLMachineClick(nullptr);
    window->resize(1366, 768);
  }
};

TEST_F(FileStemViewsWindowTest, TheViewsShowWhatTheModelHolds) {
  OpenTotals();

  // The stem profile of the first stem, then of the last (the file has three).
  form.PageControl2.SetActivePage(&form.TabSheet5);
  form.PageControl3.SetActivePage(&form.TabSheet11);
  form.bttnBottomClick(nullptr);
  ASSERT_GT(ModelPoints(form.Chart5), 0);
  ExpectShows(form.Chart5);
  const int firstPoints = DrawnPoints(*Widget<TChartWidget>("Chart5"));
  form.bttnTopClick(nullptr);
  ExpectShows(form.Chart5);
  EXPECT_NE(DrawnPoints(*Widget<TChartWidget>("Chart5")), firstPoints) << "the last stem has other logs";

  // Per stem and per file: on a date axis with the save dates, in running order without.
  const auto onDates = [this] {
    Settle();
    auto *w = Widget<TChartWidget>("Chart3");
    const auto axes = w->Chart()->axes(Qt::Horizontal);
    return !axes.empty() && qobject_cast<QDateTimeAxis *>(axes[0]) != nullptr;
  };
  form.PageControl2.SetActivePage(&form.TabSheet6);
  form.chbSaveDate.SetChecked(true);
  form.ShowResultsPerStem();
  ASSERT_GT(ModelPoints(form.Chart3), 0);
  ExpectShows(form.Chart3);
  EXPECT_TRUE(onDates());
  form.ShowResultsPerFile();
  ExpectShows(form.Chart3);
  EXPECT_TRUE(onDates());
  form.chbSaveDate.SetChecked(false);
  form.ShowResultsPerStem();
  ExpectShows(form.Chart3);
  EXPECT_FALSE(onDates());

  // The top-root table of the volume dimension.
  form.cmbDim.SetItemIndex(2);
  form.TabSheetTopButt.SetTabVisible(true);
  form.PageControl2.SetActivePage(&form.TabSheet5);
  form.PageControl3.SetActivePage(&form.TabSheetTopButt);
  form.ShowTopRootVolumes();
  Settle();
  QAbstractItemModel *table = Widget<TGridView>("grdTopButtVol")->model();
  ASSERT_GT(form.grdTopButtVol.RowCount(), 1);
  EXPECT_EQ(table->rowCount(), form.grdTopButtVol.RowCount());
  for (int c = 0; c < form.grdTopButtVol.ColCount(); ++c)
    EXPECT_EQ(table->data(table->index(1, c)).toString().toStdString(), form.grdTopButtVol.Cell(c, 1)) << "column " << c;
}

// The counter above the stem profile reads "[1] av 3" (English "of"): the shown stem's number,
// the caption, then the count of the period (totals.ktr has three stems), left to right and whole
// at 1366 x 768.
TEST_F(FileStemViewsWindowTest, TheCounterReadsTheStemThenOfThenTheCount) {
  OpenTotals();
  window->show();
  form.PageControl2.SetActivePage(&form.TabSheet5);
  form.PageControl3.SetActivePage(&form.TabSheet11);
  // Right after the open no stem and no count is shown, and so no "av" between them.
  Wait(50);
  EXPECT_TRUE(Widget<QLabel>("stmNrLabel")->text().isEmpty());
  EXPECT_FALSE(Widget<QLabel>("lblStmOf")->isVisible());
  form.bttnUpClick(nullptr);
  for (bool swedish : {true, false}) {
    if (!swedish) Widget<QAction>("Language1")->trigger();
    Wait(50);
    const char *language = swedish ? "Swedish" : "English";
    auto *number = Widget<QLineEdit>("stamnrEdit");
    auto *of = Widget<QLabel>("lblStmOf");
    auto *count = Widget<QLabel>("stmNrLabel");
    EXPECT_EQ(number->text().toStdString(), "1") << language;
    EXPECT_EQ(of->text().toStdString(), swedish ? "av" : "of") << language;
    EXPECT_EQ(count->text().toStdString(), "3") << language;
    // Each part as wide as its text needs (the box's text with its frame and margins).
    const std::pair<QWidget *, int> parts[] = {
        {number, number->fontMetrics().horizontalAdvance(number->text()) + 8},
        {of, of->sizeHint().width()},
        {count, count->sizeHint().width()}};
    QWidget *panel = Widget<QWidget>("Panel5");
    int right = -1;
    for (const auto &[w, needed] : parts) {
      const std::string name = w->objectName().toStdString() + " (" + language + ")";
      ASSERT_TRUE(w->isVisible()) << name;
      const int left = w->mapTo(panel, QPoint(0, 0)).x();
      EXPECT_GT(left, right) << name << " stands after the one before it";
      EXPECT_GE(w->width(), needed) << name << " is cut";
      right = left + w->width() - 1;
    }
  }
}

TEST_F(FileStemViewsWindowTest, Screenshots) {
  const char *dir = std::getenv("ARDOLIN_SCREENS_DIR");
  if (!dir || !*dir) GTEST_SKIP() << "ARDOLIN_SCREENS_DIR not set";
  ARDOLIN_SKIP_WITHOUT_SAMPLES();
  QDir().mkpath(dir);
  dialogs.OpenAnswers.push_back({(testsupport::SamplesDir() / "ktr_Komatsu931_MaxiXplorer_3_10_2_201705.ktr").string()});
  Widget<QAction>("Open1")->trigger();
  Settle();
  form.DatePBegin.SetDate(EncodeDate(2000, 1, 1));
  form.chkBxLMachineClick(nullptr);
  window->resize(1366, 768);
  window->show();
  auto shot = [&](const char *name) {
    Wait(300);
    EXPECT_TRUE(window->grab().save(QString("%1/views-%2.png").arg(dir, name))) << name;
  };

  form.PageControl2.SetActivePage(&form.TabSheet5);
  form.PageControl3.SetActivePage(&form.TabSheet11);
  shot("profile-after-open");
  form.bttnBottomClick(nullptr);
  shot("profile-first");
  form.bttnTopClick(nullptr);
  shot("profile-last");
  Widget<QAction>("Language1")->trigger();
  shot("profile-last-en");
  Widget<QAction>("Language1")->trigger();

  form.PageControl2.SetActivePage(&form.TabSheet6);
  form.chbSaveDate.SetChecked(true);
  form.ShowResultsPerStem();
  shot("per-stem-dates");
  form.ShowResultsPerFile();
  shot("per-file-dates");
  form.chbSaveDate.SetChecked(false);
  form.ShowResultsPerStem();
  shot("per-stem-running");

  form.cmbDim.SetItemIndex(2);
  form.TabSheetTopButt.SetTabVisible(true);
  form.PageControl2.SetActivePage(&form.TabSheet5);
  form.PageControl3.SetActivePage(&form.TabSheetTopButt);
  form.ShowTopRootVolumes();
  shot("top-root");
}

} // namespace
