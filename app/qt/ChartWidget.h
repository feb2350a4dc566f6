// A Qt Charts view of one chart of the form model: title, axes with their ranges and titles,
// point, line and bar series in their colours, and the foot line under the chart.
#pragma once
#include "app/qt/QueuedCall.h"
#include "ui/Chart.h"

#include <QWidget>

#include <vector>

class QBarCategoryAxis;
class QChart;
class QChartView;
class QLabel;
class QValueAxis;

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
  void fitAxisLabels();
  TChart &chart_;
  QChart *qchart_;
  QChartView *view_;
  QLabel *foot_;
  // The drawn axes whose labels are fitted to the room the chart gives them, and the data range
  // the value axis was scaled for.
  QValueAxis *leftAxis_ = nullptr;
  QBarCategoryAxis *categoryAxis_ = nullptr;
  double leftMin_ = 0, leftMax_ = 0;
  int leftSteps_ = -1;
  std::vector<std::pair<TControl *, int>> subscriptions_;
  TQueuedCall rebuild_{this, [this] { rebuildIfShown(); }};
  // Changes not drawn yet because the widget is on a page the user does not see.
  bool stale_ = false;
};
