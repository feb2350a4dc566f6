// Tests of the About box model.
#include "app/About.h"
#include "app/FormMain.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <utime.h>

// Creates the box from the running program's own file, so the date label must hold a date, with or
// without a time of day, and the version caption is the build's version followed by ", Developer".
TEST(AboutBox, VersionDateAndFixedText) {
  TfrmAboutBox box;
  box.FormCreate(ProgramFileName());
  EXPECT_EQ(box.ProductName.Caption(), "Ardolin");
  EXPECT_EQ(box.Version.Caption(), std::string("Version ") + ARDOLIN_VERSION + ", Developer");
  EXPECT_TRUE(std::regex_match(box.lblDate.Caption(), std::regex(R"(\d{4}-\d{2}-\d{2}( \d{2}:\d{2}:\d{2})?)")))
      << box.lblDate.Caption();

  // Checking the count and then the first line, a blank line, a middle line and the last line pins
  // both the length and the order of the fixed text.
  ASSERT_EQ(box.RichEdit1.Count(), 30);
  EXPECT_EQ(box.RichEdit1.Line(0), "Programmets volymberäkning bygger på ett antagande");
  EXPECT_EQ(box.RichEdit1.Line(2), "");
  EXPECT_EQ(box.RichEdit1.Line(5), "- om det först diametervärdet (med höjd>0) saknas på");
  EXPECT_EQ(box.RichEdit1.Line(29), "diametrar");
  EXPECT_EQ(box.Button1.Caption(), "OK");
}

TEST(AboutBox, DateOfTheGivenFileOrAnError) {
  testsupport::TempDir dir;
  const auto file = dir.path() / "ardolin-copy";
  testsupport::WriteFileBytes(file, "x");
  // Builds the local time 2023-04-15 13:05:09: tm_mon counts from 0, so 3 is April, and tm_isdst
  // of -1 lets mktime decide on daylight saving time; utime then sets this as both the access and
  // the modification time.
  std::tm t{};
  t.tm_year = 2023 - 1900;
  t.tm_mon = 3;
  t.tm_mday = 15;
  t.tm_hour = 13;
  t.tm_min = 5;
  t.tm_sec = 9;
  t.tm_isdst = -1;
  const std::time_t when = std::mktime(&t);
  utimbuf times{when, when};
  ASSERT_EQ(utime(file.c_str(), &times), 0);

  struct Case {
    const char *name;
    std::string file;
    std::string date;
  } cases[] = {
      {"a program file under any name", file.string(), "2023-04-15 13:05:09"},
      {"a missing file", (dir.path() / "Ardolin_3.exe").string(), "File date error/Fil datum fel"},
      {"no file name", "", "File date error/Fil datum fel"},
  };
  // Each case gets a fresh box; a missing file and an empty name give the same bilingual error
  // text, while the version caption stays the same whatever file is given.
  for (const Case &c : cases) {
    TfrmAboutBox box;
    box.FormCreate(c.file);
    EXPECT_EQ(box.lblDate.Caption(), c.date) << c.name;
    EXPECT_EQ(box.Version.Caption(), std::string("Version ") + ARDOLIN_VERSION + ", Developer") << c.name;
  }
}

TEST(AboutBox, VersionTextFormats) {
  EXPECT_EQ(GetFileVersionText("", "%d.%d.%d.%d"), ARDOLIN_VERSION);
  EXPECT_EQ(GetFileVersionText(ProgramFileName(), "v%d"), std::string("v") + std::string(ARDOLIN_VERSION).substr(0, std::string(ARDOLIN_VERSION).find('.')));
  // A file without version information gives the empty text.
  testsupport::TempDir dir;
  testsupport::WriteFileBytes(dir.path() / "other", "x");
  EXPECT_EQ(GetFileVersionText((dir.path() / "other").string(), "%d.%d.%d.%d"), "");
}

TEST(AboutBox, OkClosesWithTheResultOk) {
  TfrmAboutBox box;
  int closed = 0;
  // The hook stands in for the modal loop by clicking OK, and the close hook counts closes, so
  // ShowModal must return mrOk after exactly one close.
  box.ShowModalHook = [&] { box.Button1.Click(); };
  box.CloseHook = [&] { ++closed; };
  EXPECT_EQ(box.ShowModal(), mrOk);
  EXPECT_EQ(closed, 1);
  // Without a view the box closes at once.
  TfrmAboutBox headless;
  EXPECT_EQ(headless.ShowModal(), mrOk);
}
