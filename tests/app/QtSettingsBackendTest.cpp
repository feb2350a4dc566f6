// The INI-file settings store behind the registry wrapper: round trips of awkward texts and
// names through QSettings, the file layout, other writers of the file, and failed writes.
#include "app/QtSettingsBackend.h"

#include "support/TestSupport.h"
#include "ui/DialogService.h"
#include "ui/RegistrySettings.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A backend on a fresh file in a temporary folder, installed for the registry wrapper.
class QtSettingsBackendTest : public ::testing::Test {
protected:
  // Installing the backend in SetUp routes every call on `reg` into this test's own file; clearing
  // it in TearDown keeps later tests from reaching `backend`, which is destroyed with the fixture.
  // The members are initialised in declaration order, so `dir` exists before `ini` is built from
  // it, and `ini` before `backend`.
  void SetUp() override { SetSettingsBackend(&backend); }
  void TearDown() override { SetSettingsBackend(nullptr); }
  testsupport::TempDir dir;
  // The "cfg" folder does not exist at first; the file and its folder appear only with the first
  // write.
  std::filesystem::path ini = dir.path() / "cfg" / "Ardolin.ini";
  TQtSettingsBackend backend{ini.string()};
  TRegIniFile reg;
};

// Each case is read back twice: through `reg`, and through a second backend on the same path. The
// second read passes only if the value reached the file itself.
TEST_F(QtSettingsBackendTest, TextsSurviveARoundTripThroughTheFile) {
  struct Case { const char *name; std::string value; };
  const Case cases[] = {
      {"swedish letters", "ÅÄÖ åäö Skördare"},
      {"blanks around", "  two leading, one trailing "},
      {"commas", "a, b,c"},
      {"windows folder", "C:\\Data\\Skog\\"},
      {"network share", "\\\\server\\share\\ktr"},
      {"unix folder", "/home/user/Mätningar 2024/"},
      {"qt variant lookalike", "@Variant(\\0\\0\\0\\x7f)"},
      {"byte array lookalike", "@ByteArray(abc)"},
      {"ini syntax", "k=v; not a comment # nor this [section]"},
      {"quotes", "\"quoted\" and 'single'"},
      {"line break", "first\nsecond"},
      {"empty", ""},
      {"decimal comma", "1,5"},
      {"integer text", "20"},
  };
  // Every case writes the same KtrDir key, so each write replaces the one before it. A value left
  // over from an earlier case would fail the check.
  for (const auto &c : cases) {
    reg.WriteString("Preferens", "KtrDir", c.value);
    // "<default>" differs from every case value. A read of the empty case therefore proves that an
    // empty string was stored rather than that nothing was found.
    EXPECT_EQ(reg.ReadString("Preferens", "KtrDir", "<default>"), c.value) << c.name;
    // A second backend on the same file reads what the first one wrote.
    EXPECT_EQ(TQtSettingsBackend(ini.string()).Read(kArdolinRegistryKey, "Preferens", "KtrDir").value_or("<none>"),
              c.value) << c.name;
  }
}

// Several names collide under naive handling: case alone, blanks, backslash, INI syntax
// characters, and "%41".
TEST_F(QtSettingsBackendTest, AwkwardValueNamesStaySeparate) {
  const std::string names[] = {"Swedish", "swedish", "a b", "Åsa", "x\\y", "k=v", "semi;colon", "#hash",
                               "[br]", "@at", "Diam Dev", "%41"};
  int i = 0;
  // Names get the numbers 1 to 12 in order. If two names mapped to one key, the earlier name would
  // read back the later name's number.
  for (const auto &n : names) reg.WriteInteger("Preferens", n, ++i);
  i = 0;
  for (const auto &n : names) EXPECT_EQ(reg.ReadInteger("Preferens", n, -1), ++i) << n;
}

