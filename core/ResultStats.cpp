// The statistics blocks of the result grids, the chart scale and the alarm overview.
#include "core/ResultStats.h"

#include "core/AnalysisWalk.h"
#include "core/AppFolders.h"
#include "core/Numbers.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

using namespace analysis_detail;

namespace {

// Calls f(file, R, C, D) for every accepted value of the walk, in scan order.
template <class F>
void ForEachAccepted(TMainKtrFun &m, const TWalkScope &w, Integer lo, Integer hi, Integer mode, Integer Spcs,
                     Integer StmType, Integer CtrlType, const std::string &Operator, Single OutlierTot, F &&f) {
  // The scope and the species, stem type and operator filters choose the logs; each value of a log
  // then reaches f only when Accepted passes it, that is, its reference lies in (lo, hi] and its
  // difference is within OutlierTot.
  ForEachSelectedLog(m, w, Spcs, StmType, Operator, [&](const TXXFileID &file, const TXXStm &, const TXXLog &log) {
    ForEachValue(log, mode, CtrlType, [&](double R, double C, Single D) {
      if (Accepted(R, D, lo, hi, OutlierTot))
        f(file, R, C, D);
    });
  });
}

// Gathers every value of the walk into `acc` by acc.Add(R, C, D, accepted), in scan order. The
// gatherer is a small value copied in and out around each log, so that its sums and counts stay
// in registers while the log's points are added instead of going through memory at every point.
template <class Acc>
void GatherValues(TMainKtrFun &m, const TWalkScope &w, Integer lo, Integer hi, Integer mode, Integer Spcs,
                  Integer StmType, Integer CtrlType, const std::string &Operator, Single OutlierTot, Acc &acc) {
  // Unlike ForEachAccepted, every value goes to the gatherer along with its accepted flag, so the
  // gatherer decides what a rejected value does; every gatherer in this file ignores it.
  ForEachSelectedLog(m, w, Spcs, StmType, Operator, [&](const TXXFileID &, const TXXStm &, const TXXLog &log) {
    // The copy shares anything acc reaches through a pointer, so TListDifferences' pushes still
    // land in the caller's vector.
    Acc local = acc;
    ForEachValue(log, mode, CtrlType,
                 [&](double R, double C, Single D) { local.Add(R, C, D, Accepted(R, D, lo, hi, OutlierTot)); });
    // Writing the copy back after each log carries the totals into the next log; without it the
    // totals would stay at their starting values.
    acc = local;
  });
}

// The number of accepted values.
struct TCountValues {
  Integer count = 0;
  // A rejected value adds 0, so count ends as the number of accepted values offered.
  void Add(double, double, Single, bool accepted) { count += accepted ? 1 : 0; }
};

// The number of accepted values whose difference lies in [low, high].
struct TCountInBand {
  Single low = 0, high = 0;
  Integer count = 0;
  // Both band ends are inclusive: with low -8 and high 5, differences of -8 and 5 count and -8.1
  // does not.
  void Add(double, double, Single D, bool accepted) { count += accepted && low <= D && D <= high ? 1 : 0; }
};

// The number and the 32-bit running sum of the accepted differences.
struct TSumDifferences {
  // Summed in Single in scan order, so the mean depends on that order through rounding; another
  // type would change the results.
  Single sum = 0;
  Integer count = 0;
  void Add(double, double, Single D, bool accepted) {
    if (accepted) {
      AddTo(sum, D);
      ++count;
    }
  }
};

// The accepted differences listed in scan order, and their 32-bit running sum in that order.
struct TListDifferences {
  // Must point at a vector before the walk, because Add pushes to it for every accepted value.
  std::vector<Single> *list = nullptr;
  Single sum = 0;
  void Add(double, double, Single D, bool accepted) {
    if (accepted) {
      list->push_back(D);
      AddTo(sum, D);
    }
  }
};

// The division is done in Extended; a count of 0 or less gives 0 instead of dividing. Example: sum
// 12 and count 5 give 2.4.
Single MeanOf(Single sum, Integer count) { return count > 0 ? static_cast<Single>(static_cast<Extended>(sum) / count) : 0; }

// The field a volume-block call sums; false for a kind or field code the callers never pass.
bool VolumeField(const TXXLog &log, Integer kind, Integer code, Single &v) {
  // Kind 2 reads the three whole-log lengths, converted to Single; kind 4 reads the volume fields.
  if (kind == 2) {
    switch (code) {
    case 0: v = static_cast<Single>(log.MchToLen); return true;
    case 1: v = static_cast<Single>(log.CtrToLen); return true;
    case 2: v = static_cast<Single>(log.AudToLen); return true;
    default: return false;
    }
  }
  // Any kind other than 2 and 4 gives false, so CalcVolumeBlock adds nothing for it.
  if (kind != 4)
    return false;
  // Codes 7 to 9 and any code above 16 fall to the default and add nothing.
  switch (code) {
  case 0: v = log.MchVol; return true;
  case 1: v = log.CtrVol; return true;
  case 2: v = log.AudVol; return true;
  case 3: v = log.MchVolOrg; return true;
  case 4: v = log.AudVolTB; return true;
  case 5: v = log.MchVolTB; return true;
  case 6: v = log.CtrVolTB; return true;
  case 10: v = log.MchVolUb; return true;
  case 11: v = log.CtrVolUb; return true;
  case 12: v = log.AudVolUb; return true;
  case 13: v = log.MchVolOrgUb; return true;
  case 14: v = log.AudVolTBUb; return true;
  case 15: v = log.MchVolTBUb; return true;
  case 16: v = log.CtrVolTBUb; return true;
  default: return false;
  }
}

// The trace file of WriteLogCounter; writes nothing when the file cannot be opened.
class TLogCounterTrace {
public:
  // A failure to create the folder is kept in ec and not thrown; the open below then fails and
  // every Line call writes nothing.
  TLogCounterTrace() {
    std::error_code ec;
    const std::filesystem::path folder = DataFolder();
    std::filesystem::create_directories(folder, ec);
    // Append mode adds this header line and the lines that follow after whatever earlier calls
    // wrote; binary mode writes the "\n" endings unchanged.
    out_.open(folder / "LogRäknare.txt", std::ios::out | std::ios::app | std::ios::binary);
    if (out_)
      out_ << "StmNr; Diff; Diam; FileName\n";
  }
  // count is the running number of the counted value, so lines read Stm1, Stm2 and so on in scan
  // order.
  void Line(Integer count, Single D, double R, const std::string &fileName) {
    if (out_)
      out_ << "Stm" << IntToStr(count) << " ;" << FloatToStr(D) << " ;" << FloatToStr(static_cast<Single>(R)) << ";"
           << fileName << "\n";
  }

private:
  std::ofstream out_;
};

} // namespace

