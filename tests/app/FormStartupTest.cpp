// Tests of the form model's start-up: controls, defaults and stored settings.
#include "FormTestSupport.h"
#include "app/FormMain.h"
#include "core/Dates.h"
#include "core/Numbers.h"

#include <clocale>
#include <regex>

using StartupTest = FormTest;

// A first start with an empty in-memory settings store, so every control checked here must show
// its built-in default.
TEST_F(StartupTest, FirstStartWithoutStoredValues) {
  TFormMain f;
  ProgramStart(f);

  // The caption ends with the build's version string, which must be four dot-separated numbers.
  EXPECT_EQ(f.Form.Caption(), std::string("Analysis of hqc- and ktr-files ") + ARDOLIN_VERSION);
  EXPECT_TRUE(std::regex_match(std::string(ARDOLIN_VERSION), std::regex(R"(\d+\.\d+\.\d+\.\d+)")));

  // Swedish, diameter, default settings, regression y=b+m*x.
  EXPECT_TRUE(f.SwedishLanguage);
  EXPECT_EQ(f.cmbDim.ItemIndex(), 0);
  EXPECT_EQ(f.cmbDim.Text(), "Diameter pb");
  // Each pair is an edit box and its expected default text; a failure names the box by its Name.
  const std::pair<const TEdit *, const char *> edits[] = {
      {&f.edtDev, "4"}, {&f.edtOutlierTot, "20"}, {&f.edtInterval, "50"}, {&f.edtIntervalStart, "0"},
      {&f.edtOutlierInt, "10"}};
  for (const auto &[edit, text] : edits) EXPECT_EQ(edit->Text(), text) << edit->Name;
  // The numeric fields agree with the edit texts above: 20 as a float, 10 as an int.
  EXPECT_EQ(f.OutlierTot, 20.0f);
  EXPECT_EQ(f.OutlierInt, 10);
  EXPECT_TRUE(f.rbtLinearLen.Checked());
  // Of the four regression choices only the linear one over length is checked.
  EXPECT_FALSE(f.rbtLinearOrigo.Checked() || f.rbtStepLen.Checked() || f.rbtSteplenMedian.Checked())
      << "the design's median choice gives way to the stored default";
  EXPECT_FALSE(f.chbScale.Checked());
  EXPECT_FALSE(f.chbHarvVol.Checked());

  // The other globals.
  EXPECT_FALSE(f.BatchMode);
  EXPECT_FALSE(f.DatabaseMode);
  // Before any file is opened no grid is active and no stem is shown or counted.
  EXPECT_EQ(f.ActiveGrid, nullptr);
  EXPECT_EQ(f.CurStemNo, 0);
  EXPECT_EQ(f.StemCount, 0);
  EXPECT_TRUE(f.PrevAptVar2.empty() && f.PrevAptVar13.empty());

  // The period: today and exactly 120 months before.
  EXPECT_EQ(f.DatePEnd.Date(), Today());
  // IncMonth by -120 gives ten years before today; the date text must be year-month-day with four,
  // two and two digits.
  EXPECT_EQ(f.DatePBegin.Date(), IncMonth(Today(), -120));
  EXPECT_TRUE(std::regex_match(DateToStr(f.DatePEnd.Date()), std::regex(R"(\d{4}-\d{2}-\d{2})")));

  EXPECT_EQ(f.cmbStmType.ItemIndex(), 0);
  EXPECT_EQ(f.PageControl2.ActivePage(), &f.TabSheet5);
  EXPECT_TRUE(f.frmAboutBox.Version.Caption().find(ARDOLIN_VERSION) != std::string::npos)
      << "the About box is created at start-up";
}

