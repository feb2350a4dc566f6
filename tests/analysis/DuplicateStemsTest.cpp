// The duplicate stem check: which copies are marked, the memo lines, the error-log rows and the
// message box. Expected values are worked out by hand in fixtures/EXPECTED.md.
#include "RunTestSupport.h"

#include "core/Dates.h"

using namespace runtest;

namespace {

using DuplicateStemsTest = RunTest;

// Each expected memo line names the stem number, object, date and the two files whose copies met;
// the later file's copy is the one marked.
const std::string kLine100vs2 = "Fler instanser av stam nr 100; objekt (var21_t1) S; datum 2023-05-01; fil dup1.ktr vs dup2.ktr";
const std::string kLine100vs3 = "Fler instanser av stam nr 100; objekt (var21_t1) S; datum 2023-05-01; fil dup1.ktr vs dup3.ktr";
const std::string kLine104vs2 = "Fler instanser av stam nr 104; objekt (var21_t1) S; datum 2023-05-01; fil dup1.ktr vs dup2.ktr";
// The message box text a check shows when it finds duplicates; in a batch run it ends the memo
// instead.
const std::string kBox = "Duplett-stammar finns i filerna!";

// The marked stems as "file/stem number".
std::vector<std::string> Marked(TRunForm &f) {
  // Files are visited from index 1 to HighFile, then stems in stored order, so the expected lists
  // follow that same order.
  std::vector<std::string> out;
  for (int i = 1; i <= f.M.HighFile(); ++i)
    for (const TXXStm &s : f.M.FileIDs[static_cast<std::size_t>(i)].stm)
      if (s.DuplicateStem)
        out.push_back(std::to_string(i) + "/" + std::to_string(s.StmNo));
  return out;
}

// The four lines that close the memo: a blank line, the separator, then the totals passed in, e.g.
// Summary(8, 3) for three files with three marked copies.
std::vector<std::string> Summary(int total, int duplicates) {
  return {"", "************************ ", "nTotal " + std::to_string(total), "nDuplicate " + std::to_string(duplicates)};
}

// Takes the first list by value so the joined list can be returned without touching the caller's
// vectors.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(DuplicateStemsTest, LaterCopiesAmongTheSelectedStemsAreMarked) {
  struct Case {
    const char *name;
    std::vector<std::string> files;
    int species;
    bool result;
    std::vector<std::string> marked, memo;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> boxes;
  } cases[] = {
      {"three files",
       {"dup1.ktr", "dup2.ktr", "dup3.ktr"},
       0,
       true,
       {"2/100", "2/104", "3/100"},
       Concat({kLine100vs2, kLine100vs3, kLine104vs2}, Summary(8, 3)),
       {{"Fler instanser av stam", "dup2.ktr", "S", "2023-05-01", "100", "Ej i ktr!"},
        {"Fler instanser av stam", "dup3.ktr", "S", "2023-05-01", "100", "Ej i ktr!"},
        {"Fler instanser av stam", "dup2.ktr", "S", "2023-05-01", "104", "Ej i ktr!"}},
       {kBox}},
      {"pine only: a filtered copy is not compared",
       {"dup1.ktr", "dup2.ktr", "dup3.ktr"},
       1,
       true,
       {"2/100", "3/100"},
       Concat({kLine100vs2, kLine100vs3}, Summary(8, 2)),
       {{"Fler instanser av stam", "dup2.ktr", "S", "2023-05-01", "100", "Ej i ktr!"},
        {"Fler instanser av stam", "dup3.ktr", "S", "2023-05-01", "100", "Ej i ktr!"}},
       {kBox}},
      {"one file: copies within it are not duplicates", {"dup1.ktr"}, 0, false, {}, Summary(6, 0), {}, {}},
  };
  for (const Case &c : cases) {
    TRunForm f;
    f.Open(c.files);
    // Index 0 compares every species; the case named "pine only" uses index 1, which leaves the
    // filtered copy of stem 104 out.
    f.cmbSpcs.SetItemIndex(c.species);
    f.MemoErrorLog.Clear();
    // Opening the files may already have added error rows, so the count is taken here and those
    // rows are erased before comparing.
    const auto rowsBefore = f.ErrorRows().size();
    // Clearing the recorded dialogs leaves only the boxes this check shows.
    dialogs.Shown.clear();
    TDuplicateCheckContext ctx = f.DuplicateContext();
    EXPECT_EQ(CheckDuplicateStems(ctx), c.result) << c.name;
    EXPECT_EQ(Marked(f), c.marked) << c.name;
    EXPECT_EQ(f.MemoErrorLog.Lines(), c.memo) << c.name;
    auto rows = f.ErrorRows();
    rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(rowsBefore));
    EXPECT_EQ(rows, c.rows) << c.name;
    EXPECT_EQ(dialogs.MessageTexts(), c.boxes) << c.name;
  }
}

TEST_F(DuplicateStemsTest, ACopyWithAuditorMeasurementsIsKept) {
  TRunForm f;
  f.Open({"dup1.ktr", "dup2.ktr", "dup3.ktr"});
  // As an HQC reader records a stem the auditor measured.
  f.Stem(2, 0).noObsAud = 4;
  TDuplicateCheckContext ctx = f.DuplicateContext();
  EXPECT_TRUE(CheckDuplicateStems(ctx));
  EXPECT_EQ(Marked(f), (std::vector<std::string>{"1/100", "2/104", "3/100"}));

  // Every check starts from clear marks: the same data gives the same marks.
  EXPECT_TRUE(CheckDuplicateStems(ctx));
  EXPECT_EQ(Marked(f), (std::vector<std::string>{"1/100", "2/104", "3/100"}));
}

TEST_F(DuplicateStemsTest, AStemTheUserExcludedIsNotCompared) {
  TRunForm f;
  f.Open({"dup1.ktr", "dup2.ktr", "dup3.ktr"});
  // As "Exkludera alltid stam fr analys" moves the date; the period reaches past it.
  TXXStm &excluded = f.Stem(1, 0);
  // A date 100 days ahead puts the stem outside the period, so stem 100 is compared only between
  // dup2 and dup3.
  excluded.Date = DateTimeToStr(Now() + 100);
  f.MemoErrorLog.Clear();
  TDuplicateCheckContext ctx = f.DuplicateContext();
  EXPECT_TRUE(CheckDuplicateStems(ctx));
  EXPECT_EQ(Marked(f), (std::vector<std::string>{"2/104", "3/100"}));
  EXPECT_EQ(f.MemoErrorLog.Lines(),
            Concat({kLine104vs2,
                    "Fler instanser av stam nr 100; objekt (var21_t1) S; datum 2023-05-01; fil dup2.ktr vs dup3.ktr"},
                   Summary(8, 2)));
}

TEST_F(DuplicateStemsTest, BatchRunWritesTheMessageToTheMemo) {
  TRunForm f;
  f.Open({"dup1.ktr", "dup3.ktr"});
  // In batch mode no dialog is shown, and the box text is appended to the memo after the summary.
  f.BatchMode = true;
  f.MemoErrorLog.Clear();
  TDuplicateCheckContext ctx = f.DuplicateContext();
  EXPECT_TRUE(CheckDuplicateStems(ctx));
  EXPECT_TRUE(dialogs.MessageTexts().empty());
  EXPECT_EQ(f.MemoErrorLog.Lines(), Concat({kLine100vs3}, Concat(Summary(6, 1), {kBox})));
}

} // namespace
