// Tests of the stem profile: stepping through stems, the narrowed period, drawing and filtering.
#include "analysis/StemProfile.h"

#include "RunTestSupport.h"
#include "ViewTables.h"
#include "analysis/FileResults.h"
#include "core/Numbers.h"
#include "core/Selection.h"

#include <gtest/gtest.h>

using namespace view_test;

namespace {

using XY = std::vector<std::pair<double, double>>;

TXXStm Numbered(TXXStm s, std::int64_t no1) {
  s.StmNo1 = no1;
  s.StmNo2 = no1 + 1000;
  return s;
}

TXXStm PlainStem(std::int64_t no1, const std::string &date) {
  return Numbered(MakeStem({MakeLog({{300, 290}, {302, 291}, {301, 290}, 280, 281, 279})}, 1, 1, "Anna", date),
                  no1);
}

// a.ktr: stems 1 and 2 in the period, one before it; b.ktr: stem 4, and stem 5 with the
// placeholder date that every period takes. Four stems in the period.
TMainKtrFun NavigationTable() {
  std::vector<TXXStm> a, b;
  a.push_back(PlainStem(1, "2024-05-01"));
  a.push_back(PlainStem(2, "2024-05-02"));
  a.push_back(PlainStem(3, "2010-01-01"));
  b.push_back(PlainStem(4, "2024-06-01"));
  b.push_back(PlainStem(5, "2000-01-01"));
  std::vector<TXXFileID> files;
  files.push_back(MakeFile("a.ktr", std::move(a)));
  files.push_back(MakeFile("b.ktr", std::move(b)));
  return MakeTable(std::move(files));
}

struct Profile {
  explicit Profile(TMainKtrFun &m) : M(m) {
    for (const char *name : {"M1", "M2", "M3", "Kap", "Topplängd", "Kiljunen"}) chart.AddSeries(name, TSeriesKind::Point);
    box.OnClick = [this](TControl *) {
      TStemProfileContext ctx = Context();
      ExcludeShownStem(ctx);
    };
  }
  TStemProfileContext Context() {
    return TStemProfileContext{M,         CurStemNo, 20,    M.SelCrit.BeginDate, M.SelCrit.EndDate, chart, grid,
                               count,     number,    random, bark,               spp,               d12,   d23,
                               d13,       d12b,      d23b,  d13b,                edit,              box,
                               of};
  }
  void Click(void (*handler)(TStemProfileContext &)) {
    TStemProfileContext ctx = Context();
    handler(ctx);
  }
  TMainKtrFun &M;
  Integer CurStemNo = 0;
  TChart chart{"Chart5"};
  TStringGrid grid{"sgLogPerStem", 10, 4};
  TLabel count, number, random, bark, spp, d12, d23, d13, d12b, d23b, d13b, of;
  TEdit edit;
  TCheckBox box;
};

TEST(StemProfile, Navigation) {
  TMainKtrFun m = NavigationTable();
  Profile p(m);
  // Before the first report nothing is shown.
  p.Click(ShowStemProfile);
  EXPECT_EQ(p.chart.Series(0)->Count(), 0);
  EXPECT_EQ(p.number.Caption(), "");

  struct Step {
    const char *name;
    void (*handler)(TStemProfileContext &);
    Integer cur;
    const char *shown;
  } steps[] = {{"next from nothing", StemProfileNext, 1, "Stm nr: 1 (t1)  1001 (t2)"},
               {"next", StemProfileNext, 2, "Stm nr: 2 (t1)  1002 (t2)"},
               {"next skips the stem before the period", StemProfileNext, 3, "Stm nr: 4 (t1)  1004 (t2)"},
               {"next to the placeholder date", StemProfileNext, 4, "Stm nr: 5 (t1)  1005 (t2)"},
               {"next on the last stays", StemProfileNext, 4, "Stm nr: 5 (t1)  1005 (t2)"},
               {"previous", StemProfilePrevious, 3, "Stm nr: 4 (t1)  1004 (t2)"},
               {"first", StemProfileFirst, 1, "Stm nr: 1 (t1)  1001 (t2)"},
               {"previous on the first stays", StemProfilePrevious, 1, "Stm nr: 1 (t1)  1001 (t2)"},
               {"last", StemProfileLast, 4, "Stm nr: 5 (t1)  1005 (t2)"}};
  for (const Step &s : steps) {
    p.number.SetCaption("");
    p.Click(s.handler);
    EXPECT_EQ(p.CurStemNo, s.cur) << s.name;
    EXPECT_EQ(p.number.Caption(), s.shown) << s.name;
    EXPECT_EQ(p.edit.Text(), IntToStr(s.cur)) << s.name;
  }
  EXPECT_EQ(p.count.Caption(), "4");
}

TEST(StemProfile, NarrowedPeriod) {
  TMainKtrFun m = NavigationTable();
  Profile p(m);
  p.CurStemNo = 3;
  // The count is taken with the period the selection held; the pickers' period then applies.
  m.SelCrit.BeginDate = EncodeDate(2024, 5, 2);
  m.SelCrit.EndDate = EncodeDate(2024, 5, 2);
  TStemProfileContext ctx = p.Context();
  ctx.PeriodBegin = EncodeDate(2020, 1, 1);
  ctx.PeriodEnd = EncodeDate(2030, 1, 1);
  StemProfileNext(ctx);
  EXPECT_EQ(p.count.Caption(), "2") << "stem 2 and the placeholder";
  EXPECT_EQ(p.CurStemNo, 3);
  EXPECT_EQ(p.number.Caption(), "Stm nr: 4 (t1)  1004 (t2)");
  EXPECT_EQ(m.SelCrit.BeginDate, EncodeDate(2020, 1, 1));

  // Past the stems of a narrower period (stem 1 and the placeholder) the profile is cleared.
  ctx.PeriodBegin = ctx.PeriodEnd = EncodeDate(2024, 5, 1);
  p.CurStemNo = 4;
  StemProfilePrevious(ctx);
  EXPECT_EQ(p.CurStemNo, 3);
  for (int s = 0; s < 6; ++s) EXPECT_EQ(p.chart.Series(s)->Count(), 0) << s;
}

TEST(StemProfile, DrawsTheStem) {
  TXXLog butt = PointLog({130, 230}, {{302, 0}, {300, 290}, {301, 291}, 282, 280, 0});
  butt.ProductName = "Timmer";
  butt.ProductInfo = "T1";
  butt.AudStemDefect = 0;
  butt.AudStemDefectReason = 2;
  TXXLog top = PointLog({}, {{}, {}, {}, 0, 200, 198});
  top.MchToLen = 350;
  top.AudStemDefect = 1;
  top.AudStemDefectReason = 4;
  TMainKtrFun m = OneStem({butt, top});
  TXXStm &stem = m.FileIDs[1].stm[0];
  stem.StmNo1 = 5;
  stem.StmNo2 = 6;
  stem.BarkType = 4;
  stem.VMF_ToppLangd = 120;
  m.FileIDs[1].sppId = "-";
  Profile p(m);
  p.bark.SetCaption("earlier");
  p.CurStemNo = 1;
  p.Click(ShowStemProfile);

  EXPECT_EQ(p.number.Caption(), "Stm nr: 5 (t1)  6 (t2)");
  EXPECT_EQ(p.random.Caption(), "False");
  EXPECT_EQ(p.bark.Caption(), "Fenwarde, gran");
  EXPECT_EQ(p.spp.Caption(), "Saknas/missing");
  // Points laid along the stem by the machine's log lengths (400, then 350).
  EXPECT_EQ(Points(p.chart, 0), (XY{{130, 300}, {230, 290}, {400, 280}, {750, 200}}));
  EXPECT_EQ(Points(p.chart, 1), (XY{{130, 302}, {400, 282}}));
  EXPECT_EQ(Points(p.chart, 2), (XY{{130, 301}, {230, 291}, {750, 198}}));
  EXPECT_EQ(Points(p.chart, 3), (XY{{400, -1}, {400, 280}, {400, -1}, {750, -1}, {750, 200}, {750, -1}}));
  // Each cut is a stroke of its own: the line is broken before it.
  std::vector<bool> starts;
  for (const TChartPoint &pt : p.chart.Series(3)->Points()) starts.push_back(pt.StartsSegment);
  EXPECT_EQ(starts, (std::vector<bool>{true, false, false, true, false, false}));
  EXPECT_EQ(Points(p.chart, 4), (XY{{870, 6}}));
  EXPECT_TRUE(Points(p.chart, 5).empty());
  ASSERT_EQ(p.grid.ColCount(), 3);
  const std::vector<std::string> col1 = {"Timmer", "T1", "Ej sågbar\r ", "Krök"}, col2 = {"", "", "Sågbar\r ", "-"};
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(p.grid.Cell(1, r), col1[static_cast<std::size_t>(r)]) << r;
    EXPECT_EQ(p.grid.Cell(2, r), col2[static_cast<std::size_t>(r)]) << r;
  }
  // M1-M2: -2 at the first point and at the butt log's top; M2-M3: +1 (the missing operator
  // values lie beyond the outlier limit); M1-M3: -1, -1, +2.
  EXPECT_EQ(p.d12.Caption(), "M1-M2 = -2.00");
  EXPECT_EQ(p.d12b.Caption(), "M1-M2 = 0.00");
  EXPECT_EQ(p.d23.Caption(), "M2-M3 = 1.00");
  EXPECT_EQ(p.d23b.Caption(), "M2-M3 = 0.00");
  EXPECT_EQ(p.d13.Caption(), "M1-M3 = 0.00");
  EXPECT_EQ(p.d13b.Caption(), "M1-M3 = 1.73");

