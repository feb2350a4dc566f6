// The controls the result views fill, built as the main window has them, over a hand-made file
// table; the context hands them to ShowResults.
#pragma once
#include "analysis/ShowResults.h"
#include "core/analysis/AnalysisTable.h"

#include <string>
#include <vector>

namespace results_test {

using namespace analysis_test;

struct ResultsFixture {
  explicit ResultsFixture(TMainKtrFun table) : m(std::move(table)) {
    AddResultChartSeries(Chart1, Chart1VolUb, Chart2, Chart6, Chart7);
    grdData.SetCell(0, 1, "Medel");
  }

  void Show() {
    ctx.CheckDuplicateStems = [this] { ++duplicateChecks; };
    ShowResults(ctx);
  }

  // Column texts of one row, from `first` to `last`.
  std::vector<std::string> Row(const TStringGrid &g, int row, int first, int last) const {
    std::vector<std::string> out;
    for (int c = first; c <= last; ++c) out.push_back(g.Cell(c, row));
    return out;
  }

  // Points of a series as (x, y) pairs.
  static std::vector<std::pair<double, double>> Points(const TChart &chart, int series) {
    std::vector<std::pair<double, double>> out;
    for (const TChartPoint &p : chart.Series(series)->Points()) out.emplace_back(p.X, p.Y);
    return out;
  }

  TMainKtrFun m;
  Integer outlierInt = 0;
  int duplicateChecks = 0;
  TStringGrid grdData{"grdData", 56, 1000};
  TStringGrid grdResult{"grdResult", 4, 7};
  TStringGrid grdResult2b{"grdResult2b", 5, 4};
  TStringGrid grdDiameterClass{"grdDiameterClass", 9, 5};
  TStringGrid grdBarkData{"grdBarkData", 25, 1000};
  TLabel lblRegrLine{"lblRegrLine"};
  TChart Chart1{"Chart1"}, Chart1VolUb{"Chart1VolUb"}, Chart2{"Chart2"}, Chart6{"Chart6"}, Chart7{"Chart7"};
  // The design values of the settings page: best-fit limit 20, band +/-4, total limit 40.
  TResultsContext ctx{m,      "20",        "4",    0,  0,           0,          0,      0,
                      "Alla", false,       true,   false, 40,       outlierInt, grdData, grdResult,
                      grdResult2b, grdDiameterClass, grdBarkData, lblRegrLine, Chart1, Chart1VolUb, Chart2, Chart6,
                      Chart7, nullptr};
};

} // namespace results_test
