// The walk every analysis routine shares: which files, stems and logs a selection takes, and the
// values (reference, compared value, difference) one log gives for one comparison. Each rule is
// written here once; the routines differ only in what they gather from the values.
#pragma once
#include "core/FileTable.h"
#include "core/Selection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace analysis_detail {

// True when the point array has an entry at i; a point beyond the array is a missing value.
inline bool HasPoint(const std::vector<Integer> &a, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < a.size();
}

// Number of points of a log that both arrays hold: NoObsCtr, but a point missing from either
// array ends the log's points.
inline std::size_t PointCount(const TXXLog &log, const std::vector<Integer> &a, const std::vector<Integer> &b) {
  return static_cast<std::size_t>(std::clamp<std::int64_t>(log.NoObsCtr, 0, static_cast<std::int64_t>(std::min(a.size(), b.size()))));
}

// Which files and stems a routine walks.
struct TWalkScope {
  int fileFrom = 1, fileTo = 0;
  bool testFile = true;  // a file is walked only when StemSelected(file, -1) holds
  int stemNo = -1;       // -1 every stem, otherwise only the stem of that index
  bool byNoStms = false; // stems 0 .. noStms - 1 instead of the whole stem array
  // When set: per file, in order, the stems StemSelected is known to take; only these are walked
  // and the selection is not asked again. A file beyond it has none.
  const TKnownStems *selected = nullptr;
};

// FileNo 0 every file, a file of the table only that file, anything else no file.
TWalkScope FileScope(const TMainKtrFun &m, Integer FileNo, Integer StemNo = -1);

// The stem tests in their order: species, the selection (StemSelected), stem type, operator.
bool StemTaken(TMainKtrFun &m, int file, int stem, Integer Spcs, Integer StmType, const std::string &Operator);
// The same tests without the selection, for a stem it is known to take.
bool StemOfKind(const TXXStm &s, Integer Spcs, Integer StmType, const std::string &Operator);

// Calls onLog(file, stem, log) for every log without an error or exclusion mark of every stem taken,
// in scan order: files, stems, logs.
template <class OnLog>
void ForEachSelectedLog(TMainKtrFun &m, const TWalkScope &w, Integer Spcs, Integer StmType,
                        const std::string &Operator, OnLog &&onLog);

// A 32-bit running sum as the routines keep it: each addition is done in extended precision and
// the sum stored in 32 bits at once.
inline void AddTo(Single &sum, Extended v) { sum = static_cast<Single>(sum + v); }
// The same for a 32-bit value, in plain 32-bit arithmetic: the extended sum of two 32-bit values
// carries more than twice their bits, so rounding it to 32 bits gives the correctly rounded sum,
// which is what the 32-bit addition gives, and it keeps the sum in a register.
inline void AddTo(Single &sum, Single v) { sum += v; }

// The difference of two whole numbers as the routines hold it.
inline Single WholeDiff(Integer c, Integer r) { return static_cast<Single>(static_cast<std::int64_t>(c) - r); }

// The volume difference in % of the reference; 0 without a reference or, comparing the operator
// with the auditor, without the operator's volume.
inline Single VolumePercent(Single R, Single C, Integer CtrlType) {
  if (R > 0 && (CtrlType != 1 || C > 0))
    return static_cast<Single>((static_cast<Extended>(C) - R) * 100 / R);
  return 0;
}

// The values of a log for one comparison: `points` pairs of whole numbers (reference, compared)
// from the two arrays, then one last value (R, C, D). `absolute`: the points' difference is |C - R|.
struct TLogValues {
  const Integer *ref = nullptr, *cmp = nullptr;
  std::size_t points = 0;
  bool absolute = false;
  double lastR = 0, lastC = 0;
  Single lastD = 0;
};

