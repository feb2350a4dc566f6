#include "support/TestSupport.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace testsupport {

std::filesystem::path SamplesDir() {
  std::filesystem::path p = ARDOLIN_SAMPLES_DIR;
  std::error_code ec;
  return std::filesystem::is_directory(p, ec) ? p : std::filesystem::path{};
}

std::filesystem::path FixturesDir() { return ARDOLIN_FIXTURES_DIR; }

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() /
          ("ardolin-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFileBytes(const std::filesystem::path &p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFileBytes(const std::filesystem::path &p, const std::string &bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

std::string RunDumpTool(const std::string &arguments, int &rc) {
  const std::filesystem::path tool = std::filesystem::path(ARDOLIN_TOOLS_DIR) / "ardolin-dump" / "ardolin-dump";
  std::string out;
  FILE *p = popen(("QT_QPA_PLATFORM=offscreen \"" + tool.string() + "\" " + arguments + " 2>/dev/null").c_str(), "r");
  if (!p) {
    rc = -1;
    return out;
  }
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  rc = pclose(p);
  return out;
}

} // namespace testsupport
