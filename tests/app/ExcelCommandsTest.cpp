// The Excel reports from the window: reachable from the file menu while their tool buttons stay
// as designed, the pickers' period taken into the selection, the workbook handed to the opener.
#include "FormTestSupport.h"
#include "app/FormMain.h"
#include "core/Dates.h"
#include "reports/XlsxWorkbook.h"

#include <filesystem>

namespace fs = std::filesystem;

using ExcelCommandsTest = FormTest;

TEST_F(ExcelCommandsTest, MenuItemsInBothLanguagesAndHiddenToolButtons) {
  TFormMain f;
  ProgramStart(f);
  const std::vector<TMenuItem *> &file = f.MenuBar()[1].Items;
  EXPECT_EQ(file, (std::vector<TMenuItem *>{&f.Open1, &f.Clearfiles1, &f.Excelrapport1, &f.Excelrapport21,
                                          &f.BatchPerFile1, &f.BatchPerHarvester1}));
  EXPECT_TRUE(f.Excelrapport1.Enabled());
  EXPECT_TRUE(f.Excelrapport21.Enabled());
  EXPECT_FALSE(f.bttnExcel.Visible());
  EXPECT_FALSE(f.bttnExcel2.Visible());
  EXPECT_FALSE(f.bttnExcel2.Enabled());
  const bool swedish = f.SwedishLanguage;
  EXPECT_EQ(f.Excelrapport1.Caption(), swedish ? "Excel-rapport" : "Excel report");
  f.Language1Click(&f.Language1);
  EXPECT_EQ(f.Excelrapport1.Caption(), swedish ? "Excel report" : "Excel-rapport");
  EXPECT_EQ(f.Excelrapport21.Caption(), swedish ? "Excel report 2" : "Excel-rapport 2");
}

TEST_F(ExcelCommandsTest, ReportsAreWrittenAndOpened) {
  TFormMain f;
  ProgramStart(f);
  std::vector<std::string> opened;
  SetWorkbookOpener([&](const std::string &p) { opened.push_back(p); });
  f.DatePBegin.SetDate(StrToDate("2024-01-01"));
  f.DatePEnd.SetDate(StrToDate("2024-03-31"));
  f.Excelrapport1.Click();
  // The status bar tells where the file went, in the window's language.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(f.StatusBar1.SimpleText(), (f.SwedishLanguage ? "Excel-rapporten skrevs till " : "The Excel report was written to ") + opened[0]);
  f.Language1Click(&f.Language1);
  f.Excelrapport21.Click();
  SetWorkbookOpener(nullptr);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(f.StatusBar1.SimpleText(), (f.SwedishLanguage ? "Excel-rapporten skrevs till " : "The Excel report was written to ") + opened[1]);
  EXPECT_NE(opened[0].find("Excel-rapport-"), std::string::npos);
  EXPECT_NE(opened[1].find("Excel-rapport_2-"), std::string::npos);
  for (const std::string &p : opened) {
    EXPECT_TRUE(fs::exists(p)) << p;
    fs::remove(p);
  }
  EXPECT_EQ(DateToStr(f.MainKtrFun.SelCrit.BeginDate), "2024-01-01");
  EXPECT_EQ(DateToStr(f.MainKtrFun.SelCrit.EndDate), "2024-03-31");
  EXPECT_TRUE(dialogs.MessageTexts().empty());
  EXPECT_EQ(Screen().Cursor(), TCursor::crDefault);
}

TEST_F(ExcelCommandsTest, AnOverviewCellThatIsNoNumberIsReported) {
  TFormMain f;
  ProgramStart(f);
  std::vector<std::string> opened;
  SetWorkbookOpener([&](const std::string &p) { opened.push_back(p); });
  f.grdSummary.SetCell(5, 1, "abc");
  f.bttnExcelClick(&f.bttnExcel);
  SetWorkbookOpener(nullptr);
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(dialogs.MessageTexts().size(), 1u);
  EXPECT_NE(dialogs.MessageTexts()[0].find("'abc' is not a valid floating point value"), std::string::npos);
}

// Where the report went is told until the next command starts; the folder or the database the
// status bar named before is shown again then, and stays through every later command.
TEST_F(ExcelCommandsTest, TheNextCommandShowsTheFolderOrDatabaseAgain) {
  TFormMain f;
  ProgramStart(f);
  std::vector<std::string> opened;
  SetWorkbookOpener([&](const std::string &p) { opened.push_back(p); });
  const fs::path file = fs::path(ARDOLIN_FIXTURES_DIR) / "operators.ktr";
  dialogs.OpenAnswers.push_back({file.string()});
  ASSERT_TRUE(f.PressShortCut("F4"));
  const std::string folder = "Senaste katalog: " + file.parent_path().string();
  ASSERT_EQ(f.StatusBar1.SimpleText(), folder);
  ASSERT_TRUE(f.Excelrapport1.Click());
  SetWorkbookOpener(nullptr);
  ASSERT_EQ(opened.size(), 1u);
  fs::remove(opened[0]);
  EXPECT_NE(f.StatusBar1.SimpleText().find(opened[0]), std::string::npos);
  for (const char *key : {"F6", "F5", "F6"}) {
    f.PressShortCut(key);
    EXPECT_EQ(f.StatusBar1.SimpleText(), folder) << key;
  }
}
