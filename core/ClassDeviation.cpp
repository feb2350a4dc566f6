// Deviation by class: differences between two measurers by the size of what was measured.
#include "core/ClassDeviation.h"

#include "core/AnalysisWalk.h"
#include "core/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <optional>

using namespace analysis_detail;

namespace {

// Largest class table built: a start far below 0 with a small length must not exhaust memory.
constexpr std::size_t kMaxClassEntries = 1000000;
// Largest table of counts per class and difference for the counted median.
constexpr std::int64_t kMaxCountedCells = std::int64_t(1) << 22;

bool IsRegression(Integer Method) { return Method == 0 || Method == 10; }

// The class table from the start in steps of the length until the start passes `limit`; the
// per-class values start at 0. The regressions always use classes of 5 from 0. A length below
// 1 gives the first entry only, so no class is evaluated.
void BuildClassTable(TInterval &ci, Integer &IntervalLen, Integer IntervalStart, Integer Method, std::int64_t limit) {
  ci.Classes.clear();
  ci.n = 0;
  std::int64_t start = IntervalStart;
  if (IsRegression(Method)) {
    IntervalLen = 5;
    start = 0;
  }
  const std::int64_t len = IntervalLen;
  do {
    ci.Classes.push_back(static_cast<Integer>(start));
    start += len;
  } while (len >= 1 && start <= limit && ci.Classes.size() < kMaxClassEntries);
  ci.MeanDiff.assign(ci.Classes.size(), 0);
  ci.MeanN.assign(ci.Classes.size(), 0);
}

// Number of classes a step method evaluates: all but the last two entries of the table.
std::size_t EvaluatedClasses(const TInterval &ci) { return ci.Classes.size() >= 2 ? ci.Classes.size() - 2 : 0; }

// Finds the class of a value: index c with Classes[c] <= x < Classes[c + 1], or -1 when x lies in
// none (the last entry starts no class). Where the values are whole numbers (diameters, lengths:
// `whole`), they look their class up in a table over the classes' span when that stays small.
// Other values: the starts are equally spaced (Classes[c] = Classes[0] + c * length, exact in
// doubles), so the quotient finds the class; the exact comparisons settle a quotient rounded
// across a class start.
class TClassIndex {
public:
  TClassIndex(const std::vector<Integer> &classes, bool whole)
      : last_(static_cast<std::int64_t>(classes.size()) - 1), classes0_(classes.empty() ? 0 : classes[0]),
        first_(static_cast<double>(classes0_)), end_(first_) {
    if (last_ < 1)
      return;
    step_ = static_cast<double>(classes[1]) - classes[0];
    inverseStep_ = 1 / step_;
    end_ = Start(last_);
    // The table holds only whole numbers that are exactly 32-bit values too (the classes end at
    // 2300 at most, so this always holds where the table is small enough).
    if (whole && end_ - first_ <= kMaxLookup && first_ >= -kExactWhole && end_ <= kExactWhole) {
      lookup_.resize(static_cast<std::size_t>(end_ - first_));
      for (std::int64_t c = 0; c < last_; ++c)
        for (std::int64_t v = classes[static_cast<std::size_t>(c)]; v < classes[static_cast<std::size_t>(c) + 1]; ++v)
          lookup_[static_cast<std::size_t>(v - classes0_)] = static_cast<std::uint32_t>(c);
    }
  }

  std::int64_t Of(Single x) const {
    const double v = x;
    // Without a class the end is the first start, so that no value lies in between.
    if (!(v >= first_) || !(v < end_))
      return -1;
    if (!lookup_.empty()) {
      const std::int64_t whole = static_cast<std::int64_t>(v); // v lies between two 32-bit integers
      if (static_cast<double>(whole) == v && static_cast<std::uint64_t>(whole - classes0_) < lookup_.size())
        return lookup_[static_cast<std::size_t>(whole - classes0_)];
    }
    std::int64_t c = std::min(static_cast<std::int64_t>((v - first_) * inverseStep_), last_ - 1);
    while (c > 0 && v < Start(c))
      --c;
    while (c + 1 < last_ && v >= Start(c + 1))
      ++c;
    return c;
  }

