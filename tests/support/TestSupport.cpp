/*
 * Gives the test programs their file helpers: finding the samples and fixtures folders, a
 * temporary folder that removes itself, whole-file reads and writes, and running the dump tool
 * through a shell. Two helpers act like a full disk. WithFileSizeLimit lowers the process's file
 * size limit around a callback and puts it back afterwards, also when the callback throws.
 * OnSmallFileSystem forks a child that mounts a small tmpfs in a mount namespace of its own, runs
 * the callback there and sends its text back through a pipe. The parent reads that pipe to its end
 * before it reaps the child.
 */
#include "support/TestSupport.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

std::filesystem::path SamplesDir() {
  // $ARDOLIN_SAMPLES_DIR moves the folder, as the benchmarks allow; CI points it nowhere to run
  // the tests as a clone of the project alone has them.
  const char *env = std::getenv("ARDOLIN_SAMPLES_DIR");
  // A set variable wins over the build-time folder, even when it is empty; an empty value then
  // ends at the next line, so the tests skip.
  std::filesystem::path p = env ? std::filesystem::path(env) : std::filesystem::path(ARDOLIN_SAMPLES_DIR);
  if (p.empty()) return p;
  std::error_code ec;
  // A path that is not a directory, or that cannot be checked, also gives the empty path.
  return std::filesystem::is_directory(p, ec) ? p : std::filesystem::path{};
}

std::filesystem::path FixturesDir() { return ARDOLIN_FIXTURES_DIR; }

TempDir::TempDir() {
  // The counter is shared by every TempDir in the process. Together with the pid and a random
  // number, it keeps names apart within one process and across processes.
  static std::atomic<int> counter{0};
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() /
          ("ardolin-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(rd()));
  // This overload throws when the folder cannot be made, so a TempDir never exists without its
  // folder.
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing.
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFileBytes(const std::filesystem::path &p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  // Binary mode plus streaming the whole buffer gives the bytes unchanged, with no newline
  // translation.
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
  // The arguments go into the shell line unquoted, so callers quote them. Stderr is discarded, and
  // Qt gets the offscreen platform.
  FILE *p = popen(("QT_QPA_PLATFORM=offscreen \"" + tool.string() + "\" " + arguments + " 2>/dev/null").c_str(), "r");
  if (!p) {
    rc = -1;
    return out;
  }
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  // rc is the status pclose returns, not a bare exit code.
  rc = pclose(p);
  return out;
}

void WithFileSizeLimit(std::size_t bytes, const std::function<void()> &body) {
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = static_cast<rlim_t>(bytes);
  // SIGXFSZ is ignored before the limit is lowered, so a write past the limit fails rather than
  // ending the process. Only the soft limit changes.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  // The destructor restores the old limit and handler when the scope ends, whether body returns or
  // throws.
  struct TRestore {
    rlimit Limit;
    void (*Handler)(int);
    ~TRestore() {
      setrlimit(RLIMIT_FSIZE, &Limit);
      std::signal(SIGXFSZ, Handler);
    }
  } restore{old, previousHandler};
  body();
}

std::optional<std::string> OnSmallFileSystem(const std::string &size,
                                             const std::function<std::string(const std::string &folder)> &body,
                                             std::string &folder) {
  int channel[2];
  if (pipe(channel) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    close(channel[0]);
    // A mount in a namespace of the child's own: nothing of it is seen outside, and it goes
    // with the child whatever the body does.
    std::string told = "\x01SKIP";
    // The child names the folder after its own pid. The parent rebuilds the same name from fork's
    // return value.
    const std::string own = "/tmp/ardolin-full-" + std::to_string(getpid());
    const std::string options = "size=" + size;
    // The chain stops at the first failure and leaves the skip marker in place. Making every mount
    // private first keeps the tmpfs from spreading back to the parent's namespace.
    if (unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        mkdir(own.c_str(), 0700) == 0 && mount("tmpfs", own.c_str(), "tmpfs", 0, options.c_str()) == 0) {
      told = body(own);
      umount2(own.c_str(), MNT_DETACH);
    }
    // This runs in both cases, so a folder made before a failed mount is removed.
    rmdir(own.c_str());
    if (write(channel[1], told.data(), told.size()) < 0) _exit(2);
    // _exit skips the atexit handlers and stdio buffers copied from the parent.
    _exit(0);
  }
  // The parent closes its write end so that read returns end-of-file once the child has exited.
  close(channel[1]);
  std::string told;
  char buffer[1024];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) told.append(buffer, static_cast<std::size_t>(n));
  close(channel[0]);
  int status = 0;
  // This only reaps the child; its exit status is not used.
  waitpid(child, &status, 0);
  folder = "/tmp/ardolin-full-" + std::to_string(child);
  if (told == "\x01SKIP") return std::nullopt;
  return told;
}

} // namespace testsupport
