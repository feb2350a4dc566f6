// One bad .ktr file is reported once, by name and problem, marked corrupt, and never stops the
// other files of the run.
#include "KtrTestSupport.h"

#include <gtest/gtest.h>

using namespace ktrtest;

namespace {

// Each case puts the broken file second of three, so the test can check that the failure stays
// with file 2: files 1 and 3 are not marked corrupt, and file 3 still gives its one stem. For the
// "lengths overflow" case, the values 2147483647 and 1 add past the largest 32-bit int, so the
// position along the stem cannot be held.
TEST(KtrFailure, ABadFileIsReportedMarkedAndTheOthersAreRead) {
  struct Case {
    const char *name;
    Vars stem; // the broken file's second stem; its first stem is sound
    const char *problem;
    // Stems kept before the problem: look-ups pass the end of a stem, so the first stem
    // already meets a date or bark value of the second.
    int kept = 1;
  };
  // Each case changes one variable of this stem with Set, or removes one with Drop. A variable is
  // written as number and type, so 290, 1 is var290_t1.
  const Vars s = Stem(2, 2);
  const Case cases[] = {
      {"log count not a number", Set(s, 290, 1, {"two"}), "'two' is not a valid integer value"},
      {"missing log count", Drop(s, 290, 1), "var290_t1 (number of logs) is missing"},
      {"missing stem number", Drop(s, 270, 1), "var270_t1 (stem number) is missing"},
      {"negative log count", Set(s, 290, 1, {"-1"}), "negative number of logs"},
      {"log count beyond the file", Set(s, 290, 1, {"2000000000"}), "more logs (2000000000) than the file has values"},
      {"negative point count", Set(s, 372, 3, {"-2", "2"}), "negative number of operator points (-2)"},
      {"machine counts missing", Set(Drop(Drop(s, 372, 5), 372, 3), 372, 1, {"2", "2"}),
       "var372_t5 and var372_t3 (machine points per log) are both missing"},
      {"operator counts missing", Drop(s, 372, 3), "var372_t3 and var372_t1 (points per log) are both missing"},
      {"diameter not a number", Set(s, 373, 3, {"300", "2x0", "280", "270"}), "'2x0' is not a valid integer value"},
      {"too few diameters", Set(s, 373, 3, {"300", "290", "280"}), "has no value 4"},
      {"bad date", Set(s, 12, 1, {"23xx15"}), "date '23xx15'", 0},
      {"year 0", Set(s, 12, 4, {"00000101120000"}), "the year 0 is not valid", 0},
      {"bark latitude too large", Set(s, 113, 4, {"6512345678"}), "'6512345678' is not a valid integer value", 0},
      {"lengths overflow", Set(s, 293, 5, {"2147483647", "1"}), "a position along the stem is too large"},
  };
  for (const Case &c : cases) {
    Files f;
    // Files 1 and 3 carry only sound stems.
    f.Add(Ktr(Header() + Stem(1)));
    f.Add(Ktr(Header() + Stem(1) + c.stem));
    f.Add(Ktr(Header() + Stem(3)));
    const json doc = f.Read();
    const json &files = doc["files"];
    ASSERT_EQ(files.size(), 3u) << c.name;
    EXPECT_FALSE(files[0]["CorruptFile"].get<bool>()) << c.name;
    EXPECT_TRUE(files[1]["CorruptFile"].get<bool>()) << c.name;
    EXPECT_FALSE(files[2]["CorruptFile"].get<bool>()) << c.name;
    EXPECT_EQ(files[2]["noStms"], 1) << c.name;
    // The sound stem before the problem is kept.
    EXPECT_EQ(files[1]["noStms"], c.kept) << c.name;
    EXPECT_EQ(files[1]["stm"].size(), static_cast<std::size_t>(c.kept)) << c.name;
    // The whole failure must give exactly one message, however many look-ups it spoils.
    ASSERT_EQ(doc["messages"].size(), 1u) << c.name << ": " << doc["messages"].dump();
    const std::string message = doc["messages"][0];
    // rfind with position 0 returns 0 only when the message starts with the prefix. The message
    // names the file by its bare name and uses CRLF line breaks.
    EXPECT_EQ(message.rfind("Problem med filen: file2.ktr\r\n\r\nProblem\r\n", 0), 0u) << c.name << ": " << message;
    EXPECT_NE(message.find(c.problem), std::string::npos) << c.name << ": " << message;
    // There are two error-log entries. The first names the second file by the full path that Paths
    // returns, not by its bare name.
    ASSERT_EQ(doc["MemoErrorLog"].size(), 2u) << c.name;
    EXPECT_EQ(doc["MemoErrorLog"][0], "Problem med filen: " + f.Paths()[1]) << c.name;
  }
}

// The missing file sits between two sound ones, and the check runs in both languages. The entry's
// FileName must be the very path that Missing returned.
TEST(KtrFailure, AMissingFileIsReportedAsMissing) {
  for (const bool english : {false, true}) {
    Files f;
    f.Add(Ktr(Header() + Stem(1)));
    const std::string missing = f.Missing();
    f.Add(Ktr(Header() + Stem(2)));
    const json doc = f.Read({.English = english});
    const json &e = doc["files"][1];
    EXPECT_TRUE(e["CorruptFile"].get<bool>());
    EXPECT_EQ(e["FileName"], missing);
    EXPECT_EQ(e["noStms"], 0);
    EXPECT_EQ(doc["messages"], json::array({english ? "Problem med filen: missing.ktr\r\n\r\nProblem\r\n"
                                                      "the file does not exist (missing file)"
                                                    : "Problem med filen: missing.ktr\r\n\r\nProblem\r\n"
                                                      "filen finns inte (fil saknas)"}));
    // Not a file without stems: no "Inga stammar" row.
    EXPECT_TRUE(SdcReasons(doc).empty());
    // The file after the missing one is still read.
    EXPECT_EQ(doc["files"][2]["noStms"], 1);
  }
}

TEST(KtrFailure, AReadingStoppedByTheUserMarksTheFile) {
  Files f;
  // A "q1 5 B" row sits between the header and the stem, and the reader must stop at it.
  const std::string path = f.Add(KtrBody(Header()) + "q1 5 B~\n" + Ktr(Stem(1)));
  TMainKtrFun M;
  TKtrVarGrid grid;
  TStringGrid grd("grdKtrFile", 6, 3), sdc("sgSDCErrorLog", 7, 2);
  TMemo log, errors;
  Integer stemCount = 0;
  std::string p2, p13;
  TKtrContext ctx{M, grid, grd, log, errors, sdc, stemCount, p2, p13};
  TScriptedDialogs dialogs;
  // The scripted dialogs give these answers in turn. Three message texts are expected, and the
  // last one reports the stop.
  dialogs.MessageAnswers = {mrOk, mrNo};
  TDialogServiceScope scope(dialogs);
  TKtrReader reader;
  KtrReaderInit(reader);
  int error = 0;
  KtrReaderAllocFiles(1, error, reader);
  M.CurFileNo = 1;
  // FileIDs is indexed by CurFileNo, so file number 1 needs two entries.
  M.FileIDs.resize(2);
  EXPECT_FALSE(ReadAndInterpretKtrFile(reader, ctx, path));
  EXPECT_TRUE(M.FileIDs[1].CorruptFile);
  const auto texts = dialogs.MessageTexts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_NE(texts[2].find("reading of the file was stopped"), std::string::npos) << texts[2];
}

} // namespace