// Each control is looked up by its name; a missing one stops the test with ASSERT before Visible
// is called on a null pointer.
TEST_F(StartupTest, VisibleAndHiddenAfterStartUp) {
  TFormMain f;
  ProgramStart(f);
  struct Case {
    const char *name;
    bool visible;
  } cases[] = {
      {"GroupBox1", true},      {"chbScale", true},          {"chbHarvVol", true},      {"Label1", true},
      {"Label12", true},        {"Label3", true},            {"Label17", true},         {"edtInterval", true},
      {"edtIntervalStart", true}, {"UpDown1", true},         {"UpDown6", true},         {"Label5", true},
      {"lblRegrLine", true},    {"Label4", true},            {"bttnFilterStm", true},   {"bttnFilterAllStm", true},
      {"chbIgnoreZeroDiam", true}, {"chbDiagrResize", true}, {"Chart6", true},          {"chbTopButt", false},
      {"chbOnlyM3Stems", false}, {"bttnBatch", false},       {"chbIgnoreZeroCtrPos", false},
      {"RichEditPrint", false}, {"btnActivateDB", false},    {"btnAddFile2DB", false},  {"btnAlarm", false},
      {"bttnExcel", false},     {"bttnExcel2", false},       {"bttnBacthTivra", false}, {"btnOpenFile", true},
      {"btnClearFiles", true},  {"btnGenerateReport", true}, {"bttnMergeFiles", true},
  };
  for (const Case &c : cases) {
    const TControl *ctl = f.FindControl(c.name);
    ASSERT_NE(ctl, nullptr) << c.name;
    EXPECT_EQ(ctl->Visible(), c.visible) << c.name;
  }
  // Tab sheets are checked through TabVisible; of those listed, only TabSheet10 and
  // TabSheetTopButt start hidden.
  struct Tab {
    const TTabSheet *sheet;
    bool visible;
  } tabs[] = {{&f.TabSheet7, true}, {&f.TabSheet8, true}, {&f.TabSheet10, false}, {&f.TabSheetTopButt, false},
              {&f.TabSheet9, true}, {&f.TabSheet11, true}, {&f.TabSheet14, true}};
  for (const Tab &t : tabs) EXPECT_EQ(t.sheet->TabVisible(), t.visible) << t.sheet->Name;
}

TEST_F(StartupTest, GridSizesAfterStartUp) {
  TFormMain f;
  ProgramStart(f);
  struct Widths {
    const TStringGrid *grid;
    std::vector<std::pair<int, int>> colWidth; // (column, width)
    int rowHeight;                             // every row; 0 = not checked
  } cases[] = {
      {&f.grdKtrFile, {{0, 380}, {1, 100}, {2, 95}, {3, 90}, {4, 90}}, 17},
      {&f.grdFileRes, {{1, 57}, {7, 57}, {10, 40}, {11, 35}, {12, 54}, {13, 55}, {14, 80}, {15, 48}}, 17},
      {&f.grdData, {{0, 40}, {1, 75}, {3, 75}, {4, 40}, {5, 45}, {6, 50}, {7, 35}, {10, 175}}, 0},
      {&f.grdResult, {{0, 180}, {1, 50}, {3, 50}}, 17},
      {&f.grdResult2b, {{0, 75}, {1, 81}, {4, 81}}, 17},
      {&f.grdAlarm, {{0, 85}, {1, 100}, {2, 46}, {15, 46}}, 17},
      {&f.grdSummary, {{0, 60}, {1, 125}, {2, 1}, {3, 46}}, 17},
      {&f.grdAlarmId, {{0, 45}, {6, 185}}, 17},
      {&f.sgControlsCaliperTape, {{0, 180}, {3, 60}, {4, 60}, {5, 70}}, 0},
      {&f.sgSDCErrorLog, {{0, 150}, {6, 150}}, 0},
  };
  for (const Widths &c : cases) {
    for (const auto &[col, w] : c.colWidth) EXPECT_EQ(c.grid->ColWidth(col), w) << c.grid->Name << " column " << col;
    // A rowHeight of 0 skips the row check for that grid, as for grdData, sgControlsCaliperTape
    // and sgSDCErrorLog.
    if (c.rowHeight) {
      for (int r = 0; r < c.grid->RowCount(); ++r) EXPECT_EQ(c.grid->RowHeight(r), c.rowHeight) << c.grid->Name;
    }
  }
  // The alarm list shows the zeros of a run that has not happened yet; the overview has no
  // stems in any period, so no values.
  EXPECT_EQ(f.grdAlarm.Cell(2, 1), "100");
  EXPECT_EQ(f.grdAlarm.Cell(3, 1), "0");
  EXPECT_EQ(f.grdSummary.Cell(3, 1), "");
  // The alarm limits are filled at start-up, before any run; this entry must read 55.
  EXPECT_EQ(f.Alarm.AlarmLimits.BestFit[2][1], 55);
}