// The values of a log compared by CtrlType (0 machine against operator, 1 operator against
// auditor, 2 machine against auditor): for mode 0 (diameter) the points i < NoObsCtr that both
// arrays hold and the top, for 1 (length) and 2 (volume) one value per log, for 3 (ovality: the
// two single caliper readings of the operator for CtrlType 0, of the auditor otherwise) the points
// and the top. False for another mode or CtrlType: the log has no value. Always inlined: placed in
// each walk, the choice of fields folds away and the log's loads are issued at once instead of
// through a call that writes its answer to memory.
[[gnu::always_inline]] inline bool LogValues(const TXXLog &log, Integer mode, Integer CtrlType, TLogValues &v) {
  if (CtrlType < 0 || CtrlType > 2)
    return false;
  const bool ctrRef = CtrlType == 0, ctrCmp = CtrlType == 1;
  const auto points = [&log, &v](const std::vector<Integer> &ref, const std::vector<Integer> &cmp, bool absolute) {
    v.ref = ref.data();
    v.cmp = cmp.data();
    v.points = PointCount(log, ref, cmp);
    v.absolute = absolute;
  };
  const auto last = [&v](double r, double c, Single d) {
    v.lastR = r;
    v.lastC = c;
    v.lastD = d;
  };
  switch (mode) {
  case 0: {
    points(ctrRef ? log.CtrDiam : log.AudDiam, ctrCmp ? log.CtrDiam : log.MchDiam, false);
    const Integer r = ctrRef ? log.CtrToDiam : log.AudToDiam, c = ctrCmp ? log.CtrToDiam : log.MchToDiam;
    last(r, c, WholeDiff(c, r));
    return true;
  }
  case 1: {
    const Integer r = ctrRef ? log.CtrToLen : log.AudToLen, c = ctrCmp ? log.CtrToLen : log.MchToLen;
    last(r, c, WholeDiff(c, r));
    return true;
  }
  case 2: {
    const Single r = ctrRef ? log.CtrVol : log.AudVol, c = ctrCmp ? log.CtrVol : log.MchVol;
    last(r, c, VolumePercent(r, c, CtrlType));
    return true;
  }
  case 3: {
    points(ctrRef ? log.CtrDiam1 : log.AudDiam1, ctrRef ? log.CtrDiam2 : log.AudDiam2, true);
    const Integer r = ctrRef ? log.CtrToDiam1 : log.AudToDiam1, c = ctrRef ? log.CtrToDiam2 : log.AudToDiam2;
    last(r, c, std::fabs(WholeDiff(c, r)));
    return true;
  }
  default:
    return false;
  }
}

// Calls f(R, C, D) for every value of a log (see LogValues), points first. R and C are doubles,
// which hold every integer and 32-bit float exactly; D is the difference C - R (volume: in %,
// ovality: |C - R|). The log's values are looked up once and its points read in one plain loop,
// so that f is placed twice and the compiler can keep the loop tight.
template <class F> void ForEachValue(const TXXLog &log, Integer mode, Integer CtrlType, F &&f) {
  TLogValues v;
  if (!LogValues(log, mode, CtrlType, v))
    return;
  for (std::size_t i = 0; i < v.points; ++i) {
    const Single d = WholeDiff(v.cmp[i], v.ref[i]);
    f(static_cast<double>(v.ref[i]), static_cast<double>(v.cmp[i]), v.absolute ? std::fabs(d) : d);
  }
  f(v.lastR, v.lastC, v.lastD);
}

// The acceptance test of the statistics: a reference in (lo, hi] and a difference within the
// outlier limit.
inline bool Accepted(double R, Single D, Integer lo, Integer hi, Single OutlierTot) {
  return R > 0 && lo < R && R <= hi && std::fabs(D) <= OutlierTot;
}

template <class OnLog>
void ForEachSelectedLog(TMainKtrFun &m, const TWalkScope &w, Integer Spcs, Integer StmType,
                        const std::string &Operator, OnLog &&onLog) {
  std::vector<int> taken;
  for (int f = w.fileFrom; f <= w.fileTo; ++f) {
    if (w.testFile && !StemSelected(m, f, -1))
      continue;
    const TXXFileID &file = m.FileIDs[static_cast<std::size_t>(f)];
    const int stemCount = static_cast<int>(file.stm.size());
    const int stems = w.byNoStms ? std::clamp(file.noStms, 0, stemCount) : stemCount;
    // The file's stems are tested first, then the logs of those taken are read one after another.
    taken.clear();
    if (w.selected) {
      if (static_cast<std::size_t>(f) < w.selected->size())
        for (const TKnownStem &known : (*w.selected)[static_cast<std::size_t>(f)])
          if (const int s = known.Stem; s >= 0 && s < stems && (w.stemNo == -1 || w.stemNo == s) &&
              StemOfKind(file.stm[static_cast<std::size_t>(s)], Spcs, StmType, Operator))
            taken.push_back(s);
    } else {
      for (int s = 0; s < stems; ++s)
        if ((w.stemNo == -1 || w.stemNo == s) && StemTaken(m, f, s, Spcs, StmType, Operator))
          taken.push_back(s);
    }
    for (int s : taken) {
      const TXXStm &stm = file.stm[static_cast<std::size_t>(s)];
      for (int k = 0; k < LogCount(stm); ++k) {
        const TXXLog &log = stm.Log[static_cast<std::size_t>(k)];
        if (!log.LogError && !log.LogExcl)
          onLog(file, stm, log);
      }
    }
  }
}

} // namespace analysis_detail