  // Without auditor diameters along the stem only the machine-operator labels are written.
  for (TXXLog &log : stem.Log) std::fill(log.AudDiam.begin(), log.AudDiam.end(), 0);
  p.Click(ShowStemProfile);
  EXPECT_EQ(p.d12.Caption(), "M1-M2 = -2.00");
  for (TLabel *l : {&p.d23, &p.d23b, &p.d13, &p.d13b}) EXPECT_EQ(l->Caption(), "");
}

// A comparison that has no measured pair on the shown stem shows "-", never 0.00, which would
// read as perfect agreement; every stem is still stepped through. Each stem has two points and a
// top: M2 300, 290, 280; M1 302, 291, 281; M3 301, 290, 279. So M1-M2 2, 1, 1 (1.33, spread
// 0.58), M2-M3 -1, 0, 1 (0.00, 1.00), M1-M3 1, 1, 2 (1.33, 0.58).
TEST(StemProfile, APairWithoutMeasuredValuesShowsADash) {
  const LogData measured{{300, 290}, {302, 291}, {301, 290}, 280, 281, 279};
  LogData noOperator = measured;
  noOperator.ctr = {0, 0};
  noOperator.ctrTo = 0;
  LogData noAuditor = measured;
  noAuditor.aud = {0, 0};
  noAuditor.audTo = 0;
  std::vector<TXXStm> ticked, unticked;
  ticked.push_back(Numbered(MakeStem({MakeLog(measured)}), 1));
  ticked.push_back(Numbered(MakeStem({MakeLog(measured)}), 2));
  ticked.back().DuplicateStem = true;
  ticked.push_back(Numbered(MakeStem({MakeLog(noOperator)}), 3));
  ticked.push_back(Numbered(MakeStem({MakeLog(noAuditor)}), 4));
  unticked.push_back(Numbered(MakeStem({MakeLog(measured)}), 5));
  std::vector<TXXFileID> files;
  files.push_back(MakeFile("a.ktr", std::move(ticked)));
  files.push_back(MakeFile("b.ktr", std::move(unticked)));
  TMainKtrFun m = MakeTable(std::move(files));
  // Only a.ktr is ticked in the check list.
  TarrSel entry;
  entry.FileName = "a.ktr";
  m.SelCrit.arr.push_back(entry);

  using Labels = std::vector<std::string>; // means M1-M2, M2-M3, M1-M3, then the spreads
  struct Case {
    const char *name;
    Labels shown;
  } cases[] = {
      {"every pair measured",
       {"M1-M2 = 1.33", "M2-M3 = 0.00", "M1-M3 = 1.33", "M1-M2 = 0.58", "M2-M3 = 1.00", "M1-M3 = 0.58"}},
      {"a duplicate stem", {"M1-M2 = -", "M2-M3 = -", "M1-M3 = -", "M1-M2 = -", "M2-M3 = -", "M1-M3 = -"}},
      {"no operator diameters",
       {"M1-M2 = -", "M2-M3 = -", "M1-M3 = 1.33", "M1-M2 = -", "M2-M3 = -", "M1-M3 = 0.58"}},
      // Without the auditor the auditor's pairs stay empty, as always.
      {"no auditor diameters", {"M1-M2 = 1.33", "", "", "M1-M2 = 0.58", "", ""}},
      {"a stem of an unticked file",
       {"M1-M2 = -", "M2-M3 = -", "M1-M3 = -", "M1-M2 = -", "M2-M3 = -", "M1-M3 = -"}},
  };
  Profile p(m);
  for (const Case &c : cases) {
    p.Click(StemProfileNext);
    EXPECT_EQ(p.edit.Text(), IntToStr(static_cast<Integer>(&c - cases) + 1)) << c.name;
    EXPECT_EQ((Labels{p.d12.Caption(), p.d23.Caption(), p.d13.Caption(), p.d12b.Caption(), p.d23b.Caption(),
                      p.d13b.Caption()}),
              c.shown)
        << c.name;
  }
  EXPECT_EQ(p.count.Caption(), "5") << "every stem of the period, ticked or not, duplicates too";
}

