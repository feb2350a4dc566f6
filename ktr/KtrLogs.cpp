// The logs of a kept .ktr stem: points per log, top diameters, lengths, volumes, identities,
// positions along the stem, and the flat point lists that run over all logs of the stem.
#include "core/LogOrdering.h"
#include "core/Numbers.h"
#include "ktr/KtrInterpreter.h"
#include "ui/DialogService.h"

namespace {
// Integer fields of a log filled from a per-log variable.
using LogField = Integer TXXLog::*;
} // namespace

// Walks a flat point list: log p takes as many values as its count; a log without points
// still takes up one value position (except the first), whose value is not stored.
template <class CountOf, class Store>
void TKtrInterpreter::Walk(std::int64_t n, CountOf count, Store store, int noLogs) {
  if (noLogs <= 0)
    return;
  int p = 0;
  std::int64_t u = 0;
  for (std::int64_t k = 1; k <= n; ++k) {
    if (u > static_cast<std::int64_t>(count(p)) - 1) {
      u = 0;
      ++p;
    }
    if (p >= noLogs)
      return;
    if (count(p) > 0)
      store(p, u, static_cast<int>(k));
    ++u;
  }
}

void TKtrInterpreter::Logs(TXXStm &S) {
  const int sr = stemRow_;
  const bool ign = ctx_.IgnoreZeroDiam;
  S.Log.assign(static_cast<std::size_t>(S.noLogs), TXXLog{});
  S.noObsCtr = 0;
  S.noObsMch = 0;
  const int logCount = S.noLogs; // the array's length; noLogs may drop to 0 below
  auto L = [&](int i) -> TXXLog & { return S.Log[static_cast<std::size_t>(i)]; };
  const std::string stemName = "stem " + std::to_string(S.StmNo) + " (row " + std::to_string(sr) + ")";

  // Operator points per log.
  int r = Find(372, 3, sr);
  if (r == -1)
    r = Find(372, 1, sr);
  if (r == -1 && logCount > 0)
    throw EKtrFileError(stemName + ": var372_t3 and var372_t1 (points per log) are both missing");
  for (int i = 0; i < logCount; ++i) {
    if (!Filled(r, i + 1)) {
      L(i).NoObsCtr = 0;
      L(i).CtrToLen = 0;
      S.noLogs = 0; // every later step treats the stem as having no logs
    } else {
      L(i).NoObsCtr = IntAt(r, i + 1);
    }
  }
  const int n = S.noLogs;
  std::int64_t sumCtr = 0;
  for (int i = 0; i < n; ++i)
    sumCtr += L(i).NoObsCtr;
  if (sumCtr == 0)
    AddSdcRow("Inga diametermätningar på någon stock, förare (var372_t5) ", S.Site.str(), S.Date.str(),
              std::to_string(S.StmNo));

  // Machine points per log: 372_5, else 372_3; -1 when both are missing.
  bool machineCountsMissing = false;
  auto machineCounts = [&](int row) {
    for (int i = 0; i < n; ++i)
      L(i).NoObsMch = row == -1 ? -1 : (Filled(row, i + 1) ? IntAt(row, i + 1) : 0);
  };
  r = Find(372, 5, sr);
  machineCounts(r);
  if (r == -1) {
    r = Find(372, 3, sr);
    machineCounts(r);
    machineCountsMissing = r == -1;
  }
  // Auditor points per log (in the block only).
  r = Find(372, 7, sr);
  for (int i = 0; i < n; ++i)
    L(i).NoObsAud = InBlock(r) && Filled(r, i + 1) ? IntAt(r, i + 1) : -1;

  // Arrays sized by the counts; a negative count is a broken file.
  for (int i = 0; i < n; ++i) {
    TXXLog &g = L(i);
    if (g.NoObsCtr < 0)
      throw EKtrFileError(stemName + ", log " + std::to_string(i + 1) + ": negative number of operator points (" +
                          std::to_string(g.NoObsCtr) + ")");
    if (g.NoObsMch < 0)
      throw EKtrFileError(stemName + ", log " + std::to_string(i + 1) +
                          (machineCountsMissing ? std::string(": var372_t5 and var372_t3 (machine points per log) are both missing")
                                                : ": negative number of machine points (" + std::to_string(g.NoObsMch) + ")"));
    S.noObsCtr = KtrAdd(S.noObsCtr, g.NoObsCtr, "the stem's number of operator points");
    S.noObsMch = KtrAdd(S.noObsMch, g.NoObsMch, "the stem's number of machine points");
    pointBudget_ -= static_cast<std::int64_t>(g.NoObsCtr) + g.NoObsMch + 1;
    if (pointBudget_ < 0)
      throw EKtrFileError(stemName + ": the point counts are larger than the file's values can describe");
    const auto c = static_cast<std::size_t>(g.NoObsCtr), m = static_cast<std::size_t>(g.NoObsMch);
    for (auto *a : {&g.CtrDiam, &g.CtrDiam1, &g.CtrDiam2, &g.AudDiam, &g.AudDiam1, &g.AudDiam2})
      a->resize(c);
    g.Height.resize(m);
    g.MchDiam.resize(m);
  }

  // Per-log values. `inBlockOnly`: a row after the stem's block counts as missing.
  auto perLog = [&](int row, LogField f, int emptyValue, int missingValue) {
    for (int i = 0; i < n; ++i)
      L(i).*f = InBlock(row) ? (Filled(row, i + 1) ? IntAt(row, i + 1) : emptyValue) : missingValue;
  };
  auto pairPerLog = [&](int row1, int row2, LogField f1, LogField f2) {
    const bool use = InBlock(row1) && row2 != -1;
    for (int i = 0; i < n; ++i) {
      L(i).*f1 = use ? IntAt(row1, i + 1) : 0;
      L(i).*f2 = use ? IntAt(row2, i + 1) : 0;
    }
  };

  perLog(Find(291, ign ? 5 : 3, sr), &TXXLog::CtrToDiam, 0, 0);
  std::int64_t sumTop = 0;
  for (int i = 0; i < n; ++i)
    sumTop += L(i).CtrToDiam;
  if (sumTop == 0)
    AddSdcRow("Alla förarens topp-diametrar är omätta (var291_t3)", S.Site.str(), S.Date.str(),
              std::to_string(S.StmNo));
  pairPerLog(Find(291, 7, sr), Find(291, 8, sr), &TXXLog::CtrToDiam1, &TXXLog::CtrToDiam2);
  perLog(Find(291, ign ? 5 : 6, sr), &TXXLog::AudToDiam, 0, 0);
  pairPerLog(Find(291, 9, sr), Find(291, 10, sr), &TXXLog::AudToDiam1, &TXXLog::AudToDiam2);
  if (Find(291, 5, sr) == -1) {
    WarnWhileReading(ctx_, "Toppdiametrar saknas!");
    AddSdcRow("Toppdiametrar saknas (var291_t5)", S.Site.str(), S.Date.str(), std::to_string(S.StmNo));
  }
  perLog(Find(291, 5, sr), &TXXLog::MchToDiam, 0, 0);
  perLog(Find(292, 6, sr), &TXXLog::AudToDiamUb, 0, 0);
  perLog(Find(2282, 6, sr), &TXXLog::AudStDiamOrg, 0, 0);
  perLog(Find(2283, 6, sr), &TXXLog::AudStDiamOrgUb, 0, 0);
  perLog(Find(2284, 6, sr), &TXXLog::AudStemDefect, -1, -1);

  // Operator lengths from any row found, also after the block; without a row nothing is written.
  r = Find(293, 3, sr);
  if (r != -1)
    for (int i = 0; i < n; ++i)
      L(i).CtrToLen = Filled(r, i + 1) ? IntAt(r, i + 1) : 0;
  perLog(Find(293, 6, sr), &TXXLog::AudToLen, 0, 0);
  r = Find(293, 5, sr);
  int missingLengths = 0;
  for (int i = 0; i < n; ++i) {
    const bool filled = r != -1 && Filled(r, i + 1);
    L(i).MchToLen = filled ? IntAt(r, i + 1) : 0;
    missingLengths += filled ? 0 : 1;
  }
  if (missingLengths > 1)
    AddSdcRow("Längd saknas för >1 stock i (var293_t5)", S.Site.str(), S.Date.str(), std::to_string(S.StmNo));

  // Volumes come in 0.1 dm3.
  auto volume = [&](int row, int i) { return static_cast<Single>(Round(static_cast<Extended>(IntAt(row, i + 1)) / 10)); };
  r = Find(299, 2, sr);
  if (r != -1)
    for (int i = 0; i < n; ++i)
      L(i).MchVolOrgUb = volume(r, i);
  r = Find(299, 3, sr);
  if (r != -1) {
    const int r2 = Find(299, 3, r + 1);
    if (r2 != -1 && r2 - r < 4)
      ErrorLog("Two instances of var299_t3 for one stem (rows " + std::to_string(r) + " and " + std::to_string(r2) +
               ")" + " stam nr " + std::to_string(ctx_.StemCount));
  }
  if (InBlock(r))
    for (int i = 0; i < n; ++i) {
      L(i).MchVol = volume(r, i);
      L(i).MchVolOrg = L(i).MchVol;
    }
  r = Find(306, 2, sr);
  for (int i = 0; i < n; ++i) {
    const Integer id = InBlock(r) ? IntAt(r, i + 1) : i + 1;
    L(i).LogID = id >= 1 ? id : i + 1;
  }

  // Point lists over the whole stem.
  using PointArray = std::vector<Integer> TXXLog::*;
  auto walk = [&](std::int64_t total, bool machineCounts, std::initializer_list<std::pair<PointArray, int>> targets,
                  auto missing) {
    Walk(
        total, [&](int p) { return machineCounts ? L(p).NoObsMch : L(p).NoObsCtr; },
        [&](int p, std::int64_t u, int k) {
          for (const auto &[array, rowOf] : targets) {
            std::vector<Integer> &a = L(p).*array;
            if (u >= static_cast<std::int64_t>(a.size()))
              continue;
            a[static_cast<std::size_t>(u)] = rowOf == -1 ? missing(u) : IntAt(rowOf, k);
          }
        },
        n);
  };
  auto zero = [](std::int64_t) { return 0; };
  r = Find(373, 3, sr);
  if (r == -1)
    r = Find(373, 4, sr);
  walk(S.noObsCtr, false, {{&TXXLog::CtrDiam, r}}, zero);
  r = Find(373, 8, sr);
  if (r != -1)
    walk(S.noObsCtr, false, {{&TXXLog::CtrDiam1, r}, {&TXXLog::CtrDiam2, Find(373, 9, sr)}}, zero);
  else
    walk(S.noObsCtr, false, {{&TXXLog::CtrDiam1, -1}, {&TXXLog::CtrDiam2, -1}}, zero);
  r = Find(373, ign ? 5 : 7, sr);
  if (!InBlock(r))
    r = -1;
  walk(S.noObsCtr, false, {{&TXXLog::AudDiam, r}}, zero);
  r = Find(373, 10, sr);
  if (r != -1)
    walk(S.noObsCtr, false, {{&TXXLog::AudDiam1, r}, {&TXXLog::AudDiam2, Find(373, 11, sr)}}, zero);
  else
    walk(S.noObsCtr, false, {{&TXXLog::AudDiam1, -1}, {&TXXLog::AudDiam2, -1}}, zero);

  // Machine diameters: logs without operator points take none; a value that fails is reported
  // and the walk goes on.
  r = Find(373, 5, sr);
  if (r == -1) {
    for (int i = 0; i < n; ++i)
      L(i).MchDiam.clear();
  } else {
    int k = 1;
    for (int i = 0; i < n; ++i) {
      TXXLog &g = L(i);
      if (g.NoObsCtr == 0) {
        k += g.NoObsMch;
        continue;
      }
      for (int u = 0; u < g.NoObsMch; ++u, ++k) {
        try {
          g.MchDiam[static_cast<std::size_t>(u)] = IntAt(r, k);
        } catch (const EKtrFileError &) {
          const std::string msg = "Error var373_t5\rFile: " + E().FileName.str() + "\rStem no: " + std::to_string(S.StmNo);
          // Collected, the box names the file; each failing stem is in the error log.
          WarnWhileReading(ctx_, "Error var373_t5", msg);
          ErrorLog(msg);
        }
      }
    }
  }
  r = Find(374, 5, sr);
  walk(S.noObsMch, true, {{&TXXLog::Height, r}},
       [&](std::int64_t u) { return ctx_.IgnoreZeroCtrPos ? KtrAdd(u * 100, 100, "a point height") : 0; });

  // Without manual diameters the machine's top diameter stands for all three measurers.
  if (ign) {
    for (TXXLog &g : S.Log) {
      if (g.NoObsCtr != 0)
        continue;
      g.NoObsMch = g.NoObsCtr = g.NoObsAud = 1;
      for (auto *a : {&g.CtrDiam, &g.MchDiam, &g.AudDiam, &g.CtrDiam1, &g.CtrDiam2, &g.AudDiam1, &g.AudDiam2, &g.Height})
        a->assign(1, 0);
      g.MchDiam[0] = g.CtrDiam[0] = g.AudDiam[0] = g.MchToDiam;
      g.Height[0] = KtrAdd(g.MchToLen, -20, "a point height");
    }
  }
  // Operator and machine points end at the smaller of the two counts.
  for (int i = 0; i < n; ++i) {
    TXXLog &g = L(i);
    if (g.NoObsCtr < g.NoObsMch)
      g.NoObsMch = g.NoObsCtr;
    if (g.NoObsMch < g.NoObsCtr)
      g.NoObsCtr = g.NoObsMch;
  }
  if (S.noObsCtr < S.noObsMch)
    S.noObsMch = S.noObsCtr;
  if (S.noObsMch < S.noObsCtr)
    S.noObsCtr = S.noObsMch;

  // Positions along the stem run from 0 at the butt, log after log, in the order the logs take
  // once ordered butt to top: some machines list a stem's logs from the top down, and the bark
  // model and the breast-height search read these positions.
  const std::vector<int> order = ButtToTopOrder(S);
  auto positions = [&](LogField len, LogField butt, LogField top) {
    for (int i = 0; i < n; ++i)
      L(i).*butt = L(i).*top = 0;
    Integer reached = 0;
    for (const int i : order) {
      L(i).*butt = reached;
      L(i).*top = reached = KtrAdd(reached, L(i).*len, "a position along the stem");
    }
  };
  positions(&TXXLog::CtrToLen, &TXXLog::CtrButtPos, &TXXLog::CtrTopPos);
  positions(&TXXLog::AudToLen, &TXXLog::AudButtPos, &TXXLog::AudTopPos);
  positions(&TXXLog::MchToLen, &TXXLog::MchButtPos, &TXXLog::MchTopPos);
}