  // The class of an observation by its reference R as the walk gives it, a whole number where the
  // index was built for whole numbers: the same class as Of(x) for its 32-bit value x. Every whole
  // number the table holds is its own 32-bit value, so R finds its class there without a conversion.
  std::int64_t OfReference(double R) const {
    if (!lookup_.empty() && R >= first_ && R < end_)
      return lookup_[static_cast<std::size_t>(static_cast<std::int64_t>(R) - classes0_)];
    return Of(static_cast<Single>(R));
  }

private:
  static constexpr double kMaxLookup = 1 << 16;
  static constexpr double kExactWhole = 1 << 24; // every whole number up to this size is a 32-bit value
  double Start(std::int64_t c) const { return first_ + static_cast<double>(c) * step_; }
  std::int64_t last_, classes0_;
  double first_, end_, step_ = 1, inverseStep_ = 1;
  std::vector<std::uint32_t> lookup_; // class of each whole number from Classes[0] on
};

// An observation counts when its difference is within the outlier limit, the limit included.
bool WithinLimit(Single y, Integer OutlierInt) {
  return std::fabs(static_cast<double>(y)) <= static_cast<double>(OutlierInt);
}

// Every file of the table, each file's stems tested on their own.
TWalkScope EveryFile(const TMainKtrFun &m) {
  TWalkScope w = FileScope(m, 0);
  w.testFile = false;
  return w;
}

// The observations of one log for one dimension: forEach(f) calls f(R, y) for each, R the
// reference as the log gives it (the observation's x is its 32-bit value), y the difference.
// `Gatherer` names what takes them: each gets a closure of its own type, so that each routine's
// loop over the points is compiled into that routine instead of one copy being called from all.
template <class Gatherer> auto Observations(const TXXLog &log, Integer Dim, Integer CtrlType) {
  return [&log, Dim, CtrlType](auto &&f) {
    ForEachValue(log, Dim, CtrlType, [&](double R, double, Single D) { f(R, D); });
  };
}

// Calls onLog(stem, log, forEach) for every log of the walk, in scan order; forEach gives the
// log's observations (see Observations).
template <class OnLog>
void ForEachObservationByLog(TMainKtrFun &m, Integer Dim, Integer Spcs, Integer StmType, Integer CtrlType,
                             const std::string &Operator, OnLog &&onLog) {
  if (Dim < 0 || Dim > 2)
    return;
  ForEachSelectedLog(m, EveryFile(m), Spcs, StmType, Operator, [&](const TXXFileID &, const TXXStm &stm, const TXXLog &log) {
    onLog(stm, log, Observations<OnLog>(log, Dim, CtrlType));
  });
}

// The median of `count` whole-number differences from their counts: counts[v] is how often the
// difference v - outlier occurred. The same value as the middle of the sorted list.
Single CountedMedian(const Integer *counts, std::int64_t span, Integer outlier, Integer count) {
  const auto valueAt = [&](Integer position) {
    Integer seen = 0;
    for (std::int64_t v = 0; v < span; ++v) {
      seen += counts[v];
      if (seen > position)
        return static_cast<Single>(v - outlier);
    }
    return Single(0);
  };
  const Integer m = (count + 1) / 2 - 1;
  const Integer m2 = count % 2 == 1 ? m : m + 1;
  return static_cast<Single>((static_cast<Extended>(valueAt(m2)) + valueAt(m)) / 2);
}

// The class values of the step methods, 1 (class mean) and 2 (class median), fed with the
// observations in scan order; each class adds its differences in that order. Whole-number
// differences (diameters, lengths) are counted per value for the median when the table of counts
// stays small; otherwise they are listed and sorted.
class TStepClasses {
public:
  TStepClasses(const TInterval &ci, Integer OutlierInt, Integer Dim, Integer Method)
      : classOf_(ci.Classes, Dim != 2), evaluated_(EvaluatedClasses(ci)), outlier_(OutlierInt), method_(Method),
        span_(2 * static_cast<std::int64_t>(OutlierInt) + 1) {
    counted_ = Method == 2 && (Dim == 0 || Dim == 1) && OutlierInt >= 0 &&
               span_ * static_cast<std::int64_t>(evaluated_) <= kMaxCountedCells;
    counts_.assign(evaluated_, 0);
    sums_.assign(Method == 1 ? evaluated_ : 0, 0);
    valueCounts_.assign(counted_ ? static_cast<std::size_t>(span_) * evaluated_ : 0, 0);
    lists_.resize(Method == 2 && !counted_ ? evaluated_ : 0);
  }

