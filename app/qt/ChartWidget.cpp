// A Qt Charts view of one chart of the form model.
#include "app/qt/ChartWidget.h"

#include "app/qt/QtConvert.h"
#include "ui/AxisScale.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QImage>
#include <QPainter>
#include <QFontMetrics>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMetaObject>
#include <QScatterSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace {

// A point as a scatter series draws it: where, and in which colour.
struct TDrawnPoint {
  double X, Y;
  TColor Color;
  bool operator==(const TDrawnPoint &o) const { return X == o.X && Y == o.Y && Color == o.Color; }
};
struct TDrawnPointHash {
  std::size_t operator()(const TDrawnPoint &p) const {
    const std::size_t h = std::hash<double>()(p.X) * 31 + std::hash<double>()(p.Y);
    return h * 31 + std::hash<long long>()(static_cast<long long>(p.Color));
  }
};

// At most this many steps between ticks: labels stay apart on the smallest chart of a page.
constexpr int kMaxTickSteps = 8;

// The range the form model gives, or for an automatic axis one that holds the data, with ticks
// at round numbers counted from 0, at most maxSteps of them.
void ApplyAxis(QValueAxis *axis, const TChartAxis &a, double dataMin, double dataMax, int maxSteps = kMaxTickSteps) {
  axis->setTitleText(QStr(a.Title));
  axis->setVisible(a.Visible);
  axis->setLabelFormat("%g");
  double mn = a.Minimum, mx = a.Maximum, step = 0;
  if (!a.Automatic && a.Minimum < a.Maximum) {
    step = RoundTickStep(mn, mx, maxSteps, a.WholeNumbers);
  } else {
    const TAxisScale s = AutomaticAxisScale(dataMin, dataMax, maxSteps, a.StartsAtZero, a.WholeNumbers);
    mn = s.Minimum;
    mx = s.Maximum;
    step = s.Step;
  }
  axis->setRange(mn, mx);
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(0);
  axis->setTickInterval(step);
}

QString NumberLabel(double x) { return QString::number(x, 'g', 6); }

// A diagonal cross in the given colour, as the marker of a point series.
QImage DiagCrossMarker(const QColor &color) {
  QImage image(9, 9, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, 1.6));
  p.drawLine(QPointF(1, 1), QPointF(8, 8));
  p.drawLine(QPointF(1, 8), QPointF(8, 1));
  return image;
}

// The outline of a series' bars over a value axis, bar by bar from the zero line up and back.
QList<QPointF> BarOutline(const TChartSeries &s) {
  const double half = std::clamp(s.BarWidthPercent, 1, 100) / 200.0;
  QList<QPointF> pts;
  pts.reserve(4 * s.Count());
  for (const TChartPoint &p : s.Points()) {
    pts << QPointF(p.X - half, 0) << QPointF(p.X - half, p.Y) << QPointF(p.X + half, p.Y) << QPointF(p.X + half, 0);
  }
  return pts;
}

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
  // The labels are fitted to the room the axes get, which is known only once the chart is laid out.
  connect(qchart_, &QChart::plotAreaChanged, this, [this] { fitAxisLabels(); });
  subscribeAll();
  Rebuild();
}

// Qt Charts elides a label that has not the room it needs, and a chart of nothing but "…" says
// nothing: the value axis takes as many steps as its labels have room for, and category labels
// wider than their category are turned upright.
void TChartWidget::fitAxisLabels() {
  const QRectF area = qchart_->plotArea();
  if (leftAxis_) {
    // A label needs its own height and as much again of space between it and the next.
    const int labelHeight = QFontMetrics(leftAxis_->labelsFont()).height();
    const int steps = StepsThatFit(area.height(), 2.0 * labelHeight, kMaxTickSteps);
    if (steps != leftSteps_) {
      leftSteps_ = steps;
      ApplyAxis(leftAxis_, chart_.LeftAxis, leftMin_, leftMax_, steps);
    }
  }
  if (categoryAxis_ && categoryAxis_->count() > 0 && area.width() > 0) {
    const QFontMetrics fm(categoryAxis_->labelsFont());
    int widest = 0;
    for (const QString &c : categoryAxis_->categories()) widest = std::max(widest, fm.horizontalAdvance(c));
    // Qt Charts keeps a padding on both sides of a label within its category.
    const bool fits = widest + 2 * fm.height() <= area.width() / categoryAxis_->count();
    const int angle = fits ? 0 : -90;
    if (categoryAxis_->labelsAngle() != angle) categoryAxis_->setLabelsAngle(angle);
  }
}

