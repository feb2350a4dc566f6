// What the window shows of a report once the files it ran on are gone or joined by others:
// clearing and opening files empty every view a report filled until the next report; the views
// that opening fills show the files open now and nothing of earlier ones.
#include "FormTestSupport.h"
#include "app/FormMain.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The texts of the non-empty cells of a block of a grid, each with its place.
std::vector<std::string> Filled(const TStringGrid &g, int firstCol, int firstRow, int lastCol = -1, int lastRow = -1) {
  if (lastCol < 0) lastCol = g.ColCount() - 1;
  if (lastRow < 0) lastRow = g.RowCount() - 1;
  std::vector<std::string> out;
  for (int r = firstRow; r <= lastRow && r < g.RowCount(); ++r)
    for (int c = firstCol; c <= lastCol && c < g.ColCount(); ++c)
      if (!g.Cell(c, r).empty()) out.push_back(std::to_string(c) + "," + std::to_string(r) + ": " + g.Cell(c, r));
  return out;
}

// The points of every series of a chart.
std::vector<std::string> Points(const TChart &chart) {
  std::vector<std::string> out;
  for (int s = 0; s < chart.SeriesCount(); ++s)
    for (const TChartPoint &p : chart.Series(s)->Points())
      out.push_back(std::to_string(s) + ": " + std::to_string(p.X) + " " + std::to_string(p.Y));
  return out;
}

// One view a report fills, and what it shows of the report.
struct TReportView {
  const char *Name;
  std::function<std::vector<std::string>(const TFormMain &)> Shown;
  bool FilledByViews = true; // the files have no cross readings for the ovality chart
};

const std::vector<TReportView> &ReportViews() {
  static const std::vector<TReportView> views = {
      {"grdResult values", [](const TFormMain &f) { return Filled(f.grdResult, 1, 0, 1); }},
      {"grdResult ranges", [](const TFormMain &f) { return Filled(f.grdResult, 3, 0, 3); }},
      {"grdResult2b counts", [](const TFormMain &f) { return Filled(f.grdResult2b, 1, 1); }},
      {"lblRegrLine",
       [](const TFormMain &f) {
         return f.lblRegrLine.Caption().empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{f.lblRegrLine.Caption()};
       }},
      {"Chart1", [](const TFormMain &f) { return Points(f.Chart1); }},
      {"Chart2", [](const TFormMain &f) { return Points(f.Chart2); }},
      {"Chart6", [](const TFormMain &f) { return Points(f.Chart6); }},
      {"Chart7", [](const TFormMain &f) { return Points(f.Chart7); }, false},
      {"Chart1VolUb", [](const TFormMain &f) { return Points(f.Chart1VolUb); }},
      {"grdTopButtVol", [](const TFormMain &f) { return Filled(f.grdTopButtVol, 0, 1); }},
      {"grdFileRes results", [](const TFormMain &f) { return Filled(f.grdFileRes, 1, 1); }},
      {"Chart3", [](const TFormMain &f) { return Points(f.Chart3); }},
      {"grdData stem numbers", [](const TFormMain &f) { return Filled(f.grdData, 0, 2, 0); }},
      {"grdData values", [](const TFormMain &f) { return Filled(f.grdData, 1, 1); }},
      {"grdBarkData", [](const TFormMain &f) { return Filled(f.grdBarkData, 0, 1); }},
      {"grdDiameterClass", [](const TFormMain &f) { return Filled(f.grdDiameterClass, 1, 0); }},
      {"sgRevStm", [](const TFormMain &f) { return Filled(f.sgRevStm, 0, 1); }},
      {"sgRevLog", [](const TFormMain &f) { return Filled(f.sgRevLog, 0, 1); }},
      {"sgRevDia", [](const TFormMain &f) { return Filled(f.sgRevDia, 0, 1); }},
      {"grdSummary values", [](const TFormMain &f) { return Filled(f.grdSummary, 2, 1); }},
      {"grdSummary periods", [](const TFormMain &f) { return Filled(f.grdSummary, 4, 0, -1, 0); }},
      {"grdAlarm values", [](const TFormMain &f) { return Filled(f.grdAlarm, 2, 1); }},
      {"grdAlarm periods", [](const TFormMain &f) { return Filled(f.grdAlarm, 4, 0, -1, 0); }},
      {"grdAlarmId", [](const TFormMain &f) { return Filled(f.grdAlarmId, 0, 1); }},
      {"Chart4", [](const TFormMain &f) { return Points(f.Chart4); }},
  };
  return views;
}

