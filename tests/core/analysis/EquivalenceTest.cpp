// Every analysis routine against a reference written from the rules alone: its own selection
// (period, ticked files or database groups, duplicates, auditor condition), its own values per log,
// 32-bit sums stored after every addition, one scan per class and the exchange sort for the
// median. Compared bit for bit on generated tables with real selections.
#include "core/ClassDeviation.h"
#include "core/Dates.h"
#include "core/DifferenceCounts.h"
#include "core/ResultStats.h"
#include "core/SelectionStatistics.h"

#include "AnalysisTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>

using namespace analysis_test;

namespace {

// ---- The reference -------------------------------------------------------------------------

Single Add32(Single sum, Extended v) { return static_cast<Single>(static_cast<Extended>(sum) + v); }

// The day of a stem date: "yyyy-m-d" with one or two digits for month and day, the first ten
// characters of a longer text; false when it is not a date.
bool RefDate(const std::string &text, TDateTime &day) {
  // Texts of 11 characters or more are cut to their first ten, so "2024-06-30 23:59" reads as
  // "2024-06-30"; shorter texts are read whole.
  const std::string t = text.size() >= 11 ? text.substr(0, 10) : text;
  int parts[3] = {0, 0, 0};
  std::size_t i = 0;
  for (int p = 0; p < 3; ++p) {
    int digits = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++digits)
      parts[p] = 10 * parts[p] + (t[i] - '0');
    // The year needs exactly four digits, month and day one or two; "no date" fails here at once
    // because no digit opens it.
    if (digits == 0 || (p == 0 ? digits != 4 : digits > 2))
      return false;
    // Year and month must each be followed by '-', which i++ consumes.
    if (p < 2 && (i >= t.size() || t[i++] != '-'))
      return false;
  }
  // Characters left after the day reject the text; TryEncodeDate then rejects days that do not
  // exist.
  return i == t.size() && TryEncodeDate(parts[0], parts[1], parts[2], day);
}