TChartWidget::~TChartWidget() { unsubscribeAll(); }

QChart *TChartWidget::Chart() const {
  catchUp();
  return qchart_;
}

QString TChartWidget::FootText() const {
  catchUp();
  return foot_->text();
}

void TChartWidget::catchUp() const {
  // Asking for the drawing is reading it: it is made current as showing it would.
  if (stale_) const_cast<TChartWidget *>(this)->Rebuild();
}

void TChartWidget::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (stale_) Rebuild();
}

void TChartWidget::subscribeAll() {
  subscriptions_.push_back({&chart_, chart_.Subscribe([this] { rebuild_.Ask(); })});
  for (int i = 0; i < chart_.SeriesCount(); ++i)
    if (TChartSeries *s = chart_.Series(i)) subscriptions_.push_back({s, s->Subscribe([this] { rebuild_.Ask(); })});
}

void TChartWidget::unsubscribeAll() {
  for (auto &[c, id] : subscriptions_) c->Unsubscribe(id);
  subscriptions_.clear();
}

// A chart on a page the user does not see in the shown window is drawn when its page is shown:
// laying out a chart's axes costs more than reading a file, and opening files changes the
// charts of every page.
void TChartWidget::rebuildIfShown() {
  if (!chart_.Visible()) hide();
  else if (isHidden() && parentWidget()) show();
  if (!isVisible() && window()->isVisible()) {
    stale_ = true;
    return;
  }
  Rebuild();
}

