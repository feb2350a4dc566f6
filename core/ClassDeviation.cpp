#include "core/ClassDeviation.h"

#include "core/Numbers.h"
#include "core/StemFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

using analysis_detail::DiameterFields;
using analysis_detail::IntDiff;
using analysis_detail::KeepValue;
using analysis_detail::LengthPair;
using analysis_detail::PointCount;
using analysis_detail::TPairFields;
using analysis_detail::VolumePair;
using analysis_detail::VolumePercent;
using analysis_detail::LogCount;
using analysis_detail::TouchLogs;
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

// Calls perStem(stem) for every stem the selection keeps, in scan order (files, then stems).
// The stems of a file are tested first; then their logs are loaded together, since the walk is
// bound by memory latency.
template <class F>
void ForEachSelectedStem(TMainKtrFun &m, Integer Dim, Integer Spcs, Integer StmType, Integer CtrlType,
                         const std::string &Operator, F &&perStem) {
  TStemFilter filter(m);
  const std::vector<Integer> TXXLog::*refArray = CtrlType == 0 ? &TXXLog::CtrDiam : &TXXLog::AudDiam;
  const std::vector<Integer> TXXLog::*cmpArray = CtrlType == 1 ? &TXXLog::CtrDiam : &TXXLog::MchDiam;
  std::vector<int> taken;
  for (int fi = 1; fi <= m.HighFile(); ++fi) {
    const TXXFileID &file = m.FileIDs[static_cast<std::size_t>(fi)];
    taken.clear();
    KeepValue(TouchStems(file));
    for (int s = 0; s < static_cast<int>(file.stm.size()); ++s)
      if (filter.Passes(fi, s, Spcs, StmType, Operator))
        taken.push_back(s);
    KeepValue(TouchLogs(file, taken, Dim == 0 ? refArray : nullptr, Dim == 0 ? cmpArray : nullptr));
    for (int s : taken)
      perStem(file.stm[static_cast<std::size_t>(s)]);
  }
}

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
  ForEachSelectedStem(m, Dim, Spcs, StmType, CtrlType, Operator, [&](const TXXStm &stm) {
    const int logs = LogCount(stm);
    for (int k = 0; k < logs; ++k) {
      const TXXLog &log = stm.Log[static_cast<std::size_t>(k)];
      if (log.LogError || log.LogExcl)
        continue;
      if (Dim == 0) {
        TPairFields p;
        DiameterFields(log, CtrlType, p);
        const std::vector<Integer> &ref = *p.ref, &cmp = *p.cmp;
        const std::size_t points = PointCount(log, ref, cmp);
        std::size_t n = 0;
        for (std::size_t i = 0; i < points; ++i) {
          xs[n] = static_cast<Single>(ref[i]);
          ys[n] = IntDiff(cmp[i], ref[i]);
          if (++n == kBatch) {
            f(xs, ys, n, log, stm);
            n = 0;
          }
        }
        xs[n] = static_cast<Single>(p.refTop);
        ys[n] = IntDiff(p.cmpTop, p.refTop);
        f(xs, ys, n + 1, log, stm);
      } else if (Dim == 1) {
        Integer x = 0, c = 0;
        LengthPair(log, CtrlType, x, c);
        xs[0] = static_cast<Single>(x);
        ys[0] = IntDiff(c, x);
        f(xs, ys, 1, log, stm);
      } else {
        Single x = 0, c = 0;
        VolumePair(log, CtrlType, x, c);
        xs[0] = x;
        ys[0] = VolumePercent(x, c, CtrlType);
        f(xs, ys, 1, log, stm);
      }
    }
  });
}

