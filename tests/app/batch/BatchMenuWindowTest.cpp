// The batch runs in the Qt window: both sit in the file menu under the model's captions, and
// choosing one runs the model's command.
#include "app/WindowTestSupport.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include <cstdlib>

namespace {

class BatchMenuWindowTest : public WindowTest {};

TEST_F(BatchMenuWindowTest, FileMenuHoldsBothRuns) {
  QMenu *file = Widget<QMenu>("File1");
  ASSERT_NE(file, nullptr);
  QStringList names;
  for (QAction *a : file->actions()) names << a->objectName();
  ASSERT_GE(names.size(), 2);
  EXPECT_EQ(names.mid(names.size() - 2), (QStringList{"BatchPerFile1", "BatchPerHarvester1"})) << names.join(" ").toStdString();
  QAction *perFile = file->actions()[names.size() - 2];
  EXPECT_EQ(perFile->text().toStdString(), form.BatchPerFile1.Caption());
  EXPECT_TRUE(perFile->isEnabled());
  EXPECT_FALSE(Widget<QAction>("bttnBatch")->isVisible());

  dialogs.InputAnswers = {"\x1b"};
  perFile->trigger();
  EXPECT_EQ(dialogs.MessageTexts().size(), 1u);
  EXPECT_FALSE(form.BatchMode);

  // The open menu, to look at: ARDOLIN_SCREENS_DIR names the folder.
  const char *dir = std::getenv("ARDOLIN_SCREENS_DIR");
  if (dir && *dir) {
    QDir().mkpath(dir);
    window->resize(1192, 935);
    window->show();
    Wait(200);
    file->popup(window->mapToGlobal(QPoint(40, window->menuBar()->height())));
    Wait(300);
    window->screen()->grabWindow(0).save(QString(dir) + "/file-menu.png");
    file->hide();
  }
}

} // namespace
