#include "reports/AlarmRun.h"

#include "core/ClassDeviation.h"
#include "core/DifferenceCounts.h"
#include "core/Numbers.h"
#include "core/ResultStats.h"
#include "core/Selection.h"
#include "core/SppFun.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

// The months' names as the headers show them: the first three letters of the long name.
constexpr std::array<const char *, 12> kSwedishMonths = {"jan", "feb", "mar", "apr", "maj", "jun",
                                                         "jul", "aug", "sep", "okt", "nov", "dec"};
constexpr std::array<const char *, 12> kEnglishMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

TDateTime EndOfDay(TDateTime day) { return std::floor(day) + EncodeTime(23, 59, 59, 999); }

TDateTime EndOfMonth(int y, int m) { return EndOfDay(EncodeDate(y, m, DaysInMonth(y, m))); }

// Day of the week with Monday 0 .. Sunday 6 (day 0 of the date count was a Saturday).
int IsoWeekday(TDateTime d) {
  const long long days = static_cast<long long>(std::floor(d));
  return static_cast<int>(((days + 5) % 7 + 7) % 7);
}

std::string MonthHeader(TDateTime end, bool swedish) {
  int y = 0, m = 0, day = 0;
  DecodeDate(end, y, m, day);
  if (m < 1 || m > 12) return "";
  char yy[8];
  std::snprintf(yy, sizeof yy, "%02d", ((y % 100) + 100) % 100);
  return std::string(" ") + (swedish ? kSwedishMonths : kEnglishMonths)[static_cast<std::size_t>(m - 1)] + " " + yy +
         " ";
}

std::string WeekHeader(TDateTime end) {
  int isoYear = 0, week = 0;
  IsoWeek(end, isoYear, week);
  return "v. " + IntToStr(week);
}

// One step back from a month (y, m) by `months`.
void MonthsBack(int &y, int &m, int months) {
  m -= months;
  while (m <= 0) {
    m += 12;
    --y;
  }
}

// The fixed analysis settings of one dimension.
struct TFixedSettings {
  const char *Name;
  Single Dev;
  Integer IntervalLen;
  Integer IntervalStart;
  Integer OutlierInt;
  Single OutlierTot;
  Integer Method;
};
constexpr TFixedSettings kFixed[kAlarmDims] = {
    {"Diam", 4.5f, 50, 0, 20, 20.0f, 2},
    {"Length", 2.5f, 5, 0, 10, 10.0f, 10},
    {"Vol", 2.5f, 25, 0, 20, 20.0f, 2},
};

// Halves away from zero, no decimals (4.5 -> "5").
std::string NoDecimals(Extended v) { return FloatToStrFixed(v, 15, 0); }

// ---- Log volumes of the alarm pass ----

struct TMeasurer {
  Integer TXXLog::*NoObs;
  std::vector<Integer> TXXLog::*Diam;
  Integer TXXLog::*ToDiam;
  Integer TXXLog::*TopPos;
  Integer TXXLog::*ToLen;
  Integer TXXStm::*Dbh;
  Single TXXLog::*Vol, TXXLog::*VolUb, TXXLog::*VolTB, TXXLog::*VolTBUb;
  decltype(&CalcSectionVolumeM2) Section;
  decltype(&CalcTopRootVolumeM2) TopRoot;
  bool Machine;
};
const TMeasurer kMeasurers[] = {
    {&TXXLog::NoObsCtr, &TXXLog::CtrDiam, &TXXLog::CtrToDiam, &TXXLog::CtrTopPos, &TXXLog::CtrToLen, &TXXStm::CtrDBH,
     &TXXLog::CtrVol, &TXXLog::CtrVolUb, &TXXLog::CtrVolTB, &TXXLog::CtrVolTBUb, CalcSectionVolumeM2,
     CalcTopRootVolumeM2, false},
    {&TXXLog::NoObsAud, &TXXLog::AudDiam, &TXXLog::AudToDiam, &TXXLog::AudTopPos, &TXXLog::AudToLen, &TXXStm::AudDBH,
     &TXXLog::AudVol, &TXXLog::AudVolUb, &TXXLog::AudVolTB, &TXXLog::AudVolTBUb, CalcSectionVolumeM3,
     CalcTopRootVolumeM3, false},
    {&TXXLog::NoObsMch, &TXXLog::MchDiam, &TXXLog::MchToDiam, &TXXLog::MchTopPos, &TXXLog::MchToLen, &TXXStm::MchDBH,
     &TXXLog::MchVol, &TXXLog::MchVolUb, &TXXLog::MchVolTB, &TXXLog::MchVolTBUb, CalcSectionVolumeM1,
     CalcTopRootVolumeM1, true},
};

