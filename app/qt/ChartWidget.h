// A Qt Charts view of one chart of the form model: title, axes with their ranges and titles,
// point, line and bar series in their colours, and the foot line under the chart.
#pragma once
#include "app/qt/QueuedCall.h"
#include "ui/Chart.h"

#include <QWidget>

#include <vector>

class QChart;
class QChartView;
class QLabel;

class TChartWidget : public QWidget {
  Q_OBJECT
public:
  explicit TChartWidget(TChart &chart, QWidget *parent = nullptr);
  ~TChartWidget() override;
  // Redraws from the chart now (normally done once per burst of changes).
  void Rebuild();
  // The drawn chart and its foot line, brought up to date first if the widget was left behind
  // while hidden.
  QChart *Chart() const;
  QString FootText() const;

protected:
  void showEvent(QShowEvent *event) override;

private:
  void subscribeAll();
  void unsubscribeAll();
  void rebuildIfShown();
  void catchUp() const;
  TChart &chart_;
  QChart *qchart_;
  QChartView *view_;
  QLabel *foot_;
  std::vector<std::pair<TControl *, int>> subscriptions_;
  TQueuedCall rebuild_{this, [this] { rebuildIfShown(); }};
  // Changes not drawn yet because the widget is on a page the user does not see.
  bool stale_ = false;
};