  // Adds the observations of one log; forEach(f) calls f(R, y) for each. The kind of class value
  // is chosen once per log and the settings are read into locals: as far as the compiler knows,
  // the counts written at each observation could be the settings themselves.
  template <class ForEach> void AddLog(ForEach &&forEach) {
    const Integer outlier = outlier_;
    const std::uint64_t evaluated = evaluated_;
    // The evaluated class of an observation within the limit, otherwise -1.
    const auto classOf = [&](double R, Single y) -> std::int64_t {
      if (!WithinLimit(y, outlier))
        return -1;
      const std::int64_t c = classOf_.OfReference(R);
      return static_cast<std::uint64_t>(c) < evaluated ? c : -1;
    };
    if (counted_) {
      // The medians' class counts follow from their values once the walk is done.
      Integer *cells = valueCounts_.data();
      const std::size_t span = static_cast<std::size_t>(span_);
      forEach([&](double R, Single y) {
        const std::int64_t c = classOf(R, y);
        if (c >= 0)
          ++cells[static_cast<std::size_t>(c) * span + static_cast<std::size_t>(static_cast<std::int64_t>(y) + outlier)];
      });
    } else if (method_ == 1) {
      // The sum and count of the class met last stay in registers while the next observations
      // fall in it too, as a log's points mostly do, and go back to the class when another comes:
      // each class still adds its differences in scan order.
      Integer *counts = counts_.data();
      Single *sums = sums_.data();
      std::int64_t current = -1;
      Single sum = 0;
      Integer count = 0;
      forEach([&](double R, Single y) {
        const std::int64_t c = classOf(R, y);
        if (c < 0)
          return;
        if (c != current) {
          if (current >= 0) {
            sums[current] = sum;
            counts[current] = count;
          }
          current = c;
          sum = sums[c];
          count = counts[c];
        }
        AddTo(sum, y);
        ++count;
      });
      if (current >= 0) {
        sums[current] = sum;
        counts[current] = count;
      }
    } else {
      forEach([&](double R, Single y) {
        const std::int64_t c = classOf(R, y);
        if (c >= 0)
          lists_[static_cast<std::size_t>(c)].push_back(y);
      });
    }
  }

  // MeanN and MeanDiff of the evaluated classes.
  void Write(TInterval &ci) {
    for (std::size_t k = 0; k < evaluated_; ++k) {
      const Integer *values = counted_ ? &valueCounts_[k * static_cast<std::size_t>(span_)] : nullptr;
      if (counted_)
        counts_[k] = std::accumulate(values, values + span_, Integer(0));
      else if (method_ != 1)
        counts_[k] = static_cast<Integer>(lists_[k].size());
      ci.MeanN[k] = counts_[k];
      if (counts_[k] == 0)
        continue;
      if (method_ == 1)
        ci.MeanDiff[k] = static_cast<Single>(static_cast<Extended>(sums_[k]) / counts_[k]);
      else if (counted_)
        ci.MeanDiff[k] = CountedMedian(values, span_, outlier_, counts_[k]);
      else
        ci.MeanDiff[k] = ClassMedian(lists_[k]);
    }
  }

private:
  TClassIndex classOf_;
  std::size_t evaluated_;
  Integer outlier_, method_;
  std::int64_t span_;
  bool counted_ = false;
  std::vector<Integer> counts_;
  std::vector<Single> sums_;
  std::vector<Integer> valueCounts_;
  std::vector<std::vector<Single>> lists_;
};

// The sums of a regression gathered during the walk, copied in and out around each log so that
// they stay in registers over its points.
struct TRegressionSums {
  Single sumX = 0, sumY = 0, sxy = 0, sxx = 0;
  Integer cnt = 0, fitted = 0;
};

// Least-squares line over the observations with x > 0 within the limit: method 0 with intercept,
// method 10 through the origin. MeanN counts the fitted observations per class of 5, straight into
// the class table given. The line through the origin sums its products during the walk; the line
// with intercept needs the means first, so the walk keeps the observations its second pass takes,
// in scan order, in `kept`.
class TRegressionClasses {
public:
  TRegressionClasses(TInterval &ci, Integer OutlierInt, Integer Dim, Integer Method, std::vector<Single> &kept)
      : ci_(ci), classOf_(ci.Classes, Dim != 2), kept_(kept), outlier_(OutlierInt), method_(Method),
        volume_(Dim == 2) {
    kept_.clear();
  }

