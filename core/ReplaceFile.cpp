#include "core/ReplaceFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>

namespace {

std::string Reason(int error) { return std::strerror(error); }

// What a failed write left: the file as it was, no file where there was none, or nothing to add.
enum class TLeft { Unchanged, NoFile, Unsaid };

EReplaceFileError Failure(const std::string &target, const std::string &english, const std::string &swedish,
                          int error, TLeft left = TLeft::Unchanged) {
  const std::string reason = error ? " (" + Reason(error) + ")" : std::string();
  const char *leftEnglish = left == TLeft::Unchanged ? "; the file is unchanged"
                            : left == TLeft::NoFile  ? "; no file was written"
                                                     : "";
  const char *leftSwedish = left == TLeft::Unchanged ? "; filen är oförändrad"
                            : left == TLeft::NoFile  ? "; ingen fil skrevs"
                                                     : "";
  return EReplaceFileError(target, target + ": " + english + reason + leftEnglish,
                           target + ": " + swedish + reason + leftSwedish);
}

// Eight random letters and digits: with the fixed part a name of 14 bytes, so a target whose own
// name is near the 255-byte limit still gets a temporary file beside it.
std::string RandomPart() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 random{std::random_device{}() ^ static_cast<std::uint64_t>(getpid()) << 32};
  std::string part(8, ' ');
  for (char &c : part) c = kChars[random() % (sizeof kChars - 1)];
  return part;
}

std::string FolderOf(const std::string &path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The process's umask, read without changing it (umask() would change it for every thread).
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  return 022;
}

// Creates `folder`/`prefix``random``suffix` exclusively, never through a link, open for writing
// (or for `access`); the path in `path`.
int CreateExclusive(const std::string &folder, const std::string &prefix, const std::string &suffix,
                    std::string &path, int access = O_WRONLY) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = (folder == "/" ? "" : folder) + "/" + prefix + RandomPart() + suffix;
    const int fd = open(path.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

void WriteAll(int fd, std::string_view bytes, int &error) {
  std::size_t done = 0;
  error = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

// The link's text, or false with errno set.
bool ReadLink(const std::string &path, std::string &names) {
  for (std::size_t size = 256;; size *= 2) {
    names.resize(size);
    const ssize_t n = readlink(path.c_str(), names.data(), size);
    if (n < 0) return false;
    if (static_cast<std::size_t>(n) < size) {
      names.resize(static_cast<std::size_t>(n));
      return true;
    }
  }
}

// The system's rule for links in shared folders: in a folder that is sticky and that others may
// write, a link is followed only when it belongs to the user or to the folder's owner.
bool MayFollowLink(const struct stat &link, const std::string &folder) {
  if (link.st_uid == geteuid()) return true;
  struct stat dir {};
  if (stat(folder.c_str(), &dir) != 0) return false;
  if ((dir.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  return dir.st_uid == link.st_uid;
}

// The links a name may go through before it is taken for a loop, as the system counts them.
constexpr int kMaxLinks = 40;

void SyncFolder(const std::string &folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd); // some file systems cannot flush a folder; the rename is done all the same
  close(fd);
}

} // namespace

EReplaceFileError::EReplaceFileError(const std::string &target, const std::string &english,
                                     const std::string &swedish)
    : ETwoLanguageError(english, swedish), target_(target) {}

std::string ReplaceFileDestination(const std::string &target) {
  std::string path = target;
  for (int links = 0;; ++links) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    if (links == kMaxLinks) throw Failure(target, "the file cannot be written", "filen kan inte skrivas", ELOOP);
    const std::string folder = FolderOf(path);
    std::string names;
    if (!ReadLink(path, names)) throw Failure(target, "the link cannot be read", "länken kan inte läsas", errno);
    if (!MayFollowLink(st, folder))
      throw Failure(target,
                    "the link " + path + " -> " + names +
                        " belongs to another user in a shared folder and is not followed; nothing was written",
                    "länken " + path + " -> " + names +
                        " tillhör en annan användare i en delad mapp och följs inte; inget skrevs",
                    0, TLeft::Unsaid);
    path = names.front() == '/' ? names : (folder == "/" ? "" : folder) + "/" + names;
  }
}

std::string LinkDestinationNote(const std::string &target, bool swedish) {
  struct stat st {};
  if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return "";
  try {
    const std::string destination = ReplaceFileDestination(target);
    return (swedish ? "\nDet är en länk till: " : "\nIt is a link to: ") + destination;
  } catch (const EReplaceFileError &) {
    return ""; // a link not followed is refused, named, when the file is written
  }
}

TReplaceFile::TReplaceFile(const std::string &target, bool madeForThisWrite) : target_(target) {
  if (target.empty()) throw Failure(target, "no file name given", "inget filnamn angivet", 0);
  // A link is followed, so the file it names is replaced and the link stays.
  resolved_ = ReplaceFileDestination(target);
  struct stat st {};
  mode_t mode = 0666 & ~CurrentUmask();
  const bool exists = stat(resolved_.c_str(), &st) == 0;
  if (exists) {
    if (!S_ISREG(st.st_mode))
      throw Failure(target, "not a file (a folder, a pipe or a device); it is not replaced",
                    "inte en fil (en mapp, en pipe eller en enhet); den ersätts inte", 0);
    // A file nobody may write is the user's wish to keep it, even for a user who could.
    if ((st.st_mode & 0222) == 0 || access(resolved_.c_str(), W_OK) != 0)
      throw Failure(target, "the file is read-only and is not replaced",
                    "filen är skrivskyddad och ersätts inte", EACCES);
    mode = st.st_mode & 07777;
  }
  existed_ = exists && !madeForThisWrite;
  fd_ = CreateExclusive(FolderOf(resolved_), ".~", ".tmp", temp_);
  if (fd_ < 0)
    throw Failure(target, "the file cannot be written", "filen kan inte skrivas", errno,
                  existed_ ? TLeft::Unchanged : TLeft::NoFile);
  // A file shared through its group stays with its owner and group, so the others can still
  // write it. Only the system's administrator may give a file away; a member of the group may
  // still give it the group. Where neither is allowed the file becomes the user's own.
  if (exists && fchown(fd_, st.st_uid, st.st_gid) != 0 && fchown(fd_, static_cast<uid_t>(-1), st.st_gid) != 0) {
    // neither: the file is the user's own, as a new file would be
  }
  // Created readable by the user alone; widened to the target's permissions (after the owner,
  // whose change would clear the set-id bits).
  fchmod(fd_, mode);
}

TReplaceFile::~TReplaceFile() { Discard(); }

void TReplaceFile::Discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
}