// Calls f(ref, cmp, n, stem) with the compared whole-number values straight from the records, in
// scan order: per log the points before the top and then the top for diameters (Dim 0), the log
// length for lengths (Dim 1). The observation is x = ref[i], y = cmp[i] - ref[i].
template <class F>
void ForEachWholePairs(TMainKtrFun &m, Integer Dim, Integer Spcs, Integer StmType, Integer CtrlType,
                       const std::string &Operator, F &&f) {
  if (CtrlType < 0 || CtrlType > 2 || Dim < 0 || Dim > 1)
    return;
  ForEachSelectedStem(m, Dim, Spcs, StmType, CtrlType, Operator, [&](const TXXStm &stm) {
    const int logs = LogCount(stm);
    for (int k = 0; k < logs; ++k) {
      const TXXLog &log = stm.Log[static_cast<std::size_t>(k)];
      if (log.LogError || log.LogExcl)
        continue;
      Integer top[2] = {0, 0};
      if (Dim == 0) {
        TPairFields p;
        DiameterFields(log, CtrlType, p);
        const std::size_t points = PointCount(log, *p.ref, *p.cmp);
        if (points > 0)
          f(p.ref->data(), p.cmp->data(), points, stm);
        top[0] = p.refTop;
        top[1] = p.cmpTop;
      } else {
        LengthPair(log, CtrlType, top[0], top[1]);
      }
      f(&top[0], &top[1], 1, stm);
    }
  });
}

// Observations kept in scan order for a second pass over them.
struct TObservations {
  std::vector<Single> x, y;
  // While `packed`, whole-number observations two to a word instead: x (1 .. 65535) in the low
  // half, y (-32767 .. 32767) in the high half. Half the bytes to write and read again.
  std::vector<std::uint32_t> xy;
  bool packed = false;
  std::size_t n = 0;

  void Clear() {
    n = 0;
    packed = false;
  }
  // Room for `more` observations after the n held; the arrays only grow.
  void Reserve(std::size_t more) {
    if (packed) {
      if (n + more > xy.size())
        xy.resize(std::max<std::size_t>(2 * xy.size(), n + more + 1024));
    } else if (n + more > x.size()) {
      const std::size_t size = std::max<std::size_t>(2 * x.size(), n + more + 1024);
      x.resize(size);
      y.resize(size);
    }
  }
  // Ends packing: the observations held move to x and y.
  void Unpack();
};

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

// The median of `count` whole-number differences counted per value: counts[v] holds how often
// v - outlier occurred. Equals the median of the sorted list of the differences.
Single CountedMedian(const Integer *counts, std::int64_t span, Integer outlier, std::size_t count) {
  const auto valueAt = [&](std::size_t p) {
    std::size_t seen = 0;
    for (std::int64_t v = 0; v < span; ++v) {
      seen += static_cast<std::size_t>(counts[v]);
      if (seen > p)
        return static_cast<Single>(v - outlier);
    }
    return Single(0);
  };
  const std::size_t m = (count + 1) / 2 - 1;
  const std::size_t m2 = count % 2 == 1 ? m : m + 1;
  return static_cast<Single>((static_cast<Extended>(valueAt(m2)) + valueAt(m)) / 2);
}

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
      inverse_ = 1 / step_;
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
      // Classes[c] = Classes[0] + c * length, exactly in doubles. The product with the inverse
      // length gives the class but for a distance rounded onto a class start, so the neighbour is
      // checked against the exact bounds.
      const double xe = xs[i];
      if (!(xe >= first_) || !(xe < end_))
        continue;
      std::int64_t c = std::min<std::int64_t>(static_cast<std::int64_t>((xe - first_) * inverse_), evaluated_ - 1);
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

  Single BucketMedian(std::size_t c) const {
    return CountedMedian(&buckets_[c * static_cast<std::size_t>(span_)], span_, outlier_,
                         static_cast<std::size_t>(counts_[c]));
  }

  const std::vector<Integer> &classes_;
  Integer len_, outlier_, method_;
  std::int64_t evaluated_ = 0;
  double first_ = 0, end_ = 0, step_ = 1, inverse_ = 1;
  std::int64_t span_ = 0;
  std::vector<Integer> counts_;
  std::vector<Single> sums_;
  std::vector<Integer> buckets_;
  std::vector<std::vector<Single>> lists_;
};

