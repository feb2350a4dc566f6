// The band counts of the result totals from one walk: how many accepted differences lie in a band
// for a range of references, as WriteLogCounter counts them, for as many bands and ranges as the
// caller asks without walking the records again (the best interval alone asks for 201 bands).
#pragma once
#include "core/MainKtrFun.h"

#include <string>
#include <utility>
#include <vector>

class TDifferenceCounts {
public:
  // Walks the selection once with the arguments WriteLogCounter takes after its band and range.
  TDifferenceCounts(TMainKtrFun &m, Integer Dim, Integer Spcs, Integer StmType, Integer CtrlType, Integer StemNo,
                    Integer FileNo, const std::string &Operator, Single OutlierTot);

  // What WriteLogCounter(bandLow, bandHigh, lo, hi, <the walk's arguments>) returns for the table
  // as it was walked: the accepted differences D with bandLow <= D <= bandHigh whose reference R
  // lies in lo < R <= hi. Writes no trace file.
  Integer Count(Single bandLow, Single bandHigh, Integer lo, Integer hi);

private:
  // Whole-number references and differences (diameters, lengths) are counted in a table,
  // cumulative over references 0 .. rows_ - 1 and differences -limit_ .. limit_; once the walk is
  // done, cell (r, j) holds the values with R <= r and D < j - limit_.
  Integer limit_ = -1;
  std::size_t rows_ = 0, cols_ = 0;
  std::vector<Integer> table_;
  Integer TableCount(Single bandLow, Single bandHigh, Integer lo, Integer hi) const;

  // Every other value (volumes, and whole numbers beyond the table) as (reference, difference),
  // sorted by reference; and the sorted differences of the reference range asked for last.
  std::vector<std::pair<double, Single>> list_;
  std::size_t rangeFirst_ = 1, rangeLast_ = 0;
  std::vector<Single> rangeDiffs_;
  Integer ListCount(Single bandLow, Single bandHigh, Integer lo, Integer hi);
};
