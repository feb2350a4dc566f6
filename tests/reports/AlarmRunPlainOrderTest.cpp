// The overview run shares work between its periods and dimensions; its results must be those of
// the plain order, bit for bit: on a copy of the tables, per period and dimension the class values
// and then the alarm values, the taper carried from call to call. The alarm values of the plain
// order are worked out here, step by step, with the selection and volume routines of the tables
// and nothing of the overview's own code, so that a slip in that code cannot hide on both sides.
#include "core/ClassDeviation.h"
#include "core/Dates.h"
#include "core/ResultStats.h"
#include "core/Selection.h"
#include "core/BarkModelsAndVolumes.h"
#include "reports/AlarmRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// A few files of stems over 16 months with what the selection and the volume passes treat apart:
// a file left out of the selection list, stems beyond noStms, duplicates, undated and placeholder
// dates, logs in error or excluded, logs of one point, missing points, equal first heights, three
// stem types, two species, two operators and the auditor's values.
TMainKtrFun Tables(bool slopes) {
  TMainKtrFun m;
  std::uint32_t seed = 17;
  const auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
  };
  const TDateTime first = EncodeDate(2023, 1, 1);
  m.FileIDs.resize(4);
  for (int f = 1; f <= 3; ++f) {
    TXXFileID &file = m.FileIDs[static_cast<std::size_t>(f)];
    file.FileName = "/data/f" + std::to_string(f) + ".ktr";
    file.stm.resize(70);
    file.noStms = f == 2 ? 60 : 70;
    for (std::size_t s = 0; s < file.stm.size(); ++s) {
      TXXStm &stem = file.stm[s];
      stem.Date = DateToStr(first + next(16 * 30));
      if (s == 3) stem.Date = "2000-01-01";
      if (s == 5) stem.Date = "not a date";
      stem.DuplicateStem = s == 7;
      stem.Spcs = 1 + next(2);
      stem.StmType = 1 + next(3);
      stem.Driver = next(2) ? "Kalle" : "Olle";
      stem.BarkLat = 6400000;
      stem.CtrDBH = stem.MchDBH = stem.AudDBH = 200 + next(150);
      const int logs = 1 + next(4);
      stem.noLogs = logs;
      stem.Log.resize(static_cast<std::size_t>(logs));
      Integer diameter = stem.CtrDBH + 30, butt = 0;
      for (TXXLog &log : stem.Log) {
        const Integer length = 300 + 10 * next(30);
        const int points = next(8) == 0 ? 1 : 2 + next(6);
        log.NoObsCtr = log.NoObsMch = log.NoObsAud = points;
        for (int i = 0; i < points; ++i) {
          const Integer d = diameter - i * length / 120;
          // Without slopes every log starts with two points at the same height.
          log.Height.push_back(20 + (slopes || i > 1 ? (i * length) / points : 0));
          log.CtrDiam.push_back(next(25) == 0 ? 0 : d);
          log.MchDiam.push_back(d + next(13) - 6);
          log.AudDiam.push_back(d + next(7) - 3);
        }
        diameter -= length / 12;
        log.CtrToDiam = diameter;
        log.MchToDiam = diameter + next(31) - 15;
        log.AudToDiam = diameter + next(3) - 1;
        log.AudToDiamUb = diameter - 10;
        log.AudStDiamOrg = diameter + 40;
        log.AudStDiamOrgUb = diameter + 30;
        log.CtrToLen = length;
        log.MchToLen = length + next(21) - 10;
        log.AudToLen = length + next(3) - 1;
        log.MchVolOrg = static_cast<Single>(100 + next(200)) / 3;
        log.CtrButtPos = log.MchButtPos = log.AudButtPos = butt;
        butt += length;
        log.CtrTopPos = log.MchTopPos = log.AudTopPos = butt;
        log.LogError = next(15) == 0;
        log.LogExcl = log.LogError || next(20) == 0;
      }
    }
  }
  // Breast height: every third stem's butt log starts its points at, just inside or just outside
  // 100 and 150 cm; a butt log of one point is cut to 80 cm, so that the second log's first point
  // lies 100 cm up. Every sixth stem lacks the operator's top of its last log.
  const Integer firstHeights[] = {99, 100, 120, 150, 151};
  int turn = 0;
  for (std::size_t f = 1; f <= 3; ++f)
    for (std::size_t s = 0; s < m.FileIDs[f].stm.size(); s += 3) {
      TXXStm &stem = m.FileIDs[f].stm[s];
      TXXLog &butt = stem.Log[0];
      if (butt.NoObsCtr > 1) {
        const Integer shift = firstHeights[turn++ % 5] - butt.Height[0];
        for (Integer &h : butt.Height) h += shift;
      } else if (stem.Log.size() > 1) {
        butt.CtrToLen = butt.MchToLen = butt.AudToLen = 80;
      }
      // An operator top left unmeasured.
      if (s % 6 == 3) stem.Log.back().CtrToDiam = 0;
    }
  TarrSel listed;
  listed.FileName = "f1.ktr";
  m.SelCrit.arr.push_back(listed);
  listed.FileName = "f2.ktr";
  m.SelCrit.arr.push_back(listed);
  return m;
}

