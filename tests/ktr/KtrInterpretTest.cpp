// The interpretation's look-ups, dates, log lines and file header.
#include "ktr/KtrInterpret.h"

#include "KtrTestSupport.h"
#include "core/Numbers.h"
#include "ktr/KtrReader.h"

#include <gtest/gtest.h>

using namespace ktrtest;

namespace {

// The scripted answers Ok then No hold only while the text is parsed, so any question the parser
// asks is answered and the test never waits. The message and the record count are discarded.
TKtrVarGrid Grid(const std::string &text) {
  TScriptedDialogs dialogs;
  dialogs.MessageAnswers = {mrOk, mrNo};
  TDialogServiceScope scope(dialogs);
  TKtrVarGrid g;
  std::string message;
  int records = 0;
  ParseKtrText(text, g, "x.ktr", message, records);
  return g;
}

// Type 1 reads six digits as YYMMDD; type 4 reads from eight digits, YYYYMMDD. As the cases show,
// month 0 and month 13 both become 12. Day 0 and day 45 become 1. Day 30 in February and day 31 in
// April become that month's last day, and 29 February 2024 also becomes the 28th.
TEST(KtrDateToStr, ConvertsAndClamps) {
  struct Case {
    const char *value;
    int type;
    const char *expected;
  };
  const Case cases[] = {
      {"230415", 1, "2023-04-15"}, {"231345", 1, "2023-12-01"}, {"230230", 1, "2023-02-28"},
      {"240229", 1, "2024-02-28"}, {"230431", 1, "2023-04-30"}, {"230600", 1, "2023-06-01"},
      {"230015", 1, "2023-12-15"}, {"20230415123456", 4, "2023-04-15"}, {"20231131", 4, "2023-11-30"},
  };
  for (const Case &c : cases) {
    std::string out;
    KtrDateToStr(c.value, c.type, out);
    EXPECT_EQ(out, c.expected) << c.value;
  }
  for (const char *bad : {"2304", "23ab15", "", "00000415"}) {
    std::string out;
    // The type is 4 only when the value begins with '0', so "00000415" fails on year 0. The empty
    // string, whose first char is '\0', is read as type 1.
    EXPECT_THROW(KtrDateToStr(bad, bad[0] == '0' ? 4 : 1, out), EConvertError) << bad;
  }
}

TEST(FindKtrVarRow, FindsByVariableAndTypeFromTheStartRow) {
  // The 300 values of 373_3 are more than one row holds, so the grid puts them onto a continuation
  // row.
  std::string text = "110 1 1~270 1 5~373 3";
  for (int i = 0; i < 300; ++i)
    text += " 0";
  text += "~110 2 2~270 1 6~";
  const TKtrVarGrid g = Grid(text);
  // rows: 1 110_1, 2 270_1, 3 373_3, 4 its continuation, 5 110_2, 6 270_1
  EXPECT_EQ(FindKtrVarRow(g, 110, 0, 1), 1);
  EXPECT_EQ(FindKtrVarRow(g, 110, 0, 2), 5); // type 0: any type
  EXPECT_EQ(FindKtrVarRow(g, 110, 2, 1), 5);
  EXPECT_EQ(FindKtrVarRow(g, 270, 1, 3), 6); // past the continuation row
  EXPECT_EQ(FindKtrVarRow(g, 270, 2, 1), -1);
  EXPECT_EQ(FindKtrVarRow(g, 110, 0, 7), -1);
  EXPECT_EQ(FindKtrVarRow(g, 110, 0, 0), -1);
}

TEST(FindKtrVarRow, AStoppedReadingFailsEverySearchThatReachesIt) {
  // The user answered No at row 3: that row reads "Fel".
  const TKtrVarGrid g = Grid("110 1 1~270 1 5~q 1 2~290 1 2~");
  EXPECT_EQ(g.Cell(0, 3), "Fel");
  // A search that ends at row 2 never reaches the "Fel" row, so it succeeds. The searches for 290
  // and for 3 must pass row 3 and so throw.
  EXPECT_EQ(FindKtrVarRow(g, 270, 1, 1), 2);
  EXPECT_THROW(FindKtrVarRow(g, 290, 1, 1), EConvertError);
  EXPECT_THROW(FindKtrVarRow(g, 3, 2, 1), EConvertError);
}

TEST(KtrVarUnchanged, ComparesWithTheFileBefore) {
  const TKtrVarGrid a = Grid("2 1 APT1~");
  const TKtrVarGrid b = Grid("2 1 APT2~");
  std::string remembered;
  // Calling with file number 1 always counts as unchanged and stores the value. Later calls
  // compare with the stored value and replace it. A grid without the variable gives false and
  // empties the stored value.
  EXPECT_TRUE(KtrVarUnchanged(a, 1, 2, 1, remembered)); // the first file never differs
  EXPECT_EQ(remembered, "APT1");
  EXPECT_TRUE(KtrVarUnchanged(a, 2, 2, 1, remembered));
  EXPECT_FALSE(KtrVarUnchanged(b, 3, 2, 1, remembered));
  EXPECT_EQ(remembered, "APT2");
  EXPECT_FALSE(KtrVarUnchanged(Grid("3 2 X~"), 4, 2, 1, remembered));
  EXPECT_EQ(remembered, "");
}

TEST(KtrInterpret, LogKtrVarLine) {
  const json doc = ReadOne(Ktr(Header() + Vars{{40, 1, {"3", "0", "7"}}}));
  const auto &log = doc["MemoLog"];
  // A log line is a padded description, then "\t (varN_tT): \t", then each value followed by a
  // tab.
  const std::string expected = std::string(" - Antal längdkalibreringar                 ") + "\t (var40_t1): \t3\t0\t7\t";
  EXPECT_NE(std::find(log.begin(), log.end(), expected), log.end());
}

TEST(KtrInterpret, FileHeader) {
  struct Case {
    const char *name;
    Vars vars;
    const char *field;
    const char *expected;
  };
  const Case cases[] = {
      {"caliper whole", Set(Header(), 3, 4, {"Digitech"}), "Caliper", "Digitech"},
      {"machine version from 2990", Set(Drop(Header(), 5, 1), 2990, 5, {"V9"}), "MachineApplVer", "V9"},
      {"machine version from 5", Set(Header(), 2990, 5, {"V9"}), "MachineApplVer", "MV"},
      {"no machine version", Drop(Header(), 5, 1), "MachineApplVer", "-"},
      {"start date", Set(Header(), 16, 1, {"230415"}), "StartDate", "2023-04-15"},
      {"start date without values", Set(Header(), 16, 1, {}), "StartDate", "2000-01-01"},
      {"no end date", Drop(Header(), 17, 1), "EndDate", "2000-01-01"},
      {"Gpx cut to 20", Set(Header(), 2990, 1, {"gpx-123456789012345678901"}), "Gpx", "gpx-1234567890123456"},
      {"no species group", Header(), "sppName", "-"},
  };
  for (const Case &c : cases) {
    const json doc = ReadOne(Ktr(c.vars));
    EXPECT_EQ(doc["files"][0][c.field], c.expected) << c.name;
    EXPECT_EQ(doc["files"][0]["FileExt"], "KTR") << c.name;
  }
}

TEST(KtrInterpret, CaliperKeepsTheModelName) {
  // Written in the line form, a value may hold blanks.
  const json doc = ReadOne(KtrBody(Drop(Header(), 3, 4)) + "3 4\nHGF 2.0\n~\n" + KtrClosing);
  // Only the text before the first blank is kept, so "HGF 2.0" gives "HGF".
  EXPECT_EQ(doc["files"][0]["Caliper"], "HGF");
}

TEST(KtrInterpret, MissingHeaderVariablesGiveRowsAndLines) {
  const Vars bare = {{1, 2, {"KTR"}}};
  const json doc = ReadOne(Ktr(bare));
  // Each missing header variable gives its own row, and the last row marks a file without stems.
  // Placeholders "-" and 2000-01-01 fill the grids, and the file is still not corrupt.
  EXPECT_EQ(SdcReasons(doc), (std::vector<std::string>{
                                 "Var3_t2 saknas för alla stammar ", "Var2990_t1 saknas för alla stammar ",
                                 "Var2990_t2 saknas för alla stammar ", "Var2990_t12 saknas för alla stammar ",
                                 "Inga stammar i filen, troligen ren kalibreringsfil "}));
  EXPECT_EQ(doc["sgSDCErrorLog"][1][3], "-");
  EXPECT_EQ(doc["sgSDCErrorLog"][2][3], "2000-01-01");
  EXPECT_EQ(doc["grdKtrFile"][1][1], "-");
  EXPECT_EQ(doc["MemoErrorLog"], json::array({"Not created by Haglöf caliper (var5_t4)!"}));
  EXPECT_FALSE(doc["files"][0]["CorruptFile"].get<bool>());
}

TEST(KtrInterpret, DifferentAptFilesAreNotedFromTheSecondFileOn) {
  Files f;
  // The first file only stores its values. File 2 differs in var2_t1 and file 3 differs in
  // var13_t4, so each change is reported once.
  f.Add(Ktr(Header() + Vars{{2, 1, {"A"}}, {13, 4, {"K"}}}));
  f.Add(Ktr(Header() + Vars{{2, 1, {"B"}}, {13, 4, {"K"}}}));
  f.Add(Ktr(Header() + Vars{{2, 1, {"B"}}, {13, 4, {"L"}}}));
  const json doc = f.Read();
  EXPECT_EQ(doc["MemoErrorLog"],
            json::array({"Different apt-files used (var2_t1)!", "Different apt-files used (var13_t4)!"}));
}

} // namespace
