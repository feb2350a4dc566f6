// Tests of the overview and alarm run.
#include "reports/AlarmRun.h"

#include "core/Dates.h"
#include "reports/AlarmView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TDateTime D(const char *text) { return StrToDate(text); }
std::string Day(TDateTime t) { return DateToStr(t); }

// A log compared point by point: operator (reference) and machine diameters, then the tops.
TXXLog DiamLog(std::vector<Integer> ctr, std::vector<Integer> mch, Integer ctrTop, Integer mchTop) {
  TXXLog log;
  log.NoObsCtr = log.NoObsMch = log.NoObsAud = static_cast<Integer>(ctr.size());
  for (std::size_t i = 0; i < ctr.size(); ++i) log.Height.push_back(static_cast<Integer>(20 + 100 * i));
  log.CtrDiam = std::move(ctr);
  log.MchDiam = std::move(mch);
  log.CtrToDiam = ctrTop;
  log.MchToDiam = mchTop;
  log.CtrToLen = log.MchToLen = log.AudToLen = 400;
  return log;
}

TXXStm Stem(const char *date, Integer type, const char *driver, std::vector<TXXLog> logs) {
  TXXStm s;
  s.Date = date;
  s.StmType = type;
  s.Spcs = 1;
  s.Driver = driver;
  s.noLogs = static_cast<Integer>(logs.size());
  s.Log = std::move(logs);
  return s;
}

TMainKtrFun OneFile(std::vector<TXXStm> stems) {
  TMainKtrFun m;
  m.FileIDs.resize(2);
  m.FileIDs[1].FileName = "/data/a.ktr";
  m.FileIDs[1].noStms = static_cast<Integer>(stems.size());
  m.FileIDs[1].stm = std::move(stems);
  return m;
}

// Three stems of March 2024. Differences machine minus operator, in mm:
//   stem 1 (operator-selected, Kalle): 3, -2, top 0
//   stem 2 (random, Olle):             0, 5, top 30 (beyond the outlier limit 20)
//   stem 3 (operator-selected, Kalle): log 1 point 0 missing (operator 0), 0, top 0;
//                                      log 2 in error and excluded (not compared)
TMainKtrFun ThreeStems() {
  TXXLog rejected = DiamLog({170}, {171}, 150, 150);
  rejected.LogError = rejected.LogExcl = true;
  TMainKtrFun m = OneFile({
      Stem("2024-03-05", 1, "Kalle", {DiamLog({200, 180}, {203, 178}, 150, 150)}),
      Stem("2024-03-06", 2, "Olle", {DiamLog({250, 240}, {250, 245}, 200, 230)}),
      Stem("2024-03-07", 1, "Kalle", {DiamLog({0, 190}, {195, 190}, 160, 160), rejected}),
  });
  m.SelCrit.BeginDate = D("2024-03-01");
  m.SelCrit.EndDate = D("2024-03-31") + 0.99;
  // The best fit of two classes, both 5 mm: (0, 220] and (220, 2300].
  m.ClassResult.Classes = {0, 220, 2300};
  m.ClassResult.MeanDiff = {5, 5, 0};
  m.ClassResult.MeanN = {0, 0, 0};
  return m;
}

} // namespace

// ---- Periods ----

