// The analysis settings: stored values and their defaults per dimension, the option handlers,
// the chart axes, and a round trip through a settings file across a restart.
#include "FormTestSupport.h"
#include "app/FormMain.h"
#include "app/QtSettingsBackend.h"
#include "support/TestSupport.h"

namespace {

// This fixture does not start the form. Tests call Store first and then build and start their own
// TFormMain, so the stored values are there when it loads.
class SettingsTest : public FormTest {
protected:
  // The numbers of the current dimension as the edits show them.
  static std::vector<std::string> Numbers(const TFormMain &f) {
    // The order is tolerance, total outlier limit, class interval, interval start, best-fit
    // outlier limit. The cases below list their numbers in this order.
    return {f.edtDev.Text(), f.edtOutlierTot.Text(), f.edtInterval.Text(), f.edtIntervalStart.Text(),
            f.edtOutlierInt.Text()};
  }
};

} // namespace

TEST_F(SettingsTest, EachDimensionHasItsOwnNumbers) {
  Store("VolOutlierTot", "35");
  Store("VolIntervalStart", "not a number");
  TFormMain f;
  ProgramStart(f);
  struct Case {
    int item;
    std::vector<std::string> numbers;
  } cases[] = {
      {1, {"2", "10", "50", "0", "10"}},
      {2, {"2", "35", "50", "0", "10"}}, // a value that is no integer gives the default
      {0, {"4", "20", "50", "0", "10"}},
  };
  // Each pick loads that dimension's numbers into the edits. Volume shows the stored 35, and its
  // unreadable interval start falls back to 0. Length and diameter show their defaults.
  for (const Case &c : cases) {
    f.cmbDim.UserSelect(c.item);
    EXPECT_EQ(Numbers(f), c.numbers) << c.item;
  }
  // The loop ends on diameter (item 0), so the numeric fields follow its edits: 20 as a float and
  // 10 as an int.
  EXPECT_EQ(f.OutlierTot, 20.0f);
  EXPECT_EQ(f.OutlierInt, 10);
}

TEST_F(SettingsTest, OpeningADimensionListSavesBeforeTheChange) {
  TFormMain f;
  ProgramStart(f);
  f.edtDev.UserSetText("7");
  f.edtOutlierTot.UserSetText("33");
  // Opening the list saves the diameter edits under the Diam keys. The selection that follows then
  // loads the length defaults.
  f.cmbDim.UserDropDown();
  f.cmbDim.UserSelect(1);
  EXPECT_EQ(Stored("DiamDev"), "7");
  EXPECT_EQ(Stored("DiamOutlierTot"), "33");
  EXPECT_EQ(Numbers(f), (std::vector<std::string>{"2", "10", "50", "0", "10"})) << "length defaults";
  EXPECT_EQ(f.OutlierTot, 10.0f);

  // Chosen with the keyboard, without opening the list: reloaded without saving first.
  f.edtDev.UserSetText("9");
  // Without the drop-down nothing is saved. LenDev is never stored, and diameter comes back with
  // its stored 7, not the typed 9.
  f.cmbDim.UserSelect(0);
  EXPECT_EQ(Stored("LenDev"), "<missing>");
  EXPECT_EQ(f.edtDev.Text(), "7");
}

TEST_F(SettingsTest, TheBestFitLimitStaysWithinTheTotalLimit) {
  TFormMain f;
  ProgramStart(f);
  // Raising UpDown4 above UpDown5 is undone at once.
  f.UpDown5.SetPosition(12);
  // Both limits are at 12. A click up on UpDown4 would take the best-fit limit (edtOutlierInt) to
  // 13, above the total limit, so it is put back to 12.
  f.UpDown4.SetPosition(12);
  f.UpDown4.UserClick(TUDBtnType::btNext);
  EXPECT_EQ(f.edtOutlierInt.Text(), "12");
  EXPECT_EQ(f.edtOutlierTot.Text(), "12");
  EXPECT_EQ(f.OutlierTot, 12.0f);

  // Lowering UpDown5 below UpDown4 takes UpDown4 down with it.
  f.UpDown5.UserClick(TUDBtnType::btPrev);
  EXPECT_EQ(f.edtOutlierTot.Text(), "11");
  EXPECT_EQ(f.edtOutlierInt.Text(), "11");
  EXPECT_EQ(f.UpDown4.Position(), 11);
  // The axis check that follows expects 1.2 × 12 = 14.4 for a total limit of 11. This is the same
  // one-above-the-limit margin that ScaleChartAxes uses in ChartAxesFromTheTotalLimit (1.2 × 21
  // for 20).
  EXPECT_EQ(f.OutlierTot, 11.0f);
  // The chart axes follow the new total limit.
  EXPECT_DOUBLE_EQ(f.Chart1.LeftAxis.Maximum, 1.2 * 12);
}

