// Every command of the command table that asks before it works, cancelled at each of its
// questions: the files in use, their check list, the database mode and the next report stay as
// they were, whether the files were opened or come from an activated database.
#include "FormTestSupport.h"
#include "app/FormMain.h"
#include "core/AppFolders.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

std::string BatchFixture(const char *name) {
  // The batch tests' fixture folder is reached through the parent of FixturesDir();
  // lexically_normal takes out the "..", so the path is compared as plain text.
  return (testsupport::FixturesDir() / ".." / "batch" / "fixtures" / name).lexically_normal().string();
}

// What the user sees of the files in use, and what the next report makes of them.
struct TFilesInUse {
  bool DatabaseMode = false;
  std::vector<std::string> CheckList; // item text and tick
  std::vector<std::string> Files;     // entry name and number of stems
  std::vector<std::vector<std::string>> Report; // the data grid's measured columns after "Generate report"
  // The defaulted comparison covers all four fields, so the single EXPECT_EQ after each command
  // checks mode, check list, files and report together.
  bool operator==(const TFilesInUse &) const = default;
};

// gtest uses this to print a failing state; the report shows only its row count, so a report
// mismatch has to be found by rerunning.
void PrintTo(const TFilesInUse &s, std::ostream *os) {
  *os << "database mode " << s.DatabaseMode << "; check list:";
  for (const std::string &t : s.CheckList) *os << " {" << t << "}";
  *os << "; files:";
  for (const std::string &t : s.Files) *os << " {" << t << "}";
  *os << "; " << s.Report.size() << " report rows";
}

class CancelledCommandsTest : public FormTest {
protected:
  CancelledCommandsTest() {
    // Each test gets its own data folder under the temporary directory, and the destructor resets
    // it so later tests do not inherit this folder.
    fs::create_directory(tmp.path() / "data");
    SetDataFolder(tmp.path() / "data");
  }
  ~CancelledCommandsTest() override { SetDataFolder({}); }

  // The files in use as the window shows them; runs "Generate report" (F6).
  static TFilesInUse FilesInUse(TFormMain &f) {
    TFilesInUse s;
    s.DatabaseMode = f.DatabaseMode;
    for (const auto &item : f.chkBxLMachine.Items()) s.CheckList.push_back(item.Text + (item.Checked ? " [x]" : " [ ]"));
    // FileIDs[0] is skipped; every later entry is recorded as its name and its stem count.
    for (std::size_t i = 1; i < f.MainKtrFun.FileIDs.size(); ++i)
      s.Files.push_back(f.MainKtrFun.FileIDs[i].FileName.str() + " " + std::to_string(f.MainKtrFun.FileIDs[i].stm.size()));
    // F6 regenerates the report into grdData, so calling this before and after a command compares
    // two reports built in the same way.
    EXPECT_TRUE(f.PressShortCut("F6"));
    // Data rows start at row 2 and end at the grid's end or at the first row whose column 0 is
    // empty; columns 0 to 8 are kept.
    for (int r = 2; r < f.grdData.RowCount() && !f.grdData.Cell(0, r).empty(); ++r) {
      std::vector<std::string> row;
      for (int c = 0; c <= 8; ++c) row.push_back(f.grdData.Cell(c, r));
      s.Report.push_back(row);
    }
    return s;
  }

