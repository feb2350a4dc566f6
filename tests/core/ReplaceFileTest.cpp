// The one way files are replaced: whole or not at all, never over a file the user cannot write,
// with short temporary names, never through a link planted in a shared folder, and one writer at
// a time where a file is read, changed and written back.
#include "core/ReplaceFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

std::size_t EntriesIn(const fs::path &folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

mode_t ModeOf(const fs::path &p) {
  struct stat st {};
  lstat(p.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(ReplaceFile, ReplacesWholeKeepsThePermissionsAndLeavesNothingElse) {
  testsupport::TempDir dir;
  const fs::path target = dir.path() / "out.txt";
  WriteFileBytes(target, "old");
  chmod(target.c_str(), 0640);
  ReplaceFile(target.string(), "new contents");
  EXPECT_EQ(ReadFileBytes(target), "new contents");
  EXPECT_EQ(ModeOf(target), 0640u);
  EXPECT_EQ(EntriesIn(dir.path()), 1u);

  // A new file gets the permissions the user's umask gives; pieces written in turn make it up.
  const fs::path fresh = dir.path() / "fresh.txt";
  TReplaceFile file(fresh.string());
  file.Write("a");
  file.Write("bc");
  EXPECT_FALSE(fs::exists(fresh)) << "nothing is there until the file is committed";
  file.Commit();
  EXPECT_EQ(ReadFileBytes(fresh), "abc");
  const mode_t mask = umask(022);
  umask(mask);
  EXPECT_EQ(ModeOf(fresh), 0666u & ~mask);
}

TEST(ReplaceFile, RefusesWhatTheUserCannotWriteAndSaysWhy) {
  testsupport::TempDir dir;
  const fs::path readOnly = dir.path() / "locked.txt";
  WriteFileBytes(readOnly, "keep me");
  chmod(readOnly.c_str(), 0444);
  fs::create_directory(dir.path() / "folder");
  struct Case {
    fs::path target;
    const char *english, *swedish;
  } cases[] = {
      {readOnly, "the file is read-only and is not replaced (Permission denied)", "filen är skrivskyddad"},
      {dir.path() / "folder", "not a file", "inte en fil"},
      {dir.path() / "missing" / "out.txt", "the file cannot be written (No such file or directory)",
       "filen kan inte skrivas (No such file or directory)"},
  };
  for (const Case &c : cases) {
    try {
      ReplaceFile(c.target.string(), "new");
      ADD_FAILURE() << c.target << " was written";
    } catch (const EReplaceFileError &e) {
      EXPECT_EQ(e.Target(), c.target.string());
      EXPECT_EQ(std::string(e.what()).rfind(c.target.string() + ": ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.english), std::string::npos) << e.what();
      EXPECT_NE(e.Message(true).find(c.swedish), std::string::npos) << e.Message(true);
    }
  }
  EXPECT_EQ(ReadFileBytes(readOnly), "keep me");
  EXPECT_EQ(EntriesIn(dir.path()), 2u) << "no temporary file is left";
}

TEST(ReplaceFile, AFileThatIsNotCommittedLeavesTheTargetAndNoTemporaryFile) {
  testsupport::TempDir dir;
  const fs::path target = dir.path() / "out.txt";
  WriteFileBytes(target, "old");
  {
    TReplaceFile file(target.string());
    file.Write("half of the new");
    EXPECT_TRUE(fs::exists(file.TempPath()));
    EXPECT_EQ(fs::path(file.TempPath()).parent_path(), dir.path()) << "beside the target, so the rename is atomic";
  }
  EXPECT_EQ(ReadFileBytes(target), "old");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(ReplaceFile, ANameOfTheLongestLengthIsReplaced) {
  testsupport::TempDir dir;
  const fs::path target = dir.path() / (std::string(251, 'n') + ".txt"); // 255 bytes
  WriteFileBytes(target, "old");
  ReplaceFile(target.string(), "new");
  EXPECT_EQ(ReadFileBytes(target), "new");
}

TEST(ReplaceFile, ALinkStaysAndTheFileItNamesIsReplaced) {
  testsupport::TempDir dir;
  fs::create_directory(dir.path() / "real");
  const fs::path real = dir.path() / "real" / "db.txt";
  WriteFileBytes(real, "old");
  const fs::path link = dir.path() / "db.txt";
  fs::create_symlink(real, link);
  ReplaceFile(link.string(), "new");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(real), "new");
}

// A file in a shared folder is created under a name no one can guess, and never through a link
// someone put there first.
TEST(WriteNewFile, CreatesAPrivateFileUnderANewName) {
  testsupport::TempDir dir;
  const std::string a = WriteNewFile(dir.path().string(), "Excel-rapport-", ".xlsx", "one");
  const std::string b = WriteNewFile(dir.path().string(), "Excel-rapport-", ".xlsx", "two");
  EXPECT_NE(a, b);
  EXPECT_EQ(ReadFileBytes(a), "one");
  EXPECT_EQ(ReadFileBytes(b), "two");
  EXPECT_EQ(ModeOf(a), 0600u);
  const std::string name = fs::path(a).filename().string();
  EXPECT_EQ(name.rfind("Excel-rapport-", 0), 0u);
  EXPECT_EQ(name.substr(name.size() - 5), ".xlsx");
}

// A scratch file gives back what was added and leaves nothing in the temporary folder; without
// a temporary folder it refuses, and says so.
TEST(ScratchFile, GivesBackWhatWasAddedAndLeavesNoFile) {
  testsupport::TempDir dir;
  const char *before = std::getenv("TMPDIR");
  const std::string saved = before ? before : "";
  const auto useTmp = [](const std::string &folder) { setenv("TMPDIR", folder.c_str(), 1); };
  useTmp(dir.path().string());
  {
    TScratchFile scratch;
    ASSERT_TRUE(scratch.Append("first,"));
    ASSERT_TRUE(scratch.Append(std::string(100000, 'x') + "last"));
    EXPECT_EQ(scratch.Size(), 6u + 100000u + 4u);
    std::string out;
    ASSERT_TRUE(scratch.Read(0, 6, out));
    EXPECT_EQ(out, "first,");
    ASSERT_TRUE(scratch.Read(100006, 4, out));
    EXPECT_EQ(out, "last");
    EXPECT_FALSE(scratch.Read(100006, 5, out)) << "past what was added";
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
  useTmp((dir.path() / "no-such-folder").string());
  {
    TScratchFile scratch;
    EXPECT_FALSE(scratch.Append("refused"));
    EXPECT_EQ(scratch.Size(), 0u);
    std::string out;
    EXPECT_FALSE(scratch.Read(0, 1, out));
  }
  if (before) setenv("TMPDIR", saved.c_str(), 1);
  else unsetenv("TMPDIR");
}

TEST(FileLock, ASecondWriterWaitsThenIsToldTheFileIsInUse) {
  testsupport::TempDir dir;
  const fs::path db = dir.path() / "db.txt";
  WriteFileBytes(db, "File\r\n");
  {
    TFileLock first(db.string(), std::chrono::milliseconds(0));
    try {
      TFileLock second(db.string(), std::chrono::milliseconds(100));
      ADD_FAILURE() << "two writers held the file";
    } catch (const EFileInUse &e) {
      EXPECT_NE(std::string(e.what()).find("in use"), std::string::npos) << e.what();
      EXPECT_NE(e.Message(true).find("används"), std::string::npos) << e.Message(true);
    }
  }
  // A writer that waited while the first replaced the file locks the file that is there now.
  std::optional<TFileLock> first(std::in_place, db.string(), std::chrono::milliseconds(0));
  std::thread replaceAndRelease([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ReplaceFile(db.string(), "new");
    first.reset();
  });
  TFileLock second(db.string(), std::chrono::milliseconds(3000));
  replaceAndRelease.join();
  const int fd = open(db.c_str(), O_RDONLY);
  EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0) << "the lock is on the file now at the name";
  close(fd);
}

} // namespace
