#include "app/qt/ChartWidget.h"

#include "app/qt/QtConvert.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QImage>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMetaObject>
#include <QPainter>
#include <QScatterSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The range an automatic axis gets: the data's span with a little room, or 0..1 with no data.
void AutoRange(double &mn, double &mx) {
  if (mn > mx) { mn = 0; mx = 1; return; }
  if (mn == mx) { mn -= 1; mx += 1; return; }
  const double pad = (mx - mn) * 0.05;
  mn -= pad;
  mx += pad;
}

void ApplyAxis(QValueAxis *axis, const TChartAxis &a, double dataMin, double dataMax) {
  axis->setTitleText(QStr(a.Title));
  axis->setVisible(a.Visible);
  axis->setLabelFormat("%g");
  if (!a.Automatic && a.Minimum < a.Maximum) {
    axis->setRange(a.Minimum, a.Maximum);
  } else {
    AutoRange(dataMin, dataMax);
    axis->setRange(dataMin, dataMax);
    axis->applyNiceNumbers();
  }
}

QString NumberLabel(double x) { return QString::number(x, 'g', 6); }

// Day numbers of the form model (days since 1899-12-30, local time) as the date axis counts
// them: milliseconds since the epoch.
double DayToMsecs(double day) {
  const double whole = std::floor(day);
  const QDateTime midnight(QDate(1899, 12, 30).addDays(static_cast<qint64>(whole)), QTime(0, 0));
  return static_cast<double>(midnight.toMSecsSinceEpoch()) + (day - whole) * 86400000.0;
}

// A flat mark: a bar of the pointer's proportions centred in a square marker.
QImage FlatMarker(const TChartSeries &s, QColor color, int size) {
  QImage img(size, size, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  const int h = std::max(1, size * s.PointerHeight / std::max(1, s.PointerWidth));
  QPainter p(&img);
  p.fillRect(0, (size - h) / 2, size, h, color.isValid() ? color : QColor(Qt::gray));
  return img;
}

} // namespace

TChartWidget::TChartWidget(TChart &chart, QWidget *parent)
    : QWidget(parent), chart_(chart), qchart_(new QChart), view_(nullptr), foot_(new QLabel(this)) {
  setObjectName(QStr(chart.Name));
  view_ = new QChartView(qchart_, this);
  view_->setRenderHint(QPainter::Antialiasing);
  view_->setInteractive(false);
  qchart_->setBackgroundRoundness(0);
  qchart_->setMargins(QMargins(4, 4, 4, 4));
  QFont titleFont = qchart_->titleFont();
  titleFont.setBold(true);
  titleFont.setPixelSize(12);
  qchart_->setTitleFont(titleFont);
  qchart_->setTitleBrush(QBrush(Qt::black));
  foot_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  foot_->setStyleSheet("color: grey;");
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(view_, 1);
  layout->addWidget(foot_);
  subscribeAll();
  Rebuild();
}

TChartWidget::~TChartWidget() { unsubscribeAll(); }

QString TChartWidget::FootText() const { return foot_->text(); }

void TChartWidget::subscribeAll() {
  subscriptions_.push_back({&chart_, chart_.Subscribe([this] { scheduleRebuild(); })});
  for (int i = 0; i < chart_.SeriesCount(); ++i)
    if (TChartSeries *s = chart_.Series(i)) subscriptions_.push_back({s, s->Subscribe([this] { scheduleRebuild(); })});
}

void TChartWidget::unsubscribeAll() {
  for (auto &[c, id] : subscriptions_) c->Unsubscribe(id);
  subscriptions_.clear();
}

void TChartWidget::scheduleRebuild() {
  if (pending_) return;
  pending_ = true;
  QMetaObject::invokeMethod(this, [this] { Rebuild(); }, Qt::QueuedConnection);
}

