#include "core/ClassDeviation.h"

#include "core/Numbers.h"
#include "core/StemFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using analysis_detail::LogCount;
using analysis_detail::TouchLogs;
using analysis_detail::KeepValue;
using analysis_detail::TouchStems;
using analysis_detail::TStemFilter;

namespace {

// Largest class table built: a start far below 0 with a small length must not exhaust memory.
constexpr std::size_t kMaxClassEntries = 1000000;

bool IsRegression(Integer Method) { return Method == 0 || Method == 10; }

// The class table from the start in steps of the length until the start passes `limit`; the
// per-class values start at 0. The regressions always use classes of 5 from 0. A length below
// 1 gives the first entry only, so no class is evaluated.
void BuildClassTable(TInterval &ci, Integer &IntervalLen, Integer IntervalStart, Integer Method, std::int64_t limit) {
  // All three arrays are rebuilt whatever their length, so no earlier entry survives.
  ci.Classes.clear();
  ci.MeanDiff.clear();
  ci.MeanN.clear();
  ci.n = 0;
  std::int64_t start = IntervalStart;
  if (IsRegression(Method)) {
    IntervalLen = 5;
    start = 0;
  }
  const std::int64_t len = IntervalLen;
  if (len >= 1 && start <= limit)
    ci.Classes.reserve(static_cast<std::size_t>(std::min<std::int64_t>((limit - start) / len + 1, kMaxClassEntries)));
  do {
    ci.Classes.push_back(static_cast<Integer>(start));
    start += len;
  } while (len >= 1 && start <= limit && ci.Classes.size() < kMaxClassEntries);
  ci.MeanDiff.assign(ci.Classes.size(), 0);
  ci.MeanN.assign(ci.Classes.size(), 0);
}

Single IntDiff(Integer c, Integer r) { return static_cast<Single>(static_cast<std::int64_t>(c) - r); }

// Calls f(xs, ys, n, log, stem) with every observation in scan order: files, stems, logs, then the
// points before the top. A log's observations come together (in batches of up to 64), so that a
// consumer keeps its running sums in registers. Points missing from an array give no observation.
template <class F>
void ForEachObservation(TMainKtrFun &m, Integer Dim, Integer Spcs, Integer StmType, Integer CtrlType,
                        const std::string &Operator, F &&f) {
  if (CtrlType < 0 || CtrlType > 2 || Dim < 0 || Dim > 2)
    return;
  constexpr std::size_t kBatch = 64;
  Single xs[kBatch], ys[kBatch];
  TStemFilter filter(m);
  const std::vector<Integer> TXXLog::*refArray = CtrlType == 0 ? &TXXLog::CtrDiam : &TXXLog::AudDiam;
  const std::vector<Integer> TXXLog::*cmpArray = CtrlType == 1 ? &TXXLog::CtrDiam : &TXXLog::MchDiam;
  std::vector<int> taken;
  for (int fi = 1; fi <= m.HighFile(); ++fi) {
    const TXXFileID &file = m.FileIDs[static_cast<std::size_t>(fi)];
    // The stems are tested first, in order; then their logs are loaded together and walked.
    taken.clear();
    KeepValue(TouchStems(file));
    for (int s = 0; s < static_cast<int>(file.stm.size()); ++s)
      if (filter.Passes(fi, s, Spcs, StmType, Operator))
        taken.push_back(s);
    KeepValue(TouchLogs(file, taken, Dim == 0 ? refArray : nullptr, Dim == 0 ? cmpArray : nullptr));
    for (int s : taken) {
      const TXXStm &stm = file.stm[static_cast<std::size_t>(s)];
      const int logs = LogCount(stm);
      for (int k = 0; k < logs; ++k) {
        const TXXLog &log = stm.Log[static_cast<std::size_t>(k)];
        if (log.LogError || log.LogExcl)
          continue;
        if (Dim == 0) {
          const std::vector<Integer> &ref = CtrlType == 0 ? log.CtrDiam : log.AudDiam;
          const std::vector<Integer> &cmp = CtrlType == 1 ? log.CtrDiam : log.MchDiam;
          const std::size_t points =
              static_cast<std::size_t>(std::clamp<std::int64_t>(log.NoObsCtr, 0, std::min(ref.size(), cmp.size())));
          std::size_t n = 0;
          for (std::size_t i = 0; i < points; ++i) {
            xs[n] = static_cast<Single>(ref[i]);
            ys[n] = IntDiff(cmp[i], ref[i]);
            if (++n == kBatch) {
              f(xs, ys, n, log, stm);
              n = 0;
            }
          }
          const Integer refTop = CtrlType == 0 ? log.CtrToDiam : log.AudToDiam;
          const Integer cmpTop = CtrlType == 1 ? log.CtrToDiam : log.MchToDiam;
          xs[n] = static_cast<Single>(refTop);
          ys[n] = IntDiff(cmpTop, refTop);
          f(xs, ys, n + 1, log, stm);
        } else if (Dim == 1) {
          const Integer x = CtrlType == 0 ? log.CtrToLen : log.AudToLen;
          const Integer c = CtrlType == 1 ? log.CtrToLen : log.MchToLen;
          xs[0] = static_cast<Single>(x);
          ys[0] = IntDiff(c, x);
          f(xs, ys, 1, log, stm);
        } else {
          const Single x = CtrlType == 0 ? log.CtrVol : log.AudVol;
          const Single c = CtrlType == 1 ? log.CtrVol : log.MchVol;
          Single y = 0;
          if (x > 0 && (CtrlType != 1 || log.CtrVol > 0))
            y = static_cast<Single>((static_cast<Extended>(c) - x) * 100 / x);
          xs[0] = x;
          ys[0] = y;
          f(xs, ys, 1, log, stm);
        }
      }
    }
  }
}

// Doubles hold every 32-bit float and integer exactly, so these comparisons are exact.
bool WithinOutlier(Single y, Integer OutlierInt) {
  return static_cast<double>(std::fabs(y)) <= static_cast<double>(OutlierInt);
}

// The value at position p of the list as SortSingles would order it, for a list without NaN.
// Equal non-zero values are identical, so only a zero needs its place in the original order:
// the zeros keep their order and follow the negative values.
class TSortedPicker {
public:
  explicit TSortedPicker(const std::vector<Single> &v) {
    for (Single x : v) {
      if (x < 0)
        ++negatives_;
      else if (x == 0)
        ++zeros_;
    }
  }
  bool IsZeroAt(std::size_t p) const { return p >= negatives_ && p < negatives_ + zeros_; }
  Single ZeroAt(const std::vector<Single> &v, std::size_t p) const {
    std::size_t j = p - negatives_;
    for (Single x : v)
      if (x == 0 && j-- == 0)
        return x;
    return 0;
  }

private:
  std::size_t negatives_ = 0, zeros_ = 0;
};

} // namespace