void TReplaceFile::Fail(const char *english, const char *swedish, int error) {
  Discard();
  throw Failure(target_, english, swedish, error, existed_ ? TLeft::Unchanged : TLeft::NoFile);
}

void TReplaceFile::FailUnfinished(const char *english, const char *swedish) {
  int error = 0;
  struct statvfs disk {};
  struct stat st {};
  rlimit limit{};
  if (statvfs(FolderOf(resolved_).c_str(), &disk) == 0 && disk.f_bavail == 0)
    error = ENOSPC;
  else if (stat(temp_.c_str(), &st) == 0 && getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
           static_cast<rlim_t>(st.st_size) >= limit.rlim_cur)
    error = EFBIG;
  Fail(english, swedish, error);
}

void TReplaceFile::Write(std::string_view bytes) {
  if (fd_ < 0) Fail("the file cannot be written", "filen kan inte skrivas", EBADF);
  int error = 0;
  WriteAll(fd_, bytes, error);
  if (error) Fail("the file cannot be written", "filen kan inte skrivas", error);
  // Each piece is sent on to the disk at once, so the flush at the end has little left to wait for.
  sync_file_range(fd_, written_, static_cast<off_t>(bytes.size()), SYNC_FILE_RANGE_WRITE);
  written_ += static_cast<long long>(bytes.size());
}

void TReplaceFile::Commit() {
  if (fd_ < 0) Fail("the file cannot be written", "filen kan inte skrivas", EBADF);
  if (fsync(fd_) != 0) Fail("the file cannot be written to the disk", "filen kan inte skrivas till disken", errno);
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) Fail("the file cannot be written", "filen kan inte skrivas", errno);
  if (rename(temp_.c_str(), resolved_.c_str()) != 0)
    Fail("the file cannot be replaced", "filen kan inte ersättas", errno);
  temp_.clear();
  SyncFolder(FolderOf(resolved_));
}

