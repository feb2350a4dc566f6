// The band counts of the result totals, gathered in one walk.
#include "core/DifferenceCounts.h"

#include "core/AnalysisWalk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace analysis_detail;

namespace {

// Largest table of whole-number counts (rows x columns).
constexpr std::int64_t kMaxCells = std::int64_t(1) << 22;
// Largest table of whole-number counts per value counted.
constexpr double kCellsPerValue = 8;
// Values listed before a walk counts into the table as it goes: a few values (one stem, one file)
// are counted faster from the sorted list.
constexpr std::size_t kCountFrom = 4096;
// Widest outlier limit the table counts as it goes.
constexpr Single kMaxCountedLimit = 1000;

bool IsWhole(double v) { return std::floor(v) == v; }

} // namespace

TDifferenceCounts::TDifferenceCounts(TMainKtrFun &m, Integer Dim, Integer Spcs, Integer StmType, Integer CtrlType,
                                     Integer StemNo, Integer FileNo, const std::string &Operator, Single OutlierTot)
    : TDifferenceCounts(OutlierTot) {
  ForEachSelectedLog(m, FileScope(m, FileNo, StemNo), Spcs, StmType, Operator, [&](const TXXFileID &, const TXXStm &, const TXXLog &log) {
    ForEachValue(log, Dim, CtrlType, [&](double R, double, Single D) { Offer(R, D); });
  });
  Finish();
}

TDifferenceCounts::TDifferenceCounts(Single OutlierTot) : outlierTot_(OutlierTot) {}

void TDifferenceCounts::Offer(double R, Single D) {
  // Every value that some reference range can count: the widest range a caller can pass.
  if (!Accepted(R, D, 0, std::numeric_limits<Integer>::max(), outlierTot_))
    return;
  if (counting_) {
    if (CountInTable(R, D))
      return;
    StopCounting();
  }
  values_.emplace_back(R, D);
  if (values_.size() == kCountFrom && mayCount_)
    mayCount_ = StartCounting();
}

// Counts a whole-number value in the table, growing it by rows; false for a value it cannot hold.
bool TDifferenceCounts::CountInTable(double R, Single D) {
  const std::size_t cols = 2 * static_cast<std::size_t>(limit_) + 2;
  if (!IsWhole(R) || !IsWhole(D) || !(R < static_cast<double>(kMaxCells) / static_cast<double>(cols)))
    return false;
  const std::size_t row = static_cast<std::size_t>(R);
  if ((row + 1) * cols > cumulative_.size())
    cumulative_.resize((row + 1) * cols, 0);
  // Column j holds the differences d = j - 1 - limit, so that the sums below give D < j - limit.
  ++cumulative_[row * cols + static_cast<std::size_t>(static_cast<Integer>(D) + limit_) + 1];
  maxRef_ = std::max(maxRef_, static_cast<Integer>(row));
  ++counted_;
  return true;
}

bool TDifferenceCounts::StartCounting() {
  // Every accepted difference lies within the limit, so the table's columns are known at once.
  if (!(outlierTot_ >= 0 && outlierTot_ <= kMaxCountedLimit))
    return false;
  limit_ = static_cast<Integer>(std::floor(outlierTot_));
  const double rows = static_cast<double>(kMaxCells) / (2 * static_cast<double>(limit_) + 2);
  if (!std::all_of(values_.begin(), values_.end(),
                   [rows](const auto &v) { return IsWhole(v.first) && IsWhole(v.second) && v.first < rows; }))
    return false;
  counting_ = true;
  for (const auto &[R, D] : values_)
    CountInTable(R, D);
  values_.clear();
  return true;
}

void TDifferenceCounts::StopCounting() {
  const std::size_t cols = 2 * static_cast<std::size_t>(limit_) + 2;
  for (std::size_t cell = 0; cell < cumulative_.size(); ++cell)
    for (Integer n = 0; n < cumulative_[cell]; ++n)
      values_.emplace_back(static_cast<double>(cell / cols),
                           static_cast<Single>(static_cast<Integer>(cell % cols) - 1 - limit_));
  cumulative_.clear();
  cumulative_.shrink_to_fit();
  counting_ = mayCount_ = false;
  counted_ = maxRef_ = limit_ = 0;
}

