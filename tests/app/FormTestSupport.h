// A clean environment for form-model tests: settings in memory and scripted dialogs, both
// restored when the test ends.
#pragma once
#include "app/FormMain.h"
#include "ui/DialogService.h"
#include "ui/RegistrySettings.h"

#include <gtest/gtest.h>

#include <filesystem>

// A fixture of the .hqc import tests, which the form tests open as a user would.
inline std::filesystem::path HqcFixture(const char *name) {
  return (std::filesystem::path(ARDOLIN_FIXTURES_DIR) / ".." / ".." / "hqc" / "import" / "fixtures" / name)
      .lexically_normal();
}

class FormTest : public ::testing::Test {
protected:
  FormTest() : dialogScope_(dialogs) { SetSettingsBackend(&settings); }
  ~FormTest() override { SetSettingsBackend(nullptr); }
  // Stores a value as the program would find it on start.
  void Store(const std::string &ident, const std::string &value) {
    settings.Write(kArdolinRegistryKey, "Preferens", ident, value);
  }
  std::string Stored(const std::string &ident) {
    return settings.Read(kArdolinRegistryKey, "Preferens", ident).value_or("<missing>");
  }

  TMemorySettingsBackend settings;
  TScriptedDialogs dialogs;

private:
  TDialogServiceScope dialogScope_;
};

// A started form with the two small file sets the tests of what the window shows after an open:
// fourteen_months.ktr (one stem a month from January 2023 to February 2024) and views.ktr (two
// stems of May 2023).
class TwoFileSetsTest : public FormTest {
protected:
  TwoFileSetsTest() { ProgramStart(f); }
  void Open(const std::filesystem::path &file) {
    dialogs.OpenAnswers.push_back({file.lexically_normal().string()});
    ASSERT_TRUE(f.PressShortCut("F4"));
  }
  static std::filesystem::path FourteenMonths() {
    return std::filesystem::path(ARDOLIN_FIXTURES_DIR) / "fourteen_months.ktr";
  }
  static std::filesystem::path Views() {
    return std::filesystem::path(ARDOLIN_FIXTURES_DIR) / ".." / ".." / "analysis" / "fixtures" / "views.ktr";
  }

  TFormMain f;
};