Single ClassMedian(std::vector<Single> &list) {
  if (list.empty())
    return 0;
  const std::size_t count = list.size();
  const std::size_t m = static_cast<std::size_t>(Trunc(static_cast<Extended>(count + 1) / 2)) - 1;
  const std::size_t m2 = count % 2 == 1 ? m : m + 1;
  Single a = 0, b = 0;
  if (std::any_of(list.begin(), list.end(), [](Single x) { return std::isnan(x); })) {
    SortSingles(list, static_cast<Integer>(count) - 1);
    a = list[m2];
    b = list[m];
  } else {
    const TSortedPicker picker(list);
    const bool zeroM = picker.IsZeroAt(m), zeroM2 = picker.IsZeroAt(m2);
    if (zeroM)
      b = picker.ZeroAt(list, m);
    if (zeroM2)
      a = picker.ZeroAt(list, m2);
    if (!zeroM || !zeroM2) {
      const auto mid = list.begin() + static_cast<std::ptrdiff_t>(m);
      std::nth_element(list.begin(), mid, list.end());
      if (!zeroM)
        b = *mid;
      if (!zeroM2)
        a = m2 == m ? *mid : *std::min_element(mid + 1, list.end());
    }
  }
  return static_cast<Single>((static_cast<Extended>(a) + b) / 2);
}

