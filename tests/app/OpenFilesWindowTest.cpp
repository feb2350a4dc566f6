// Opening files and switching the language from the Qt window: what the window shows after the
// commands, and that a failing handler is reported instead of ending the program.
#include "WindowTestSupport.h"
#include "app/FormMain.h"
#include "app/qt/GridView.h"
#include "app/qt/MainWindow.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <cstdlib>

namespace fs = std::filesystem;

namespace {

class OpenFilesWindowTest : public WindowTest {
protected:
  // The files as the window's F4 action opens them.
  void OpenFromTheWindow(const std::vector<fs::path> &files) {
    // The names are queued as the dialog answer before the action is triggered, so the open
    // handler finds them when it asks which files to open.
    std::vector<std::string> names;
    for (const fs::path &p : files) names.push_back(p.string());
    dialogs.OpenAnswers.push_back(names);
    Widget<QAction>("Open1")->trigger();
    // Lets queued widget updates run before the tests read the window.
    QApplication::processEvents();
  }
  // Returns one file either way: the named sample when a samples directory is set, otherwise the
  // small fixture.
  std::vector<fs::path> SampleOrFixture() const {
    const fs::path samples = testsupport::SamplesDir();
    if (!samples.empty()) return {samples / "ktr_Komatsu931_MaxiXplorer_3_10_2_201705.ktr"};
    return {testsupport::FixturesDir() / "operators.ktr"};
  }

};

} // namespace

TEST_F(OpenFilesWindowTest, TheWindowShowsTheOpenedFilesInBothLanguages) {
  const std::vector<fs::path> files = SampleOrFixture();
  OpenFromTheWindow(files);
  // Asserted rather than expected, because the checks below index files[0] and the first list row.
  ASSERT_EQ(form.MainKtrFun.HighFile(), 1);

  QAbstractItemModel *list = Widget<TGridView>("grdKtrFile")->model();
  // With one opened file the grid has 3 rows, and the path is in row 1; after clearing, 2 rows
  // remain, so two rows do not belong to files.
  EXPECT_EQ(list->rowCount(), 3);
  EXPECT_EQ(list->data(list->index(1, 0)).toString().toStdString(), files[0].string());
  auto *checks = Widget<QListWidget>("chkBxLMachine");
  ASSERT_EQ(checks->count(), 1);
  EXPECT_EQ(checks->item(0)->text().toStdString(), files[0].filename().string());
  EXPECT_EQ(checks->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(Widget<QLabel>("LblChkBxL")->text().toStdString(), "Filnamn:");
  auto *operators = Widget<QComboBox>("CmbOperator");
  // The window combo must mirror the form's item count, not a fixed number.
  EXPECT_EQ(operators->count(), form.CmbOperator.Count());
  EXPECT_EQ(operators->currentText().toStdString(), "Alla");
  EXPECT_TRUE(Widget<QAction>("btnGenerateReport")->isEnabled());
  EXPECT_GT(Widget<QPlainTextEdit>("MemoErrorLog")->toPlainText().size(), 0);

  // Language: captions, combo items and grid headers change in the window too.
  auto *other = Widget<QTabWidget>("PageControl1");
  // Before the switch the tab still shows the Swedish caption.
  EXPECT_EQ(other->tabText(8).toStdString(), "Kontroll klave och måttband");
  Widget<QAction>("Language1")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(window->MainPages()->tabText(4).toStdString(), "Other");
  EXPECT_EQ(other->tabText(8).toStdString(), form.TabSheet18.Caption());
  EXPECT_NE(form.TabSheet18.Caption(), "Kontroll klave och måttband");
  EXPECT_EQ(Widget<QComboBox>("cmbDim")->itemText(1).toStdString(), form.cmbDim.Item(1));
  QAbstractItemModel *controls = Widget<TGridView>("sgControlsCaliperTape")->model();
  EXPECT_EQ(controls->data(controls->index(0, 0)).toString().toStdString(), "Date");
  // A second trigger switches back, and the grid header returns to Swedish, so the action toggles
  // between the two languages.
  Widget<QAction>("Language1")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(controls->data(controls->index(0, 0)).toString().toStdString(), "Datum");

  // "Clear files" from the window.
  Widget<QAction>("btnClearFiles")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(checks->count(), 0);
  EXPECT_EQ(list->rowCount(), 2);
}

TEST_F(OpenFilesWindowTest, AFailingHandlerIsShownAndTheWindowGoesOn) {
  // A value that is not an integer makes the language handler fail when it reads the numbers.
  form.edtDev.SetText("many");
  Widget<QAction>("Language1")->trigger(); // the language texts read the numbers
  ASSERT_FALSE(dialogs.MessageTexts().empty());
  EXPECT_EQ(dialogs.MessageTexts().back(), "The field \"Avvikelse +/-\": 'many' is not a valid integer value");
  // The cursor is back to the default after the failure, so the window does not stay busy.
  EXPECT_EQ(Screen().Cursor(), TCursor::crDefault);
}

// Not a check: with ARDOLIN_SCREENS_DIR set, saves the window after opening the sample file, in
// Swedish and in English, for review (run under a real or virtual display).
TEST_F(OpenFilesWindowTest, Screenshots) {
  const char *dir = std::getenv("ARDOLIN_SCREENS_DIR");
  // Skips when the variable is unset or empty.
  if (!dir || !*dir) GTEST_SKIP() << "ARDOLIN_SCREENS_DIR not set";
  QDir().mkpath(dir);
  OpenFromTheWindow(SampleOrFixture());
  // A fixed size gives every image the same dimensions.
  window->resize(1192, 935);
  window->show();
  // Gives the shown window time to paint before the first grab.
  Wait(300);
  struct Shot {
    const char *name;
    TPageControl *pages;
    TTabSheet *page;
  } shots[] = {{"files", &form.PageControl1, &form.TabSheet1},  {"log", &form.PageControl1, &form.TabSheet13},
               {"errors", &form.PageControl1, &form.TabSheet12}, {"controls", &form.PageControl1, &form.TabSheet18},
               {"settings", &form.PageControl1, &form.TabSheet3}, {"data", &form.PageControl1, &form.TabSheet2}};
  // The page shots are taken with TabSheet4 active in the second page control.
  form.PageControl2.SetActivePage(&form.TabSheet4);
  for (const char *language : {"sv", "en"}) {
    for (const Shot &s : shots) {
      s.pages->SetActivePage(s.page);
      Wait(150);
      window->grab().save(QString("%1/open-%2-%3.png").arg(dir, language, s.name));
    }
    // The results image is taken on TabSheet5, then TabSheet4 is restored for the next language's
    // page shots.
    form.PageControl2.SetActivePage(&form.TabSheet5);
    Wait(150);
    window->grab().save(QString("%1/open-%2-results.png").arg(dir, language));
    form.PageControl2.SetActivePage(&form.TabSheet4);
    // Toggles the language for the second pass; 6 page shots plus the results shot make 7 images
    // per language, 14 in all.
    form.Language1.Click();
  }
}