Integer CountSelectedLogs(TMainKtrFun &m, Integer lo, Integer hi, Integer Dim, Integer Spcs, Integer StmType,
                          Integer CtrlType, Integer StemNo, Integer FileNo, const std::string &Operator,
                          Single OutlierTot) {
  TWalkScope w = FileScope(m, FileNo, StemNo);
  // Only stems 0 .. noStms - 1 of each file are walked, unlike CountDiameterBlockValues, which
  // takes the whole stem array; the two counts can differ for the same arguments.
  w.byNoStms = true;
  TCountValues values;
  GatherValues(m, w, lo, hi, Dim, Spcs, StmType, CtrlType, Operator, OutlierTot, values);
  return values.count;
}

Single CalcResultBlock1(TMainKtrFun &m, Integer lo, Integer hi, Integer Dim, Integer Spcs, Integer StmType,
                        Integer CtrlType, const std::string &Operator, Single OutlierTot) {
  TWalkScope w = FileScope(m, 0);
  // Files are not tested with StemSelected(file, -1), as in the MeanReference request of
  // TSelectionStatistics, which also turns TestFile off.
  w.testFile = false;
  Single sum = 0;
  Integer count = 0;
  ForEachAccepted(m, w, lo, hi, Dim, Spcs, StmType, CtrlType, Operator, OutlierTot,
                  [&](const TXXFileID &, double R, double, Single) {
                    // This sums the reference R, not the difference; each addend is widened to
                    // Extended.
                    AddTo(sum, static_cast<Extended>(R));
                    ++count;
                  });
  return MeanOf(sum, count);
}

