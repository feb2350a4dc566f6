// The band counts of the result totals from one walk: how many accepted differences lie in a band
// for a range of references, as WriteLogCounter counts them, for as many bands and ranges as the
// caller asks without walking the records again (the best interval alone asks for 201 bands).
#pragma once
#include "core/FileTable.h"

#include <string>
#include <utility>
#include <vector>

class TDifferenceCounts {
public:
  // Walks the selection once with the arguments WriteLogCounter takes after its band and range.
  TDifferenceCounts(TMainKtrFun &m, Integer Dim, Integer Spcs, Integer StmType, Integer CtrlType, Integer StemNo,
                    Integer FileNo, const std::string &Operator, Single OutlierTot);

  // An empty counter for a walk that gathers more than these counts (TSelectionStatistics): the
  // walk offers it every value (reference R, difference D) of the logs it takes, in scan order.
  explicit TDifferenceCounts(Single OutlierTot);
  // Keeps the value when some reference range can count it: R > 0 and |D| within the limit.
  void Offer(double R, Single D);

  // What WriteLogCounter(bandLow, bandHigh, lo, hi, <the walk's arguments>) returns for the table
  // as it was walked: the accepted differences D with bandLow <= D <= bandHigh whose reference R
  // lies in lo < R <= hi. Writes no trace file.
  Integer Count(Single bandLow, Single bandHigh, Integer lo, Integer hi);

private:
  // Builds the counts from the values offered; runs once, before the first count.
  void Finish();
  // Moves the values listed so far into the table of counts, when they all fit in it.
  bool StartCounting();
  // Lists the values counted so far, for a value the table cannot hold.
  void StopCounting();
  Single outlierTot_ = 0;
  bool finished_ = false;

  // Whole-number references and differences (diameters, lengths): counts in a table, cumulative
  // over references 0 .. maxRef_ (rows) and differences -limit_ .. limit_ (columns). A large
  // walk counts into the table as it goes (counting_), once its first values were all whole, so
  // that its many values are never listed.
  bool whole_ = false, counting_ = false, mayCount_ = true;
  Integer maxRef_ = 0, limit_ = 0, counted_ = 0;
  std::vector<Integer> cumulative_;
  bool CountInTable(double R, Single D);
  // Turns the counts per cell into the cumulative counts.
  void Cumulate();
  Integer WholeCount(Single bandLow, Single bandHigh, Integer lo, Integer hi) const;

  // Otherwise the (reference, difference) pairs in the order of their references (rounded up to
  // whole numbers where they are few), and the sorted differences
  // of the range asked for last, once it is asked for again.
  std::vector<std::pair<double, Single>> values_;
  std::size_t rangeFirst_ = 1, rangeLast_ = 0;
  bool rangeSorted_ = false;
  std::vector<Single> rangeDiffs_;
};