TEST(AlarmPeriods, SpansAndPeriodsByKind) {
  struct Period { const char *start, *end, *header; };
  struct Case {
    const char *name;
    int kind;
    const char *begin, *end;
    bool batch;
    const char *spanStart, *spanEnd;
    std::vector<Period> periods; // the first ones, and the last when `last` is set
    Period last;
    std::size_t count;          // periods after the span
  } cases[] = {
      {"month, March", apMonth, "2020-01-01", "2024-03-15", false, "2023-04-01", "2024-03-31",
       {{"2024-03-01", "2024-03-31", " Mar 24 "}, {"2024-02-01", "2024-02-29", " Feb 24 "}},
       {"2023-04-01", "2023-04-30", " Apr 23 "}, 12},
      {"month, December starts the span on 1 January", apMonth, "2020-01-01", "2024-12-10", false, "2024-01-01",
       "2024-12-31", {{"2024-12-01", "2024-12-31", " Dec 24 "}}, {"2024-01-01", "2024-01-31", " Jan 24 "}, 12},
      {"month, batch, begin in the end's month: one period", apMonth, "2024-03-02", "2024-03-20", true, "2024-03-01",
       "2024-03-31", {{"2024-03-01", "2024-03-31", " Mar 24 "}}, {"2024-03-01", "2024-03-31", " Mar 24 "}, 1},
      {"month, batch, three months", apMonth, "2024-01-31", "2024-03-20", true, "2024-01-01", "2024-03-31",
       {{"2024-03-01", "2024-03-31", " Mar 24 "}}, {"2024-01-01", "2024-01-31", " Jan 24 "}, 3},
      // Week 5 of 2024 (Monday 29 January): weeks 5 .. 1, then 52, 51 ... 46 of 2023.
      {"week 5", apWeek, "2020-01-01", "2024-01-31", false, "2023-11-13", "2024-02-04",
       {{"2024-01-29", "2024-02-04", "v. 5"}, {"2024-01-22", "2024-01-28", "v. 4"},
        {"2024-01-15", "2024-01-21", "v. 3"}, {"2024-01-08", "2024-01-14", "v. 2"},
        {"2024-01-01", "2024-01-07", "v. 1"}, {"2023-12-25", "2023-12-31", "v. 52"}},
       {"2023-11-13", "2023-11-19", "v. 46"}, 12},
      // 2024-12-30 lies in week 1 of 2025: the twelve weeks end there, not a year earlier.
      {"week 1 of the next year", apWeek, "2020-01-01", "2024-12-30", false, "2024-10-14", "2025-01-05",
       {{"2024-12-30", "2025-01-05", "v. 1"}, {"2024-12-23", "2024-12-29", "v. 52"}},
       {"2024-10-14", "2024-10-20", "v. 42"}, 12},
      // 2021-01-01 lies in week 53 of 2020.
      {"week 53", apWeek, "2020-01-01", "2021-01-01", false, "2020-10-12", "2021-01-03",
       {{"2020-12-28", "2021-01-03", "v. 53"}, {"2020-12-21", "2020-12-27", "v. 52"}},
       {"2020-10-12", "2020-10-18", "v. 42"}, 12},
      {"week, batch from the begin date's week", apWeek, "2024-01-17", "2024-01-31", true, "2024-01-15",
       "2024-02-04", {{"2024-01-29", "2024-02-04", "v. 5"}}, {"2024-01-15", "2024-01-21", "v. 3"}, 3},
      // Two-month windows cover three calendar months and share their first month with the next.
      {"two months, May", apTwoMonths, "2020-01-01", "2024-05-20", false, "2022-05-01", "2024-05-31",
       {{"2024-03-01", "2024-05-31", " May 24 "}, {"2024-01-01", "2024-03-31", " Mar 24 "},
        {"2023-11-01", "2024-01-31", " Jan 24 "}},
       {"2022-05-01", "2022-07-31", " Jul 22 "}, 12},
      {"two months, batch makes no difference", apTwoMonths, "2024-05-01", "2024-05-20", true, "2022-05-01",
       "2024-05-31", {{"2024-03-01", "2024-05-31", " May 24 "}}, {"2022-05-01", "2022-07-31", " Jul 22 "}, 12},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TAlarmPeriod> p = AlarmPeriods(c.kind, D(c.begin), D(c.end), c.batch, false);
    ASSERT_EQ(p.size(), c.count + 1);
    EXPECT_EQ(p[0].Header, "Medel");
    EXPECT_EQ(Day(p[0].Start), c.spanStart);
    EXPECT_EQ(Day(p[0].End), c.spanEnd);
    for (std::size_t i = 0; i < c.periods.size(); ++i) {
      EXPECT_EQ(Day(p[i + 1].Start), c.periods[i].start) << "period " << i + 1;
      EXPECT_EQ(Day(p[i + 1].End), c.periods[i].end) << "period " << i + 1;
      EXPECT_EQ(p[i + 1].Header, c.periods[i].header) << "period " << i + 1;
    }
    EXPECT_EQ(Day(p.back().Start), c.last.start);
    EXPECT_EQ(Day(p.back().End), c.last.end);
    EXPECT_EQ(p.back().Header, c.last.header);
    // Every period ends at the last millisecond of its last day.
    for (const TAlarmPeriod &q : p) {
      int h = 0, mi = 0, s = 0, ms = 0;
      DecodeTime(q.End, h, mi, s, ms);
      EXPECT_EQ(h * 10000000 + mi * 100000 + s * 1000 + ms, 235959999) << Day(q.End);
    }
  }
}