// Methods 1 and 2 over whole-number values (diameters, lengths) read straight from the records.
// A value's class is looked up in a table and the differences are kept as integers: per class the
// count, the sum and the sum of magnitudes in four interleaved sets (method 1), so that consecutive
// values of one class do not wait for each other, or a count per difference (method 2). The
// 32-bit float sum of whole numbers equals the integer sum as long as no partial sum exceeds 2^24,
// which the sum of magnitudes bounds; where it does not, Write refuses and the general path runs.
class TWholeStepGatherer {
public:
  // Whether the class table and the limit allow the tables: every value that can fall into a class
  // and every accepted difference must be exact in 32-bit floats, and the tables must stay small.
  static bool Suits(const TInterval &ci, Integer OutlierInt, Integer Method) {
    if ((Method != 1 && Method != 2) || ci.Classes.size() < 3 || OutlierInt < 0 || OutlierInt >= kExact)
      return false;
    const std::int64_t evaluated = static_cast<std::int64_t>(ci.Classes.size()) - 2;
    const std::int64_t first = ci.Classes.front(), end = ci.Classes[static_cast<std::size_t>(evaluated)];
    if (first <= -kExact || end >= kExact || end - first > kMaxTable)
      return false;
    return Method == 1 || (2 * static_cast<std::int64_t>(OutlierInt) + 1) * evaluated <= kMaxTable;
  }

  TWholeStepGatherer(const TInterval &ci, Integer OutlierInt, Integer Method)
      : method_(Method), outlier_(OutlierInt), evaluated_(ci.Classes.size() - 2), first_(ci.Classes.front()) {
    span_ = static_cast<std::uint64_t>(static_cast<std::int64_t>(ci.Classes[evaluated_]) - first_);
    classOf_.resize(span_);
    for (std::size_t c = 0; c < evaluated_; ++c)
      for (std::int64_t v = ci.Classes[c]; v < ci.Classes[c + 1]; ++v)
        classOf_[static_cast<std::size_t>(v - first_)] = static_cast<std::uint32_t>(c);
    if (method_ == 1) {
      // One slot past the classes takes what is not counted, so the loop has no branch.
      stride_ = evaluated_ + 1;
      counts_.assign(4 * stride_, 0);
      sums_.assign(4 * stride_, 0);
      magnitudes_.assign(4 * stride_, 0);
    } else {
      diffSpan_ = 2 * static_cast<std::size_t>(outlier_) + 1;
      buckets_.assign(evaluated_ * diffSpan_ + 1, 0);
    }
  }

  void Add(const Integer *ref, const Integer *cmp, std::size_t n) {
    const std::uint64_t outlier = static_cast<std::uint64_t>(outlier_);
    const std::uint32_t *classOf = classOf_.data();
    if (method_ == 1) {
      std::int64_t *counts = counts_.data(), *sums = sums_.data(), *magnitudes = magnitudes_.data();
      for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t r = ref[i];
        const std::int64_t d = static_cast<std::int64_t>(cmp[i]) - r;
        const std::uint64_t u = static_cast<std::uint64_t>(r - first_);
        const std::uint64_t magnitude = static_cast<std::uint64_t>(d < 0 ? -d : d);
        const bool taken = (u < span_) & (magnitude <= outlier);
        const std::size_t slot = (seen_++ & 3) * stride_ + (taken ? classOf[taken ? u : 0] : evaluated_);
        ++counts[slot];
        sums[slot] += taken ? d : 0;
        magnitudes[slot] += static_cast<std::int64_t>(taken ? magnitude : 0);
      }
    } else {
      Integer *buckets = buckets_.data();
      const std::size_t trash = buckets_.size() - 1;
      for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t r = ref[i];
        const std::int64_t d = static_cast<std::int64_t>(cmp[i]) - r;
        const std::uint64_t u = static_cast<std::uint64_t>(r - first_);
        const std::uint64_t magnitude = static_cast<std::uint64_t>(d < 0 ? -d : d);
        const bool taken = (u < span_) & (magnitude <= outlier);
        ++buckets[taken ? classOf[taken ? u : 0] * diffSpan_ + static_cast<std::size_t>(d + outlier_) : trash];
      }
    }
  }

  // MeanN and MeanDiff of the evaluated classes; false (and ci untouched) when a class's sum could
  // have rounded.
  bool Write(TInterval &ci) const {
    if (method_ == 1) {
      for (std::size_t c = 0; c < evaluated_; ++c)
        if (SetTotal(magnitudes_, c) > kExact)
          return false;
      for (std::size_t c = 0; c < evaluated_; ++c) {
        const std::int64_t count = SetTotal(counts_, c);
        ci.MeanN[c] = static_cast<Integer>(count);
        if (count > 0)
          ci.MeanDiff[c] =
              static_cast<Single>(static_cast<Extended>(static_cast<Single>(SetTotal(sums_, c))) / count);
      }
      return true;
    }
    for (std::size_t c = 0; c < evaluated_; ++c) {
      const Integer *b = &buckets_[c * diffSpan_];
      std::int64_t count = 0;
      for (std::size_t v = 0; v < diffSpan_; ++v)
        count += b[v];
      ci.MeanN[c] = static_cast<Integer>(count);
      if (count > 0)
        ci.MeanDiff[c] = CountedMedian(b, static_cast<std::int64_t>(diffSpan_), outlier_, static_cast<std::size_t>(count));
    }
    return true;
  }