// The fixed settings of the diameter, length and volume runs.
struct TPlainSettings { Single Dev; Integer IntervalLen, OutlierInt; Single OutlierTot; Integer Method; };
constexpr TPlainSettings kPlain[kAlarmDims] = {{4.5f, 50, 20, 20.0f, 2}, {2.5f, 5, 10, 10.0f, 10},
                                               {2.5f, 25, 20, 20.0f, 2}};

// ---- The alarm values of one period and dimension, the plain way ----

// A value of a series; a point past its end counts as missing (0).
Integer At(const std::vector<Integer> &v, int i) { return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : 0; }

// The logs a stem holds: noLogs, but never more than are stored.
int Logs(const TXXStm &s) { return std::max(0, std::min(s.noLogs, static_cast<Integer>(s.Log.size()))); }

// part / whole in per cent, rounded to a whole number with halves to the even neighbour, in whole
// numbers only: 100 * part = q * whole + r.
Integer PercentHalfEven(Integer part, Integer whole) {
  const std::int64_t num = std::int64_t{100} * part, q = num / whole, r = num % whole;
  if (2 * r > whole || (2 * r == whole && q % 2 == 1)) return static_cast<Integer>(q + 1);
  return static_cast<Integer>(q);
}

// One measurer's fields and volume routines.
struct TPlainMeasurer {
  Integer TXXLog::*NoObs;
  std::vector<Integer> TXXLog::*Diam;
  Integer TXXLog::*ToDiam, TXXLog::*TopPos, TXXLog::*ToLen;
  Integer TXXStm::*Dbh;
  Single TXXLog::*Vol, TXXLog::*VolUb, TXXLog::*VolTB, TXXLog::*VolTBUb;
  Single (*Section)(const Integer &, const Single &, Single &, const Single &, const Integer &, const Integer &,
                    TXXLog &, Integer, bool, bool);
  Single (*TopRoot)(const Integer &, const Single &, Single &, Single &, const Integer &, const Integer &, TXXLog &,
                    Integer, bool, bool);
  bool Machine;
};