// The key a file is ticked by: its caliper in database mode, otherwise its name after the last '/'
// or '\'.
std::string RefKey(const TMainKtrFun &m, const TXXFileID &f) {
  if (m.SelCrit.Db)
    return f.Caliper.str();
  const std::string &path = f.FileName.str();
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool RefFileSelected(const TMainKtrFun &m, const TXXFileID &f) {
  // An empty selection list selects every file.
  if (m.SelCrit.arr.empty())
    return true;
  for (const TarrSel &e : m.SelCrit.arr)
    if ((m.SelCrit.Db ? e.Caliper.str() : e.FileName.str()) == RefKey(m, f))
      return true;
  return false;
}

bool RefStemSelected(const TMainKtrFun &m, const TXXFileID &f, const TXXStm &s) {
  if (s.DuplicateStem)
    return false;
  if (m.SelCrit.OnlyM3Log) {
    // Sum of the operator diameters over all logs; when it is zero, any log of the stem rejects
    // it.
    std::int64_t sum = 0;
    for (const TXXLog &log : s.Log)
      for (Integer d : log.CtrDiam)
        sum += d;
    // One log with no operator or auditor points, or with zero AudToDiamUb or AudStDiamOrg,
    // rejects the whole stem.
    for (const TXXLog &log : s.Log)
      if (log.NoObsCtr == 0 || log.NoObsAud == 0 || log.AudToDiamUb == 0 || log.AudStDiamOrg == 0 || sum == 0)
        return false;
  }
  TDateTime day = 0;
  // A date that cannot be read counts as the current moment.
  if (!RefDate(s.Date.str(), day))
    day = Now();
  // The begin is floored to its day and stem dates are whole days, so with 10 Mar 18:00 .. 30 Jun
  // 06:00 stems dated 10 Mar and 30 Jun pass while 1 Jul does not; "2000-01-01" passes whatever
  // the period.
  const bool dateOK = (std::floor(m.SelCrit.BeginDate) <= day && day <= m.SelCrit.EndDate) || s.Date == "2000-01-01";
  return dateOK && RefFileSelected(m, f);
}

// R the reference, C the compared value, D their difference: a percentage for volumes, absolute
// for ovality.
struct RefValue {
  double R, C;
  Single D;
};

// The values of one log for a mode (0 diameter, 1 length, 2 volume, 3 ovality) and comparison.
std::vector<RefValue> RefValues(const TXXLog &log, Integer mode, Integer ctrl) {
  std::vector<RefValue> v;
  // Computed in Extended and rounded once to Single.
  const auto diff = [](Integer c, Integer r) { return static_cast<Single>(static_cast<Extended>(c) - r); };
  // Point pairs up to NoObsCtr, stopped early by the shorter of the two arrays.
  const auto pointsOf = [&](const std::vector<Integer> &ref, const std::vector<Integer> &cmp, bool absolute) {
    for (int i = 0; i < log.NoObsCtr; ++i) {
      if (static_cast<std::size_t>(i) >= ref.size() || static_cast<std::size_t>(i) >= cmp.size())
        break;
      const Single d = diff(cmp[i], ref[i]);
      v.push_back({static_cast<double>(ref[i]), static_cast<double>(cmp[i]), absolute ? std::fabs(d) : d});
    }
  };
  if (mode == 0) {
    // Comparison 0: operator reference against machine; 1: auditor reference against operator; 2:
    // auditor reference against machine. The top diameter follows the points as one more value.
    pointsOf(ctrl == 0 ? log.CtrDiam : log.AudDiam, ctrl == 1 ? log.CtrDiam : log.MchDiam, false);
    const Integer r = ctrl == 0 ? log.CtrToDiam : log.AudToDiam, c = ctrl == 1 ? log.CtrToDiam : log.MchToDiam;
    v.push_back({static_cast<double>(r), static_cast<double>(c), diff(c, r)});
  } else if (mode == 1) {
    const Integer r = ctrl == 0 ? log.CtrToLen : log.AudToLen, c = ctrl == 1 ? log.CtrToLen : log.MchToLen;
    v.push_back({static_cast<double>(r), static_cast<double>(c), diff(c, r)});
  } else if (mode == 2) {
    const Single r = ctrl == 0 ? log.CtrVol : log.AudVol, c = ctrl == 1 ? log.CtrVol : log.MchVol;
    Single d = 0;
    // No percentage without a positive reference, nor for comparison 1 without a positive operator
    // volume; otherwise a missing compared volume gives -100, as 200 against 0 does.
    if (r > 0 && (ctrl != 1 || c > 0))
      d = static_cast<Single>((static_cast<Extended>(c) - r) * 100 / r);
    v.push_back({static_cast<double>(r), static_cast<double>(c), d});
  } else if (mode == 3) {
    // Ovality compares the two diameters of one measurer, the operator's for comparison 0 and the
    // auditor's otherwise, as absolute differences.
    pointsOf(ctrl == 0 ? log.CtrDiam1 : log.AudDiam1, ctrl == 0 ? log.CtrDiam2 : log.AudDiam2, true);
    const Integer r = ctrl == 0 ? log.CtrToDiam1 : log.AudToDiam1, c = ctrl == 0 ? log.CtrToDiam2 : log.AudToDiam2;
    v.push_back({static_cast<double>(r), static_cast<double>(c), std::fabs(diff(c, r))});
  }
  return v;
}

// Zero species, stem type or file, stem -1 and operator "All" each mean no restriction; byNoStms
// limits each file to its first noStms stems.
struct RefScope {
  Integer Spcs = 0, StmType = 0, StemNo = -1, FileNo = 0;
  std::string Operator = "All";
  bool byNoStms = false;
};

// Every log of the selection without a mark, in scan order.
void RefLogs(const TMainKtrFun &m, const RefScope &s, const std::function<void(const TXXFileID &, const TXXLog &)> &f) {
  // Files are walked from index 1; index 0 is never read.
  for (int fi = 1; fi < static_cast<int>(m.FileIDs.size()); ++fi) {
    if (s.FileNo != 0 && s.FileNo != fi)
      continue;
    const TXXFileID &file = m.FileIDs[fi];
    // Never past the stems actually held, even when noStms is larger.
    const int stems = s.byNoStms ? std::min<int>(file.noStms, static_cast<int>(file.stm.size()))
                                 : static_cast<int>(file.stm.size());
    for (int si = 0; si < stems; ++si) {
      const TXXStm &stm = file.stm[si];
      // StemNo is the stem's index within its file.
      if ((s.StemNo != -1 && s.StemNo != si) || (s.Spcs != 0 && s.Spcs != stm.Spcs) ||
          !RefStemSelected(m, file, stm) || (s.StmType != 0 && s.StmType != stm.StmType) ||
          (s.Operator != "All" && s.Operator != stm.Driver.str()))
        continue;
      // Only the first noLogs logs, and none marked LogError or LogExcl.
      for (int k = 0; k < std::min<int>(stm.noLogs, static_cast<int>(stm.Log.size())); ++k)
        if (!stm.Log[k].LogError && !stm.Log[k].LogExcl)
          f(file, stm.Log[k]);
    }
  }
}

// The accepted values of the statistics: R > 0, lo < R <= hi, |D| <= the outlier limit.
std::vector<RefValue> RefAccepted(const TMainKtrFun &m, const RefScope &s, Integer lo, Integer hi, Integer mode,
                                  Integer ctrl, Single outlier) {
  std::vector<RefValue> out;
  // Keeps values with a positive reference inside lo < R <= hi and |D| within the limit.
  RefLogs(m, s, [&](const TXXFileID &, const TXXLog &log) {
    for (const RefValue &v : RefValues(log, mode, ctrl))
      if (v.R > 0 && lo < v.R && v.R <= hi && std::fabs(v.D) <= outlier)
        out.push_back(v);
  });
  return out;
}

// Zero for no values, otherwise the 32-bit sum divided in Extended.
Single RefMean(Single sum, std::size_t n) { return n > 0 ? static_cast<Single>(static_cast<Extended>(sum) / n) : 0; }

// Mean difference of the accepted values; for volumes a ratio of sums, 100 * sum(C - R) / sum(R),
// skipping compared volumes that are not positive. Example: (100, 110) and (300, 294) give 100 * 4
// / 400 = 1 %.
Single RefDiameterBlock(const TMainKtrFun &m, const RefScope &s, Integer lo, Integer hi, Integer mode, Integer ctrl,
                        Single outlier) {
  Single sum = 0, refSum = 0, diffSum = 0;
  std::size_t n = 0;
  for (const RefValue &v : RefAccepted(m, s, lo, hi, mode, ctrl, outlier)) {
    if (mode == 2) {
      if (v.C <= 0)
        continue;
      refSum = Add32(refSum, v.R);
      diffSum = Add32(diffSum, static_cast<Extended>(v.C) - v.R);
    } else {
      sum = Add32(sum, v.D);
    }
    ++n;
  }
  if (mode == 2)
    return n > 0 ? static_cast<Single>(100 * static_cast<Extended>(diffSum) / refSum) : 0;
  return RefMean(sum, n);
}

// Sample standard deviation over n - 1, zero below three values; both passes store their sums in
// 32 bits after every addition.
Single RefDeviation(const std::vector<RefValue> &values) {
  const std::size_t n = values.size();
  if (n < 3)
    return 0;
  Single sum = 0;
  for (const RefValue &v : values)
    sum = Add32(sum, v.D);
  const Single mean = RefMean(sum, n);
  Single squares = 0;
  for (const RefValue &v : values)
    squares = Add32(squares, (static_cast<Extended>(v.D) - mean) * (static_cast<Extended>(v.D) - mean));
  return static_cast<Single>(std::sqrt(static_cast<Extended>(squares) / static_cast<Extended>(n - 1)));
}

// Both band ends inclusive; a band with low above high counts nothing.
Integer RefBandCount(const std::vector<RefValue> &values, Single low, Single high) {
  Integer n = 0;
  for (const RefValue &v : values)
    n += low <= v.D && v.D <= high;
  return n;
}

// Plain sum with no outlier limit: kind 2 with code 0, 1 or 2 takes MchToLen, CtrToLen or
// AudToLen, kind 4 code 0 MchVol and code 11 CtrVolUb; any other pair adds nothing. Only values
// with lo < v <= hi count.
Single RefVolumeBlock(const TMainKtrFun &m, const RefScope &s, Integer lo, Integer hi, Integer kind, Integer code) {
  Single sum = 0;
  RefLogs(m, s, [&](const TXXFileID &, const TXXLog &log) {
    Single v = 0;
    if (kind == 2 && code >= 0 && code <= 2)
      v = static_cast<Single>(code == 0 ? log.MchToLen : code == 1 ? log.CtrToLen : log.AudToLen);
    else if (kind == 4 && code == 0)
      v = log.MchVol;
    else if (kind == 4 && code == 11)
      v = log.CtrVolUb;
    if (v > 0 && lo < v && v <= hi)
      sum = Add32(sum, v);
  });
  return sum;
}

// Largest absolute difference in the current file not above the limit, over pairs whose values are
// both nonzero; zero when none qualifies. A current file of 0 takes every file.
Single RefAutoScale(const TMainKtrFun &m, Integer dim, Integer ctrl, Single outlier) {
  RefScope s;
  s.FileNo = m.CurFileNo;
  Single best = 0;
  // Strictly larger, so a negative or equal value never replaces the best so far.
  const auto consider = [&](Extended v) {
    if (v > best && v <= outlier)
      best = static_cast<Single>(v);
  };
  const auto pair = [&](Integer r, Integer c) {
    if (r != 0 && c != 0)
      consider(std::fabs(static_cast<Extended>(c) - r));
  };
  RefLogs(m, s, [&](const TXXFileID &, const TXXLog &log) {
    const bool ctrRef = ctrl == 0, ctrCmp = ctrl == 1;
    if (dim == 0) {
      // Diameters: the StDiam pair, the top pair and each point pair within NoObsCtr and both
      // arrays.
      pair(ctrRef ? log.CtrStDiam : log.AudStDiam, ctrCmp ? log.CtrStDiam : log.MchStDiam);
      pair(ctrRef ? log.CtrToDiam : log.AudToDiam, ctrCmp ? log.CtrToDiam : log.MchToDiam);
      const std::vector<Integer> &r = ctrRef ? log.CtrDiam : log.AudDiam, &c = ctrCmp ? log.CtrDiam : log.MchDiam;
      for (int i = 0; i < log.NoObsCtr && i < static_cast<int>(r.size()) && i < static_cast<int>(c.size()); ++i)
        pair(r[i], c[i]);
    } else if (dim == 1) {
      pair(ctrRef ? log.CtrToLen : log.AudToLen, ctrCmp ? log.CtrToLen : log.MchToLen);
    } else {
      const Single r = ctrRef ? log.CtrVol : log.AudVol, c = ctrCmp ? log.CtrVol : log.MchVol;
      // Volumes: the percentage difference rounded to a whole number by nearbyint; equal volumes
      // are skipped.
      if (r != 0 && c != 0 && r != c)
        consider(std::nearbyint(std::fabs(static_cast<Extended>(c) - r) * 100 / r));
    }
  });
  return best;
}

// The class analysis: observations (x, y) of every selected log, in scan order.
void RefObservations(const TMainKtrFun &m, Integer dim, Integer spcs, Integer stmType, Integer ctrl,
                     const std::string &op, const std::function<void(Single, Single, const TXXLog &)> &f) {
  // Only species, stem type and operator restrict; every file and stem of the selection is walked.
  RefScope s;
  s.Spcs = spcs;
  s.StmType = stmType;
  s.Operator = op;
  RefLogs(m, s, [&](const TXXFileID &, const TXXLog &log) {
    // x is the reference as Single and y the difference; no acceptance test here, each caller
    // applies its own.
    for (const RefValue &v : RefValues(log, dim, ctrl))
      f(static_cast<Single>(v.R), v.D, log);
  });
}

void RefClassDeviation(const TMainKtrFun &m, Integer outlier, Integer len, Integer start, Integer dim, Integer spcs,
                       Integer stmType, Integer ctrl, const std::string &op, Integer method, Integer limit,
                       TInterval &ci) {
  ci = TInterval();
  // Methods 0 and 10 always use classes of 5 from 0, whatever length and start were passed.
  if (method == 0 || method == 10) {
    len = 5;
    start = 0;
  }
  // Bounds from start in steps of len until one passes limit, at least one. Example: start 0, len
  // 50, limit 2300 gives 0, 50, ..., 2300, 47 bounds.
  do {
    ci.Classes.push_back(start);
    ci.MeanDiff.push_back(0);
    ci.MeanN.push_back(0);
    start += len;
  } while (start <= limit);
  const std::size_t size = ci.Classes.size();
  // A negative limit accepts nothing.
  const auto accepted = [&](Single y) { return std::fabs(static_cast<Extended>(y)) <= outlier; };
  if (method == 1 || method == 2) {
    // Class c is [Classes[c], Classes[c+1]); the last two bounds get no class of their own. Each
    // class takes one full scan of the selection.
    for (std::size_t c = 0; c + 2 < size; ++c) {
      Single sum = 0;
      std::vector<Single> list;
      RefObservations(m, dim, spcs, stmType, ctrl, op, [&](Single x, Single y, const TXXLog &) {
        if (accepted(y) && ci.Classes[c] <= static_cast<double>(x) && static_cast<double>(x) < ci.Classes[c + 1]) {
          sum = Add32(sum, y);
          list.push_back(y);
        }
      });
      // The count is stored even for an empty class, whose value stays 0.
      ci.MeanN[c] = static_cast<Integer>(list.size());
      if (list.empty())
        continue;
      if (method == 1) {
        ci.MeanDiff[c] = RefMean(sum, list.size());
      } else {
        // Exchange sort ascending, repeated until a pass swaps nothing.
        for (bool swapped = true; swapped;) {
          swapped = false;
          for (std::size_t j = 0; j + 1 < list.size(); ++j)
            if (list[j] > list[j + 1]) {
              std::swap(list[j], list[j + 1]);
              swapped = true;
            }
        }
        // Odd sizes take the middle, even sizes average the two middle values. Size 4: mid = 1,
        // mid2 = 2; size 3: both 1.
        const std::size_t mid = (list.size() + 1) / 2 - 1, mid2 = list.size() % 2 == 1 ? mid : mid + 1;
        ci.MeanDiff[c] = static_cast<Single>((static_cast<Extended>(list[mid2]) + list[mid]) / 2);
      }
    }
    return;
  }
  // Any other method leaves every class at zero.
  if (method != 0 && method != 10)
    return;
  Single sumX = 0, sumY = 0, sxy = 0, sxx = 0;
  Integer cnt = 0;
  RefObservations(m, dim, spcs, stmType, ctrl, op, [&](Single x, Single y, const TXXLog &) {
    // !(x > 0) also rejects a NaN reference.
    if (!(x > 0) || !accepted(y))
      return;
    sumY = Add32(sumY, y);
    sumX = Add32(sumX, x);
    ++cnt;
    // With start 0, x / len names the class of x; the check drops x beyond the last class.
    // Example: len 5, x = 12 gives class 2, [10, 15).
    const std::size_t c = static_cast<std::size_t>(std::trunc(static_cast<Extended>(x) / len));
    if (c + 1 < size && ci.Classes[c] <= x && x < ci.Classes[c + 1])
      ++ci.MeanN[c];
  });
  const Extended mx = cnt > 0 ? static_cast<Extended>(sumX) / cnt : 0;
  const Extended my = cnt > 0 ? static_cast<Extended>(sumY) / cnt : 0;
  // Second pass for the slope; volumes also need a positive machine volume here, so n can be
  // smaller than cnt.
  RefObservations(m, dim, spcs, stmType, ctrl, op, [&](Single x, Single y, const TXXLog &log) {
    if (!(x > 0) || !accepted(y) || (dim == 2 && !(log.MchVol > 0)))
      return;
    // Method 0 fits a least-squares line about the means, giving slope l and intercept k; method
    // 10 fits a line through the origin and leaves k at 0.
    if (method == 0) {
      sxy = Add32(sxy, (x - mx) * (y - my));
      sxx = Add32(sxx, (x - mx) * (x - mx));
    } else {
      sxy = Add32(sxy, static_cast<Extended>(x) * y);
      sxx = Add32(sxx, static_cast<Extended>(x) * x);
    }
    ++ci.n;
  });
  // With sxx not positive, l and k stay 0.
  if (sxx > 0) {
    ci.l = static_cast<Single>(static_cast<Extended>(sxy) / sxx);
    if (method == 0)
      ci.k = static_cast<Single>(static_cast<Extended>(sumY) / cnt - static_cast<Extended>(ci.l) * sumX / cnt);
  }
  // Each class value is the line's value at the class's lower bound.
  for (std::size_t c = 0; c + 2 < size; ++c)
    ci.MeanDiff[c] = static_cast<Single>(static_cast<Extended>(ci.Classes[c]) * ci.l + ci.k);
}

// Class deviations of stem types 1 and 2 on diameters, start 0 and limit 2000; the mean absolute
// gap between their class values over classes where both have more than four observations, or 99
// when none does.
Single RefAlarm(const TMainKtrFun &m, Integer outlier, Integer len, Integer ctrl, Integer method) {
  TInterval t[2];
  for (int i = 0; i < 2; ++i)
    RefClassDeviation(m, outlier, len, 0, 0, 0, i + 1, ctrl, "All", method, 2000, t[i]);
  Single sum = 0;
  Integer used = 0;
  for (std::size_t c = 0; c + 2 < t[0].Classes.size(); ++c)
    if (t[0].MeanN[c] > 4 && t[1].MeanN[c] > 4) {
      sum = Add32(sum, std::fabs(static_cast<Extended>(t[1].MeanDiff[c]) - t[0].MeanDiff[c]));
      ++used;
    }
  return used > 0 ? static_cast<Single>(static_cast<Extended>(sum) / used) : 99;
}

// ---- The tables ----------------------------------------------------------------------------

bool SameBits(Single a, Single b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Five files of eight stems: dates on and around the period's ends, the placeholder date, an
// invalid date, a duplicate; four species, two stem types, three drivers; logs with marks, short
// arrays, more than a hundred points, missing and huge values. Seeds vary the selection: ticked
// and unticked files, database mode (keyed by caliper, two files sharing one), the auditor
// condition, a period that starts and ends inside a day.
TMainKtrFun RandomTable(unsigned seed) {
  // Seeded, so each seed rebuilds the same table.
  std::mt19937 rng(seed);
  // A value in 0 .. n-1.
  const auto pick = [&rng](int n) { return static_cast<Integer>(rng() % static_cast<unsigned>(n)); };
  // Seed % 3 picks the value range: below 400, below 2400 or below 3000000.
  const Integer scale = seed % 3 == 0 ? 400 : seed % 3 == 1 ? 2400 : 3000000;
  const char *drivers[] = {"Anna", "Bo", "Alla"};
  const char *dates[] = {"2024-03-10",       "2024-03-09",       "2024-06-30 23:59", "2024-07-01",
                         "2024-05-05 08:00", "2000-01-01",       "no date",          "2024-04-15",
                         "2024-03-10 00:01", "2024-6-3"};
  std::vector<TXXFileID> files;
  for (int f = 0; f < 5; ++f) {
    std::vector<TXXStm> stems;
    for (int s = 0; s < 8; ++s) {
      std::vector<TXXLog> logs;
      for (int k = 0; k < 4; ++k) {
        LogData d;
        // One log in twelve gets 70 .. 149 points, the rest 0 .. 8.
        const int points = pick(12) == 0 ? 70 + pick(80) : pick(9);
        for (int i = 0; i < points; ++i) {
          // One point in twenty is shifted down by 10 and can be negative.
          const Integer c = pick(scale) - (pick(20) == 0 ? 10 : 0);
          d.ctr.push_back(c);
          // Machine values lie within 20 of the operator's; one in fifteen is 200 higher, beyond a
          // limit of 20.
          d.mch.push_back(c + pick(41) - 20 + (pick(15) == 0 ? 200 : 0));
          d.aud.push_back(c + pick(21) - 10);
        }
        // Leaves the machine array one point short of the operator's.
        if (pick(6) == 0 && !d.mch.empty())
          d.mch.pop_back();
        d.ctrTo = pick(scale);
        d.mchTo = d.ctrTo + pick(41) - 20;
        d.audTo = d.ctrTo + pick(21) - 10;
        d.ctrLen = pick(scale);
        d.mchLen = d.ctrLen + pick(41) - 20;
        d.audLen = d.ctrLen + pick(21) - 10;
        // Fractional volumes up to about 3093; one in eight machine or auditor volumes is zero.
        d.ctrVol = static_cast<Single>(pick(300000)) / 97;
        d.mchVol = pick(8) == 0 ? 0 : d.ctrVol * (1 + static_cast<Single>(pick(31) - 15) / 100);
        d.audVol = pick(8) == 0 ? 0 : d.ctrVol * (1 + static_cast<Single>(pick(21) - 10) / 100);
        TXXLog log = MakeLog(d);
        for (std::size_t i = 0; i < d.ctr.size(); ++i) {
          log.CtrDiam1.push_back(d.ctr[i] + pick(7) - 3);
          log.CtrDiam2.push_back(d.ctr[i] + pick(7) - 3);
          log.AudDiam1.push_back(d.aud[i] + pick(7) - 3);
        }
        // AudDiam2 ends one point before AudDiam1, so auditor ovality stops at the shorter array.
        log.AudDiam2 = log.AudDiam1;
        if (!log.AudDiam2.empty())
          log.AudDiam2.pop_back();
        log.CtrToDiam1 = d.ctrTo + pick(5);
        log.CtrToDiam2 = d.ctrTo + pick(5);
        log.AudToDiam1 = d.audTo;
        log.AudToDiam2 = d.audTo + pick(5);
        log.CtrStDiam = pick(scale);
        log.MchStDiam = log.CtrStDiam + pick(31) - 15;
        // A zero AudStDiam in one log of five, which the auto scale's nonzero test meets.
        log.AudStDiam = pick(5) == 0 ? 0 : log.CtrStDiam + pick(11) - 5;
        log.CtrVolUb = d.ctrVol * 0.9f;
        // A zero AudToDiamUb in one log of ten, which fails the whole stem under OnlyM3Log.
        log.AudToDiamUb = pick(10) == 0 ? 0 : 200;
        log.AudStDiamOrg = 300;
        log.LogError = pick(12) == 0;
        log.LogExcl = pick(12) == 0;
        logs.push_back(log);
      }
      // Species 1 .. 4, stem type 1 or 2, one of three drivers and one of ten date texts.
      stems.push_back(MakeStem(logs, 1 + pick(4), 1 + pick(2), drivers[pick(3)], dates[pick(10)]));
      stems.back().DuplicateStem = pick(15) == 0;
      // The walk then reads only the first two of the four logs.
      if (pick(8) == 0)
        stems.back().noLogs = 2;
    }
    files.push_back(MakeFile("f" + std::to_string(f) + ".ktr", stems));
    // Six to eight of the eight stems, so counts limited to noStms miss the last ones.
    files.back().noStms = 6 + pick(3);
    // Files 0 and 1 share caliper C1, so ticking that group in database mode selects both.
    files.back().Caliper = f < 2 ? "C1" : "C" + std::to_string(f);
  }
  TMainKtrFun m = MakeTable(std::move(files));
  // Both ends inside a day: 10 Mar 18:00 .. 30 Jun 06:00.
  m.SelCrit.BeginDate = EncodeDate(2024, 3, 10) + 0.75;
  m.SelCrit.EndDate = EncodeDate(2024, 6, 30) + 0.25;
  m.SelCrit.OnlyM3Log = seed % 5 == 4;
  // Database mode exactly for the seeds that tick groups by caliper; seed % 4 of 1 ticks files by
  // name instead.
  m.SelCrit.Db = seed % 4 == 3;
  const auto tick = [&m](const std::string &fileName, const std::string &caliper) {
    TarrSel e;
    e.FileName = fileName;
    e.Caliper = caliper;
    m.SelCrit.arr.push_back(e);
  };
  if (seed % 4 == 1) { // files 0, 2 and 4 ticked
    tick("f0.ktr", "C1");
    tick("f2.ktr", "C2");
    tick("f4.ktr", "C4");
  } else if (seed % 4 == 3) { // groups C1 (files 0 and 1) and C3
    tick("", "C1");
    tick("", "C3");
  }
  return m;
}

// Number of generated tables each test runs over.
constexpr unsigned kSeeds = 24;
const std::string kAll = "All";

TEST(AnalysisEquivalence, StatisticsMatchTheReference) {
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    TMainKtrFun m = RandomTable(seed);
    // Limit 20 rejects the 200 offsets; 5000 takes them.
    const Single outlier = seed % 2 == 0 ? 20.0f : 5000.0f;
    // Every third seed makes the upper range end huge.
    const Integer hi = seed % 3 == 2 ? 2000000000 : 1000;
    const Integer lo = seed % 2 == 0 ? 0 : 300;
    struct Scope {
      const char *name;
      RefScope s;
    };
    // Filled below: everything, species 2 of type 1, driver Bo, file 2, and stem 4 of file 3.
    Scope scopes[] = {{"all", {}}, {"species 2, type 1", {}}, {"driver Bo", {}}, {"file 2", {}}, {"file 3 stem 4", {}}};
    scopes[1].s.Spcs = 2;
    scopes[1].s.StmType = 1;
    scopes[2].s.Operator = "Bo";
    scopes[3].s.FileNo = 2;
    scopes[4].s.FileNo = 3;
    scopes[4].s.StemNo = 4;
    for (const Scope &sc : scopes) {
      const RefScope &s = sc.s;
      for (Integer ctrl = 0; ctrl <= 2; ++ctrl) {
        for (Integer mode = 0; mode <= 3; ++mode) {
          const std::string where = std::string("seed ") + std::to_string(seed) + " " + sc.name + " ctrl " +
                                    std::to_string(ctrl) + " mode " + std::to_string(mode);
          // CountSelectedLogs is compared with the first noStms stems of each file only, while the
          // other routines take every stem.
          RefScope counted = s;
          counted.byNoStms = true;
          const std::vector<RefValue> values = RefAccepted(m, s, lo, hi, mode, ctrl, outlier);
          // Counts, deviations and band counts for modes 0 .. 2; the mean difference below covers
          // ovality too.
          if (mode <= 2) {
            EXPECT_EQ(CountSelectedLogs(m, lo, hi, mode, s.Spcs, s.StmType, ctrl, s.StemNo, s.FileNo, s.Operator, outlier),
                      static_cast<Integer>(RefAccepted(m, counted, lo, hi, mode, ctrl, outlier).size()))
                << where;
            EXPECT_TRUE(SameBits(CalcDeviationStats(m, lo, hi, mode, s.Spcs, s.StmType, ctrl, s.StemNo, s.FileNo,
                                                    s.Operator, outlier),
                                 RefDeviation(values)))
                << where;
            // Whole-number differences never fall in 0.25 .. 0.75; volume percentages can.
            for (const auto &[low, high] : {std::pair<Single, Single>{-4.5f, 4.5f}, {-3, 5}, {0.25f, 0.75f}})
              EXPECT_EQ(WriteLogCounter(m, low, high, lo, hi, mode, s.Spcs, s.StmType, ctrl, s.StemNo, s.FileNo,
                                        s.Operator, outlier),
                        RefBandCount(values, low, high))
                  << where << " band " << low << " .. " << high;
          }
          EXPECT_TRUE(SameBits(
              CalcDiameterBlock(m, lo, hi, mode, s.Spcs, s.StmType, ctrl, s.StemNo, s.FileNo, s.Operator, outlier),
              RefDiameterBlock(m, s, lo, hi, mode, ctrl, outlier)))
              << where;
          // CalcResultBlock1 takes no file or stem, so it is checked only where the scope has
          // neither; it gives the mean reference of the accepted values.
          if (s.FileNo == 0 && s.StemNo == -1 && mode <= 2) {
            Single sum = 0;
            for (const RefValue &v : values)
              sum = Add32(sum, v.R);
            EXPECT_TRUE(SameBits(CalcResultBlock1(m, lo, hi, mode, s.Spcs, s.StmType, ctrl, s.Operator, outlier),
                                 RefMean(sum, values.size())))
                << where;
          }
        }
      }
      // Operator lengths and both volume kinds over a wide and a narrow range; this lo shadows the
      // one above.
      for (const auto &[kind, code] : {std::pair<Integer, Integer>{2, 1}, {4, 0}, {4, 11}})
        for (const auto &[lo, hi2] : {std::pair<Integer, Integer>{0, 1000000}, {500, 1500}})
          EXPECT_TRUE(SameBits(CalcVolumeBlock(m, lo, hi2, kind, s.Spcs, s.StmType, code, s.StemNo, s.FileNo, s.Operator),
                               RefVolumeBlock(m, s, lo, hi2, kind, code)))
              << "seed " << seed << " " << sc.name << " kind " << kind << " code " << code << " lo " << lo;
    }
    // Auto scale over every file (0) and over file 4 alone, with this seed's limit.
    for (std::uint16_t file : {0, 4})
      for (Integer dim = 0; dim <= 2; ++dim)
        for (Integer ctrl = 0; ctrl <= 2; ++ctrl) {
          m.CurFileNo = file;
          EXPECT_TRUE(SameBits(CalcAutoScale(m, 0, 0, dim, 0, 0, ctrl, kAll, outlier), RefAutoScale(m, dim, ctrl, outlier)))
              << "seed " << seed << " file " << file << " dim " << dim << " ctrl " << ctrl;
        }
  }
}

// One set of limits, lengths, starts and filters per seed, over every method, dimension and
// comparison.
TEST(AnalysisEquivalence, ClassDeviationMatchesTheReference) {
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    TMainKtrFun m = RandomTable(seed);
    // Limits that the counted median takes and ones it leaves to the sort (beyond the table of
    // counts, negative); class lengths and starts other than 50 and 0.
    const Integer outliers[] = {20, 5000, 1 << 25, -1};
    const Integer lengths[] = {50, 7, 125};
    const Integer starts[] = {25, -30, 0};
    const Integer outlier = outliers[seed % 4], len = lengths[seed % 3], start = starts[(seed / 3) % 3];
    const Integer stmType = static_cast<Integer>(seed % 3);
    const Integer spcs = seed % 5 == 0 ? 3 : 0;
    const std::string op = seed % 7 == 0 ? "Anna" : kAll;
    for (Integer method : {0, 10, 1, 2})
      for (Integer dim = 0; dim <= 2; ++dim)
        for (Integer ctrl = 0; ctrl <= 2; ++ctrl) {
          TInterval ref;
          // The reference builds bounds up to 2300; equal Classes shows the routine builds the
          // same ones.
          RefClassDeviation(m, outlier, len, start, dim, spcs, stmType, ctrl, op, method, 2300, ref);
          // Passed as a variable of its own, so any change the routine makes to its length
          // argument stays out of len.
          Integer lenArg = len;
          CalcClassDeviation(m, outlier, lenArg, start, dim, spcs, stmType, ctrl, op, method);
          // The routine leaves its result in m.ClassResult.
          const TInterval &got = m.ClassResult;
          const std::string where = "seed " + std::to_string(seed) + " method " + std::to_string(method) + " dim " +
                                    std::to_string(dim) + " ctrl " + std::to_string(ctrl);
          ASSERT_EQ(got.Classes, ref.Classes) << where;
          ASSERT_EQ(got.MeanN, ref.MeanN) << where;
          ASSERT_EQ(got.n, ref.n) << where;
          for (std::size_t c = 0; c < ref.MeanDiff.size(); ++c)
            ASSERT_TRUE(SameBits(got.MeanDiff[c], ref.MeanDiff[c])) << where << " class " << c;
          // Only the line-fitting methods set k and l.
          if (method == 0 || method == 10) {
            EXPECT_TRUE(SameBits(got.k, ref.k)) << where;
            EXPECT_TRUE(SameBits(got.l, ref.l)) << where;
          }
        }
  }
}

