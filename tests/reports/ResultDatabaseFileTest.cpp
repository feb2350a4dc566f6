// The result database file: its layout, reading it back, the duplicate rules when files are
// added, bad files that change nothing, and a write that fails without harm.
#include "reports/ResultDatabaseFile.h"
#include "core/TextCodec.h"
#include "support/TestSupport.h"
#include "ui/DialogService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

// One file of one stem with two logs, worked by hand into the text below.
std::vector<TXXFileID> SmallTable() {
  std::vector<TXXFileID> t(2);
  TXXFileID &f = t[1];
  f.FileName = "/data/a.ktr";
  f.MachineApplVer = "MV 1";
  f.EndDate = "2023-01-03";
  f.Machine = "M1";
  f.Caliper = "C1";
  f.Descript = "Skördare\t1"; // a TAB in a text would break the line
  f.noStms = 1;
  f.stm.resize(1);
  TXXStm &s = f.stm[0];
  s.StmNo = 5000000000; // past 32 bits
  s.Spcs = 2;
  s.StmType = 1;
  s.Date = "2023-01-02  10:11:12";
  s.noLogs = 2;
  s.Log.resize(2);
  TXXLog &a = s.Log[0];
  a.NoObsCtr = 2;
  a.LogID = 1;
  a.CtrToDiam = 150;
  a.MchToDiam = 148;
  a.CtrToLen = 420;
  a.MchToLen = 418;
  a.MchVol = 123.4f;
  a.LogError = true;
  a.LogErrorTxt = "(Diam)";
  a.CtrDiam = {300, 290};
  a.MchDiam = {298, 288};
  a.AudDiam = {0, 0};
  a.Height = {50, 150};
  TXXLog &b = s.Log[1];
  b.NoObsCtr = 1;
  b.LogID = 2;
  b.CtrToDiam = 120;
  b.MchToDiam = 118;
  b.CtrToLen = 380;
  b.MchToLen = 381;
  b.CtrVol = 0.25f;
  b.MchVol = 60;
  b.CtrDiam = {200};
  b.MchDiam = {199};
  b.AudDiam = {0};
  b.Height = {80};
  return t;
}

const std::string kSmallText = "File\r\n"
                               "1\t/data/a.ktr\tMV 1\t2023-01-03\tM1\t1\tC1\tSkördare 1\t\r\n"
                               "Stm\r\n"
                               "1\t0\t5000000000\t2\t2\t1\t2023-01-02  10:11:12\t\r\n"
                               "Log\r\n"
                               "1\t0\t0\t2\t1\t150\t148\t0\t420\t418\t0\t0\t123.4\t0\t0\t0\t0\t-1\t(Diam)\t\r\n"
                               "1\t0\t1\t1\t2\t120\t118\t0\t380\t381\t0\t0.25\t60\t0\t0\t0\t0\t0\t\t\r\n"
                               "Diam\r\n"
                               "1\t0\t0\t0\t300\t298\t0\t50\t\r\n"
                               "1\t0\t0\t1\t290\t288\t0\t150\t\r\n"
                               "1\t0\t1\t0\t200\t199\t0\t80\t\r\n";