  // Adds the observations of one log; forEach(f) calls f(R, y) for each.
  template <class ForEach> void AddLog(const TXXLog &log, ForEach &&forEach) {
    TRegressionSums s = sums_;
    const Integer outlier = outlier_;
    const bool throughOrigin = method_ == 10;
    Integer *classCounts = ci_.MeanN.data();
    std::vector<Single> &kept = kept_;
    // The volume's fit also needs the machine's volume, whatever the comparison.
    const bool fit = !volume_ || log.MchVol > 0;
    forEach([&](double R, Single y) {
      const Single x = static_cast<Single>(R);
      if (!(x > 0) || !WithinLimit(y, outlier))
        return;
      AddTo(s.sumY, y);
      AddTo(s.sumX, x);
      ++s.cnt;
      const std::int64_t c = classOf_.OfReference(R);
      if (c >= 0)
        ++classCounts[c];
      if (!fit)
        return;
      ++s.fitted;
      if (throughOrigin) {
        AddTo(s.sxy, static_cast<Extended>(x) * y);
        AddTo(s.sxx, static_cast<Extended>(x) * x);
      } else {
        kept.push_back(x);
        kept.push_back(y);
      }
    });
    sums_ = s;
  }

  // The line, n and the class values of the evaluated classes.
  void Write() {
    TInterval &ci = ci_;
    const Integer cnt = sums_.cnt;
    const Single sumX = sums_.sumX, sumY = sums_.sumY;
    Single sxy = sums_.sxy, sxx = sums_.sxx;
    if (method_ != 10) {
      const Extended mx = cnt > 0 ? static_cast<Extended>(sumX) / cnt : 0;
      const Extended my = cnt > 0 ? static_cast<Extended>(sumY) / cnt : 0;
      for (std::size_t i = 0; i < kept_.size(); i += 2) {
        const Extended dx = kept_[i] - mx, dy = kept_[i + 1] - my;
        AddTo(sxy, dx * dy);
        AddTo(sxx, dx * dx);
      }
    }
    ci.n = sums_.fitted;
    ci.k = 0;
    ci.l = 0;
    if (sxx > 0) {
      ci.l = static_cast<Single>(static_cast<Extended>(sxy) / sxx);
      if (method_ == 0)
        ci.k = static_cast<Single>(static_cast<Extended>(sumY) / cnt - static_cast<Extended>(ci.l) * sumX / cnt);
    }
    for (std::size_t c = 0; c < EvaluatedClasses(ci); ++c)
      ci.MeanDiff[c] = static_cast<Single>(static_cast<Extended>(ci.Classes[c]) * ci.l + ci.k);
  }

private:
  TInterval &ci_;
  const TClassIndex classOf_;
  std::vector<Single> &kept_;
  TRegressionSums sums_;
  Integer outlier_, method_;
  bool volume_;
};

// The class values of one dimension by its method, for a walk shared with other dimensions: a step
// method, a regression, or nothing to gather (other codes leave the table only).
class TDimensionClasses {
public:
  // Starts on the table `ci` (built for the method), for the regressions keeping in `kept`.
  void Start(TInterval &ci, Integer OutlierInt, Integer Dim, Integer Method, std::vector<Single> &kept) {
    if (Method == 1 || Method == 2)
      step_.emplace(ci, OutlierInt, Dim, Method);
    else if (IsRegression(Method))
      line_.emplace(ci, OutlierInt, Dim, Method, kept);
  }
  bool Gathers() const { return step_ || line_; }
  template <class ForEach> void AddLog(const TXXLog &log, ForEach &&forEach) {
    if (step_)
      step_->AddLog(forEach);
    else if (line_)
      line_->AddLog(log, forEach);
  }
  void Write(TInterval &ci) {
    if (step_)
      step_->Write(ci);
    else if (line_)
      line_->Write();
  }

private:
  std::optional<TStepClasses> step_;
  std::optional<TRegressionClasses> line_;
};

// The alarm's class values of the diameters per stem type (1 operator-selected, 2 random), both
// gathered in one walk; each type's classes are those its own run would give. Only the step
// methods gather.
class TAlarmClasses {
public:
  TAlarmClasses(const TInterval &ci, Integer OutlierInt, Integer Method) {
    if (Method == 1 || Method == 2)
      for (int t = 0; t < 2; ++t)
        byType_.emplace_back(ci, OutlierInt, 0, Method);
  }
  bool Gathers() const { return !byType_.empty(); }
  // Adds the diameter observations of a log of the stem; forEach(f) calls f(R, y) for each.
  template <class ForEach> void AddLog(const TXXStm &stm, ForEach &&forEach) {
    if (!byType_.empty() && (stm.StmType == 1 || stm.StmType == 2))
      byType_[static_cast<std::size_t>(stm.StmType - 1)].AddLog(forEach);
  }