// The check box handler sets fixed limits of ±1.2 × 20 = ±24 on three axes and ±0.8 × 20 = ±16 on
// Chart3's. ScaleChartAxes uses 21: 1.2 × 21 = 25.2 and 0.8 × 21 = 16.8. It also sets Chart7, and
// it sets Chart1VolUb only while volume is chosen.
TEST_F(SettingsTest, ChartAxesFromTheTotalLimit) {
  TFormMain f;
  ProgramStart(f);
  ASSERT_EQ(f.edtOutlierTot.Text(), "20");
  ASSERT_FALSE(f.chbScale.Checked());
  struct Axis {
    const char *name;
    const TChartAxis *axis;
    double scaleClick, scaleAxes; // limits after chbScaleClick and after ScaleChartAxes
  } axes[] = {
      {"Chart1 left", &f.Chart1.LeftAxis, 1.2 * 20, 1.2 * 21},
      {"Chart2 bottom", &f.Chart2.BottomAxis, 1.2 * 20, 1.2 * 21},
      {"Chart6 bottom", &f.Chart6.BottomAxis, 1.2 * 20, 1.2 * 21},
      {"Chart3 left", &f.Chart3.LeftAxis, 0.8 * 20, 0.8 * 21},
  };
  // The handler is called directly with the box unticked, which gives the fixed limits.
  f.chbScaleClick(&f.chbScale);
  for (const Axis &a : axes) {
    EXPECT_FALSE(a.axis->Automatic) << a.name;
    EXPECT_DOUBLE_EQ(a.axis->Minimum, -a.scaleClick) << a.name;
    EXPECT_DOUBLE_EQ(a.axis->Maximum, a.scaleClick) << a.name;
  }
  EXPECT_TRUE(f.Chart7.LeftAxis.Automatic) << "not set by the check box";
  f.ScaleChartAxes();
  for (const Axis &a : axes) EXPECT_DOUBLE_EQ(a.axis->Maximum, a.scaleAxes) << a.name;
  EXPECT_DOUBLE_EQ(f.Chart1.LeftAxis.Maximum, 25.2);
  EXPECT_DOUBLE_EQ(f.Chart3.LeftAxis.Minimum, -16.8);
  EXPECT_DOUBLE_EQ(f.Chart7.LeftAxis.Maximum, 25.2);
  EXPECT_TRUE(f.Chart1VolUb.LeftAxis.Automatic) << "only for volumes";
  // Item 2 is volume, so the next scaling also reaches Chart1VolUb.
  f.cmbDim.UserSelect(2);
  f.ScaleChartAxes();
  EXPECT_DOUBLE_EQ(f.Chart1VolUb.LeftAxis.Maximum, 25.2);

  // Automatic scaling: stored at once, and the four axes scale themselves.
  f.chbScale.UserClick();
  // A user click on the box stores the setting at once, with no save step.
  EXPECT_EQ(Stored("AutomaticScale"), "1");
  for (const Axis &a : axes) EXPECT_TRUE(a.axis->Automatic) << a.name;
  // Without any file the largest difference is 0: the axes run from -1.2 to 1.2.
  f.ScaleChartAxes();
  EXPECT_DOUBLE_EQ(f.Chart1.LeftAxis.Maximum, 1.2);
}

// The step methods (median or not) enable the interval controls, and the linear ones disable them.
// BestFitMethod gives LinearLen 0, StepLen 1, StepLenMedian 2 and LinearOrigo 10. Each click
// stores all four flags, with exactly one of them "1".
TEST_F(SettingsTest, TheBestFitMethodEnablesTheClassSettingsAndIsStored) {
  TFormMain f;
  ProgramStart(f);
  TControl *classControls[] = {&f.UpDown1, &f.UpDown6, &f.edtInterval, &f.edtIntervalStart};
  struct Case {
    TRadioButton *button;
    bool classes;
    int method;
    const char *storedTrue;
  } cases[] = {{&f.rbtStepLen, true, 1, "StepLen"},
               {&f.rbtLinearOrigo, false, 10, "LinearOrigo"},
               {&f.rbtSteplenMedian, true, 2, "StepLenMedian"},
               {&f.rbtLinearLen, false, 0, "LinearLen"}};
  for (const Case &c : cases) {
    c.button->UserClick();
    for (TControl *ctl : classControls) EXPECT_EQ(ctl->Enabled(), c.classes) << c.button->Name << " " << ctl->Name;
    EXPECT_EQ(f.BestFitMethod(), c.method) << c.button->Name;
    for (const char *name : {"LinearLen", "LinearOrigo", "StepLen", "StepLenMedian"})
      EXPECT_EQ(Stored(name), std::string(name) == c.storedTrue ? "1" : "0") << c.button->Name << " " << name;
  }
}

