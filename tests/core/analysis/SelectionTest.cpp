// Tests of the selection of files and stems.
#include "core/Selection.h"

#include "AnalysisTable.h"
#include "core/Numbers.h"

#include <gtest/gtest.h>

using namespace analysis_test;

namespace {

// Three files: a.ktr and b.ktr (caliper C1) and c.ktr (caliper C2), one stem each.
TMainKtrFun ThreeFiles() {
  // Every stem has one log with operator, machine and auditor points 300 and operator top 280.
  std::vector<TXXFileID> files;
  for (const char *name : {"a.ktr", "b.ktr", "c.ktr"}) {
    std::vector<TXXStm> stems;
    stems.push_back(MakeStem({MakeLog({{300}, {300}, {300}, 280})}));
    files.push_back(MakeFile(name, std::move(stems)));
  }
  files[0].Caliper = "C1";
  files[1].Caliper = "C1";
  files[2].Caliper = "C2";
  return MakeTable(std::move(files));
}

// Builds a selection entry; the caliper stays empty unless given.
TarrSel Entry(const std::string &fileName, const std::string &caliper = "") {
  TarrSel e;
  e.FileName = fileName;
  e.Caliper = caliper;
  return e;
}

// Dates compare by day: the begin day counts whatever time the begin carries, and the end day
// counts even when the end is midnight. The placeholder passes only as the exact string, and an
// unreadable date is taken as now.
TEST(StemSelected, DateTest) {
  struct Case {
    const char *name;
    const char *date;
    TDateTime begin, end;
    bool selected;
  };
  const TDateTime may1 = EncodeDate(2024, 5, 1), may31 = EncodeDate(2024, 5, 31);
  const Case cases[] = {
      {"inside", "2024-05-10", may1, may31, true},
      {"before", "2024-04-30", may1, may31, false},
      {"after", "2024-06-01", may1, may31, false},
      {"begin day whatever its time", "2024-05-01", may1 + 0.75, may31, true},
      {"end day with its time", "2024-05-31", may1, may31 + 0.5, true},
      {"end day at midnight", "2024-05-31", may1, may31, true},
      {"time behind the date", "2024-05-31 23:59", may1, may31, true},
      {"placeholder date passes any period", "2000-01-01", may1, may31, true},
      {"placeholder only when exact", "2000-01-01 10:00", may1, may31, false},
      {"invalid date stands for now, period in the past", "31/05/2024", may1, may31, false},
      {"invalid date stands for now, period around now", "garbage", Now() - 1, Now() + 1, true},
  };
  for (const Case &c : cases) {
    TMainKtrFun m = ThreeFiles();
    m.FileIDs[1].stm[0].Date = c.date;
    m.SelCrit.BeginDate = c.begin;
    m.SelCrit.EndDate = c.end;
    EXPECT_EQ(StemSelected(m, 1, 0), c.selected) << c.name;
    // Stem number -1 asks about the file alone, which ignores the stem's date.
    EXPECT_TRUE(StemSelected(m, 1, -1)) << c.name << ": the file alone ignores dates";
  }
}

// The overview leaves a stem with the placeholder date out of its single periods; the report's
// selection takes it in any period.
TEST(StemSelected, PlaceholderDateOnlyWhereTheSelectionTakesIt) {
  // PlaceholderDateInPeriod is true by default; set to false, the placeholder date passes only a
  // period that holds 2000-01-01 itself.
  TMainKtrFun m = ThreeFiles();
  m.FileIDs[1].stm[0].Date = "2000-01-01";
  m.SelCrit.BeginDate = EncodeDate(2024, 5, 1);
  m.SelCrit.EndDate = EncodeDate(2024, 5, 31);
  EXPECT_TRUE(m.SelCrit.PlaceholderDateInPeriod) << "taken unless a caller says otherwise";
  EXPECT_TRUE(StemSelected(m, 1, 0));
  m.SelCrit.PlaceholderDateInPeriod = false;
  EXPECT_FALSE(StemSelected(m, 1, 0));
  m.SelCrit.BeginDate = EncodeDate(1999, 12, 1);
  EXPECT_TRUE(StemSelected(m, 1, 0)) << "a period that holds the date itself";
}

// A duplicate stem is rejected, while its file alone is still selected. With OnlyM3Log, every log
// needs the auditor's top diameter under bark and the stem needs an operator diameter. A stem
// without logs passes.
TEST(StemSelected, DuplicatesAndAuditorCondition) {
  TMainKtrFun m = ThreeFiles();
  TXXStm &stm = m.FileIDs[1].stm[0];
  stm.Log[0].NoObsAud = 1;
  stm.Log[0].AudToDiamUb = 270;
  stm.Log[0].AudStDiamOrg = 310;
  stm.DuplicateStem = true;
  EXPECT_FALSE(StemSelected(m, 1, 0));
  EXPECT_TRUE(StemSelected(m, 1, -1));
  stm.DuplicateStem = false;
  m.SelCrit.OnlyM3Log = true;
  EXPECT_TRUE(StemSelected(m, 1, 0));
  TXXLog second = stm.Log[0];
  second.AudToDiamUb = 0;
  stm.Log.push_back(second);
  EXPECT_FALSE(StemSelected(m, 1, 0)) << "one log without the auditor's top diameter under bark";
  stm.Log.pop_back();
  stm.Log[0].CtrDiam = {0};
  EXPECT_FALSE(StemSelected(m, 1, 0)) << "no operator diameter on the stem";
  stm.Log.clear();
  EXPECT_TRUE(StemSelected(m, 1, 0)) << "a stem without logs";
}

// Each case is checked for all three files, both for stem 0 and for the file alone. Outside
// database mode the entries match the file name without folder, letter for letter. In database
// mode the match is by caliper, whatever the entry's file name.
TEST(StemSelected, FileKeys) {
  struct Case {
    const char *name;
    bool db;
    std::vector<TarrSel> arr;
    bool expected[3];
  };
  const Case cases[] = {
      {"no entries: every file", false, {}, {true, true, true}},
      {"file names without folder", false, {Entry("b.ktr"), Entry("c.ktr")}, {false, true, true}},
      {"names compare exactly", false, {Entry("A.ktr"), Entry("/data/ktr/a.ktr")}, {false, false, false}},
      {"database groups by caliper", true, {Entry("a.ktr", "C2")}, {false, false, true}},
      {"database group of two files", true, {Entry("", "C1")}, {true, true, false}},
  };
  for (const Case &c : cases)
    for (int f = 1; f <= 3; ++f) {
      TMainKtrFun m = ThreeFiles();
      m.SelCrit.Db = c.db;
      m.SelCrit.arr = c.arr;
      EXPECT_EQ(StemSelected(m, f, 0), c.expected[f - 1]) << c.name << ", file " << f;
      EXPECT_EQ(StemSelected(m, f, -1), c.expected[f - 1]) << c.name << ", file " << f << " alone";
    }
}

// Only a successful match stores its entry's key in LastSelectedKey. The stem out of period stores
// nothing, and the rejected file 3 leaves the stored key as it was.
TEST(StemSelected, RemembersTheMatchedEntry) {
  TMainKtrFun m = ThreeFiles();
  m.SelCrit.arr = {Entry("a.ktr"), Entry("b.ktr")};
  m.SelCrit.BeginDate = EncodeDate(2025, 1, 1);
  EXPECT_FALSE(StemSelected(m, 2, 0)) << "out of period";
  EXPECT_TRUE(m.LastSelectedKey.empty()) << "a stem out of the period sets no memory";
  EXPECT_TRUE(StemSelected(m, 2, -1));
  EXPECT_EQ(m.LastSelectedKey.str(), "b.ktr");
  EXPECT_FALSE(StemSelected(m, 3, -1));
  EXPECT_EQ(m.LastSelectedKey.str(), "b.ktr");
}

// One table asked again and again, as the walks ask it, whatever the order of the entries, and
// after the entries were replaced by fewer.
TEST(StemSelected, AnswersDoNotDependOnTheOrderOfTheQuestions) {
  // The answers must match the entries on every repeat. When the entries are replaced, the test
  // clears LastSelectedKey before asking again.
  TMainKtrFun m = ThreeFiles();
  m.SelCrit.arr = {Entry("c.ktr"), Entry("a.ktr")};
  const struct {
    int file;
    bool selected;
  } asks[] = {{1, true}, {3, true}, {2, false}, {1, true}, {3, true}, {3, true}, {1, true}, {2, false}};
  for (const auto &a : asks)
    EXPECT_EQ(StemSelected(m, a.file, 0), a.selected) << "file " << a.file;
  m.SelCrit.arr = {Entry("b.ktr")};
  m.LastSelectedKey = "";
  EXPECT_TRUE(StemSelected(m, 2, 0));
  EXPECT_FALSE(StemSelected(m, 1, 0));
  EXPECT_FALSE(StemSelected(m, 3, -1));
}

// File 3 has an empty caliper and LastSelectedKey starts empty. The file is still rejected, so an
// empty key never counts as matching the stored one.
TEST(StemSelected, EmptyKeyIsNotMatchedByAnEmptyMemory) {
  TMainKtrFun m = ThreeFiles();
  m.SelCrit.Db = true;
  m.FileIDs[3].Caliper = "";
  m.SelCrit.arr = {Entry("", "C1")};
  EXPECT_FALSE(StemSelected(m, 3, 0)) << "a file without caliper is not in the checked group";
  EXPECT_TRUE(StemSelected(m, 1, 0));
}

// Both '/' and '\\' end the folder part; a path ending in a separator leaves an empty name.
TEST(StemSelected, PathsAreCutAtEitherSeparator) {
  EXPECT_EQ(FileNameWithoutFolder("/home/x/a.ktr"), "a.ktr");
  EXPECT_EQ(FileNameWithoutFolder("C:\\Data\\b.hqc"), "b.hqc");
  EXPECT_EQ(FileNameWithoutFolder("c.ktr"), "c.ktr");
  EXPECT_EQ(FileNameWithoutFolder("dir/"), "");
}

// There are three files of one stem each, so file 4, file -1 and stem 1 all lie outside the table.
TEST(StemSelected, IndexesOutsideTheTableAreNotSelected) {
  TMainKtrFun m = ThreeFiles();
  EXPECT_FALSE(StemSelected(m, 4, 0));
  EXPECT_FALSE(StemSelected(m, -1, -1));
  EXPECT_FALSE(StemSelected(m, 1, 1));
  EXPECT_FALSE(StemInSelection(m, 1, 5));
}

// StemInSelection follows its own date rules apart from StemSelected, as the expectations below
// show. Unlike StemSelected, which takes an unreadable date as now, it throws EConvertError.
TEST(StemInSelection, PeriodPlaceholderAndExcludedStems) {
  TMainKtrFun m = ThreeFiles();
  m.SelCrit.BeginDate = Today() - 30;
  m.SelCrit.EndDate = Now();
  TXXStm &stm = m.FileIDs[1].stm[0];
  stm.Date = DateTimeToStr(Now() + 100);
  EXPECT_FALSE(StemSelected(m, 1, 0)) << "excluded by moving the date ahead";
  EXPECT_TRUE(StemInSelection(m, 1, 0)) << "the navigation still reaches it";
  stm.Date = DateToStr(Today() + 50);
  EXPECT_FALSE(StemInSelection(m, 1, 0));
  stm.Date = "2000-01-01";
  EXPECT_TRUE(StemInSelection(m, 1, 0));
  stm.Date = DateToStr(Today() - 1);
  EXPECT_TRUE(StemInSelection(m, 1, 0));
  EXPECT_TRUE(StemInSelection(m, 1, -1));
  stm.Date = "not a date";
  EXPECT_THROW(StemInSelection(m, 1, 0), EConvertError);
}

// A file's CaliperApplVer is compared with each later file's; earlier files are ignored. The last
// file, or a number past it, has nothing to compare and gives true.
TEST(SameCaliperVersion, LaterFilesCompared) {
  struct Case {
    const char *name;
    std::vector<const char *> versions;
    int file;
    bool same;
  };
  const Case cases[] = {
      {"all later equal", {"1.0", "1.0", "1.0"}, 1, true},
      {"a later one differs", {"1.0", "2.0", "1.0"}, 1, false},
      {"earlier files do not count", {"2.0", "1.0", "1.0"}, 2, true},
      {"last file", {"1.0", "2.0"}, 2, true},
      {"past the last file", {"1.0", "2.0"}, 3, true},
  };
  for (const Case &c : cases) {
    TMainKtrFun m = MakeTable({});
    for (const char *v : c.versions) {
      m.FileIDs.emplace_back();
      m.FileIDs.back().CaliperApplVer = v;
    }
    EXPECT_EQ(SameCaliperVersion(m, c.file), c.same) << c.name;
  }
}

} // namespace