std::string Replace(std::string s, const std::string &from, const std::string &to) {
  const auto at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// A file record with stems of the given numbers (type 1, one date).
TXXFileID File(const std::string &name, const std::string &endDate, const std::string &caliper,
               std::vector<std::int64_t> stems) {
  TXXFileID f;
  f.FileName = name;
  f.EndDate = endDate;
  f.Caliper = caliper;
  for (std::int64_t no : stems) {
    TXXStm s;
    s.StmNo = no;
    s.StmType = 1;
    s.Date = "2023-01-02";
    f.stm.push_back(s);
  }
  f.noStms = static_cast<Integer>(f.stm.size());
  return f;
}

std::vector<std::int64_t> StemNumbers(const TXXFileID &f) {
  std::vector<std::int64_t> v;
  for (const TXXStm &s : f.stm) v.push_back(s.StmNo);
  return v;
}

class ResultDatabaseTest : public ::testing::Test {
protected:
  ResultDatabaseTest() : scope(dialogs) {}
  std::string Path(const char *name) const { return (dir.path() / name).string(); }

  testsupport::TempDir dir;
  TScriptedDialogs dialogs;
  TDialogServiceScope scope;
  TMainKtrFun M;
};

TEST_F(ResultDatabaseTest, TheLayoutWorkedByHandAndReadBack) {
  EXPECT_EQ(ResultDatabaseText(SmallTable()), kSmallText);
  const std::vector<TXXFileID> t = ParseResultDatabase(kSmallText, "db.txt");
  ASSERT_EQ(t.size(), 2u);
  const TXXFileID &f = t[1];
  EXPECT_EQ(f.FileName.str(), "/data/a.ktr");
  EXPECT_EQ(f.Descript.str(), "Skördare 1");
  EXPECT_EQ(f.Caliper.str(), "C1");
  EXPECT_EQ(f.noStms, 1);
  ASSERT_EQ(f.stm.size(), 1u);
  const TXXStm &s = f.stm[0];
  EXPECT_EQ(s.StmNo, 5000000000);
  EXPECT_EQ(s.Date.str(), "2023-01-02  10:11:12");
  ASSERT_EQ(s.Log.size(), 2u);
  EXPECT_EQ(s.Log[0].MchVol, 123.4f) << "a fractional volume reads back exactly";
  EXPECT_EQ(s.Log[1].CtrVol, 0.25f);
  EXPECT_TRUE(s.Log[0].LogError);
  EXPECT_FALSE(s.Log[1].LogError);
  EXPECT_EQ(s.Log[0].MchDiam, (std::vector<Integer>{298, 288}));
  EXPECT_EQ(s.Log[1].Height, (std::vector<Integer>{80}));
  // Positions are not stored; they follow from the lengths, butt log first.
  EXPECT_EQ(s.Log[1].CtrButtPos, 420);
  EXPECT_EQ(s.Log[1].CtrTopPos, 800);
  EXPECT_EQ(s.Log[1].MchButtPos, 418);
  EXPECT_EQ(s.Log[1].MchTopPos, 799);
  // No auditor's stem defect code is stored: none is given (-1, as a file without one); 0 would
  // say "not sawable".
  for (const TXXLog &l : s.Log) EXPECT_EQ(l.AudStemDefect, -1);
  // The text of the table read is the text written.
  EXPECT_EQ(ResultDatabaseText(t), kSmallText);
}

TEST_F(ResultDatabaseTest, OldSpellingsOfTheFlagAndLfLineEndsAreRead) {
  std::string text = Replace(Replace(kSmallText, "\t-1\t(Diam)", "\tTrue\t(Diam)"), "\t0\t0\t\t\r\n", "\t0\tFalse\t\t\r\n");
  std::string lf;
  for (char c : text)
    if (c != '\r') lf.push_back(c);
  for (const std::string &t : {text, lf}) {
    const auto files = ParseResultDatabase(t, "db.txt");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(files[1].stm[0].Log[0].LogError);
    EXPECT_FALSE(files[1].stm[0].Log[1].LogError);
  }
}

TEST_F(ResultDatabaseTest, ABadDatabaseChangesNothingAndNamesFileAndLine) {
  struct Case {
    const char *name;
    std::string text;
    std::string problem; // after "<path>, line "
  } cases[] = {
      {"cut in the middle of a line", kSmallText.substr(0, kSmallText.size() - 5), "11: the line is cut off"},
      {"cut before a section", kSmallText.substr(0, kSmallText.find("\r\nDiam\r\n") + 2),
       "8: the file ends before the section \"Diam\""},
      {"a volume that does not convert", Replace(kSmallText, "123.4", "12,34"),
       "6: field 13 ('12,34') is not a number"},
      {"a whole number that does not convert", Replace(kSmallText, "\t150\t148\t", "\t15O\t148\t"),
       "6: field 6 ('15O') is not a whole number"},
      {"a number past 32 bits", Replace(kSmallText, "\t150\t148\t", "\t99999999999\t148\t"),
       "6: field 6 ('99999999999') is too large"},
      {"not a database", "StmNr;Diff;Diam\r\n1;2;3\r\n", "1: not a result database"},
      {"a field missing", Replace(kSmallText, "\t1\t2023-01-02  10:11:12\t", "\t1\t"),
       "4: 6 fields where a line of the section \"Stm\" has 7"},
      {"a stem its file does not have", Replace(kSmallText, "1\t0\t5000000000", "1\t1\t5000000000"),
       "4: stem 1 of file 1 is not among the file's 1 stems"},
      {"more stems than the file has lines", Replace(kSmallText, "\tM1\t1\tC1", "\tM1\t2000000000\tC1"),
       "2: number of stems 2000000000 (field 6) is out of range"},
      {"a point its log does not have", Replace(kSmallText, "1\t0\t0\t1\t290", "1\t0\t0\t2\t290"),
       "10: point 2 is not among the log's 2 points"},
  };
  for (const Case &c : cases) {
    const std::string path = Path("db.txt");
    testsupport::WriteFileBytes(path, c.text);
    for (bool intoDb : {false, true}) {
      M.FileIDs = {TXXFileID{}, File("kept.ktr", "2020-01-01", "K", {1})};
      M.DbFileIDs = M.FileIDs;
      try {
        ReadResultDatabase(M, path, intoDb);
        ADD_FAILURE() << c.name << ": read without a word";
      } catch (const EResultDatabaseError &e) {
        EXPECT_EQ(std::string(e.what()).rfind(path + ", line " + c.problem, 0), 0u) << c.name << ": " << e.what();
      }
      const std::vector<TXXFileID> &kept = intoDb ? M.DbFileIDs : M.FileIDs;
      ASSERT_EQ(kept.size(), 2u) << c.name;
      EXPECT_EQ(kept[1].FileName.str(), "kept.ktr") << c.name;
    }
    // Adding files to it refuses as well, and leaves the file as it was.
    M.FileIDs = {TXXFileID{}, File("new.ktr", "2023-02-01", "C1", {7})};
    EXPECT_THROW(WriteResultDatabase(M, path), EResultDatabaseError) << c.name;
    EXPECT_EQ(testsupport::ReadFileBytes(path), c.text) << c.name;
    ASSERT_EQ(M.FileIDs.size(), 2u) << c.name;
    EXPECT_EQ(M.FileIDs[1].FileName.str(), "new.ktr") << c.name;
  }
  EXPECT_TRUE(dialogs.Shown.empty()) << "errors go to the caller, who reports them once";
}

TEST_F(ResultDatabaseTest, MissingEmptyAndFilelessDatabasesReadNothing) {
  struct Case {
    const char *name;
    const char *text; // nullptr: no file
  } cases[] = {{"missing", nullptr}, {"empty", ""}, {"no file lines", "File\r\nStm\r\nLog\r\nDiam\r\n"}};
  for (const Case &c : cases) {
    const std::string path = Path(c.name);
    if (c.text) testsupport::WriteFileBytes(path, c.text);
    M.FileIDs = {TXXFileID{}, File("kept.ktr", "2020-01-01", "K", {1})};
    EXPECT_FALSE(ReadResultDatabase(M, path, false)) << c.name;
    EXPECT_EQ(M.FileIDs.size(), 2u) << c.name;
    EXPECT_TRUE(fs::exists(path)) << c.name << ": a missing database is created empty";
  }
}

TEST_F(ResultDatabaseTest, AStoredFileIsNotAddedTwice) {
  const std::string db = Path("db.txt");
  M.FileIDs = {TXXFileID{}, File("/field/a.ktr", "2023-01-03", "C1", {1, 2})};
  dialogs.InputAnswers = {"Skördare 7"};
  WriteResultDatabase(M, db);
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Kind, "input");

  // The same file from another folder: the stored copy goes, the added one is written.
  dialogs.Shown.clear();
  M.FileIDs = {TXXFileID{}, File("/copy/a.ktr", "2023-01-03", "C1", {1, 2})};
  M.DbFileIDs.clear();
  WriteResultDatabase(M, db);
  EXPECT_EQ(dialogs.MessageTexts(), std::vector<std::string>{"a.ktr already in database"});
  const auto stored = ParseResultDatabase(testsupport::ReadFileBytes(db), db);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].FileName.str(), "/copy/a.ktr");
  EXPECT_EQ(StemNumbers(stored[1]), (std::vector<std::int64_t>{1, 2}));
  ASSERT_EQ(M.DbFileIDs.size(), 2u) << "the stored files as read";
  EXPECT_EQ(M.DbFileIDs[1].FileName.str(), "/field/a.ktr");
}

