// File, period and log selection: the selection criteria from the check list and the dates,
// the check list's popup commands, and the log marks of the log selection.
#include "FormTestSupport.h"
#include "app/FormMain.h"
#include "core/Dates.h"
#include "core/Numbers.h"

namespace {

// Each test gets a fresh form, run through ProgramStart before the test body starts, so list
// items, ticks and the file table never carry over from one test to the next.
class SelectionTest : public FormTest {
protected:
  SelectionTest() { ProgramStart(f); }
  // A table of files named by their paths, each with one stem of the given site.
  void Files(std::vector<std::string> paths) {
    // The table starts with one empty entry, so the first path given lands at index 1; the tests
    // reach their files as FileIDs[1], FileIDs[2] and so on.
    auto &t = f.MainKtrFun.FileIDs;
    t.assign(1, TXXFileID{});
    // The test adds its own items after this, so item 0 is the first name it adds.
    f.chkBxLMachine.Clear();
    for (const std::string &p : paths) {
      TXXFileID e;
      e.FileName = p;
      // Each field is built from the full path, so a test can see which file filled an entry:
      // "/data/a.ktr" gives Machine "M-/data/a.ktr".
      e.Machine = "M-" + p;
      e.MachineApplVer = "V-" + p;
      e.Caliper = "CAL";
      e.Descript = "D-" + p;
      e.CaliperApplVer = "1.0";
      TXXStm s;
      s.Site = "Site-" + p;
      s.CtrctNr = "K-" + p;
      e.stm.push_back(s);
      // noStms is kept equal to the size of stm. Tests that want a file without stems change both
      // together.
      e.noStms = 1;
      t.push_back(e);
    }
  }
  TFormMain f;
};

} // namespace

// Item 0 "a.ktr" matches the file "/data/a.ktr" by its name, so its entry takes that file's
// fields. Item 1 "b.ktr" is ticked but has no file. Item 2 ends up unticked. The result is two
// entries, in list order.
TEST_F(SelectionTest, FileModeOneEntryPerCheckedItem) {
  Files({"/data/a.ktr"});
  f.chkBxLMachine.Add("a.ktr");
  f.chkBxLMachine.Add("b.ktr"); // no such file in the table
  f.chkBxLMachine.Add("c.ktr");
  f.chkBxLMachine.SetChecked(0, true);
  f.chkBxLMachine.SetChecked(1, true);
  // A non-empty key, so the test can see that the rebuild clears it.
  f.MainKtrFun.LastSelectedKey = "old";
  // The first toggle ticks "c.ktr" and rebuilds the selection. The second unticks it and rebuilds
  // again, so only items 0 and 1 count.
  f.chkBxLMachine.UserToggle(2);
  f.chkBxLMachine.UserToggle(2); // unticked again: its click rebuilt the selection

  const TSelCrit &sel = f.MainKtrFun.SelCrit;
  ASSERT_EQ(sel.arr.size(), 2u);
  EXPECT_FALSE(sel.Db);
  EXPECT_EQ(f.MainKtrFun.LastSelectedKey.str(), "");
  const TarrSel &a = sel.arr[0];
  EXPECT_EQ(a.FileName.str(), "a.ktr");
  EXPECT_EQ(a.Machine.str(), "M-/data/a.ktr");
  EXPECT_EQ(a.ApplVer.str(), "V-/data/a.ktr");
  EXPECT_EQ(a.Site.str(), "Site-/data/a.ktr");
  EXPECT_EQ(a.CtrctNr.str(), "K-/data/a.ktr");
  EXPECT_EQ(a.Caliper.str(), "CAL");
  EXPECT_EQ(a.Descript.str(), "") << "not filled in file mode";
  const TarrSel &b = sel.arr[1];
  EXPECT_EQ(b.FileName.str(), "b.ktr");
  EXPECT_TRUE(b.Machine.empty() && b.Caliper.empty() && b.Site.empty()) << "an unmatched name gives only FileName";
}

// "a.ktr" does not match "/data/A.ktr" because case counts. The ticked item still gives an entry,
// but with no machine.
TEST_F(SelectionTest, FileNamesMatchExactly) {
  Files({"/data/A.ktr"});
  f.chkBxLMachine.Add("a.ktr");
  f.chkBxLMachine.SetChecked(0, true);
  // Calling the click handler directly rebuilds the selection without toggling any item.
  f.chkBxLMachineClick(&f.chkBxLMachine);
  ASSERT_EQ(f.MainKtrFun.SelCrit.arr.size(), 1u);
  EXPECT_TRUE(f.MainKtrFun.SelCrit.arr[0].Machine.empty());
}

