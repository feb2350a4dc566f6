// Deviation by class: the differences between two measurers related to the size of what was
// measured, per class of the reference (mean, median, or a least-squares line), into
// ClassResult; and the comparison of operator-selected with random stems per class.
#pragma once
#include "core/MainKtrFun.h"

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

// The class median: the middle value, or the mean of the two middle values, of the values in the
// order SortSingles gives them (0 for no value). Sorts the values.
Single ClassMedian(std::vector<Single> &values);

// Sorts Values[0 .. High] ascending, keeping equal values in their order; a value that does not
// compare as a number (NaN) stays where it is and nothing moves past it.
void SortSingles(std::vector<Single> &Values, Integer High);
