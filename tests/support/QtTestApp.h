// The one QApplication of a Qt test program, made on first use, offscreen unless the caller set
// a platform.
#pragma once
#include <QApplication>

namespace testsupport {

inline void EnsureQtApplication() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char arg0[] = "app_qt_tests";
  static char *argv[] = {arg0, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

} // namespace testsupport