private:
  static constexpr std::int64_t kExact = std::int64_t(1) << 24;
  static constexpr std::int64_t kMaxTable = std::int64_t(1) << 20;

  std::int64_t SetTotal(const std::vector<std::int64_t> &v, std::size_t c) const {
    return v[c] + v[stride_ + c] + v[2 * stride_ + c] + v[3 * stride_ + c];
  }

  Integer method_, outlier_;
  std::size_t evaluated_;
  std::int64_t first_;
  std::uint64_t span_ = 0;
  std::vector<std::uint32_t> classOf_;
  std::size_t stride_ = 0, diffSpan_ = 0;
  std::uint64_t seen_ = 0;
  std::vector<std::int64_t> counts_, sums_, magnitudes_;
  std::vector<Integer> buckets_;
};

// The observation store of a run, kept between runs so that repeated analyses reuse the memory.
TObservations &Store() {
  static thread_local TObservations store;
  store.Clear();
  return store;
}

void StepClasses(TMainKtrFun &m, TInterval &ci, Integer OutlierInt, Integer IntervalLen, Integer Dim, Integer Spcs,
                 Integer StmType, Integer CtrlType, const std::string &Operator, Integer Method) {
  if ((Dim == 0 || Dim == 1) && TWholeStepGatherer::Suits(ci, OutlierInt, Method)) {
    TWholeStepGatherer whole(ci, OutlierInt, Method);
    ForEachWholePairs(m, Dim, Spcs, StmType, CtrlType, Operator,
                      [&](const Integer *ref, const Integer *cmp, std::size_t n, const TXXStm &) { whole.Add(ref, cmp, n); });
    if (whole.Write(ci))
      return;
  }
  TStepGatherer gather(ci, IntervalLen, OutlierInt, Dim, Method);
  ForEachObservation(m, Dim, Spcs, StmType, CtrlType, Operator,
                     [&](const Single *xs, const Single *ys, std::size_t n, const TXXLog &, const TXXStm &) {
                       gather.AddBatch(xs, ys, n);
                     });
  gather.Write(ci);
}

// Stores a kept observation past the caches: the observations are read again only after the
// walk, and the walk's records need the caches meanwhile.
inline void StreamStore(Single *to, Single v) {
#if defined(__SSE2__)
  int bits;
  std::memcpy(&bits, &v, sizeof bits);
  _mm_stream_si32(reinterpret_cast<int *>(to), bits);
#else
  *to = v;
#endif
}

inline void StreamStore(std::uint32_t *to, std::uint32_t v) {
#if defined(__SSE2__)
  _mm_stream_si32(reinterpret_cast<int *>(to), static_cast<int>(v));
#else
  *to = v;
#endif
}

inline std::uint32_t PackWhole(Integer x, std::int64_t y) {
  return static_cast<std::uint32_t>(x) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16);
}
inline Single PackedX(std::uint32_t v) { return static_cast<Single>(v & 0xFFFFu); }
inline Single PackedY(std::uint32_t v) { return static_cast<Single>(static_cast<std::int16_t>(v >> 16)); }

