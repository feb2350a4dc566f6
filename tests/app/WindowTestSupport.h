// Window tests: the one QApplication of a test program and a fixture that builds the Qt window
// over a started form model.
#pragma once
#include "FormTestSupport.h"
#include "app/FormMain.h"
#include "app/qt/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>

#include <memory>

// Made by whichever test needs it first.
inline QApplication &TestApplication() {
  static int argc = 1;
  static char name[] = "app_tests";
  static char *argv[] = {name, nullptr};
  static QApplication *app =
      QApplication::instance() ? static_cast<QApplication *>(QApplication::instance()) : new QApplication(argc, argv);
  return *app;
}

class WindowTest : public FormTest {
protected:
  WindowTest() {
    TestApplication();
    ProgramStart(form);
    window = std::make_unique<TMainWindow>(form);
  }
  ~WindowTest() override { window.reset(); }
  // Lets the views catch up with a burst of model changes.
  static void Settle() { QApplication::processEvents(); }
  static void Wait(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  template <class T> T *Widget(const char *name) {
    T *w = window->findChild<T *>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  TFormMain form;
  std::unique_ptr<TMainWindow> window;
};