Single CalcDiameterBlock(TMainKtrFun &m, Integer lo, Integer hi, Integer mode, Integer Spcs, Integer StmType,
                         Integer CtrlType, Integer StemNo, Integer FileNo, const std::string &Operator,
                         Single OutlierTot) {
  const TWalkScope w = FileScope(m, FileNo, StemNo);
  // Mode 2 gives a ratio of sums, not a mean of percentages. Example: references 10 and 30 with
  // compared 11 and 27 give diffSum -2 and refSum 40, so the result is -5.
  if (mode == 2) {
    // Weighted by volume: a log without a compared volume has no reference either.
    Single refSum = 0, diffSum = 0;
    bool any = false;
    ForEachAccepted(m, w, lo, hi, 2, Spcs, StmType, CtrlType, Operator, OutlierTot,
                    [&](const TXXFileID &, double R, double C, Single) {
                      // A compared value of 0 or less leaves the pair out of both sums, so its
                      // reference does not enlarge the denominator.
                      if (C <= 0)
                        return;
                      any = true;
                      AddTo(refSum, static_cast<Extended>(R));
                      AddTo(diffSum, static_cast<Extended>(C) - R);
                    });
    // When no pair had a positive compared value the result is 0 and no division is made.
    return any ? static_cast<Single>(100 * static_cast<Extended>(diffSum) / refSum) : 0;
  }
  // Modes other than 2 average the accepted differences D that ForEachValue gives.
  TSumDifferences values;
  GatherValues(m, w, lo, hi, mode, Spcs, StmType, CtrlType, Operator, OutlierTot, values);
  return MeanOf(values.sum, values.count);
}

Integer CountDiameterBlockValues(TMainKtrFun &m, Integer lo, Integer hi, Integer mode, Integer Spcs,
                                 Integer StmType, Integer CtrlType, Integer StemNo, Integer FileNo,
                                 const std::string &Operator, Single OutlierTot) {
  TCountValues values;
  GatherValues(m, FileScope(m, FileNo, StemNo), lo, hi, mode, Spcs, StmType, CtrlType, Operator, OutlierTot, values);
  return values.count;
}

Single CalcDeviationStats(TMainKtrFun &m, Integer lo, Integer hi, Integer Dim, Integer Spcs, Integer StmType,
                          Integer CtrlType, Integer StemNo, Integer FileNo, const std::string &Operator,
                          Single OutlierTot) {
  // m.AnalysisScratch serves as the list and is cleared first; clear keeps its capacity, and after
  // the call it holds this call's differences.
  std::vector<Single> &diffs = m.AnalysisScratch;
  diffs.clear();
  TListDifferences values{&diffs};
  GatherValues(m, FileScope(m, FileNo, StemNo), lo, hi, Dim, Spcs, StmType, CtrlType, Operator, OutlierTot, values);
  const Integer n = static_cast<Integer>(diffs.size());
  // One or two differences give 0, so a deviation is never reported from fewer than 3 values.
  if (n < 3)
    return 0;
  // The mean comes from the Single running sum in scan order, the same sum CalcDiameterBlock
  // averages for the same walk and mode.
  const Single mean = MeanOf(values.sum, n);
  Single squares = 0;
  for (Single d : diffs)
    AddTo(squares, (static_cast<Extended>(d) - mean) * (static_cast<Extended>(d) - mean));
  // This is the sample deviation, divided by n - 1. Example: differences 1, 2 and 3 give mean 2
  // and squares 2, so the result is sqrt(2 / 2) = 1.
  return static_cast<Single>(std::sqrt(static_cast<Extended>(squares) / (n - 1)));
}

Integer WriteLogCounter(TMainKtrFun &m, Single bandLow, Single bandHigh, Integer lo, Integer hi, Integer Dim,
                        Integer Spcs, Integer StmType, Integer CtrlType, Integer StemNo, Integer FileNo,
                        const std::string &Operator, Single OutlierTot) {
  std::optional<TLogCounterTrace> trace;
  // The trace file is opened before the walk, so the traced argument set writes its header line
  // even when nothing is counted.
  if (LogCounterTraced(bandLow, bandHigh, lo, hi, Dim, CtrlType))
    trace.emplace();
  const TWalkScope w = FileScope(m, FileNo, StemNo);
  // Without a trace the count goes through the copied gatherer; the traced path below counts the
  // same values one at a time so that each can be written.
  if (!trace) {
    TCountInBand values{bandLow, bandHigh};
    GatherValues(m, w, lo, hi, Dim, Spcs, StmType, CtrlType, Operator, OutlierTot, values);
    return values.count;
  }
  Integer count = 0;
  ForEachAccepted(m, w, lo, hi, Dim, Spcs, StmType, CtrlType, Operator, OutlierTot,
                  [&](const TXXFileID &file, double R, double, Single D) {
                    // This is the same inclusive band test as TCountInBand, so both paths return
                    // the same count.
                    if (!(bandLow <= D && D <= bandHigh))
                      return;
                    ++count;
                    trace->Line(count, D, R, file.FileName.str());
                  });
  return count;
}

