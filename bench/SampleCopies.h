// Copies of one sample file in a temporary folder, for benchmarks that open many files.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace bench {

// The samples folder beside the project (or the one named by $ARDOLIN_SAMPLES_DIR).
inline std::filesystem::path SamplesDir() {
  if (const char *env = std::getenv("ARDOLIN_SAMPLES_DIR"); env && *env) return env;
  return (std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "shared" / "samples").lexically_normal();
}

// The copies' paths in `dir`: copy0<ext> .. copy<count - 1><ext>.
inline std::vector<std::string> CopyPaths(const std::filesystem::path &dir, int count, const std::string &ext) {
  std::vector<std::string> files;
  for (int i = 0; i < count; ++i) files.push_back((dir / ("copy" + std::to_string(i) + ext)).string());
  return files;
}

// `count` copies of the sample `name` in a new temporary folder, removed at the end; no folder
// (and no copies) when the samples folder is absent.
class TSampleCopies {
public:
  TSampleCopies(const std::string &name, int count, const std::string &folderPrefix) {
    const std::filesystem::path sample = SamplesDir() / name;
    std::error_code ec;
    if (!std::filesystem::exists(sample, ec)) return;
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / (folderPrefix + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    files_ = CopyPaths(dir_, count, sample.extension().string());
    for (const std::string &copy : files_)
      std::filesystem::copy_file(sample, copy, std::filesystem::copy_options::overwrite_existing);
  }
  ~TSampleCopies() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  TSampleCopies(const TSampleCopies &) = delete;
  TSampleCopies &operator=(const TSampleCopies &) = delete;
  const std::filesystem::path &Dir() const { return dir_; }
  const std::vector<std::string> &Files() const { return files_; }

private:
  std::filesystem::path dir_;
  std::vector<std::string> files_;
};

} // namespace bench
