// "Merge Hqc-files..." through ardolin-dump --merge: the merged document reads again through
// "Open file..." with every stem the inputs have, in file order, and the inputs stay as they were.
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

json RunTool(const std::string &arguments, int &rc) {
  return json::parse(testsupport::RunDumpTool(arguments, rc), nullptr, false);
}

// Stem number, species and log count of every stem of the first file of a dump.
std::vector<std::string> Stems(const json &doc) {
  std::vector<std::string> out;
  for (const json &s : doc["files"][0]["stm"])
    out.push_back(s["StmNo"].dump() + "/" + s["Spcs"].dump() + "/" + s["noLogs"].dump());
  return out;
}

struct Case {
  const char *name;
  fs::path source; // copied twice into a fresh folder and merged
};

TEST(MergeDump, TwoCopiesReadBackWithEveryStemOfBoth) {
  const fs::path fixtures = fs::path(ARDOLIN_FIXTURES_DIR) / ".." / ".." / "hqc" / "import" / "fixtures";
  std::vector<Case> cases = {
      {"hand-written 3.1", fixtures / "v31_three_measurers.hqc"},
      {"hand-written 2.1", fixtures / "v21_four_stems.hqc"},
  };
  if (!testsupport::SamplesDir().empty())
    cases.push_back({"2.1 sample", testsupport::SamplesDir() / "HQC_V0201_Vimek_ForesterH70.hqc"});
  for (const Case &c : cases) {
    testsupport::TempDir dir;
    const std::string bytes = testsupport::ReadFileBytes(c.source);
    const fs::path a = dir.path() / "a.hqc", b = dir.path() / "b.hqc";
    testsupport::WriteFileBytes(a, bytes);
    testsupport::WriteFileBytes(b, bytes);
    int rc = 0;
    const json single = RunTool("\"" + a.string() + "\"", rc);
    ASSERT_EQ(rc, 0) << c.name;
    const fs::path out = dir.path() / "merged.hqc";
    const json merged = RunTool("--merge \"" + out.string() + "\" \"" + a.string() + "\" \"" + b.string() + "\"", rc);
    ASSERT_EQ(rc, 0) << c.name << ": " << merged.dump();
    EXPECT_EQ(merged["merge"]["messages"].back(), "Sammanläggning ok!\nSammanlagd fil: " + (dir.path() / "HqcMerge_a.hqc").string())
        << c.name << ": the merge names the file it wrote beside the first input";
    std::vector<std::string> expected = Stems(single);
    ASSERT_FALSE(expected.empty()) << c.name;
    const std::vector<std::string> once = expected;
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(Stems(merged), expected) << c.name;
    EXPECT_FALSE(merged["files"][0]["CorruptFile"].get<bool>()) << c.name;
    EXPECT_EQ(testsupport::ReadFileBytes(a), bytes) << c.name;
    EXPECT_EQ(testsupport::ReadFileBytes(b), bytes) << c.name;
  }
}

// The tool moves only the file the merge wrote: after a failed merge a file of the merged file's
// name that was there before (a stale output) stays where it is, and the tool fails.
TEST(MergeDump, AFailedMergeFailsAndMovesNothing) {
  testsupport::TempDir dir;
  const fs::path a = dir.path() / "a.hqc", b = dir.path() / "b.hqc";
  testsupport::WriteFileBytes(a, "not a document");
  testsupport::WriteFileBytes(b, "not a document");
  const fs::path stale = dir.path() / "HqcMerge_a.hqc";
  testsupport::WriteFileBytes(stale, "an earlier merge");
  const fs::path out = dir.path() / "merged.hqc";
  int rc = 0;
  const json doc = RunTool("--merge \"" + out.string() + "\" \"" + a.string() + "\" \"" + b.string() + "\"", rc);
  EXPECT_NE(rc, 0) << doc.dump();
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(testsupport::ReadFileBytes(stale), "an earlier merge");
}