TEST_F(ResultDatabaseTest, AStemAlreadyStoredLeavesTheAddedFile) {
  const std::string db = Path("db.txt");
  M.FileIDs = {TXXFileID{}, File("a.ktr", "2023-01-03", "C1", {1, 2})};
  WriteResultDatabase(M, db);
  dialogs.Shown.clear();
  // b.ktr repeats stem 2 of the same caliper; stem 2 of another caliper is another stem.
  M.FileIDs = {TXXFileID{}, File("b.ktr", "2023-01-04", "C1", {2, 3}), File("c.ktr", "2023-01-04", "C2", {2})};
  WriteResultDatabase(M, db);
  EXPECT_EQ(dialogs.MessageTexts(), std::vector<std::string>{"Stm: 2-1-2023-01-02-C1, already in database"});
  ASSERT_EQ(M.FileIDs.size(), 4u) << "the added files, then the stored one";
  EXPECT_EQ(StemNumbers(M.FileIDs[1]), std::vector<std::int64_t>{3});
  EXPECT_EQ(M.FileIDs[1].noStms, 1);
  EXPECT_EQ(StemNumbers(M.FileIDs[2]), std::vector<std::int64_t>{2});
  EXPECT_EQ(StemNumbers(M.FileIDs[3]), (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(ResultDatabaseText(M.FileIDs), testsupport::ReadFileBytes(db));
}

// Stored files join the table one at a time, each time leaving out the earlier equal stems: here
// the added files repeat each other and two different stored files, and every equal stem of an
// earlier file goes once, with its message, in file and stem order.
TEST_F(ResultDatabaseTest, EqualStemsAcrossSeveralStoredFiles) {
  const std::string db = Path("db.txt");
  M.FileIDs = {TXXFileID{}, File("s1.ktr", "2023-01-01", "C1", {7})};
  WriteResultDatabase(M, db);
  M.FileIDs = {TXXFileID{}, File("s2.ktr", "2023-01-02", "C1", {8, 9})};
  WriteResultDatabase(M, db);
  dialogs.Shown.clear();
  // The database now holds s2 then s1.
  M.FileIDs = {TXXFileID{}, File("a.ktr", "2023-01-05", "C1", {7, 8}), File("b.ktr", "2023-01-05", "C1", {8, 10})};
  WriteResultDatabase(M, db);
  // With s2: a's 8 (b and s2 have it) and b's 8 (s2 has it); then with s1: a's 7.
  EXPECT_EQ(dialogs.MessageTexts(),
            (std::vector<std::string>{"Stm: 8-1-2023-01-02-C1, already in database",
                                      "Stm: 8-1-2023-01-02-C1, already in database",
                                      "Stm: 7-1-2023-01-02-C1, already in database"}));
  ASSERT_EQ(M.FileIDs.size(), 5u);
  EXPECT_EQ(StemNumbers(M.FileIDs[1]), std::vector<std::int64_t>{});
  EXPECT_EQ(StemNumbers(M.FileIDs[2]), std::vector<std::int64_t>{10});
  EXPECT_EQ(StemNumbers(M.FileIDs[3]), (std::vector<std::int64_t>{8, 9}));
  EXPECT_EQ(StemNumbers(M.FileIDs[4]), std::vector<std::int64_t>{7});
  EXPECT_EQ(ResultDatabaseText(M.FileIDs), testsupport::ReadFileBytes(db));
}

TEST_F(ResultDatabaseTest, ANewDatabaseIsDescribedOnceAndByCaliper) {
  M.FileIDs = {TXXFileID{}, File("x.ktr", "2023-01-01", "C1", {1, 5}), File("y.ktr", "2023-01-01", "C2", {2}),
               File("z.ktr", "2023-01-02", "C1", {5})};
  M.FileIDs[2].Descript = "Gallring";
  dialogs.InputAnswers = {"Skördare 7"};
  WriteResultDatabase(M, Path("db.txt"));
  ASSERT_EQ(dialogs.Shown.size(), 2u);
  EXPECT_EQ(dialogs.Shown[0].Kind, "input");
  EXPECT_EQ(dialogs.Shown[0].Text, "Description");
  // Of the two equal stems, the later file's stays.
  EXPECT_EQ(dialogs.Shown[1].Text, "Stm: 5-1-2023-01-02-C1, already in database");
  EXPECT_EQ(StemNumbers(M.FileIDs[1]), std::vector<std::int64_t>{1});
  EXPECT_EQ(M.FileIDs[1].Descript.str(), "Skördare 7") << "the caliper's last file describes it";
  EXPECT_EQ(M.FileIDs[2].Descript.str(), "Gallring");
  EXPECT_EQ(M.FileIDs[3].Descript.str(), "Skördare 7");
}

TEST_F(ResultDatabaseTest, AWriteThatFailsLeavesTheOldDatabase) {
  const std::string db = Path("db.txt");
  M.FileIDs = SmallTable();
  WriteResultDatabase(M, db);
  const std::string before = testsupport::ReadFileBytes(db);
  // A file size limit makes the write of the larger database fail half-way.
  M.FileIDs = {TXXFileID{}};
  for (int i = 0; i < 50; ++i) M.FileIDs.push_back(File("f" + std::to_string(i) + ".ktr", "2023-03-01", "C1", {100 + i}));
  const std::vector<TXXFileID> adding = M.FileIDs;
  bool failed = false;
  testsupport::WithFileSizeLimit(before.size() + 100, [&] {
    try {
      WriteResultDatabase(M, db);
    } catch (const EResultDatabaseError &e) {
      failed = true;
      EXPECT_NE(std::string(e.what()).find("the file is unchanged"), std::string::npos) << e.what();
    }
  });
  EXPECT_TRUE(failed);
  EXPECT_EQ(testsupport::ReadFileBytes(db), before);
  EXPECT_EQ(M.FileIDs.size(), adding.size()) << "the table in memory is as it was";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
      << "no temporary file is left";
}

// A file is read a piece at a time, lines and characters cut anywhere: every piece size from one
// byte to past the whole file gives the table of the whole text.
TEST_F(ResultDatabaseTest, ReadInPiecesOfAnySizeGivesTheTableOfTheWholeText) {
  std::string lf;
  for (char c : kSmallText)
    if (c != '\r') lf.push_back(c);
  struct Case {
    const char *name;
    std::string text;
    std::string written; // the table read, written again
  } cases[] = {
      {"CR LF", kSmallText, kSmallText},
      {"LF and a byte-order mark", "\xEF\xBB\xBF" + lf, kSmallText},
      {"a number of eleven digits", Replace(kSmallText, "1\t0\t0\t1\t290", "00000000001\t0\t0\t1\t290"), kSmallText},
  };
  const std::string path = Path("db.txt");
  for (const Case &c : cases) {
    testsupport::WriteFileBytes(path, c.text);
    for (std::size_t piece = 1; piece <= c.text.size() + 1; ++piece) {
      std::vector<TXXFileID> read;
      ASSERT_NO_THROW(read = ReadResultDatabaseInPieces(path, piece)) << c.name << ", pieces of " << piece;
      ASSERT_EQ(ResultDatabaseText(read), c.written) << c.name << ", pieces of " << piece;
      ASSERT_EQ(read[1].stm[0].Log[1].MchTopPos, 799) << c.name << ", pieces of " << piece;
    }
  }
}

// The piece sizes, from one byte to past the file's `size`, at which the file reads without an error.
std::vector<std::size_t> PieceSizesThatRead(const std::string &path, std::size_t size) {
  std::vector<std::size_t> read;
  for (std::size_t piece = 1; piece <= size + 1; ++piece) {
    try {
      ReadResultDatabaseInPieces(path, piece);
      read.push_back(piece);
    } catch (const EResultDatabaseError &) {
    }
  }
  return read;
}

// Whatever the whole text refuses, reading in pieces refuses too, wherever the pieces end; the
// file is then read whole, for the one message (or, for 8-bit text, the decoding).
TEST_F(ResultDatabaseTest, ReadInPiecesRefusesWhatTheWholeTextRefuses) {
  const std::string lastLine = "1\t0\t1\t0\t200\t199\t0\t80\t\r\n";
  struct Case {
    const char *name;
    std::string text;
    std::string problem; // after "<path>, line "
  } cases[] = {
      {"the last line cut off", kSmallText.substr(0, kSmallText.size() - 1), "11: the line is cut off"},
      {"the last line cut after its last TAB", kSmallText.substr(0, kSmallText.size() - 2), "11: the line is cut off"},
      {"cut off in the middle of a number", kSmallText.substr(0, kSmallText.size() - lastLine.size() + 5),
       "11: the line is cut off"},
      // 12 stems fit the file's size but not its 11 lines: only the count of the lines shows it.
      {"more stems than the file has lines", Replace(kSmallText, "\tM1\t1\tC1", "\tM1\t12\tC1"),
       "2: number of stems 12 (field 6) is out of range"},
      {"more points than the file has lines", Replace(kSmallText, "\r\n1\t0\t1\t1\t2\t", "\r\n1\t0\t1\t10\t2\t"),
       "7: number of points 10 (field 4) is more than the file has lines for"},
      {"a point line with a field missing", Replace(kSmallText, "0\t50\t\r\n", "50\t\r\n"),
       "9: 7 fields where a line of the section \"Diam\" has 8"},
      {"a log line with an empty volume", Replace(kSmallText, "\t0.25\t60\t", "\t\t60\t"),
       "7: field 12 ('') is not a number"},
  };
  const std::string path = Path("db.txt");
  for (const Case &c : cases) {
    testsupport::WriteFileBytes(path, c.text);
    EXPECT_EQ(PieceSizesThatRead(path, c.text.size()), std::vector<std::size_t>{}) << c.name;
    try {
      ReadResultDatabaseFile(path);
      ADD_FAILURE() << c.name << ": read without a word";
    } catch (const EResultDatabaseError &e) {
      EXPECT_EQ(std::string(e.what()).rfind(path + ", line " + c.problem, 0), 0u) << c.name << ": " << e.what();
    }
  }

  // An older 8-bit file is no damage: its texts are decoded, wherever the pieces end.
  const std::string eightBit = Replace(kSmallText, "Skördare", "Sk\xF6rdare");
  testsupport::WriteFileBytes(path, eightBit);
  EXPECT_EQ(PieceSizesThatRead(path, eightBit.size()).size(), eightBit.size() + 1);
  const auto files = ReadResultDatabaseFile(path);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[1].Descript.str(), "Skördare 1");
}

// The text is formatted and written a piece at a time: every piece size, from one byte (shorter
// than any line) to past the whole text, writes the same bytes.
TEST_F(ResultDatabaseTest, WrittenInPiecesOfAnySizeTheTextIsTheSame) {
  const std::string path = Path("db.txt");
  for (std::size_t piece = 1; piece <= kSmallText.size() + 1; ++piece) {
    WriteResultDatabaseFile(path, SmallTable(), piece);
    ASSERT_EQ(testsupport::ReadFileBytes(path), kSmallText) << "pieces of " << piece;
  }
}

// Whole numbers of every length, and past 32 bits, are written digit for digit.
TEST_F(ResultDatabaseTest, NumbersOfEveryLengthAreWrittenAsTheyAre) {
  std::vector<TXXFileID> t = SmallTable();
  TXXLog &l = t[1].stm[0].Log[1];
  l.LogID = 9;
  l.CtrToDiam = 10;
  l.MchToDiam = 99;
  l.AudToDiam = 100;
  l.CtrToLen = 999;
  l.MchToLen = 1000;
  l.AudToLen = 9999;
  l.CtrStDiam = 10000;
  l.MchStDiam = 99999;
  l.AudStDiam = 100000;
  l.CtrDiam = {-1};
  l.MchDiam = {2147483647};
  l.AudDiam = {-2147483647 - 1};
  l.Height = {1001};
  t[1].stm[0].StmNo = -5000000000;
  const std::string text = ResultDatabaseText(t);
  EXPECT_NE(text.find("\r\n1\t0\t-5000000000\t2\t"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n1\t0\t1\t1\t9\t10\t99\t100\t999\t1000\t9999\t0.25\t60\t0\t10000\t99999\t100000\t0\t\t\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\r\n1\t0\t1\t0\t-1\t2147483647\t-2147483648\t1001\t\r\n"), std::string::npos) << text;
}

// A write that fails after some pieces have reached the new file leaves the old database as it
// was, and no temporary file.
TEST_F(ResultDatabaseTest, AWriteThatFailsAfterSomePiecesLeavesTheOldDatabase) {
  const std::string db = Path("db.txt");
  WriteResultDatabaseFile(db, SmallTable(), 64);
  std::vector<TXXFileID> larger = SmallTable();
  for (int i = 0; i < 50; ++i) larger.push_back(File("f" + std::to_string(i) + ".ktr", "2023-03-01", "C1", {100 + i}));
  std::string message;
  testsupport::WithFileSizeLimit(kSmallText.size() + 500, [&] {
    try {
      WriteResultDatabaseFile(db, larger, 64);
    } catch (const EResultDatabaseError &e) {
      message = e.what();
    }
  });
  EXPECT_EQ(message.rfind(db + ": the file cannot be written (", 0), 0u) << message;
  EXPECT_NE(message.find("the file is unchanged"), std::string::npos) << message;
  EXPECT_EQ(testsupport::ReadFileBytes(db), kSmallText);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
      << "no temporary file is left";
}

TEST_F(ResultDatabaseTest, OnlyADatabaseOrAnEmptyFileMayBeEmptied) {
  testsupport::WriteFileBytes(Path("db.txt"), kSmallText);
  testsupport::WriteFileBytes(Path("empty.txt"), "");
  testsupport::WriteFileBytes(Path("notes.txt"), "Möte 3 maj\r\nFile\r\n");
  fs::create_directory(Path("folder.txt"));
  struct Case {
    const char *name;
    bool may;
  } cases[] = {{"db.txt", true}, {"empty.txt", true}, {"missing.txt", true}, {"notes.txt", false}, {"folder.txt", false}};
  for (const Case &c : cases) EXPECT_EQ(MayEmptyResultDatabase(Path(c.name)), c.may) << c.name;
  EmptyResultDatabase(Path("db.txt"));
  EXPECT_EQ(fs::file_size(Path("db.txt")), 0u);
}

// A database the user cannot write (mode 444 in a writable folder) is neither added to nor
// emptied: the message names it and says why.
TEST_F(ResultDatabaseTest, AReadOnlyDatabaseIsRefusedAndKept) {
  const std::string db = Path("db.txt");
  testsupport::WriteFileBytes(db, kSmallText);
  fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  M.FileIDs = {TXXFileID{}, File("b.ktr", "2023-03-01", "C1", {7})};
  for (const bool empty : {false, true}) {
    try {
      empty ? EmptyResultDatabase(db) : WriteResultDatabase(M, db);
      ADD_FAILURE() << (empty ? "emptied" : "written");
    } catch (const EResultDatabaseError &e) {
      EXPECT_EQ(std::string(e.what()).rfind(db + ": the file is read-only", 0), 0u) << e.what();
      EXPECT_NE(e.Message(true).find("skrivskyddad"), std::string::npos) << e.Message(true);
    }
  }
  EXPECT_EQ(testsupport::ReadFileBytes(db), kSmallText);
  EXPECT_TRUE(dialogs.Shown.empty()) << "refused before any question";
}

// While one writer holds the database from its read to its replacement, a second waits and then
// is told the database is in use; nothing is written.
TEST_F(ResultDatabaseTest, ASecondWriterOfOneDatabaseIsToldItIsInUse) {
  const std::string db = Path("db.txt");
  testsupport::WriteFileBytes(db, kSmallText);
  const int held = open(db.c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  M.FileIDs = {TXXFileID{}, File("b.ktr", "2023-03-01", "C1", {7})};
  try {
    WriteResultDatabase(M, db);
    ADD_FAILURE() << "written while another writer held the database";
  } catch (const EResultDatabaseError &e) {
    EXPECT_NE(std::string(e.what()).find("the database is in use"), std::string::npos) << e.what();
  }
  close(held);
  EXPECT_EQ(testsupport::ReadFileBytes(db), kSmallText);
}

// Two writers at once: the second waits for the first and adds to what it wrote, so both files'
// stems are stored.
TEST_F(ResultDatabaseTest, TwoWritersAtOnceBothKeepTheirFiles) {
  const std::string db = Path("db.txt");
  WriteResultDatabaseFile(db, SmallTable(), kResultDbWritePieceBytes);
  const int held = open(db.c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  // The first writer read the database and replaces it while the second waits.
  std::thread first([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::vector<TXXFileID> both = SmallTable();
    both.push_back(File("first.ktr", "2023-03-01", "C2", {11, 12}));
    WriteResultDatabaseFile(db, both, kResultDbWritePieceBytes);
    close(held);
  });
  M.FileIDs = {TXXFileID{}, File("second.ktr", "2023-03-02", "C3", {21})};
  WriteResultDatabase(M, db);
  first.join();
  const std::vector<TXXFileID> stored = ReadResultDatabaseFile(db);
  std::vector<std::string> names;
  for (std::size_t i = 1; i < stored.size(); ++i) names.push_back(stored[i].FileName.str());
  EXPECT_EQ(names, (std::vector<std::string>{"second.ktr", "/data/a.ktr", "first.ktr"}));
}

// A database whose last lines are missing, or whose counts announce more records than it has
// lines for, is refused with its name and line, and the next write leaves it as it is.
TEST_F(ResultDatabaseTest, ADatabaseShortOfTheLinesItAnnouncesIsRefused) {
  const std::string text(kSmallText);
  const auto cutAfter = [&](int lines) {
    std::size_t at = 0;
    for (int k = 0; k < lines; ++k) at = text.find('\n', at) + 1;
    return text.substr(0, at);
  };
  const int all = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  std::string moreStems = text;
  moreStems.replace(moreStems.find("\tM1\t1\t"), 6, "\tM1\t3\t");
  struct Case {
    const char *name;
    std::string text;
    const char *problem;
  } cases[] = {
      {"last point line missing", cutAfter(all - 1), "2 diameter lines where its logs announce 3"},
      {"every point line missing", cutAfter(all - 3), "0 diameter lines where its logs announce 3"},
      {"stem count past the stem lines", moreStems, "1 stem lines where its files announce 3"},
  };
  for (const Case &c : cases) {
    const std::string db = Path("db.txt");
    testsupport::WriteFileBytes(db, c.text);
    try {
      ReadResultDatabaseFile(db);
      ADD_FAILURE() << c.name << ": read as complete";
    } catch (const EResultDatabaseError &e) {
      EXPECT_EQ(std::string(e.what()).rfind(db + ", line ", 0), 0u) << c.name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << c.name << ": " << e.what();
    }
    M.FileIDs = {TXXFileID{}, File("b.ktr", "2023-03-01", "C1", {7})};
    EXPECT_THROW(WriteResultDatabase(M, db), EResultDatabaseError) << c.name;
    EXPECT_EQ(testsupport::ReadFileBytes(db), c.text) << c.name << ": never written back";
  }
}

// A database whose name is as long as a name may be is written, added to and emptied.
TEST_F(ResultDatabaseTest, ADatabaseWithTheLongestNameIsWritten) {
  const std::string db = Path((std::string(251, 'd') + ".txt").c_str());
  WriteResultDatabaseFile(db, SmallTable(), kResultDbWritePieceBytes);
  EXPECT_EQ(testsupport::ReadFileBytes(db), kSmallText);
  M.FileIDs = {TXXFileID{}, File("b.ktr", "2023-03-01", "C1", {7})};
  WriteResultDatabase(M, db);
  EXPECT_EQ(ReadResultDatabaseFile(db).size(), 3u);
  EmptyResultDatabase(db);
  EXPECT_EQ(fs::file_size(db), 0u);
}

// A writer killed (kill -9) in the middle of writing a large database leaves the old database as
// it was; the temporary file it was writing is the only trace.
TEST_F(ResultDatabaseTest, AWriterKilledMidWriteLeavesTheOldDatabase) {
  const std::string db = Path("db.txt");
  testsupport::WriteFileBytes(db, kSmallText);
  bool killed = false;
  for (int attempt = 0; attempt < 3 && !killed; ++attempt) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // About 50 MB of database: 2000 stems of 10 logs of 100 points.
      TXXFileID f = File("large.ktr", "2023-05-01", "C9", {});
      for (int j = 0; j < 2000; ++j) {
        TXXStm s;
        s.StmNo = j;
        s.StmType = 1;
        s.Date = "2023-05-01";
        s.noLogs = 10;
        s.Log.resize(10);
        for (TXXLog &l : s.Log) {
          l.NoObsCtr = 100;
          for (auto *a : {&l.CtrDiam, &l.MchDiam, &l.AudDiam, &l.Height}) a->assign(100, 250);
        }
        f.stm.push_back(std::move(s));
      }
      f.noStms = 2000;
      M.FileIDs = {TXXFileID{}, std::move(f)};
      try {
        WriteResultDatabase(M, db);
      } catch (...) {
        _exit(2);
      }
      _exit(0);
    }
    // Killed as soon as its temporary file holds a first megabyte.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!killed && std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (waitpid(child, &status, WNOHANG) == child) break; // done before it could be killed
      std::error_code ec;
      for (const auto &e : fs::directory_iterator(dir.path(), ec))
        if (e.path() != fs::path(db) && e.file_size(ec) >= (1u << 20)) {
          kill(child, SIGKILL);
          waitpid(child, &status, 0);
          killed = WIFSIGNALED(status);
          break;
        }
    }
    if (!killed) testsupport::WriteFileBytes(db, kSmallText);
  }
  ASSERT_TRUE(killed) << "the writer was never caught in the middle of its write";
  EXPECT_EQ(testsupport::ReadFileBytes(db), kSmallText);
  EXPECT_EQ(ReadResultDatabaseFile(db).size(), 2u);
  std::vector<std::string> others;
  for (const auto &e : fs::directory_iterator(dir.path()))
    if (e.path() != fs::path(db)) others.push_back(e.path().filename().string());
  EXPECT_EQ(others.size(), 1u) << "the temporary file it was writing, and nothing else";
}

// The bytes this process has read so far, or -1 where the system does not tell.
long long BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

// A file name from the file system in an 8-bit code page is stored in UTF-8, so one such name
// leaves every other text of the database as it was, through any number of later writes; and the
// same file added again is known as the stored one.
TEST_F(ResultDatabaseTest, AnEightBitNameLeavesEveryOtherTextAsItIs) {
  const std::string db = Path("db.txt");
  M.FileIDs = {TXXFileID{}, File("/d/a.ktr", "2023-01-01", "C1", {1})};
  dialogs.InputAnswers = {"Björn Skog ÅÄÖ"};
  WriteResultDatabase(M, db);
  for (const char *name : {"/d/p\xe5.ktr", "/d/c.ktr"}) {
    M.FileIDs = {TXXFileID{}, File(name, "2023-01-02", "C1", {std::string(name) == "/d/c.ktr" ? 3 : 2})};
    WriteResultDatabase(M, db);
  }
  const std::string bytes = testsupport::ReadFileBytes(db);
  EXPECT_TRUE(IsValidUtf8(bytes)) << bytes;
  const auto stored = ReadResultDatabaseFile(db);
  ASSERT_EQ(stored.size(), 4u);
  std::vector<std::string> names, descriptions;
  for (std::size_t i = 1; i < stored.size(); ++i) {
    names.push_back(stored[i].FileName.str());
    descriptions.push_back(stored[i].Descript.str());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"/d/c.ktr", "/d/på.ktr", "/d/a.ktr"}));
  EXPECT_EQ(descriptions, std::vector<std::string>(3, "Björn Skog ÅÄÖ"));

  dialogs.Shown.clear();
  M.FileIDs = {TXXFileID{}, File("/e/p\xe5.ktr", "2023-01-02", "C1", {2})};
  WriteResultDatabase(M, db);
  EXPECT_EQ(dialogs.MessageTexts(), std::vector<std::string>{"på.ktr already in database"});
  EXPECT_EQ(ReadResultDatabaseFile(db).size(), 4u);
}