// no_machine_tops.ktr (EXPECTED.md): a machine that records no top diameters leaves 0 at both
// cuts, and one machine point diameter is 0 too. None of them is a measurement: M1 has no point
// there, while the operator's points and the strokes of the cuts are drawn as ever.
class StemProfileOfAFile : public runtest::RunTest {};

TEST_F(StemProfileOfAFile, MissingMachineDiametersGetNoPoint) {
  runtest::TRunForm f;
  f.Open({"no_machine_tops.ktr"});
  ASSERT_EQ(f.Log(1, 0, 0).MchToDiam, 0);
  Profile p(f.M);
  p.Click(StemProfileNext);
  ASSERT_EQ(p.number.Caption(), "Stm nr: 41 (t1)  0 (t2)");
  EXPECT_EQ(Points(p.chart, 0), (XY{{50, 320}, {400, 290}}));
  EXPECT_EQ(Points(p.chart, 1), (XY{{50, 318}, {150, 305}, {300, 300}, {400, 288}, {550, 270}}));
  EXPECT_TRUE(Points(p.chart, 2).empty());
  EXPECT_EQ(Points(p.chart, 3), (XY{{300, -1}, {300, 0}, {300, -1}, {550, -1}, {550, 0}, {550, -1}}));
}

TEST(StemProfile, ArraysShorterThanTheirCount) {
  TXXLog log = PointLog({100}, {{300, 290, 280}, {302}, {}, 270, 271});
  TMainKtrFun m = OneStem({log});
  Profile p(m);
  p.CurStemNo = 1;
  p.Click(ShowStemProfile);
  EXPECT_EQ(Points(p.chart, 0), (XY{{100, 302}, {400, 271}}));
  FilterStemLogs(m, 0);
  EXPECT_EQ(m.FileIDs[1].stm[0].Log[0].CtrDiam, (std::vector<Integer>{300, 290, 280}));
}

