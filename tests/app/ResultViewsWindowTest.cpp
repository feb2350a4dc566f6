// The result page in the Qt window after the result views ran over an opened file: the charts
// draw their series with the marks the model asks for, and (with ARDOLIN_SCREENS_DIR set) the
// result pages are saved as pictures for a look in both languages and every dimension.
#include "WindowTestSupport.h"
#include "app/qt/ChartWidget.h"
#include "core/ClassDeviation.h"
#include "core/LogErrors.h"
#include "core/Numbers.h"
#include "support/TestSupport.h"

#include <set>
#include <tuple>
#include <QAreaSeries>
#include <QChart>
#include <QDateTimeAxis>
#include <QDir>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTabWidget>
#include <QValueAxis>

#include <cstdlib>

namespace fs = std::filesystem;

namespace {

class ResultViewsWindowTest : public WindowTest {
protected:
  void Open() {
    const fs::path samples = testsupport::SamplesDir();
    // Without the samples: a file with control positions, machine and operator diameters and
    // lengths, and one point given twice, so every chart looked at has points.
    const fs::path file = samples.empty() ? testsupport::FixturesDir() / "repeated_points.ktr"
                                          : samples / "ktr_Komatsu931_MaxiXplorer_3_10_2_201705.ktr";
    dialogs.OpenAnswers.push_back({file.string()});
    form.Open1Click(&form.Open1);
  }
  // What the report run does around the result views, short of computing the volumes.
  void Show(int dim) {
    form.cmbDim.SetItemIndex(dim);
    form.cmbDimChange(&form.cmbDim);
    CheckLogErrors(form.MainKtrFun, dim, false);
    form.ApplyLogSelection();
    form.chkBxLMachineClick(&form.chkBxLMachine);
    Integer interval = StrToInt(form.edtInterval.Text());
    CalcClassDeviation(form.MainKtrFun, StrToInt(form.edtOutlierInt.Text()), interval,
                       StrToInt(form.edtIntervalStart.Text()), dim, 0, 0, 0, "All", form.BestFitMethod());
    form.ShowResults();
    form.ScaleChartAxes();
    Settle();
  }
  QChart *ChartOf(const char *name) {
    for (TChartWidget *w : window->findChildren<TChartWidget *>())
      if (w->objectName() == name) return w->Chart();
    ADD_FAILURE() << name;
    return nullptr;
  }
};

} // namespace

TEST_F(ResultViewsWindowTest, ChartsDrawTheirSeries) {
  Open();
  Show(0);
  Wait(50);
  ASSERT_GT(form.Chart1.Series(4)->Count(), 0);
  QChart *chart1 = ChartOf("Chart1");
  ASSERT_NE(chart1, nullptr);
  int scatterPoints = 0, wideLines = 0;
  for (QAbstractSeries *s : chart1->series()) {
    if (auto *sc = qobject_cast<QScatterSeries *>(s)) scatterPoints += static_cast<int>(sc->count());
    if (auto *line = qobject_cast<QLineSeries *>(s))
      if (line->pen().width() == 2) ++wideLines;
  }
  // Each distinct point of a point series is drawn once: a point equal to one drawn before (same
  // place, same colour) would add nothing to the picture.
  const auto distinct = [](const TChartSeries &series) {
    std::set<std::tuple<double, double, TColor>> points;
    for (const TChartPoint &p : series.Points()) points.insert({p.X, p.Y, p.Color});
    return static_cast<int>(points.size());
  };
  const int drawable = distinct(*form.Chart1.Series(0)) + distinct(*form.Chart1.Series(3));
  EXPECT_LT(drawable, form.Chart1.Series(0)->Count() + form.Chart1.Series(3)->Count())
      << "the sample repeats points, so the test shows they are drawn once";
  EXPECT_EQ(scatterPoints, drawable);
  EXPECT_EQ(wideLines > 0, form.Chart1.Series(1)->Count() > 0);
  // The frequency bars stand on a value axis that the chart scaling sets.
  QChart *chart2 = ChartOf("Chart2");
  ASSERT_NE(chart2, nullptr);
  ASSERT_EQ(chart2->series().size(), 1);
  EXPECT_NE(qobject_cast<QAreaSeries *>(chart2->series()[0]), nullptr);
}