// Each text is decoded on its own: in a database that holds both a UTF-8 text and an 8-bit one,
// the UTF-8 text reads as it stands and the 8-bit one is decoded, read whole or in pieces.
TEST_F(ResultDatabaseTest, EachTextIsDecodedOnItsOwn) {
  const std::string mixed = Replace(kSmallText, "/data/a.ktr", "/data/p\xe5.ktr");
  const std::string path = Path("db.txt");
  testsupport::WriteFileBytes(path, mixed);
  std::vector<std::vector<TXXFileID>> reads = {ParseResultDatabase(mixed, path), ReadResultDatabaseFile(path)};
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, mixed.size() + 1})
    reads.push_back(ReadResultDatabaseInPieces(path, piece));
  for (const auto &files : reads) {
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1].FileName.str(), "/data/på.ktr");
    EXPECT_EQ(files[1].Descript.str(), "Skördare 1");
  }
}

// The writer puts every record in table order, so each line's own file, stem, log and point
// numbers must be those of its place: a line repeated in place of the next, or two lines
// swapped, keeps the counts of lines but is refused, naming the line; nothing is written back.
TEST_F(ResultDatabaseTest, ALineOutOfItsPlaceIsRefused) {
  const std::string twoStems = ResultDatabaseText({TXXFileID{}, File("a.ktr", "2023-01-03", "C1", {1, 2})});
  ASSERT_EQ(twoStems.substr(twoStems.find("Stm\r\n")),
            "Stm\r\n1\t0\t1\t0\t0\t1\t2023-01-02\t\r\n1\t1\t2\t0\t0\t1\t2023-01-02\t\r\nLog\r\nDiam\r\n");
  const std::string point0 = "1\t0\t0\t0\t300\t298\t0\t50\t\r\n", point1 = "1\t0\t0\t1\t290\t288\t0\t150\t\r\n";
  const std::string log0 = "1\t0\t0\t2\t1\t150\t148\t0\t420\t418\t0\t0\t123.4\t0\t0\t0\t0\t-1\t(Diam)\t\r\n";
  const std::string log1 = "1\t0\t1\t1\t2\t120\t118\t0\t380\t381\t0\t0.25\t60\t0\t0\t0\t0\t0\t\t\r\n";
  struct Case {
    const char *name;
    std::string text;
    std::string problem; // after "<path>, line "
  } cases[] = {
      {"a point line in place of the next", Replace(kSmallText, point1, point0),
       "10: the diameter line is for file 1, stem 0, log 0, point 0 where file 1, stem 0, log 0, point 1 comes next"},
      {"two point lines swapped", Replace(kSmallText, point0 + point1, point1 + point0),
       "9: the diameter line is for file 1, stem 0, log 0, point 1 where file 1, stem 0, log 0, point 0 comes next"},
      {"the last point line repeated", kSmallText + "1\t0\t1\t0\t200\t199\t0\t80\t\r\n",
       "12: the diameter line for file 1, stem 0, log 1, point 0 comes after the last one its logs announce"},
      {"a log line in place of the next", Replace(kSmallText, log1, log0),
       "7: the log line is for file 1, stem 0, log 0 where file 1, stem 0, log 1 comes next"},
      {"a stem line in place of the next",
       Replace(twoStems, "1\t1\t2\t0\t0\t1\t2023-01-02\t\r\n", "1\t0\t1\t0\t0\t1\t2023-01-02\t\r\n"),
       "5: the stem line is for file 1, stem 0 where file 1, stem 1 comes next"},
      {"a file line numbered past its place", Replace(kSmallText, "1\t/data/a.ktr", "2\t/data/a.ktr"),
       "2: the file line is for file 2 where file 1 comes next"},
  };
  const std::string path = Path("db.txt");
  for (const Case &c : cases) {
    testsupport::WriteFileBytes(path, c.text);
    try {
      ReadResultDatabaseFile(path);
      ADD_FAILURE() << c.name << ": read without a word";
    } catch (const EResultDatabaseError &e) {
      EXPECT_EQ(std::string(e.what()).rfind(path + ", line " + c.problem, 0), 0u) << c.name << ": " << e.what();
    }
    EXPECT_EQ(PieceSizesThatRead(path, c.text.size()), std::vector<std::size_t>{}) << c.name;
    M.FileIDs = {TXXFileID{}, File("b.ktr", "2023-03-01", "C1", {7})};
    EXPECT_THROW(WriteResultDatabase(M, path), EResultDatabaseError) << c.name;
    EXPECT_EQ(testsupport::ReadFileBytes(path), c.text) << c.name << ": never written back";
  }
}

