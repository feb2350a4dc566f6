// Tests of the command table: menus, short cuts, tool buttons and the controls by name.
#include "FormTestSupport.h"
#include "app/LanguageTexts.h"
#include "app/FormMain.h"

using CommandTableTest = FormTest;

// Each case finds the menu item by name, then scans the command table for the entry that owns that
// item. Tool button visibility and enabling are checked only when the case names a button;
// otherwise the command must have no button at all.
TEST_F(CommandTableTest, CommandsShortCutsAndToolButtonsAtStart) {
  TFormMain f;
  ProgramStart(f);
  struct Case {
    const char *menuItem;
    const char *shortCut;
    const char *toolButton; // "" = none
    bool menuEnabled;       // built commands are enabled; the others wait for their work
    bool toolVisible, toolEnabled;
  } cases[] = {
      {"SaveFile2Db", "F2", "btnAddFile2DB", true, false, true},
      {"ActivateDb1", "F3", "btnActivateDB", true, false, true},
      {"Rensadb1", "", "", true, false, false},
      {"Open1", "F4", "btnOpenFile", true, true, true},
      {"Clearfiles1", "F5", "btnClearFiles", true, true, true},
      // Enabled as a menu item while its tool button waits for files.
      {"GenRep1", "F6", "btnGenerateReport", true, true, false},
      {"MergeHqcFiles", "", "bttnMergeFiles", true, true, true},
      {"Language1", "", "", true, false, false},
      {"About1", "", "", true, false, false},
  };
  for (const Case &c : cases) {
    const auto *item = f.Find<TMenuItem>(c.menuItem);
    ASSERT_NE(item, nullptr) << c.menuItem;
    EXPECT_EQ(item->ShortCut, c.shortCut) << c.menuItem;
    EXPECT_EQ(item->Enabled(), c.menuEnabled) << c.menuItem;
    EXPECT_TRUE(item->Visible()) << c.menuItem;
    // A linear scan where a later entry for the same item would win; the assert below catches an
    // item that no entry holds.
    const TCommand *cmd = nullptr;
    for (const TCommand &k : f.Commands())
      if (k.MenuItem == item) cmd = &k;
    ASSERT_NE(cmd, nullptr) << c.menuItem << " is in the command table";
    if (*c.toolButton) {
      ASSERT_NE(cmd->ToolButton, nullptr) << c.menuItem;
      EXPECT_EQ(cmd->ToolButton->Name, c.toolButton);
      EXPECT_EQ(cmd->ToolButton->Visible(), c.toolVisible) << c.toolButton;
      EXPECT_EQ(cmd->ToolButton->Enabled(), c.toolEnabled) << c.toolButton;
    } else {
      EXPECT_EQ(cmd->ToolButton, nullptr) << c.menuItem;
    }
  }
  // The hints are compared as exact strings, spacing included, so any change to a button's text or
  // short cut breaks these checks.
  EXPECT_EQ(f.btnOpenFile.Hint(), "Open files...  (F4)");
  EXPECT_EQ(f.btnGenerateReport.Hint(), "Generate report (F6)");
  EXPECT_EQ(f.btnAddFile2DB.Hint(), "File to Db (F2)");
}

// Every command that has a short cut gets its click handler wrapped to count runs. This shows
// whether PressShortCut goes through the menu item alone, whatever its tool button's state.
TEST_F(CommandTableTest, ShortCutsRunEnabledMenuItemsWhateverTheirToolButtons) {
  TFormMain f;
  ProgramStart(f);
  // Count the handler runs of every command with a short cut.
  std::map<std::string, int> runs;
  for (const TCommand &c : f.Commands()) {
    if (c.ShortCut.empty()) continue;
    // The old handler is copied into the wrapper, so the command's own work still runs after the
    // count. The name is copied too, while runs is captured by reference and outlives each press.
    auto original = c.MenuItem->OnClick;
    const std::string name = c.MenuItem->Name;
    c.MenuItem->OnClick = [&runs, name, original](TControl *s) {
      ++runs[name];
      original(s);
    };
  }
  struct Case {
    const char *key;
    const char *menuItem;
  } cases[] = {{"F2", "SaveFile2Db"}, {"F3", "ActivateDb1"}, {"F4", "Open1"}, {"F5", "Clearfiles1"}, {"F6", "GenRep1"}};
  for (const Case &c : cases) {
    auto *item = f.Find<TMenuItem>(c.menuItem);
    // Each key is pressed first with its item disabled, then enabled, and runs is cleared before
    // each press. PressShortCut must return false and run nothing in the first case, and return
    // true and run the handler once in the second. Every item ends the loop enabled.
    for (bool enabled : {false, true}) {
      item->SetEnabled(enabled);
      runs.clear();
      EXPECT_EQ(f.PressShortCut(c.key), enabled) << c.key << (enabled ? " enabled" : " disabled");
      EXPECT_EQ(runs[c.menuItem], enabled ? 1 : 0) << c.key;
    }
  }
  // F6 runs while its tool button is disabled, F2 and F3 while theirs are hidden.
  EXPECT_FALSE(f.btnGenerateReport.Enabled());
  EXPECT_FALSE(f.btnActivateDB.Visible());
  // F7 belongs to no command, so pressing it runs nothing and returns false.
  EXPECT_FALSE(f.PressShortCut("F7"));
}