TEST(AnalysisEquivalence, ClassDeviationAlarmMatchesTheReference) {
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    TMainKtrFun m = RandomTable(seed);
    // Every third seed takes 1 << 25, far above any difference the tables hold.
    const Integer outlier = seed % 3 == 0 ? 1 << 25 : 20;
    const Integer len = seed % 2 == 0 ? 50 : 20;
    for (Integer method : {1, 2})
      for (Integer ctrl = 0; ctrl <= 2; ++ctrl) {
        Integer lenArg = len;
        EXPECT_TRUE(SameBits(CalcClassDeviationAlarm(m, outlier, lenArg, 0, 0, ctrl, kAll, method),
                             RefAlarm(m, outlier, len, ctrl, method)))
            << "seed " << seed << " method " << method << " ctrl " << ctrl;
      }
  }
}

// The one-walk counter gives what WriteLogCounter gives for every band and reference range the
// result totals ask for: the band around zero, the band around each class value, every candidate
// best interval; for whole-number and for volume differences.
TEST(AnalysisEquivalence, DifferenceCountsMatchTheReference) {
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    TMainKtrFun m = RandomTable(seed);
    // 5000.5 makes the limit fractional.
    const Single outlier = seed % 2 == 0 ? 20.0f : 5000.5f;
    for (Integer dim = 0; dim <= 2; ++dim)
      for (Integer ctrl = 0; ctrl <= 2; ++ctrl) {
        RefScope s;
        s.StmType = static_cast<Integer>(seed % 3);
        s.FileNo = seed % 4 == 0 ? 3 : 0;
        TDifferenceCounts counts(m, dim, s.Spcs, s.StmType, ctrl, s.StemNo, s.FileNo, s.Operator, outlier);
        // Every accepted value over all references; each request then filters by range and band
        // itself, and lo -1 keeps all because accepted references are positive.
        const std::vector<RefValue> all = RefAccepted(m, s, -1, 2000000000, dim, ctrl, outlier);
        const auto ref = [&all](Single low, Single high, Integer lo, Integer hi) {
          Integer n = 0;
          for (const RefValue &v : all)
            n += lo < v.R && v.R <= hi && low <= v.D && v.D <= high;
          return n;
        };
        struct Ask {
          Single low, high;
          Integer lo, hi;
        };
        // Also a band the wrong way round, an empty range 1000 .. 1000, a range with lo above hi
        // and a negative lo.
        std::vector<Ask> asks = {{-4.5f, 4.5f, 0, 1000}, {-4.5f, 4.5f, 0, 1000000}, {-1e30f, 1e30f, -5, 2000000000},
                                 {3, 3, 0, 3000000},     {5, -5, 0, 1000},          {-2, 2, 1000, 1000},
                                 {-2, 2, 1000, 10}};
        // Bands 8 wide sliding from -100 .. -92 to 100 .. 108.
        for (Integer a = -100; a <= 100; ++a)
          asks.push_back({static_cast<Single>(a), static_cast<Single>(a + 8), 0, 1000});
        // A 50-wide range per class with a fractional band shifted by c % 7; c = 50 gives -0.75 ..
        // 3.25.
        for (Integer c = 0; c <= 2300; c += 50)
          asks.push_back({-1.75f + static_cast<Single>(c % 7), 2.25f + static_cast<Single>(c % 7), c, c + 50});
        for (const Ask &a : asks)
          ASSERT_EQ(counts.Count(a.low, a.high, a.lo, a.hi), ref(a.low, a.high, a.lo, a.hi))
              << "seed " << seed << " dim " << dim << " ctrl " << ctrl << " band " << a.low << " .. " << a.high
              << " references " << a.lo << " .. " << a.hi;
        // And the same as the walk it replaces, on a few of them.
        for (std::size_t i = 0; i < asks.size(); i += 37)
          EXPECT_EQ(counts.Count(asks[i].low, asks[i].high, asks[i].lo, asks[i].hi),
                    WriteLogCounter(m, asks[i].low, asks[i].high, asks[i].lo, asks[i].hi, dim, s.Spcs, s.StmType, ctrl,
                                    s.StemNo, s.FileNo, s.Operator, outlier));
      }
  }
}