// In database mode each ticked item gives an entry holding a caliper. Both items whose text holds
// the file's caliper "CAL" take its machine and description. "NONE" is no file's caliper, so only
// Caliper is filled. Site and FileName stay empty.
TEST_F(SelectionTest, DatabaseModeGroupsByCaliper) {
  Files({"/db/one"});
  f.MainKtrFun.FileIDs[1].stm.clear(); // a file without stems: nothing is read past its end
  f.MainKtrFun.FileIDs[1].noStms = 0;
  f.DatabaseMode = true;
  f.chkBxLMachine.Add("Desc / CAL");
  f.chkBxLMachine.Add("xxCAL");
  f.chkBxLMachine.Add("Other / NONE");
  // All three items are ticked, so one rebuild gives all three entries.
  for (int i = 0; i < 3; ++i) f.chkBxLMachine.SetChecked(i, true);
  f.chkBxLMachineClick(&f.chkBxLMachine);
  const TSelCrit &sel = f.MainKtrFun.SelCrit;
  EXPECT_TRUE(sel.Db);
  ASSERT_EQ(sel.arr.size(), 3u);
  for (int i : {0, 1}) {
    EXPECT_EQ(sel.arr[static_cast<size_t>(i)].Caliper.str(), "CAL") << i;
    EXPECT_EQ(sel.arr[static_cast<size_t>(i)].Machine.str(), "M-/db/one") << i;
    EXPECT_EQ(sel.arr[static_cast<size_t>(i)].Descript.str(), "D-/db/one") << i;
    EXPECT_EQ(sel.arr[static_cast<size_t>(i)].Site.str(), "") << i;
    EXPECT_EQ(sel.arr[static_cast<size_t>(i)].FileName.str(), "") << i;
  }
  EXPECT_EQ(sel.arr[2].Caliper.str(), "NONE");
  EXPECT_TRUE(sel.arr[2].Machine.empty());
}

TEST_F(SelectionTest, ThePeriodGoesIntoTheSelectionAndNeverRunsBackwards) {
  Files({});
  // SetDate fires no user event, so this alone leaves the selection as it is. The end date's
  // change below carries both dates in.
  f.DatePBegin.SetDate(EncodeDate(2020, 1, 1));
  f.DatePEnd.UserSetDate(EncodeDate(2021, 6, 30)); // a date change rebuilds the selection
  // The table holds only its empty first entry and the list is empty, so no entry comes out, yet
  // the dates are still set.
  EXPECT_TRUE(f.MainKtrFun.SelCrit.arr.empty());
  EXPECT_EQ(f.MainKtrFun.SelCrit.BeginDate, EncodeDate(2020, 1, 1));
  EXPECT_EQ(f.MainKtrFun.SelCrit.EndDate, EncodeDate(2021, 6, 30));

  // An end before the begin pulls the begin back to the same day. The period never runs backwards,
  // and the selection takes the new begin.
  f.DatePEnd.UserSetDate(EncodeDate(2019, 3, 3));
  EXPECT_EQ(f.DatePBegin.Date(), EncodeDate(2019, 3, 3));
  EXPECT_EQ(f.MainKtrFun.SelCrit.BeginDate, EncodeDate(2019, 3, 3));
}

// The file table is index 0 empty, then a, b, c. Marking the corrupt "/b.ktr" leaves item 1 as the
// test set it (ticked). "extra" matches no file and stays unticked.
TEST_F(SelectionTest, MarkeraTicksTheReadFilesAvmarkeraUnticksAll) {
  Files({"/a.ktr", "/b.ktr", "/c.ktr"});
  f.MainKtrFun.FileIDs[2].CorruptFile = true;
  for (const char *n : {"a.ktr", "b.ktr", "c.ktr", "extra"}) f.chkBxLMachine.Add(n);
  f.chkBxLMachine.SetChecked(1, true); // a corrupt file's item keeps its state
  f.Markera1.Click();
  EXPECT_TRUE(f.chkBxLMachine.Checked(0));
  EXPECT_TRUE(f.chkBxLMachine.Checked(1));
  EXPECT_TRUE(f.chkBxLMachine.Checked(2));
  EXPECT_FALSE(f.chkBxLMachine.Checked(3)) << "an item without a file";
  // Marking changes only the ticks. SelCrit.arr stays as empty as before.
  EXPECT_TRUE(f.MainKtrFun.SelCrit.arr.empty()) << "no rebuild of the selection";
  // Unmarking clears every tick, the corrupt file's item included.
  f.Avmarkera1.Click();
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(f.chkBxLMachine.Checked(i)) << i;
}