// No ProgramStart here, so the bar and tool bar orders come from constructing the form alone.
TEST_F(CommandTableTest, MenuBarAndToolBarOrder) {
  TFormMain f;
  std::vector<std::string> bar;
  for (const TMenuBarEntry &e : f.MenuBar()) bar.push_back(e.Item->Name);
  EXPECT_EQ(bar, (std::vector<std::string>{"Db1", "File1", "GenRep1", "MergeHqcFiles", "Copy1", "Print1",
                                           "Language1", "About1"}));
  // Index 4 is Copy1 and index 5 is Print1 in the bar order checked above.
  EXPECT_EQ(f.MenuBar()[4].Items.size(), 9u) << "nine copy commands";
  EXPECT_EQ(f.MenuBar()[5].Items.size(), 3u);
  std::vector<std::string> tools;
  // A null tool bar entry is a separator, written as "|" so the order can be compared as names.
  for (const TToolButton *b : f.ToolBar()) tools.push_back(b ? b->Name : "|");
  EXPECT_EQ(tools, (std::vector<std::string>{"btnOpenFile", "btnClearFiles", "|", "btnGenerateReport", "|",
                                             "bttnMergeFiles", "|", "btnActivateDB", "btnAddFile2DB", "|", "btnAlarm",
                                             "bttnExcel", "bttnExcel2", "bttnBatch", "bttnBacthTivra"}));
}

// Built without ProgramStart, so every size, series list and page list below is the design state
// before any command runs.
TEST_F(CommandTableTest, EveryControlByItsNameWithItsDesignSize) {
  TFormMain f;
  struct Grid {
    const char *name;
    int cols, rows, fixedCols, fixedRows;
  } grids[] = {
      {"grdSummary", 16, 19, 2, 0},      {"grdAlarm", 16, 19, 2, 1},         {"grdAlarmId", 7, 2, 1, 1},
      {"grdResult", 4, 7, 1, 0},         {"grdResult2b", 5, 4, 1, 1},        {"grdFileRes", 39, 2, 0, 1},
      {"grdKtrFile", 6, 2, 0, 1},        {"grdData", 56, 1000, 0, 1},        {"sgSDCErrorLog", 7, 2, 0, 1},
      {"grdBarkData", 25, 1000, 0, 1},   {"grdDiameterClass", 9, 5, 1, 1},   {"sgRevStm", 18, 2, 0, 1},
      {"sgRevLog", 14, 2, 0, 1},         {"sgRevDia", 12, 1000, 0, 1},       {"sgControlsCaliperTape", 9, 10, 0, 1},
      {"sgCaliperControl", 3, 50, 0, 1}, {"sgTapeControl", 3, 10, 0, 1},     {"sgDiamCalibration", 39, 101, 0, 1},
      {"sgLengthCalibration", 39, 101, 0, 1}, {"grdTopButtVol", 28, 100, 0, 1}, {"sgLogPerStem", 10, 4, 1, 0},
  };
  for (const Grid &g : grids) {
    const auto *grid = f.Find<TStringGrid>(g.name);
    ASSERT_NE(grid, nullptr) << g.name;
    EXPECT_EQ(grid->ColCount(), g.cols) << g.name;
    EXPECT_EQ(grid->RowCount(), g.rows) << g.name;
    EXPECT_EQ(grid->FixedCols(), g.fixedCols) << g.name;
    EXPECT_EQ(grid->FixedRows(), g.fixedRows) << g.name;
  }
  struct Chart {
    const char *name;
    std::vector<std::string> series;
  } charts[] = {
      {"Chart1", {"Series1", "Series2", "Series5", "Series6", "Series12"}},
      {"Chart1VolUb", {"PointSeries6", "LineSeries1", "LineSeries2", "PointSeries7", "LineSeries3"}},
      {"Chart2", {"PointSeries1"}},
      {"Chart6", {"BarSeries2"}},
      {"Chart7", {"PointSeries4", "PointSeries5"}},
      {"Chart4", {"Diam", "Length", "Vol"}},
      {"Chart5", {"M1", "M2", "M3", "Kap", "Topplängd", "Kiljunen"}},
      {"Chart3", {"Series3", "Series7", "Series8"}},
  };
  for (const Chart &c : charts) {
    const auto *chart = f.Find<TChart>(c.name);
    ASSERT_NE(chart, nullptr) << c.name;
    std::vector<std::string> names;
    for (int i = 0; i < chart->SeriesCount(); ++i) names.push_back(chart->Series(i)->Name);
    EXPECT_EQ(names, c.series) << c.name;
  }
  // Series 0 of Chart4 is "Diam" and series 3 of Chart5 is "Kap"; these two lines also pin the
  // series kinds.
  EXPECT_EQ(f.Chart4.Series(0)->Kind, TSeriesKind::Bar);
  EXPECT_EQ(f.Chart5.Series(3)->Kind, TSeriesKind::Line);

  // Pages of the three page controls, in tab order.
  auto names = [](const TPageControl &p) {
    std::vector<std::string> v;
    for (const TTabSheet *s : p.Pages) v.push_back(s->Name);
    return v;
  };
  EXPECT_EQ(names(f.PageControl2),
            (std::vector<std::string>{"TabSheet7", "TabSheet8", "TabSheet5", "TabSheet6", "TabSheet4"}));
  EXPECT_EQ(names(f.PageControl3),
            (std::vector<std::string>{"TabSheet9", "TabSheet10", "TabSheet11", "TabSheet14", "TabSheetTopButt"}));
  // Only the page count of PageControl1 is pinned, not its page names.
  EXPECT_EQ(names(f.PageControl1).size(), 10u);

  // Every control the language texts write exists with the right kind.
  const TControlLookup lookup = [&f](const std::string &n) { return f.FindControl(n); };
  EXPECT_EQ(MissingLanguageTextControls(lookup), std::vector<std::string>{});
  EXPECT_EQ(f.FindControl("noSuchControl"), nullptr);
}