class EmptiedViewsTest : public TwoFileSetsTest {
protected:
  static std::filesystem::path Volumes() {
    return std::filesystem::path(ARDOLIN_FIXTURES_DIR) / ".." / ".." / "analysis" / "fixtures" / "volumes.ktr";
  }
  // A report on the two file sets that fills every view: results per file, the regression line,
  // the revision data (which runs the report), the top-root volumes and the alarm chart of the
  // first measure.
  void ReportOnBoth() {
    Open(Views());
    Open(FourteenMonths());
    f.rbtLinearLen.SetChecked(true);
    f.chbPerStam.SetChecked(false);
    f.Button1Click(&f.Button1);
    // The top-root table and its chart list volumes.
    f.cmbDim.UserSelect(2);
    f.ShowTopRootVolumes();
    f.grdAlarm.SetCurrent(3, 2);
    f.grdAlarmClick(&f.grdAlarm);
    for (const TReportView &v : ReportViews())
      if (v.FilledByViews) {
        ASSERT_FALSE(v.Shown(f).empty()) << v.Name << " is filled by the report";
      }
  }
  void ExpectEmpty(const char *after) {
    for (const TReportView &v : ReportViews())
      EXPECT_EQ(v.Shown(f), std::vector<std::string>{}) << v.Name << " after " << after;
  }
};

} // namespace

TEST_F(EmptiedViewsTest, ClearingFilesEmptiesEveryViewOfTheReport) {
  ASSERT_NO_FATAL_FAILURE(ReportOnBoth());
  const std::string header = f.grdData.Cell(1, 0), meanLabel = f.grdData.Cell(0, 1);
  const std::vector<std::string> summaryLabels = f.grdSummary.ColTexts(1);
  ASSERT_TRUE(f.PressShortCut("F5"));
  ExpectEmpty("clearing");
  EXPECT_EQ(Filled(f.grdFileRes, 0, 1), std::vector<std::string>{}) << "no file left to name";
  EXPECT_EQ(f.CmbOperator.Items(), std::vector<std::string>{"Alla"}) << "no operator of the files cleared";
  // Headers and labels stay.
  EXPECT_EQ(f.grdData.Cell(1, 0), header);
  EXPECT_EQ(f.grdData.Cell(0, 1), meanLabel);
  EXPECT_EQ(f.grdSummary.ColTexts(1), summaryLabels);
  EXPECT_FALSE(f.grdResult.Cell(0, 0).empty());
}

TEST_F(EmptiedViewsTest, OpeningFilesEmptiesEveryViewOfTheReportUntilTheNext) {
  ASSERT_NO_FATAL_FAILURE(ReportOnBoth());
  Open(Volumes());
  ExpectEmpty("opening more files");
  // The per-file list names the three files open, in list order, and nothing else.
  EXPECT_EQ(Filled(f.grdFileRes, 0, 1, 0),
            (std::vector<std::string>{"0,1: views.ktr", "0,2: fourteen_months.ktr", "0,3: volumes.ktr"}));

  // The next report fills them again from the files open now.
  f.Button1Click(&f.Button1);
  EXPECT_FALSE(Filled(f.grdResult2b, 1, 1).empty());
  EXPECT_FALSE(Filled(f.sgRevStm, 0, 1).empty());
}

TEST_F(EmptiedViewsTest, TheControlGridsShowTheRecordsOfTheFilesOpenOnly) {
  auto &files = f.MainKtrFun.FileIDs;
  files.resize(2);
  TCtrlCaliperTape c;
  c.ControlDate = "2023-05-01";
  c.CaliperCtrl[0] = {40.0f, 40.1f};
  c.TapeCtrl[0] = {500.0f, 500.5f};
  files[1].CtrlCaliperTape[0] = c;
  f.FillCaliperTapeGrids();
  ASSERT_EQ(f.sgControlsCaliperTape.Cell(0, 1), "2023-05-01");
  // Calibration rows an .hqc file read before left behind.
  f.sgDiamCalibration.SetCell(0, 1, "earlier");
  f.sgLengthCalibration.SetCell(0, 1, "earlier");

  // A .ktr file of no controls and no calibration leaves all five empty.
  Open(Views());
  for (const TStringGrid *g : {&f.sgControlsCaliperTape, &f.sgCaliperControl, &f.sgTapeControl,
                               &f.sgDiamCalibration, &f.sgLengthCalibration})
    EXPECT_EQ(Filled(*g, 0, 1), std::vector<std::string>{}) << g->Name << " after opening";

  files.resize(2);
  files[1].CtrlCaliperTape[0] = c;
  f.FillCaliperTapeGrids();
  f.sgDiamCalibration.SetCell(0, 1, "earlier");
  ASSERT_TRUE(f.PressShortCut("F5"));
  for (const TStringGrid *g : {&f.sgControlsCaliperTape, &f.sgCaliperControl, &f.sgTapeControl,
                               &f.sgDiamCalibration})
    EXPECT_EQ(Filled(*g, 0, 1), std::vector<std::string>{}) << g->Name << " after clearing";
  EXPECT_EQ(f.sgControlsCaliperTape.Cell(0, 0), "Datum") << "the headers stay";
}