std::string SameFileKey(const std::string &path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return "i" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  // A file not there yet is its path as it resolves; a path that does not resolve names no file.
  std::error_code ec;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
  return ec ? std::string() : "p" + canonical.string();
}

bool SameFile(const std::string &a, const std::string &b) {
  const std::string key = SameFileKey(a);
  return !key.empty() && key == SameFileKey(b);
}

bool TFilesTaken::TakenBefore(const std::string &path) {
  std::string key;
  return TakenBefore(path, key);
}

bool TFilesTaken::TakenBefore(const std::string &path, std::string &key) {
  key = SameFileKey(path);
  return !key.empty() && !keys_.insert(key).second;
}

void RefuseReplacingAnyOf(const std::string &target, const std::vector<std::string> &files) {
  struct stat t {};
  if (target.empty() || stat(target.c_str(), &t) != 0) return; // a new file is none of them
  for (const std::string &file : files) {
    if (SameFile(file, target))
      throw Failure(target, "the file is one of the files open and is not written over; nothing was written",
                    "filen är en av de öppna filerna och skrivs inte över; inget skrevs", 0, TLeft::Unsaid);
  }
}

void ReplaceFile(const std::string &target, std::string_view bytes) {
  TReplaceFile file(target);
  file.Write(bytes);
  file.Commit();
}

std::string WriteNewFile(const std::string &folder, const std::string &prefix, const std::string &suffix,
                         std::string_view bytes) {
  std::string path;
  const int fd = CreateExclusive(folder, prefix, suffix, path);
  if (fd < 0)
    throw Failure(folder + "/" + prefix + "XXXXXXXX" + suffix, "the file cannot be created", "filen kan inte skapas",
                  errno, TLeft::Unsaid);
  int error = 0;
  WriteAll(fd, bytes, error);
  if (!error && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && !error) error = errno;
  if (error) {
    unlink(path.c_str());
    throw Failure(path, "the file cannot be written", "filen kan inte skrivas", error, TLeft::Unsaid);
  }
  return path;
}

std::string TemporaryFolder() {
  const char *tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? std::string(tmp) : std::string("/tmp");
}

TScratchFile::~TScratchFile() {
  if (fd_ >= 0) close(fd_);
}

bool TScratchFile::Append(std::string_view bytes) {
  if (refused_) return false;
  if (fd_ < 0) {
    const std::string folder = TemporaryFolder();
    fd_ = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0) { // a file system without unnamed files: a named one, unlinked at once
      std::string path;
      fd_ = CreateExclusive(folder, "ardolin-", ".tmp", path, O_RDWR);
      if (fd_ >= 0) unlink(path.c_str());
    }
  }
  int error = fd_ < 0 ? ENOENT : 0;
  if (!error) WriteAll(fd_, bytes, error);
  // Bytes written in part before a refusal lie past Size and are never read.
  if (error) return !(refused_ = true);
  size_ += bytes.size();
  return true;
}

bool TScratchFile::Read(std::uint64_t from, std::size_t size, std::string &out) const {
  out.resize(size);
  if (from + size > size_) return false;
  for (std::size_t got = 0; got < size;) {
    const ssize_t n = pread(fd_, out.data() + got, size - got, static_cast<off_t>(from + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

TFileLock::TFileLock(const std::string &path, std::chrono::milliseconds wait) {
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw Failure(path, "the file cannot be opened", "filen kan inte öppnas", errno);
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) {
        const int error = errno;
        close(fd_);
        throw Failure(path, "the file cannot be locked", "filen kan inte låsas", error);
      }
      if (std::chrono::steady_clock::now() >= until) {
        close(fd_);
        throw EFileInUse(path,
                         path + ": the database is in use by another writer; try again when it is done. Nothing "
                                "was written",
                         path + ": databasen används av en annan skrivning; försök igen när den är klar. Inget "
                                "skrevs");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The writer before may have replaced the file while this one waited: the lock must be on the
    // file that is there now.
    struct stat held {}, now {};
    if (fstat(fd_, &held) == 0 && stat(path.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
        held.st_ino == now.st_ino)
      return;
    close(fd_);
    fd_ = -1;
  }
}

TFileLock::~TFileLock() {
  if (fd_ >= 0) close(fd_); // closing the last descriptor releases the lock
}