// The one-walk gatherer answers each request with what its routine returns alone, bit for bit,
// whatever else the same walk gathers: every mode, comparison and stem type, reference ranges of
// classes and of everything, two outlier limits, scopes of species, operator, file and stem, and
// counts over noStms stems beside statistics over all of them.
TEST(AnalysisEquivalence, GatheredStatisticsMatchTheRoutines) {
  // Zero species, stem -1, file 0 and kAll mean no restriction.
  struct Scope {
    const char *name;
    Integer Spcs, StemNo, FileNo;
    std::string Operator;
  };
  // Stem 7 lies beyond noStms in files that hold fewer, and file 9 is beyond the five files of the
  // table.
  const Scope scopes[] = {{"all", 0, -1, 0, kAll},      {"species 2", 2, -1, 0, kAll}, {"driver Bo", 0, -1, 0, "Bo"},
                          {"file 2", 0, -1, 2, kAll},    {"file 3 stem 4", 0, 4, 3, kAll},
                          {"stem 7 of every file", 0, 7, 0, kAll}, {"no such file", 0, -1, 9, kAll}};
  struct Range {
    Integer lo, hi;
  };
  // {-5, 0} holds no positive reference, so nothing is accepted there.
  const Range ranges[] = {{0, 1000}, {300, 2000000000}, {100, 200}, {200, 300}, {-5, 0}};
  const std::pair<Single, Single> bands[] = {{-4.5f, 4.5f}, {-3, 5}, {0.25f, 0.75f}};
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    TMainKtrFun m = RandomTable(seed);
    // The second limit is 5000 on even seeds and the fractional 7.5 on odd ones.
    const Single outliers[] = {20.0f, seed % 2 == 0 ? 5000.0f : 7.5f};
    const Range pick[] = {ranges[seed % 5], ranges[(seed + 2) % 5]};
    for (const Scope &sc : scopes)
      for (Integer ctrl = 0; ctrl <= 2; ++ctrl) {
        // Only whole-table scopes ask for the mean reference, which CalcResultBlock1 gives without
        // file or stem.
        const bool whole = sc.FileNo == 0 && sc.StemNo == -1;
        TSelectionStatistics all(m, sc.Spcs, ctrl, sc.StemNo, sc.FileNo, sc.Operator);
        // Asked for counts only, so a count must come out right whether or not other requests
        // share its walk.
        TSelectionStatistics countsOnly(m, sc.Spcs, ctrl, sc.StemNo, sc.FileNo, sc.Operator);
        struct Asked {
          Integer mode, type, lo, hi;
          Single outlier;
          // Handles returned when a request is made and read through operator[] after Gather.
          TSelectionStatistics::TCount count, countAlone;
          std::vector<TSelectionStatistics::TCount> inBand;
          TSelectionStatistics::TValue mean, deviation, reference;
        };
        struct AskedBands {
          Integer mode, type;
          Single outlier;
          // Held through unique_ptr so the counter handed to Bands keeps its address however
          // askedBands grows afterwards.
          std::unique_ptr<TDifferenceCounts> counts;
        };
        std::vector<Asked> asked;
        std::vector<AskedBands> askedBands;
        for (Integer mode = 0; mode <= 3; ++mode)
          for (Integer type = 0; type <= 2; ++type)
            for (Single outlier : outliers) {
              askedBands.push_back({mode, type, outlier, std::make_unique<TDifferenceCounts>(outlier)});
              all.Bands(*askedBands.back().counts, mode, type);
              for (const Range &r : pick) {
                // Every request is made before Gather; its value is read only afterwards.
                Asked a{mode, type, r.lo, r.hi, outlier, all.Count(r.lo, r.hi, mode, type, outlier),
                        countsOnly.Count(r.lo, r.hi, mode, type, outlier), {},
                        all.MeanDifference(r.lo, r.hi, mode, type, outlier),
                        all.Deviation(r.lo, r.hi, mode, type, outlier), {}};
                for (const auto &[low, high] : bands)
                  a.inBand.push_back(all.InBand(low, high, r.lo, r.hi, mode, type, outlier));
                if (whole)
                  a.reference = all.MeanReference(r.lo, r.hi, mode, type, outlier);
                asked.push_back(a);
              }
            }
        // Each gatherer walks the selection here.
        all.Gather();
        countsOnly.Gather();
        for (const Asked &a : asked) {
          const std::string where = "seed " + std::to_string(seed) + " " + sc.name + " ctrl " + std::to_string(ctrl) +
                                    " mode " + std::to_string(a.mode) + " type " + std::to_string(a.type) + " range " +
                                    std::to_string(a.lo) + " .. " + std::to_string(a.hi) + " outlier " +
                                    std::to_string(a.outlier);
          const Integer count = CountSelectedLogs(m, a.lo, a.hi, a.mode, sc.Spcs, a.type, ctrl, sc.StemNo, sc.FileNo,
                                                  sc.Operator, a.outlier);
          EXPECT_EQ(all[a.count], count) << where;
          EXPECT_EQ(countsOnly[a.countAlone], count) << where;
          for (std::size_t b = 0; b < a.inBand.size(); ++b)
            EXPECT_EQ(all[a.inBand[b]], WriteLogCounter(m, bands[b].first, bands[b].second, a.lo, a.hi, a.mode, sc.Spcs,
                                                        a.type, ctrl, sc.StemNo, sc.FileNo, sc.Operator, a.outlier))
                << where << " band " << b;
          EXPECT_TRUE(SameBits(all[a.mean], CalcDiameterBlock(m, a.lo, a.hi, a.mode, sc.Spcs, a.type, ctrl, sc.StemNo,
                                                              sc.FileNo, sc.Operator, a.outlier)))
              << where;
          EXPECT_TRUE(SameBits(all[a.deviation], CalcDeviationStats(m, a.lo, a.hi, a.mode, sc.Spcs, a.type, ctrl,
                                                                    sc.StemNo, sc.FileNo, sc.Operator, a.outlier)))
              << where;
          if (whole) {
            EXPECT_TRUE(SameBits(all[a.reference],
                                 CalcResultBlock1(m, a.lo, a.hi, a.mode, sc.Spcs, a.type, ctrl, sc.Operator, a.outlier)))
                << where;
          }
        }
        for (const AskedBands &a : askedBands) {
          // A counter filled by its own walk of the same scope, mode, type and limit, against the
          // one the gathered walk filled.
          TDifferenceCounts alone(m, a.mode, sc.Spcs, a.type, ctrl, sc.StemNo, sc.FileNo, sc.Operator, a.outlier);
          TDifferenceCounts &gathered = *a.counts;
          // References in 230-wide ranges from 0 to 2530, each with all three bands, then
          // everything.
          for (Integer c = 0; c <= 2300; c += 230)
            for (const auto &[low, high] : bands)
              ASSERT_EQ(gathered.Count(low, high, c, c + 230), alone.Count(low, high, c, c + 230))
                  << "seed " << seed << " " << sc.name << " ctrl " << ctrl << " mode " << a.mode << " type " << a.type;
          ASSERT_EQ(gathered.Count(-1e30f, 1e30f, 0, 2000000000), alone.Count(-1e30f, 1e30f, 0, 2000000000));
        }
      }
  }
}

} // namespace

