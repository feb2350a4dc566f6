// Shared helpers for the test programs: fixture and sample paths, temporary folders.
#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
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
// Runs `body` as on a disk that is full after `bytes` bytes of any one file (the process's file
// size limit, its signal ignored so that a write fails instead), then lifts the limit again.
void WithFileSizeLimit(std::size_t bytes, const std::function<void()> &body);
// Runs `body` in a child process on a small file system of its own (a tmpfs of `size`, such as
// "16k", mounted at a new folder whose name `folder` gets) and returns what the body told; none
// when the process may not mount one (the caller then skips).
std::optional<std::string> OnSmallFileSystem(const std::string &size,
                                             const std::function<std::string(const std::string &folder)> &body,
                                             std::string &folder);
} // namespace testsupport

#define ARDOLIN_SKIP_WITHOUT_SAMPLES()                                                           \
  do {                                                                                            \
    if (testsupport::SamplesDir().empty())                                                        \
      GTEST_SKIP() << "reads a real harvester file: ../shared/samples is absent";            \
  } while (0)
