// State of one call of ShowResults that its steps share: the inputs as numbers, the stem filter
// every pass applies, and the counters the data rows and the difference chart leave for the
// totals.
#pragma once
#include "analysis/ShowResults.h"
#include "core/AnalysisWalk.h"
#include "core/DifferenceCounts.h"
#include "core/Selection.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What tells the volume rows of two copies of a log apart: the cells of columns 11, 12, 13, 8,
// 29 and 31 as numbers and text (an unset stem number is an empty cell, held as 0), and whether
// column 50 reads "0".
struct TVolumeRowKey {
  std::int64_t StmNo1 = 0, StmNo2 = 0, StmNo3 = 0;
  Integer LogID = 0, LogNo = 0;
  std::string Date;
  bool Zero = false;
  bool SameLog(const TVolumeRowKey &o) const {
    return StmNo1 == o.StmNo1 && StmNo2 == o.StmNo2 && StmNo3 == o.StmNo3 && LogID == o.LogID && LogNo == o.LogNo &&
           Date == o.Date;
  }
};

struct TResultRun {
  explicit TResultRun(TResultsContext &c) : ctx(c), m(c.M) {}
  TResultsContext &ctx;
  TMainKtrFun &m;

  Integer OutlierInt = 0;
  Integer Dev = 0;
  Single DevLow = 0, DevHigh = 0; // the deviation band around zero
  std::string Operator;           // as the statistics take it: "All" for every operator
  Integer RowCount = 0;           // data rows the selection can give (n)

  Integer NotUsedCount = 0;
  Integer OutlierCount = 0;
  Integer UsedCount = 0;
  Single M1Sum = 0, M2Sum = 0; // of the rows that enter the mean row
  // The operator's value and stem number of the diameter row written last (the row above).
  Integer PrevRowM2 = 0;
  std::int64_t PrevRowStmNo = 0;
  // The key of every volume row written, from row 2 on, for the duplicate marks: kept as the rows
  // are written rather than read back from the grid.
  std::vector<TVolumeRowKey> VolumeRowKeys;

  // What WriteLogCounter counts for this selection, in dimension `dim`, the band bandLow ..
  // bandHigh and references in (lo, hi]. The totals and the class table ask for hundreds of such
  // counts: the selection is walked once per dimension, on the first count, after the duplicate
  // marks are set.
  Integer CountInBand(Single bandLow, Single bandHigh, Integer lo, Integer hi, Integer dim);
  // The counter of dimension `dim` empty, for a caller whose own walk of this selection fills it
  // (TSelectionStatistics::Bands) before the first count; nullptr when it exists already.
  TDifferenceCounts *CountsToFill(Integer dim);

private:
  std::array<std::unique_ptr<TDifferenceCounts>, 3> counts_;
};

// The stem test of every pass: species, selection, stem type and operator, in this order. The
// operator is tested only when the combo box shows a driver (item index above 0).
class TResultStemFilter {
public:
  explicit TResultStemFilter(TResultRun &run) : run_(run) {}
  bool Takes(int file, int stem) {
    const TXXStm &s = run_.m.FileIDs[static_cast<std::size_t>(file)].stm[static_cast<std::size_t>(stem)];
    const TResultsContext &c = run_.ctx;
    if (c.Spcs > 0 && s.Spcs != c.Spcs) return false;
    if (!StemSelected(run_.m, file, stem)) return false;
    if (c.StmType > 0 && s.StmType != c.StmType) return false;
    if (c.OperatorIndex > 0 && s.Driver.str() != c.OperatorText) return false;
    return true;
  }

private:
  TResultRun &run_;
};

// The run's inputs from the context's texts: the outlier limit, the deviation band and the
// operator as the statistics take it. Throws as StrToInt does for a text that is no number.
void ReadResultInputs(TResultRun &run);

// Number texts of the result grids: `digits` decimals after rounding to 5 significant digits.
std::string FixedText(Extended v, int digits);

// The data grid (clearing, data rows, mean row, duplicate rows).
void SizeAndClearDataGrid(TResultRun &run);
void WriteDataRows(TResultRun &run);
void WriteMeanRow(TResultRun &run);
void MarkDuplicateRows(TResultRun &run);

// The charts.
void ClearResultCharts(TResultsContext &ctx);
void DrawDifferenceChart(TResultRun &run);
void DrawOvalityChart(TResultRun &run);
void DrawBestFitLine(TResultRun &run);
void DrawFrequencyCharts(TResultRun &run);

// The totals.
void WriteTotals(TResultRun &run);
void WriteBestInterval(TResultRun &run);
void WriteRegressionLabel(TResultRun &run);
void WriteStemAndLogCounts(TResultRun &run);

// The diameter classes and the bark data.
void WriteDiameterClasses(TResultRun &run);
void WriteBarkData(TResultRun &run);
