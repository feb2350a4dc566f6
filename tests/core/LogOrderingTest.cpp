// Tests of the ordering of a stem's logs from butt to top.
#include "core/LogOrdering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct LogSpec {
  Integer id;
  Integer top;                 // MchToDiam
  std::vector<Integer> mch;    // MchDiam
  Integer obsCtr;              // NoObsCtr
};

TXXStm MakeStem(const std::vector<LogSpec> &specs) {
  TXXStm s;
  s.noLogs = static_cast<Integer>(specs.size());
  for (const auto &l : specs) {
    TXXLog log;
    log.LogID = l.id;
    log.MchToDiam = l.top;
    log.MchDiam = l.mch;
    log.NoObsCtr = l.obsCtr;
    log.CtrDiam.assign(static_cast<std::size_t>(std::max(l.obsCtr, 0)), l.id * 10);
    s.Log.push_back(log);
  }
  return s;
}

// A table with one file (element 1), just read, holding the given stems.
TMainKtrFun OneFile(std::vector<TXXStm> stems) {
  TMainKtrFun m;
  m.FileIDs.resize(2);
  m.CurFileNo = 1;
  m.FileIDs[1].stm = std::move(stems);
  m.FileIDs[1].noStms = static_cast<Integer>(m.FileIDs[1].stm.size());
  return m;
}

std::vector<Integer> Ids(const TXXStm &s) {
  std::vector<Integer> ids;
  for (const auto &l : s.Log)
    ids.push_back(l.LogID);
  return ids;
}

std::vector<int> Ranks(const TMainKtrFun &m, int stem = 0) {
  std::vector<int> r;
  for (int k = 0; k < static_cast<int>(m.FileIDs[1].stm[static_cast<std::size_t>(stem)].Log.size()); ++k)
    r.push_back(LogOrderRank(m, 1, stem, k));
  return r;
}

} // namespace

TEST(LogOrdering, RanksAndSlots) {
  struct Case {
    const char *name;
    std::vector<LogSpec> logs;
    std::vector<int> ranks;
    std::vector<Integer> orderedIds;
  };
  const Case cases[] = {
      {"top to butt by machine top diameter",
       {{1, 150, {160}, 2}, {2, 220, {240}, 2}, {3, 310, {330}, 2}}, {2, 1, 0}, {3, 2, 1}},
      {"already butt to top stays",
       {{1, 310, {330}, 2}, {2, 220, {240}, 2}, {3, 150, {160}, 2}}, {0, 1, 2}, {1, 2, 3}},
      // No top diameter: the first machine diameter 250 lies between 300 and 200. Log 3 shares
      // rank 1 (one thicker top) and stays after log 2.
      {"first machine diameter between its neighbours",
       {{1, 280, {300}, 3}, {2, 0, {250}, 3}, {3, 180, {200}, 3}}, {0, 1, 1}, {1, 2, 3}},
      // Without operator points the reference stays at 9999 (or the last log with points), so a
      // rank can reach the number of logs; the log still lands in the last slot.
      {"9999 reference past the last slot",
       {{1, 0, {250}, 0}, {2, 200, {260}, 3}}, {2, 0}, {2, 1}},
      {"reference carries over logs without points",
       {{1, 300, {320}, 2}, {2, 0, {310}, 0}, {3, 150, {150}, 2}}, {0, 2, 1}, {1, 3, 2}},
      {"equal top diameters keep their order",
       {{1, 200, {210}, 2}, {2, 300, {310}, 2}, {3, 200, {205}, 2}}, {1, 0, 1}, {2, 1, 3}},
      {"no machine diameters at all: all rank 0, order kept",
       {{1, 0, {}, 2}, {2, 0, {}, 0}, {3, 0, {0}, 1}}, {0, 0, 0}, {1, 2, 3}},
      // A log with operator points but no machine points sets the reference to missing (0).
      {"reference log without machine points",
       {{1, 0, {}, 4}, {2, 0, {180}, 2}, {3, 250, {260}, 2}}, {0, 1, 0}, {1, 3, 2}},
      {"without machine points the top diameter is the first",
       {{1, 100, {}, 1}, {2, 200, {}, 1}}, {1, 0}, {2, 1}},
      {"single log", {{1, 0, {250}, 0}}, {1}, {1}},
  };
  for (const auto &c : cases) {
    TMainKtrFun m = OneFile({MakeStem(c.logs)});
    EXPECT_EQ(Ranks(m), c.ranks) << c.name;
    SortStemLogs(m);
    const TXXStm &s = m.FileIDs[1].stm[0];
    EXPECT_EQ(Ids(s), c.orderedIds) << c.name;
    EXPECT_EQ(s.noLogs, static_cast<Integer>(c.logs.size())) << c.name;
    // Each log moved whole, its arrays with it.
    for (const auto &l : s.Log)
      EXPECT_EQ(l.CtrDiam.size(), static_cast<std::size_t>(std::max(
                                      c.logs[static_cast<std::size_t>(l.LogID - 1)].obsCtr, 0))) << c.name;
  }
}