  // The mean absolute difference of the two types' class values over the classes where both have
  // at least 5 observations; 99 when none has. The table `ci` serves the types' values in turn
  // and is left with zero class values. As many classes as the table has, so that none is left out.
  Single Value(TInterval &ci) {
    const std::size_t evaluated = EvaluatedClasses(ci);
    std::vector<Single> mean[2] = {std::vector<Single>(evaluated, 0), std::vector<Single>(evaluated, 0)};
    std::vector<Integer> count[2] = {std::vector<Integer>(evaluated, 0), std::vector<Integer>(evaluated, 0)};
    for (std::size_t t = 0; t < byType_.size(); ++t) {
      byType_[t].Write(ci);
      for (std::size_t c = 0; c < evaluated; ++c) {
        mean[t][c] = ci.MeanDiff[c];
        count[t][c] = ci.MeanN[c];
        ci.MeanDiff[c] = 0;
        ci.MeanN[c] = 0;
      }
    }
    Single sum = 0;
    Integer used = 0;
    for (std::size_t c = 0; c < evaluated; ++c)
      if (count[0][c] > 4 && count[1][c] > 4) {
        AddTo(sum, std::fabs(static_cast<Extended>(mean[1][c]) - mean[0][c]));
        ++used;
      }
    return used > 0 ? static_cast<Single>(static_cast<Extended>(sum) / used) : 99;
  }

private:
  std::vector<TStepClasses> byType_;
};

} // namespace

void CalcClassDeviation(TMainKtrFun &m, Integer OutlierInt, Integer &IntervalLen, Integer IntervalStart, Integer Dim,
                        Integer Spcs, Integer StmType, Integer CtrlType, const std::string &Operator, Integer Method) {
  TInterval &ci = m.ClassResult;
  BuildClassTable(ci, IntervalLen, IntervalStart, Method, 2300);
  // Each kind of gathering walks on its own, so that nothing is decided per log.
  if (Method == 1 || Method == 2) {
    TStepClasses classes(ci, OutlierInt, Dim, Method);
    ForEachObservationByLog(m, Dim, Spcs, StmType, CtrlType, Operator,
                            [&](const TXXStm &, const TXXLog &, auto &&forEach) { classes.AddLog(forEach); });
    classes.Write(ci);
  } else if (IsRegression(Method)) {
    TRegressionClasses line(ci, OutlierInt, Dim, Method, m.AnalysisScratch);
    ForEachObservationByLog(m, Dim, Spcs, StmType, CtrlType, Operator,
                            [&](const TXXStm &, const TXXLog &log, auto &&forEach) { line.AddLog(log, forEach); });
    line.Write();
  }
}

