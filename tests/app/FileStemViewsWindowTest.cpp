// The result views in the Qt window. Not a check: with ARDOLIN_SCREENS_DIR set, saves the stem
// profile of the first and the last stem of the sample file, the per-stem and per-file charts on
// a date axis and the top-root table, for review (run under a real or virtual display).
#include "WindowTestSupport.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QDir>

#include <cstdlib>

namespace {

class FileStemViewsWindowTest : public WindowTest {};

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
    window->grab().save(QString("%1/views-%2.png").arg(dir, name));
  };

  form.PageControl2.SetActivePage(&form.TabSheet5);
  form.PageControl3.SetActivePage(&form.TabSheet11);
  form.bttnBottomClick(nullptr);
  shot("profile-first");
  form.bttnTopClick(nullptr);
  shot("profile-last");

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
