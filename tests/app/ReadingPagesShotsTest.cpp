// Not a check: with ARDOLIN_SCREENS_DIR set and a window manager on the display, opens nine
// copies of the sample file, runs a report and saves the whole screen (frame and title bar
// included) of the pages a user reads: grids, charts, the stem profile and the file list, in both
// languages. Skips without the sample file or without ImageMagick's "import".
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
  if (testsupport::SamplesDir().empty() || !fs::exists(sample)) GTEST_SKIP() << "no sample file";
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

} // namespace