namespace {

// Class means (method 1) or medians (method 2) of classes 0 .. Len-3, gathered in one scan; each
// class adds its differences in scan order. Whole-number differences (diameter, length) within a
// moderate outlier limit are counted per value instead of listed: the median is then read from
// the counts, with the same result as from the sorted list.
class TStepGatherer {
public:
  TStepGatherer(const TInterval &ci, Integer IntervalLen, Integer OutlierInt, Integer Dim, Integer Method)
      : classes_(ci.Classes), len_(IntervalLen), outlier_(OutlierInt), method_(Method) {
    const std::int64_t evaluated = static_cast<std::int64_t>(classes_.size()) - 2;
    evaluated_ = evaluated > 0 ? evaluated : 0;
    const std::size_t n = static_cast<std::size_t>(evaluated_);
    counts_.assign(n, 0);
    if (evaluated_ > 0) {
      first_ = classes_[0];
      end_ = classes_[n];
      step_ = len_;
    }
    if (method_ == 1) {
      sums_.assign(n, 0);
    } else if (method_ == 2) {
      const std::int64_t span = 2 * static_cast<std::int64_t>(OutlierInt) + 1;
      if ((Dim == 0 || Dim == 1) && OutlierInt >= 0 && span * evaluated_ <= kMaxBuckets) {
        span_ = span;
        buckets_.assign(static_cast<std::size_t>(span * evaluated_), 0);
      } else {
        lists_.resize(n);
      }
    }
  }

  // Adds observations in scan order. The class met last keeps its count and sum in registers until
  // another class is met: the additions are the same, in the same order.
  void AddBatch(const Single *xs, const Single *ys, std::size_t n) {
    if (evaluated_ == 0)
      return;
    std::int64_t curK = -1;
    Integer curCount = 0;
    Single curSum = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const Single y = ys[i];
      if (!WithinOutlier(y, outlier_))
        continue;
      // Classes[c] = Classes[0] + c * length, exactly in doubles. The quotient gives the class but
      // for a distance rounded onto a class start, so the neighbour is checked against the exact
      // bounds.
      const double xe = xs[i];
      if (!(xe >= first_) || !(xe < end_))
        continue;
      std::int64_t c = std::min<std::int64_t>(static_cast<std::int64_t>((xe - first_) / step_), evaluated_ - 1);
      if (c > 0 && xe < first_ + static_cast<double>(c) * step_)
        --c;
      else if (c + 1 < evaluated_ && xe >= first_ + static_cast<double>(c + 1) * step_)
        ++c;
      if (c != curK) {
        Flush(curK, curCount, curSum);
        curK = c;
        curCount = counts_[static_cast<std::size_t>(c)];
        if (method_ == 1)
          curSum = sums_[static_cast<std::size_t>(c)];
      }
      ++curCount;
      // A 32-bit float sum of 32-bit floats rounds the exact sum once, as the extended sum stored
      // in 32 bits does.
      if (method_ == 1)
        curSum += y;
      else if (span_ > 0)
        ++buckets_[static_cast<std::size_t>(c) * static_cast<std::size_t>(span_) +
                   static_cast<std::size_t>(static_cast<std::int64_t>(y) + outlier_)];
      else
        lists_[static_cast<std::size_t>(c)].push_back(y);
    }
    Flush(curK, curCount, curSum);
  }

  // MeanN and MeanDiff of the evaluated classes.
  void Write(TInterval &ci) {
    for (std::size_t c = 0; c < counts_.size(); ++c) {
      ci.MeanN[c] = counts_[c];
      if (counts_[c] == 0)
        continue;
      if (method_ == 1)
        ci.MeanDiff[c] = static_cast<Single>(static_cast<Extended>(sums_[c]) / counts_[c]);
      else
        ci.MeanDiff[c] = span_ > 0 ? BucketMedian(c) : ClassMedian(lists_[c]);
    }
  }

private:
  static constexpr std::int64_t kMaxBuckets = 1 << 22;

  void Flush(std::int64_t k, Integer count, Single sum) {
    if (k < 0)
      return;
    counts_[static_cast<std::size_t>(k)] = count;
    if (method_ == 1)
      sums_[static_cast<std::size_t>(k)] = sum;
  }

  // The value at sorted position p of class c's counted values.
  Single BucketValue(std::size_t c, std::size_t p) const {
    const Integer *b = &buckets_[c * static_cast<std::size_t>(span_)];
    std::size_t seen = 0;
    for (std::int64_t v = 0; v < span_; ++v) {
      seen += static_cast<std::size_t>(b[v]);
      if (seen > p)
        return static_cast<Single>(v - outlier_);
    }
    return 0;
  }

  Single BucketMedian(std::size_t c) const {
    const std::size_t count = static_cast<std::size_t>(counts_[c]);
    const std::size_t m = (count + 1) / 2 - 1;
    const std::size_t m2 = count % 2 == 1 ? m : m + 1;
    return static_cast<Single>((static_cast<Extended>(BucketValue(c, m2)) + BucketValue(c, m)) / 2);
  }