// ShowModalHook stands in for the modal loop. Clicking Button1 inside it is what sets ModalResult,
// and the hook counts how often the box is shown.
TEST_F(CommandTableTest, AboutCommandShowsTheBoxModally) {
  TFormMain f;
  ProgramStart(f);
  int shown = 0;
  f.frmAboutBox.ShowModalHook = [&] {
    ++shown;
    f.frmAboutBox.Button1.Click(); // OK, as the Enter key does
  };
  EXPECT_TRUE(f.About1.Click());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(f.frmAboutBox.ModalResult, mrOk);
  // TabSheet5 is the page active after ProgramStart, and showing the box must not change it.
  EXPECT_EQ(f.PageControl2.ActivePage(), &f.TabSheet5) << "the main window stays as it was";
}

// ActiveGrid stays null until the first cell click and then follows the grid clicked last. The
// popup copy depends on this when no grid is given.
TEST_F(CommandTableTest, CellSelectionRemembersTheGridToCopy) {
  TFormMain f;
  ProgramStart(f);
  EXPECT_EQ(f.ActiveGrid, nullptr);
  f.grdResult.UserClick(1, 1);
  EXPECT_EQ(f.ActiveGrid, &f.grdResult);
  f.sgRevDia.UserClick(0, 1);
  EXPECT_EQ(f.ActiveGrid, &f.sgRevDia);
  f.sgRevStm.UserClick(0, 1);
  EXPECT_EQ(f.ActiveGrid, &f.sgRevStm);
}

// A point is put into every series of five charts, and cells are written in and outside the fixed
// row and column, before the clear handler runs.
TEST_F(CommandTableTest, ClearFilesHandlerEmptiesResultsButNotHeaders) {
  TFormMain f;
  ProgramStart(f);
  for (TChart *c : {&f.Chart1, &f.Chart1VolUb, &f.Chart2, &f.Chart6, &f.Chart7})
    for (int i = 0; i < c->SeriesCount(); ++i) c->Series(i)->AddXY(1, 2);
  f.grdData.SetCell(0, 0, "StmNr");
  f.grdData.SetCell(0, 5, "12");
  f.grdData.SetCell(3, 0, "hdr");
  f.grdData.SetCell(3, 5, "x");
  f.grdResult.SetCell(1, 0, "1.25");
  f.grdResult.SetCell(2, 0, "mm");
  // The handler is called directly with a null sender, so menu and button enabling play no part.
  f.btnClearFilesClick(nullptr);
  struct Case {
    const TChart *chart;
    std::vector<int> counts;
  } cases[] = {{&f.Chart1, {0, 0, 0, 1, 1}},
               {&f.Chart1VolUb, {0, 0, 0, 1, 1}},
               {&f.Chart2, {0}},
               {&f.Chart6, {0}},
               {&f.Chart7, {0, 0}}};
  // Only series 3 and 4 of Chart1 and Chart1VolUb keep their point, {0, 0, 0, 1, 1}. Every other
  // series listed is emptied.
  for (const Case &c : cases)
    for (size_t i = 0; i < c.counts.size(); ++i)
      EXPECT_EQ(c.chart->Series(static_cast<int>(i))->Count(), c.counts[i]) << c.chart->Name << " series " << i;
  EXPECT_EQ(f.grdData.Cell(0, 0), "StmNr");
  EXPECT_EQ(f.grdData.Cell(0, 5), "12") << "column 0 stays";
  EXPECT_EQ(f.grdData.Cell(3, 0), "hdr") << "row 0 stays";
  EXPECT_EQ(f.grdData.Cell(3, 5), "");
  // In grdResult, column 1 is emptied while column 2 keeps "mm", so the clear works on value cells
  // and not on whole rows.
  EXPECT_EQ(f.grdResult.Cell(1, 0), "");
  EXPECT_EQ(f.grdResult.Cell(2, 0), "mm");
}
