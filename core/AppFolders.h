// Where the program is and where it keeps files it writes for itself. The program folder is
// not writable on Linux, so such files go to the user's data folder instead.
#pragma once
#include <filesystem>
#include <string>

// The folder of the running program with its trailing separator; a leading "\\?\" is removed.
void GetExeFolder(std::string &folder);

// The user's home folder ("/" when HOME is not set): where the registry's Windows default "c:\"
// and other start folders point.
std::string HomeFolder();

// The folder for the program's own files: the one set by SetDataFolder, otherwise
// $XDG_DATA_HOME/Ardolin or ~/.local/share/Ardolin. It is not created here.
std::filesystem::path DataFolder();
// Overrides DataFolder (tests use a temporary folder); an empty path restores the default.
void SetDataFolder(const std::filesystem::path &folder);
