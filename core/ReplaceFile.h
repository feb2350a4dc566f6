// The one way the program writes a file: the new bytes go to a temporary file of its own beside
// the target, are flushed to the disk and renamed over the target, so the target is replaced
// whole or not at all. Every writer (result database, merged file, batch outputs, Excel files)
// goes through here.
#pragma once
#include "core/TwoLanguageError.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// A file that could not be written. The target is as it was (no file, where there was none), and
// no temporary file is left.
// what() is the English message; Message gives it in the user's language. Both name the target
// and the system's reason.
class EReplaceFileError : public ETwoLanguageError {
public:
  EReplaceFileError(const std::string &target, const std::string &english, const std::string &swedish);
  const std::string &Target() const { return target_; }

private:
  std::string target_;
};

// A file being replaced. The constructor refuses a target the user cannot write (a file without
// write permission, a folder, a device) and creates the temporary file exclusively, with a short
// random name, in the target's folder; Write adds bytes; Commit flushes them to the disk, renames
// the file over the target and flushes the folder. Until Commit has succeeded the target is
// untouched, and an object destroyed without it removes its temporary file.
//
// A target that is a symbolic link has the file the link names replaced; the link stays. A link
// is followed as the system follows links in shared folders (ReplaceFileDestination). The new
// file keeps the target's owner and group where the system lets the user give them, its group
// alone where only that is allowed, and is the user's own otherwise; the mode is kept.
class TReplaceFile {
public:
  // `madeForThisWrite`: the caller created the (empty) target only to hold it for this write and
  // removes it when the write fails, so a failure leaves no file rather than an unchanged one.
  explicit TReplaceFile(const std::string &target, bool madeForThisWrite = false);
  ~TReplaceFile();
  TReplaceFile(const TReplaceFile &) = delete;
  TReplaceFile &operator=(const TReplaceFile &) = delete;

  void Write(std::string_view bytes);
  // The open temporary file, for a writer that writes through a descriptor; Commit closes it.
  int Fd() const { return fd_; }
  // The temporary file's path (tests look for what a killed writer leaves).
  const std::string &TempPath() const { return temp_; }
  void Commit();
  // A failure of this file: `what` in English and Swedish, with the system's reason for errno.
  [[noreturn]] void Fail(const char *english, const char *swedish, int error);
  // The same for a writer that wrote through the temporary file's name and left it unfinished
  // without saying why: the reason given is the one the system most likely had (a full disk, the
  // limit on a file's size), or none.
  [[noreturn]] void FailUnfinished(const char *english, const char *swedish);

private:
  void Discard();
  std::string target_;   // as the caller named it, for messages
  std::string resolved_; // the file replaced: the target, or the file its link names
  std::string temp_;
  int fd_ = -1;
  long long written_ = 0;
  bool existed_ = false; // a failure leaves the earlier file as it was, or no file at all
};

// The file a write to `target` replaces: `target` itself, or the file its link (or chain of links)
// names. In a sticky folder that others may write (a shared folder such as /tmp) a link is
// followed only when it belongs to the user or to the folder's owner: anyone may put a link
// there, and following it would replace a file that its owner could not write. Such a link
// throws EReplaceFileError naming it.
std::string ReplaceFileDestination(const std::string &target);

// For a question about replacing `target`: when it is a link that is followed, a line saying
// where it points ("\nIt is a link to: ..."); else "".
std::string LinkDestinationNote(const std::string &target, bool swedish);

// Whether two paths name one file: the same device and inode, so a link or another spelling of a
// path is caught; paths of files not there yet are compared as they resolve.
bool SameFile(const std::string &a, const std::string &b);

// What SameFile compares, for a caller that looks among many files for one named twice and keeps
// the keys in a set instead of comparing every two: two paths name one file exactly when their
// keys are equal and not empty. Empty for a path that does not resolve (a name too
// long, say): it names no file.
std::string SameFileKey(const std::string &path);

// The files a command has taken so far (the files to merge, to store), as SameFile tells them
// apart: one key a file, held in a set, so a repeat among many files is found at once.
class TFilesTaken {
public:
  // Takes the file `path` names; true when an earlier path named it already. A path that does
  // not resolve names no file and is never a repeat.
  bool TakenBefore(const std::string &path);
  // As above, and gives the key SameFile compares the file by (empty for a path that does not
  // resolve), for a caller that keeps more about the files it takes.
  bool TakenBefore(const std::string &path, std::string &key);

private:
  std::unordered_set<std::string> keys_;
};

// Refuses, before anything is written, a target that is one of `files` (the files a command has
// open), as SameFile tells.
void RefuseReplacingAnyOf(const std::string &target, const std::vector<std::string> &files);

// Replaces the file at `target` by `bytes`, as TReplaceFile does.
void ReplaceFile(const std::string &target, std::string_view bytes);

// A new file "<prefix><random><suffix>" created exclusively (never over a file or a link already
// there) in `folder`, readable by the user alone, holding `bytes` flushed to the disk. Returns its
// path. For files in a shared folder such as the temporary folder.
std::string WriteNewFile(const std::string &folder, const std::string &prefix, const std::string &suffix,
                         std::string_view bytes);

// The user's temporary folder: $TMPDIR, or /tmp.
std::string TemporaryFolder();

// A file of this process's own in the temporary folder, with no name there (it is gone when
// closed), for data too large to keep in memory. Append adds bytes at the end and Read gives
// back what was added; both say false when the system refuses (no temporary folder, a full disk).
// After a refused Append nothing more is added, and what was added before still reads.
class TScratchFile {
public:
  TScratchFile() = default;
  ~TScratchFile();
  TScratchFile(const TScratchFile &) = delete;
  TScratchFile &operator=(const TScratchFile &) = delete;
  bool Append(std::string_view bytes);
  // Bytes from..from+size into `out`.
  bool Read(std::uint64_t from, std::size_t size, std::string &out) const;
  // The bytes added.
  std::uint64_t Size() const { return size_; }

private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
  bool refused_ = false;
};

// An advisory lock held on a file from the read of a read-modify-write to its replacement, so two
// writers never both read the old file and one of them lose the other's work (the result database
// is such a file, and its message says so). A second writer
// waits up to `wait` for it and then gets EFileInUse. The lock is on the file itself: a writer
// that got the lock on a file that was replaced in the meantime takes it again on the new file.
class EFileInUse : public EReplaceFileError {
public:
  using EReplaceFileError::EReplaceFileError;
};

class TFileLock {
public:
  // Locks the existing file at `path`. Throws EFileInUse when another writer keeps it longer
  // than `wait`, EReplaceFileError when the file cannot be opened.
  TFileLock(const std::string &path, std::chrono::milliseconds wait);
  ~TFileLock();
  TFileLock(const TFileLock &) = delete;
  TFileLock &operator=(const TFileLock &) = delete;

private:
  int fd_ = -1;
};
