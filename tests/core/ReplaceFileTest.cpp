// The one way files are replaced: whole or not at all, never over a file the user cannot write,
// with short temporary names, never through a link planted in a shared folder, and one writer at
// a time where a file is read, changed and written back.
#include "core/ReplaceFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// A relative link names its file from the link's own folder, not from where the program runs: the
// file it names is replaced (or made, when it is not there yet), the link stays as it was written,
// and no file is left anywhere else. The target is named by its full path and, in a child that
// runs in the link's folder, by the bare name.
TEST(ReplaceFile, ARelativeLinkReplacesTheFileItNamesFromItsOwnFolder) {
  struct Case {
    const char *name;
    bool chain;    // the link names a link in the other folder, which names the file in a third
    bool exists;   // the file named is there before
    bool bareName; // the target named "db.txt" from the link's folder
  } cases[] = {
      {"a link to a file", false, true, false},
      {"a link to a file, named from its folder", false, true, true},
      {"a link to a file not there yet", false, false, false},
      {"a link to a link, each relative to its own folder", true, true, false},
      {"a link to a link, named from the first link's folder", true, true, true},
  };
  for (const Case &c : cases) {
    testsupport::TempDir dir;
    for (const char *folder : {"mine", "other", "third"}) fs::create_directory(dir.path() / folder);
    const fs::path link = dir.path() / "mine" / "db.txt";
    const fs::path real = dir.path() / (c.chain ? "third" : "other") / "db.txt";
    fs::create_symlink("../other/db.txt", link);
    if (c.chain) fs::create_symlink("../third/db.txt", dir.path() / "other" / "db.txt");
    if (c.exists) WriteFileBytes(real, "old");
    if (c.bareName) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        int rc = chdir(link.parent_path().c_str()) == 0 ? 0 : 2;
        try {
          if (rc == 0) ReplaceFile("db.txt", "new");
        } catch (...) {
          rc = 3;
        }
        _exit(rc);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status)) << c.name;
      ASSERT_EQ(WEXITSTATUS(status), 0) << c.name << ": 2 no folder, 3 refused";
    } else {
      ReplaceFile(link.string(), "new");
    }
    EXPECT_TRUE(fs::is_symlink(link)) << c.name;
    EXPECT_EQ(fs::read_symlink(link), "../other/db.txt") << c.name;
    if (c.chain) {
      EXPECT_EQ(fs::read_symlink(dir.path() / "other" / "db.txt"), "../third/db.txt") << c.name;
    }
    EXPECT_EQ(ReadFileBytes(real), "new") << c.name;
    EXPECT_EQ(EntriesIn(dir.path() / "mine"), 1u) << c.name << ": the link alone";
    EXPECT_EQ(EntriesIn(dir.path() / "other"), 1u) << c.name;
    EXPECT_EQ(EntriesIn(dir.path() / "third"), c.chain ? 1u : 0u) << c.name;
    EXPECT_EQ(EntriesIn(dir.path()), 3u) << c.name;
  }
}

