// The overview and alarm run over months, weeks or two-month periods.
#include "reports/AlarmRun.h"

#include "core/ClassDeviation.h"
#include "core/DifferenceCounts.h"
#include "core/Numbers.h"
#include "core/ResultStats.h"
#include "core/Selection.h"
#include "core/SelectionStatistics.h"
#include "core/BarkModelsAndVolumes.h"
#include "ui/Progress.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <functional>
#include <utility>

namespace {

TDateTime EndOfDay(TDateTime day) { return std::floor(day) + EncodeTime(23, 59, 59, 999); }

TDateTime EndOfMonth(int y, int m) { return EndOfDay(EncodeDate(y, m, DaysInMonth(y, m))); }

// Day of the week with Monday 0 .. Sunday 6 (day 0 of the date count was a Saturday).
int IsoWeekday(TDateTime d) {
  const long long days = static_cast<long long>(std::floor(d));
  return static_cast<int>(((days + 5) % 7 + 7) % 7);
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
constexpr Integer kVolumeDim = 2;
constexpr TFixedSettings kFixed[kAlarmDims] = {
    {"Diam", 4.5f, 50, 0, 20, 20.0f, 2},
    {"Length", 2.5f, 5, 0, 10, 10.0f, 10},
    {"Vol", 2.5f, 25, 0, 20, 20.0f, 2},
};

// A class deviation or the alarm's comparison of the stem types, asked with a dimension's settings.
template <class Ask> Ask AskedWith(const TFixedSettings &s) {
  Ask a;
  a.Asked = true;
  a.OutlierInt = s.OutlierInt;
  a.IntervalLen = s.IntervalLen;
  a.IntervalStart = s.IntervalStart;
  a.Method = s.Method;
  return a;
}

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

// The taper a log's first two points give, when they are at different heights.
bool LogSlope(const TXXLog &log, Single &taper) {
  if (log.NoObsCtr <= 1)
    return false;
  const Integer rise = PointAt(log.Height, 1) - PointAt(log.Height, 0);
  if (rise == 0)
    return false;
  taper = static_cast<Single>(PointAt(log.MchDiam, 0) - PointAt(log.MchDiam, 1)) / static_cast<Single>(rise);
  return true;
}

// Called with each stem's file and index before a volume pass writes the stem.
using TBeforeStem = std::function<void(int file, int stem)>;

void RecomputeLogVolumes(TMainKtrFun &m, Single outlierTot, Single &taper, bool harvVol, bool topButt,
                         const TBeforeStem &before = {}) {
  for (int f = 1; f <= m.HighFile(); ++f) {
    std::vector<TXXStm> &stems = m.FileIDs[static_cast<std::size_t>(f)].stm;
    for (std::size_t s = 0; s < stems.size(); ++s) {
      if (before)
        before(f, static_cast<int>(s));
      TXXStm &stem = stems[s];
      const int nLogs = LogCount(stem);
      for (Integer k = 0; k < nLogs; ++k) {
        TXXLog &log = stem.Log[static_cast<std::size_t>(k)];
        // Equal first heights give no slope: the taper then stays as it was.
        LogSlope(log, taper);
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

// The taper a volume pass without the top-root volumes leaves: the section volumes do not change
// it, so it is the slope of the last log that has one, or the taper it started with.
Single TaperAfterSections(const TMainKtrFun &m, Single taper) {
  for (int f = m.HighFile(); f >= 1; --f) {
    const std::vector<TXXStm> &stems = m.FileIDs[static_cast<std::size_t>(f)].stm;
    for (auto stem = stems.rbegin(); stem != stems.rend(); ++stem)
      for (int k = LogCount(*stem) - 1; k >= 0; --k)
        if (LogSlope(stem->Log[static_cast<std::size_t>(k)], taper))
          return taper;
  }
  return taper;
}

// The volume passes of one run: every pass of the plain order is asked for, but one runs only
// where its result is not known yet. A pass writes the volumes and the breast-height diameters and
// reads neither (a diameter is written before the same pass reads it), and the volume routines do
// not use the outlier limit they take; so what a pass writes and the taper it leaves depend only
// on the tables and the taper it starts with. Only the volume dimension reads the volumes.
class TVolumePasses {
public:
  TVolumePasses(bool harvVol, bool topButt) : harvVol_(harvVol), topButt_(topButt) {}

  // True when the pass from `taper` would write the tables' volumes.
  bool Writes(Single taper, bool volumesRead) const {
    const auto seen = Seen(taper);
    if (seen != seen_.end())
      return volumesRead && Index(seen) != held_;
    return volumesRead || topButt_;
  }

  // Leaves the taper as the pass from `taper` would, and where `volumesRead`, the volumes too.
  // `before` is called with every stem before a pass that writes writes it.
  void Pass(TMainKtrFun &m, Single outlierTot, Single &taper, bool volumesRead, const TBeforeStem &before = {}) {
    const auto seen = Seen(taper);
    if (!Writes(taper, volumesRead)) {
      if (seen != seen_.end()) {
        taper = seen->TaperAfter;
      } else {
        // A pass whose volumes are not read is needed only for the taper it leaves; without the
        // top-root volumes that is found from the end of the tables without the pass.
        const std::uint32_t start = std::bit_cast<std::uint32_t>(taper);
        taper = TaperAfterSections(m, taper);
        seen_.push_back({start, taper});
      }
      return;
    }
    const std::uint32_t start = std::bit_cast<std::uint32_t>(taper);
    const std::size_t index = Index(seen);
    RecomputeLogVolumes(m, outlierTot, taper, harvVol_, topButt_, before);
    held_ = index;
    if (seen == seen_.end())
      seen_.push_back({start, taper});
  }

private:
  struct TSeen {
    std::uint32_t Start;
    Single TaperAfter;
  };
  // A pass is known only for exactly the same bits of its start taper.
  std::vector<TSeen>::const_iterator Seen(Single taper) const {
    const std::uint32_t start = std::bit_cast<std::uint32_t>(taper);
    return std::find_if(seen_.begin(), seen_.end(), [&](const TSeen &p) { return p.Start == start; });
  }
  std::size_t Index(std::vector<TSeen>::const_iterator seen) const {
    return static_cast<std::size_t>(seen - seen_.begin());
  }

  bool harvVol_, topButt_;
  std::vector<TSeen> seen_;
  std::size_t held_ = SIZE_MAX; // the pass in seen_ whose volumes the tables hold
};

Integer RoundedShare(int part, int whole) {
  return static_cast<Integer>(Round(static_cast<Extended>(part) / whole * 100));
}

// Which stems each period's selection takes, decided once for the whole run: per file the stems
// some period takes, each with its periods as bits (TPeriodSorter). A period's selection is
// StemSelected with the period's dates; the stem's date rules out most periods at once, so
// StemSelected is asked only of the periods the date can lie in.
using TPeriodMask = std::uint32_t;

// The periods a stem's date can lie in: the date read as the selection reads a plain
// "yyyy-mm-dd" text, with a day's margin at either end. Any other text (no date, another form,
// the placeholder date) can lie in every period; the selection decides.
TPeriodMask PeriodsOfDate(const TXXStm &stem, const std::vector<TAlarmPeriod> &periods) {
  const TPeriodMask every = (TPeriodMask{1} << periods.size()) - 1;
  const std::string &t = stem.Date.str();
  if (t.size() < 10 || t[4] != '-' || t[7] != '-' || t.compare(0, 10, "2000-01-01") == 0)
    return every;
  int part[3] = {0, 0, 0};
  const std::size_t from[3] = {0, 5, 8}, to[3] = {4, 7, 10};
  for (int i = 0; i < 3; ++i)
    for (std::size_t c = from[i]; c < to[i]; ++c) {
      if (t[c] < '0' || t[c] > '9')
        return every;
      part[i] = part[i] * 10 + (t[c] - '0');
    }
  TDateTime date = 0;
  if (!TryEncodeDate(part[0], part[1], part[2], date))
    return every;
  TPeriodMask mask = 0;
  for (std::size_t j = 0; j < periods.size(); ++j)
    if (std::trunc(periods[j].Start) - 1 <= date && date <= periods[j].End + 1)
      mask |= TPeriodMask{1} << j;
  return mask;
}

// What step 5 of the alarm values counts of one stem's logs.
struct TStemTally {
  int Stems = 0, Logs = 0, Rejected = 0, Places = 0, Missing = 0;
  TStemTally &operator+=(const TStemTally &o) {
    Stems += o.Stems;
    Logs += o.Logs;
    Rejected += o.Rejected;
    Places += o.Places;
    Missing += o.Missing;
    return *this;
  }
};

TStemTally TallyStem(const TXXStm &stem) {
  TStemTally t;
  t.Stems = 1;
  for (int k = 0; k < LogCount(stem); ++k) {
    const TXXLog &log = stem.Log[static_cast<std::size_t>(k)];
    ++t.Logs;
    if (log.LogError && log.LogExcl) ++t.Rejected;
    ++t.Places;
    if (log.CtrToDiam <= 0) ++t.Missing;
    for (int p = 0; p < log.NoObsCtr; ++p) {
      ++t.Places;
      if (PointAt(log.CtrDiam, p) <= 0) ++t.Missing;
    }
  }
  return t;
}

bool StemCounted(const TXXStm &stem, const std::string &op, Integer stmType, Integer spcs) {
  return (spcs == 0 || spcs == stem.Spcs) && (stmType == 0 || stmType == stem.StmType) &&
         (op == "All" || op == stem.Driver.str());
}

// The stems each period takes, and per period step 5's counts of them, added as whole numbers
// and so the same in any order; one stem at a time, each once. Neither the selection's fields nor
// the counted ones change during the run (the volume passes write volumes, breast-height, butt and
// 50 cm diameters only), so a stem can be sorted at any time before the values are walked.
class TPeriodSorter {
public:
  TPeriodSorter(TMainKtrFun &m, const std::vector<TAlarmPeriod> &periods, const std::string &op, Integer stmType,
                Integer spcs)
      : Known(m.FileIDs.size()), Tallies(periods.size()), m_(m), periods_(periods), op_(op), stmType_(stmType),
        spcs_(spcs) {}

  // One stem; leaves the selection's dates as they were.
  void Stem(int f, int s) {
    const TXXStm &stem = m_.FileIDs[static_cast<std::size_t>(f)].stm[static_cast<std::size_t>(s)];
    const TDateTime begin = m_.SelCrit.BeginDate, end = m_.SelCrit.EndDate;
    const bool placeholder = m_.SelCrit.PlaceholderDateInPeriod;
    TPeriodMask mask = 0;
    const TPeriodMask candidates = PeriodsOfDate(stem, periods_);
    for (std::size_t j = 0; j < periods_.size(); ++j) {
      if (!(candidates >> j & 1)) continue;
      m_.SelCrit.BeginDate = periods_[j].Start;
      m_.SelCrit.EndDate = periods_[j].End;
      // A stem without a date of its own counts in the whole span, not once in every period.
      m_.SelCrit.PlaceholderDateInPeriod = j == 0;
      if (StemSelected(m_, f, s))
        mask |= TPeriodMask{1} << j;
    }
    m_.SelCrit.BeginDate = begin;
    m_.SelCrit.EndDate = end;
    m_.SelCrit.PlaceholderDateInPeriod = placeholder;
    if (mask != 0)
      Known[static_cast<std::size_t>(f)].push_back({s, mask});
    // Step 5 counts in the files from 1 on.
    if (mask == 0 || f < 1 || !StemCounted(stem, op_, stmType_, spcs_)) return;
    const TStemTally t = TallyStem(stem);
    for (std::size_t j = 0; j < periods_.size(); ++j)
      if (mask >> j & 1) Tallies[j] += t;
  }

  // Every stem of the files first .. last.
  void Files(int first, int last) {
    for (int f = first; f <= last; ++f)
      for (int s = 0; s < static_cast<int>(m_.FileIDs[static_cast<std::size_t>(f)].stm.size()); ++s)
        Stem(f, s);
  }

  TKnownStems Known;
  std::vector<TStemTally> Tallies;

private:
  TMainKtrFun &m_;
  const std::vector<TAlarmPeriod> &periods_;
  const std::string &op_;
  Integer stmType_, spcs_;
};

// What the run writes of the report's tables, kept as the first pass that writes reaches each stem
// and written back when the run ends: the selection's dates, and what a volume pass writes, the
// breast-height diameters of every stem and the volumes and butt and 50 cm diameters of its logs.
// Nothing else of the tables changes, so they end as they began without a copy being made.
class TReportTablesKept {
public:
  explicit TReportTablesKept(TMainKtrFun &m) : m_(m), begin_(m.SelCrit.BeginDate), end_(m.SelCrit.EndDate) {}

  // Before the first pass that writes: this stem's values.
  void Keep(const TXXStm &stem) {
    stems_.push_back({stem.MchDBH, stem.CtrDBH, stem.AudDBH});
    for (int k = 0; k < LogCount(stem); ++k) {
      const TXXLog &l = stem.Log[static_cast<std::size_t>(k)];
      logs_.push_back({{l.CtrVol, l.MchVol, l.AudVol, l.CtrVolUb, l.MchVolUb, l.AudVolUb, l.CtrVolTB, l.MchVolTB,
                        l.AudVolTB, l.CtrVolTBUb, l.MchVolTBUb, l.AudVolTBUb},
                       {l.CtrStDiam, l.MchStDiam, l.AudStDiam, l.CtrSpp50Diam, l.MchSpp50Diam, l.AudSpp50Diam}});
    }
  }

  // The stems kept, in the order the passes reach them; a pass cut short has written only those.
  ~TReportTablesKept() {
    m_.SelCrit.BeginDate = begin_;
    m_.SelCrit.EndDate = end_;
    auto stem = stems_.begin();
    auto log = logs_.begin();
    for (int f = 1; f <= m_.HighFile(); ++f)
      for (TXXStm &s : m_.FileIDs[static_cast<std::size_t>(f)].stm) {
        if (stem == stems_.end())
          return;
        s.MchDBH = (*stem)[0];
        s.CtrDBH = (*stem)[1];
        s.AudDBH = (*stem)[2];
        ++stem;
        for (int k = 0; k < LogCount(s) && log != logs_.end(); ++k) {
          TXXLog &l = s.Log[static_cast<std::size_t>(k)];
          const TLog &v = *log++;
          l.CtrVol = v.Vol[0], l.MchVol = v.Vol[1], l.AudVol = v.Vol[2];
          l.CtrVolUb = v.Vol[3], l.MchVolUb = v.Vol[4], l.AudVolUb = v.Vol[5];
          l.CtrVolTB = v.Vol[6], l.MchVolTB = v.Vol[7], l.AudVolTB = v.Vol[8];
          l.CtrVolTBUb = v.Vol[9], l.MchVolTBUb = v.Vol[10], l.AudVolTBUb = v.Vol[11];
          l.CtrStDiam = v.Diam[0], l.MchStDiam = v.Diam[1], l.AudStDiam = v.Diam[2];
          l.CtrSpp50Diam = v.Diam[3], l.MchSpp50Diam = v.Diam[4], l.AudSpp50Diam = v.Diam[5];
        }
      }
  }
  TReportTablesKept(const TReportTablesKept &) = delete;
  TReportTablesKept &operator=(const TReportTablesKept &) = delete;

private:
  struct TLog {
    std::array<Single, 12> Vol;
    std::array<Integer, 6> Diam;
  };
  TMainKtrFun &m_;
  TDateTime begin_, end_;
  std::vector<std::array<Integer, 3>> stems_;
  std::vector<TLog> logs_;
};

void WriteStemCounts(TAlarmResults &r, Integer j, const TStemTally &t) {
  r.NoStems[j] = t.Stems;
  if (t.Rejected > 0) r.RejLogShare[j] = RoundedShare(t.Rejected, t.Logs);
  if (t.Missing > 0) r.MissDiamShare[j] = RoundedShare(t.Missing, t.Places);
}

// What steps 2 to 4 of the alarm values of one dimension ask of the selection: counts, means,
// spread over references above 0 and at most 1000, and the band counts of the shares.
struct TAlarmRequests {
  TSelectionStatistics::TCount NSel, NRand, N, NAll, ZeroSel, ZeroRand;
  TSelectionStatistics::TValue MeanSel, MeanRand, Mean, StdDev;
  std::optional<TDifferenceCounts> Counts;
};

// Asks for them: by stem type 1 (operator-selected), 2 (random) and the chosen one. The band
// counts' reference range never is the one WriteLogCounter traces.
void AskAlarmValues(TSelectionStatistics &s, TAlarmRequests &a, Integer d, Single dev, Single outlierTot,
                    Integer stmType) {
  a.NSel = s.Count(0, 1000, d, 1, outlierTot);
  a.NRand = s.Count(0, 1000, d, 2, outlierTot);
  a.N = s.Count(0, 1000, d, stmType, outlierTot);
  // Every value, to count the outliers against those within the limit.
  a.NAll = s.Count(0, 1000, d, stmType, 1000000.0f);
  a.MeanSel = s.MeanDifference(0, 1000, d, 1, outlierTot);
  a.MeanRand = s.MeanDifference(0, 1000, d, 2, outlierTot);
  a.Mean = s.MeanDifference(0, 1000, d, stmType, outlierTot);
  a.StdDev = s.Deviation(0, 1000, d, stmType, outlierTot);
  a.ZeroSel = s.InBand(-dev, dev, 0, 1000, d, 1, outlierTot);
  a.ZeroRand = s.InBand(-dev, dev, 0, 1000, d, 2, outlierTot);
  // The zero share and every class of the best fit count the same selection.
  s.Bands(a.Counts.emplace(outlierTot), d, stmType);
}

// What steps 2 to 4 of the alarm values of one dimension read of the selection besides the band
// counts, by stem type 1 (operator-selected), 2 (random) and the chosen one.
struct TAlarmStatistics {
  Integer NSel, NRand, N, NAll; // NAll: every value, whatever its difference
  Single MeanSel, MeanRand, Mean, StdDev;
};

// Steps 2 to 4 of the alarm values of one dimension and period. zeroWithin(type) counts the values
// of stem type 1 or 2 within Dev of zero, counts() gives the band counts of the chosen stem type;
// `cr` is the dimension's class result. Either is asked for only when the shares need it.
template <class ZeroWithin, class Counts>
void WriteAlarmValues(TAlarmResults &r, Integer d, Integer j, Single dev, const TAlarmStatistics &st,
                      ZeroWithin &&zeroWithin, Counts &&counts, const TInterval &cr) {
  // 2. Counts, means, spread.
  const Integer nSel = st.NSel, nRand = st.NRand, n = st.N;
  r.NoObsSel[d][j] = nSel;
  r.NoObsRand[d][j] = nRand;
  r.NoObs[d][j] = n;
  r.MeanDevSel[d][j] = st.MeanSel;
  r.MeanDevRand[d][j] = st.MeanRand;
  r.MeanDev[d][j] = st.Mean;
  r.StdDev[d][j] = st.StdDev;

  // 3. Outliers: every value against those within the limit.
  const Integer nOut = st.NAll - n;
  r.OutlierShare[d][j] = (nOut > 0 || n > 0) ? static_cast<Single>(static_cast<Extended>(nOut) / (n + nOut) * 100) : 0;

  // 4. Shares; too few values give none.
  if (n > 2) {
    TDifferenceCounts &bands = counts();
    r.ZeroShare[d][j] = static_cast<Single>(static_cast<Extended>(bands.Count(-dev, dev, 0, 1000)) / n * 100);
    if (nSel > 2)
      r.ZeroShareSel[d][j] = static_cast<Single>(static_cast<Extended>(zeroWithin(1)) / nSel * 100);
    if (nRand > 2)
      r.ZeroShareRand[d][j] = static_cast<Single>(static_cast<Extended>(zeroWithin(2)) / nRand * 100);
    // Per class the values within Dev of the class's best-fit value.
    Integer nFit = 0;
    for (std::size_t c = 0; c + 1 < cr.Classes.size(); ++c) {
      const Single mid = c < cr.MeanDiff.size() ? cr.MeanDiff[c] : 0;
      nFit += bands.Count(mid - dev, mid + dev, cr.Classes[c], cr.Classes[c + 1]);
    }
    r.FitShare[d][j] = static_cast<Single>(static_cast<Extended>(nFit) / n * 100);
  }
}

// The alarm values of the overview run from the statistics gathered for the period.
void AlarmValues(TAlarmResults &r, const TSelectionStatistics &s, TAlarmRequests &a, Integer d, Integer j, Single dev,
                 const TInterval &cr) {
  const TAlarmStatistics st{s[a.NSel], s[a.NRand], s[a.N], s[a.NAll], s[a.MeanSel], s[a.MeanRand], s[a.Mean], s[a.StdDev]};
  WriteAlarmValues(
      r, d, j, dev, st, [&](Integer type) { return s[type == 1 ? a.ZeroSel : a.ZeroRand]; },
      [&]() -> TDifferenceCounts & { return *a.Counts; }, cr);
}

// The alarm values one call at a time, each statistic by its own walk of the tables as they are.
void AlarmValues(TMainKtrFun &m, TAlarmResults &r, Integer d, Integer j, Single dev, Single outlierTot,
                 const std::string &op, Integer ctrl, Integer stmType, Integer spcs) {
  const auto count = [&](Integer type, Single limit) {
    return CountSelectedLogs(m, 0, 1000, d, spcs, type, ctrl, -1, 0, op, limit);
  };
  const auto mean = [&](Integer type) { return CalcDiameterBlock(m, 0, 1000, d, spcs, type, ctrl, -1, 0, op, outlierTot); };
  const TAlarmStatistics st{count(1, outlierTot), count(2, outlierTot), count(stmType, outlierTot),
                            count(stmType, 1000000.0f), mean(1), mean(2), mean(stmType),
                            CalcDeviationStats(m, 0, 1000, d, spcs, stmType, ctrl, -1, 0, op, outlierTot)};
  std::optional<TDifferenceCounts> counts;
  WriteAlarmValues(
      r, d, j, dev, st,
      [&](Integer type) { return WriteLogCounter(m, -dev, dev, 0, 1000, d, spcs, type, ctrl, -1, 0, op, outlierTot); },
      [&]() -> TDifferenceCounts & { return counts.emplace(m, d, spcs, stmType, ctrl, -1, 0, op, outlierTot); },
      m.ClassResult);
}

// Step 5 of the alarm values, the same for every dimension: stems, rejected logs and missing
// operator diameters of the selection.
void StemCounts(TMainKtrFun &m, TAlarmResults &r, Integer j, const std::string &op, Integer stmType, Integer spcs) {
  TStemTally t;
  for (int f = 1; f <= m.HighFile(); ++f) {
    const TXXFileID &file = m.FileIDs[static_cast<std::size_t>(f)];
    for (int s = 0; s < static_cast<int>(file.stm.size()); ++s) {
      const TXXStm &stem = file.stm[static_cast<std::size_t>(s)];
      if (StemCounted(stem, op, stmType, spcs) && StemSelected(m, f, s))
        t += TallyStem(stem);
    }
  }
  WriteStemCounts(r, j, t);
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
    p.Header = AlarmMonthHeader(p.End, swedish);
    out.push_back(p);
    MonthsBack(py, pm, step);
  }
  return out;
}

void GenerateAlarms(TMainKtrFun &m, TAlarmResults &r, Integer d, Integer j, Single dev, Single outlierTot,
                    Single &taper, const std::string &op, Integer ctrl, Integer stmType, Integer spcs, bool harvVol,
                    bool topButt) {
  // 1. Volumes of all three measurers.
  RecomputeLogVolumes(m, outlierTot, taper, harvVol, topButt);

  // 2. to 4., then 5.
  AlarmValues(m, r, d, j, dev, outlierTot, op, ctrl, stmType, spcs);
  StemCounts(m, r, j, op, stmType, spcs);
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

namespace {

// What one period asks of the walk: the class values of each dimension, the alarm's comparison of
// the stem types, and the statistics of all three dimensions.
struct TPeriodAsked {
  TClassAlarmAsk Alarm = AskedWith<TClassAlarmAsk>(kFixed[0]);
  TClassDeviationAsk Classes[kAlarmDims];
  std::optional<TClassDeviationGathering> ClassGathering;
  TAlarmRequests Asked[kAlarmDims];
};

// The alarm values of the periods `periods` from one walk of the stems they take, the tables
// holding the volumes all of them read. The class values are known after the walk, before the
// shares read them.
void PeriodValues(TAlarmRunContext &ctx, const TKnownStems &stemsOf, const std::vector<std::size_t> &periods,
                  TAlarmResults &results) {
  if (periods.empty())
    return;
  TPeriodMask these = 0;
  for (std::size_t j : periods)
    these |= TPeriodMask{1} << j;
  TKnownStems taken(stemsOf.size());
  for (std::size_t f = 0; f < stemsOf.size(); ++f)
    for (const TKnownStem &k : stemsOf[f])
      if (k.Parts & these)
        taken[f].push_back({k.Stem, k.Parts & these});

  TSelectionStatistics stats(ctx.M, ctx.Spcs, ctx.CtrlType, -1, 0, ctx.Operator);
  stats.KnownSelection(taken);
  std::vector<std::unique_ptr<TPeriodAsked>> asked;
  for (std::size_t j : periods) {
    TPeriodAsked &p = *asked.emplace_back(std::make_unique<TPeriodAsked>());
    for (Integer d = 0; d < kAlarmDims; ++d)
      p.Classes[d] = AskedWith<TClassDeviationAsk>(kFixed[d]);
    p.ClassGathering.emplace(ctx.StmType, ctx.CtrlType, p.Alarm, p.Classes);
    stats.ForPart(static_cast<int>(j));
    stats.Classes(*p.ClassGathering);
    for (Integer d = 0; d < kAlarmDims; ++d)
      AskAlarmValues(stats, p.Asked[d], d, kFixed[d].Dev, kFixed[d].OutlierTot, ctx.StmType);
  }
  stats.Gather();
  for (std::size_t i = 0; i < periods.size(); ++i) {
    TPeriodAsked &p = *asked[i];
    const Integer j = static_cast<Integer>(periods[i]);
    p.ClassGathering->Finish();
    results.SelRandClassDiff[0][j] = p.Alarm.Value;
    for (Integer d = 0; d < kAlarmDims; ++d)
      AlarmValues(results, stats, p.Asked[d], d, j, kFixed[d].Dev, p.Classes[d].Result);
  }
}

} // namespace

void RunAlarmOverview(TAlarmRunContext &ctx) {
  TBusyCursor busy;
  TAlarmResults &results = ctx.Alarm.AlarmResults;
  results = TAlarmResults{};

  const int kind = (ctx.PeriodKind == apWeek || ctx.PeriodKind == apTwoMonths) ? ctx.PeriodKind : apMonth;
  const std::vector<TAlarmPeriod> periods =
      AlarmPeriods(kind, ctx.BeginDate, ctx.EndDate, ctx.BatchMode, ctx.SwedishLanguage);

  // The passes recompute volumes in the report's own tables; what they overwrite is written back
  // when the run ends, so the report's volumes and selection stay as they were.
  {
    TMainKtrFun &work = ctx.M;
    TReportTablesKept kept(work);
    TPeriodSorter sorter(work, periods, ctx.Operator, ctx.StmType, ctx.Spcs);
    sorter.Files(0, std::min(0, work.HighFile())); // the passes start at file 1
    bool sorted = false, keeping = true;
    const auto sortAll = [&] {
      if (!sorted)
        sorter.Files(1, work.HighFile());
      sorted = true;
    };
    const auto walk = [&](std::vector<std::size_t> &waiting) {
      if (waiting.empty())
        return;
      sortAll();
      PeriodValues(ctx, sorter.Known, waiting, results);
      waiting.clear();
    };
    // The passes walk every stem, selected or not, so they run over all the tables, all three
    // before a period's values: only the volume dimension's values read what they write. A
    // period's values wait until a pass is about to write other volumes, so that the periods that
    // read the same volumes are walked together, each stem once for all of them. The first pass
    // that writes keeps each stem's values and sorts it into its periods before it writes it, so
    // that the tables are read once for all three.
    Single taper = 2.0f;
    TVolumePasses volumes(ctx.HarvVol, ctx.TopButt);
    std::vector<std::size_t> waiting;
    for (std::size_t j = 0; j < periods.size(); ++j) {
      ProgressStep(periods[j].Header);
      for (Integer d = 0; d < kAlarmDims; ++d) {
        const bool volumesRead = d == kVolumeDim;
        TBeforeStem before;
        if (volumes.Writes(taper, volumesRead)) {
          walk(waiting);
          if (keeping) {
            const bool sortHere = !sorted;
            before = [&work, &kept, &sorter, sortHere](int f, int s) {
              kept.Keep(work.FileIDs[static_cast<std::size_t>(f)].stm[static_cast<std::size_t>(s)]);
              if (sortHere)
                sorter.Stem(f, s);
            };
            keeping = false;
            sorted = true;
          }
        }
        volumes.Pass(work, kFixed[d].OutlierTot, taper, volumesRead, before);
      }
      waiting.push_back(j);
    }
    sortAll(); // the stem counts need every stem sorted, even with no period walked
    walk(waiting);
    for (std::size_t j = 0; j < periods.size(); ++j) {
      WriteStemCounts(results, static_cast<Integer>(j), sorter.Tallies[j]);
      const int col = static_cast<int>(j) + 3;
      ctx.grdAlarm.SetCell(col, 0, periods[j].Header);
      ctx.grdSummary.SetCell(col, 0, periods[j].Header);
      ctx.Alarm.HeaderMonths[j] = j > 0 && kind != apWeek ? periods[j].End : 0;
    }
  }

  FormatAlarmGrids(ctx.grdAlarm, ctx.grdSummary, ctx.grdAlarmId, ctx.Alarm, ctx.M.SelCrit);
  ctx.RichEditAlarmSetting.SetLines(AlarmSettingLines(ctx.Alarm.AlarmLimits));
}