bool InBreastHeight(Integer h) { return h >= 100 && h <= 150; }

// The breast-height diameter from a point measured at breast height in the butt log, or in the
// second log when the first has too few points. True when such a point was found.
bool TakeBreastHeightDiameter(TXXStm &stem, int nLogs, const TMeasurer &x) {
  const TXXLog &first = stem.Log[0];
  if (first.*x.NoObs > 1) {
    if ((!x.Machine || !first.Height.empty()) && InBreastHeight(PointAt(first.Height, 0))) {
      stem.*x.Dbh = PointAt(first.*x.Diam, 0);
      return true;
    }
  } else if (nLogs > 1 && stem.Log[1].*x.NoObs > 1) {
    const TXXLog &second = stem.Log[1];
    if ((!x.Machine || !second.Height.empty()) && InBreastHeight(first.*x.ToLen + PointAt(second.Height, 0))) {
      stem.*x.Dbh = PointAt(second.*x.Diam, 0);
      return true;
    }
  }
  return false;
}

void RecomputeLogVolumes(TMainKtrFun &m, Single outlierTot, Single &taper, bool harvVol, bool topButt) {
  for (int f = 1; f <= m.HighFile(); ++f) {
    for (TXXStm &stem : m.FileIDs[static_cast<std::size_t>(f)].stm) {
      const int nLogs = std::clamp(stem.noLogs, 0, static_cast<int>(stem.Log.size()));
      for (Integer k = 0; k < nLogs; ++k) {
        TXXLog &log = stem.Log[static_cast<std::size_t>(k)];
        // Equal first heights give no slope: the taper then stays as it was.
        if (log.NoObsCtr > 1) {
          const Integer rise = PointAt(log.Height, 1) - PointAt(log.Height, 0);
          if (rise != 0)
            taper = static_cast<Single>(PointAt(log.MchDiam, 0) - PointAt(log.MchDiam, 1)) / static_cast<Single>(rise);
        }
        for (const TMeasurer &x : kMeasurers) {
          const TXXLog *below = k > 0 ? &stem.Log[static_cast<std::size_t>(k - 1)] : nullptr;
          Single prevTop = below ? static_cast<Single>(below->*x.ToDiam) : 0;
          const Integer barkFunction = stem.Spcs == 1 ? 3 : 4;
          Single bark = 0;
          if (below)
            bark = static_cast<Single>(BarkModel(stem.*x.Dbh, stem.Spcs, below->*x.TopPos,
                                                 static_cast<Integer>(Round(prevTop)), barkFunction, stem.BarkLat));
          const bool atBreastHeight = k == 0 && TakeBreastHeightDiameter(stem, nLogs, x);
          const Integer dbh = stem.*x.Dbh;
          const Single onBark =
              x.Section(k, outlierTot, prevTop, taper, dbh, stem.Spcs, log, stem.BarkLat, atBreastHeight, true);
          log.*x.Vol = (x.Machine && harvVol) ? log.MchVolOrg : onBark;
          if (topButt) {
            log.*x.VolUb =
                x.Section(k, outlierTot, bark, taper, dbh, stem.Spcs, log, stem.BarkLat, atBreastHeight, false);
            log.*x.VolTB =
                x.TopRoot(k, outlierTot, prevTop, taper, dbh, stem.Spcs, log, stem.BarkLat, atBreastHeight, true);
            log.*x.VolTBUb =
                x.TopRoot(k, outlierTot, bark, taper, dbh, stem.Spcs, log, stem.BarkLat, atBreastHeight, false);
          }
        }
      }
    }
  }
}

// A band wider than any difference within an outlier limit.
constexpr Single kEveryDifference = 1.0e9f;

Integer RoundedShare(int part, int whole) {
  return static_cast<Integer>(Round(static_cast<Extended>(part) / whole * 100));
}

} // namespace

void IsoWeek(TDateTime d, int &isoYear, int &week) {
  // The week belongs to the year of its Thursday.
  const TDateTime thursday = std::floor(d) - IsoWeekday(d) + 3;
  int m = 0, day = 0;
  DecodeDate(thursday, isoYear, m, day);
  week = static_cast<int>((thursday - EncodeDate(isoYear, 1, 1)) / 7) + 1;
}