void TObservations::Unpack() {
  if (!packed)
    return;
#if defined(__SSE2__)
  _mm_sfence(); // the packed words were streamed
#endif
  packed = false;
  if (x.size() < n + 1024) {
    x.resize(n + 1024);
    y.resize(n + 1024);
  }
  for (std::size_t i = 0; i < n; ++i) {
    x[i] = PackedX(xy[i]);
    y[i] = PackedY(xy[i]);
  }
}

// sum + x*y in extended precision, stored in 32 bits. The product of two 32-bit floats is exact
// in a double. When it is a 32-bit float too (whole-number diameters and lengths nearly always),
// the 32-bit addition gives the same value: a sum of two 32-bit floats rounded to extended and
// then to 32 bits is the sum rounded once (extended has more than twice the bits plus two).
// Kept out of line so that the running sums of a loop stay in registers on the common path.
[[gnu::noinline]] Single AddExtended(Single sum, double p) { return static_cast<Single>(sum + static_cast<Extended>(p)); }

inline Single AddProduct(Single sum, Single x, Single y) {
  const double p = static_cast<double>(x) * static_cast<double>(y);
  const Single pf = static_cast<Single>(p);
  if (static_cast<double>(pf) == p) [[likely]]
    return sum + pf;
  return AddExtended(sum, p);
}

// The first pass of the fit, fed with the observations in scan order: the sums of x and y and the
// class counts over the observations with x > 0 within the limit, and for the line through the
// origin (kOrigin) also the sums of x*y and x*x. Without kOrigin the fitted observations are kept,
// in their order, for the second pass. The sums are separate chains of 32-bit additions, each in
// scan order, done while the walk reads the records.
struct TFirstPass {
  Single sumX = 0, sumY = 0, sxy = 0, sxx = 0;
  Integer cnt = 0, fitN = 0;
};