// Step 1: the volumes of the operator, the auditor and the machine in every log of every file.
void PlainLogVolumes(TMainKtrFun &m, Single outlierTot, Single &taper, bool harvVol, bool topButt) {
  const TPlainMeasurer operatorM2{&TXXLog::NoObsCtr, &TXXLog::CtrDiam,  &TXXLog::CtrToDiam, &TXXLog::CtrTopPos,
                                  &TXXLog::CtrToLen, &TXXStm::CtrDBH,   &TXXLog::CtrVol,    &TXXLog::CtrVolUb,
                                  &TXXLog::CtrVolTB, &TXXLog::CtrVolTBUb, CalcSectionVolumeM2, CalcTopRootVolumeM2,
                                  false};
  const TPlainMeasurer auditorM3{&TXXLog::NoObsAud, &TXXLog::AudDiam,  &TXXLog::AudToDiam, &TXXLog::AudTopPos,
                                 &TXXLog::AudToLen, &TXXStm::AudDBH,   &TXXLog::AudVol,    &TXXLog::AudVolUb,
                                 &TXXLog::AudVolTB, &TXXLog::AudVolTBUb, CalcSectionVolumeM3, CalcTopRootVolumeM3,
                                 false};
  const TPlainMeasurer machineM1{&TXXLog::NoObsMch, &TXXLog::MchDiam,  &TXXLog::MchToDiam, &TXXLog::MchTopPos,
                                 &TXXLog::MchToLen, &TXXStm::MchDBH,   &TXXLog::MchVol,    &TXXLog::MchVolUb,
                                 &TXXLog::MchVolTB, &TXXLog::MchVolTBUb, CalcSectionVolumeM1, CalcTopRootVolumeM1,
                                 true};
  for (std::size_t f = 1; f < m.FileIDs.size(); ++f)
    for (TXXStm &stem : m.FileIDs[f].stm)
      for (int k = 0; k < Logs(stem); ++k) {
        TXXLog &log = stem.Log[static_cast<std::size_t>(k)];
        // 1.1 The taper of a log with more than one operator point; the same heights give none.
        if (log.NoObsCtr > 1) {
          const Integer rise = At(log.Height, 1) - At(log.Height, 0);
          if (rise != 0)
            taper = static_cast<Single>(static_cast<double>(At(log.MchDiam, 0) - At(log.MchDiam, 1)) / rise);
        }
        for (const TPlainMeasurer *x : {&operatorM2, &auditorM3, &machineM1}) {
          // 1.2.1 to 1.2.3
          Single previousTop = k > 0 ? static_cast<Single>(stem.Log[static_cast<std::size_t>(k - 1)].*(x->ToDiam)) : 0;
          const Integer barkFunction = stem.Spcs == 1 ? 3 : 4;
          Single bark = 0;
          if (k > 0) {
            const Integer roundedTop = static_cast<Integer>(std::nearbyint(previousTop)); // halves to even
            bark = static_cast<Single>(BarkModel(stem.*(x->Dbh), stem.Spcs,
                                                 stem.Log[static_cast<std::size_t>(k - 1)].*(x->TopPos), roundedTop,
                                                 barkFunction, stem.BarkLat));
          }
          // 1.2.4 The breast-height diameter from the butt log's first point, or else the second log's.
          bool atBreastHeight = false;
          const TXXLog &first = stem.Log[0];
          if (first.*(x->NoObs) > 1) {
            const Integer h = At(first.Height, 0);
            if (k == 0 && h >= 100 && h <= 150 && (!x->Machine || !first.Height.empty())) {
              stem.*(x->Dbh) = At(first.*(x->Diam), 0);
              atBreastHeight = true;
            }
          } else if (Logs(stem) > 1 && stem.Log[1].*(x->NoObs) > 1) {
            const TXXLog &second = stem.Log[1];
            const Integer h = first.*(x->ToLen) + At(second.Height, 0);
            if (k == 0 && h >= 100 && h <= 150 && (!x->Machine || !second.Height.empty())) {
              stem.*(x->Dbh) = At(second.*(x->Diam), 0);
              atBreastHeight = true;
            }
          }
          const Integer dbh = stem.*(x->Dbh);
          // 1.2.5 On bark; the machine's as reported when asked.
          const Single onBark =
              x->Section(k, outlierTot, previousTop, taper, dbh, stem.Spcs, log, stem.BarkLat, atBreastHeight, true);
          log.*(x->Vol) = x->Machine && harvVol ? log.MchVolOrg : onBark;
          // 1.2.6 Under bark and top-root; each routine hands the butt diameter it used to the next.
          if (topButt) {
            log.*(x->VolUb) =
                x->Section(k, outlierTot, bark, taper, dbh, stem.Spcs, log, stem.BarkLat, atBreastHeight, false);
            log.*(x->VolTB) =
                x->TopRoot(k, outlierTot, previousTop, taper, dbh, stem.Spcs, log, stem.BarkLat, atBreastHeight, true);
            log.*(x->VolTBUb) =
                x->TopRoot(k, outlierTot, bark, taper, dbh, stem.Spcs, log, stem.BarkLat, atBreastHeight, false);
          }
        }
      }
}