TDateTime MondayOfWeek(TDateTime d) { return std::floor(d) - IsoWeekday(d); }

std::vector<TAlarmPeriod> AlarmPeriods(int kind, TDateTime beginDate, TDateTime endDate, bool batchMode,
                                       bool swedish) {
  int y = 0, m = 0, day = 0, yb = 0, mb = 0;
  DecodeDate(endDate, y, m, day);
  DecodeDate(beginDate, yb, mb, day);
  std::vector<TAlarmPeriod> out;
  TAlarmPeriod span;
  span.Header = "Medel";
  if (kind == apWeek) {
    // Weeks are counted by their Mondays, so a year's turn needs no week arithmetic.
    const TDateTime monday = MondayOfWeek(endDate);
    span.End = EndOfDay(monday + 6);
    span.Start = batchMode ? MondayOfWeek(beginDate) : monday - 7 * 11;
    out.push_back(span);
    for (int j = 1; j <= 12; ++j) {
      const TDateTime start = monday - 7 * (j - 1);
      TAlarmPeriod p{start, EndOfDay(start + 6), ""};
      if (p.End < span.Start) break;
      p.Header = WeekHeader(p.End);
      out.push_back(p);
    }
    return out;
  }
  span.End = EndOfMonth(y, m);
  if (kind == apTwoMonths)
    span.Start = EncodeDate(y - 2, m, 1);
  else if (batchMode)
    span.Start = EncodeDate(yb, mb, 1);
  else
    span.Start = m == 12 ? EncodeDate(y, 1, 1) : EncodeDate(y - 1, m + 1, 1);
  out.push_back(span);
  // A two-month window runs from the month two before its end month to its end month, so
  // neighbouring windows share a month.
  const int step = kind == apTwoMonths ? 2 : 1;
  int py = y, pm = m;
  for (int j = 1; j <= 12; ++j) {
    TAlarmPeriod p;
    p.End = EndOfMonth(py, pm);
    if (p.End < span.Start) break;
    int sy = py, sm = pm;
    if (step == 2) MonthsBack(sy, sm, 2);
    p.Start = EncodeDate(sy, sm, 1);
    p.Header = MonthHeader(p.End, swedish);
    out.push_back(p);
    MonthsBack(py, pm, step);
  }
  return out;
}