template <bool kOrigin, bool kVolume> class TFitPass {
public:
  TFitPass(const TInterval &ci, Integer OutlierInt, Integer IntervalLen, TObservations &kept)
      : outlier_(OutlierInt), len_(ci.Classes.size()), classes_(ci.Classes.data()), kept_(kept) {
    step_ = IntervalLen;
    inverse_ = 1 / step_;
    // The classes are 0, L, 2L, ...: an x below (Len - 1) * L has a class with a next entry; with
    // fewer than two entries there is none.
    tableEnd_ = (len_ >= 2 ? static_cast<double>(len_) - 1 : 0) * step_;
    counts_.assign(4 * len_, 0);
    // Whole-number references look their class up; the table covers 0 .. tableEnd - 1.
    if (len_ >= 2 && classes_[0] == 0 && tableEnd_ <= kMaxTable) {
      classOf_.resize(static_cast<std::size_t>(tableEnd_));
      for (std::size_t c = 0; c + 1 < len_; ++c)
        for (Integer v = classes_[c]; v < classes_[c + 1] && v < static_cast<Integer>(classOf_.size()); ++v)
          classOf_[static_cast<std::size_t>(v)] = static_cast<std::uint32_t>(c);
    }
  }

  // Whether AddWhole can be used.
  bool TakesWhole() const { return !classOf_.empty(); }

  // The observations x = ref[i], y = cmp[i] - ref[i] of whole-number values (diameters, lengths):
  // the same sums and counts as AddBatch, the class looked up instead of computed.
  void AddWhole(const Integer *ref, const Integer *cmp, std::size_t n) {
    static_assert(!kVolume, "volumes are not whole numbers");
    Single sumX = r_.sumX, sumY = r_.sumY, sxy = r_.sxy, sxx = r_.sxx;
    Integer cnt = r_.cnt, fitN = r_.fitN;
    std::uint64_t seen = seen_;
    Integer *counts = counts_.data();
    const std::uint32_t *classOf = classOf_.data();
    const std::uint64_t tableSize = classOf_.size();
    const std::size_t len = len_;
    Single *kx = nullptr, *ky = nullptr;
    std::uint32_t *kxy = nullptr;
    std::size_t kn = 0;
    bool packed = false;
    if constexpr (!kOrigin) {
      // A reference beyond 16 bits ends packing.
      if (kept_.packed && std::any_of(ref, ref + n, [](Integer r) { return r > 0xFFFF; }))
        kept_.Unpack();
      packed = kept_.packed;
      kept_.Reserve(n);
      if (packed) {
        kxy = kept_.xy.data() + kept_.n;
      } else {
        kx = kept_.x.data() + kept_.n;
        ky = kept_.y.data() + kept_.n;
      }
    }
    // A limit below 2^24 is compared with the whole difference: every difference within it is
    // exact as a 32-bit float, and every other one is beyond it as a float too.
    const bool wholeLimit = outlier_ >= 0 && outlier_ < kExact;
    const std::uint64_t limitSpan = 2 * static_cast<std::uint64_t>(static_cast<std::uint32_t>(outlier_));
    for (std::size_t i = 0; i < n; ++i) {
      const Integer r = ref[i];
      const std::int64_t d = static_cast<std::int64_t>(cmp[i]) - r;
      if (!(r > 0))
        continue;
      if (wholeLimit ? static_cast<std::uint64_t>(d + outlier_) > limitSpan
                     : !WithinOutlier(static_cast<Single>(d), outlier_))
        continue;
      const Single x = static_cast<Single>(r), y = static_cast<Single>(d);
      sumY += y;
      sumX += x;
      ++cnt;
      if constexpr (kOrigin) {
        const bool inTable = static_cast<std::uint64_t>(r) < tableSize;
        counts[(seen++ & 3) * len + classOf[inTable ? r : 0]] += static_cast<Integer>(inTable);
        // Products of whole numbers up to 2^24 are exact as 32-bit floats; the rest goes the
        // general way (a product with a reference beyond 2^24 is beyond it too, unless it is 0).
        const std::int64_t xy = static_cast<std::int64_t>(r) * d, xx = static_cast<std::int64_t>(r) * r;
        sxy = wholeLimit && static_cast<std::uint64_t>(xy + kExact) <= 2 * kExact ? sxy + static_cast<Single>(xy)
                                                                                  : AddProduct(sxy, x, y);
        sxx = xx <= kExact ? sxx + static_cast<Single>(xx) : AddProduct(sxx, x, x);
        ++fitN;
      } else {
        if (packed) {
          StreamStore(kxy + kn, PackWhole(r, d));
        } else {
          StreamStore(kx + kn, x);
          StreamStore(ky + kn, y);
        }
        ++kn;
      }
    }
    r_ = {sumX, sumY, sxy, sxx, cnt, fitN};
    seen_ = seen;
    kept_.n += kn;
  }

  // mchVol: whether the batch's log has a machine volume (read for volumes only).
  void AddBatch(const Single *xs, const Single *ys, std::size_t n, bool mchVol) {
    Single sumX = r_.sumX, sumY = r_.sumY, sxy = r_.sxy, sxx = r_.sxx;
    Integer cnt = r_.cnt, fitN = r_.fitN;
    std::uint64_t seen = seen_;
    Integer *counts = counts_.data();
    const std::size_t len = len_;
    const double step = step_, inverse = inverse_, tableEnd = tableEnd_;
    Single *kx = nullptr, *ky = nullptr;
    std::size_t kn = 0;
    if constexpr (!kOrigin) {
      kept_.Reserve(n);
      kx = kept_.x.data() + kept_.n;
      ky = kept_.y.data() + kept_.n;
    }
    for (std::size_t i = 0; i < n; ++i) {
      const Single x = xs[i], y = ys[i];
      if (!(x > 0) || !WithinOutlier(y, outlier_))
        continue;
      // 32-bit float sums of 32-bit floats: the exact sum rounded once, as in extended precision.
      sumY += y;
      sumX += x;
      ++cnt;
      // The class count without a branch on the class: consecutive points often change class. An
      // x outside the table adds 0 to the first entry. The quotient by multiplication is at most
      // one below the exact class (for an x on a class start), so it is raised when the next class
      // starts at or below x. Four sets of counts, so that consecutive points of one class do not
      // wait for each other's count.
      const double xd = x;
      const bool inTable = xd < tableEnd;
      std::size_t c = static_cast<std::size_t>(inTable ? xd * inverse : 0.0);
      c += static_cast<std::size_t>(inTable & (static_cast<double>(c + 1) * step <= xd));
      const std::size_t next = inTable ? c + 1 : 0;
      counts[(seen++ & 3) * len + c] +=
          static_cast<Integer>(inTable & (classes_[c] <= xd) & (xd < classes_[next]));
      // The volume's fit also needs the machine's volume.
      if (kVolume && !mchVol)
        continue;
      if constexpr (kOrigin) {
        sxy = AddProduct(sxy, x, y);
        sxx = AddProduct(sxx, x, x);
        ++fitN;
      } else {
        kx[kn] = x;
        ky[kn] = y;
        ++kn;
      }
    }
    r_ = {sumX, sumY, sxy, sxx, cnt, fitN};
    seen_ = seen;
    kept_.n += kn;
  }

  // The sums of the first pass; the kept observations can be read after this.
  TFirstPass Sums() const {
#if defined(__SSE2__)
    _mm_sfence(); // the streamed observations are read next
#endif
    return r_;
  }

  // Counts kept observation i (x from AddWhole) in its class. AddWhole without kOrigin leaves the
  // counts to the second pass, whose chain of roundings leaves the processor time for them.
  void CountKept(Single x, std::size_t i) {
    const bool inTable = x < static_cast<Single>(classOf_.size());
    counts_[(i & 3) * len_ + classOf_[inTable ? static_cast<std::size_t>(x) : 0]] += static_cast<Integer>(inTable);
  }

  // Adds the class counts to MeanN.
  void Finish(TInterval &ci) const {
    for (std::size_t c = 0; c < len_; ++c)
      ci.MeanN[c] += counts_[c] + counts_[len_ + c] + counts_[2 * len_ + c] + counts_[3 * len_ + c];
  }

private:
  static constexpr double kMaxTable = 1 << 20;
  static constexpr std::int64_t kExact = std::int64_t(1) << 24;

  Integer outlier_;
  std::size_t len_;
  const Integer *classes_;
  std::vector<std::uint32_t> classOf_;
  TObservations &kept_;
  double step_ = 1, inverse_ = 1, tableEnd_ = 0;
  std::vector<Integer> counts_;
  TFirstPass r_;
  std::uint64_t seen_ = 0;
};

