// The axis labels of the charts in a window of the size the program opens at on a 1366x768
// laptop: whole, never elided to "…", so that a reader can tell one value or period from another.
#include "WindowTestSupport.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QWindow>

namespace fs = std::filesystem;

namespace {

// The window's own size, which fits inside a 1366x768 screen with its frame.
const QSize kLaptopWindow(1192, 700);

class ChartLabelsWindowTest : public WindowTest {
protected:
  void Open(const fs::path &file) {
    dialogs.OpenAnswers.push_back({file.string()});
    Widget<QAction>("Open1")->trigger();
    Settle();
  }
  // Shows the window at the laptop size once it has fitted itself to the test display's screen
  // (that fit would otherwise undo the size), and lets the layouts follow.
  void ShowAtLaptopSize(QSize size = kLaptopWindow) {
    window->show();
    ASSERT_TRUE(WaitFor([this] { return window->FittedAfterShow(); })) << "the window never fitted itself";
    window->showNormal();
    window->resize(size);
    ASSERT_TRUE(WaitFor([this, size] {
      return window->size() == size && window->windowHandle() &&
             window->windowHandle()->geometry().size() == size;
    })) << "the window never took the laptop size";
    FlushPostedEvents();
  }
  template <class Pred> static bool WaitFor(Pred done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > 30000) return false;
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
  }
  // Delivers the posted events and those they post in turn: the chart lays itself out in posted
  // events, and fitting its labels to that layout posts another.
  static void FlushPostedEvents() {
    for (int round = 0; round < 8; ++round) {
      QCoreApplication::sendPostedEvents();
      QApplication::processEvents();
    }
  }
  // The label texts the chart shows on its left or its bottom axis, as drawn: the text items
  // beside the plot area on that side, less the axis' title.
  static QStringList AxisLabels(TChartWidget &w, Qt::Alignment side) {
    QChart *chart = w.Chart();
    auto *view = w.findChild<QChartView *>();
    const QRectF plot = chart->plotArea();
    QString title;
    for (QAbstractAxis *a : chart->axes(side == Qt::AlignLeft ? Qt::Vertical : Qt::Horizontal)) title = a->titleText();
    QStringList labels;
    for (QGraphicsItem *item : view->scene()->items()) {
      auto *text = dynamic_cast<QGraphicsTextItem *>(item);
      if (!text || !text->isVisible() || text->toPlainText().isEmpty()) continue;
      const QString t = text->toPlainText();
      QString whole = t;
      while (whole.endsWith('.') || whole.endsWith(QChar(0x2026))) whole.chop(1);
      if (!whole.isEmpty() && title.startsWith(whole)) continue;
      const QPointF c = text->sceneBoundingRect().center();
      const bool left = c.x() < plot.left() && c.y() > plot.top() - 20 && c.y() < plot.bottom() + 20;
      const bool bottom = c.y() > plot.bottom() && c.x() > plot.left() && c.x() < plot.right();
      if (side == Qt::AlignLeft ? left : bottom) labels << t;
    }
    return labels;
  }
  static bool Elided(const QString &label) { return label.endsWith(QChar(0x2026)) || label.endsWith("..."); }
};

} // namespace

TEST_F(ChartLabelsWindowTest, TheStemProfileShowsWholeDiameterLabels) {
  Open(testsupport::FixturesDir() / "totals.ktr");
  form.DatePBegin.SetDate(EncodeDate(2000, 1, 1));
  form.chkBxLMachineClick(nullptr);
  ShowAtLaptopSize();
  form.PageControl2.SetActivePage(&form.TabSheet5);
  form.PageControl3.SetActivePage(&form.TabSheet11);
  form.bttnBottomClick(nullptr);
  ASSERT_GT(ModelPoints(form.Chart5), 0);
  FlushPostedEvents();
  auto *w = Widget<TChartWidget>("Chart5");
  ASSERT_NE(w, nullptr);
  const QStringList labels = AxisLabels(*w, Qt::AlignLeft);
  if (const char *d = std::getenv("ARDOLIN_SCREENS_DIR")) window->grab().save(QString(d) + "/profile-1192.png");
  EXPECT_GE(labels.size(), 3) << labels.join(" | ").toStdString();
  for (const QString &l : labels) EXPECT_FALSE(Elided(l)) << l.toStdString() << " of " << labels.join(" | ").toStdString();
}

TEST_F(ChartLabelsWindowTest, TheAlarmChartShowsEveryPeriodWholeAndDistinct) {
  Open(testsupport::FixturesDir() / "fourteen_months.ktr");
  form.chkBxLMachineClick(&form.chkBxLMachine);
  form.btnAlarmClick(&form.btnAlarm);
  form.PageControl2.SetActivePage(&form.TabSheet8);
  form.grdAlarm.UserClick(4, 3);
  ASSERT_GT(ModelPoints(form.Chart4), 0);
  // The laptop window, and the whole laptop screen, where the labels almost fit lying down.
  for (const QSize size : {kLaptopWindow, QSize(1366, 768)}) {
    ShowAtLaptopSize(size);
    auto *w = Widget<TChartWidget>("Chart4");
    ASSERT_NE(w, nullptr);
    const QStringList labels = AxisLabels(*w, Qt::AlignBottom);
    const std::string all = std::to_string(size.width()) + ": " + labels.join(" | ").toStdString();
    EXPECT_EQ(labels.size(), 12) << all;
    for (const QString &l : labels) EXPECT_FALSE(Elided(l)) << l.toStdString() << " of " << all;
    EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size()) << all;
  }
}
