// A Qt Charts view of one chart of the form model: title, axes with their ranges and titles,
// point, line and bar series in their colours, and the foot line under the chart.
#pragma once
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
  QChart *Chart() const { return qchart_; }
  QString FootText() const;

private:
  void subscribeAll();
  void unsubscribeAll();
  void scheduleRebuild();
  TChart &chart_;
  QChart *qchart_;
  QChartView *view_;
  QLabel *foot_;
  std::vector<std::pair<TControl *, int>> subscriptions_;
  bool pending_ = false;
};
