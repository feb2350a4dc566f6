// HQC files opened from the Qt window: the log memo, the calibration grids and the caliper-and-
// tape control grids show what the readers wrote.
#include "WindowTestSupport.h"
#include "app/FormMain.h"
#include "app/qt/GridView.h"
#include "app/qt/MainWindow.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>

#include <cstdlib>

namespace fs = std::filesystem;

namespace {

class HqcWindowTest : public WindowTest {
protected:
  void OpenFromTheWindow(const std::vector<fs::path> &files) {
    std::vector<std::string> names;
    for (const fs::path &p : files) names.push_back(p.string());
    dialogs.OpenAnswers.push_back(names);
    Widget<QAction>("Open1")->trigger();
    QApplication::processEvents();
  }
  // The 2.1 sample when present, and the 3.1 document with calibrations and controls.
  std::vector<fs::path> Files() const {
    std::vector<fs::path> files;
    if (!testsupport::SamplesDir().empty()) files.push_back(testsupport::SamplesDir() / "HQC_V0201_Vimek_ForesterH70.hqc");
    files.push_back(HqcFixture("v31_three_measurers.hqc"));
    return files;
  }
};

} // namespace

TEST_F(HqcWindowTest, TheWindowShowsWhatTheReadersWrote) {
  OpenFromTheWindow({HqcFixture("v31_three_measurers.hqc")});
  QAbstractItemModel *length = Widget<TGridView>("sgLengthCalibration")->model();
  EXPECT_EQ(length->data(length->index(1, 0)).toString().toStdString(), "2024-01-02");
  QAbstractItemModel *diam = Widget<TGridView>("sgDiamCalibration")->model();
  EXPECT_EQ(diam->data(diam->index(1, 15)).toString().toStdString(), "-1");
  // One row per control date, seven controls kept.
  QAbstractItemModel *controls = Widget<TGridView>("sgControlsCaliperTape")->model();
  EXPECT_EQ(controls->data(controls->index(7, 0)).toString().toStdString(), "2024-01-17");
  EXPECT_EQ(controls->data(controls->index(8, 0)).toString().toStdString(), "");
  QAbstractItemModel *caliper = Widget<TGridView>("sgCaliperControl")->model();
  EXPECT_EQ(caliper->data(caliper->index(1, 1)).toString().toStdString(), "10.50");
  EXPECT_EQ(caliper->data(caliper->index(1, 2)).toString().toStdString(), "10.0");
  EXPECT_NE(Widget<QPlainTextEdit>("MemoLog")->toPlainText().toStdString().find("Kalibrerings-logg längd"),
            std::string::npos);
}

// Not a check: with ARDOLIN_SCREENS_DIR set, saves the log, the calibration grids and the
// caliper-and-tape controls after opening the HQC files, in Swedish and in English.
TEST_F(HqcWindowTest, Screenshots) {
  const char *dir = std::getenv("ARDOLIN_SCREENS_DIR");
  if (!dir || !*dir) GTEST_SKIP() << "ARDOLIN_SCREENS_DIR not set";
  QDir().mkpath(dir);
  window->resize(1192, 935);
  window->show();
  form.PageControl2.SetActivePage(&form.TabSheet4);
  for (const char *language : {"sv", "en"}) {
    // The readers write their headings in the language the settings hold.
    form.SaveSettings();
    form.Clearfiles1Click(&form.Clearfiles1);
    OpenFromTheWindow(Files());
    Wait(300);
    struct Shot {
      const char *name;
      TTabSheet *page;
    } shots[] = {{"log", &form.TabSheet13}, {"calibration", &form.TabSheet17}, {"controls", &form.TabSheet18},
                 {"errors", &form.TabSheet12}, {"files", &form.TabSheet1}};
    for (const Shot &s : shots) {
      form.PageControl1.SetActivePage(s.page);
      Wait(150);
      window->grab().save(QString("%1/hqc-%2-%3.png").arg(dir, language, s.name));
    }
    form.Language1.Click();
  }
}
