// The registry wrapper over a pluggable backend: texts, decimal integers, "0"/"1" Booleans,
// and the caller's default for missing or malformed values.
#include "ui/RegistrySettings.h"

#include <gtest/gtest.h>

namespace {

// Installs a fresh memory backend for one test and restores the default afterwards.
class RegistrySettingsTest : public ::testing::Test {
protected:
  // Every TRegIniFile goes through the installed backend, so this test's memory backend receives
  // all reads and writes. nullptr in TearDown restores the default.
  void SetUp() override { SetSettingsBackend(&backend); }
  void TearDown() override { SetSettingsBackend(nullptr); }
  // Writes straight into the backend under the application key and the section "Preferens",
  // bypassing TRegIniFile, so each read sees exactly the stored text.
  void Store(const std::string &ident, const std::string &value) {
    backend.Write(kArdolinRegistryKey, "Preferens", ident, value);
  }
  TMemorySettingsBackend backend;
  // Default-constructed, so it uses kArdolinRegistryKey, the same key Store writes under.
  TRegIniFile reg;
};

// Only leading blanks, an optional sign and decimal digits up to the end count as a number.
// Trailing blanks or letters, a point, a bare or doubled sign, or a value beyond int range all
// give the default -1.
TEST_F(RegistrySettingsTest, ReadIntegerTakesWholeDecimalNumbersOnly) {
  struct Case { const char *name; const char *stored; int want; };
  const Case cases[] = {
      {"plain", "20", 20},
      {"zero", "0", 0},
      {"negative", "-12", -12},
      {"plus sign", "+7", 7},
      {"leading blanks", "  50", 50},
      {"int max", "2147483647", 2147483647},
      {"int min", "-2147483648", -2147483647 - 1},
      {"trailing letters", "12x", -1},
      {"trailing blank", "12 ", -1},
      {"empty", "", -1},
      {"decimal", "2.5", -1},
      {"too large", "2147483648", -1},
      {"only a sign", "-", -1},
      {"two signs", "+-3", -1},
      {"words", "abc", -1},
  };
  // Each case overwrites the same identifier, so each read sees only its own stored text.
  for (const auto &c : cases) {
    Store("DiamDev", c.stored);
    EXPECT_EQ(reg.ReadInteger("Preferens", "DiamDev", -1), c.want) << c.name;
  }
  EXPECT_EQ(reg.ReadInteger("Preferens", "LenDev", 2), 2) << "missing";
}

// Any parsed integer other than 0 is true. Text that does not parse, including "true" and the
// empty text, gives the caller's default.
TEST_F(RegistrySettingsTest, ReadBoolTakesIntegersAndDefaultsOtherwise) {
  struct Case { const char *name; const char *stored; bool def; bool want; };
  const Case cases[] = {
      {"one", "1", false, true},
      {"zero", "0", true, false},
      {"other integer is true", "2", false, true},
      {"negative is true", "-1", false, true},
      {"true as text", "true", false, false},
      {"true as text, default true", "true", true, true},
      {"empty", "", true, true},
      {"malformed", "1x", false, false},
  };
  for (const auto &c : cases) {
    Store("Swedish", c.stored);
    EXPECT_EQ(reg.ReadBool("Preferens", "Swedish", c.def), c.want) << c.name;
  }
  EXPECT_TRUE(reg.ReadBool("Preferens", "Missing", true));
  EXPECT_FALSE(reg.ReadBool("Preferens", "Missing", false));
}

TEST_F(RegistrySettingsTest, WritesAreTextAndReadBack) {
  reg.WriteBool("Preferens", "AutomaticScale", true);
  reg.WriteBool("Preferens", "HarvVolume", false);
  reg.WriteInteger("Preferens", "VolOutlierTot", -20);
  reg.WriteString("Preferens", "KtrDir", "C:\\Data\\Skördare, 2024\\");
  // The backend keys each value as key|section|ident. Booleans are stored as "1" and "0", and
  // integers as decimal text.
  EXPECT_EQ(backend.Values.at(std::string(kArdolinRegistryKey) + "|Preferens|AutomaticScale"), "1");
  EXPECT_EQ(backend.Values.at(std::string(kArdolinRegistryKey) + "|Preferens|HarvVolume"), "0");
  EXPECT_EQ(backend.Values.at(std::string(kArdolinRegistryKey) + "|Preferens|VolOutlierTot"), "-20");
  EXPECT_TRUE(reg.ReadBool("Preferens", "AutomaticScale", false));
  EXPECT_EQ(reg.ReadInteger("Preferens", "VolOutlierTot", 0), -20);
  EXPECT_EQ(reg.ReadString("Preferens", "KtrDir", ""), "C:\\Data\\Skördare, 2024\\");
  // A missing identifier gives the default, but an empty text, once written, counts as a stored
  // value.
  EXPECT_EQ(reg.ReadString("Preferens", "Nothing", "c:\\"), "c:\\");
  reg.WriteString("Preferens", "KtrDir", "");
  EXPECT_EQ(reg.ReadString("Preferens", "KtrDir", "c:\\"), "") << "a stored empty text is a value";
}

// The same identifier is stored apart under another key, and also under another section of the
// same key.
TEST_F(RegistrySettingsTest, KeysAndSectionsAreSeparate) {
  TRegIniFile other("Software\\Other");
  reg.WriteInteger("Preferens", "DiamDev", 4);
  other.WriteInteger("Preferens", "DiamDev", 9);
  reg.WriteInteger("Annat", "DiamDev", 7);
  EXPECT_EQ(reg.ReadInteger("Preferens", "DiamDev", 0), 4);
  EXPECT_EQ(other.ReadInteger("Preferens", "DiamDev", 0), 9);
  EXPECT_EQ(reg.ReadInteger("Annat", "DiamDev", 0), 7);
}

// After switching back to the default backend, a value written while a was installed is no longer
// visible, yet it stays in a.
TEST(SettingsBackendTest, SwitchingBackendsAndBackToTheDefault) {
  TMemorySettingsBackend a;
  SetSettingsBackend(&a);
  TRegIniFile().WriteString("Preferens", "X", "in a");
  EXPECT_EQ(&SettingsBackend(), &a);
  SetSettingsBackend(nullptr);
  EXPECT_NE(&SettingsBackend(), &a);
  EXPECT_EQ(TRegIniFile().ReadString("Preferens", "X", "none"), "none");
  EXPECT_EQ(a.Read(kArdolinRegistryKey, "Preferens", "X").value_or(""), "in a");
}

} // namespace