// Least-squares line over the observations with x > 0 (method 0 with intercept, kOrigin: 10
// through the origin); MeanN counts the fitted observations per class of 5.
template <bool kOrigin, bool kVolume>
void Fit(TMainKtrFun &m, TInterval &ci, Integer OutlierInt, Integer IntervalLen, Integer Dim, Integer Spcs,
         Integer StmType, Integer CtrlType, const std::string &Operator) {
  TObservations &o = Store();
  TFitPass<kOrigin, kVolume> pass(ci, OutlierInt, IntervalLen, o);
  bool countsDeferred = false;
  bool whole = false;
  if constexpr (!kVolume) {
    if ((Dim == 0 || Dim == 1) && pass.TakesWhole()) {
      // Kept differences within the limit fit in 16 bits when the limit does.
      o.packed = !kOrigin && OutlierInt >= 0 && OutlierInt <= 0x7FFF;
      ForEachWholePairs(m, Dim, Spcs, StmType, CtrlType, Operator,
                        [&](const Integer *ref, const Integer *cmp, std::size_t n, const TXXStm &) {
                          pass.AddWhole(ref, cmp, n);
                        });
      whole = true;
      countsDeferred = !kOrigin;
    }
  }
  if (!whole)
    ForEachObservation(m, Dim, Spcs, StmType, CtrlType, Operator,
                       [&](const Single *xs, const Single *ys, std::size_t n, const TXXLog &log, const TXXStm &) {
                         pass.AddBatch(xs, ys, n, log.MchVol > 0);
                       });
  const TFirstPass r = pass.Sums();
  const Single sumX = r.sumX, sumY = r.sumY;
  Single sxy = r.sxy, sxx = r.sxx;
  const Integer cnt = r.cnt;
  ci.n = r.fitN;
  if (!kOrigin && cnt > 0) {
    // Second pass: extended products added to 32-bit sums, in scan order.
    const std::size_t kept = o.n;
    const Extended mx = static_cast<Extended>(sumX) / cnt;
    const Extended my = static_cast<Extended>(sumY) / cnt;
    const auto add = [&](Single x, Single y, std::size_t i) {
      const Extended dx = x - mx, dy = y - my;
      sxy = static_cast<Single>(sxy + dx * dy);
      sxx = static_cast<Single>(sxx + dx * dx);
      if (countsDeferred)
        pass.CountKept(x, i);
    };
    if (o.packed) {
      const std::uint32_t *xy = o.xy.data();
      for (std::size_t i = 0; i < kept; ++i)
        add(PackedX(xy[i]), PackedY(xy[i]), i);
    } else {
      const Single *xs = o.x.data(), *ys = o.y.data();
      for (std::size_t i = 0; i < kept; ++i)
        add(xs[i], ys[i], i);
    }
    ci.n = static_cast<Integer>(kept);
  }
  pass.Finish(ci);
  ci.k = 0;
  ci.l = 0;
  if (sxx > 0) {
    ci.l = static_cast<Single>(static_cast<Extended>(sxy) / sxx);
    if (!kOrigin)
      ci.k = static_cast<Single>(static_cast<Extended>(sumY) / cnt - static_cast<Extended>(ci.l) * sumX / cnt);
  }
  for (std::size_t c = 0; c + 2 < ci.Classes.size(); ++c)
    ci.MeanDiff[c] = static_cast<Single>(static_cast<Extended>(ci.Classes[c]) * ci.l + ci.k);
}

