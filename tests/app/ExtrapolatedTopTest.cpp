// "Calculate missing top diameter" fills the operator's missing top diameters of a volume report
// by extrapolation. The made-up values serve that report only: a diameter or length report after
// it shows what it showed before it. missing_tops.ktr is worked out in fixtures/EXPECTED.md.
#include "FormTestSupport.h"
#include "app/FormMain.h"

#include <filesystem>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

using TShown = std::map<std::string, std::vector<std::string>>;

// Every cell of every grid, every label and every chart point of the window, by name. The error
// log gathers the rows of every run.
TShown WhatTheWindowShows(const TFormMain &f) {
  TShown shown;
  for (const std::string &name : f.ControlNames()) {
    if (name == "sgSDCErrorLog") continue;
    if (const auto *g = f.Find<TStringGrid>(name)) {
      std::vector<std::string> &v = shown[name];
      for (int r = 0; r < g->RowCount(); ++r)
        for (int c = 0; c < g->ColCount(); ++c) v.push_back(g->Cell(c, r));
    } else if (const auto *l = f.Find<TLabel>(name)) {
      shown[name].push_back(l->Caption());
    } else if (const auto *chart = f.Find<TChart>(name)) {
      std::vector<std::string> &v = shown[name];
      for (int s = 0; s < chart->SeriesCount(); ++s)
        for (const TChartPoint &p : chart->Series(s)->Points())
          v.push_back(std::to_string(p.X) + " " + std::to_string(p.Y) + " " + p.Label);
    }
  }
  return shown;
}

void ExpectSame(const TShown &expected, const TShown &actual, const std::string &what) {
  ASSERT_FALSE(expected.empty());
  for (const auto &[name, cells] : expected) EXPECT_EQ(actual.at(name), cells) << what << ": " << name;
}

class ExtrapolatedTopTest : public FormTest {
protected:
  // A started window with missing_tops.ktr open and the missing top diameters to be calculated.
  void Open(TFormMain &f) {
    ProgramStart(f);
    dialogs.OpenAnswers.push_back({(fs::path(ARDOLIN_FIXTURES_DIR) / "missing_tops.ktr").string()});
    ASSERT_TRUE(f.PressShortCut("F4"));
    ASSERT_EQ(f.MainKtrFun.HighFile(), 1);
    f.chbCalcMissingTopDiam.SetChecked(true);
  }
  // "Generate report" in the dimension. Each run moves the stem profile on by one: it is looked at
  // on the first stem.
  static TShown Report(TFormMain &f, int dim) {
    f.cmbDim.UserSelect(dim);
    EXPECT_TRUE(f.PressShortCut("F6"));
    f.bttnBottomClick(&f.bttnBottom);
    return WhatTheWindowShows(f);
  }
  static const TXXStm &Stem(const TFormMain &f, int s) { return f.MainKtrFun.FileIDs.at(1).stm.at(s); }
};

TEST_F(ExtrapolatedTopTest, AReportAfterAVolumeReportShowsWhatItShowedBefore) {
  for (int dim : {0, 1}) {
    TFormMain f;
    Open(f);
    const TShown before = Report(f, dim);
    // As read: the butt logs have no operator top diameter; stem 2's point at 100 cm gives its CtrDBH.
    EXPECT_EQ(Stem(f, 0).Log.at(0).CtrToDiam, 0);
    EXPECT_EQ(Stem(f, 0).CtrDBH, 0);
    EXPECT_EQ(Stem(f, 1).CtrDBH, 260);

    Report(f, 2);
    EXPECT_EQ(Stem(f, 0).Log.at(0).CtrToDiam, 281);
    EXPECT_EQ(Stem(f, 0).Log.at(1).CtrToDiam, 250);
    EXPECT_EQ(Stem(f, 1).Log.at(0).CtrToDiam, 240);
    EXPECT_EQ(Stem(f, 0).CtrDBH, 304);
    EXPECT_EQ(Stem(f, 1).CtrDBH, 260);

    const TShown after = Report(f, dim);
    ExpectSame(before, after, "dimension " + std::to_string(dim));
    EXPECT_EQ(Stem(f, 0).Log.at(0).CtrToDiam, 0);
    EXPECT_EQ(Stem(f, 1).Log.at(0).CtrToDiam, 0);
    EXPECT_EQ(Stem(f, 0).CtrDBH, 0);
    EXPECT_EQ(Stem(f, 1).CtrDBH, 260);
    EXPECT_EQ(Stem(f, 0).Log.at(0).LogErrorTxt.str(), dim == 0 ? "(top diam)" : "()");
  }
}

// The volume report computes as on files just opened, after a diameter report and after a
// volume report alike.
TEST_F(ExtrapolatedTopTest, TheVolumeReportIsTheSameWhateverCameBefore) {
  TFormMain fresh;
  Open(fresh);
  const TShown expected = Report(fresh, 2);

  TFormMain f;
  Open(f);
  Report(f, 0);
  ExpectSame(expected, Report(f, 2), "after a diameter report");
  ExpectSame(expected, Report(f, 2), "after a volume report");
  Report(f, 1);
  ExpectSame(expected, Report(f, 2), "after a length report");
}

// "Filtrera alla stammar" lowers stem 3's extrapolated top (300 to 290). Lowered, it is still made
// up: a diameter report after it shows what the filter and the report show on the file as opened,
// cell for cell.
TEST_F(ExtrapolatedTopTest, AMadeUpTopTheFilterLoweredIsMissingAgainAfterTheVolumeReport) {
  TFormMain fresh;
  Open(fresh);
  fresh.bttnFilterAllStmClick(&fresh.bttnFilterAllStm);
  ASSERT_EQ(Stem(fresh, 2).Log.at(1).CtrDiam.at(0), 290) << "the filter ran on the stems";
  const TShown expected = Report(fresh, 0);

  TFormMain f;
  Open(f);
  Report(f, 2);
  ASSERT_EQ(Stem(f, 2).Log.at(0).CtrToDiam, 300);
  f.bttnFilterAllStmClick(&f.bttnFilterAllStm);
  ASSERT_EQ(Stem(f, 2).Log.at(0).CtrToDiam, 290);
  // A volume report keeps the lowered top.
  Report(f, 2);
  EXPECT_EQ(Stem(f, 2).Log.at(0).CtrToDiam, 290);
  ExpectSame(expected, Report(f, 0), "a diameter report after volume and the filter");
  EXPECT_EQ(Stem(f, 2).Log.at(0).CtrToDiam, 0);
  EXPECT_EQ(Stem(f, 2).Log.at(0).LogErrorTxt.str(), "(top diam)");
}

} // namespace