void TDifferenceCounts::Finish() {
  finished_ = true;
  if (counting_) {
    const std::size_t cols = 2 * static_cast<std::size_t>(limit_) + 2;
    const double cells = static_cast<double>(maxRef_ + 1) * static_cast<double>(cols);
    if (cells <= kCellsPerValue * counted_) {
      whole_ = true;
      cumulative_.resize((static_cast<std::size_t>(maxRef_) + 1) * cols);
      Cumulate();
      return;
    }
    StopCounting();
  }
  double maxRef = 0, maxDiff = 0;
  bool whole = true;
  for (const auto &[R, D] : values_) {
    whole = whole && IsWhole(R) && IsWhole(D);
    maxRef = std::max(maxRef, R);
    maxDiff = std::max(maxDiff, std::fabs(static_cast<double>(D)));
  }
  const double cells = (maxRef + 1) * (2 * maxDiff + 2);
  // The table pays when it is not much larger than the values it counts; a few values (one stem,
  // one file) are counted faster from the sorted list.
  if (whole && cells <= static_cast<double>(kMaxCells) && cells <= kCellsPerValue * static_cast<double>(values_.size())) {
    whole_ = true;
    maxRef_ = static_cast<Integer>(maxRef);
    limit_ = static_cast<Integer>(maxDiff);
    // Row r, column j: the values with R <= r and D < j - limit.
    const std::size_t cols = 2 * static_cast<std::size_t>(limit_) + 2;
    cumulative_.assign((static_cast<std::size_t>(maxRef_) + 1) * cols, 0);
    for (const auto &[R, D] : values_)
      ++cumulative_[static_cast<std::size_t>(R) * cols + static_cast<std::size_t>(static_cast<Integer>(D) + limit_) + 1];
    Cumulate();
    values_.clear();
    values_.shrink_to_fit();
    return;
  }
  // The ranges asked for have whole bounds, and lo < R <= hi holds for whole lo and hi exactly when
  // it holds for ceil(R): the values need only be in the order of ceil(R). Where those are not
  // many more than the values, they are put in that order by counting instead of sorting.
  if (maxRef <= static_cast<double>(kMaxCells) && maxRef <= kCellsPerValue * static_cast<double>(values_.size())) {
    const auto key = [](double R) { return static_cast<std::size_t>(std::ceil(R)); };
    std::vector<std::size_t> next(key(maxRef) + 2, 0);
    for (const auto &v : values_)
      ++next[key(v.first) + 1];
    for (std::size_t k = 1; k < next.size(); ++k)
      next[k] += next[k - 1];
    std::vector<std::pair<double, Single>> ordered(values_.size());
    for (const auto &v : values_)
      ordered[next[key(v.first)]++] = v;
    values_.swap(ordered);
    return;
  }
  std::sort(values_.begin(), values_.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
}

void TDifferenceCounts::Cumulate() {
  const std::size_t cols = 2 * static_cast<std::size_t>(limit_) + 2;
  for (std::size_t r = 0; r <= static_cast<std::size_t>(maxRef_); ++r)
    for (std::size_t j = 0; j < cols; ++j) {
      Integer &cell = cumulative_[r * cols + j];
      if (j > 0)
        cell += cumulative_[r * cols + j - 1];
      if (r > 0)
        cell += cumulative_[(r - 1) * cols + j] - (j > 0 ? cumulative_[(r - 1) * cols + j - 1] : 0);
    }
}

Integer TDifferenceCounts::Count(Single bandLow, Single bandHigh, Integer lo, Integer hi) {
  if (!finished_)
    Finish();
  if (!(bandLow <= bandHigh) || hi <= lo)
    return 0;
  if (whole_)
    return WholeCount(bandLow, bandHigh, lo, hi);
  const auto byRef = [](double bound, const std::pair<double, Single> &v) { return bound < v.first; };
  const std::size_t first = static_cast<std::size_t>(std::upper_bound(values_.begin(), values_.end(), lo, byRef) - values_.begin());
  const std::size_t last = static_cast<std::size_t>(std::upper_bound(values_.begin(), values_.end(), hi, byRef) - values_.begin());
  // A range asked for once (each class of the best fit) is counted in one pass; a range asked for
  // again (the bands of the best interval) sorts its differences once and counts them by search.
  if (first != rangeFirst_ || last != rangeLast_) {
    rangeFirst_ = first;
    rangeLast_ = last;
    rangeSorted_ = false;
    Integer n = 0;
    for (std::size_t i = first; i < last; ++i)
      if (bandLow <= values_[i].second && values_[i].second <= bandHigh)
        ++n;
    return n;
  }
  if (!rangeSorted_) {
    rangeSorted_ = true;
    rangeDiffs_.clear();
    for (std::size_t i = first; i < last; ++i)
      rangeDiffs_.push_back(values_[i].second);
    std::sort(rangeDiffs_.begin(), rangeDiffs_.end());
  }
  const auto from = std::lower_bound(rangeDiffs_.begin(), rangeDiffs_.end(), bandLow);
  const auto to = std::upper_bound(rangeDiffs_.begin(), rangeDiffs_.end(), bandHigh);
  return static_cast<Integer>(to - from);
}

Integer TDifferenceCounts::WholeCount(Single bandLow, Single bandHigh, Integer lo, Integer hi) const {
  const std::int64_t cols = 2 * static_cast<std::int64_t>(limit_) + 2;
  // The values with R <= r and D < j - limit; a row below 0 holds none.
  const auto at = [&](std::int64_t r, std::int64_t j) -> std::int64_t {
    return r < 0 ? 0 : cumulative_[static_cast<std::size_t>(r * cols + j)];
  };
  const auto row = [&](Integer bound) { return std::min<std::int64_t>(bound, maxRef_); };
  // The column of the first whole difference d >= v.
  const auto column = [&](double v) {
    return static_cast<std::int64_t>(std::clamp(std::ceil(v) + limit_, 0.0, static_cast<double>(cols - 1)));
  };
  const std::int64_t rl = row(lo), rh = row(hi);
  const std::int64_t jl = column(bandLow), jh = column(std::floor(static_cast<double>(bandHigh)) + 1);
  return static_cast<Integer>(at(rh, jh) - at(rh, jl) - at(rl, jh) + at(rl, jl));
}