// A merged file that is read-only is refused, named with the reason; one whose name is as long as
// a name may be is written.
TEST(MergeDump, AReadOnlyMergedFileIsKeptAndALongNameIsWritten) {
  const fs::path source = fs::path(ARDOLIN_FIXTURES_DIR) / ".." / ".." / "hqc" / "import" / "fixtures" / "v21_four_stems.hqc";
  const std::string bytes = testsupport::ReadFileBytes(source);
  testsupport::TempDir dir;
  const fs::path a = dir.path() / "a.hqc", b = dir.path() / "b.hqc";
  testsupport::WriteFileBytes(a, bytes);
  testsupport::WriteFileBytes(b, bytes);
  const fs::path locked = dir.path() / "HqcMerge_a.hqc";
  testsupport::WriteFileBytes(locked, "keep me");
  fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const fs::path out = dir.path() / "merged.hqc";
  int rc = 0;
  const json refused = RunTool("--merge \"" + out.string() + "\" \"" + a.string() + "\" \"" + b.string() + "\"", rc);
  EXPECT_NE(rc, 0);
  EXPECT_NE(refused["merge"]["messages"].back().get<std::string>().find(locked.string() + ": filen är skrivskyddad"),
            std::string::npos)
      << refused.dump();
  EXPECT_EQ(testsupport::ReadFileBytes(locked), "keep me");

  // The merged file's name is "HqcMerge_" and the first name without ".hqc", then ".hqc": 255 bytes.
  const fs::path longA = dir.path() / (std::string(242, 'l') + ".hqc");
  testsupport::WriteFileBytes(longA, bytes);
  const json merged = RunTool("--merge \"" + out.string() + "\" \"" + longA.string() + "\" \"" + b.string() + "\"", rc);
  EXPECT_EQ(rc, 0) << merged.dump();
  EXPECT_EQ(merged["merge"]["messages"].back(),
            "Sammanläggning ok!\nSammanlagd fil: " + (dir.path() / ("HqcMerge_" + std::string(242, 'l') + ".hqc")).string());
  EXPECT_TRUE(fs::exists(out));
}

// The tool puts the merged file at the output name as the program replaces a file: an output that
// is one of the inputs (by its name or through a link) or that is read-only is refused before the
// merge, named, and kept; nothing else is written.
TEST(MergeDump, AnOutputThatIsAnInputOrReadOnlyIsRefusedAndKept) {
  const fs::path source = fs::path(ARDOLIN_FIXTURES_DIR) / ".." / ".." / "hqc" / "import" / "fixtures" / "v21_four_stems.hqc";
  const std::string bytes = testsupport::ReadFileBytes(source);
  struct Case {
    const char *name, *output, *expected;
  } cases[] = {
      {"the first input", "a.hqc", "the output is one of the files merged"},
      {"the second input", "b.hqc", "the output is one of the files merged"},
      {"a link to an input", "link.hqc", "the output is one of the files merged"},
      {"a read-only file", "locked.hqc", "the file is read-only and is not replaced"},
  };
  for (const Case &c : cases) {
    testsupport::TempDir dir;
    const fs::path a = dir.path() / "a.hqc", b = dir.path() / "b.hqc", locked = dir.path() / "locked.hqc";
    testsupport::WriteFileBytes(a, bytes);
    testsupport::WriteFileBytes(b, bytes);
    testsupport::WriteFileBytes(locked, "keep me");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_symlink("b.hqc", dir.path() / "link.hqc");
    const fs::path out = dir.path() / c.output;
    int rc = 0;
    const json doc = RunTool("--merge \"" + out.string() + "\" \"" + a.string() + "\" \"" + b.string() + "\"", rc);
    EXPECT_NE(rc, 0) << c.name;
    EXPECT_EQ(doc["merge"].value("error", "").rfind(out.string() + ": " + c.expected, 0), 0u) << c.name << ": " << doc.dump();
    EXPECT_EQ(testsupport::ReadFileBytes(a), bytes) << c.name;
    EXPECT_EQ(testsupport::ReadFileBytes(b), bytes) << c.name;
    EXPECT_EQ(testsupport::ReadFileBytes(locked), "keep me") << c.name;
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.hqc")) << c.name;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 4) << c.name << ": nothing written";
  }
}

} // namespace