// The class deviations the statistics walk feeds, besides its own statistics, give what the alarm
// and the class deviation of each dimension give on their own walks, bit for bit, each with its
// own settings; every method on every dimension, the alarm with each method, the counted median
// and the sort, dimensions left out.
TEST(AnalysisEquivalence, ClassDeviationsInOneWalkMatchTheSingleRoutines) {
  const Integer methods[] = {0, 1, 2, 10};
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    TMainKtrFun m = RandomTable(seed);
    const Integer outliers[] = {20, 5000, 1 << 25, -1, 10};
    const Integer lengths[] = {50, 7, 125, 5, 25};
    const Integer starts[] = {25, -30, 0};
    const Integer stmType = static_cast<Integer>(seed % 3);
    const Integer spcs = seed % 5 == 0 ? 3 : 0;
    const std::string op = seed % 7 == 0 ? "Anna" : kAll;
    // Round 3 leaves the alarm unasked and round 2 leaves dimension 1 out.
    for (int round = 0; round < 4; ++round)
      for (Integer ctrl = 0; ctrl <= 2; ++ctrl) {
        TClassAlarmAsk alarm;
        alarm.Asked = round != 3;
        // Settings shift with seed and round, so the alarm and each dimension get different
        // limits, lengths, starts and methods.
        alarm.OutlierInt = outliers[(seed + static_cast<unsigned>(round)) % 5];
        alarm.IntervalLen = lengths[(seed + static_cast<unsigned>(round)) % 5];
        alarm.IntervalStart = starts[seed % 3];
        alarm.Method = methods[(seed + static_cast<unsigned>(round) + 1) % 4];
        TClassDeviationAsk dims[3];
        for (Integer d = 0; d < 3; ++d) {
          // Adding 2 * d gives each dimension of one round its own settings.
          const unsigned i = seed + static_cast<unsigned>(round + 2 * d);
          dims[d].Asked = !(round == 2 && d == 1);
          dims[d].OutlierInt = outliers[i % 5];
          dims[d].IntervalLen = lengths[(i + 1) % 5];
          dims[d].IntervalStart = starts[(i + static_cast<unsigned>(d)) % 3];
          dims[d].Method = methods[static_cast<std::size_t>(round + d) % 4];
        }
        // Separate copies for the single routines and for the gathering, so neither sees the
        // other's results.
        TClassAlarmAsk alarmAlone = alarm, alarmFed = alarm;
        TClassDeviationAsk alone[3] = {dims[0], dims[1], dims[2]};
        TClassDeviationAsk fed[3] = {dims[0], dims[1], dims[2]};
        // alarmAlone keeps the Value it was copied with when the alarm is not asked.
        if (alarm.Asked)
          alarmAlone.Value = CalcClassDeviationAlarm(m, alarm.OutlierInt, alarmAlone.IntervalLen, alarm.IntervalStart,
                                                     spcs, ctrl, op, alarm.Method);
        for (Integer d = 0; d < 3; ++d)
          if (alone[d].Asked) {
            CalcClassDeviation(m, alone[d].OutlierInt, alone[d].IntervalLen, alone[d].IntervalStart, d, spcs, stmType,
                               ctrl, op, alone[d].Method);
            alone[d].Result = m.ClassResult;
          }

        const std::string where =
            "seed " + std::to_string(seed) + " round " + std::to_string(round) + " ctrl " + std::to_string(ctrl);

        // The same gathering fed by the statistics walk, beside a count that takes only the stems
        // up to noStms and tests each file's selection, where the class deviations take every stem.
        TClassDeviationGathering gathering(stmType, ctrl, alarmFed, fed);
        TSelectionStatistics stats(m, spcs, ctrl, -1, 0, op);
        const TSelectionStatistics::TCount counted = stats.Count(0, 1000, 0, stmType, 20);
        stats.Classes(gathering);
        stats.Gather();
        gathering.Finish();
        EXPECT_EQ(stats[counted], CountSelectedLogs(m, 0, 1000, 0, spcs, stmType, ctrl, -1, 0, op, 20)) << where;

        const auto expectAlone = [&](const char *how, const TClassAlarmAsk &alarmGot, const TClassDeviationAsk (&got)[3]) {
          const std::string at0 = where + " " + how;
          EXPECT_TRUE(SameBits(alarmGot.Value, alarmAlone.Value)) << at0;
          // Lengths are compared too, as each side may leave its own length argument changed.
          EXPECT_EQ(alarmGot.IntervalLen, alarmAlone.IntervalLen) << at0;
          for (Integer d = 0; d < 3; ++d) {
            const std::string at = at0 + " dim " + std::to_string(d) + " method " + std::to_string(got[d].Method);
            const TInterval &g = got[d].Result, &want = alone[d].Result;
            EXPECT_EQ(got[d].IntervalLen, alone[d].IntervalLen) << at;
            ASSERT_EQ(g.Classes, want.Classes) << at;
            ASSERT_EQ(g.MeanN, want.MeanN) << at;
            EXPECT_EQ(g.n, want.n) << at;
            for (std::size_t c = 0; c < want.MeanDiff.size(); ++c)
              ASSERT_TRUE(SameBits(g.MeanDiff[c], want.MeanDiff[c])) << at << " class " << c;
            if (got[d].Method == 0 || got[d].Method == 10) {
              EXPECT_TRUE(SameBits(g.k, want.k)) << at;
              EXPECT_TRUE(SameBits(g.l, want.l)) << at;
            }
          }
        };
        expectAlone("fed by the statistics walk", alarmFed, fed);
      }
  }
}