TEST(LogOrdering, LogCountsThatDisagreeWithTheArray) {
  // noLogs below the array: the counted logs are ordered, the rest stay where they are.
  TXXStm fewer = MakeStem({{1, 150, {160}, 1}, {2, 310, {320}, 1}, {3, 500, {510}, 1}});
  fewer.noLogs = 2;
  // noLogs above the array, and a negative count: no read past the array.
  TXXStm more = MakeStem({{1, 150, {160}, 1}, {2, 310, {320}, 1}});
  more.noLogs = 5;
  TXXStm negative = MakeStem({{1, 150, {160}, 1}, {2, 310, {320}, 1}});
  negative.noLogs = -3;
  TMainKtrFun m = OneFile({fewer, more, negative});
  EXPECT_EQ(LogOrderRank(m, 1, 0, 2), 0); // past noLogs: no rank
  EXPECT_EQ(LogOrderRank(m, 1, 1, 4), 0);
  SortStemLogs(m);
  EXPECT_EQ(Ids(m.FileIDs[1].stm[0]), (std::vector<Integer>{2, 1, 3}));
  EXPECT_EQ(Ids(m.FileIDs[1].stm[1]), (std::vector<Integer>{2, 1}));
  EXPECT_EQ(m.FileIDs[1].stm[1].noLogs, 5);
  EXPECT_EQ(Ids(m.FileIDs[1].stm[2]), (std::vector<Integer>{1, 2}));
}

TEST(LogOrdering, RankOfIndexesThatNameNoLogIsZero) {
  TMainKtrFun m = OneFile({MakeStem({{1, 150, {160}, 1}, {2, 310, {320}, 1}})});
  EXPECT_EQ(LogOrderRank(m, 1, 0, 0), 1);
  for (auto [file, stem, log] : {std::tuple{0, 0, 0}, {2, 0, 0}, {-1, 0, 0}, {1, 1, 0}, {1, -1, 0}, {1, 0, 2}, {1, 0, -1}})
    EXPECT_EQ(LogOrderRank(m, file, stem, log), 0) << file << "/" << stem << "/" << log;
  TMainKtrFun empty;
  EXPECT_EQ(LogOrderRank(empty, 1, 0, 0), 0);
}

TEST(LogOrdering, RebuiltStemKeepsItsFieldsButNotTheDuplicateMark) {
  TXXStm s = MakeStem({{1, 150, {160}, 1}, {2, 310, {320}, 1}});
  s.StmNo = 42;
  s.StmNo3 = 9000000000LL;
  s.Driver = "Nils";
  s.Date = "2024-05-01";
  s.DateOriginal = "2024-05-01 10:00";
  s.Latitude = 63.5f;
  s.HarvMeas = true;
  s.CtrlStmSetting.Freq = 30;
  s.CtrlStmSetting.SpscGrpUserID = "1";
  s.DuplicateStem = true;
  s.stemDiam = {400};
  s.stemDiamFirst = {401};
  s.stemDiamSecond = {402};
  s.stemDiamPos = {0};
  TMainKtrFun m = OneFile({s, TXXStm{}});
  TXXFileID noStems;
  noStems.Machine = "H1";
  m.FileIDs.push_back(noStems);
  SortStemLogs(m);
  const TXXStm &r = m.FileIDs[1].stm[0];
  EXPECT_EQ(Ids(r), (std::vector<Integer>{2, 1}));
  EXPECT_EQ(r.StmNo, 42);
  EXPECT_EQ(r.StmNo3, 9000000000LL);
  EXPECT_EQ(r.Driver, "Nils");
  EXPECT_EQ(r.Date, "2024-05-01");
  EXPECT_EQ(r.DateOriginal, "2024-05-01 10:00");
  EXPECT_EQ(r.Latitude, 63.5f);
  EXPECT_TRUE(r.HarvMeas);
  EXPECT_EQ(r.CtrlStmSetting.Freq, 30);
  EXPECT_EQ(r.CtrlStmSetting.SpscGrpUserID, "1");
  EXPECT_FALSE(r.DuplicateStem);
  EXPECT_TRUE(r.stemDiam.empty() && r.stemDiamFirst.empty() && r.stemDiamSecond.empty() && r.stemDiamPos.empty());
  // A stem without logs stays without logs; a file without stems stays as it was.
  EXPECT_TRUE(m.FileIDs[1].stm[1].Log.empty());
  EXPECT_TRUE(m.FileIDs[2].stm.empty());
  EXPECT_EQ(m.FileIDs[2].Machine, "H1");

  // Reading a later file leaves this file's stems as they are, the mark set since included.
  m.FileIDs[1].stm[0].DuplicateStem = true;
  m.CurFileNo = 2;
  SortStemLogs(m);
  EXPECT_TRUE(m.FileIDs[1].stm[0].DuplicateStem);
  EXPECT_EQ(Ids(m.FileIDs[1].stm[0]), (std::vector<Integer>{2, 1}));
}

