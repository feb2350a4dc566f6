// Shared helpers for the test programs: fixture and sample paths, temporary folders.
#pragma once
#include <filesystem>
#include <string>

namespace testsupport {
// Folder of the real harvester files; empty when it is absent (tests then skip).
std::filesystem::path SamplesDir();
// The fixtures folder of the test program's own source folder.
std::filesystem::path FixturesDir();
// A fresh, empty temporary folder, removed when the object goes.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::filesystem::path &path() const { return path_; }
private:
  std::filesystem::path path_;
};
std::string ReadFileBytes(const std::filesystem::path &p);
void WriteFileBytes(const std::filesystem::path &p, const std::string &bytes);
// Runs the dump tool (tests/tools/ardolin-dump) with a command-line tail of arguments, quoted as
// a shell needs them; returns what it printed and puts its exit status in `rc`.
std::string RunDumpTool(const std::string &arguments, int &rc);
} // namespace testsupport

#define ARDOLIN_SKIP_WITHOUT_SAMPLES()                                                           \
  do {                                                                                            \
    if (testsupport::SamplesDir().empty())                                                        \
      GTEST_SKIP() << "samples folder absent";                                                    \
  } while (0)