// Several selections that differ only in their period, known beforehand and walked once as parts:
// each part's statistics, band counts and class deviations are what the single routines give over
// that period, bit for bit; a request asked before any part takes every known stem (here those of
// the first period, which holds the others). The periods overlap and one is a single day.
TEST(AnalysisEquivalence, PartsOfOneWalkMatchTheirOwnSelections) {
  // Period 0 holds the other three; period 2 starts and ends inside a day, and period 3 is the
  // single day 10 Mar.
  const std::pair<TDateTime, TDateTime> periods[] = {
      {EncodeDate(2024, 3, 1), EncodeDate(2024, 7, 15)},
      {EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31) + 0.9999},
      {EncodeDate(2024, 5, 1) + 0.75, EncodeDate(2024, 6, 30) + 0.25},
      {EncodeDate(2024, 3, 10), EncodeDate(2024, 3, 10) + 0.9999}};
  // One bit per part in each stem's mask.
  constexpr int kParts = 4;
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    TMainKtrFun m = RandomTable(seed);
    const Integer stmType = static_cast<Integer>(seed % 3);
    const Integer spcs = seed % 5 == 0 ? 3 : 0;
    const std::string op = seed % 7 == 0 ? "Anna" : kAll;
    const Single outlier = seed % 2 == 0 ? 20.0f : 5000.0f;
    const auto selectPeriod = [&m, &periods](int p) {
      m.SelCrit.BeginDate = periods[p].first;
      m.SelCrit.EndDate = periods[p].second;
    };
    // One list per file of (stem index, mask of the periods that select it).
    TKnownStems known(m.FileIDs.size());
    // Files from index 0 through HighFile.
    for (int f = 0; f <= m.HighFile(); ++f)
      for (int s = 0; s < static_cast<int>(m.FileIDs[static_cast<std::size_t>(f)].stm.size()); ++s) {
        std::uint32_t parts = 0;
        for (int p = 0; p < kParts; ++p) {
          selectPeriod(p);
          // When StemSelected takes a stem for periods 0, 1 and 3 only, its mask is 1 + 2 + 8 =
          // 11.
          if (StemSelected(m, f, s))
            parts |= std::uint32_t{1} << p;
        }
        // Stems no period selects are left out of the known list.
        if (parts != 0)
          known[static_cast<std::size_t>(f)].push_back({s, parts});
      }

    for (Integer ctrl = 0; ctrl <= 2; ++ctrl) {
      struct Part {
        TSelectionStatistics::TCount count[3], inBand[3];
        TSelectionStatistics::TValue mean[3], deviation[3], reference[3];
        std::unique_ptr<TDifferenceCounts> bands = std::make_unique<TDifferenceCounts>(20.0f);
        TClassAlarmAsk alarm;
        TClassDeviationAsk dims[3];
        std::unique_ptr<TClassDeviationGathering> classes;
      };
      // Sized once, so no Part moves after its requests are made.
      std::vector<Part> parts(kParts);
      TSelectionStatistics together(m, spcs, ctrl, -1, 0, op);
      together.KnownSelection(known);
      // Asked before any ForPart, so it covers every known stem; it is compared with period 0
      // below.
      const TSelectionStatistics::TCount everyKnown = together.Count(0, 1000, 0, stmType, outlier);
      for (int p = 0; p < kParts; ++p) {
        Part &a = parts[static_cast<std::size_t>(p)];
        // Requests made after ForPart(p) belong to part p until the next ForPart.
        together.ForPart(p);
        for (Integer d = 0; d < 3; ++d) {
          a.count[d] = together.Count(0, 1000, d, stmType, outlier);
          a.inBand[d] = together.InBand(-4.5f, 4.5f, 0, 1000, d, stmType, outlier);
          a.mean[d] = together.MeanDifference(0, 1000, d, stmType, outlier);
          a.deviation[d] = together.Deviation(0, 1000, d, stmType, outlier);
          a.reference[d] = together.MeanReference(0, 1000, d, stmType, outlier);
          a.dims[d].Asked = true;
          a.dims[d].OutlierInt = 20;
          // Length 7 for lengths and 50 otherwise; the median for diameters and lengths, the line
          // through the origin for volumes.
          a.dims[d].IntervalLen = d == 1 ? 7 : 50;
          a.dims[d].Method = d == 2 ? 10 : 2;
        }
        together.Bands(*a.bands, 0, stmType);
        a.alarm.Asked = true;
        a.alarm.OutlierInt = 20;
        a.alarm.IntervalLen = 50;
        a.alarm.Method = 2;
        // Built once this part's alarm and dimension asks are filled in.
        a.classes = std::make_unique<TClassDeviationGathering>(stmType, ctrl, a.alarm, a.dims);
        together.Classes(*a.classes);
      }
      // One walk answers all four parts.
      together.Gather();

      for (int p = 0; p < kParts; ++p) {
        Part &a = parts[static_cast<std::size_t>(p)];
        // Completes this part's class deviations before they are read.
        a.classes->Finish();
        // The single routines read the period from the selection, so each part sets its own before
        // comparing.
        selectPeriod(p);
        const std::string where = "seed " + std::to_string(seed) + " ctrl " + std::to_string(ctrl) + " part " +
                                  std::to_string(p);
        if (p == 0) {
          EXPECT_EQ(together[everyKnown], CountSelectedLogs(m, 0, 1000, 0, spcs, stmType, ctrl, -1, 0, op, outlier))
              << where;
        }
        for (Integer d = 0; d < 3; ++d) {
          const std::string at = where + " dim " + std::to_string(d);
          EXPECT_EQ(together[a.count[d]], CountSelectedLogs(m, 0, 1000, d, spcs, stmType, ctrl, -1, 0, op, outlier)) << at;
          EXPECT_EQ(together[a.inBand[d]],
                    WriteLogCounter(m, -4.5f, 4.5f, 0, 1000, d, spcs, stmType, ctrl, -1, 0, op, outlier))
              << at;
          EXPECT_TRUE(SameBits(together[a.mean[d]],
                               CalcDiameterBlock(m, 0, 1000, d, spcs, stmType, ctrl, -1, 0, op, outlier)))
              << at;
          EXPECT_TRUE(SameBits(together[a.deviation[d]],
                               CalcDeviationStats(m, 0, 1000, d, spcs, stmType, ctrl, -1, 0, op, outlier)))
              << at;
          EXPECT_TRUE(SameBits(together[a.reference[d]],
                               CalcResultBlock1(m, 0, 1000, d, spcs, stmType, ctrl, op, outlier)))
              << at;
          // A copy of the part's length, passed as the routine's length argument.
          Integer len = a.dims[d].IntervalLen;
          CalcClassDeviation(m, 20, len, 0, d, spcs, stmType, ctrl, op, a.dims[d].Method);
          ASSERT_EQ(a.dims[d].Result.Classes, m.ClassResult.Classes) << at;
          ASSERT_EQ(a.dims[d].Result.MeanN, m.ClassResult.MeanN) << at;
          for (std::size_t c = 0; c < m.ClassResult.MeanDiff.size(); ++c)
            ASSERT_TRUE(SameBits(a.dims[d].Result.MeanDiff[c], m.ClassResult.MeanDiff[c])) << at << " class " << c;
        }
        Integer len = 50;
        EXPECT_TRUE(SameBits(a.alarm.Value, CalcClassDeviationAlarm(m, 20, len, 0, spcs, ctrl, op, 2))) << where;
        // Same dimension, scope and limit 20 as the part's band counter, walked over this part's
        // period alone.
        TDifferenceCounts alone(m, 0, spcs, stmType, ctrl, -1, 0, op, 20.0f);
        for (Integer c = 0; c <= 2300; c += 230)
          ASSERT_EQ(a.bands->Count(-4.5f, 4.5f, c, c + 230), alone.Count(-4.5f, 4.5f, c, c + 230)) << where;
      }
    }
  }
}
