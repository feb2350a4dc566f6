#include "core/DifferenceCounts.h"

#include "core/AnalysisWalk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace analysis_detail;

namespace {

// Bounds of the table of whole-number counts: differences up to this in size, cells in all.
constexpr Integer kMaxTableLimit = 2048;
constexpr std::size_t kMaxTableCells = std::size_t(1) << 22;

} // namespace

TDifferenceCounts::TDifferenceCounts(TMainKtrFun &m, Integer Dim, Integer Spcs, Integer StmType, Integer CtrlType,
                                     Integer StemNo, Integer FileNo, const std::string &Operator, Single OutlierTot) {
  if (Dim != 2 && OutlierTot >= 0) {
    limit_ = static_cast<Integer>(std::min<Single>(std::floor(OutlierTot), kMaxTableLimit));
    cols_ = 2 * static_cast<std::size_t>(limit_) + 2;
  }
  const std::size_t maxRows = cols_ > 0 ? kMaxTableCells / cols_ : 0;
  // Every value that some reference range can count: the widest range a caller can pass.
  const Integer lo = 0, hi = std::numeric_limits<Integer>::max();
  ForEachSelectedLog(m, FileScope(m, FileNo, StemNo), Spcs, StmType, Operator, [&](const TXXFileID &, const TXXStm &, const TXXLog &log) {
    ForEachValue(log, Dim, CtrlType, [&](double R, double, Single D) {
      if (!Accepted(R, D, lo, hi, OutlierTot))
        return;
      const std::size_t row = static_cast<std::size_t>(R);
      if (limit_ < 0 || row >= maxRows || std::fabs(D) > limit_) {
        list_.emplace_back(R, D);
        return;
      }
      if (row >= rows_) {
        rows_ = row + 1;
        table_.resize(rows_ * cols_, 0);
      }
      ++table_[row * cols_ + static_cast<std::size_t>(static_cast<Integer>(D) + limit_) + 1];
    });
  });
  for (std::size_t r = 0; r < rows_; ++r)
    for (std::size_t j = 0; j < cols_; ++j) {
      Integer &cell = table_[r * cols_ + j];
      if (j > 0)
        cell += table_[r * cols_ + j - 1];
      if (r > 0)
        cell += table_[(r - 1) * cols_ + j] - (j > 0 ? table_[(r - 1) * cols_ + j - 1] : 0);
    }
  std::sort(list_.begin(), list_.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
}

Integer TDifferenceCounts::Count(Single bandLow, Single bandHigh, Integer lo, Integer hi) {
  if (!(bandLow <= bandHigh) || hi <= lo)
    return 0;
  return TableCount(bandLow, bandHigh, lo, hi) + ListCount(bandLow, bandHigh, lo, hi);
}

Integer TDifferenceCounts::TableCount(Single bandLow, Single bandHigh, Integer lo, Integer hi) const {
  if (rows_ == 0)
    return 0;
  // The values with R <= r and D < j - limit; a row below 0 holds none.
  const auto at = [&](std::int64_t r, std::int64_t j) -> std::int64_t {
    return r < 0 ? 0 : table_[static_cast<std::size_t>(r) * cols_ + static_cast<std::size_t>(j)];
  };
  const auto row = [&](Integer bound) { return std::min<std::int64_t>(bound, static_cast<std::int64_t>(rows_) - 1); };
  // The column of the first whole difference d >= v.
  const auto column = [&](double v) {
    return static_cast<std::int64_t>(std::clamp(std::ceil(v) + limit_, 0.0, static_cast<double>(cols_ - 1)));
  };
  const std::int64_t rl = row(lo), rh = row(hi);
  const std::int64_t jl = column(bandLow), jh = column(std::floor(static_cast<double>(bandHigh)) + 1);
  return static_cast<Integer>(at(rh, jh) - at(rh, jl) - at(rl, jh) + at(rl, jl));
}

Integer TDifferenceCounts::ListCount(Single bandLow, Single bandHigh, Integer lo, Integer hi) {
  const auto byRef = [](double bound, const std::pair<double, Single> &v) { return bound < v.first; };
  const auto first = std::upper_bound(list_.begin(), list_.end(), lo, byRef);
  const auto last = std::upper_bound(list_.begin(), list_.end(), hi, byRef);
  const std::size_t from = static_cast<std::size_t>(first - list_.begin()), to = static_cast<std::size_t>(last - list_.begin());
  if (from != rangeFirst_ || to != rangeLast_) {
    rangeFirst_ = from;
    rangeLast_ = to;
    rangeDiffs_.clear();
    for (auto v = first; v != last; ++v)
      rangeDiffs_.push_back(v->second);
    std::sort(rangeDiffs_.begin(), rangeDiffs_.end());
  }
  return static_cast<Integer>(std::upper_bound(rangeDiffs_.begin(), rangeDiffs_.end(), bandHigh) -
                              std::lower_bound(rangeDiffs_.begin(), rangeDiffs_.end(), bandLow));
}
