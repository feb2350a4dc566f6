// Butt-to-top ordering of the logs of the stems of the file just read.
#include "core/LogOrdering.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

int RankInStem(const TXXStm &s, int log) {
  const int n = LogCount(s);
  if (log < 0 || log >= n)
    return 0;
  const TXXLog &L = s.Log[static_cast<std::size_t>(log)];
  const Integer t = L.MchToDiam;
  const Integer f = L.MchDiam.empty() ? t : L.MchDiam.front();
  int count = 0;
  if (t > 0) {
    for (int i = 0; i < n; ++i)
      if (s.Log[static_cast<std::size_t>(i)].MchToDiam > t)
        ++count;
    return count;
  }
  if (f > 0) {
    // The reference carries over: a log without operator points is compared with the last log
    // before it that had some, or with 9999 when none had.
    Integer r = 9999;
    for (int i = 0; i < n; ++i) {
      const TXXLog &other = s.Log[static_cast<std::size_t>(i)];
      if (other.NoObsCtr > 0)
        r = PointAt(other.MchDiam, 0);
      if (f < r)
        ++count;
    }
    return count;
  }
  return 0;
}

void SortLogsOfStem(TXXStm &s) {
  const int n = LogCount(s);
  const std::vector<int> order = ButtToTopOrder(s);
  std::vector<TXXLog> logs(s.Log.size());
  for (int slot = 0; slot < n; ++slot)
    logs[static_cast<std::size_t>(slot)] = std::move(s.Log[static_cast<std::size_t>(order[static_cast<std::size_t>(slot)])]);
  // Entries past noLogs are not ordered but stay where they are, so nothing is lost.
  for (std::size_t k = static_cast<std::size_t>(n); k < s.Log.size(); ++k)
    logs[k] = std::move(s.Log[k]);
  s.Log = std::move(logs);
  // The rebuilt stem starts without a duplicate mark (the duplicate check sets it afresh) and
  // without the stem diameter arrays, which only the readers use before ordering.
  s.DuplicateStem = false;
  s.stemDiam.clear();
  s.stemDiamFirst.clear();
  s.stemDiamSecond.clear();
  s.stemDiamPos.clear();
}

} // namespace

std::vector<int> ButtToTopOrder(const TXXStm &s) {
  const int n = LogCount(s);
  // Ranks are read from the stem as it stands, before any log moves.
  std::vector<int> rank(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k)
    rank[static_cast<std::size_t>(k)] = RankInStem(s, k);
  // Slots follow the ranks; equal ranks (equal top diameters, several logs without machine
  // diameters) and ranks past the last slot would otherwise fill one slot twice and leave
  // another empty, so logs are placed in rank order and ties keep their relative order.
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return rank[static_cast<std::size_t>(a)] < rank[static_cast<std::size_t>(b)]; });
  return order;
}

int LogOrderRank(const TMainKtrFun &M, int file, int stem, int log) {
  if (file < 1 || file > M.HighFile())
    return 0;
  const TXXFileID &f = M.FileIDs[static_cast<std::size_t>(file)];
  if (stem < 0 || stem >= static_cast<int>(f.stm.size()))
    return 0;
  return RankInStem(f.stm[static_cast<std::size_t>(stem)], log);
}

void SortStemLogs(TMainKtrFun &M) {
  const int file = M.CurFileNo;
  if (file < 1 || file > M.HighFile())
    return;
  for (TXXStm &s : M.FileIDs[static_cast<std::size_t>(file)].stm)
    SortLogsOfStem(s);
}