void PlainAlarmValues(TMainKtrFun &m, TAlarmResults &r, Integer d, Integer j, Single dev, Single outlierTot,
                      Single &taper, const std::string &op, Integer ctrl, Integer stmType, Integer spcs, bool harvVol,
                      bool topButt) {
  PlainLogVolumes(m, outlierTot, taper, harvVol, topButt);

  // 2. Counts, means and spread.
  const auto count = [&](Integer type, Single limit) {
    return CountSelectedLogs(m, 0, 1000, d, spcs, type, ctrl, -1, 0, op, limit);
  };
  const auto within = [&](Single low, Single high, Integer lo, Integer hi, Integer type) {
    return WriteLogCounter(m, low, high, lo, hi, d, spcs, type, ctrl, -1, 0, op, outlierTot);
  };
  const auto percent = [](Integer part, Integer whole) {
    return static_cast<Single>(static_cast<Extended>(part) / whole * 100);
  };
  const Integer nSel = count(1, outlierTot), nRand = count(2, outlierTot), n = count(stmType, outlierTot);
  r.NoObsSel[d][j] = nSel;
  r.NoObsRand[d][j] = nRand;
  r.NoObs[d][j] = n;
  r.MeanDevSel[d][j] = CalcDiameterBlock(m, 0, 1000, d, spcs, 1, ctrl, -1, 0, op, outlierTot);
  r.MeanDevRand[d][j] = CalcDiameterBlock(m, 0, 1000, d, spcs, 2, ctrl, -1, 0, op, outlierTot);
  r.MeanDev[d][j] = CalcDiameterBlock(m, 0, 1000, d, spcs, stmType, ctrl, -1, 0, op, outlierTot);
  r.StdDev[d][j] = CalcDeviationStats(m, 0, 1000, d, spcs, stmType, ctrl, -1, 0, op, outlierTot);

  // 3. Outliers.
  const Integer nOut = count(stmType, 1000000.0f) - n;
  r.OutlierShare[d][j] = nOut > 0 || n > 0 ? percent(nOut, n + nOut) : 0;

  // 4. Shares, from three values on.
  if (n > 2) {
    r.ZeroShare[d][j] = percent(within(-dev, dev, 0, 1000, stmType), n);
    if (nSel > 2) r.ZeroShareSel[d][j] = percent(within(-dev, dev, 0, 1000, 1), nSel);
    if (nRand > 2) r.ZeroShareRand[d][j] = percent(within(-dev, dev, 0, 1000, 2), nRand);
    const TInterval &cr = m.ClassResult;
    Integer fit = 0;
    for (std::size_t c = 0; c + 1 < cr.Classes.size(); ++c)
      fit += within(cr.MeanDiff[c] - dev, cr.MeanDiff[c] + dev, cr.Classes[c], cr.Classes[c + 1], stmType);
    r.FitShare[d][j] = percent(fit, n);
  }

  // 5. Stems, rejected logs and missing operator diameters of the selection.
  Integer stems = 0, logs = 0, rejected = 0, places = 0, missing = 0;
  for (std::size_t f = 1; f < m.FileIDs.size(); ++f)
    for (std::size_t s = 0; s < m.FileIDs[f].stm.size(); ++s) {
      const TXXStm &stem = m.FileIDs[f].stm[s];
      if (spcs != 0 && spcs != stem.Spcs) continue;
      if (!StemSelected(m, static_cast<int>(f), static_cast<int>(s))) continue;
      if (stmType != 0 && stmType != stem.StmType) continue;
      if (op != "All" && op != stem.Driver.str()) continue;
      ++stems;
      for (int k = 0; k < Logs(stem); ++k) {
        const TXXLog &log = stem.Log[static_cast<std::size_t>(k)];
        ++logs;
        if (log.LogError && log.LogExcl) ++rejected;
        ++places;
        if (log.CtrToDiam <= 0) ++missing;
        for (int p = 0; p < log.NoObsCtr; ++p) {
          ++places;
          if (At(log.CtrDiam, p) <= 0) ++missing;
        }
      }
    }
  r.NoStems[j] = stems;
  if (rejected > 0) r.RejLogShare[j] = PercentHalfEven(rejected, logs);
  if (missing > 0) r.MissDiamShare[j] = PercentHalfEven(missing, places);
}