TEST(AlarmPeriods, MonthNamesFollowTheProgramsLanguage) {
  const char *swedish[] = {" jan 24 ", " feb 24 ", " mar 24 ", " apr 24 ", " maj 24 ", " jun 24 ",
                           " jul 24 ", " aug 24 ", " sep 24 ", " okt 24 ", " nov 24 ", " dec 24 "};
  const std::vector<TAlarmPeriod> p = AlarmPeriods(apMonth, D("2000-01-01"), D("2024-12-01"), false, true);
  ASSERT_EQ(p.size(), 13u);
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(p[static_cast<std::size_t>(13 - m)].Header, swedish[m - 1]);
  EXPECT_EQ(AlarmPeriods(apMonth, 0, D("2009-05-01"), false, false)[1].Header, " May 09 ");
}

TEST(IsoWeek, YearTurns) {
  struct Case { const char *date; int year, week; } cases[] = {
      {"2024-12-30", 2025, 1}, {"2021-01-01", 2020, 53}, {"2021-01-04", 2021, 1}, {"2024-01-31", 2024, 5},
      {"2023-01-01", 2022, 52}, {"2015-12-31", 2015, 53}};
  for (const Case &c : cases) {
    int y = 0, w = 0;
    IsoWeek(D(c.date), y, w);
    EXPECT_EQ(y, c.year) << c.date;
    EXPECT_EQ(w, c.week) << c.date;
  }
}

// ---- Alarm values of one period ----

TEST(GenerateAlarms, DiameterValuesOfOnePeriod) {
  TMainKtrFun m = ThreeStems();
  TAlarmResults r;
  Single taper = 2;
  GenerateAlarms(m, r, 0, 4, 4.5f, 20.0f, taper, "All", 0, 0, 0, false, false);

  // Accepted values 3, -2, 0, 0, 5, 0, 0 (n 7), the top 30 beyond the limit (1 outlier).
  EXPECT_EQ(r.NoObs[0][4], 7);
  EXPECT_EQ(r.NoObsSel[0][4], 5);
  EXPECT_EQ(r.NoObsRand[0][4], 2);
  EXPECT_NEAR(r.OutlierShare[0][4], 12.5, 1e-4);
  EXPECT_NEAR(r.MeanDev[0][4], 6.0 / 7, 1e-5);
  EXPECT_NEAR(r.MeanDevSel[0][4], 0.2, 1e-6);
  EXPECT_NEAR(r.MeanDevRand[0][4], 2.5, 1e-6);
  // Squares 38 less 7 * (6/7)^2 = 32.857; / 6 = 5.4762; root 2.3401.
  EXPECT_NEAR(r.StdDev[0][4], 2.340126, 1e-4);
  // Within +/-4.5 of zero: all but the 5.
  EXPECT_NEAR(r.ZeroShare[0][4], 600.0 / 7, 1e-4);
  EXPECT_NEAR(r.ZeroShareSel[0][4], 100.0, 1e-4);
  EXPECT_EQ(r.ZeroShareRand[0][4], 0.0f) << "two random values are too few";
  // Within 5 +/- 4.5 of the class value: the 3 (class up to 220) and the 5 (above 220).
  EXPECT_NEAR(r.FitShare[0][4], 200.0 / 7, 1e-4);
  // Three stems, one of four logs rejected, one of eleven operator diameters missing (9.09 %).
  EXPECT_EQ(r.NoStems[4], 3);
  EXPECT_EQ(r.RejLogShare[4], 25);
  EXPECT_EQ(r.MissDiamShare[4], 9);
  // Nothing else of the tables is touched.
  EXPECT_EQ(r.NoObs[0][3], 0);
  EXPECT_EQ(r.NoObs[1][4], 0);
}

