// The overview pages in the Qt window: the marks drawn from the model's cell styles, and (with
// ARDOLIN_SCREENS_DIR set) pictures of both pages and of the alarm chart after a click.
#include "WindowTestSupport.h"
#include "app/qt/GridView.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QColor>
#include <QDir>
#include <QFont>

#include <cstdlib>

namespace fs = std::filesystem;

namespace {

class OverviewWindowTest : public WindowTest {
protected:
  void Open(const fs::path &file) {
    dialogs.OpenAnswers.push_back({file.string()});
    Widget<QAction>("Open1")->trigger();
    QApplication::processEvents();
  }
};

} // namespace

TEST_F(OverviewWindowTest, MarksAreDrawnFromTheModel) {
  Open(testsupport::FixturesDir() / "fourteen_months.ktr");
  form.btnAlarmClick(&form.btnAlarm);
  Settle();
  QAbstractItemModel *summary = Widget<TGridView>("grdSummary")->model();
  // February 2024: a mean difference of 7 mm is beyond the red level; July 2023: 0 is not judged.
  EXPECT_EQ(summary->data(summary->index(1, 4), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
  EXPECT_TRUE(summary->data(summary->index(1, 4), Qt::FontRole).value<QFont>().underline());
  EXPECT_FALSE(summary->data(summary->index(1, 11), Qt::ForegroundRole).isValid());
}

// A click on a row of the alarm list draws that row over the periods in the alarm chart.
TEST_F(OverviewWindowTest, AClickOnTheAlarmListDrawsItsChart) {
  Open(testsupport::FixturesDir() / "fourteen_months.ktr");
  form.chkBxLMachineClick(&form.chkBxLMachine);
  form.btnAlarmClick(&form.btnAlarm);
  form.PageControl2.SetActivePage(&form.TabSheet8);
  Settle();
  EXPECT_EQ(window->MainPages()->currentIndex(), 1);
  const std::string before = form.Chart4.TitleText();
  form.grdAlarm.UserClick(4, 3);
  ASSERT_GT(ModelPoints(form.Chart4), 0);
  EXPECT_NE(form.Chart4.TitleText(), before);
  ExpectShows(form.Chart4);
}

TEST_F(OverviewWindowTest, Screenshots) {
  const char *dir = std::getenv("ARDOLIN_SCREENS_DIR");
  if (!dir || !*dir) GTEST_SKIP() << "ARDOLIN_SCREENS_DIR not set";
  QDir().mkpath(dir);
  const fs::path samples = testsupport::SamplesDir();
  Open(samples.empty() ? testsupport::FixturesDir() / "fourteen_months.ktr"
                       : samples / "ktr_Komatsu931_MaxiXplorer_3_10_2_201705.ktr");
  // As the report does: the selection from the check list, then the overview.
  form.chkBxLMachineClick(&form.chkBxLMachine);
  form.btnAlarmClick(&form.btnAlarm);
  window->resize(1192, 935);
  window->show();
  Wait(300);
  form.PageControl2.SetActivePage(&form.TabSheet7);
  Wait(200);
  window->grab().save(QString(dir) + "/overview-summary.png");
  form.PageControl2.SetActivePage(&form.TabSheet8);
  Wait(200);
  window->grab().save(QString(dir) + "/overview-alarm.png");
  form.grdAlarm.UserClick(4, 3);
  Wait(300);
  window->grab().save(QString(dir) + "/overview-alarm-chart.png");
  window->resize(1366, 768);
  Wait(300);
  window->grab().save(QString(dir) + "/overview-alarm-chart-1366.png");
}