TAlarmResults PlainRun(const TAlarmRunContext &ctx) {
  TAlarmResults r;
  TMainKtrFun work = ctx.M;
  Single taper = 2.0f;
  const int kind = ctx.PeriodKind;
  const std::vector<TAlarmPeriod> periods =
      AlarmPeriods(kind, ctx.BeginDate, ctx.EndDate, ctx.BatchMode, ctx.SwedishLanguage);
  for (std::size_t j = 0; j < periods.size(); ++j) {
    work.SelCrit.BeginDate = periods[j].Start;
    work.SelCrit.EndDate = periods[j].End;
    // A stem with the placeholder date counts in the whole span only.
    work.SelCrit.PlaceholderDateInPeriod = j == 0;
    for (Integer d = 0; d < kAlarmDims; ++d) {
      const TPlainSettings &s = kPlain[d];
      Integer len = s.IntervalLen;
      if (d == 0)
        r.SelRandClassDiff[0][j] =
            CalcClassDeviationAlarm(work, s.OutlierInt, len, 0, ctx.Spcs, ctx.CtrlType, ctx.Operator, s.Method);
      len = s.IntervalLen;
      CalcClassDeviation(work, s.OutlierInt, len, 0, d, ctx.Spcs, ctx.StmType, ctx.CtrlType, ctx.Operator, s.Method);
      PlainAlarmValues(work, r, d, static_cast<Integer>(j), s.Dev, s.OutlierTot, taper, ctx.Operator, ctx.CtrlType,
                       ctx.StmType, ctx.Spcs, ctx.HarvVol, ctx.TopButt);
    }
  }
  return r;
}

template <class T> std::uint32_t Bits(T v) { return std::bit_cast<std::uint32_t>(v); }

void ExpectSameTable(const char *name, const auto &got, const auto &want) {
  for (std::size_t d = 0; d < got.size(); ++d)
    for (std::size_t j = 0; j < got[d].size(); ++j)
      EXPECT_EQ(Bits(got[d][j]), Bits(want[d][j]))
          << name << "[" << d << "][" << j << "]: " << got[d][j] << " instead of " << want[d][j];
}

void ExpectSameRow(const char *name, const auto &got, const auto &want) {
  for (std::size_t j = 0; j < got.size(); ++j)
    EXPECT_EQ(got[j], want[j]) << name << "[" << j << "]";
}

void ExpectSameResults(const TAlarmResults &got, const TAlarmResults &want) {
  ExpectSameTable("NoObs", got.NoObs, want.NoObs);
  ExpectSameTable("NoObsSel", got.NoObsSel, want.NoObsSel);
  ExpectSameTable("NoObsRand", got.NoObsRand, want.NoObsRand);
  ExpectSameTable("MeanDev", got.MeanDev, want.MeanDev);
  ExpectSameTable("MeanDevSel", got.MeanDevSel, want.MeanDevSel);
  ExpectSameTable("MeanDevRand", got.MeanDevRand, want.MeanDevRand);
  ExpectSameTable("StdDev", got.StdDev, want.StdDev);
  ExpectSameTable("ZeroShare", got.ZeroShare, want.ZeroShare);
  ExpectSameTable("ZeroShareSel", got.ZeroShareSel, want.ZeroShareSel);
  ExpectSameTable("ZeroShareRand", got.ZeroShareRand, want.ZeroShareRand);
  ExpectSameTable("FitShare", got.FitShare, want.FitShare);
  ExpectSameTable("OutlierShare", got.OutlierShare, want.OutlierShare);
  ExpectSameTable("SelRandClassDiff", got.SelRandClassDiff, want.SelRandClassDiff);
  ExpectSameRow("NoStems", got.NoStems, want.NoStems);
  ExpectSameRow("RejLogShare", got.RejLogShare, want.RejLogShare);
  ExpectSameRow("MissDiamShare", got.MissDiamShare, want.MissDiamShare);
}