// The first line decides before the rest is read: a file of a gigabyte (sparse, so it costs no
// disk) that is no database is refused at once, having read a few bytes of it.
TEST_F(ResultDatabaseTest, AHugeFileThatIsNoDatabaseIsRefusedByItsFirstLine) {
  const std::string path = Path("huge.txt");
  // No bytes, blanks past the first bytes looked at, and a byte-order mark before blanks.
  for (const std::string &start : {std::string(), std::string(100, ' ') + "\r\n", "\xEF\xBB\xBF\r\n" + std::string(30, ' ')}) {
    testsupport::WriteFileBytes(path, start);
    ASSERT_EQ(truncate(path.c_str(), off_t{1} << 30), 0);
    const long long before = BytesRead();
    try {
      ReadResultDatabaseFile(path);
      ADD_FAILURE() << "read without a word";
    } catch (const EResultDatabaseError &e) {
      EXPECT_EQ(std::string(e.what()), path + ", line 1: not a result database (the first line is not \"File\")");
    }
    const long long read = BytesRead() - before;
    if (before >= 0) {
      EXPECT_LT(read, 1 << 20) << "bytes read of a file of 1 GiB, starting '" << start << "'";
    }
  }
  // A file that is blank throughout is an emptied database, whatever its size.
  testsupport::WriteFileBytes(path, std::string(200000, ' ') + "\r\n\r\n");
  EXPECT_EQ(ReadResultDatabaseFile(path).size(), 0u);
}