TEST_F(SettingsTest, TheToleranceRecomputesTheBestFit) {
  TFormMain f;
  ProgramStart(f);
  f.rbtStepLen.UserClick();
  // One step up takes the diameter tolerance from 4 to 5. The best fit runs again, and its classes
  // are 50 apart, which is the default interval.
  f.UpDown2.UserClick(TUDBtnType::btNext);
  EXPECT_EQ(f.edtDev.Text(), "5");
  ASSERT_GE(f.MainKtrFun.ClassResult.Classes.size(), 2u) << "the class table was rebuilt";
  EXPECT_EQ(f.MainKtrFun.ClassResult.Classes[1] - f.MainKtrFun.ClassResult.Classes[0], 50);
  // The "4" was stored before the tolerance changed (by the method click). The tolerance step
  // itself stores nothing.
  EXPECT_EQ(Stored("DiamDev"), "4") << "not saved here";
}

TEST_F(SettingsTest, ClassSettingsAreSavedAndReloaded) {
  TFormMain f;
  ProgramStart(f);
  f.rbtStepLen.UserClick();
  // UpDown1 steps the interval from 50 to 55 and UpDown6 steps the start from 0 to 5. Both are
  // stored at once, under the diameter keys.
  f.UpDown1.UserClick(TUDBtnType::btNext);
  f.UpDown6.UserClick(TUDBtnType::btNext);
  EXPECT_EQ(Stored("DiamInterval"), "55");
  EXPECT_EQ(Stored("DiamIntervalStart"), "5");
  EXPECT_EQ(f.edtInterval.Text(), "55");
}

// With volume chosen, the reset gives volume its defaults and stores them over 7 and 99. The
// stored diameter and length tolerances stay. The method goes back to LinearLen and the harvester
// volume box is unticked and stored as "0".
TEST_F(SettingsTest, DefaultSettingsResetOnlyTheCurrentDimension) {
  Store("DiamDev", "9");
  Store("LenDev", "8");
  Store("VolDev", "7");
  Store("VolOutlierTot", "99");
  Store("HarvVolume", "1");
  Store("StepLen", "1");
  Store("LinearLen", "0");
  TFormMain f;
  ProgramStart(f);
  f.cmbDim.UserSelect(2);
  ASSERT_EQ(f.edtDev.Text(), "7");
  f.bttnDefaultSetting.Click();
  EXPECT_EQ(Numbers(f), (std::vector<std::string>{"2", "20", "50", "0", "10"}));
  EXPECT_EQ(Stored("VolDev"), "2");
  EXPECT_EQ(Stored("VolOutlierTot"), "20");
  EXPECT_EQ(Stored("DiamDev"), "9");
  EXPECT_EQ(Stored("LenDev"), "8");
  EXPECT_TRUE(f.rbtLinearLen.Checked());
  EXPECT_FALSE(f.chbHarvVol.Checked());
  EXPECT_EQ(Stored("HarvVolume"), "0");
}

TEST_F(SettingsTest, DefaultSettingsSwitchTheCaptionsToSwedishButNotTheComboItems) {
  TFormMain f;
  ProgramStart(f);
  // Language1 switches to English first, so the reset has a language to switch back.
  f.Language1.Click();
  ASSERT_FALSE(f.SwedishLanguage);
  const std::vector<std::string> englishDims = f.cmbDim.Items();
  const std::string englishTab = f.TabSheet4.Caption();
  f.bttnDefaultSetting.Click();
  EXPECT_TRUE(f.SwedishLanguage);
  EXPECT_EQ(Stored("Swedish"), "1");
  EXPECT_NE(f.TabSheet4.Caption(), englishTab);
  EXPECT_EQ(f.TabSheet4.Caption(), "Övrigt");
  // The reset switches the captions to Swedish but leaves the dimension items as they were in
  // English.
  EXPECT_EQ(f.cmbDim.Items(), englishDims);
}

// A click handler fired while loading saves the controls; every stored value is read before
// the first control is set, so nothing stored is lost that way.
TEST_F(SettingsTest, LoadingNeverOverwritesAStoredValueBeforeReadingIt) {
  struct Case {
    const char *name;
    std::vector<std::pair<const char *, const char *>> stored;
    const char *checkedMethod;
  } cases[] = {
      {"harvester volume and the mean", {{"HarvVolume", "1"}, {"LinearLen", "0"}, {"StepLen", "1"}}, "rbtStepLen"},
      {"automatic scale and the origin", {{"AutomaticScale", "1"}, {"LinearLen", "0"}, {"LinearOrigo", "1"}},
       "rbtLinearOrigo"},
      {"the median", {{"HarvVolume", "1"}, {"LinearLen", "0"}, {"StepLenMedian", "1"}}, "rbtSteplenMedian"},
  };
  for (const Case &c : cases) {
    // Each case starts from an empty store and a new form, so only its own values are loaded.
    settings.Values.clear();
    for (const auto &[name, value] : c.stored) Store(name, value);
    TFormMain f;
    ProgramStart(f);
    // The stored method flag decides which radio button is ticked. Store order alone does not
    // change that.
    EXPECT_TRUE(f.Find<TRadioButton>(c.checkedMethod)->Checked()) << c.name;
    for (const auto &[name, value] : c.stored) EXPECT_EQ(Stored(name), value) << c.name << ": " << name;
  }
}