TEST(LogOrdering, ElementZeroIsNeverAFile) {
  TMainKtrFun m;
  SortStemLogs(m); // empty table
  EXPECT_TRUE(m.FileIDs.empty());
  m.FileIDs.resize(1);
  m.FileIDs[0].stm.push_back(MakeStem({{1, 150, {160}, 1}, {2, 310, {320}, 1}}));
  m.FileIDs[0].stm[0].DuplicateStem = true;
  SortStemLogs(m);
  EXPECT_EQ(Ids(m.FileIDs[0].stm[0]), (std::vector<Integer>{1, 2}));
  EXPECT_TRUE(m.FileIDs[0].stm[0].DuplicateStem);
}

TEST(LogOrdering, OnlyTheFileJustReadIsOrdered) {
  TMainKtrFun m = OneFile({MakeStem({{1, 150, {160}, 1}, {2, 310, {320}, 1}})});
  m.FileIDs.push_back(m.FileIDs[1]);
  m.FileIDs[2].stm[0].Log[0].LogID = 7;
  m.CurFileNo = 2;
  SortStemLogs(m);
  EXPECT_EQ(Ids(m.FileIDs[1].stm[0]), (std::vector<Integer>{1, 2})) << "file 1 was ordered when it was read";
  EXPECT_EQ(Ids(m.FileIDs[2].stm[0]), (std::vector<Integer>{2, 7}));
  m.CurFileNo = 3; // past the table: nothing to order
  SortStemLogs(m);
  EXPECT_EQ(Ids(m.FileIDs[1].stm[0]), (std::vector<Integer>{1, 2}));
}

TEST(LogOrdering, OrderingAnOrderedStemAgainLeavesIt) {
  // Stems whose logs all carry operator points, as the readers give them; the order after the
  // first ordering is worked by hand.
  struct Case {
    const char *name;
    std::vector<LogSpec> logs;
    std::vector<Integer> orderedIds;
  };
  const Case cases[] = {
      {"top to butt", {{1, 150, {160}, 2}, {2, 220, {240}, 2}, {3, 310, {330}, 2}}, {3, 2, 1}},
      {"equal top diameters", {{1, 200, {210}, 2}, {2, 300, {310}, 2}, {3, 200, {205}, 2}}, {2, 1, 3}},
      {"a missing top between its neighbours", {{1, 280, {300}, 3}, {2, 0, {250}, 3}, {3, 180, {200}, 3}}, {1, 2, 3}},
      // Log 1 has rank 1 where it stands first (only 300 is thicker) and still rank 1 once
      // second (300 before it, 250 and 200 no thicker).
      {"a missing top given first", {{1, 0, {250}, 3}, {2, 180, {200}, 3}, {3, 280, {300}, 3}}, {3, 1, 2}},
      {"no machine diameters", {{1, 0, {}, 2}, {2, 0, {}, 1}}, {1, 2}},
  };
  for (const auto &c : cases) {
    TMainKtrFun m = OneFile({MakeStem(c.logs)});
    SortStemLogs(m);
    EXPECT_EQ(Ids(m.FileIDs[1].stm[0]), c.orderedIds) << c.name;
    SortStemLogs(m);
    EXPECT_EQ(Ids(m.FileIDs[1].stm[0]), c.orderedIds) << c.name << ", ordered again";
  }
}

TEST(LogOrdering, AStemIsOrderedOnceWhateverIsReadAfterIt) {
  // A log without a machine top diameter is ranked by where the logs with operator points stand,
  // so a second ordering can move it: log 2 (no top, first diameter 350, no points) has rank 0
  // where it stands second (the reference is 250, then 0 from log 3 without machine points),
  // and rank 1 once it stands first (350 < 9999). Ordered again, the stem would read 3, 2, 1.
  TMainKtrFun m = OneFile({MakeStem({{1, 150, {250}, 1}, {2, 0, {350}, 0}, {3, 300, {}, 1}})});
  SortStemLogs(m);
  const std::vector<Integer> once{2, 3, 1};
  ASSERT_EQ(Ids(m.FileIDs[1].stm[0]), once);
  for (int file = 2; file <= 4; ++file) {
    m.FileIDs.push_back(TXXFileID{});
    m.FileIDs.back().stm.push_back(MakeStem({{1, 150, {160}, 1}}));
    m.CurFileNo = static_cast<std::uint16_t>(file);
    SortStemLogs(m);
    EXPECT_EQ(Ids(m.FileIDs[1].stm[0]), once) << "after file " << file;
  }
}