// A database whose first line is right but whose next line runs on (a file of 2 GiB, sparse, so it
// costs no disk) is refused at that line once it is longer than any line a database holds, having
// read little of the file: reading it, and adding files to it, which reads it first. So is one
// whose damaged second line sends the reading back to the start to read the file whole. Nothing
// in memory or on disk changes.
TEST_F(ResultDatabaseTest, ALineThatRunsOnIsRefusedAtOnce) {
  const std::string path = Path("runs-on.txt");
  const std::string english = path + ", line 3: the line is longer than any line of a result database (more than " +
                              std::to_string(kResultDbLineBytesMax) + " bytes); the file is not read further";
  const std::string swedish = path + ", rad 3: raden är längre än någon rad i en resultatdatabas (mer än " +
                              std::to_string(kResultDbLineBytesMax) + " byte); filen läses inte vidare";
  for (const std::string start : {"File\r\n1\tx.ktr\tv\t2000-01-01\tm\t0\tc\t\t\r\n", "File\r\nx\r\n"}) {
    SCOPED_TRACE(start);
    testsupport::WriteFileBytes(path, start);
    ASSERT_EQ(truncate(path.c_str(), off_t{2} << 30), 0);
    const auto refused = [&](const char *what, const std::function<void()> &run) {
      const long long before = BytesRead();
      try {
        run();
        ADD_FAILURE() << what << ": read without a word";
      } catch (const EResultDatabaseError &e) {
        EXPECT_EQ(e.Message(false), english) << what;
        EXPECT_EQ(e.Message(true), swedish) << what;
      }
      if (before >= 0) {
        EXPECT_LT(BytesRead() - before, 1 << 20) << what << ": bytes read of a file of 2 GiB";
      }
    };
    for (bool intoDb : {false, true}) {
      M.FileIDs = {TXXFileID{}, File("kept.ktr", "2020-01-01", "K", {1})};
      M.DbFileIDs = M.FileIDs;
      refused(intoDb ? "read into DbFileIDs" : "read into FileIDs", [&] { ReadResultDatabase(M, path, intoDb); });
      const std::vector<TXXFileID> &kept = intoDb ? M.DbFileIDs : M.FileIDs;
      ASSERT_EQ(kept.size(), 2u);
      EXPECT_EQ(kept[1].FileName.str(), "kept.ktr");
    }
    M.FileIDs = {TXXFileID{}, File("new.ktr", "2023-02-01", "C1", {7})};
    refused("added to", [&] { WriteResultDatabase(M, path); });
    ASSERT_EQ(M.FileIDs.size(), 2u);
    EXPECT_EQ(M.FileIDs[1].FileName.str(), "new.ktr");
    EXPECT_EQ(fs::file_size(path), std::uintmax_t{2} << 30) << "the database is left as it was";
    std::ifstream in(path, std::ios::binary);
    std::string head(start.size() + 8, '?');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    EXPECT_EQ(head, start + std::string(8, '\0'));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "no temporary file";
  }
  EXPECT_TRUE(dialogs.Shown.empty());
}