void GenerateAlarms(TMainKtrFun &m, TAlarmResults &r, Integer d, Integer j, Single dev, Single outlierTot,
                    Single &taper, const std::string &op, Integer ctrl, Integer stmType, Integer spcs, bool harvVol,
                    bool topButt, bool recomputeVolumes) {
  // 1. Volumes of all three measurers.
  if (recomputeVolumes)
    RecomputeLogVolumes(m, outlierTot, taper, harvVol, topButt);

  // 2. Counts, means, spread over references above 0 and at most 1000.
  const auto count = [&](Integer type, Single limit) {
    return CountSelectedLogs(m, 0, 1000, d, spcs, type, ctrl, -1, 0, op, limit);
  };
  const Integer nSel = count(1, outlierTot), nRand = count(2, outlierTot), n = count(stmType, outlierTot);
  r.NoObsSel[d][j] = nSel;
  r.NoObsRand[d][j] = nRand;
  r.NoObs[d][j] = n;
  r.MeanDevSel[d][j] = CalcDiameterBlock(m, 0, 1000, d, spcs, 1, ctrl, -1, 0, op, outlierTot);
  r.MeanDevRand[d][j] = CalcDiameterBlock(m, 0, 1000, d, spcs, 2, ctrl, -1, 0, op, outlierTot);
  r.MeanDev[d][j] = CalcDiameterBlock(m, 0, 1000, d, spcs, stmType, ctrl, -1, 0, op, outlierTot);
  r.StdDev[d][j] = CalcDeviationStats(m, 0, 1000, d, spcs, stmType, ctrl, -1, 0, op, outlierTot);

  // 3. Outliers: every value against those within the limit.
  const Integer nOut = count(stmType, 1000000.0f) - n;
  r.OutlierShare[d][j] = (nOut > 0 || n > 0) ? static_cast<Single>(static_cast<Extended>(nOut) / (n + nOut) * 100) : 0;

  // 4. Shares; too few values give none.
  // The counts of the period's stem type, hundreds of them, come from one walk; the traced
  // argument set still goes through WriteLogCounter, which writes the trace.
  std::optional<TDifferenceCounts> counts;
  const auto within = [&](Single lo, Single hi, Integer refLo, Integer refHi, Integer type) {
    if (type != stmType || LogCounterTraced(lo, hi, refLo, refHi, d, ctrl))
      return WriteLogCounter(m, lo, hi, refLo, refHi, d, spcs, type, ctrl, -1, 0, op, outlierTot);
    if (!counts)
      counts.emplace(m, d, spcs, stmType, ctrl, -1, 0, op, outlierTot);
    return counts->Count(lo, hi, refLo, refHi);
  };
  if (n > 2) {
    r.ZeroShare[d][j] = static_cast<Single>(static_cast<Extended>(within(-dev, dev, 0, 1000, stmType)) / n * 100);
    if (nSel > 2)
      r.ZeroShareSel[d][j] = static_cast<Single>(static_cast<Extended>(within(-dev, dev, 0, 1000, 1)) / nSel * 100);
    if (nRand > 2)
      r.ZeroShareRand[d][j] = static_cast<Single>(static_cast<Extended>(within(-dev, dev, 0, 1000, 2)) / nRand * 100);
    // Per class the values within Dev of the class's best-fit value. Most of the hundreds of
    // narrow classes hold no value at all: a run of classes whose references hold none (counted
    // with a band that takes every difference) is passed over whole, so only the classes that
    // hold values are walked one by one. The sum is the same as class by class.
    const TInterval &cr = m.ClassResult;
    const auto fitCount = [&](auto &self, std::size_t a, std::size_t b) -> Integer {
      if (b - a > 1 && within(-kEveryDifference, kEveryDifference, cr.Classes[a], cr.Classes[b], stmType) == 0)
        return 0;
      if (b - a == 1) {
        const Single mid = a < cr.MeanDiff.size() ? cr.MeanDiff[a] : 0;
        return within(mid - dev, mid + dev, cr.Classes[a], cr.Classes[b], stmType);
      }
      const std::size_t half = a + (b - a) / 2;
      return self(self, a, half) + self(self, half, b);
    };
    const Integer nFit = cr.Classes.size() > 1 ? fitCount(fitCount, 0, cr.Classes.size() - 1) : 0;
    r.FitShare[d][j] = static_cast<Single>(static_cast<Extended>(nFit) / n * 100);
  }

  // 5. Stems, rejected logs and missing operator diameters of the selection.
  int stems = 0, logs = 0, rejected = 0, places = 0, missing = 0;
  for (int f = 1; f <= m.HighFile(); ++f) {
    const TXXFileID &file = m.FileIDs[static_cast<std::size_t>(f)];
    for (int s = 0; s < static_cast<int>(file.stm.size()); ++s) {
      const TXXStm &stem = file.stm[static_cast<std::size_t>(s)];
      if (spcs != 0 && spcs != stem.Spcs) continue;
      if (!StemSelected(m, f, s)) continue;
      if (stmType != 0 && stmType != stem.StmType) continue;
      if (op != "All" && op != stem.Driver.str()) continue;
      ++stems;
      const int nLogs = std::clamp(stem.noLogs, 0, static_cast<int>(stem.Log.size()));
      for (int k = 0; k < nLogs; ++k) {
        const TXXLog &log = stem.Log[static_cast<std::size_t>(k)];
        ++logs;
        if (log.LogError && log.LogExcl) ++rejected;
        ++places;
        if (log.CtrToDiam <= 0) ++missing;
        for (int p = 0; p < log.NoObsCtr; ++p) {
          ++places;
          if (PointAt(log.CtrDiam, p) <= 0) ++missing;
        }
      }
    }
  }
  r.NoStems[j] = stems;
  if (rejected > 0) r.RejLogShare[j] = RoundedShare(rejected, logs);
  if (missing > 0) r.MissDiamShare[j] = RoundedShare(missing, places);
}

