// Marks the logs whose measurements cannot be compared.
#include "core/LogErrors.h"

#include "core/Numbers.h"
#include "core/AnalysisWalk.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using analysis_detail::HasPoint;

namespace {

// A rounded extrapolation that fits a diameter field; anything else stays missing.
bool RoundToInteger(Extended v, Integer &out) {
  if (!std::isfinite(v) || std::fabs(v) > static_cast<Extended>(std::numeric_limits<Integer>::max()))
    return false;
  out = static_cast<Integer>(Round(v));
  return true;
}

// Writes an extrapolated value, keeping the value it replaces the first time.
void Fill(Integer &field, TExtrapolated &x, Integer v) {
  if (!x.Written) {
    x.Written = true;
    x.Replaced = field;
  }
  x.Value = v;
  field = v;
}

// What an earlier check extrapolated serves only the volume check that asked for it: any other
// check gives the field its own value back. A value written over it since (the report's
// breast-height diameter) is no longer the extrapolation and stays as it is.
void TakeBack(Integer &field, TExtrapolated &x, bool extrapolating) {
  if (!x.Written || (extrapolating && field == x.Value))
    return;
  if (field == x.Value)
    field = x.Replaced;
  x = {};
}

// Slope of the diameter per cm, held as a 32-bit float; false when the distance is 0.
bool Slope(std::int64_t diamDiff, std::int64_t distance, Single &s) {
  if (distance == 0)
    return false;
  const Single d = static_cast<Single>(distance);
  s = static_cast<Single>(static_cast<Extended>(diamDiff) / d);
  return true;
}

// Fills a missing operator top diameter of log k by extending the taper at its last point: towards
// the next log's first point, or, on the last log, the taper between its last two points. Logs
// without the points this needs keep the top diameter missing.
void ExtrapolateTop(TXXStm &stm, int k, int logCount) {
  TXXLog &log = stm.Log[static_cast<std::size_t>(k)];
  const int n = log.NoObsCtr - 1;
  Single s = 0;
  bool haveSlope = false;
  if (n >= 0 && HasPoint(log.CtrDiam, n) && HasPoint(log.Height, n)) {
    if (k < logCount - 1) {
      const TXXLog &next = stm.Log[static_cast<std::size_t>(k) + 1];
      if (next.NoObsCtr >= 1 && HasPoint(next.CtrDiam, 0) && HasPoint(next.Height, 0)) {
        const std::int64_t d = (static_cast<std::int64_t>(log.CtrToLen) - log.Height[n]) + next.Height[0];
        haveSlope = Slope(static_cast<std::int64_t>(log.CtrDiam[n]) - next.CtrDiam[0], d, s);
      }
    } else if (n >= 1 && HasPoint(log.CtrDiam, n - 1) && HasPoint(log.Height, n - 1)) {
      const std::int64_t d = static_cast<std::int64_t>(log.Height[n]) - log.Height[n - 1];
      haveSlope = Slope(static_cast<std::int64_t>(log.CtrDiam[n - 1]) - log.CtrDiam[n], d, s);
    }
  }
  if (haveSlope) {
    const Extended top = static_cast<Extended>(log.CtrDiam[n]) -
                         static_cast<Extended>(s) * (static_cast<Extended>(log.CtrToLen) - log.Height[n]);
    Integer v = 0;
    if (RoundToInteger(top, v))
      Fill(log.CtrToDiam, log.CtrToDiamExtrapolated, v);
  }
  // The butt log also gives the stem's diameter 60 cm above its first point.
  if (k == 0 && log.NoObsCtr >= 2 && HasPoint(log.CtrDiam, 1) && HasPoint(log.Height, 1)) {
    Single s0 = 0;
    const std::int64_t d = static_cast<std::int64_t>(log.Height[1]) - log.Height[0];
    if (Slope(static_cast<std::int64_t>(log.CtrDiam[0]) - log.CtrDiam[1], d, s0)) {
      Integer v = 0;
      if (RoundToInteger(static_cast<Extended>(log.CtrDiam[0]) - static_cast<Extended>(s0) * 60, v))
        Fill(stm.CtrDBH, stm.CtrDBHExtrapolated, v);
    }
  }
}

void CheckLog(TXXStm &stm, int k, int logCount, Integer dimension, bool calcMissingTop) {
  TXXLog &log = stm.Log[static_cast<std::size_t>(k)];
  log.LogError = false;
  log.LogErrorTxt.clear();
  std::string reasons;
  Integer last = 100000, beforeLast = 200000;

  if (log.CtrToDiam <= 0 && dimension == 2 && calcMissingTop)
    ExtrapolateTop(stm, k, logCount);

  if (dimension != 1 && log.CtrToDiam <= 0 && log.AudToDiam <= 0 && log.MchToDiam > 0) {
    log.LogError = true;
    reasons += "top diam, ";
  }
  if (log.CtrToLen <= 0 && log.AudToLen <= 0) {
    log.LogError = true;
    reasons += "length, ";
  }
  // A diameter above the one two points back while the one between is above it too.
  for (int i = 0; i < log.NoObsCtr; ++i) {
    const Integer d = PointAt(log.CtrDiam, i);
    if (d > beforeLast && last > beforeLast && d > 0) {
      reasons += "taper, ";
      log.LogError = true;
    }
    if (d > 0) {
      beforeLast = last;
      last = d;
    }
  }
  // The top diameter is the point after the last one.
  {
    const Integer d = log.CtrToDiam;
    if (!log.LogError && d > beforeLast && last > beforeLast && d > 0) {
      reasons += "taper, ";
      log.LogError = true;
    }
  }
  if (dimension != 1) {
    std::int64_t sum = 0;
    for (int i = 0; i < log.NoObsCtr; ++i)
      sum += static_cast<std::int64_t>(PointAt(log.CtrDiam, i)) + PointAt(log.AudDiam, i);
    if (sum == 0) {
      log.LogError = true;
      reasons += "all diam, ";
    }
  }
  if (reasons.size() > 1)
    reasons.resize(reasons.size() - 2);
  log.LogErrorTxt = "(" + reasons + ")";
}

} // namespace

void SetKeepingExtrapolation(Integer &field, TExtrapolated &x, Integer v) {
  if (x.Written && field == x.Value)
    x.Value = v;
  field = v;
}

void CheckLogErrors(TMainKtrFun &m, Integer dimension, bool calcMissingTop) {
  // A volume check that extrapolates keeps the earlier extrapolations: from the same points they
  // would come out the same, and a filled top is not extrapolated again.
  const bool extrapolating = dimension == 2 && calcMissingTop;
  for (int f = 1; f <= m.HighFile(); ++f)
    for (TXXStm &stm : m.FileIDs[static_cast<std::size_t>(f)].stm) {
      const int logCount = LogCount(stm);
      TakeBack(stm.CtrDBH, stm.CtrDBHExtrapolated, extrapolating);
      for (TXXLog &log : stm.Log)
        TakeBack(log.CtrToDiam, log.CtrToDiamExtrapolated, extrapolating);
      for (int k = 0; k < logCount; ++k)
        CheckLog(stm, k, logCount, dimension, calcMissingTop);
    }
}
