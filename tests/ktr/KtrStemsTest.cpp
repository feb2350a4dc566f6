// The stems of a .ktr file: which are kept, and their fields.
#include "KtrTestSupport.h"

#include <gtest/gtest.h>

using namespace ktrtest;

namespace {

TEST(KtrStems, StemFields) {
  struct Case {
    const char *name;
    Vars vars; // after the header
    const char *field;
    json expected;
  };
  // Stem(17) is species 1 and has no 120, 21, 38 or auditor rows, so those fields show their
  // fallback values.
  const Vars s = Stem(17);
  // Without 113_7, species 1 gives bark type 3 and species 2 gives 4; with 113_7 {1, 2}, species 2
  // reads 2. A nonzero 112_1 entry gives -1, while all zeros fall back to 4. A nine-digit 113_4 is
  // scaled to seven digits and rounded, so 651234567 gives 6512346. Latitude is held as a float,
  // so the expected value is the float widened. 12_4 gives the date and time with two blanks
  // between them, 18_4 takes the place of 12_4 for DateOriginal, and contract endings SS, +s and
  // tv set HarvMeas while xs does not.
  const Case cases[] = {
      {"species from 110", Stem(1, 1, 2), "Spcs", 2},
      {"no species name", s, "Spcsname", "Okänd"},
      {"species name cut to 10", Set(s, 120, 2, {"Tallskog-norra"}), "Spcsname", "Tallskog-n"},
      {"bark type pine fallback", s, "BarkType", 3},
      {"bark type spruce fallback", Stem(1, 1, 2), "BarkType", 4},
      {"bark type from 113_7", Set(Stem(1, 1, 2), 113, 7, {"1", "2"}), "BarkType", 2},
      {"bark parameters given", Set(Stem(1, 1, 2), 112, 1, {"0", "5"}), "BarkType", -1},
      {"no bark parameters", Set(Stem(1, 1, 2), 112, 1, {"0", "0"}), "BarkType", 4},
      {"no bark latitude", s, "BarkLat", -1},
      {"bark latitude", Set(s, 113, 4, {"6512345"}), "BarkLat", 6512345},
      {"bark latitude scaled", Set(s, 113, 4, {"651234567"}), "BarkLat", 6512346},
      {"latitude", Set(s, 523, 1, {"6512345"}), "Latitude", static_cast<double>(65.12345f)},
      {"latitude scaled", Set(s, 523, 1, {"651234567"}), "Latitude", 65.0},
      {"longitude", Set(s, 523, 3, {"1221214"}), "Longitude", static_cast<double>(12.21214f)},
      {"date from the file", s, "Date", "2023-01-02"},
      {"original date from the file", s, "DateOriginal", "2023-01-02"},
      {"date YYMMDD", Set(s, 12, 1, {"230416"}), "DateOriginal", "2023-04-16"},
      {"date with time", Set(s, 12, 4, {"20230415123456"}), "Date", "2023-04-15  12:34:56"},
      {"18_4 replaces 12_4", Set(Set(s, 12, 4, {"20230415123456"}), 18, 4, {"20230501080910"}), "DateOriginal",
       "2023-05-01  08:09:10"},
      {"date full", Set(s, 12, 4, {"20230415123456"}), "DateFull", "-"},
      {"no site", s, "Site", "-"},
      {"contract SS", Set(s, 35, 2, {"VO12SS"}), "HarvMeas", true},
      {"contract +s", Set(s, 35, 2, {"VO12+s"}), "HarvMeas", true},
      {"contract tv", Set(s, 35, 2, {"VO12tv"}), "HarvMeas", true},
      {"contract xs", Set(s, 35, 2, {"VO12xs"}), "HarvMeas", false},
      {"organisation", Set(s, 31, 1, {"Bolaget"}), "Org", "Bolaget"},
      {"driver", Set(s, 38, 1, {"Per"}), "Driver", "Per"},
      {"no auditor", s, "Auditor", "-"},
      {"double bark", Set(s, 2281, 3, {"14"}), "DblBarkBH", 14},
      {"total age", Set(s, 660, 1, {"85"}), "TotAge", 85},
      {"stem number", s, "StmNo", 17},
      {"operator-selected", s, "StmType", 1},
      {"random interval only for random stems", Set(s, 361, 3, {"20"}), "RandInt", 0},
  };
  // Each case must give exactly one stem, and the field is then read from it.
  for (const Case &c : cases) {
    const json doc = ReadOne(Ktr(Header() + c.vars));
    ASSERT_EQ(doc["files"][0]["stm"].size(), 1u) << c.name;
    EXPECT_EQ(doc["files"][0]["stm"][0][c.field], c.expected) << c.name;
  }
}

TEST(KtrStems, StemNumbersAndRandomStems) {
  struct Case {
    const char *name;
    Vars numbers;
    std::int64_t no, no1, no2, no3;
    int type;
  };
  // 270_1 goes to StmNo1, 270_2 to StmNo2 and 270_3 to StmNo3. A 270_2 row up to two rows after
  // 270_1 is read, but one three rows after is not. Once 270_2 is read, StmNo takes 270_3 if
  // given, else 270_2, even when that is 0, and only a nonzero 270_2 makes the type 2. The 64-bit
  // case shows numbers past 32 bits are kept whole.
  const Case cases[] = {
      {"types 1, 2, 3", {{270, 1, {"17"}}, {270, 2, {"5"}}, {270, 3, {"9"}}}, 9, 17, 5, 9, 2},
      {"type 2 of 0", {{270, 1, {"17"}}, {270, 2, {"0"}}}, 0, 17, 0, 0, 1},
      {"type 3 before type 2", {{270, 1, {"17"}}, {270, 3, {"9"}}, {270, 2, {"5"}}}, 9, 17, 5, 9, 2},
      {"64-bit numbers", {{270, 1, {"8000000000"}}, {291, 1, {"0"}}, {270, 2, {"9000000000"}}}, 9000000000, 8000000000,
       9000000000, 0, 2},
      {"type 2 too far away", {{270, 1, {"17"}}, {291, 1, {"0"}}, {291, 2, {"0"}}, {270, 2, {"5"}}}, 17, 17, 0, 0, 1},
  };
  for (const Case &c : cases) {
    // 110_1 comes first with the number rows straight after it, then the rest of Stem(1) without
    // its own 110_1 and 270_1, then a random interval of 20 in 361_3, which RandInt shows only for
    // type 2.
    const Vars stem = Vars{{110, 1, {"1"}}} + c.numbers + Drop(Drop(Stem(1), 110, 1), 270, 1) + Vars{{361, 3, {"20"}}};
    const json doc = ReadOne(Ktr(Header() + stem));
    const json &s = doc["files"][0]["stm"][0];
    EXPECT_EQ(s["StmNo"], c.no) << c.name;
    EXPECT_EQ(s["StmNo1"], c.no1) << c.name;
    EXPECT_EQ(s["StmNo2"], c.no2) << c.name;
    EXPECT_EQ(s["StmNo3"], c.no3) << c.name;
    EXPECT_EQ(s["StmType"], c.type) << c.name;
    EXPECT_EQ(s["RandInt"], c.type == 2 ? 20 : 0) << c.name;
  }
}

TEST(KtrStems, KeepTest) {
  // The second stem has operator and auditor diameters summing to 0: it is passed over.
  const Vars zero = Set(Set(Stem(2), 373, 3, {"0", "0"}), 373, 7, {"0", "0"});
  const Vars third = Set(Stem(3), 21, 1, {"Site-3"});
  // Three stems are written. Row 1 of grdKtrFile holds the site of the second kept stem in column
  // 3, so its rows after row 0 list only the kept stems.
  const json doc = ReadOne(Ktr(Header() + Set(Stem(1), 21, 1, {"Site-1"}) + zero + third));
  const json &stems = doc["files"][0]["stm"];
  ASSERT_EQ(stems.size(), 2u);
  EXPECT_EQ(stems[0]["StmNo"], 1);
  EXPECT_EQ(stems[1]["StmNo"], 3);
  EXPECT_EQ(doc["files"][0]["noStms"], 2);
  EXPECT_EQ(doc["grdKtrFile"][1][3], "Site-3");

  // Without an auditor row, a stem whose operator diameters are all 0 is kept.
  const json kept = ReadOne(Ktr(Header() + Set(Stem(4), 373, 3, {"0", "0"})));
  EXPECT_EQ(kept["files"][0]["noStms"], 1);
}

TEST(KtrStems, StemsWithoutOperatorDiametersToTheEndArePassedOver) {
  // The second stem lacks 373_3. It is left out with one MemoErrorLog line naming var373_t3/t4,
  // and the file is not marked corrupt.
  const json doc = ReadOne(Ktr(Header() + Stem(1) + Drop(Stem(2), 373, 3)));
  const json &f = doc["files"][0];
  EXPECT_EQ(f["noStms"], 1);
  EXPECT_EQ(f["stm"].size(), 1u);
  EXPECT_FALSE(f["CorruptFile"].get<bool>());
  ASSERT_EQ(doc["MemoErrorLog"].size(), 1u);
  EXPECT_NE(doc["MemoErrorLog"][0].get<std::string>().find("var373_t3/t4"), std::string::npos);
  // The run still ends as usual.
  EXPECT_EQ(doc["MemoLog"].back(), "");
}

TEST(KtrStems, OrganisationFromGpx) {
  const std::pair<const char *, const char *> cases[] = {
      {"gpx106", "Sveaskog syd"}, {"gpx110", "Södra"},  {"gpx111", "Sveaskog nord"}, {"gpx113", "Vida"},
      {"gpx103", "Holmen"},       {"gpx146", "Tornhed"}, {"gpx999", "Egen"},
  };
  for (auto [gpx, org] : cases) {
    // Each listed 2990_1 code in the header sets Org in place of the stem's 31_1 value "Egen",
    // while the unlisted gpx999 leaves "Egen". Column 5 of grdKtrFile row 1 shows the same value.
    const json doc = ReadOne(Ktr(Set(Header(), 2990, 1, {gpx}) + Set(Stem(1), 31, 1, {"Egen"})));
    EXPECT_EQ(doc["files"][0]["stm"][0]["Org"], org) << gpx;
    EXPECT_EQ(doc["grdKtrFile"][1][5], org) << gpx;
  }
}

} // namespace