// The values are stored before the form is built, so ProgramStart finds them as it would on a real
// start.
TEST_F(StartupTest, StoredSettingsAreLoaded) {
  Store("Swedish", "0");
  Store("DiamDev", "7");
  Store("DiamOutlierTot", "30");
  Store("DiamOutlierInt", "12");
  Store("DiamInterval", "abc"); // not a number: the default
  Store("LinearLen", "0");
  Store("LinearOrigo", "1");
  Store("HarvVolume", "1");
  Store("LenDev", "9"); // another dimension's value stays unread
  TFormMain f;
  ProgramStart(f);
  // "Swedish" stored as "0" starts the program in English.
  EXPECT_FALSE(f.SwedishLanguage);
  EXPECT_EQ(f.edtDev.Text(), "7");
  EXPECT_EQ(f.edtOutlierTot.Text(), "30");
  EXPECT_EQ(f.edtOutlierInt.Text(), "12");
  // "abc" cannot be read as a number, so the interval box keeps its default of 50.
  EXPECT_EQ(f.edtInterval.Text(), "50");
  EXPECT_EQ(f.OutlierTot, 30.0f);
  EXPECT_EQ(f.OutlierInt, 12);
  // LinearOrigo "1" and LinearLen "0" move the check from the default radio button to the one
  // through the origin.
  EXPECT_TRUE(f.rbtLinearOrigo.Checked());
  EXPECT_FALSE(f.rbtLinearLen.Checked());
  EXPECT_TRUE(f.chbHarvVol.Checked());
  // English texts from the first start on.
  EXPECT_EQ(f.cmbDim.Text(), "Diameter ob");
  EXPECT_EQ(f.TabSheet3.Caption(), "Options");
}

// The form lives in its own block, so it is destroyed before the stored values are read back.
TEST_F(StartupTest, ClosingSavesTheSettingsWithoutAnyCommand) {
  {
    TFormMain f;
    ProgramStart(f);
    f.FormClose();
  }
  // Each start value is written under its name in the "Preferens" section; check boxes and radio
  // buttons are stored as "1" or "0".
  const std::pair<const char *, const char *> expected[] = {
      {"Swedish", "1"},     {"AutomaticScale", "0"}, {"HarvVolume", "0"},     {"LinearLen", "1"},
      {"LinearOrigo", "0"}, {"StepLen", "0"},        {"StepLenMedian", "0"}, {"DiamDev", "4"},
      {"DiamOutlierTot", "20"}, {"DiamInterval", "50"}, {"DiamIntervalStart", "0"}, {"DiamOutlierInt", "10"},
  };
  for (const auto &[ident, value] : expected) EXPECT_EQ(Stored(ident), value) << ident;
  EXPECT_EQ(Stored("LenDev"), "<missing>") << "only the current dimension is saved";

  // A second start reads back what the first one saved.
  TFormMain again;
  // Written after the constructor but before ProgramStart, the value 11 still shows, so the
  // settings are read during ProgramStart.
  Store("DiamDev", "11");
  ProgramStart(again);
  EXPECT_EQ(again.edtDev.Text(), "11");
}

// The numeric locale is set to "C.utf8" before the start; afterwards it must read "C", and both
// number formatters must write a point.
TEST_F(StartupTest, NumbersUseThePointWhateverTheLocale) {
  std::setlocale(LC_NUMERIC, "C.utf8");
  TFormMain f;
  ProgramStart(f);
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  EXPECT_EQ(FloatToStr(1.5), "1.5");
  EXPECT_EQ(FloatToStrFixed(2.25, 15, 2), "2.25");
}

// A plain TEST: it uses neither the in-memory settings nor the scripted dialogs.
TEST(ProgramVersion, VersionTextsOfTheRunningProgram) {
  // An empty file name gives the fixed text compared here rather than a version.
  EXPECT_EQ(GetFileVersionString(""), "Unkown file");
  const std::string self = ProgramFileName();
  ASSERT_FALSE(self.empty());
  // The test program's own file gives the build's version string.
  EXPECT_EQ(GetFileVersionString(self), ARDOLIN_VERSION);
}