void TChartWidget::Rebuild() {
  pending_ = false;
  // Series added after the view was built are followed too.
  if (static_cast<int>(subscriptions_.size()) != chart_.SeriesCount() + 1) {
    unsubscribeAll();
    subscribeAll();
  }
  qchart_->removeAllSeries();
  for (QAbstractAxis *a : qchart_->axes()) {
    qchart_->removeAxis(a);
    delete a;
  }
  qchart_->setTitle(QStr(chart_.TitleText()));
  foot_->setText(QStr(chart_.Foot));
  foot_->setVisible(!chart_.Foot.empty());
  if (!chart_.Visible()) hide();
  else if (isHidden() && parentWidget()) show();

  // Bars stand over categories; a bar chart without bars yet is drawn as empty value axes.
  bool allBars = chart_.SeriesCount() > 0 && chart_.Series(0)->Count() > 0;
  for (int i = 0; i < chart_.SeriesCount(); ++i)
    if (chart_.Series(i)->Kind != TSeriesKind::Bar) allBars = false;

  bool anyTitle = false;
  if (allBars) {
    // Bars stand over categories: the first series' point labels, or its x values.
    auto *bars = new QBarSeries;
    QStringList categories;
    double ymin = 0, ymax = 0;
    const TChartSeries *first = chart_.Series(0);
    for (const TChartPoint &p : first->Points())
      categories << (p.Label.empty() ? NumberLabel(p.X) : QStr(p.Label));
    for (int i = 0; i < chart_.SeriesCount(); ++i) {
      const TChartSeries *s = chart_.Series(i);
      auto *set = new QBarSet(QStr(s->Title()));
      if (QColor c = QColorOf(s->SeriesColor); c.isValid()) set->setColor(c);
      for (const TChartPoint &p : s->Points()) {
        *set << p.Y;
        ymin = std::min(ymin, p.Y);
        ymax = std::max(ymax, p.Y);
      }
      anyTitle = anyTitle || !s->Title().empty();
      bars->append(set);
    }
    qchart_->addSeries(bars);
    auto *x = new QBarCategoryAxis;
    x->append(categories);
    x->setTitleText(QStr(chart_.BottomAxis.Title));
    auto *y = new QValueAxis;
    ApplyAxis(y, chart_.LeftAxis, ymin, ymax);
    qchart_->addAxis(x, Qt::AlignBottom);
    qchart_->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(x);
    bars->attachAxis(y);
  } else {
    // Dates along the bottom when the first series carries dates.
    const bool dates = chart_.SeriesCount() > 0 && chart_.Series(0)->XDateTime;
    auto toX = [dates](double x) { return dates ? DayToMsecs(x) : x; };
    QAbstractAxis *x = nullptr;
    if (dates) {
      auto *dx = new QDateTimeAxis;
      dx->setFormat("yyyy-MM-dd");
      x = dx;
    } else {
      x = new QValueAxis;
    }
    auto *y = new QValueAxis;
    qchart_->addAxis(x, Qt::AlignBottom);
    qchart_->addAxis(y, Qt::AlignLeft);
    double xmin = std::numeric_limits<double>::max(), xmax = -xmin, ymin = xmin, ymax = -xmin;
    for (int i = 0; i < chart_.SeriesCount(); ++i) {
      const TChartSeries *s = chart_.Series(i);
      if (s->Kind == TSeriesKind::Bar) continue;
      QXYSeries *xy = nullptr;
      if (s->Kind == TSeriesKind::Line) {
        xy = new QLineSeries;
      } else {
        auto *sc = new QScatterSeries;
        sc->setMarkerSize(7);
        sc->setBorderColor(Qt::transparent);
        if (s->PointerWidth > 0 && s->PointerHeight > 0) {
          const int size = 2 * s->PointerWidth;
          sc->setMarkerSize(size);
          sc->setLightMarker(FlatMarker(*s, QColorOf(s->SeriesColor), size));
        }
        xy = sc;
      }
      xy->setName(QStr(s->Title()));
      if (QColor c = QColorOf(s->SeriesColor); c.isValid()) xy->setColor(c);
      QList<QPointF> pts;
      pts.reserve(s->Count());
      for (const TChartPoint &p : s->Points()) {
        pts.append(QPointF(toX(p.X), p.Y));
        xmin = std::min(xmin, toX(p.X));
        xmax = std::max(xmax, toX(p.X));
        ymin = std::min(ymin, p.Y);
        ymax = std::max(ymax, p.Y);
      }
      xy->replace(pts);
      for (int k = 0; k < s->Count(); ++k)
        if (QColor c = QColorOf(s->Points()[static_cast<size_t>(k)].Color); c.isValid())
          xy->setPointConfiguration(k, QXYSeries::PointConfiguration::Color, c);
      anyTitle = anyTitle || !s->Title().empty();
      qchart_->addSeries(xy);
      xy->attachAxis(x);
      xy->attachAxis(y);
    }
    if (auto *vx = qobject_cast<QValueAxis *>(x)) {
      ApplyAxis(vx, chart_.BottomAxis, xmin, xmax);
    } else {
      x->setTitleText(QStr(chart_.BottomAxis.Title));
      // At least a day either side, so that a single date stands between two labelled days.
      constexpr double day = 86400000.0;
      if (xmin > xmax) xmin = xmax = DayToMsecs(std::floor(static_cast<double>(QDate::currentDate().toJulianDay()) -
                                                           QDate(1899, 12, 30).toJulianDay()));
      const double pad = std::max(day, (xmax - xmin) * 0.05);
      xmin -= pad;
      xmax += pad;
      // No more ticks than days, so that no date is labelled twice.
      static_cast<QDateTimeAxis *>(x)->setTickCount(std::clamp(static_cast<int>((xmax - xmin) / day) + 1, 2, 5));
      x->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(xmin)),
                  QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(xmax)));
    }
    ApplyAxis(y, chart_.LeftAxis, ymin, ymax);
  }
  // Only named series appear in the legend.
  qchart_->legend()->setVisible(anyTitle);
  for (QLegendMarker *m : qchart_->legend()->markers()) m->setVisible(!m->label().isEmpty());
}