// A line longer than any line a database holds is refused wherever it stands and whether or not
// it ends: the whole text and every size of piece name the same line. The longest lines the writer
// makes are far within the bound (see TheLongestLinesTheWriterMakesAreReadBack).
TEST_F(ResultDatabaseTest, ALineLongerThanADatabaseHoldsIsRefusedByItsNumber) {
  // The text of the first log line (line 6) made as long that the line, its CR included, has
  // `bytes` bytes before its LF.
  const std::string logLine = "1\t0\t0\t2\t1\t150\t148\t0\t420\t418\t0\t0\t123.4\t0\t0\t0\t0\t-1\t(Diam)\t\r";
  const auto logTextFor = [&](std::size_t bytes) { return std::string(bytes - (logLine.size() - 6), 'x'); };
  struct Case {
    const char *name;
    std::string text;
    int line; // 0: read
  } cases[] = {
      {"a log line with a long text, and lines after it",
       Replace(kSmallText, "(Diam)", logTextFor(kResultDbLineBytesMax + 1)), 6},
      {"the first line runs on to the end", "File\r" + std::string(kResultDbLineBytesMax + 10, ' '), 1},
      {"the last line runs on to the end", kSmallText + std::string(kResultDbLineBytesMax + 1, '1'), 12},
      {"a log line of the bound's length", Replace(kSmallText, "(Diam)", logTextFor(kResultDbLineBytesMax)), 0},
  };
  const std::string path = Path("db.txt");
  for (const Case &c : cases) {
    testsupport::WriteFileBytes(path, c.text);
    const std::string expected = path + ", line " + std::to_string(c.line) +
                                 ": the line is longer than any line of a result database (more than " +
                                 std::to_string(kResultDbLineBytesMax) + " bytes); the file is not read further";
    const auto check = [&](const std::string &how, const std::function<std::vector<TXXFileID>()> &run) {
      try {
        const std::vector<TXXFileID> files = run();
        if (c.line == 0) {
          ASSERT_EQ(files.size(), 2u) << c.name << ", " << how;
          EXPECT_EQ(files[1].stm[0].Log[0].LogErrorTxt.str(), std::string(80, 'x')) << c.name << ", " << how;
        } else {
          ADD_FAILURE() << c.name << ", " << how << ": read without a word";
        }
      } catch (const EResultDatabaseError &e) {
        EXPECT_EQ(std::string(e.what()), c.line == 0 ? std::string("(read)") : expected) << c.name << ", " << how;
      }
    };
    check("whole text", [&] { return ParseResultDatabase(c.text, path); });
    check("file", [&] { return ReadResultDatabaseFile(path); });
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, kResultDbReadPieceBytes,
                              c.text.size() + 1})
      check("pieces of " + std::to_string(piece), [&] { return ReadResultDatabaseInPieces(path, piece); });
  }
}

// The longest line the writer can make: a file line whose name is as long as a path may be and in
// an 8-bit code page (each byte three once decoded), its other texts 80 characters of four bytes
// each, and every number as long as it can be written. Such a database reads back.
TEST_F(ResultDatabaseTest, TheLongestLinesTheWriterMakesAreReadBack) {
  std::vector<TXXFileID> t = SmallTable();
  TXXFileID &f = t[1];
  const std::string name = "/" + std::string(4094, '\x80'); // PATH_MAX less the NUL
  const std::string wide = [] {
    std::string s;
    for (int k = 0; k < 80; ++k) s += "\xF0\x9D\x84\x9E"; // U+1D11E
    return s;
  }();
  f.FileName = name;
  f.MachineApplVer = f.EndDate = f.Machine = f.Caliper = f.Descript = wide;
  TXXStm &s = f.stm[0];
  s.StmNo = INT64_MIN;
  s.Date = wide;
  TXXLog &l = s.Log[0];
  l.LogID = l.CtrToDiam = l.MchToDiam = l.AudToDiam = l.CtrToLen = l.MchToLen = l.AudToLen = l.CtrStDiam =
      l.MchStDiam = l.AudStDiam = INT32_MIN;
  l.CtrVol = l.MchVol = l.AudVol = -1.17549435e-38f;
  l.LogErrorTxt = wide;
  const std::string path = Path("db.txt");
  WriteResultDatabaseFile(path, t, kResultDbWritePieceBytes);
  const std::vector<TXXFileID> read = ReadResultDatabaseFile(path);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].FileName.str(), Windows1252ToUtf8(name));
  EXPECT_EQ(read[1].FileName.size(), 1 + 3 * 4094u);
  EXPECT_EQ(read[1].Descript.str(), wide);
  EXPECT_EQ(read[1].stm[0].StmNo, INT64_MIN);
  EXPECT_EQ(read[1].stm[0].Log[0].LogErrorTxt.str(), wide);
  EXPECT_EQ(read[1].stm[0].Log[0].AudVol, -1.17549435e-38f);
}