bool LogCounterTraced(Single bandLow, Single bandHigh, Integer lo, Integer hi, Integer Dim, Integer CtrlType) {
  // These are exact float comparisons; -8 and 5 are exactly representable, so a band given as -8
  // and 5 matches.
  return Dim == 0 && CtrlType == 0 && lo == 50 && hi == 100 && bandLow == -8.0f && bandHigh == 5.0f;
}

Single CalcVolumeBlock(TMainKtrFun &m, Integer lo, Integer hi, Integer kind, Integer Spcs, Integer StmType,
                       Integer fieldCode, Integer StemNo, Integer FileNo, const std::string &Operator) {
  Single sum = 0;
  ForEachSelectedLog(m, FileScope(m, FileNo, StemNo), Spcs, StmType, Operator, [&](const TXXFileID &, const TXXStm &, const TXXLog &log) {
    Single v = 0;
    // The field's own value is tested, not a reference: a value of 0 or less is skipped, and the
    // rest must lie in (lo, hi]. With lo 0 and hi 5, a value of 5 is added and 5.1 is not.
    if (VolumeField(log, kind, fieldCode, v) && v > 0 && lo < static_cast<double>(v) && static_cast<double>(v) <= hi)
      AddTo(sum, v);
  });
  return sum;
}

Single CalcAutoScale(TMainKtrFun &m, Integer /*lo*/, Integer /*hi*/, Integer Dim, Integer Spcs, Integer StmType,
                     Integer CtrlType, const std::string &Operator, Single OutlierTot) {
  // A CtrlType outside 0 .. 2 gives 0 without walking.
  if (CtrlType < 0 || CtrlType > 2)
    return 0;
  // CtrlType 0 compares the Ctr fields (reference) with the Mch fields, 1 the Aud fields with the
  // Ctr fields, and 2 the Aud fields with the Mch fields.
  const bool ctrRef = CtrlType == 0, ctrCmp = CtrlType == 1;
  // best starts at 0, so 0 is returned when no difference above 0 lies within OutlierTot.
  std::int64_t best = 0;
  const auto consider = [&](std::int64_t v) {
    if (v > best && static_cast<Extended>(v) <= OutlierTot)
      best = v;
  };
  const auto wholePair = [&](Integer r, Integer c) {
    // A pair with a 0 on either side is skipped; equal values give 0 and never raise best.
    if (c != 0 && r != 0)
      consider(std::llabs(static_cast<std::int64_t>(c) - r));
  };
  // The file comes from m.CurFileNo, not from an argument, and Accepted is not applied: only the
  // OutlierTot test in consider limits the values.
  ForEachSelectedLog(m, FileScope(m, m.CurFileNo), Spcs, StmType, Operator, [&](const TXXFileID &, const TXXStm &, const TXXLog &log) {
    if (Dim == 0) {
      wholePair(ctrRef ? log.CtrStDiam : log.AudStDiam, ctrCmp ? log.CtrStDiam : log.MchStDiam);
      wholePair(ctrRef ? log.CtrToDiam : log.AudToDiam, ctrCmp ? log.CtrToDiam : log.MchToDiam);
      const std::vector<Integer> &ref = ctrRef ? log.CtrDiam : log.AudDiam, &cmp = ctrCmp ? log.CtrDiam : log.MchDiam;
      for (std::size_t i = 0; i < PointCount(log, ref, cmp); ++i)
        wholePair(ref[i], cmp[i]);
    } else if (Dim == 1) {
      wholePair(ctrRef ? log.CtrToLen : log.AudToLen, ctrCmp ? log.CtrToLen : log.MchToLen);
    } else if (Dim == 2) {
      const Single r = ctrRef ? log.CtrVol : log.AudVol, c = ctrCmp ? log.CtrVol : log.MchVol;
      // Zero or equal volumes are skipped. q is the difference in percent of the reference: r 50
      // and c 53 give q 6.
      if (c == 0 || r == 0 || c == r)
        return;
      const Extended q = std::fabs(static_cast<Extended>(c) - r) * 100 / r;
      // A value that rounds above the limit cannot count; this also keeps Round in range.
      if (q <= static_cast<Extended>(OutlierTot) + 0.5L)
        consider(Round(q));
    }
  });
  return static_cast<Single>(best);
}
