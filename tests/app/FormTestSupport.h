// A clean environment for form-model tests: settings in memory and scripted dialogs, both
// restored when the test ends.
#pragma once
#include "ui/DialogService.h"
#include "ui/RegistrySettings.h"

#include <gtest/gtest.h>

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