// The per-file chart in time order: its date axis runs over whole days and prints no date twice,
// also with the single date of one file.
TEST_F(ResultViewsWindowTest, DateAxisShowsWholeDays) {
  struct Case {
    const char *name;
    std::vector<TDateTime> dates;
    QDate first, last;
    int ticks;
  } cases[] = {
      {"one date", {EncodeDate(2024, 5, 1)}, QDate(2024, 4, 30), QDate(2024, 5, 2), 3},
      {"two days", {EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 2)}, QDate(2024, 4, 30), QDate(2024, 5, 3), 4},
      {"a month", {EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31)}, QDate(2024, 4, 30), QDate(2024, 6, 1), 5},
  };
  for (const Case &c : cases) {
    TChart chart("Chart3");
    TChartSeries *mean = chart.AddSeries("Series3", TSeriesKind::Point);
    mean->XDateTime = true;
    for (TDateTime d : c.dates) mean->AddXY(d + 0.5, 1); // a time of day does not move the ends
    TChartWidget widget(chart);
    const auto axes = widget.Chart()->axes(Qt::Horizontal);
    ASSERT_EQ(axes.size(), 1) << c.name;
    auto *axis = qobject_cast<QDateTimeAxis *>(axes[0]);
    ASSERT_NE(axis, nullptr) << c.name;
    EXPECT_EQ(axis->min(), c.first.startOfDay()) << c.name;
    EXPECT_EQ(axis->max(), c.last.startOfDay()) << c.name;
    EXPECT_EQ(axis->tickCount(), c.ticks) << c.name;
  }
}

// The result charts of every dimension, in Swedish and in English, show the model's titles and
// points; the result tabs the model shows are the window's.
TEST_F(ResultViewsWindowTest, EveryDimensionInBothLanguages) {
  Open();
  std::set<std::string> titles;
  for (bool english : {false, true}) {
    if (english) {
      form.Language1Click(&form.Language1);
      form.SaveSettings();
    }
    for (int dim : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << (english ? "en" : "sv") << ", dimension " << dim);
      Show(dim);
      // Volumes are not computed here: only diameters and lengths have points.
      if (dim < 2) {
        ASSERT_GT(ModelPoints(form.Chart1), 0);
      }
      for (const TChart *chart : {&form.Chart1, &form.Chart2, &form.Chart6, &form.Chart7, &form.Chart1VolUb})
        ExpectShows(*chart);
      titles.insert(form.Chart1.TitleText());
      auto *tabs = Widget<QTabWidget>("PageControl3");
      for (int i = 0; i < tabs->count(); ++i)
        EXPECT_EQ(tabs->isTabVisible(i), form.PageControl3.Pages[static_cast<size_t>(i)]->TabVisible()) << i;
    }
  }
  EXPECT_EQ(titles.size(), 6u) << "a title for each dimension and language";
}

// The value axes carry ticks at round numbers counted from 0: over the range the settings give
// (1.2 and 0.8 times the outlier limit plus one), and over the data where scaling is automatic,
// from 0 for what cannot be negative.
TEST_F(ResultViewsWindowTest, ValueAxesTickAtRoundNumbersFromZero) {
  struct Case {
    const char *name;
    bool fixed, startsAtZero;
    double fixedMin, fixedMax, dataMin, dataMax;
    double min, max, interval;
  } cases[] = {
      // 1.2 * (20 + 1) = 25.2 either side: 6.3 a step at most, so 10 (-20, -10, 0, 10, 20).
      {"fixed wide", true, false, -25.2, 25.2, -3, 4, -25.2, 25.2, 10},
      // 0.8 * (20 + 1) = 16.8: 4.2 a step, so 5.
      {"fixed narrow", true, false, -16.8, 16.8, -3, 4, -16.8, 16.8, 5},
      // A stem profile: diameters up to 312 and cut marks down to -1 start at 0 and end at 350.
      {"profile", false, true, 0, 0, -1, 312, 0, 350, 50},
      // Differences both sides of zero: -7.2..3.2 by 2.
      {"automatic", false, false, 0, 0, -7, 3, -8, 4, 2},
  };
  for (const Case &c : cases) {
    TChart chart("Chart5");
    TChartSeries *s = chart.AddSeries("M1", TSeriesKind::Point);
    s->AddXY(1, c.dataMin);
    s->AddXY(2, c.dataMax);
    chart.LeftAxis.StartsAtZero = c.startsAtZero;
    if (c.fixed) chart.LeftAxis.SetMinMax(c.fixedMin, c.fixedMax);
    TChartWidget widget(chart);
    const auto axes = widget.Chart()->axes(Qt::Vertical);
    ASSERT_EQ(axes.size(), 1) << c.name;
    auto *axis = qobject_cast<QValueAxis *>(axes[0]);
    ASSERT_NE(axis, nullptr) << c.name;
    EXPECT_DOUBLE_EQ(axis->min(), c.min) << c.name;
    EXPECT_DOUBLE_EQ(axis->max(), c.max) << c.name;
    EXPECT_EQ(axis->tickType(), QValueAxis::TicksDynamic) << c.name;
    EXPECT_EQ(axis->tickAnchor(), 0) << c.name;
    EXPECT_DOUBLE_EQ(axis->tickInterval(), c.interval) << c.name;
  }
}

