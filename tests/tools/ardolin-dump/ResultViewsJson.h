// The result views of a report in the ardolin-dump document: the data grid, the totals, the
// regression label, the diameter classes, the bark data and every series of the result charts
// with its points as numbers.
#pragma once
#include "KtrDumpJson.h"
#include "app/MainKtrFrm.h"

namespace ktrdump {

inline json ChartJson(const TChart &chart) {
  json series = json::array();
  for (int i = 0; i < chart.SeriesCount(); ++i) {
    const TChartSeries &s = *chart.Series(i);
    json points = json::array();
    for (const TChartPoint &p : s.Points()) {
      json point = json::array({p.X, p.Y});
      if (p.StartsSegment) point.push_back("gap");
      points.push_back(point);
    }
    series.push_back({{"name", s.Name}, {"points", points}});
  }
  return {{"title", chart.TitleText()},
          {"leftAxis", chart.LeftAxis.Title},
          {"bottomAxis", chart.BottomAxis.Title},
          {"series", series}};
}

// Adds what ShowResults fills to the document.
inline void AddResultViews(json &doc, const TFormMain &form) {
  doc["grdData"] = GridJson(form.grdData);
  doc["grdResult"] = GridJson(form.grdResult);
  doc["grdResult2b"] = GridJson(form.grdResult2b);
  doc["lblRegrLine"] = form.lblRegrLine.Caption();
  doc["grdDiameterClass"] = GridJson(form.grdDiameterClass);
  doc["grdBarkData"] = GridJson(form.grdBarkData);
  for (const TChart *c : {&form.Chart1, &form.Chart1VolUb, &form.Chart2, &form.Chart6, &form.Chart7})
    doc[c->Name] = ChartJson(*c);
}

} // namespace ktrdump