Single CalcClassDeviationAlarm(TMainKtrFun &m, Integer OutlierInt, Integer &IntervalLen, Integer IntervalStart,
                               Integer Spcs, Integer CtrlType, const std::string &Operator, Integer Method) {
  TInterval &ci = m.ClassResult;
  BuildClassTable(ci, IntervalLen, IntervalStart, Method, 2000);
  TAlarmClasses classes(ci, OutlierInt, Method);
  if (classes.Gathers())
    ForEachObservationByLog(m, 0, Spcs, 0, CtrlType, Operator,
                            [&](const TXXStm &stm, const TXXLog &, auto &&forEach) { classes.AddLog(stm, forEach); });
  return classes.Value(ci);
}

// What the gathering keeps, apart from the walk that feeds it.
struct TClassDeviationGathering::TState {
  TState(Integer stmType, Integer ctrlType, TClassAlarmAsk &alarmAsk, TClassDeviationAsk (&dimsAsked)[3])
      : StmType(stmType), CtrlType(ctrlType), Alarm(alarmAsk), Dims(dimsAsked) {
    if (Alarm.Asked) {
      BuildClassTable(AlarmTable, Alarm.IntervalLen, Alarm.IntervalStart, Alarm.Method, 2000);
      AlarmClasses.emplace(AlarmTable, Alarm.OutlierInt, Alarm.Method);
    }
    for (Integer d = 0; d < 3; ++d) {
      TClassDeviationAsk &a = Dims[d];
      if (!a.Asked)
        continue;
      BuildClassTable(a.Result, a.IntervalLen, a.IntervalStart, a.Method, 2300);
      Classes[d].Start(a.Result, a.OutlierInt, d, a.Method, Kept[d]);
      AnyDim = AnyDim || Classes[d].Gathers();
    }
    AnyAlarm = AlarmClasses && AlarmClasses->Gathers();
  }

  void AddLog(const TXXStm &stm, const TXXLog &log) {
    if (AnyAlarm)
      AlarmClasses->AddLog(stm, Observations<TAlarmClasses>(log, 0, CtrlType));
    if (StmType != 0 && StmType != stm.StmType)
      return;
    for (Integer d = 0; d < 3; ++d)
      Classes[d].AddLog(log, Observations<TDimensionClasses>(log, d, CtrlType));
  }

  void Finish() {
    if (AlarmClasses)
      Alarm.Value = AlarmClasses->Value(AlarmTable);
    for (Integer d = 0; d < 3; ++d)
      if (Dims[d].Asked)
        Classes[d].Write(Dims[d].Result);
  }

  Integer StmType, CtrlType;
  TClassAlarmAsk &Alarm;
  TClassDeviationAsk (&Dims)[3];
  TInterval AlarmTable;
  std::optional<TAlarmClasses> AlarmClasses;
  std::vector<Single> Kept[3];
  TDimensionClasses Classes[3];
  bool AnyDim = false, AnyAlarm = false;
};

TClassDeviationGathering::TClassDeviationGathering(Integer StmType, Integer CtrlType, TClassAlarmAsk &alarm,
                                                   TClassDeviationAsk (&dims)[3])
    : s_(std::make_unique<TState>(StmType, CtrlType, alarm, dims)) {}

TClassDeviationGathering::~TClassDeviationGathering() = default;

bool TClassDeviationGathering::Gathers() const { return s_->AnyAlarm || s_->AnyDim; }

void TClassDeviationGathering::AddLog(const TXXStm &stm, const TXXLog &log) { s_->AddLog(stm, log); }

void TClassDeviationGathering::Finish() {
  if (finished_)
    return;
  finished_ = true;
  s_->Finish();
}

Single ClassMedian(std::vector<Single> &list) {
  if (list.empty())
    return 0;
  SortSingles(list, static_cast<Integer>(list.size()) - 1);
  const std::size_t m = (list.size() + 1) / 2 - 1;
  const std::size_t m2 = list.size() % 2 == 1 ? m : m + 1;
  return static_cast<Single>((static_cast<Extended>(list[m2]) + list[m]) / 2);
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