// Each case sets one log's top diameters and the four limit edits, then checks the log's
// exclusion. With operator top 0, the auditor's 120 counts and falls within 0..999. With no top at
// all, 0 passes MinD 0 but fails MinD 1. Both bounds are inclusive: 100 passes MinD 100, but 99
// fails it.
TEST_F(SelectionTest, LogSelectionMarks) {
  struct LogCase {
    const char *name;
    Integer ctrTop, audTop;
    int logNo; // 1 = butt log
    const char *minD, *maxD, *minNo, *maxNo;
    bool excluded;
  } cases[] = {
      {"defaults", 150, 0, 1, "0", "999", "1", "99", false},
      {"auditor's top when the operator has none", 0, 120, 1, "0", "999", "1", "99", false},
      {"no top at all, MinD 0", 0, 0, 1, "0", "999", "1", "99", false},
      {"no top at all, MinD 1", 0, 0, 1, "1", "999", "1", "99", true},
      {"top on MinD", 100, 0, 1, "100", "999", "1", "99", false},
      {"top below MinD", 99, 0, 1, "100", "999", "1", "99", true},
      {"top on MaxD", 999, 0, 1, "0", "999", "1", "99", false},
      {"top above MaxD", 1000, 0, 1, "0", "999", "1", "99", true},
      {"log on MaxNo", 150, 0, 99, "0", "999", "1", "99", false},
      {"log 100", 150, 0, 100, "0", "999", "1", "99", true},
      {"butt log below MinNo", 150, 0, 1, "0", "999", "2", "99", true},
  };
  // Files rebuilds the table on every pass, so each case starts from one file with one fresh stem.
  for (const LogCase &c : cases) {
    Files({"/x.ktr"});
    TXXStm &stem = f.MainKtrFun.FileIDs[1].stm[0];
    // The log under test is the logNo-th one, counted from 1. With logNo 100 it is the hundredth
    // log, which is above MaxNo 99.
    stem.Log.resize(static_cast<size_t>(c.logNo));
    stem.noLogs = c.logNo;
    TXXLog &log = stem.Log.back();
    log.CtrToDiam = c.ctrTop;
    log.AudToDiam = c.audTop;
    log.LogExcl = !c.excluded; // the opposite, to see it rewritten
    log.LogExclTxt = "stale";
    f.edtMinLogD.SetText(c.minD);
    f.edtMaxLogD.SetText(c.maxD);
    f.edtMinLogNo.SetText(c.minNo);
    f.edtMaxLogNo.SetText(c.maxNo);
    // The log's exclusion flag and text are both rewritten from the limits. Excluded logs get the
    // fixed text; kept logs get an empty one.
    f.ApplyLogSelection();
    EXPECT_EQ(log.LogExcl, c.excluded) << c.name;
    EXPECT_EQ(log.LogExclTxt.str(), c.excluded ? "Excluded (to dia or no log)" : "") << c.name;
  }
}

// cmbDim item 0 is diameter, item 1 length and item 2 volume (see SettingsTest). A log whose only
// error is "(top diam)" loses its error flag for diameter and length but keeps it for volume. Any
// other error text keeps the flag for every dimension.
TEST_F(SelectionTest, AMissingTopDiameterAloneCountsOnlyForVolumes) {
  struct Case {
    int dim;
    const char *errorText;
    bool errorAfter;
  } cases[] = {{0, "(top diam)", false},
               {1, "(top diam)", false},
               {2, "(top diam)", true},
               {0, "(top diam)(no diam)", true},
               {1, "(length)", true}};
  for (const Case &c : cases) {
    Files({"/x.ktr"});
    TXXStm &stem = f.MainKtrFun.FileIDs[1].stm[0];
    stem.Log.resize(1);
    stem.noLogs = 1;
    stem.Log[0].CtrToDiam = 150;
    stem.Log[0].LogError = true;
    stem.Log[0].LogErrorTxt = c.errorText;
    // The dimension is set before the selection is applied, because the error rule depends on it.
    f.cmbDim.SetItemIndex(c.dim);
    f.ApplyLogSelection();
    EXPECT_EQ(stem.Log[0].LogError, c.errorAfter) << c.dim << " " << c.errorText;
    EXPECT_EQ(stem.Log[0].LogErrorTxt.str(), c.errorText) << "the text stays";
  }
}

// "many" cannot be read as a number, so ApplyLogSelection throws EConvertError. LogExcl stays
// true, which shows every limit is read before the first log is rewritten.
TEST_F(SelectionTest, ALimitThatIsNoNumberFailsBeforeAnyLogIsTouched) {
  Files({"/x.ktr"});
  TXXStm &stem = f.MainKtrFun.FileIDs[1].stm[0];
  stem.Log.resize(1);
  stem.noLogs = 1;
  stem.Log[0].LogExcl = true;
  f.edtMaxLogNo.SetText("many");
  EXPECT_THROW(f.ApplyLogSelection(), EConvertError);
  EXPECT_TRUE(stem.Log[0].LogExcl);
}

// The stem claims 5 logs but holds 1. The selection still runs without reading past the end. With
// MinLogNo 2, log 1 is below the minimum and is excluded.
TEST_F(SelectionTest, LogCountsBeyondTheLogsAreNotRead) {
  Files({"/x.ktr"});
  TXXStm &stem = f.MainKtrFun.FileIDs[1].stm[0];
  stem.Log.resize(1);
  stem.noLogs = 5; // more than the stem holds
  f.edtMinLogNo.SetText("2");
  f.ApplyLogSelection();
  EXPECT_TRUE(stem.Log[0].LogExcl);
}
