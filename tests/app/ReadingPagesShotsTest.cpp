// Not a check: with ARDOLIN_SCREENS_DIR set and a window manager on the display, opens nine
// copies of the sample file, runs a report and saves the whole screen (frame and title bar
// included) of the pages a user reads: grids, charts, the stem profile and the file list, in both
// languages; then, as a user changes the files, one set opened and reported, cleared, another
// opened. Skips without the sample files or without ImageMagick's "import".
#include "WindowTestSupport.h"
#include "app/qt/QtOutputService.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class ReadingPagesShotsTest : public WindowTest {};

TEST_F(ReadingPagesShotsTest, PagesToLookAt) {
  const char *dir = std::getenv("ARDOLIN_SCREENS_DIR");
  if (!dir || !*dir) GTEST_SKIP() << "ARDOLIN_SCREENS_DIR not set";
  if (QStandardPaths::findExecutable("import").isEmpty()) GTEST_SKIP() << "import (ImageMagick) is not installed";
  const fs::path sample = testsupport::SamplesDir() / "ktr_Komatsu931_MaxiXplorer_3_10_2_201705.ktr";
  if (testsupport::SamplesDir().empty() || !fs::exists(sample)) GTEST_SKIP() << "pictures of a real harvester file: ../shared/samples is absent";
  QDir().mkpath(dir);
  testsupport::TempDir tmp;
  std::vector<std::string> files;
  for (int i = 1; i <= 9; ++i) {
    const fs::path copy = tmp.path() / ("ktr_Komatsu931_MaxiXplorer_3_10_2_2017050" + std::to_string(i) + ".ktr");
    fs::copy_file(sample, copy);
    files.push_back(copy.string());
  }
  window->show();
  Wait(500);
  dialogs.OpenAnswers.push_back(files);
  form.Open1Click(&form.Open1);
  form.Button1Click(&form.Button1);
  const QString size = QString::fromLocal8Bit(std::getenv("ARDOLIN_SCREENS_TAG") ? std::getenv("ARDOLIN_SCREENS_TAG") : "");
  auto shoot = [&](const QString &name) {
    Wait(400);
    QProcess::execute("import", {"-window", "root", QString(dir) + "/" + size + name + ".png"});
  };
  for (bool english : {false, true}) {
    if (english == form.SwedishLanguage) {
      form.Language1Click(&form.Language1);
      form.SaveSettings();
      form.Button1Click(&form.Button1);
    }
    const QString lang = english ? "en-" : "sv-";
    form.PageControl2.SetActivePage(&form.TabSheet5);
    for (TTabSheet *page : {&form.TabSheet9, &form.TabSheet10, &form.TabSheet11}) {
      form.PageControl3.SetActivePage(page);
      shoot(lang + "results-" + QString::fromStdString(page->Name));
    }
    form.chbPerStam.SetChecked(false);
    form.PageControl2.SetActivePage(&form.TabSheet6);
    form.Button1Click(&form.Button1);
    shoot(lang + "perfile");
    form.chbPerStam.SetChecked(true);
    form.Button1Click(&form.Button1);
    shoot(lang + "perstem");
    form.PageControl2.SetActivePage(&form.TabSheet4);
    for (TTabSheet *page : {&form.TabSheet1, &form.TabSheet2}) {
      form.PageControl1.SetActivePage(page);
      shoot(lang + "other-" + QString::fromStdString(page->Name));
    }
    // The printouts of the same results, as PDF files beside the pictures.
    TQtOutputService output;
    TOutputServiceScope scope(output);
    output.SetPdfFile(QFile::encodeName(QString(dir) + "/" + size + lang + "print-results.pdf").toStdString());
    form.PrintResult1.Click();
    output.SetPdfFile(QFile::encodeName(QString(dir) + "/" + size + lang + "print-data-results.pdf").toStdString());
    form.PrintDataResults1.Click();
  }
}

// The pages a report fills, after a report on the sample files, after "Clear files" and after
// opening other files without a report: the last two show nothing of the first report.
TEST_F(ReadingPagesShotsTest, OpenReportClearOpenToLookAt) {
  const char *dir = std::getenv("ARDOLIN_SCREENS_DIR");
  if (!dir || !*dir) GTEST_SKIP() << "ARDOLIN_SCREENS_DIR not set";
  if (QStandardPaths::findExecutable("import").isEmpty()) GTEST_SKIP() << "import (ImageMagick) is not installed";
  const fs::path samples = testsupport::SamplesDir();
  if (samples.empty()) GTEST_SKIP() << "pictures of the real harvester files: ../shared/samples is absent";
  const std::vector<std::string> first = {(samples / "ktr_Komatsu931_MaxiXplorer_3_10_2_201705.ktr").string(),
                                          (samples / "HQC_V0201_Vimek_ForesterH70.hqc").string()};
  const std::vector<std::string> second = {
      (testsupport::FixturesDir() / "fourteen_months.ktr").lexically_normal().string(),
      (testsupport::FixturesDir() / ".." / ".." / "analysis" / "fixtures" / "views.ktr").lexically_normal().string()};
  QDir().mkpath(dir);
  const QString size = QString::fromLocal8Bit(std::getenv("ARDOLIN_SCREENS_TAG") ? std::getenv("ARDOLIN_SCREENS_TAG") : "");
  window->show();
  Wait(500);
  auto shootPages = [&](const QString &name) {
    const std::vector<std::pair<TTabSheet *, TTabSheet *>> pages = {{&form.TabSheet5, &form.TabSheet9},
                                                                     {&form.TabSheet5, &form.TabSheet11},
                                                                     {&form.TabSheet7, nullptr},
                                                                     {&form.TabSheet4, &form.TabSheet2}};
    for (const auto &[main, inner] : pages) {
      form.PageControl2.SetActivePage(main);
      if (inner == &form.TabSheet2) form.PageControl1.SetActivePage(inner);
      else if (inner) form.PageControl3.SetActivePage(inner);
      Wait(400);
      const QString page = QString::fromStdString((inner ? inner : main)->Name);
      QProcess::execute("import", {"-window", "root", QString(dir) + "/" + size + name + "-" + page + ".png"});
    }
  };
  for (bool english : {false, true}) {
    if (english == form.SwedishLanguage) form.Language1Click(&form.Language1);
    const QString lang = english ? "en-" : "sv-";
    form.Clearfiles1Click(&form.Clearfiles1);
    dialogs.OpenAnswers.push_back(first);
    form.Open1Click(&form.Open1);
    form.Button1Click(&form.Button1);
    shootPages(lang + "1-reported");
    form.Clearfiles1Click(&form.Clearfiles1);
    shootPages(lang + "2-cleared");
    dialogs.OpenAnswers.push_back(second);
    form.Open1Click(&form.Open1);
    shootPages(lang + "3-opened");
  }
}

} // namespace
