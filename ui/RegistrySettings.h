// The ini-style registry wrapper: key "Software\FenWarde\Ardolin", sections and values, every
// value stored as text (integers in decimal, Booleans "0"/"1"). Missing or malformed values
// give the caller's default. The storage behind it is pluggable: the program uses an INI file
// in the user's configuration folder, tests a temporary one or memory.
#pragma once
#include <map>
#include <optional>
#include <string>

class ISettingsBackend {
public:
  virtual ~ISettingsBackend() = default;
  virtual std::optional<std::string> Read(const std::string &key, const std::string &section,
                                          const std::string &ident) = 0;
  virtual void Write(const std::string &key, const std::string &section, const std::string &ident,
                     const std::string &value) = 0;
};

// Keeps values in memory; the default until the program installs its file backend.
class TMemorySettingsBackend : public ISettingsBackend {
public:
  std::optional<std::string> Read(const std::string &key, const std::string &section,
                                  const std::string &ident) override;
  void Write(const std::string &key, const std::string &section, const std::string &ident,
             const std::string &value) override;
  std::map<std::string, std::string> Values; // "key|section|ident" -> value
};

ISettingsBackend &SettingsBackend();
// Installs a backend (nullptr: back to the memory default). The caller keeps ownership.
void SetSettingsBackend(ISettingsBackend *b);

constexpr const char *kArdolinRegistryKey = "Software\\FenWarde\\Ardolin";

class TRegIniFile {
public:
  explicit TRegIniFile(std::string key = kArdolinRegistryKey) : key_(std::move(key)) {}
  std::string ReadString(const std::string &section, const std::string &ident, const std::string &def) const;
  int ReadInteger(const std::string &section, const std::string &ident, int def) const;
  bool ReadBool(const std::string &section, const std::string &ident, bool def) const;
  void WriteString(const std::string &section, const std::string &ident, const std::string &value);
  void WriteInteger(const std::string &section, const std::string &ident, int value);
  void WriteBool(const std::string &section, const std::string &ident, bool value);
private:
  std::string key_;
};

// The folder files were last chosen from (value "KtrDir" of section "Preferens"), where the file
// dialogs start; the registry's Windows default "c:\" stands for the home folder.
std::string KtrStartFolder();