std::vector<std::string> AlarmSettingLines(const TAlarmLimits &l) {
  std::vector<std::string> lines = {"OPTIONS", "\tDev \tIntervall \tOutlier best fit\tOutlier tot"};
  for (const TFixedSettings &s : kFixed)
    lines.push_back(std::string(s.Name) + "\t" + NoDecimals(s.Dev) + "\t" + IntToStr(s.IntervalLen) + "\t" +
                    IntToStr(s.OutlierInt) + "\t\t" + NoDecimals(s.OutlierTot));
  lines.push_back("");
  lines.push_back("ALARM LEVELS");
  lines.push_back("\t\tnoObs \tMean \tZero \tBest fit \tClbrPot \tOutlier ");
  const char *names[kAlarmDims] = {"Diam  ", "Length", "Vol   "};
  for (int d = 0; d < kAlarmDims; ++d) {
    const std::string n = names[d];
    lines.push_back(n + " (green)\t - \t<" + IntToStr(l.Mean[d][0]) + "\t>" + IntToStr(l.Zero[d][0]) + "\t>" +
                    IntToStr(l.BestFit[d][0]) + "\t<" + IntToStr(l.ClbrPot[d][0]) + "\t<" + IntToStr(l.Outlier[d][0]));
    lines.push_back(n + " (red)\t<" + IntToStr(l.NoObs[d][1]) + "\t>" + IntToStr(l.Mean[d][1]) + "\t<" +
                    IntToStr(l.Zero[d][1]) + "\t<" + IntToStr(l.BestFit[d][1]) + "\t>" + IntToStr(l.ClbrPot[d][1]) +
                    "\t>" + IntToStr(l.Outlier[d][1]));
    lines.push_back("");
  }
  return lines;
}

void RunAlarmOverview(TAlarmRunContext &ctx) {
  TBusyCursor busy;
  TAlarmResults &results = ctx.Alarm.AlarmResults;
  results = TAlarmResults{};

  const int kind = (ctx.PeriodKind == apWeek || ctx.PeriodKind == apTwoMonths) ? ctx.PeriodKind : apMonth;
  const std::vector<TAlarmPeriod> periods =
      AlarmPeriods(kind, ctx.BeginDate, ctx.EndDate, ctx.BatchMode, ctx.SwedishLanguage);

  // The pass recomputes volumes and moves the selection's dates: it works on its own copy, so
  // the report's volumes, selection and class result stay as the report left them.
  TMainKtrFun work = ctx.M;
  Single taper = 2.0f;
  // The volume pass reads the records, which nothing in this loop changes but the pass itself,
  // which writes the same values again; what else it reads is the taper it starts with (the
  // outlier limit is not used). A pass that starts with the bits of the taper the last pass
  // started with therefore gives that pass's volumes and closing taper once more: it is skipped
  // and the closing taper taken over.
  bool passDone = false;
  std::uint32_t passStart = 0;
  Single passEnd = 0;
  for (std::size_t j = 0; j < periods.size(); ++j) {
    const Integer pj = static_cast<Integer>(j);
    work.SelCrit.BeginDate = periods[j].Start;
    work.SelCrit.EndDate = periods[j].End;
    for (Integer d = 0; d < kAlarmDims; ++d) {
      const TFixedSettings &s = kFixed[d];
      Integer len = s.IntervalLen;
      if (d == 0)
        results.SelRandClassDiff[0][j] =
            CalcClassDeviationAlarm(work, s.OutlierInt, len, s.IntervalStart, ctx.Spcs, ctx.CtrlType, ctx.Operator,
                                    s.Method);
      len = s.IntervalLen;
      CalcClassDeviation(work, s.OutlierInt, len, s.IntervalStart, d, ctx.Spcs, ctx.StmType, ctx.CtrlType,
                         ctx.Operator, s.Method);
      const std::uint32_t start = std::bit_cast<std::uint32_t>(taper);
      const bool again = passDone && start == passStart;
      if (again)
        taper = passEnd;
      GenerateAlarms(work, results, d, pj, s.Dev, s.OutlierTot, taper, ctx.Operator, ctx.CtrlType, ctx.StmType,
                     ctx.Spcs, ctx.HarvVol, ctx.TopButt, !again);
      if (!again) {
        passDone = true;
        passStart = start;
        passEnd = taper;
      }
    }
    const int col = static_cast<int>(j) + 3;
    ctx.grdAlarm.SetCell(col, 0, periods[j].Header);
    ctx.grdSummary.SetCell(col, 0, periods[j].Header);
  }

  FormatAlarmGrids(ctx.grdAlarm, ctx.grdSummary, ctx.grdAlarmId, ctx.Alarm, ctx.M.SelCrit);
  ctx.RichEditAlarmSetting.SetLines(AlarmSettingLines(ctx.Alarm.AlarmLimits));
}
