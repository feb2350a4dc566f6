// The logs of a .ktr stem: counts, per-log values, positions and the point walks.
#include "KtrTestSupport.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace ktrtest;

namespace {

// Turns each int into its decimal text, in order, giving the value lists that Set takes.
std::vector<std::string> Numbers(std::initializer_list<int> v) {
  std::vector<std::string> out;
  for (int x : v)
    out.push_back(std::to_string(x));
  return out;
}

// A stem of `counts.size()` logs with the given operator and machine counts and point rows.
Vars LogStem(std::initializer_list<int> counts, std::initializer_list<int> ctrDiam) {
  // Starts from Stem(1, logs), whose per-log rows already have one entry per log. It then writes
  // the same counts to 372_t3 and 372_t5 and the same point rows to 373_t3 and 373_t5, so the
  // operator and machine walks see identical input unless a case changes one of them.
  const int logs = static_cast<int>(counts.size());
  Vars v = Stem(1, logs);
  v = Set(v, 372, 3, Numbers(counts));
  v = Set(v, 372, 5, Numbers(counts));
  v = Set(v, 373, 3, Numbers(ctrDiam));
  v = Set(v, 373, 5, Numbers(ctrDiam));
  return v;
}

// The log array of the first stem in the first file that was read.
json Logs(const json &doc) { return doc["files"][0]["stm"][0]["Log"]; }

TEST(KtrLogs, PointWalks) {
  struct Case {
    const char *name;
    Vars vars;
    ktrdump::DumpOptions opt;
    int log;
    const char *field;
    json expected;
  };
  // In s320, log 0 takes three points (310, 300, 290) and log 1 takes two (280, 270). s202 spreads
  // four values over counts 2, 0, 2; the cases below pin what each walk gives after the empty log:
  // the operator walk gives log 2 the values 280 and 0, while the machine walk gives 290 and 280.
  const Vars s320 = LogStem({3, 2}, {310, 300, 290, 280, 270});
  const Vars s202 = LogStem({2, 0, 2}, {310, 300, 290, 280});
  // Heights follow 374_t5 with the same counts: 10, 20, 30, 15, 25 give log 1 its last two, 15 and
  // 25, and with no 374 row every height is 0. CtrDiam2 follows 373_t9 and AudDiam follows 373_t7
  // in the same way. Four operator points against three machine points give NoObsCtr 3, and a stem
  // with no 372_t7 row reads NoObsAud -1.
  const Case cases[] = {
      {"counts 3 2, log 0", s320, {}, 0, "CtrDiam", {310, 300, 290}},
      {"counts 3 2, log 1", s320, {}, 1, "CtrDiam", {280, 270}},
      {"counts 2 0 2, log 0", s202, {}, 0, "CtrDiam", {310, 300}},
      {"counts 2 0 2, log 1", s202, {}, 1, "CtrDiam", json::array()},
      {"counts 2 0 2, log 2", s202, {}, 2, "CtrDiam", {280, 0}},
      {"machine diameters skip logs without operator points", s202, {}, 2, "MchDiam", {290, 280}},
      {"no heights", s320, {}, 0, "Height", {0, 0, 0}},
      {"heights", Set(s320, 374, 5, Numbers({10, 20, 30, 15, 25})), {}, 1, "Height", {15, 25}},
      {"metre heights", s320, {.IgnoreZeroCtrPos = true}, 0, "Height", {100, 200, 300}},
      {"operator directions", Set(Set(s320, 373, 8, Numbers({1, 2, 3, 4, 5})), 373, 9, Numbers({6, 7, 8, 9, 10})), {}, 1,
       "CtrDiam2", {9, 10}},
      {"auditor diameters", Set(s320, 373, 7, Numbers({9, 8, 7, 6, 5})), {}, 1, "AudDiam", {6, 5}},
      {"no machine diameters", Drop(s320, 373, 5), {}, 0, "MchDiam", json::array()},
      {"counts made equal", Set(LogStem({4}, {5, 4, 3, 2}), 372, 5, {"3"}), {}, 0, "NoObsCtr", 3},
      {"auditor counts", Set(s320, 372, 7, {"3", "1"}), {}, 1, "NoObsAud", 1},
      {"no auditor counts", s320, {}, 1, "NoObsAud", -1},
  };
  // Each case writes the header plus its stem as one file and reads it with the case's options.
  // The assert stops on a corrupt file and prints MemoErrorLog, because a field looked up in that
  // result would prove nothing.
  for (const Case &c : cases) {
    const json doc = ReadOne(Ktr(Header() + c.vars), c.opt);
    ASSERT_FALSE(doc["files"][0]["CorruptFile"].get<bool>()) << c.name << ": " << doc["MemoErrorLog"].dump();
    EXPECT_EQ(Logs(doc)[static_cast<std::size_t>(c.log)][c.field], c.expected) << c.name;
  }
}

TEST(KtrLogs, PerLogValuesAndPositions) {
  // Operator lengths 420, 380, 310 add up from the butt to 0–420, 420–800 and 800–1110, and
  // machine lengths 418, 381, 309 put the last top at 1108. The 299 volumes are in tenths: 1234,
  // 1235 and 1245 come out as 123, 124 and 124, which matches rounding halves to the even number.
  // In 306_t2, the ids 0 and -2 are replaced by the log's slot counted from 1 (1 and 3), while 7
  // is kept. The single 2284_t6 value gives log 0 the defect 3 and later logs -1.
  Vars s = LogStem({2, 2, 2}, {9, 8, 7, 6, 5, 4});
  s = Set(s, 293, 3, Numbers({420, 380, 310}));
  s = Set(s, 293, 5, Numbers({418, 381, 309}));
  s = Set(s, 299, 2, Numbers({1234, 1235, 1245}));
  s = Set(s, 299, 3, Numbers({1234, 1235, 1245}));
  s = Set(s, 306, 2, Numbers({0, 7, -2}));
  s = Set(s, 291, 5, Numbers({300, 250, 200}));
  s = Set(s, 2284, 6, {"3"});
  const json logs = Logs(ReadOne(Ktr(Header() + s)));
  ASSERT_EQ(logs.size(), 3u);
  EXPECT_EQ(logs[0]["CtrButtPos"], 0);
  EXPECT_EQ(logs[0]["CtrTopPos"], 420);
  EXPECT_EQ(logs[1]["CtrButtPos"], 420);
  EXPECT_EQ(logs[1]["CtrTopPos"], 800);
  EXPECT_EQ(logs[2]["CtrButtPos"], 800);
  EXPECT_EQ(logs[2]["CtrTopPos"], 1110);
  EXPECT_EQ(logs[2]["MchTopPos"], 1108);
  EXPECT_EQ(logs[0]["MchVol"], 123.0);
  EXPECT_EQ(logs[1]["MchVol"], 124.0);
  EXPECT_EQ(logs[2]["MchVol"], 124.0);
  EXPECT_EQ(logs[2]["MchVolOrg"], 124.0);
  EXPECT_EQ(logs[1]["MchVolOrgUb"], 124.0);
  EXPECT_EQ(logs[0]["LogID"], 1);
  EXPECT_EQ(logs[1]["LogID"], 7);
  EXPECT_EQ(logs[2]["LogID"], 3);
  EXPECT_EQ(logs[0]["AudStemDefect"], 3);
  EXPECT_EQ(logs[1]["AudStemDefect"], -1);
}

TEST(KtrLogs, PositionsRunFromTheButtWhateverOrderTheFileListsTheLogs) {
  // Three logs, butt to top: machine top diameters 310, 220, 150; lengths per measurer.
  struct LogData {
    // id goes to 306_t2, mchTop to 291_t5, and the three lengths to 293_t3, 293_t5 and 293_t6; the
    // two diam points go to both 373_t3 and 373_t5.
    int id, mchTop, ctrLen, mchLen, audLen;
    std::vector<int> diam; // two points
  };
  const std::vector<LogData> buttFirst = {{1, 310, 420, 418, 415, {330, 320}},
                                          {2, 220, 380, 381, 378, {240, 230}},
                                          {3, 150, 310, 312, 305, {170, 160}}};
  // Builds each list in the order given, with heights 50 and 150 for every log, so two calls
  // differ only in the order of their entries.
  auto stem = [](std::vector<LogData> logs) {
    std::vector<std::string> ids, tops, ctr, mch, aud, diam, heights;
    for (const LogData &l : logs) {
      ids.push_back(std::to_string(l.id));
      tops.push_back(std::to_string(l.mchTop));
      ctr.push_back(std::to_string(l.ctrLen));
      mch.push_back(std::to_string(l.mchLen));
      aud.push_back(std::to_string(l.audLen));
      for (int d : l.diam)
        diam.push_back(std::to_string(d));
      heights.insert(heights.end(), {"50", "150"});
    }
    Vars v = Stem(1, 3);
    // The first tuple fixes the element type std::tuple<int, int, std::vector<std::string>> and
    // the other braces convert to it; each entry is copied into the binding before Set.
    for (auto [var, type, values] : {std::tuple{306, 2, ids}, {291, 5, tops}, {293, 3, ctr}, {293, 5, mch},
                                     {293, 6, aud}, {373, 3, diam}, {373, 5, diam}, {374, 5, heights}})
      v = Set(v, var, type, values);
    return Ktr(Header() + v);
  };
  const json fromButt = Logs(ReadOne(stem(buttFirst)));
  // The reversed copy lists the same three logs top first.
  const json fromTop = Logs(ReadOne(stem({buttFirst.rbegin(), buttFirst.rend()})));
  // Worked by hand: each measurer's logs end to end from 0, butt log first.
  struct Expected {
    int id, ctrButt, ctrTop, mchButt, mchTop, audButt, audTop;
  };
  // Machine: 418, then 418 + 381 = 799, then 799 + 312 = 1111. Auditor: 415, then 415 + 378 = 793,
  // then 793 + 305 = 1098.
  const Expected expected[] = {
      {1, 0, 420, 0, 418, 0, 415}, {2, 420, 800, 418, 799, 415, 793}, {3, 800, 1110, 799, 1111, 793, 1098}};
  // Both reads must put the same log in each slot, so slot k is the k-th log from the butt
  // whichever order the file used.
  for (const json *logs : {&fromButt, &fromTop}) {
    const char *listed = logs == &fromButt ? "listed butt first" : "listed top first";
    ASSERT_EQ(logs->size(), 3u) << listed;
    for (std::size_t k = 0; k < 3; ++k) {
      const json &l = (*logs)[k];
      const Expected &e = expected[k];
      EXPECT_EQ(l["LogID"], e.id) << listed << ", slot " << k;
      EXPECT_EQ(l["CtrButtPos"], e.ctrButt) << listed << ", slot " << k;
      EXPECT_EQ(l["CtrTopPos"], e.ctrTop) << listed << ", slot " << k;
      EXPECT_EQ(l["MchButtPos"], e.mchButt) << listed << ", slot " << k;
      EXPECT_EQ(l["MchTopPos"], e.mchTop) << listed << ", slot " << k;
      EXPECT_EQ(l["AudButtPos"], e.audButt) << listed << ", slot " << k;
      EXPECT_EQ(l["AudTopPos"], e.audTop) << listed << ", slot " << k;
    }
  }
  // Nothing else of a log depends on the order the file lists them in.
  EXPECT_EQ(fromTop, fromButt) << json::diff(fromButt, fromTop).dump(1);
}

TEST(KtrLogs, ChecksWrittenWhileReadingLogs) {
  struct Case {
    const char *name;
    Vars vars;
    std::vector<std::string> reasons;
  };
  // Stem(5, 3) has three logs. One machine length in 293_t5 leaves two missing and adds the
  // reason, while two lengths leave only one missing and add none. Reason texts are matched
  // exactly, including the trailing blank.
  const Vars s = Stem(5, 3);
  const Case cases[] = {
      {"two machine lengths missing", Set(s, 293, 5, {"400"}), {"Längd saknas för >1 stock i (var293_t5)"}},
      {"one machine length missing", Set(s, 293, 5, {"400", "410"}), {}},
      {"operator tops unmeasured", Set(s, 291, 3, {"0", "0", "0"}),
       {"Alla förarens topp-diametrar är omätta (var291_t3)"}},
      {"no operator points", Set(Set(s, 372, 3, {"0", "0", "0"}), 372, 5, {"0", "0", "0"}),
       {"Inga diametermätningar på någon stock, förare (var372_t5) "}},
  };
  for (const Case &c : cases) {
    const json doc = ReadOne(Ktr(Header() + c.vars));
    EXPECT_EQ(SdcReasons(doc), c.reasons) << c.name;
  }
  // Rows name the stem's site, date and number.
  const json doc = ReadOne(Ktr(Header() + Set(Set(s, 293, 5, {}), 21, 1, {"Skogen"})));
  const json &row = doc["sgSDCErrorLog"][1];
  EXPECT_EQ(row, json::array({"Längd saknas för >1 stock i (var293_t5)", "file1.ktr", "Skogen", "2023-01-02", "5",
                              "Ej i ktr!", ""}));
}

TEST(KtrLogs, MissingMachineTopDiametersAreShownOncePerStem) {
  // Each of the two stems lacking 291_t5 gives its own message and its own reason, so repeats
  // across stems are not merged.
  const json doc = ReadOne(Ktr(Header() + Drop(Stem(1), 291, 5) + Drop(Stem(2), 291, 5)));
  EXPECT_EQ(doc["messages"], json::array({"Toppdiametrar saknas!", "Toppdiametrar saknas!"}));
  EXPECT_EQ(SdcReasons(doc), (std::vector<std::string>{"Toppdiametrar saknas (var291_t5)",
                                                       "Toppdiametrar saknas (var291_t5)"}));
}

TEST(KtrLogs, TwoVolumeRowsCloseTogether) {
  // Stem(1) already has ten rows, so the two added 299_t3 rows follow one another, and the read
  // reports them as a single line.
  const Vars s = Stem(1) + Vars{{299, 3, {"100"}}, {299, 3, {"200"}}};
  const json doc = ReadOne(Ktr(Header() + s));
  // Rows: ten header variables, the stem's ten, then the two volume rows.
  EXPECT_EQ(doc["MemoErrorLog"], json::array({"Two instances of var299_t3 for one stem (rows 21 and 22) stam nr 0"}));
}

TEST(KtrLogs, MachineDiameterThatFailsIsReportedAndTheWalkGoesOn) {
  // Stem(8) has one log of two machine points, and "x" fails as a number. The messages entry joins
  // three lines with "\r", MemoErrorLog keeps them as three entries, the failing point reads 0,
  // and the file is not marked corrupt.
  const json doc = ReadOne(Ktr(Header() + Set(Stem(8), 373, 5, {"300", "x"})));
  const std::string path = doc["files"][0]["FileName"];
  EXPECT_EQ(doc["messages"], json::array({"Error var373_t5\rFile: " + path + "\rStem no: 8"}));
  EXPECT_EQ(doc["MemoErrorLog"], json::array({"Error var373_t5", "File: " + path, "Stem no: 8"}));
  EXPECT_EQ(Logs(doc)[0]["MchDiam"], json::array({300, 0}));
  EXPECT_FALSE(doc["files"][0]["CorruptFile"].get<bool>());
}

TEST(KtrLogs, IgnoreZeroDiamGivesLogsWithoutPointsTheMachineTop) {
  // Log 1 has no points. Under IgnoreZeroDiam it gets one point in each count, and each diameter
  // list holds its machine top 180 from 291_t5, while CtrDiam1 holds 0.
  Vars s = LogStem({2, 0}, {310, 300, 290});
  s = Set(s, 291, 5, {"250", "180"});
  s = Set(s, 293, 5, {"400", "430"});
  const json logs = Logs(ReadOne(Ktr(Header() + s), {.IgnoreZeroDiam = true}));
  const json &g = logs[1];
  EXPECT_EQ(g["NoObsCtr"], 1);
  EXPECT_EQ(g["NoObsMch"], 1);
  EXPECT_EQ(g["NoObsAud"], 1);
  for (const char *f : {"CtrDiam", "MchDiam", "AudDiam"})
    EXPECT_EQ(g[f], json::array({180})) << f;
  EXPECT_EQ(g["Height"], json::array({410}));
  EXPECT_EQ(g["CtrDiam1"], json::array({0}));
  // Under the option the auditor's top diameter is the machine's.
  EXPECT_EQ(logs[0]["AudToDiam"], 250);
}

TEST(KtrLogs, EveryPointReachesTheLogsPastTheFirstRow) {
  // Two logs of 160 points: the diameter lists (1000, 999, ... 681) go on past value 297.
  const json doc = ktrdump::DumpKtrFiles({(testsupport::FixturesDir() / "continuation.ktr").string()}, {});
  ASSERT_FALSE(doc["files"][0]["CorruptFile"].get<bool>()) << doc["MemoErrorLog"].dump();
  const json logs = Logs(doc);
  // Index 159 of log 1 is the 320th value overall, 1000 - 319. Index 137 of log 1 is overall index
  // 297, the 298th value, which is the first past the 297 values a grid row holds.
  EXPECT_EQ(logs[1]["CtrDiam"][159], 1000 - 319);
  EXPECT_EQ(logs[1]["MchDiam"][159], 1000 - 319);
  EXPECT_EQ(logs[1]["CtrDiam"][137], 1000 - 297); // value 298, the first of the continuation row
  // The stem's noObsCtr is the sum over both logs, 160 + 160.
  EXPECT_EQ(doc["files"][0]["stm"][0]["noObsCtr"], 320);
  EXPECT_TRUE(doc["messages"].empty());
}

} // namespace