TEST_F(ResultViewsWindowTest, Screenshots) {
  const char *dir = std::getenv("ARDOLIN_SCREENS_DIR");
  if (!dir || !*dir) GTEST_SKIP() << "ARDOLIN_SCREENS_DIR not set";
  QDir().mkpath(dir);
  Open();
  window->resize(1366, 768);
  window->show();
  for (bool english : {false, true}) {
    if (english) {
      form.Language1Click(&form.Language1);
      // Each dimension change reloads the language flag from the settings.
      form.SaveSettings();
    }
    for (int dim : {0, 1, 2}) {
      Show(dim);
      const QString tag = QString("%1-dim%2").arg(english ? "en" : "sv").arg(dim);
      form.PageControl2.SetActivePage(&form.TabSheet5);
      for (TTabSheet *page : {&form.TabSheet9, &form.TabSheet10, &form.TabSheet14, &form.TabSheetTopButt}) {
        if (!page->TabVisible()) continue;
        form.PageControl3.SetActivePage(page);
        Wait(150);
        window->grab().save(QString(dir) + "/results-" + tag + "-" + QString::fromStdString(page->Name) + ".png");
      }
      form.PageControl2.SetActivePage(&form.TabSheet4);
      for (TTabSheet *page : {&form.TabSheet2, &form.TabSheetBark, &form.TabSheet15}) {
        form.PageControl1.SetActivePage(page);
        Wait(150);
        window->grab().save(QString(dir) + "/other-" + tag + "-" + QString::fromStdString(page->Name) + ".png");
      }
    }
  }
}

// Not a check: with ARDOLIN_SCREENS_DIR set, saves the result pages after a real report (the
// revision data button runs one with the top-root table) on the sample file, at two window
// sizes and in both languages: every result chart, the stem profile of the first and the last
// stem, the per-file chart on its date axis and the pages of "Övrigt" the report fills.
TEST_F(ResultViewsWindowTest, ReportScreenshots) {
  const char *dir = std::getenv("ARDOLIN_SCREENS_DIR");
  if (!dir || !*dir) GTEST_SKIP() << "ARDOLIN_SCREENS_DIR not set";
  QDir().mkpath(dir);
  Open();
  window->show();
  auto save = [&](const QString &name) {
    Wait(200);
    window->grab().save(QString(dir) + "/report-" + name + ".png");
  };
  for (const QSize size : {QSize(1600, 1000), QSize(1366, 768)}) {
    window->resize(size);
    Wait(100);
    for (bool english : {false, true}) {
      if (english == form.SwedishLanguage) {
        form.Language1Click(&form.Language1);
        // Each report reloads the language flag from the settings.
        form.SaveSettings();
      }
      const QString tag = QString("%1x%2-%3").arg(size.width()).arg(size.height()).arg(english ? "en" : "sv");
      for (int dim : {0, 1, 2}) {
        form.cmbDim.UserSelect(dim);
        form.chbPerStam.SetChecked(true);
        form.chbSaveDate.SetChecked(false);
        form.Button1Click(&form.Button1);
        const QString t = tag + QString("-dim%1").arg(dim);
        form.PageControl2.SetActivePage(&form.TabSheet5);
        for (TTabSheet *page : {&form.TabSheet9, &form.TabSheet10, &form.TabSheet14, &form.TabSheetTopButt}) {
          form.PageControl3.SetActivePage(page);
          save(t + "-" + QString::fromStdString(page->Name));
        }
        form.PageControl3.SetActivePage(&form.TabSheet11);
        form.bttnBottomClick(&form.bttnBottom);
        save(t + "-profile-first");
        form.bttnTopClick(&form.bttnTop);
        save(t + "-profile-last");
        form.PageControl2.SetActivePage(&form.TabSheet6);
        save(t + "-perstem");
        form.PageControl2.SetActivePage(&form.TabSheet4);
        for (TTabSheet *page : {&form.TabSheet2, &form.TabSheet15, &form.TabSheetBark, &form.TabSheet16}) {
          form.PageControl1.SetActivePage(page);
          save(t + "-" + QString::fromStdString(page->Name));
        }
      }
      form.chbPerStam.SetChecked(false);
      form.chbSaveDate.SetChecked(true);
      form.GenRep1Click(&form.GenRep1);
      form.PageControl2.SetActivePage(&form.TabSheet6);
      save(tag + "-perfile-dates");
    }
  }
}