// A database reached through a relative link (mine/db.txt -> ../other/db.txt) is the file the
// link names: a new database is made there, adding files replaces it, emptying empties it, and
// activating it when it is missing creates it there; the link stays as it was written, and no
// other file is left in either folder.
TEST_F(ResultDatabaseTest, ADatabaseThroughARelativeLinkIsTheFileTheLinkNames) {
  fs::create_directory(dir.path() / "mine");
  fs::create_directory(dir.path() / "other");
  const std::string link = Path("mine/db.txt");
  const std::string real = Path("other/db.txt");
  fs::create_symlink("../other/db.txt", link);
  const auto fileNames = [](const std::vector<TXXFileID> &files) {
    std::vector<std::string> names;
    for (std::size_t i = 1; i < files.size(); ++i) names.push_back(files[i].FileName.str());
    return names;
  };
  const auto linkStays = [&](const char *step) {
    EXPECT_TRUE(fs::is_symlink(link)) << step;
    EXPECT_EQ(fs::read_symlink(link), "../other/db.txt") << step;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "mine"), fs::directory_iterator()), 1) << step;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "other"), fs::directory_iterator()), 1) << step;
  };

  // A new database that cannot be written (a disk full after 100 bytes) leaves no file where the
  // link points, and the link.
  M.FileIDs = {TXXFileID{}};
  for (int i = 0; i < 20; ++i) M.FileIDs.push_back(File("f" + std::to_string(i) + ".ktr", "2023-03-01", "C1", {i}));
  testsupport::WithFileSizeLimit(100, [&] {
    EXPECT_THROW(WriteResultDatabase(M, link), EResultDatabaseError);
  });
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), "../other/db.txt");
  EXPECT_TRUE(fs::is_empty(dir.path() / "other")) << "neither the database nor a temporary file";

  dialogs.InputAnswers = {"Skördare 1"};
  M.FileIDs = {TXXFileID{}, File("a.ktr", "2023-01-03", "C1", {1})};
  try {
    WriteResultDatabase(M, link);
  } catch (const EResultDatabaseError &e) {
    ADD_FAILURE() << "a new database: " << e.what();
  }
  ASSERT_TRUE(fs::is_regular_file(real)) << "a new database is made where the link points";
  EXPECT_EQ(fileNames(ReadResultDatabaseFile(real)), std::vector<std::string>{"a.ktr"});
  linkStays("a new database");

  M.FileIDs = {TXXFileID{}, File("b.ktr", "2023-02-03", "C1", {2})};
  WriteResultDatabase(M, link);
  EXPECT_EQ(fileNames(ReadResultDatabaseFile(real)), (std::vector<std::string>{"b.ktr", "a.ktr"}));
  linkStays("files added");

  EmptyResultDatabase(link);
  EXPECT_EQ(fs::file_size(real), 0u);
  linkStays("emptied");

  fs::remove(real);
  M.FileIDs = {TXXFileID{}, File("kept.ktr", "2020-01-01", "K", {1})};
  try {
    EXPECT_FALSE(ReadResultDatabase(M, link, false));
  } catch (const EResultDatabaseError &e) {
    ADD_FAILURE() << "a missing database activated: " << e.what();
  }
  EXPECT_TRUE(fs::is_regular_file(real)) << "a missing database is created where the link points";
  EXPECT_EQ(M.FileIDs.size(), 2u);
  linkStays("a missing database activated");
}

// A new database that cannot be written leaves no file where there was none, as its message says.
TEST_F(ResultDatabaseTest, ANewDatabaseThatCannotBeWrittenLeavesNoFile) {
  const std::string db = Path("new.txt");
  M.FileIDs = {TXXFileID{}};
  for (int i = 0; i < 50; ++i) M.FileIDs.push_back(File("f" + std::to_string(i) + ".ktr", "2023-03-01", "C1", {100 + i}));
  std::string message;
  // a disk that is full after 200 bytes
  testsupport::WithFileSizeLimit(200, [&] {
    try {
      WriteResultDatabase(M, db);
    } catch (const EResultDatabaseError &e) {
      message = e.what();
    }
  });
  EXPECT_NE(message.find("; no file was written"), std::string::npos) << message;
  EXPECT_EQ(message.find("unchanged"), std::string::npos) << message;
  EXPECT_FALSE(fs::exists(db));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 0)
      << "neither the database nor a temporary file";
}

// Each problem of a damaged database is told in the user's language, and a field quoted in it
// shows its control bytes escaped: a NUL would end the message there.
TEST_F(ResultDatabaseTest, ProblemsAreToldInBothLanguagesWithControlBytesShown) {
  struct Case {
    const char *name;
    std::string text;
    std::string english, swedish; // after "<path>, line " and "<path>, rad "
  } cases[] = {
      {"more stems than the file has lines", Replace(kSmallText, "\tM1\t1\tC1", "\tM1\t5000\tC1"),
       "2: number of stems 5000 (field 6) is out of range", "2: antal stammar 5000 (fält 6) ligger utanför det tillåtna"},
      {"not a database", "StmNr;Diff\r\n", "1: not a result database (the first line is not \"File\")",
       "1: ingen resultatdatabas (första raden är inte \"File\")"},
      {"cut in the middle of a line", kSmallText.substr(0, kSmallText.size() - 5),
       "11: the line is cut off (the file ends inside it)", "11: raden är avkortad (filen slutar inne i den)"},
      {"a NUL in a number", Replace(kSmallText, "\t150\t148\t", std::string("\t15\0\t148\t", 9)),
       "6: field 6 ('15\\x00') is not a whole number", "6: fält 6 ('15\\x00') är inget heltal"},
      {"a point line in place of the next",
       Replace(kSmallText, "1\t0\t0\t1\t290\t288\t0\t150\t\r\n", "1\t0\t0\t0\t300\t298\t0\t50\t\r\n"),
       "10: the diameter line is for file 1, stem 0, log 0, point 0 where file 1, stem 0, log 0, point 1 comes next "
       "(a line repeated, left out or moved); the file is not read",
       "10: diameterraden gäller fil 1, stam 0, stock 0, punkt 0 där fil 1, stam 0, stock 0, punkt 1 kommer härnäst "
       "(en rad upprepad, utelämnad eller flyttad); filen läses inte"},
  };
  const std::string path = Path("db.txt");
  for (const Case &c : cases) {
    testsupport::WriteFileBytes(path, c.text);
    try {
      ReadResultDatabaseFile(path);
      ADD_FAILURE() << c.name << ": read without a word";
    } catch (const EResultDatabaseError &e) {
      EXPECT_EQ(e.Message(false), path + ", line " + c.english) << c.name;
      EXPECT_EQ(e.Message(true), path + ", rad " + c.swedish) << c.name;
    }
  }
}

// Two records are one file when both the name without its folder and the end date agree: the
// same name with another end date is another file, and the same name and end date from another
// folder is the stored file again.
TEST_F(ResultDatabaseTest, AFileIsTheSameFileByNameAndEndDateTogether) {
  const std::string db = Path("db.txt");
  M.FileIDs = {TXXFileID{}, File("/field/a.ktr", "2023-01-03", "C1", {1})};
  WriteResultDatabase(M, db);
  dialogs.Shown.clear();
  M.FileIDs = {TXXFileID{}, File("/field/a.ktr", "2023-02-07", "C1", {2})};
  WriteResultDatabase(M, db);
  EXPECT_TRUE(dialogs.MessageTexts().empty()) << dialogs.MessageTexts().front();
  M.FileIDs = {TXXFileID{}, File("/copy/a.ktr", "2023-01-03", "C1", {1})};
  WriteResultDatabase(M, db);
  EXPECT_EQ(dialogs.MessageTexts(), std::vector<std::string>{"a.ktr already in database"});
  const auto stored = ReadResultDatabaseFile(db);
  std::vector<std::string> files;
  for (std::size_t i = 1; i < stored.size(); ++i)
    files.push_back(stored[i].FileName.str() + " " + stored[i].EndDate.str());
  EXPECT_EQ(files, (std::vector<std::string>{"/copy/a.ktr 2023-01-03", "/field/a.ktr 2023-02-07"}));
}

} // namespace