// In a folder that is sticky and that others may write, anyone may put a link under the name a
// writer is about to use; following it would replace a file its owner could not write. Such a
// link is followed only as the system follows links there: when it is the user's own or the
// folder owner's. Elsewhere a link is followed.
TEST(ReplaceFile, ALinkInASharedFolderIsFollowedOnlyWhereTheSystemWouldFollowIt) {
  if (geteuid() != 0) GTEST_SKIP() << "links of other users need root to make";
  constexpr uid_t kMe = 0, kOther = 65534, kFolderOwner = 1001;
  struct Case {
    const char *name;
    mode_t folderMode;
    uid_t folderOwner, linkOwner;
    bool followed;
  } cases[] = {
      {"another user's link in a shared folder", 01777, kMe, kOther, false},
      {"the user's own link in a shared folder", 01777, kFolderOwner, kMe, true},
      {"the folder owner's link in a shared folder", 01777, kFolderOwner, kFolderOwner, true},
      {"another user's link in a folder without the sticky bit", 0777, kMe, kOther, true},
      {"another user's link in a sticky folder only its group may write", 01775, kMe, kOther, true},
  };
  for (const Case &c : cases) {
    testsupport::TempDir dir;
    fs::create_directory(dir.path() / "home");
    const fs::path important = dir.path() / "home" / "important.txt";
    WriteFileBytes(important, "mine");
    const fs::path shared = dir.path() / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
    ASSERT_EQ(chmod(shared.c_str(), c.folderMode), 0);
    const fs::path link = shared / "HqcMerge_X.hqc";
    fs::create_symlink(important, link);
    ASSERT_EQ(lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
    try {
      ReplaceFile(link.string(), "merged");
      EXPECT_TRUE(c.followed) << c.name << ": followed";
      EXPECT_EQ(ReadFileBytes(important), c.followed ? "merged" : "mine") << c.name;
    } catch (const EReplaceFileError &e) {
      EXPECT_FALSE(c.followed) << c.name << ": " << e.what();
      EXPECT_EQ(e.Target(), link.string()) << c.name;
      EXPECT_EQ(std::string(e.what()),
                link.string() + ": the link " + link.string() + " -> " + important.string() +
                    " belongs to another user in a shared folder and is not followed; nothing was written")
          << c.name;
      EXPECT_EQ(e.Message(true), link.string() + ": länken " + link.string() + " -> " + important.string() +
                                     " tillhör en annan användare i en delad mapp och följs inte; inget skrevs")
          << c.name;
      EXPECT_EQ(ReadFileBytes(important), "mine") << c.name;
    }
    EXPECT_TRUE(fs::is_symlink(link)) << c.name << ": the link stays";
    EXPECT_EQ(EntriesIn(shared), 1u) << c.name;
    EXPECT_EQ(EntriesIn(dir.path() / "home"), 1u) << c.name << ": no temporary file is left";
  }

  // Each link of a chain is judged in its own folder: the user's own link that leads through
  // another user's link in a shared folder is refused at that link, and named.
  testsupport::TempDir dir;
  const fs::path important = dir.path() / "important.txt";
  WriteFileBytes(important, "mine");
  fs::create_directory(dir.path() / "shared");
  chmod((dir.path() / "shared").c_str(), 01777);
  const fs::path planted = dir.path() / "shared" / "planted";
  fs::create_symlink(important, planted);
  ASSERT_EQ(lchown(planted.c_str(), kOther, kOther), 0);
  const fs::path own = dir.path() / "out.txt";
  fs::create_symlink(planted, own);
  try {
    ReplaceFile(own.string(), "new");
    ADD_FAILURE() << "written through another user's link";
  } catch (const EReplaceFileError &e) {
    EXPECT_EQ(std::string(e.what()).rfind(own.string() + ": the link " + planted.string() + " -> ", 0), 0u)
        << e.what();
  }
  EXPECT_EQ(ReadFileBytes(important), "mine");
}

// Where a link is followed, a question about replacing it says where it points.
TEST(ReplaceFile, AQuestionAboutALinkSaysWhereItPoints) {
  testsupport::TempDir dir;
  const fs::path real = dir.path() / "real.txt";
  WriteFileBytes(real, "old");
  const fs::path link = dir.path() / "link.txt";
  fs::create_symlink("real.txt", link);
  EXPECT_EQ(LinkDestinationNote(link.string(), false), "\nIt is a link to: " + real.string());
  EXPECT_EQ(LinkDestinationNote(link.string(), true), "\nDet är en länk till: " + real.string());
  EXPECT_EQ(LinkDestinationNote(real.string(), false), "");
  EXPECT_EQ(LinkDestinationNote((dir.path() / "missing.txt").string(), false), "");
}

struct TOwner {
  uid_t uid;
  gid_t gid;
  mode_t mode;
  bool operator==(const TOwner &) const = default;
};

std::ostream &operator<<(std::ostream &out, const TOwner &o) {
  return out << o.uid << ":" << o.gid << " " << std::oct << o.mode << std::dec;
}

TOwner OwnerOf(const fs::path &p) {
  struct stat st {};
  lstat(p.c_str(), &st);
  return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

// A file shared through its group keeps its owner, group and mode when another member of the
// group replaces it, so its owner can still write it. Where the system does not let the user
// give the file away, the group is still kept when the user is a member of it, and where not even
// that is allowed the file is replaced all the same, the user's own.
TEST(ReplaceFile, KeepsTheOwnerAndGroupOfASharedFileWhereTheSystemAllows) {
  if (geteuid() != 0) GTEST_SKIP() << "files of other users need root to make";
  constexpr uid_t kOwner = 1001, kMember = 1002;
  constexpr gid_t kGroup = 1234;
  testsupport::TempDir dir;
  const fs::path shared = dir.path() / "db.txt";
  WriteFileBytes(shared, "old");
  ASSERT_EQ(chown(shared.c_str(), kOwner, kGroup), 0);
  ASSERT_EQ(chmod(shared.c_str(), 0664), 0);
  ReplaceFile(shared.string(), "new");
  EXPECT_EQ(ReadFileBytes(shared), "new");
  EXPECT_EQ(OwnerOf(shared), (TOwner{kOwner, kGroup, 0664})) << "replaced by the administrator";

  // Replaced by a user who is not the administrator, in a child process that becomes that user.
  struct Case {
    const char *name;
    bool member;          // the user is a member of the file's group
    mode_t fileMode;      // the file's mode, which lets the user write it
    mode_t folderMode;    // the folder's, owned by root and the file's group
    TOwner expected;
  } cases[] = {
      {"a member of the group", true, 0664, 0775, {kMember, kGroup, 0664}},
      {"a user outside the group", false, 0666, 0777, {kMember, kMember, 0666}},
  };
  for (const Case &c : cases) {
    testsupport::TempDir root;
    const fs::path folder = root.path() / "group";
    fs::create_directory(folder);
    ASSERT_EQ(chown(folder.c_str(), 0, kGroup), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
    const fs::path file = folder / "db.txt";
    WriteFileBytes(file, "old");
    ASSERT_EQ(chown(file.c_str(), kOwner, kGroup), 0);
    ASSERT_EQ(chmod(file.c_str(), c.fileMode), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const gid_t groups[] = {kGroup};
      if (setgroups(c.member ? 1 : 0, groups) != 0 || setresgid(kMember, kMember, kMember) != 0 ||
          setresuid(kMember, kMember, kMember) != 0)
        _exit(3);
      try {
        ReplaceFile(file.string(), "new");
        _exit(0);
      } catch (const EReplaceFileError &) {
        _exit(1);
      } catch (...) {
        _exit(2);
      }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << c.name;
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.name << ": 1 refused, 2 failed, 3 could not become the user";
    EXPECT_EQ(ReadFileBytes(file), "new") << c.name;
    EXPECT_EQ(OwnerOf(file), c.expected) << c.name;
    EXPECT_EQ(EntriesIn(folder), 1u) << c.name;
  }
}

// A file in a shared folder is created under a name no one can guess, and never through a link
// someone put there first.
// A target is refused when it is one of the files open as the system knows files, whatever its
// name; a copy of one, or a new file, is not.
TEST(ReplaceFile, ATargetThatIsOneOfTheFilesOpenIsRefused) {
  testsupport::TempDir dir;
  const fs::path in = dir.path() / "in.ktr", other = dir.path() / "other.ktr";
  testsupport::WriteFileBytes(in, "stems");
  testsupport::WriteFileBytes(other, "more stems");
  fs::create_symlink("in.ktr", dir.path() / "link");
  fs::create_hard_link(in, dir.path() / "hard");
  fs::copy_file(in, dir.path() / "copy");
  const std::vector<std::string> open = {other.string(), in.string()};
  struct Case {
    const char *name;
    fs::path target;
    bool refused;
  };
  const Case cases[] = {
      {"the file", in, true},
      {"another spelling", dir.path() / "." / "in.ktr", true},
      {"a link to it", dir.path() / "link", true},
      {"another hard link", dir.path() / "hard", true},
      {"a copy", dir.path() / "copy", false},
      {"a new file", dir.path() / "new", false},
  };
  for (const Case &c : cases) {
    std::string told;
    try {
      RefuseReplacingAnyOf(c.target.string(), open);
    } catch (const EReplaceFileError &e) {
      told = std::string(e.what()) + "\n" + e.Message(true);
    }
    EXPECT_EQ(told, c.refused ? c.target.string() +
                                    ": the file is one of the files open and is not written over; nothing was written\n" +
                                    c.target.string() + ": filen är en av de öppna filerna och skrivs inte över; inget skrevs"
                              : "")
        << c.name;
  }
}

// Two paths are one file by device and inode, or, for files not there yet, as they resolve; two
// paths that do not resolve at all name no file, so they are not one. The keys a caller keeps in
// a set tell the same.
TEST(ReplaceFile, SameFileTellsOneFileFromTwo) {
  testsupport::TempDir dir;
  const fs::path in = dir.path() / "in.ktr";
  testsupport::WriteFileBytes(in, "stems");
  testsupport::WriteFileBytes(dir.path() / "copy.ktr", "stems");
  fs::create_hard_link(in, dir.path() / "hard.ktr");
  fs::create_symlink("in.ktr", dir.path() / "link.ktr");
  const std::string tooLongA = (dir.path() / std::string(300, 'a') / "x").string();
  const std::string tooLongB = (dir.path() / std::string(300, 'b') / "y").string();
  struct Case {
    const char *name;
    std::string a, b;
    bool same;
  };
  const Case cases[] = {
      {"a file and another spelling of it", in.string(), (dir.path() / "." / "in.ktr").string(), true},
      {"a file and a hard link of it", in.string(), (dir.path() / "hard.ktr").string(), true},
      {"a file and a link to it", in.string(), (dir.path() / "link.ktr").string(), true},
      {"a file and a copy of it", in.string(), (dir.path() / "copy.ktr").string(), false},
      {"a file and a new file", in.string(), (dir.path() / "new").string(), false},
      {"a new file and another spelling of it", (dir.path() / "new").string(), (dir.path() / "x" / ".." / "new").string(),
       true},
      {"two new files", (dir.path() / "new").string(), (dir.path() / "other").string(), false},
      {"two names too long to resolve", tooLongA, tooLongB, false},
      {"a file and a name too long", in.string(), tooLongA, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(SameFile(c.a, c.b), c.same) << c.name;
    const std::string a = SameFileKey(c.a);
    EXPECT_EQ(!a.empty() && a == SameFileKey(c.b), c.same) << c.name;
  }
  EXPECT_EQ(SameFileKey(tooLongA), "") << "a name too long names no file";
  EXPECT_FALSE(SameFile(tooLongA, tooLongA)) << "not even when given twice";
}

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
