// "Merge Hqc-files..." through the form model, with dialogs answered by script: the window's
// language reaches every line of the merge's end message.
#include "FormTestSupport.h"
#include "app/FormMain.h"
#include "support/TestSupport.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class MergeFilesTest : public FormTest {
protected:
  std::string Write(const std::string &name, const std::string &text) {
    const std::string p = (dir.path() / name).string();
    testsupport::WriteFileBytes(p, text);
    return p;
  }
  std::string Replaced(std::string text, const std::string &from, const std::string &to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  }
  testsupport::TempDir dir;
};

// The first file is a 2.1 document of "Site A"; each other file is left out for another reason,
// and the end message gives each reason in the language the window speaks, whichever it is.
TEST_F(MergeFilesTest, TheEndMessageSaysWhyEachFileWasLeftOutInTheWindowsLanguage) {
  const std::string doc = testsupport::ReadFileBytes(HqcFixture("v21_four_stems.hqc"));
  const std::string first = Write("a.hqc", doc);
  const std::string otherObject = Write("o.hqc", Replaced(doc, "<ObjectUserID>Site A<", "<ObjectUserID>Site B<"));
  const std::string noVersion = Write("nv.hqc", Replaced(doc, "version=\"2.1\"", "version=\"9.9\""));
  const std::string otherGeneration =
      Write("v3.hqc", testsupport::ReadFileBytes(HqcFixture("v31_three_measurers.hqc")));
  const std::string merged = (dir.path() / "HqcMerge_a.hqc").string();

  struct Case {
    bool swedish;
    std::string end;
  } cases[] = {
      {true, "Sammanlagd fil skriven: " + merged + "\nDessa filer lades inte till:\n" + otherObject +
                 ": ett annat avverkningsobjekt (\"Site B\", den första filens är \"Site A\")\n" + noVersion +
                 ": ingen schemaversion som programmet läser\n" + otherGeneration +
                 ": schemaversion 3.1, en annan generation än den första filens"},
      {false, "Merged file written: " + merged + "\nThese files were left out:\n" + otherObject +
                  ": another harvesting object (\"Site B\", the first file's is \"Site A\")\n" + noVersion +
                  ": no supported schema version\n" + otherGeneration +
                  ": schema version 3.1, another generation than the first file's"},
  };
  for (const Case &c : cases) {
    TFormMain form;
    ProgramStart(form);
    if (form.SwedishLanguage != c.swedish) form.Language1Click(&form.Language1);
    ASSERT_EQ(form.SwedishLanguage, c.swedish);
    fs::remove(merged);
    dialogs.Shown.clear();
    dialogs.OpenAnswers.push_back({first, otherObject, noVersion, otherGeneration});
    ASSERT_TRUE(form.bttnMergeFiles.Click());
    const std::vector<std::string> said = dialogs.MessageTexts();
    ASSERT_EQ(said.size(), 2u) << "the warning and the end message";
    EXPECT_EQ(said.back(), c.end);
    EXPECT_TRUE(fs::exists(merged));
  }
}

} // namespace