TEST(GenerateAlarms, FiltersAndEmptySelections) {
  struct Case {
    const char *name;
    std::string op;
    Integer stmType;
    const char *begin;
    Integer n, stems, rejected;
    Single zeroShare, fitShare, outlierShare;
  } cases[] = {
      // Kalle's stems: 3, -2, 0, 0, 0; four logs less stem 2's one: one of three rejected.
      {"operator", "Kalle", 0, "2024-03-01", 5, 2, 33, 100.0f, 20.0f, 0.0f},
      // Random stems only: 0 and 5 are too few for the shares; the top of 30 is one outlier of three.
      {"random stems", "All", 2, "2024-03-01", 2, 1, 0, 0.0f, 0.0f, 100.0f / 3},
      // A period without stems: counts and shares 0, the shares untouched.
      {"empty period", "All", 0, "2024-04-01", 0, 0, 0, 0.0f, 0.0f, 0.0f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TMainKtrFun m = ThreeStems();
    m.SelCrit.BeginDate = D(c.begin);
    if (std::string(c.begin) == "2024-04-01") m.SelCrit.EndDate = D("2024-04-30");
    TAlarmResults r;
    Single taper = 2;
    GenerateAlarms(m, r, 0, 1, 4.5f, 20.0f, taper, c.op, 0, c.stmType, 0, false, false);
    EXPECT_EQ(r.NoObs[0][1], c.n);
    EXPECT_EQ(r.NoStems[1], c.stems);
    EXPECT_EQ(r.RejLogShare[1], c.rejected);
    EXPECT_NEAR(r.ZeroShare[0][1], c.zeroShare, 1e-4);
    EXPECT_NEAR(r.FitShare[0][1], c.fitShare, 1e-4);
    EXPECT_NEAR(r.OutlierShare[0][1], c.outlierShare, 1e-4);
  }
}

// The stem types of ThreeStems swapped: stem 2 is the only operator-selected one, with two values
// within the limit (0 and 5, the top of 30 beyond it), stems 1 and 3 random with five (3, -2, 0,
// 0, 0). Seven values in all are enough for the shares, but two operator-selected ones are not.
TEST(GenerateAlarms, TwoOperatorSelectedValuesGiveNoShareOfTheirOwn) {
  TMainKtrFun m = ThreeStems();
  m.FileIDs[1].stm[0].StmType = 2;
  m.FileIDs[1].stm[1].StmType = 1;
  m.FileIDs[1].stm[2].StmType = 2;
  TAlarmResults r;
  Single taper = 2;
  GenerateAlarms(m, r, 0, 1, 4.5f, 20.0f, taper, "All", 0, 0, 0, false, false);
  EXPECT_EQ(r.NoObs[0][1], 7);
  EXPECT_EQ(r.NoObsSel[0][1], 2);
  EXPECT_EQ(r.NoObsRand[0][1], 5);
  EXPECT_EQ(r.ZeroShareSel[0][1], 0.0f) << "two operator-selected values are too few";
  EXPECT_NEAR(r.ZeroShareRand[0][1], 100.0, 1e-4);
  EXPECT_NEAR(r.ZeroShare[0][1], 600.0 / 7, 1e-4);
}

// The rejected-log and missing-diameter shares of one stem: a log counts as rejected only when it
// is both in error and excluded; a top counts as missing when the operator has no value there.
// Shares are rounded to whole numbers, halves to the even neighbour.
TEST(GenerateAlarms, RejectedLogsAndMissingDiametersRounded) {
  struct Log {
    bool error = false, excl = false;
    Integer top = 100; // the operator's top diameter
  };
  struct Case {
    const char *name;
    std::vector<Log> logs;
    Integer rejected, missing;
  } cases[] = {
      {"only both marks count", {{true, true, 100}, {true, false, 100}, {false, true, 100}}, 33, 0},
      {"two of three: 66.7 rounds up", {{true, true, 0}, {true, true, 0}, {false, false, 100}}, 67, 67},
      {"one of eight: 12.5 to the even 12",
       {{true, true, 0}, {}, {}, {}, {}, {}, {}, {}}, 12, 12},
      {"three of eight: 37.5 to the even 38",
       {{true, true, 0}, {true, true, 0}, {true, true, 0}, {}, {}, {}, {}, {}}, 38, 38},
      {"nothing rejected or missing: not written", {{true, false, 100}, {false, true, 100}}, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Logs without operator points: each has one place, its top.
    std::vector<TXXLog> logs;
    for (const Log &l : c.logs) {
      TXXLog log = DiamLog({}, {}, l.top, 100);
      log.LogError = l.error;
      log.LogExcl = l.excl;
      logs.push_back(log);
    }
    TMainKtrFun m = OneFile({Stem("2024-03-05", 1, "Kalle", logs)});
    m.SelCrit.EndDate = D("2024-12-31");
    TAlarmResults r;
    Single taper = 2;
    GenerateAlarms(m, r, 0, 0, 4.5f, 20.0f, taper, "All", 0, 0, 0, false, false);
    EXPECT_EQ(r.NoStems[0], 1);
    EXPECT_EQ(r.RejLogShare[0], c.rejected);
    EXPECT_EQ(r.MissDiamShare[0], c.missing);
  }
}

TEST(GenerateAlarms, BreastHeightDiameterFromAPointNearBreastHeight) {
  struct Case { Integer firstHeight; Integer expectedCtrDbh; } cases[] = {{120, 260}, {100, 260}, {150, 260},
                                                                            {99, 111}, {151, 111}};
  for (const Case &c : cases) {
    TXXLog butt = DiamLog({260, 250}, {262, 251}, 240, 240);
    butt.Height = {c.firstHeight, c.firstHeight + 100};
    TMainKtrFun m = OneFile({Stem("2024-03-05", 1, "Kalle", {butt})});
    m.FileIDs[1].stm[0].CtrDBH = 111;
    m.SelCrit.EndDate = D("2024-12-31");
    TAlarmResults r;
    Single taper = 2;
    GenerateAlarms(m, r, 0, 0, 4.5f, 20.0f, taper, "All", 0, 0, 0, false, false);
    EXPECT_EQ(m.FileIDs[1].stm[0].CtrDBH, c.expectedCtrDbh) << "first height " << c.firstHeight;
  }
}

TEST(GenerateAlarms, MachineVolumeAsReportedAndTaperFromTheLog) {
  TMainKtrFun m = ThreeStems();
  for (TXXStm &s : m.FileIDs[1].stm)
    for (TXXLog &l : s.Log) l.MchVolOrg = 77.5f;
  TAlarmResults r;
  Single taper = 2;
  GenerateAlarms(m, r, 2, 0, 2.5f, 20.0f, taper, "All", 0, 0, 0, true, false);
  for (const TXXStm &s : m.FileIDs[1].stm)
    for (const TXXLog &l : s.Log) EXPECT_EQ(l.MchVol, 77.5f);
  // The last log with two operator points was stem 3's first: (195 - 190) / (120 - 20).
  EXPECT_NEAR(taper, 0.05, 1e-6);
}

// The overview skips a volume pass that starts with the taper of the last one; that holds only
// while a pass from the same taper on the tables the last pass left gives the same volumes and
// the same closing taper. The fixture starts with a taper the volumes depend on (the butt log's
// first two points lie at one height), a breast-height diameter the pass keeps and one it replaces.
TEST(GenerateAlarms, AVolumePassFromTheSameTaperGivesTheSameVolumesAgain) {
  const auto log = [](std::vector<Integer> heights, std::vector<Integer> diams, Integer top) {
    TXXLog l;
    l.NoObsCtr = l.NoObsMch = l.NoObsAud = static_cast<Integer>(heights.size());
    l.Height = std::move(heights);
    l.CtrDiam = l.AudDiam = diams;
    for (Integer &d : diams) d += 2;
    l.MchDiam = std::move(diams);
    l.CtrToDiam = l.AudToDiam = top;
    l.MchToDiam = top + 1;
    l.AudToDiamUb = top - 10;
    l.AudStDiamOrg = 310;
    l.AudStDiamOrgUb = 296;
    l.CtrToLen = l.MchToLen = l.AudToLen = 400;
    return l;
  };
  TMainKtrFun m = OneFile({
      Stem("2024-03-05", 1, "Kalle", {log({20, 20, 300}, {300, 298, 290}, 280), log({10, 110, 210}, {275, 270, 265}, 250)}),
      Stem("2024-03-06", 2, "Olle", {log({120, 220, 320}, {260, 255, 250}, 240), log({10, 110, 210}, {235, 230, 225}, 220)}),
  });
  for (TXXStm &s : m.FileIDs[1].stm) {
    s.BarkLat = 6500000;
    s.CtrDBH = s.AudDBH = s.MchDBH = 280; // as the report's own pass may have left them
    Integer butt = 0;
    for (TXXLog &l : s.Log) {
      l.CtrButtPos = l.MchButtPos = l.AudButtPos = butt;
      butt += l.CtrToLen;
      l.CtrTopPos = l.MchTopPos = l.AudTopPos = butt;
    }
  }
  struct TPass {
    TMainKtrFun m;
    Single taper;
  };
  const auto pass = [](TMainKtrFun tables, Single taper) {
    TAlarmResults r;
    GenerateAlarms(tables, r, 2, 0, 2.5f, 20.0f, taper, "All", 0, 0, 0, false, true);
    return TPass{std::move(tables), taper};
  };
  const auto volumes = [](const TMainKtrFun &t) {
    std::vector<Single> v;
    for (const TXXStm &s : t.FileIDs[1].stm) {
      for (const TXXLog &l : s.Log)
        for (Single x : {l.CtrVol, l.CtrVolUb, l.CtrVolTB, l.CtrVolTBUb, l.AudVol, l.AudVolUb, l.AudVolTB,
                         l.AudVolTBUb, l.MchVol, l.MchVolUb, l.MchVolTB, l.MchVolTBUb})
          v.push_back(x);
      for (Integer dbh : {s.CtrDBH, s.AudDBH, s.MchDBH}) v.push_back(static_cast<Single>(dbh));
    }
    return v;
  };
  const TPass first = pass(m, 2.0f);
  const TPass again = pass(first.m, 2.0f);
  EXPECT_EQ(volumes(again.m), volumes(first.m));
  EXPECT_EQ(again.taper, first.taper);
  EXPECT_EQ(first.m.FileIDs[1].stm[0].CtrDBH, 280) << "kept";
  EXPECT_EQ(first.m.FileIDs[1].stm[1].CtrDBH, 260) << "taken at breast height";
  // The fixture shows a difference in the taper: another start gives other volumes.
  EXPECT_NE(volumes(pass(m, 0.5f).m), volumes(first.m));
}

// ---- The whole run ----

namespace {

struct Overview {
  TMainKtrFun M;
  TAlarmState Alarm;
  TStringGrid grdAlarm{"grdAlarm", 16, 19}, grdSummary{"grdSummary", 16, 19}, grdAlarmId{"grdAlarmId", 7, 2};
  TRichEdit Setting{"RichEditAlarmSetting"};
  TAlarmRunContext Context() {
    TAlarmRunContext ctx{M, Alarm, grdAlarm, grdSummary, grdAlarmId, Setting};
    ctx.SwedishLanguage = false;
    return ctx;
  }
};

} // namespace

TEST(RunAlarmOverview, StemsCountedPerMonthAndTheReportLeftAlone) {
  Overview o;
  // Stems in March 2024 (2), February 2024, April 2023 and March 2023 (before the span).
  o.M = OneFile({
      Stem("2024-03-05", 1, "Kalle", {DiamLog({200, 180}, {203, 178}, 150, 150)}),
      Stem("2024-03-31", 2, "Olle", {DiamLog({250, 240}, {250, 245}, 200, 230)}),
      Stem("2024-02-10", 1, "Kalle", {DiamLog({210, 200}, {211, 200}, 170, 171)}),
      Stem("2023-04-01", 1, "Kalle", {DiamLog({220, 210}, {220, 212}, 180, 181)}),
      Stem("2023-03-31", 1, "Kalle", {DiamLog({230, 220}, {230, 220}, 190, 190)}),
  });
  for (TXXStm &s : o.M.FileIDs[1].stm)
    for (TXXLog &l : s.Log) l.MchVol = l.CtrVol = 123.0f;
  o.M.SelCrit.BeginDate = D("2020-01-01");
  o.M.SelCrit.EndDate = D("2024-03-15");
  o.M.ClassResult.Classes = {7};
  TarrSel entry;
  entry.FileName = "a.ktr";
  entry.Machine = "Ponsse";
  o.M.SelCrit.arr.push_back(entry);
  const TMainKtrFun before = o.M;

  TAlarmRunContext ctx = o.Context();
  ctx.BeginDate = D("2020-01-01");
  ctx.EndDate = D("2024-03-15");
  RunAlarmOverview(ctx);

  const TAlarmResults &r = o.Alarm.AlarmResults;
  const Integer stems[13] = {4, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  for (int j = 0; j < 13; ++j) EXPECT_EQ(r.NoStems[j], stems[j]) << "period " << j;
  // Diameter values of March 2024: 3, -2, 0, 0, 5 (the top 30 is an outlier).
  EXPECT_EQ(r.NoObs[0][1], 5);
  EXPECT_NEAR(r.MeanDev[0][1], 1.2, 1e-5);
  // Fewer than five values of each stem type per class: no class difference.
  EXPECT_EQ(r.SelRandClassDiff[0][1], 99.0f);

  EXPECT_EQ(o.grdAlarm.Cell(3, 0), "Medel");
  EXPECT_EQ(o.grdSummary.Cell(4, 0), " Mar 24 ");
  EXPECT_EQ(o.grdSummary.Cell(5, 0), " Feb 24 ");
  EXPECT_EQ(o.grdAlarm.Cell(15, 0), " Apr 23 ");
  EXPECT_EQ(o.grdSummary.Cell(3, 15), "4");
  EXPECT_EQ(o.grdSummary.Cell(4, 15), "2");
  EXPECT_EQ(o.grdSummary.Cell(4, 1), "1.20");
  EXPECT_EQ(o.grdAlarm.Cell(4, 1), "5");
  EXPECT_EQ(o.grdAlarmId.Cell(4, 1), "Ponsse");

  // The report's records, selection and class result are as they were.
  EXPECT_EQ(o.M.SelCrit.BeginDate, before.SelCrit.BeginDate);
  EXPECT_EQ(o.M.SelCrit.EndDate, before.SelCrit.EndDate);
  EXPECT_EQ(o.M.ClassResult.Classes, before.ClassResult.Classes);
  for (std::size_t s = 0; s < before.FileIDs[1].stm.size(); ++s) {
    EXPECT_EQ(o.M.FileIDs[1].stm[s].Log[0].MchVol, 123.0f);
    EXPECT_EQ(o.M.FileIDs[1].stm[s].Log[0].CtrVol, 123.0f);
    EXPECT_EQ(o.M.FileIDs[1].stm[s].CtrDBH, before.FileIDs[1].stm[s].CtrDBH);
  }
}

TEST(RunAlarmOverview, SettingsText) {
  Overview o;
  o.M.FileIDs.resize(1);
  TAlarmRunContext ctx = o.Context();
  ctx.EndDate = D("2024-03-15");
  RunAlarmOverview(ctx);
  const std::vector<std::string> expected = {
      "OPTIONS",
      "\tDev \tIntervall \tOutlier best fit\tOutlier tot",
      "Diam\t5\t50\t20\t\t20",
      "Length\t3\t5\t10\t\t10",
      "Vol\t3\t25\t20\t\t20",
      "",
      "ALARM LEVELS",
      "\t\tnoObs \tMean \tZero \tBest fit \tClbrPot \tOutlier ",
      "Diam   (green)\t - \t<1\t>70\t>75\t<5\t<3",
      "Diam   (red)\t<100\t>3\t<50\t<55\t>10\t>5",
      "",
      "Length (green)\t - \t<1\t>75\t>80\t<5\t<3",
      "Length (red)\t<50\t>2\t<60\t<60\t>10\t>5",
      "",
      "Vol    (green)\t - \t<1\t>70\t>75\t<5\t<3",
      "Vol    (red)\t<50\t>3\t<50\t<55\t>10\t>5",
      "",
  };
  EXPECT_EQ(o.Setting.Lines(), expected);
}