void Regression(TMainKtrFun &m, TInterval &ci, Integer OutlierInt, Integer IntervalLen, Integer Dim, Integer Spcs,
                Integer StmType, Integer CtrlType, const std::string &Operator, Integer Method) {
  const bool volume = Dim == 2;
  if (Method == 10) {
    if (volume)
      Fit<true, true>(m, ci, OutlierInt, IntervalLen, Dim, Spcs, StmType, CtrlType, Operator);
    else
      Fit<true, false>(m, ci, OutlierInt, IntervalLen, Dim, Spcs, StmType, CtrlType, Operator);
  } else {
    if (volume)
      Fit<false, true>(m, ci, OutlierInt, IntervalLen, Dim, Spcs, StmType, CtrlType, Operator);
    else
      Fit<false, false>(m, ci, OutlierInt, IntervalLen, Dim, Spcs, StmType, CtrlType, Operator);
  }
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
    const auto take = [&](int t) {
      for (std::size_t c = 0; c < evaluated; ++c) {
        mean[t][c] = ci.MeanDiff[c];
        count[t][c] = ci.MeanN[c];
        ci.MeanDiff[c] = 0;
        ci.MeanN[c] = 0;
      }
    };
    bool done = false;
    if (TWholeStepGatherer::Suits(ci, OutlierInt, Method)) {
      TWholeStepGatherer whole[2] = {TWholeStepGatherer(ci, OutlierInt, Method),
                                     TWholeStepGatherer(ci, OutlierInt, Method)};
      ForEachWholePairs(m, 0, Spcs, 0, CtrlType, Operator,
                        [&](const Integer *ref, const Integer *cmp, std::size_t n, const TXXStm &s) {
                          if (s.StmType == 1 || s.StmType == 2)
                            whole[s.StmType - 1].Add(ref, cmp, n);
                        });
      done = true;
      for (int t = 0; t < 2 && done; ++t)
        if ((done = whole[t].Write(ci)))
          take(t);
    }
    if (!done) {
      TStepGatherer gather[2] = {TStepGatherer(ci, IntervalLen, OutlierInt, 0, Method),
                                 TStepGatherer(ci, IntervalLen, OutlierInt, 0, Method)};
      ForEachObservation(m, 0, Spcs, 0, CtrlType, Operator,
                         [&](const Single *xs, const Single *ys, std::size_t n, const TXXLog &, const TXXStm &s) {
                           if (s.StmType == 1 || s.StmType == 2)
                             gather[s.StmType - 1].AddBatch(xs, ys, n);
                         });
      for (int t = 0; t < 2; ++t) {
        gather[t].Write(ci);
        take(t);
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
