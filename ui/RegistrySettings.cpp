// The ini-style registry wrapper: sections and values with defaults.
#include "ui/RegistrySettings.h"

#include "core/AppFolders.h"

#include <charconv>

namespace {

// Joins the three names with '|' into the single map key, e.g. key "K", section "S", ident "I"
// give "K|S|I".
std::string memoryKey(const std::string &key, const std::string &section, const std::string &ident) {
  return key + '|' + section + '|' + ident;
}

// A function-local static is built on first use, and that one instance serves every caller while
// no other backend is installed.
TMemorySettingsBackend &defaultBackend() {
  static TMemorySettingsBackend backend;
  return backend;
}

// The backend installed by SetSettingsBackend; null selects the memory default. It is not owned
// here.
ISettingsBackend *current = nullptr;

// A whole decimal number in the int range; leading blanks allowed, nothing may follow.
bool parseInt(const std::string &s, int &out) {
  // Leading blanks and tabs are skipped, so an empty or all-blank text fails.
  size_t i = s.find_first_not_of(" \t");
  if (i == std::string::npos) return false;
  const char *first = s.data() + i;
  const char *last = s.data() + s.size();
  // std::from_chars takes no '+', so one is stepped over here. "+-5" is rejected because
  // from_chars would read the "-5" after it.
  if (*first == '+') {
    ++first;
    if (first == last || *first == '-' || *first == '+') return false;
  }
  int v = 0;
  auto [ptr, ec] = std::from_chars(first, last, v);
  // Out-of-range text such as "3000000000" fails, and so does anything after the digits: "12x" and
  // "12 " (trailing blank) fail. On failure `out` is left untouched.
  if (ec != std::errc() || ptr != last) return false;
  out = v;
  return true;
}

} // namespace

std::optional<std::string> TMemorySettingsBackend::Read(const std::string &key, const std::string &section,
                                                        const std::string &ident) {
  auto it = Values.find(memoryKey(key, section, ident));
  // An unknown combination gives nullopt, which the TRegIniFile readers turn into the caller's
  // default.
  if (it == Values.end()) return std::nullopt;
  return it->second;
}

void TMemorySettingsBackend::Write(const std::string &key, const std::string &section, const std::string &ident,
                                   const std::string &value) {
  // operator[] creates the entry or overwrites an earlier value for the same combination.
  Values[memoryKey(key, section, ident)] = value;
}

// Resolved on every call, so a backend installed later also serves TRegIniFile objects that
// already exist.
ISettingsBackend &SettingsBackend() { return current ? *current : defaultBackend(); }

void SetSettingsBackend(ISettingsBackend *b) { current = b; }

std::string TRegIniFile::ReadString(const std::string &section, const std::string &ident,
                                    const std::string &def) const {
  auto v = SettingsBackend().Read(key_, section, ident);
  // A stored empty text is returned as it is; only a missing value gives the default.
  return v ? *v : def;
}

int TRegIniFile::ReadInteger(const std::string &section, const std::string &ident, int def) const {
  auto v = SettingsBackend().Read(key_, section, ident);
  int out = 0;
  // "42" and " 7" read as 42 and 7; "4x" or a missing value give `def`.
  return v && parseInt(*v, out) ? out : def;
}

bool TRegIniFile::ReadBool(const std::string &section, const std::string &ident, bool def) const {
  auto v = SettingsBackend().Read(key_, section, ident);
  // Written as "0"/"1"; any other integer reads as True when not 0, as the registry wrapper
  // always did. Text that is not an integer gives the default.
  int out = 0;
  return v && parseInt(*v, out) ? out != 0 : def;
}

void TRegIniFile::WriteString(const std::string &section, const std::string &ident, const std::string &value) {
  SettingsBackend().Write(key_, section, ident, value);
}

void TRegIniFile::WriteInteger(const std::string &section, const std::string &ident, int value) {
  // std::to_string writes plain decimal, which parseInt reads back unchanged.
  SettingsBackend().Write(key_, section, ident, std::to_string(value));
}

void TRegIniFile::WriteBool(const std::string &section, const std::string &ident, bool value) {
  SettingsBackend().Write(key_, section, ident, value ? "1" : "0");
}

std::string KtrStartFolder() {
  const std::string dir = TRegIniFile().ReadString("Preferens", "KtrDir", "c:\\");
  // Both a missing value and the stored text "c:\" lead to the home folder.
  return dir != "c:\\" ? dir : HomeFolder();
}
