// The progress dialog: a command that tells no count shows it at once, a question the command
// asks takes it away, and it comes back only when the work after the question takes long.
#include "app/qt/QtProgressView.h"

#include <QApplication>
#include <QProgressDialog>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include "support/QtTestApp.h"

namespace {

// The progress dialogs on the screen.
int ShownDialogs() {
  int shown = 0;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (qobject_cast<QProgressDialog *>(w) && w->isVisible()) ++shown;
  return shown;
}

TEST(QtProgressViewTest, AQuestionTakesTheDialogAwayUntilTheWorkAfterItTakesLong) {
  testsupport::EnsureQtApplication();
  QWidget window;
  window.show();
  TQtProgressView view(&window);
  view.Begin("Merging hqc files", 0);
  EXPECT_EQ(ShownDialogs(), 1);
  view.Pause();
  EXPECT_EQ(ShownDialogs(), 0);
  view.Step(0, "a.hqc"); // just after the answer
  EXPECT_EQ(ShownDialogs(), 0);
  QThread::msleep(350);
  view.Step(1, "b.hqc");
  EXPECT_EQ(ShownDialogs(), 1);
  view.End();
  EXPECT_EQ(ShownDialogs(), 0);
}

} // namespace
