// Deviation by class: the differences between two measurers related to the size of what was
// measured, per class of the reference (mean, median, or a least-squares line), into
// ClassResult; and the comparison of operator-selected with random stems per class.
#pragma once
#include "core/FileTable.h"

#include <memory>
#include <string>
#include <vector>

// Rebuilds ClassResult: the class table from IntervalStart in steps of IntervalLen up to 2300,
// then per class the value of Method: 0 regression y = k + l*x, 10 regression through the origin,
// 1 class mean, 2 class median (other codes: the table only). The regressions use classes of 5
// from 0 and set the caller's IntervalLen to 5. An observation counts when |y| <= OutlierInt.
void CalcClassDeviation(TMainKtrFun &m, Integer OutlierInt, Integer &IntervalLen, Integer IntervalStart, Integer Dim,
                        Integer Spcs, Integer StmType, Integer CtrlType, const std::string &Operator, Integer Method);

// Mean absolute difference of the diameter class values (Method 1 mean, 2 median) between
// operator-selected and random stems over the classes (table up to 2000) where both have at
// least 5 observations; 99 when no class qualifies. Leaves ClassResult with the class table and
// zero class values.
Single CalcClassDeviationAlarm(TMainKtrFun &m, Integer OutlierInt, Integer &IntervalLen, Integer IntervalStart,
                               Integer Spcs, Integer CtrlType, const std::string &Operator, Integer Method);

// The settings of one class deviation asked of a TClassDeviationGathering, and its result: Result is
// rebuilt as CalcClassDeviation rebuilds ClassResult, and IntervalLen changes as there.
struct TClassDeviationAsk {
  bool Asked = false;
  Integer OutlierInt = 0, IntervalLen = 0, IntervalStart = 0, Method = 0;
  TInterval Result;
};

// The settings of the comparison of operator-selected with random stems asked of
// a TClassDeviationGathering, and its Value as CalcClassDeviationAlarm gives it.
struct TClassAlarmAsk {
  bool Asked = false;
  Integer OutlierInt = 0, IntervalLen = 0, IntervalStart = 0, Method = 0;
  Single Value = 99;
};

// What CalcClassDeviationAlarm and CalcClassDeviation for each dimension d (0, 1, 2) with dims[d]'s
// settings give, gathered in a walk that also gathers other values of the same logs
// (TSelectionStatistics::Classes): the class deviations on the stem type StmType, the alarm on
// stem types 1 and 2; only what is Asked is computed and ClassResult stays as it is. One walk
// instead of four matters where the selection is larger than the processor's cache. The walk
// offers AddLog every log of every stem taken with the species and operator asked, of every file
// and stem type, in scan order; the gathering picks the stem types itself. Finish writes
// alarm.Value and each asked dims[d].Result; both must outlive the gathering.
class TClassDeviationGathering {
public:
  TClassDeviationGathering(Integer StmType, Integer CtrlType, TClassAlarmAsk &alarm, TClassDeviationAsk (&dims)[3]);
  ~TClassDeviationGathering();
  TClassDeviationGathering(const TClassDeviationGathering &) = delete;
  TClassDeviationGathering &operator=(const TClassDeviationGathering &) = delete;

  // False when nothing asked reads the logs: the walk can leave the gathering out.
  bool Gathers() const;
  void AddLog(const TXXStm &stm, const TXXLog &log);
  // Writes the results; only the first call does.
  void Finish();

private:
  struct TState;
  std::unique_ptr<TState> s_;
  bool finished_ = false;
};

// The class median: the middle value, or the mean of the two middle values, of the values in the
// order SortSingles gives them (0 for no value). Sorts the values.
Single ClassMedian(std::vector<Single> &values);

// Sorts Values[0 .. High] ascending, keeping equal values in their order; a value that does not
// compare as a number (NaN) stays where it is and nothing moves past it.
void SortSingles(std::vector<Single> &Values, Integer High);