TEST_F(QtSettingsBackendTest, IntegersBooleansMissingAndMalformedValues) {
  reg.WriteInteger("Preferens", "DiamDev", 4);
  reg.WriteInteger("Preferens", "LenIntervalStart", -5);
  reg.WriteBool("Preferens", "Swedish", false);
  reg.WriteBool("Preferens", "LinearLen", true);
  // The texts "12x" and "yes" are stored where an integer and a boolean are read back below.
  reg.WriteString("Preferens", "DiamOutlierTot", "12x");
  reg.WriteString("Preferens", "HarvVolume", "yes");

  // The reads run when the array is built, after all the writes above.
  struct Case { const char *name; int got; int want; };
  const Case ints[] = {
      {"integer", reg.ReadInteger("Preferens", "DiamDev", 0), 4},
      {"negative", reg.ReadInteger("Preferens", "LenIntervalStart", 0), -5},
      {"malformed", reg.ReadInteger("Preferens", "DiamOutlierTot", 20), 20},
      {"missing", reg.ReadInteger("Preferens", "VolDev", 2), 2},
      {"other section", reg.ReadInteger("Annat", "DiamDev", 77), 77},
  };
  for (const auto &c : ints) EXPECT_EQ(c.got, c.want) << c.name;
  EXPECT_FALSE(reg.ReadBool("Preferens", "Swedish", true));
  EXPECT_TRUE(reg.ReadBool("Preferens", "LinearLen", false));
  // "yes" is read with both defaults, and each returns its own default. This shows the text is
  // taken as neither true nor false.
  EXPECT_TRUE(reg.ReadBool("Preferens", "HarvVolume", true)) << "malformed gives the default";
  EXPECT_FALSE(reg.ReadBool("Preferens", "HarvVolume", false));
  EXPECT_TRUE(reg.ReadBool("Preferens", "AutomaticScale", true)) << "missing gives the default";

  // Stored as text: "0"/"1" and decimal digits, under recognisable names.
  const std::string text = testsupport::ReadFileBytes(ini);
  // These checks go to the raw file text, not through the backend, so they pin down how values are
  // spelled on disk.
  for (const char *part : {"FenWarde", "Ardolin", "Preferens", "Swedish=0", "LinearLen=1", "DiamDev=4",
                           "LenIntervalStart=-5"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
}

// With no file yet, a read returns the caller's default.
TEST_F(QtSettingsBackendTest, NoFileGivesDefaultsAndAChangedFileIsReadAgain) {
  EXPECT_EQ(reg.ReadString("Preferens", "KtrDir", "c:\\"), "c:\\");
  EXPECT_FALSE(std::filesystem::exists(ini)) << "reading creates no file";

  reg.WriteInteger("Preferens", "DiamDev", 4);
  EXPECT_EQ(reg.ReadInteger("Preferens", "DiamDev", 0), 4);
  // Another writer (the user, another instance) changes the file between two uses.
  testsupport::WriteFileBytes(ini, "[Software]\nFenWarde\\Ardolin\\Preferens\\DiamDev=17\n"
                                   "FenWarde\\Ardolin\\Preferens\\DiamInterval=100\n");
  // The file was replaced behind the backend's back. Reading 17 rather than the 4 written above
  // shows each read consults the file as it now is.
  EXPECT_EQ(reg.ReadInteger("Preferens", "DiamDev", 0), 17);
  EXPECT_EQ(reg.ReadInteger("Preferens", "DiamInterval", 0), 100);
}

TEST_F(QtSettingsBackendTest, AGarbledFileGivesDefaultsAndIsRepairedByTheNextWrite) {
  std::filesystem::create_directories(ini.parent_path());
  // The explicit length keeps the embedded NUL and the bytes after it; built from the literal
  // alone, the string would end at the NUL.
  testsupport::WriteFileBytes(ini, std::string("\xff\xfe[[[\0garbage=\n=\n[Software\n", 26));
  EXPECT_EQ(reg.ReadInteger("Preferens", "DiamDev", 4), 4);
  reg.WriteInteger("Preferens", "DiamDev", 9);
  EXPECT_EQ(reg.ReadInteger("Preferens", "DiamDev", 4), 9);
}

// The INI file's folder would have to be a plain file, so every write fails.
TEST(QtSettingsBackendFailureTest, AnUnwritableFileIsReportedOnceAndNeverThrows) {
  testsupport::TempDir dir;
  // The folder of the INI file is a plain file, so nothing can be written there.
  testsupport::WriteFileBytes(dir.path() / "blocker", "x");
  TQtSettingsBackend backend((dir.path() / "blocker" / "Ardolin.ini").string());
  TScriptedDialogs dialogs;
  // The scope sends error messages to the scripted dialogs, where they are recorded instead of
  // shown.
  TDialogServiceScope scope(dialogs);

  EXPECT_NO_THROW(backend.Write(kArdolinRegistryKey, "Preferens", "Swedish", "1"));
  EXPECT_NO_THROW(backend.Write(kArdolinRegistryKey, "Preferens", "DiamDev", "4"));
  // LastError holds the latest failure, while the single dialog carries the first one, for
  // Swedish.
  EXPECT_EQ(backend.LastError(), "Failed to set data for 'DiamDev'");
  ASSERT_EQ(dialogs.MessageTexts().size(), 1u) << "one report for a run of failing writes";
  EXPECT_NE(dialogs.MessageTexts()[0].find("Failed to set data for 'Swedish'"), std::string::npos);
  EXPECT_EQ(dialogs.Shown[0].Type, TMsgDlgType::mtError);
}

// Backslashes become slashes, and doubled or trailing ones collapse. A slash inside a name becomes
// "_", and an empty name becomes "_". For example, "Software\\\\FenWarde\\" with "Preferens" and
// "X" gives "Software/FenWarde/Preferens/X".
TEST(QtSettingsBackendPathTest, KeysAndDefaultPath) {
  struct Case { const char *name; const char *key, *section, *ident, *want; };
  const Case cases[] = {
      {"registry key", "Software\\FenWarde\\Ardolin", "Preferens", "KtrDir", "Software/FenWarde/Ardolin/Preferens/KtrDir"},
      {"doubled backslash", "Software\\\\FenWarde\\", "Preferens", "X", "Software/FenWarde/Preferens/X"},
      {"slash in a name", "Software", "A/B", "c/d", "Software/A_B/c_d"},
      {"empty names", "Software", "", "", "Software/_/_"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TQtSettingsBackend::IniKey(c.key, c.section, c.ident).toStdString(), c.want) << c.name;

  const std::string def = TQtSettingsBackend::DefaultPath();
  EXPECT_TRUE(def.ends_with("/Ardolin/Ardolin.ini")) << def;
  // A default-constructed backend uses DefaultPath as its file.
  EXPECT_EQ(TQtSettingsBackend().Path(), def);
}

} // namespace
