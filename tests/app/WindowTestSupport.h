// Window tests: the one QApplication of a test program and a fixture that builds the Qt window
// over a started form model.
#pragma once
#include "FormTestSupport.h"
#include "app/FormMain.h"
#include "app/qt/ChartWidget.h"
#include "app/qt/MainWindow.h"

#include <QApplication>
#include <QAreaSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QElapsedTimer>
#include <QLineSeries>
#include <QXYSeries>

#include <memory>
#include <stdexcept>
#include <string>

// Made by whichever test needs it first.
inline QApplication &TestApplication() {
  static int argc = 1;
  static char name[] = "app_tests";
  static char *argv[] = {name, nullptr};
  static QApplication *app =
      QApplication::instance() ? static_cast<QApplication *>(QApplication::instance()) : new QApplication(argc, argv);
  return *app;
}

// The points a chart widget draws, over all its series: bars over categories by their values,
// bars on a value axis by the outline of their areas.
inline int DrawnPoints(const TChartWidget &w) {
  int n = 0;
  for (QAbstractSeries *s : w.Chart()->series()) {
    if (auto *xy = qobject_cast<QXYSeries *>(s)) n += static_cast<int>(xy->count());
    else if (auto *area = qobject_cast<QAreaSeries *>(s)) n += static_cast<int>(area->upperSeries()->count());
    else if (auto *bars = qobject_cast<QBarSeries *>(s))
      for (QBarSet *set : bars->barSets()) n += static_cast<int>(set->count());
  }
  return n;
}

// The points of all series of a chart of the form model.
inline int ModelPoints(const TChart &c) {
  int n = 0;
  for (int i = 0; i < c.SeriesCount(); ++i) n += c.Series(i)->Count();
  return n;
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
  // A widget the window must have: a missing one fails the test here, before a caller uses it.
  template <class T> T *Widget(const char *name) {
    T *w = window->findChild<T *>(name);
    if (!w) throw std::runtime_error(std::string("the window has no widget ") + name);
    return w;
  }

  // The window shows a chart of the model: its title, and points exactly when the model has some.
  void ExpectShows(const TChart &chart) {
    Settle();
    auto *w = Widget<TChartWidget>(chart.Name.c_str());
    if (!w) return;
    EXPECT_EQ(w->Chart()->title().toStdString(), chart.TitleText()) << chart.Name;
    EXPECT_EQ(DrawnPoints(*w) > 0, ModelPoints(chart) > 0)
        << chart.Name << ": " << DrawnPoints(*w) << " points drawn of " << ModelPoints(chart);
  }

  TFormMain form;
  std::unique_ptr<TMainWindow> window;
};