  const std::vector<Integer> &classes_;
  Integer len_, outlier_, method_;
  std::int64_t evaluated_ = 0;
  double first_ = 0, end_ = 0, step_ = 1;
  std::int64_t span_ = 0;
  std::vector<Integer> counts_;
  std::vector<Single> sums_;
  std::vector<Integer> buckets_;
  std::vector<std::vector<Single>> lists_;
};

void StepClasses(TMainKtrFun &m, TInterval &ci, Integer OutlierInt, Integer IntervalLen, Integer Dim, Integer Spcs,
                 Integer StmType, Integer CtrlType, const std::string &Operator, Integer Method) {
  TStepGatherer gather(ci, IntervalLen, OutlierInt, Dim, Method);
  ForEachObservation(m, Dim, Spcs, StmType, CtrlType, Operator,
                     [&](const Single *xs, const Single *ys, std::size_t n, const TXXLog &, const TXXStm &) {
                       gather.AddBatch(xs, ys, n);
                     });
  gather.Write(ci);
}

// sum + x*y in extended precision, stored in 32 bits. Diameters and lengths are whole numbers, so
// the sums are too; below 2^52 a double holds product and sum exactly, and the one rounding to 32
// bits gives the same value faster.
Single AddProduct(Single sum, Single x, Single y, bool wholeNumbers) {
  if (wholeNumbers) {
    const double p = static_cast<double>(x) * static_cast<double>(y);
    if (std::fabs(p) < 0x1p52 && std::fabs(static_cast<double>(sum)) < 0x1p52)
      return static_cast<Single>(static_cast<double>(sum) + p);
  }
  return static_cast<Single>(sum + static_cast<Extended>(x) * y);
}

struct TFitObservation {
  Single x, y;
};

// Least-squares line over the observations with x > 0 (method 0 with intercept, 10 through the
// origin); MeanN counts the fitted observations per class of 5.
void Regression(TMainKtrFun &m, TInterval &ci, Integer OutlierInt, Integer IntervalLen, Integer Dim, Integer Spcs,
                Integer StmType, Integer CtrlType, const std::string &Operator, Integer Method) {
  // Observations of the second pass, kept between runs so that repeated analyses reuse the memory.
  static thread_local std::vector<TFitObservation> fitted;
  fitted.clear();
  Single sumX = 0, sumY = 0, sxy = 0, sxx = 0;
  Integer cnt = 0;
  const std::size_t len = ci.Classes.size();
  const bool whole = Dim != 2;
  ForEachObservation(m, Dim, Spcs, StmType, CtrlType, Operator,
                     [&](const Single *xs, const Single *ys, std::size_t n, const TXXLog &log, const TXXStm &) {
    // The running sums in locals for the batch; the additions keep their order.
    Single bx = sumX, by = sumY, bxy = sxy, bxx = sxx;
    Integer bcnt = cnt, bn = ci.n;
    // The volume's fit also needs the machine's volume.
    const bool fitted2 = Dim != 2 || log.MchVol > 0;
    for (std::size_t i = 0; i < n; ++i) {
      const Single x = xs[i], y = ys[i];
      if (!(x > 0) || !WithinOutlier(y, OutlierInt))
        continue;
      // 32-bit float sums of 32-bit floats: the exact sum rounded once, as in extended precision.
      by += y;
      bx += x;
      ++bcnt;
      const double q = static_cast<double>(x) / IntervalLen;
      if (q < static_cast<double>(len) - 1) {
        const std::size_t c = static_cast<std::size_t>(q);
        if (ci.Classes[c] <= static_cast<double>(x) && static_cast<double>(x) < ci.Classes[c + 1])
          ++ci.MeanN[c];
      }
      if (!fitted2)
        continue;
      if (Method == 10) {
        bxy = AddProduct(bxy, x, y, whole);
        bxx = AddProduct(bxx, x, x, whole);
        ++bn;
      } else {
        fitted.push_back({x, y});
      }
    }
    sumX = bx;
    sumY = by;
    sxy = bxy;
    sxx = bxx;
    cnt = bcnt;
    ci.n = bn;
  });
  if (Method == 0 && cnt > 0) {
    const Extended mx = static_cast<Extended>(sumX) / cnt;
    const Extended my = static_cast<Extended>(sumY) / cnt;
    for (const TFitObservation &o : fitted) {
      sxy = static_cast<Single>(sxy + (o.x - mx) * (o.y - my));
      sxx = static_cast<Single>(sxx + (o.x - mx) * (o.x - mx));
      ++ci.n;
    }
  }
  ci.k = 0;
  ci.l = 0;
  if (sxx > 0) {
    ci.l = static_cast<Single>(static_cast<Extended>(sxy) / sxx);
    if (Method == 0)
      ci.k = static_cast<Single>(static_cast<Extended>(sumY) / cnt - static_cast<Extended>(ci.l) * sumX / cnt);
  }
  for (std::size_t c = 0; c + 2 < len; ++c)
    ci.MeanDiff[c] = static_cast<Single>(static_cast<Extended>(ci.Classes[c]) * ci.l + ci.k);
}

} // namespace

