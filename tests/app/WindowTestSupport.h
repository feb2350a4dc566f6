// The one QApplication of a test program, made by whichever test needs it first.
#pragma once
#include <QApplication>

inline QApplication &TestApplication() {
  static int argc = 1;
  static char name[] = "app_tests";
  static char *argv[] = {name, nullptr};
  static QApplication *app =
      QApplication::instance() ? static_cast<QApplication *>(QApplication::instance()) : new QApplication(argc, argv);
  return *app;
}