  // An earlier output the user may not write (mode 444).
  static void ReadOnlyFile(const std::string &path) {
    std::error_code ec;
    // Write permission is added first so that a file left read-only by an earlier case can be
    // written again; ec swallows the error when the file does not exist yet. The second call then
    // replaces the permissions with read-only for owner, group and others.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    testsupport::WriteFileBytes(path, "earlier\r\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }

  testsupport::TempDir tmp;
};

TEST_F(CancelledCommandsTest, ACancelledCommandLeavesTheFilesInUse) {
  const std::string a = BatchFixture("harvester_a.ktr"), b = BatchFixture("harvester_b.ktr");
  const std::string out = (tmp.path() / "out.txt").string();
  struct Command {
    const char *name;
    std::function<void(TFormMain &, TScriptedDialogs &)> run; // scripts the answers, then runs it
  };
  // In these scripts an empty save answer or an empty open list also stands for a cancelled
  // dialog.
  const std::string esc = "\x1b"; // cancels an input box
  const Command commands[] = {
      {"Aktivera Db, database dialog cancelled", [](TFormMain &f, TScriptedDialogs &d) {
         d.SaveAnswers = {""};
         f.PressShortCut("F3");
       }},
      {"Fil till Db, open dialog cancelled", [](TFormMain &f, TScriptedDialogs &d) {
         d.OpenAnswers = {{}};
         f.PressShortCut("F2");
       }},
      {"Fil till Db, database dialog cancelled", [&](TFormMain &f, TScriptedDialogs &d) {
         d.OpenAnswers = {{b}};
         d.SaveAnswers = {""};
         f.PressShortCut("F2");
       }},
      {"Rensa db, dialog cancelled", [](TFormMain &f, TScriptedDialogs &d) {
         d.OpenAnswers = {{}};
         f.Rensadb1.Click();
       }},
      {"Open file, dialog cancelled", [](TFormMain &f, TScriptedDialogs &d) {
         d.OpenAnswers = {{}};
         f.PressShortCut("F4");
       }},
      {"Batch per file, gpx number cancelled", [&](TFormMain &f, TScriptedDialogs &d) {
         d.InputAnswers = {esc};
         f.BatchPerFile1.Click();
       }},
      {"Batch per file, open dialog cancelled", [](TFormMain &f, TScriptedDialogs &d) {
         d.InputAnswers = {"5"};
         d.OpenAnswers = {{}};
         f.BatchPerFile1.Click();
       }},
      {"Batch per file, output dialog cancelled", [&](TFormMain &f, TScriptedDialogs &d) {
         d.InputAnswers = {"5"};
         d.OpenAnswers = {{b}};
         d.SaveAnswers = {""};
         f.BatchPerFile1.Click();
       }},
      {"Batch per harvester, gpx number cancelled", [&](TFormMain &f, TScriptedDialogs &d) {
         d.InputAnswers = {esc};
         f.BatchPerHarvester1.Click();
       }},
      {"Batch per harvester, open dialog cancelled", [](TFormMain &f, TScriptedDialogs &d) {
         d.InputAnswers = {"5"};
         d.OpenAnswers = {{}};
         f.BatchPerHarvester1.Click();
       }},
      {"Batch per harvester, output dialog cancelled", [&](TFormMain &f, TScriptedDialogs &d) {
         d.InputAnswers = {"5"};
         d.OpenAnswers = {{b}};
         d.SaveAnswers = {""};
         f.BatchPerHarvester1.Click();
       }},
      {"Batch per harvester, replacing the output refused", [&](TFormMain &f, TScriptedDialogs &d) {
         ReadOnlyFile(out);
         d.InputAnswers = {"5"};
         d.OpenAnswers = {{b}};
         d.SaveAnswers = {out};
         d.MessageAnswers = {mrNo};
         f.BatchPerHarvester1.Click();
       }},
      {"Batch per file, read-only output refused", [&](TFormMain &f, TScriptedDialogs &d) {
         ReadOnlyFile(out);
         d.InputAnswers = {"5"};
         d.OpenAnswers = {{b}};
         d.SaveAnswers = {out};
         // The same read-only output, but the question is answered mrYes; the files in use must
         // still come out unchanged.
         d.MessageAnswers = {mrYes};
         f.BatchPerFile1.Click();
       }},
      {"Batch per harvester, read-only output refused", [&](TFormMain &f, TScriptedDialogs &d) {
         ReadOnlyFile(out);
         d.InputAnswers = {"5"};
         d.OpenAnswers = {{b}};
         d.SaveAnswers = {out};
         d.MessageAnswers = {mrYes};
         f.BatchPerHarvester1.Click();
       }},
  };
  const std::string db = (tmp.path() / "db.txt").string();
  // Each command runs from both starting states: the two files opened with F4, or also stored in a
  // database named "Skördare 1" with F2 and activated with F3.
  for (const bool fromDatabase : {false, true}) {
    const std::string state = fromDatabase ? "database activated" : "files opened";
    for (const Command &c : commands) {
      // A new form for each command keeps one command's effects from reaching the next.
      TFormMain f;
      ProgramStart(f);
      dialogs.OpenAnswers = {{a, b}};
      ASSERT_TRUE(f.PressShortCut("F4"));
      if (fromDatabase) {
        // Removing the database first lets F2 create it anew instead of adding to the one the
        // previous command left behind.
        fs::remove(db);
        dialogs.OpenAnswers = {{a, b}};
        dialogs.InputAnswers = {"Skördare 1"};
        dialogs.SaveAnswers = {db};
        ASSERT_TRUE(f.PressShortCut("F2"));
        dialogs.SaveAnswers = {db};
        ASSERT_TRUE(f.PressShortCut("F3"));
        ASSERT_TRUE(f.DatabaseMode);
      }
      const TFilesInUse before = FilesInUse(f);
      // A non-empty report makes the before-and-after comparison meaningful.
      ASSERT_FALSE(before.Report.empty()) << state << ": the report shows the files' stems";
      // Clearing the record keeps only the dialogs this command shows.
      dialogs.Shown.clear();
      c.run(f, dialogs);
      EXPECT_EQ(FilesInUse(f), before) << c.name << ", " << state;
      EXPECT_FALSE(f.BatchMode) << c.name << ", " << state;
    }
  }
}

} // namespace
