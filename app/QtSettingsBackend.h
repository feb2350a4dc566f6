// The settings store of the program: an INI file read and written through QSettings, opened
// and closed at each use, behind the registry wrapper of ui/RegistrySettings.h.
#pragma once
#include "ui/RegistrySettings.h"

#include <QString>

#include <optional>
#include <string>

class TQtSettingsBackend : public ISettingsBackend {
public:
  // The file in the user's configuration folder: GenericConfigLocation + "/Ardolin/Ardolin.ini"
  // (~/.config/Ardolin/Ardolin.ini on Linux), which does not depend on the application or
  // organisation names being set.
  TQtSettingsBackend();
  // An explicit file (tests use a temporary folder).
  explicit TQtSettingsBackend(std::string iniPath);

  std::optional<std::string> Read(const std::string &key, const std::string &section,
                                  const std::string &ident) override;
  // A write that cannot be stored is reported once through the dialog service (as the
  // registry's own error was); it never throws. A later successful write re-arms the report.
  void Write(const std::string &key, const std::string &section, const std::string &ident,
             const std::string &value) override;

  const std::string &Path() const { return path_; }
  // The last write failure ("" when the last write succeeded).
  const std::string &LastError() const { return lastError_; }

  static std::string DefaultPath();
  // The QSettings key of a registry value: the registry key's "\" become group separators,
  // then the section and the value name: "Software/FenWarde/Ardolin/Preferens/KtrDir".
  static QString IniKey(const std::string &key, const std::string &section, const std::string &ident);

private:
  std::string path_;
  std::string lastError_;
  bool reported_ = false;
};