TEST(StemProfile, Filter) {
  TXXLog butt = PointLog({50, 150, 250, 350}, {{300, 310, 0, 290}, {320, 330, 340, 350}, {305, 300, 310, 0}, 285, 400, 295});
  TXXLog next = PointLog({50, 150}, {{295, 280}, {330, 320}, {299, 290}, 270, 300, 280});
  TMainKtrFun m = NavigationTable();
  m.FileIDs[1].stm[1].Log = {butt, next};
  m.FileIDs[1].stm[1].noLogs = 2;
  const TMainKtrFun before = m;

  FilterStemLogs(m, 2);
  const TXXStm &s = m.FileIDs[1].stm[1];
  EXPECT_EQ(s.Log[0].CtrDiam, (std::vector<Integer>{300, 300, 0, 290}));
  EXPECT_EQ(s.Log[0].CtrToDiam, 285);
  EXPECT_EQ(s.Log[1].CtrDiam, (std::vector<Integer>{285, 280}));
  EXPECT_EQ(s.Log[1].CtrToDiam, 270);
  EXPECT_EQ(s.Log[0].AudDiam, (std::vector<Integer>{305, 300, 300, 0}));
  EXPECT_EQ(s.Log[0].AudToDiam, 295);
  EXPECT_EQ(s.Log[1].AudDiam, (std::vector<Integer>{295, 290}));
  EXPECT_EQ(s.Log[0].MchDiam, butt.MchDiam) << "the machine's diameters stay";
  EXPECT_EQ(s.Log[0].MchToDiam, 400);
  // Only the second stem of the period.
  EXPECT_EQ(m.FileIDs[1].stm[0].Log[0].AudDiam, before.FileIDs[1].stm[0].Log[0].AudDiam);

  // All stems of the period; the stem before the period keeps its rise at the top.
  for (TXXFileID *f : {&m.FileIDs[1], &m.FileIDs[2]})
    for (TXXStm &stem : f->stm) stem.Log[0].CtrToDiam = 295;
  FilterStemLogs(m, 0);
  EXPECT_EQ(m.FileIDs[1].stm[0].Log[0].CtrToDiam, 290);
  EXPECT_EQ(m.FileIDs[2].stm[1].Log[0].CtrToDiam, 290);
  EXPECT_EQ(m.FileIDs[1].stm[2].Log[0].CtrToDiam, 295);
}