void TChartWidget::Rebuild() {
  stale_ = false;
  // Series added after the view was built are followed too.
  if (static_cast<int>(subscriptions_.size()) != chart_.SeriesCount() + 1) {
    unsubscribeAll();
    subscribeAll();
  }
  qchart_->removeAllSeries();
  leftAxis_ = nullptr;
  categoryAxis_ = nullptr;
  leftSteps_ = -1;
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
  // Bars without labels stand at their x values on a value axis, so that the axis can be scaled
  // like the others and empty bins keep their place.
  bool allBars = chart_.SeriesCount() > 0 && chart_.Series(0)->Count() > 0;
  bool labelled = false;
  for (int i = 0; i < chart_.SeriesCount(); ++i) {
    if (chart_.Series(i)->Kind != TSeriesKind::Bar) allBars = false;
    for (const TChartPoint &p : chart_.Series(i)->Points()) labelled = labelled || !p.Label.empty();
  }
  if (!labelled) allBars = false;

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
    categoryAxis_ = x;
    leftAxis_ = y;
    leftMin_ = ymin;
    leftMax_ = ymax;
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
    auto extend = [&](double px, double py) {
      xmin = std::min(xmin, px);
      xmax = std::max(xmax, px);
      ymin = std::min(ymin, py);
      ymax = std::max(ymax, py);
    };
    for (int i = 0; i < chart_.SeriesCount(); ++i) {
      const TChartSeries *s = chart_.Series(i);
      if (s->Kind == TSeriesKind::Bar) {
        auto *upper = new QLineSeries;
        const QList<QPointF> outline = BarOutline(*s);
        upper->replace(outline);
        for (const QPointF &p : outline) extend(p.x(), p.y());
        // The bars stand on the zero line, not on the bottom of the chart.
        auto *lower = new QLineSeries;
        for (const QPointF &p : outline) lower->append(p.x(), 0);
        auto *area = new QAreaSeries(upper, lower);
        upper->setParent(area);
        lower->setParent(area);
        area->setName(QStr(s->Title()));
        if (QColor c = QColorOf(s->SeriesColor); c.isValid()) {
          area->setColor(c);
          area->setBorderColor(c.darker(130));
        }
        anyTitle = anyTitle || !s->Title().empty();
        qchart_->addSeries(area);
        area->attachAxis(x);
        area->attachAxis(y);
        continue;
      }
      if (s->Kind == TSeriesKind::Line) {
        // A gap splits the line into pieces drawn alike; only the first piece is named.
        std::vector<QList<QPointF>> pieces(1);
        for (const TChartPoint &p : s->Points()) {
          if (p.StartsSegment && !pieces.back().isEmpty()) pieces.emplace_back();
          pieces.back().append(QPointF(p.X, p.Y));
          extend(p.X, p.Y);
        }
        for (std::size_t k = 0; k < pieces.size(); ++k) {
          auto *line = new QLineSeries;
          line->setName(k == 0 ? QStr(s->Title()) : QString());
          QPen pen = line->pen();
          if (QColor c = QColorOf(s->SeriesColor); c.isValid()) pen.setColor(c);
          pen.setWidth(std::max(s->LineWidth, 1));
          line->setPen(pen);
          line->replace(pieces[k]);
          qchart_->addSeries(line);
          line->attachAxis(x);
          line->attachAxis(y);
        }
        anyTitle = anyTitle || !s->Title().empty();
        continue;
      }
      // What is left is a point series.
      auto *xy = new QScatterSeries;
      xy->setMarkerSize(7);
      xy->setBorderColor(Qt::transparent);
      if (s->Pointer == TPointerStyle::DiagCross) {
        QColor c = QColorOf(s->SeriesColor);
        xy->setLightMarker(DiagCrossMarker(c.isValid() ? c : QColor(Qt::black)));
        xy->setMarkerSize(9);
      } else if (s->PointerWidth > 0 && s->PointerHeight > 0) {
        const int size = 2 * s->PointerWidth;
        xy->setMarkerSize(size);
        xy->setLightMarker(FlatMarker(*s, QColorOf(s->SeriesColor), size));
      }
      xy->setName(QStr(s->Title()));
      if (QColor c = QColorOf(s->SeriesColor); c.isValid()) xy->setColor(c);
      // A point drawn again where an equal one stands changes nothing on the screen or paper, and
      // the scatter series' cost grows faster than its points: a report's differences repeat the
      // same whole-number pairs many times over, so each is drawn once.
      QList<QPointF> pts;
      QHash<int, QHash<QXYSeries::PointConfiguration, QVariant>> colors;
      std::unordered_set<TDrawnPoint, TDrawnPointHash> drawn;
      drawn.reserve(static_cast<std::size_t>(s->Count()));
      for (const TChartPoint &p : s->Points()) {
        const double px = toX(p.X);
        extend(px, p.Y);
        if (!drawn.insert(TDrawnPoint{px, p.Y, p.Color}).second)
          continue;
        if (QColor c = QColorOf(p.Color); c.isValid())
          colors[static_cast<int>(pts.size())][QXYSeries::PointConfiguration::Color] = c;
        pts.append(QPointF(px, p.Y));
      }
      xy->replace(pts);
      if (!colors.isEmpty())
        xy->setPointsConfiguration(colors);
      anyTitle = anyTitle || !s->Title().empty();
      qchart_->addSeries(xy);
      xy->attachAxis(x);
      xy->attachAxis(y);
    }
    if (auto *vx = qobject_cast<QValueAxis *>(x)) {
      ApplyAxis(vx, chart_.BottomAxis, xmin, xmax);
    } else {
      x->setTitleText(QStr(chart_.BottomAxis.Title));
      if (xmin > xmax) {
        // No dates yet: one day.
        x->setRange(QDateTime::fromMSecsSinceEpoch(0), QDateTime::fromMSecsSinceEpoch(86400000));
      } else {
        // Whole days from the day before the first date to the day after the last, and never
        // more labels than days, so that no date is printed twice (one file gives one date).
        auto *dx = static_cast<QDateTimeAxis *>(x);
        const QDate first = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(xmin)).date().addDays(-1);
        const QDate last = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(xmax)).date().addDays(1);
        const qint64 days = first.daysTo(last);
        dx->setTickCount(static_cast<int>(std::min<qint64>(days + 1, 5)));
        dx->setRange(first.startOfDay(), last.startOfDay());
      }
    }
    // Bars stand on the zero line, so their value axis holds 0 (the outline passes through it).
    ApplyAxis(y, chart_.LeftAxis, ymin, ymax);
    leftAxis_ = y;
    leftMin_ = ymin;
    leftMax_ = ymax;
  }
  fitAxisLabels();
  // Titles are never cut: the chart is at least as wide as its title and its bottom axis title
  // (Qt Charts would elide them), with room for the value axis and its labels beside them.
  int need = QFontMetrics(qchart_->titleFont()).horizontalAdvance(qchart_->title());
  for (QAbstractAxis *a : qchart_->axes(Qt::Horizontal))
    need = std::max(need, QFontMetrics(a->titleFont()).horizontalAdvance(a->titleText()));
  setMinimumWidth(need + 100);

  // Only named series appear in the legend.
  qchart_->legend()->setVisible(anyTitle);
  for (QLegendMarker *m : qchart_->legend()->markers()) m->setVisible(!m->label().isEmpty());
}
