// Many statistics of one selection from one walk. The result totals, the class table, the file
// rows and the alarm overview each ask for counts, means, spreads and band counts of the same
// files, species, comparison and operator; one walk per statistic reads the records again for each.
// Here every statistic is asked for first, then the selection is walked once and each value fed
// to every statistic that takes it, in scan order; each answer is the single routine's, bit for bit.
#pragma once
#include "core/FileTable.h"
#include "core/Selection.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TClassDeviationGathering;
class TDifferenceCounts;

class TSelectionStatistics {
public:
  // The arguments a walk shares, as the routines of ResultStats.h take them.
  TSelectionStatistics(TMainKtrFun &m, Integer Spcs, Integer CtrlType, Integer StemNo, Integer FileNo,
                       const std::string &Operator);
  ~TSelectionStatistics();
  TSelectionStatistics(const TSelectionStatistics &) = delete;
  TSelectionStatistics &operator=(const TSelectionStatistics &) = delete;

  // Handles of the requests, answered after Gather.
  struct TCount { std::size_t Index; };
  struct TValue { std::size_t Index; };

  // CountSelectedLogs(lo, hi, Dim, StmType, OutlierTot).
  TCount Count(Integer lo, Integer hi, Integer Dim, Integer StmType, Single OutlierTot);
  // WriteLogCounter(bandLow, bandHigh, lo, hi, Dim, StmType, OutlierTot), without its trace: a
  // caller asking for the traced argument set (LogCounterTraced) calls WriteLogCounter instead.
  TCount InBand(Single bandLow, Single bandHigh, Integer lo, Integer hi, Integer Dim, Integer StmType,
                Single OutlierTot);
  // CalcResultBlock1(lo, hi, Dim, StmType, OutlierTot). That routine always walks every file and
  // stem: asked of a walk over one file or stem it throws std::logic_error.
  TValue MeanReference(Integer lo, Integer hi, Integer Dim, Integer StmType, Single OutlierTot);
  // CalcDiameterBlock(lo, hi, mode, StmType, OutlierTot).
  TValue MeanDifference(Integer lo, Integer hi, Integer mode, Integer StmType, Single OutlierTot);
  // CalcDeviationStats(lo, hi, Dim, StmType, OutlierTot).
  TValue Deviation(Integer lo, Integer hi, Integer Dim, Integer StmType, Single OutlierTot);
  // Fills `counts`, an empty counter made with its outlier limit (TDifferenceCounts(OutlierTot)),
  // so that it counts as TDifferenceCounts(Dim, StmType, OutlierTot) with the walk's other
  // arguments does. The counter must outlive the walk and count only after it.
  void Bands(TDifferenceCounts &counts, Integer Dim, Integer StmType);

  // Feeds `classes` every log of every stem taken with the walk's species and operator, of every
  // stem type, in scan order; the caller finishes it after the walk. That walk
  // always takes every file and stem: asked of a walk over one file or stem it throws
  // std::logic_error.
  void Classes(TClassDeviationGathering &classes);

  // The stems the selection takes, known beforehand: per file, in order, the stems and the parts
  // that take each. The walk then reads only these and does not ask StemSelected. Kept by
  // reference until Gather.
  void KnownSelection(const TKnownStems &stems) { known_ = &stems; }
  // Several selections in one walk: the requests and class gatherings asked after ForPart(p) take
  // only the known stems of part p (0 .. 31); those asked before any ForPart take every stem.
  // Each answer is the one a walk over part p's stems alone gives.
  void ForPart(int part);

  // Walks the selection once for every request asked so far. Requests asked later, or answers
  // read before, throw std::logic_error.
  void Gather();

  Integer operator[](TCount r) const;
  Single operator[](TValue r) const;

private:
  enum class TKind : int;
  struct TRequest;
  TRequest &Add(TKind kind, Integer lo, Integer hi, Integer mode, Integer StmType, Single OutlierTot);
  const TRequest &Answered(std::size_t index) const;

  TMainKtrFun &m_;
  Integer spcs_, ctrlType_, stemNo_, fileNo_;
  std::string operator_;
  std::vector<std::unique_ptr<TRequest>> requests_;
  struct TClassesAsked {
    TClassDeviationGathering *Gathering;
    std::uint32_t Parts;
  };
  std::vector<TClassesAsked> classes_;
  const TKnownStems *known_ = nullptr;
  std::uint32_t parts_ = ~std::uint32_t{0}; // the parts a request asked now takes
  bool gathered_ = false;
};
