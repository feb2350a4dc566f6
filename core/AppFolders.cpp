// Where the program is and where it keeps the files it writes for itself.
#include "core/AppFolders.h"

#include <cstdlib>
#include <system_error>

namespace {
std::filesystem::path &DataFolderOverride() {
  // Function-local static, so it starts empty on first use, and empty means DataFolder falls back
  // to the environment.
  static std::filesystem::path folder;
  return folder;
}
} // namespace

void GetExeFolder(std::string &folder) {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // When /proc/self/exe cannot be read, the working directory plus "/" is used, so the cut below
  // keeps that whole directory.
  std::string text = ec ? std::filesystem::current_path(ec).string() + "/" : exe.string();
  if (text.rfind("\\\\?\\", 0) == 0)
    text.erase(0, 4);
  const std::size_t slash = text.find_last_of("/\\");
  // Everything up to and including the last separator is kept; text with no separator gives an
  // empty folder.
  folder = slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
}

std::string HomeFolder() {
  const char *home = std::getenv("HOME");
  return home && *home ? std::string(home) : std::string("/");
}

std::filesystem::path DataFolder() {
  if (!DataFolderOverride().empty())
    return DataFolderOverride();
  const char *xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require, and HOME is
  // tried next.
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
    return std::filesystem::path(xdg) / "Ardolin";
  const char *home = std::getenv("HOME");
  if (home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "Ardolin";
  std::error_code ec;
  return std::filesystem::temp_directory_path(ec) / "Ardolin";
}

void SetDataFolder(const std::filesystem::path &folder) { DataFolderOverride() = folder; }