TEST_F(SettingsTest, ChartLayoutLock) {
  TFormMain f;
  ProgramStart(f);
  EXPECT_EQ(f.Chart6.Align(), TAlign::alRight);
  // The first click sets both charts' Align to alNone so they can be resized freely. The second
  // click puts back alClient and alRight.
  f.chbDiagrResize.UserClick();
  EXPECT_EQ(f.Chart1.Align(), TAlign::alNone);
  EXPECT_EQ(f.Chart6.Align(), TAlign::alNone);
  f.chbDiagrResize.UserClick();
  EXPECT_EQ(f.Chart1.Align(), TAlign::alClient);
  EXPECT_EQ(f.Chart6.Align(), TAlign::alRight);
}

TEST_F(SettingsTest, OptionBoxesStoreOnlyTheHarvesterVolume) {
  TFormMain f;
  ProgramStart(f);
  // Clicking another option box saves the whole current state, so HarvVolume is stored too, as "0"
  // while its box is unticked.
  f.chbTopButt.UserClick();
  EXPECT_EQ(Stored("HarvVolume"), "0") << "a save of the current state";
  f.chbHarvVol.UserClick();
  EXPECT_EQ(Stored("HarvVolume"), "1");
}

// Every option survives a restart through a settings file.
TEST(SettingsFileTest, EveryOptionSurvivesARestart) {
  testsupport::TempDir dir;
  // The settings go to an ini file in a temporary folder, through a backend used by both forms
  // below. It is removed again after the second form.
  TQtSettingsBackend file((dir.path() / "Ardolin.ini").string());
  SetSettingsBackend(&file);
  // The scripted dialogs are there to catch any message. The test ends by checking that none was
  // shown.
  TScriptedDialogs dialogs;
  TDialogServiceScope scope(dialogs);
  {
    TFormMain f;
    ProgramStart(f);
    // Language1 switches to English. The second form must come back in English, with "Other" as
    // the tab caption.
    f.Language1.Click();
    f.chbScale.UserClick();
    f.chbHarvVol.UserClick();
    f.rbtSteplenMedian.UserClick();
    // Length numbers, saved when the list opens again.
    f.cmbDim.UserDropDown();
    f.cmbDim.UserSelect(1);
    f.edtDev.UserSetText("6");
    f.edtOutlierTot.UserSetText("15");
    f.edtInterval.UserSetText("25");
    f.edtIntervalStart.UserSetText("10");
    f.edtOutlierInt.UserSetText("12");
    f.cmbDim.UserDropDown();
    f.cmbDim.UserSelect(0);
    // Diameter numbers, saved when the window closes.
    f.edtDev.UserSetText("3");
    f.edtOutlierTot.UserSetText("30");
    // Closing saves the diameter numbers still in the edits, 3 and 30, which were never saved by a
    // drop-down.
    f.FormClose();
  }
  {
    TFormMain f;
    // The new form reads the same file. Diameter comes up first, and length is checked after
    // selecting it.
    ProgramStart(f);
    EXPECT_FALSE(f.SwedishLanguage);
    EXPECT_EQ(f.TabSheet4.Caption(), "Other");
    EXPECT_TRUE(f.chbScale.Checked());
    EXPECT_TRUE(f.chbHarvVol.Checked());
    EXPECT_TRUE(f.rbtSteplenMedian.Checked());
    EXPECT_FALSE(f.rbtLinearLen.Checked());
    EXPECT_EQ(f.edtDev.Text(), "3");
    EXPECT_EQ(f.edtOutlierTot.Text(), "30");
    EXPECT_EQ(f.OutlierTot, 30.0f);
    f.cmbDim.UserSelect(1);
    EXPECT_EQ(f.edtDev.Text(), "6");
    EXPECT_EQ(f.edtOutlierTot.Text(), "15");
    EXPECT_EQ(f.edtInterval.Text(), "25");
    EXPECT_EQ(f.edtIntervalStart.Text(), "10");
    EXPECT_EQ(f.edtOutlierInt.Text(), "12");
  }
  SetSettingsBackend(nullptr);
  EXPECT_TRUE(dialogs.MessageTexts().empty());
}
