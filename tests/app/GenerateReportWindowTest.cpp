// "Generate report" from the Qt window: the action runs the form model's handler, and the window
// shows what the run enabled and named.
#include "WindowTestSupport.h"
#include "app/qt/GridView.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTabWidget>

#include <cstdlib>

namespace fs = std::filesystem;

namespace {

class GenerateReportWindowTest : public WindowTest {
protected:
  void OpenAndReport(const fs::path &file) {
    dialogs.OpenAnswers.push_back({file.string()});
    Widget<QAction>("Open1")->trigger();
    Widget<QAction>("btnGenerateReport")->trigger();
    Settle();
  }
  static fs::path Volumes() {
    return (fs::path(ARDOLIN_FIXTURES_DIR) / ".." / ".." / "analysis" / "fixtures" / "volumes.ktr").lexically_normal();
  }
};

} // namespace

TEST_F(GenerateReportWindowTest, TheToolButtonRunsTheReport) {
  form.chbTopButt.SetChecked(true);
  OpenAndReport(Volumes());
  EXPECT_TRUE(dialogs.MessageTexts().empty());
  EXPECT_NEAR(form.MainKtrFun.FileIDs.at(1).stm.at(0).Log.at(1).CtrVol, 246.72, 0.01);
  EXPECT_TRUE(Widget<QAbstractButton>("bttnUp")->isEnabled());
  QAbstractItemModel *data = Widget<TGridView>("grdData")->model();
  EXPECT_EQ(data->data(data->index(0, 11)).toString().toStdString(), "Var270_t1");
  EXPECT_TRUE(Widget<QTabWidget>("PageControl3")->isTabVisible(4)) << "Topp-rot";
}

// After a report the data grid's headers and the result totals' labels in the window follow the
// language.
TEST_F(GenerateReportWindowTest, TheReportsPagesFollowTheLanguage) {
  OpenAndReport(Volumes());
  QAbstractItemModel *data = Widget<TGridView>("grdData")->model();
  QAbstractItemModel *result = Widget<TGridView>("grdResult")->model();
  const auto header = [&](int c) { return data->data(data->index(0, c)).toString().toStdString(); };
  const std::string swedishLabel = result->data(result->index(0, 0)).toString().toStdString();
  const std::string swedishHeader = header(1);
  EXPECT_NE(swedishLabel.find("Total medeldifferens"), std::string::npos);
  form.Language1.Click();
  Settle();
  EXPECT_NE(result->data(result->index(0, 0)).toString().toStdString().find("Total mean difference"), std::string::npos);
  EXPECT_NE(header(1), swedishHeader);
  for (int c = 0; c < form.grdData.ColCount(); ++c) EXPECT_EQ(header(c), form.grdData.Cell(c, 0)) << "column " << c;
}

// Not a check: with ARDOLIN_SCREENS_DIR set, saves the data page after a report on the sample
// file, in Swedish and in English, for review (run under a real or virtual display).
TEST_F(GenerateReportWindowTest, Screenshots) {
  const char *dir = std::getenv("ARDOLIN_SCREENS_DIR");
  if (!dir || !*dir) GTEST_SKIP() << "ARDOLIN_SCREENS_DIR not set";
  QDir().mkpath(dir);
  const fs::path samples = testsupport::SamplesDir();
  OpenAndReport(samples.empty() ? Volumes() : samples / "ktr_Komatsu931_MaxiXplorer_3_10_2_201705.ktr");
  window->resize(1192, 935);
  window->show();
  form.PageControl2.SetActivePage(&form.TabSheet4);
  form.PageControl1.SetActivePage(&form.TabSheet2);
  for (const char *language : {"sv", "en"}) {
    Wait(200);
    window->grab().save(QString("%1/report-%2-data.png").arg(dir, language));
    form.PageControl2.SetActivePage(&form.TabSheet5);
    Wait(200);
    window->grab().save(QString("%1/report-%2-results.png").arg(dir, language));
    form.PageControl2.SetActivePage(&form.TabSheet4);
    form.Language1.Click();
  }
}