// An overview over `tables` with its own grids, for the span these tests use.
struct TOverviewRun {
  TOverviewRun(TMainKtrFun &tables, int kind, bool topButt)
      : ctx{tables, alarm, grdAlarm, grdSummary, grdAlarmId, setting} {
    ctx.TopButt = topButt;
    ctx.BeginDate = EncodeDate(2023, 11, 20);
    ctx.EndDate = EncodeDate(2024, 3, 10);
    ctx.PeriodKind = kind;
  }
  TAlarmState alarm;
  TStringGrid grdAlarm{"grdAlarm", 16, 19}, grdSummary{"grdSummary", 16, 19}, grdAlarmId{"grdAlarmId", 7, 2};
  TRichEdit setting{"RichEditAlarmSetting"};
  TAlarmRunContext ctx;
};

} // namespace

TEST(RunAlarmOverview, SameResultsAsThePlainOrder) {
  struct Case {
    const char *name;
    bool slopes;
    int kind;
    bool batch;
    Integer stmType, ctrl, spcs;
    const char *op;
    bool harvVol, topButt;
  } cases[] = {
      {"month", true, apMonth, false, 0, 0, 0, "All", false, false},
      {"month, top and butt volumes", true, apMonth, false, 0, 0, 0, "All", false, true},
      {"month, batch, random stems of spruce", true, apMonth, true, 2, 0, 2, "All", false, false},
      {"week, operator against auditor, Kalle", true, apWeek, false, 1, 1, 0, "Kalle", false, true},
      {"two months, machine against auditor, reported volume", true, apTwoMonths, false, 0, 2, 1, "All", true, true},
      // Without a slope anywhere the taper the passes carry comes from the top-root volumes alone.
      {"no slopes, top and butt volumes", false, apMonth, false, 0, 0, 0, "All", false, true},
      {"no slopes, weeks", false, apWeek, false, 0, 2, 0, "Olle", false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TMainKtrFun tables = Tables(c.slopes);
    TOverviewRun run(tables, c.kind, c.topButt);
    TAlarmRunContext &ctx = run.ctx;
    ctx.Spcs = c.spcs;
    ctx.StmType = c.stmType;
    ctx.CtrlType = c.ctrl;
    ctx.Operator = c.op;
    ctx.HarvVol = c.harvVol;
    ctx.BatchMode = c.batch;
    RunAlarmOverview(ctx);
    const TAlarmResults want = PlainRun(ctx);
    const TAlarmResults &got = run.alarm.AlarmResults;
    // The fixture must reach the shares and class values, or the comparison shows little.
    ASSERT_GT(want.NoObs[0][0], 20);
    ASSERT_GT(want.FitShare[0][0], 0.0f);
    ASSERT_GT(want.NoObs[2][0], 0);
    ASSERT_NE(want.MeanDev[2][0], 0.0f);

    if (!c.slopes) {
      // The first pass starts with another taper than the later ones, and here that must show in
      // the volumes, or the passes are not tested.
      TMainKtrFun copy = tables;
      TAlarmResults scratch;
      Single taper = 2.0f;
      const auto volumes = [&copy] {
        std::vector<Single> v;
        for (const TXXFileID &file : copy.FileIDs)
          for (const TXXStm &stem : file.stm)
            for (const TXXLog &log : stem.Log) v.insert(v.end(), {log.CtrVol, log.MchVol, log.AudVol});
        return v;
      };
      GenerateAlarms(copy, scratch, 2, 0, 2.5f, 20.0f, taper, "All", 0, 0, 0, false, c.topButt);
      const std::vector<Single> first = volumes();
      GenerateAlarms(copy, scratch, 2, 0, 2.5f, 20.0f, taper, "All", 0, 0, 0, false, c.topButt);
      ASSERT_NE(first, volumes());
    }

    ExpectSameResults(got, want);
  }
}

// Files as they usually come, each felled within one month: a period then takes a file whole (its
// stems beyond noStms too), or a part of it, or none of it. Dates with a time of day, on the
// month's first and last day, and in a form the plain date reading does not take. The first stems
// have no slope, so their butt logs take the taper the pass before left, from the last slope.
TEST(RunAlarmOverview, SameResultsWithFilesOfOneMonth) {
  TMainKtrFun tables = Tables(true);
  const auto dateIn = [](int month, std::size_t s) { return EncodeDate(2024, month, 1 + static_cast<int>(s % 28)); };
  std::vector<TXXStm> &feb = tables.FileIDs[1].stm, &jan = tables.FileIDs[2].stm;
  for (std::size_t s = 0; s < feb.size(); ++s) {
    feb[s].Date = DateToStr(dateIn(2, s)) + " 12:30:00";
    feb[s].DuplicateStem = false;
  }
  feb[0].Date = "2024-02-29";
  feb[1].Date = "2024-02-01 00:00";
  for (std::size_t s = 0; s < 3; ++s)
    for (TXXLog &log : feb[s].Log) {
      log.NoObsCtr = log.NoObsMch = log.NoObsAud = std::max(log.NoObsCtr, 2);
      log.Height.resize(std::max<std::size_t>(log.Height.size(), 2), log.Height[0]);
      log.Height[1] = log.Height[0];
    }
  ASSERT_EQ(tables.FileIDs[2].noStms, 60);
  for (std::size_t s = 0; s < jan.size(); ++s) {
    jan[s].Date = DateToStr(dateIn(1, s));
    jan[s].DuplicateStem = false;
  }
  jan[0].Date = "2024-01-31";
  jan[10].Date = "2024-1-15";
  jan[3].Date = "2000-01-01"; // in the whole span, in no single period

  for (const bool topButt : {false, true}) {
    // The taper a pass starts with must show in the volumes, or the passes are not tested.
    TMainKtrFun copy = tables;
    TAlarmResults scratch;
    Single taper = 2.0f;
    GenerateAlarms(copy, scratch, 2, 0, 2.5f, 20.0f, taper, "All", 0, 0, 0, false, topButt);
    const Single firstVolume = copy.FileIDs[1].stm[0].Log[0].CtrVol;
    GenerateAlarms(copy, scratch, 2, 0, 2.5f, 20.0f, taper, "All", 0, 0, 0, false, topButt);
    ASSERT_NE(Bits(firstVolume), Bits(copy.FileIDs[1].stm[0].Log[0].CtrVol));

    for (const int kind : {static_cast<int>(apMonth), static_cast<int>(apWeek), static_cast<int>(apTwoMonths)}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << (topButt ? ", top and butt volumes" : ""));
      TOverviewRun run(tables, kind, topButt);
      RunAlarmOverview(run.ctx);
      const TAlarmResults want = PlainRun(run.ctx);
      // Both listed files' stems are all in the span; the first month or week holds none of them,
      // the first two-month window all but the one with the placeholder date.
      ASSERT_EQ(want.NoStems[0], 140);
      ASSERT_EQ(want.NoStems[1], kind == apTwoMonths ? 139 : 0);
      ExpectSameResults(run.alarm.AlarmResults, want);
    }
  }
}