void CalcClassDeviation(TMainKtrFun &m, Integer OutlierInt, Integer &IntervalLen, Integer IntervalStart, Integer Dim,
                        Integer Spcs, Integer StmType, Integer CtrlType, const std::string &Operator, Integer Method) {
  TInterval &ci = m.ClassResult;
  BuildClassTable(ci, IntervalLen, IntervalStart, Method, 2300);
  if (Method == 1 || Method == 2)
    StepClasses(m, ci, OutlierInt, IntervalLen, Dim, Spcs, StmType, CtrlType, Operator, Method);
  else if (IsRegression(Method))
    Regression(m, ci, OutlierInt, IntervalLen, Dim, Spcs, StmType, CtrlType, Operator, Method);
}

Single CalcClassDeviationAlarm(TMainKtrFun &m, Integer OutlierInt, Integer &IntervalLen, Integer IntervalStart,
                               Integer Spcs, Integer CtrlType, const std::string &Operator, Integer Method) {
  TInterval &ci = m.ClassResult;
  BuildClassTable(ci, IntervalLen, IntervalStart, Method, 2000);
  const std::size_t evaluated = ci.Classes.size() >= 2 ? ci.Classes.size() - 2 : 0;
  // Per class: the value and count of operator-selected (type 1) and random (type 2) stems. Both
  // types are gathered in one scan; each gives the classes its own run would give.
  std::vector<Single> mean[2] = {std::vector<Single>(evaluated, 0), std::vector<Single>(evaluated, 0)};
  std::vector<Integer> count[2] = {std::vector<Integer>(evaluated, 0), std::vector<Integer>(evaluated, 0)};
  if (Method == 1 || Method == 2) {
    TStepGatherer gather[2] = {TStepGatherer(ci, IntervalLen, OutlierInt, 0, Method),
                               TStepGatherer(ci, IntervalLen, OutlierInt, 0, Method)};
    ForEachObservation(m, 0, Spcs, 0, CtrlType, Operator,
                       [&](const Single *xs, const Single *ys, std::size_t n, const TXXLog &, const TXXStm &s) {
                         if (s.StmType == 1 || s.StmType == 2)
                           gather[s.StmType - 1].AddBatch(xs, ys, n);
                       });
    for (int t = 0; t < 2; ++t) {
      gather[t].Write(ci);
      for (std::size_t c = 0; c < evaluated; ++c) {
        mean[t][c] = ci.MeanDiff[c];
        count[t][c] = ci.MeanN[c];
        ci.MeanDiff[c] = 0;
        ci.MeanN[c] = 0;
      }
    }
  }
  Single sum = 0;
  Integer used = 0;
  for (std::size_t c = 0; c < evaluated; ++c)
    if (count[0][c] > 4 && count[1][c] > 4) {
      sum = static_cast<Single>(static_cast<Extended>(sum) + std::fabs(static_cast<Extended>(mean[1][c]) - mean[0][c]));
      ++used;
    }
  return used > 0 ? static_cast<Single>(static_cast<Extended>(sum) / used) : 99;
}

void SortSingles(std::vector<Single> &Values, Integer High) {
  const std::int64_t last = std::min<std::int64_t>(High, static_cast<std::int64_t>(Values.size()) - 1);
  if (last <= 0)
    return;
  // An exchange sort never moves a NaN nor anything past it: each stretch between NaNs is sorted
  // on its own, equal values keeping their order.
  auto begin = Values.begin();
  const auto end = Values.begin() + static_cast<std::ptrdiff_t>(last) + 1;
  while (begin != end) {
    const auto stop = std::find_if(begin, end, [](Single x) { return std::isnan(x); });
    std::stable_sort(begin, stop);
    begin = stop == end ? end : stop + 1;
  }
}