TEST(StemProfile, FilterTheShownStem) {
  TMainKtrFun m = NavigationTable();
  for (TXXFileID *f : {&m.FileIDs[1], &m.FileIDs[2]})
    for (TXXStm &stem : f->stm) stem.Log[0].CtrToDiam = 295;
  Profile p(m);
  // Nothing shown yet: nothing to filter.
  p.Click(FilterShownStem);
  EXPECT_EQ(m.FileIDs[1].stm[1].Log[0].CtrToDiam, 295);
  EXPECT_EQ(p.CurStemNo, 0);

  p.edit.SetText("2");
  p.Click(FilterShownStem);
  EXPECT_EQ(m.FileIDs[1].stm[1].Log[0].CtrToDiam, 290);
  EXPECT_EQ(m.FileIDs[1].stm[0].Log[0].CtrToDiam, 295);
  EXPECT_EQ(p.CurStemNo, 2);
  EXPECT_EQ(Points(p.chart, 1).back(), (std::pair<double, double>{400, 290}));
}

TEST(StemProfile, ExcludeAndIncludeAgain) {
  struct Case {
    const char *name;
    const char *original; // as the reader left DateOriginal
  } cases[] = {{"read from a file", "2024-05-01"}, {"no original date recorded", ""}};
  for (const Case &c : cases) {
    TMainKtrFun m = NavigationTable();
    m.FileIDs[1].stm[0].DateOriginal = c.original;
    // A period that ends today.
    m.SelCrit.BeginDate = EncodeDate(2024, 1, 1);
    m.SelCrit.EndDate = Today() + 0.5;
    Profile p(m);
    TStemProfileContext ctx = p.Context();
    StemProfileFirst(ctx);
    ASSERT_FALSE(p.box.Checked()) << c.name;
    EXPECT_EQ(m.FileIDs[1].stm[0].Date.str(), "2024-05-01") << c.name;

    p.box.UserClick();
    const TXXStm &stem = m.FileIDs[1].stm[0];
    const TDateTime moved = StrToDate(CutToCharacters(stem.Date.str(), 10));
    EXPECT_GT(moved, Now() + 99) << c.name;
    EXPECT_FALSE(StemSelected(m, 1, 0)) << c.name;
    EXPECT_TRUE(StemInSelection(m, 1, 0)) << c.name;

    // The report leaves the stem out.
    TStringGrid grid("grdFileRes", 39, 2);
    TChart chart;
    AddSeries(chart, 3);
    Integer stemCount = 0;
    TFileResultsContext results{m, grid, chart, stemCount, {}, "2", 20, false, false, false, {}, {}};
    ShowResultsPerStem(results);
    // Stems 2, 4 and 5 of the period that ends today.
    EXPECT_EQ(grid.RowCount(), 4) << c.name;
    EXPECT_EQ(grid.Cell(32, 1), "2") << c.name << ": the excluded stem has no row";

    // Showing the stem again ticks the box and leaves its date alone.
    const std::string excludedDate = stem.Date.str();
    StemProfileNext(ctx);
    StemProfilePrevious(ctx);
    EXPECT_TRUE(p.box.Checked()) << c.name;
    EXPECT_EQ(stem.Date.str(), excludedDate) << c.name;

    p.box.UserClick();
    EXPECT_EQ(stem.Date.str(), "2024-05-01") << c.name;
    ShowResultsPerStem(results);
    EXPECT_EQ(grid.RowCount(), 5) << c.name;
    EXPECT_EQ(grid.Cell(32, 1), "1") << c.name;
  }
}

TEST(StemProfile, ExclusionBoxFollowsTheStemDate) {
  struct Case {
    int daysAhead;
    bool excluded;
  } cases[] = {{100, true}, {99, false}};
  for (const Case &c : cases) {
    TMainKtrFun m = NavigationTable();
    const std::string date = DateToStr(Today() + c.daysAhead);
    m.FileIDs[1].stm[0].Date = date;
    m.FileIDs[1].stm[0].DateOriginal = "2024-05-01";
    Profile p(m);
    p.box.SetChecked(!c.excluded);
    p.CurStemNo = 1;
    p.Click(ShowStemProfile);
    EXPECT_EQ(p.box.Checked(), c.excluded) << c.daysAhead;
    EXPECT_EQ(m.FileIDs[1].stm[0].Date.str(), date) << c.daysAhead;
  }
}

} // namespace