// The run recomputes volumes, diameters and the selection's dates in the report's own tables, and
// moves the stems a period leaves out: after it every field of every stem and log, the files' stem
// counts and the selection are as they were.
TEST(RunAlarmOverview, LeavesTheReportsTablesAsTheyWere) {
  TMainKtrFun tables = Tables(true);
  // Butt logs with a first point at breast height, so that the passes write the stems' DBH.
  for (std::size_t s = 0; s < tables.FileIDs[1].stm.size(); s += 4) {
    TXXLog &butt = tables.FileIDs[1].stm[s].Log[0];
    if (butt.NoObsCtr > 1) butt.Height[0] = 120;
  }
  tables.SelCrit.BeginDate = EncodeDate(2022, 5, 1);
  tables.SelCrit.EndDate = EncodeDate(2024, 6, 30);
  for (TXXFileID &file : tables.FileIDs)
    for (TXXStm &stem : file.stm)
      for (TXXLog &log : stem.Log) {
        log.CtrVol = log.MchVol = log.AudVol = 1.5f;
        log.CtrVolTBUb = log.MchVolTBUb = log.AudVolTBUb = 2.5f;
        log.CtrSpp50Diam = log.MchSpp50Diam = log.AudSpp50Diam = 7;
      }
  const TMainKtrFun before = tables;

  // The fixture must make a pass write each kind of field the run writes, or the check shows little.
  {
    TMainKtrFun copy = tables;
    TAlarmResults scratch;
    Single taper = 2.0f;
    GenerateAlarms(copy, scratch, 2, 0, 2.5f, 20.0f, taper, "All", 0, 0, 0, false, true);
    const auto changed = [&](auto field) {
      for (std::size_t f = 0; f < copy.FileIDs.size(); ++f)
        for (std::size_t s = 0; s < copy.FileIDs[f].stm.size(); ++s)
          if (field(copy.FileIDs[f].stm[s]) != field(before.FileIDs[f].stm[s])) return true;
      return false;
    };
    const auto inLogs = [](auto member) {
      return [member](const TXXStm &stem) {
        std::vector<std::remove_cvref_t<decltype(TXXLog{}.*member)>> v;
        for (const TXXLog &log : stem.Log) v.push_back(log.*member);
        return v;
      };
    };
    ASSERT_TRUE(changed([](const TXXStm &s) { return s.CtrDBH; }));
    ASSERT_TRUE(changed([](const TXXStm &s) { return s.MchDBH; }));
    ASSERT_TRUE(changed(inLogs(&TXXLog::CtrVol)));
    ASSERT_TRUE(changed(inLogs(&TXXLog::MchVolTBUb)));
    ASSERT_TRUE(changed(inLogs(&TXXLog::AudVolUb)));
    ASSERT_TRUE(changed(inLogs(&TXXLog::CtrStDiam)));
    ASSERT_TRUE(changed(inLogs(&TXXLog::AudSpp50Diam)));
  }

  for (const bool topButt : {false, true})
    for (const int kind : {static_cast<int>(apMonth), static_cast<int>(apWeek)}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << (topButt ? ", top and butt volumes" : ""));
      TOverviewRun run(tables, kind, topButt);
      RunAlarmOverview(run.ctx);
      ASSERT_GT(run.alarm.AlarmResults.NoStems[1], 0);
      EXPECT_EQ(tables.SelCrit.BeginDate, before.SelCrit.BeginDate);
      EXPECT_EQ(tables.SelCrit.EndDate, before.SelCrit.EndDate);
      ASSERT_EQ(tables.FileIDs.size(), before.FileIDs.size());
      for (std::size_t f = 0; f < tables.FileIDs.size(); ++f) {
        EXPECT_EQ(tables.FileIDs[f].noStms, before.FileIDs[f].noStms) << "file " << f;
        ASSERT_EQ(tables.FileIDs[f].stm.size(), before.FileIDs[f].stm.size()) << "file " << f;
        for (std::size_t s = 0; s < tables.FileIDs[f].stm.size(); ++s)
          EXPECT_TRUE(tables.FileIDs[f].stm[s] == before.FileIDs[f].stm[s]) << "file " << f << ", stem " << s;
      }
    }
}
