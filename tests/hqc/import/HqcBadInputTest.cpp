// Files the readers cannot read: each is reported once with its name and its problem, its entry
// is left empty and marked corrupt, and the next file of the same call is read.
#include "HqcTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
using hqctest::Fixture;
using hqctest::THqcOpen;

namespace {

// A copy of a fixture with texts replaced in turn.
fs::path Edited(const testsupport::TempDir &dir, const char *fixture,
                const std::vector<std::pair<std::string, std::string>> &edits, const std::string &name) {
  std::string text = testsupport::ReadFileBytes(Fixture(fixture));
  for (const auto &[from, to] : edits) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << name << ": no \"" << from << "\" in " << fixture;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  const fs::path path = dir.path() / name;
  testsupport::WriteFileBytes(path, text);
  return path;
}

// Opens the bad file and then a good one; checks the report and that the good one is read.
void ExpectReportedAndTheNextRead(const fs::path &bad, const std::string &problem) {
  THqcOpen o;
  o.Open(std::vector<std::string>{bad.string(), Fixture("v21_four_stems.hqc").string()});
  const std::string name = bad.filename().string();
  const TXXFileID &f = o.File(1);
  EXPECT_TRUE(f.CorruptFile) << name;
  EXPECT_EQ(f.FileName.str(), bad.string()) << name;
  EXPECT_TRUE(f.stm.empty()) << name << ": the entry is cleared";
  EXPECT_EQ(f.noStms, 0) << name;
  EXPECT_TRUE(o.ErrorLogHas("Problem med filen: " + bad.string())) << name;
  EXPECT_TRUE(o.ErrorLogHas(problem)) << name << ": wanted \"" << problem << "\" in\n" << o.MemoErrorLog.Text();
  const std::vector<std::string> boxes = o.dialogs.MessageTexts();
  ASSERT_EQ(boxes.size(), 1u) << name << ": one message for the file";
  EXPECT_EQ(boxes[0].rfind("Problem med filen: " + name + "\r\n\r\nProblem\r\n", 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].find(problem), std::string::npos) << boxes[0];
  for (char c : boxes[0])
    EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n') << name << ": a raw control byte";
  EXPECT_FALSE(o.File(2).CorruptFile) << name;
  EXPECT_EQ(o.File(2).noStms, 2) << name << ": the next file is read";
}

} // namespace

TEST(HqcBadInput, AValueThatDoesNotConvertEndsTheFileOnly) {
  testsupport::TempDir dir;
  struct Case {
    const char *name;
    std::vector<std::pair<std::string, std::string>> edits;
    const char *problem;
  } cases[] = {
      {"empty_key.hqc", {{"<VmfAge>80</VmfAge>", "<VmfAge></VmfAge>"}}, "Stem 1 of 4: VmfAge"},
      {"bad_start.hqc", {{"2023-05-02T08:00:00+02:00", "2023-04-31"}}, "StartDate"},
      {"no_object.hqc", {{"<ObjectDefinition>", "<Object>"}, {"</ObjectDefinition>", "</Object>"}}, "ObjectDefinition"},
      {"decimal_top.hqc", {{">251</LogDiameter>", ">251.5</LogDiameter>"}}, "251.5"},
      {"no_length.hqc", {{"<LogLength>368</LogLength>", ""}}, "LogLength"},
      {"negative_key.hqc", {{"<ProductKey>99</ProductKey>", "<ProductKey>-99</ProductKey>"}}, "ProductKey"},
      {"comma_latitude.hqc", {{"<Latitude>58.35</Latitude>", "<Latitude>58,35</Latitude>"}}, "Latitude"},
      {"bad_stem_key.hqc", {{"<StemKey>3000000000</StemKey>", "<StemKey>x1</StemKey>"}}, "Stem 1 of 4"},
  };
  for (const Case &c : cases) ExpectReportedAndTheNextRead(Edited(dir, "v21_four_stems.hqc", c.edits, c.name), c.problem);
}

// A whole number too large for its field is refused and quoted as the file has it: the document
// classes keep only its low 32 bits, so 1000000000000 would read as -727379968 and 4294967301 (and
// -4294967291) as 5.
TEST(HqcBadInput, ANumberTooLargeForItsFieldIsQuotedAsTheFileHasIt) {
  testsupport::TempDir dir;
  struct Field {
    const char *fixture, *name;
    std::string before, value, after; // the value as the fixture has it, and what surrounds it
  } fields[] = {
      {"v21_four_stems.hqc", "LogLength", "<LogLength>", "430", "</LogLength>"},
      {"v21_four_stems.hqc", "ProductKey", "<ProductKey>", "99", "</ProductKey>"},
      {"v21_four_stems.hqc", "LogKey", "<LogKey>", "1", "</LogKey>"},
      // The first stem's, not its definition's.
      {"v21_four_stems.hqc", "SpeciesGroupKey", "<StemKey>3000000000</StemKey>\n        <SpeciesGroupKey>", "1",
       "</SpeciesGroupKey>"},
      {"v21_four_stems.hqc", "OperatorKey", "<SpeciesGroupKey>1</SpeciesGroupKey>\n        <OperatorKey>", "5",
       "</OperatorKey>"},
      {"v21_four_stems.hqc", "RandomFrequency", "<RandomFrequency>", "50", "</RandomFrequency>"},
      // The calibrations are read after the stems, whose bark latitude this file warns of first.
      {"v31_three_measurers.hqc", "lengthCalibrationPosition", "<LengthCalibrationAdjustment lengthCalibrationPosition=\"",
       "100", "\""},
      {"v31_three_measurers.hqc", "lengthCalibrationPosition",
       "<LengthCalibrationAdjustmentButtLog lengthCalibrationPosition=\"", "50", "\""},
      {"v31_three_measurers.hqc", "diameterCalibrationPosition",
       "<DiameterCalibrationAdjustment diameterCalibrationPosition=\"", "100", "\""},
  };
  int n = 0;
  for (const Field &field : fields)
    for (const char *value : {"1000000000000", "4294967301", "-4294967291", "2147483648"}) {
      const std::string name = field.name + std::string("_") + std::to_string(++n) + ".hqc";
      const fs::path bad =
          Edited(dir, field.fixture, {{field.before + field.value + field.after, field.before + value + field.after}}, name);
      const std::string problem = std::string("Range check error: ") + field.name + " " + value + " is out of range";
      if (field.fixture == std::string("v21_four_stems.hqc")) {
        ExpectReportedAndTheNextRead(bad, problem);
        continue;
      }
      THqcOpen o;
      o.Open(bad);
      EXPECT_TRUE(o.File().CorruptFile) << name;
      EXPECT_TRUE(o.ErrorLogHas("Problem med filen: " + bad.string())) << name;
      EXPECT_TRUE(o.ErrorLogHas(problem)) << name << ": wanted \"" << problem << "\" in\n" << o.MemoErrorLog.Text();
      const std::vector<std::string> boxes = o.dialogs.MessageTexts();
      ASSERT_FALSE(boxes.empty()) << name;
      EXPECT_EQ(boxes.back().rfind("Problem med filen: " + name + "\r\n\r\nProblem\r\n", 0), 0u) << boxes.back();
      EXPECT_NE(boxes.back().find(problem), std::string::npos) << boxes.back();
    }
}

// The largest number a field holds is read as it stands.
TEST(HqcBadInput, TheLargestNumberAFieldHoldsIsRead) {
  testsupport::TempDir dir;
  const std::string most = "2147483647";
  struct Case {
    const char *name, *from;
    std::string to;
    std::function<Integer(const THqcOpen &)> read;
  } cases[] = {
      // The fourth stem's only log, read into the second admitted stem: nothing is added to it.
      {"LogLength", "<LogLength>402</LogLength>", "<LogLength>" + most + "</LogLength>",
       [](const THqcOpen &o) { return o.Log(1, 0).MchTopPos; }},
      {"LogKey", "<LogKey>1</LogKey>", "<LogKey>" + most + "</LogKey>",
       [](const THqcOpen &o) { return o.Log(0, 0).LogID; }},
      {"RandomFrequency", "<RandomFrequency>50</RandomFrequency>", "<RandomFrequency>" + most + "</RandomFrequency>",
       [](const THqcOpen &o) { return o.Stem(0).RandInt; }},
  };
  for (const Case &c : cases) {
    THqcOpen o;
    o.Open(Edited(dir, "v21_four_stems.hqc", {{c.from, c.to}}, std::string(c.name) + ".hqc"));
    ASSERT_FALSE(o.File().CorruptFile) << c.name << ": " << o.MemoErrorLog.Text();
    EXPECT_EQ(c.read(o), 2147483647) << c.name;
  }
}

TEST(HqcBadInput, FilesThatAreNoHqcDocument) {
  testsupport::TempDir dir;
  const std::string good = testsupport::ReadFileBytes(Fixture("v21_four_stems.hqc"));
  struct Case {
    const char *name;
    std::string bytes;
    const char *problem;
  } cases[] = {
      {"empty.hqc", "", "The file is empty"},
      {"text.hqc", "StanForD\n", "Start tag expected"},
      {"truncated.hqc", good.substr(0, good.size() / 2), "Line"},
      {"latin1.hqc", testsupport::ReadFileBytes(Edited(dir, "v21_four_stems.hqc", {{"Norra", "N\xF6rra"}}, "tmp1")),
       "UTF-8"},
      {"control.hqc", testsupport::ReadFileBytes(Edited(dir, "v21_four_stems.hqc", {{"Norra", "No\x01rra"}}, "tmp2")),
       "invalid"},
      {"namespace.hqc", testsupport::ReadFileBytes(Edited(dir, "v21_four_stems.hqc",
                                                          {{"urn:fenwarde:stanford2010", "urn:other"}}, "tmp3")),
       "urn:other"},
      {"version.hqc", testsupport::ReadFileBytes(Edited(dir, "v21_four_stems.hqc", {{"version=\"2.1\"", "version=\"4.0\""}}, "tmp4")),
       "Version not supported!"},
      // An entity would read as an empty text ("Site &co;" as "Site "): a DTD is refused.
      {"dtd.hqc", testsupport::ReadFileBytes(Edited(dir, "v21_four_stems.hqc",
                                                    {{"<HarvestingQualityControl ",
                                                      "<!DOCTYPE HarvestingQualityControl [<!ENTITY co \"AB\">]>\n"
                                                      "<HarvestingQualityControl "},
                                                     {"Site A", "Site &co;"}},
                                                    "tmp5")),
       "DTD"},
      {"external_dtd.hqc", testsupport::ReadFileBytes(Edited(dir, "v21_four_stems.hqc",
                                                             {{"<HarvestingQualityControl ",
                                                               "<!DOCTYPE HarvestingQualityControl SYSTEM \"x.dtd\">\n"
                                                               "<HarvestingQualityControl "}},
                                                             "tmp6")),
       "DTD"},
  };
  for (const Case &c : cases) {
    const fs::path p = dir.path() / c.name;
    testsupport::WriteFileBytes(p, c.bytes);
    ExpectReportedAndTheNextRead(p, c.problem);
  }
}

TEST(HqcBadInput, OnlyARegularFileOfASaneSizeIsRead) {
  testsupport::TempDir dir;
  const fs::path folder = dir.path() / "folder.hqc";
  fs::create_directory(folder);
  ExpectReportedAndTheNextRead(folder, "is not a file");
  // A named pipe would block a reader that opened it.
  const fs::path pipe = dir.path() / "pipe.hqc";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  ExpectReportedAndTheNextRead(pipe, "is not a file");
  // Refused from its size, before a byte is read (the file is sparse).
  const fs::path big = dir.path() / "big.hqc";
  testsupport::WriteFileBytes(big, "<");
  fs::resize_file(big, 300ull * 1024 * 1024);
  ExpectReportedAndTheNextRead(big, "The file is too large");
  ExpectReportedAndTheNextRead(dir.path() / "gone.hqc", "Cannot open file");
}

TEST(HqcBadInput, TheRootsVersionAttributePicksTheReader) {
  testsupport::TempDir dir;
  // A 3.1 document that mentions version="2.0" before its root is read as 3.1: the node after
  // the stem's extension wins Vmf2XBarkDbh (12), as only the 3.x reader has it.
  const fs::path p = Edited(dir, "v31_three_measurers.hqc",
                            {{"<HarvestingQualityControl ", "<!-- converted from version=\"2.0\" -->\n<HarvestingQualityControl "}},
                            "mentions20.hqc");
  THqcOpen o;
  o.Open(p);
  ASSERT_FALSE(o.File().CorruptFile) << o.MemoErrorLog.Text();
  EXPECT_EQ(o.Stem(0).DblBarkBH, 12);
  EXPECT_EQ(o.sgLengthCalibration.Cell(0, 1), "2024-01-02");
}

// The program's own words on a document of another kind follow the window's language; the
// names from the file stay as they are.
TEST(HqcBadInput, ADocumentOfAnotherKindIsToldInTheWindowsLanguage) {
  testsupport::TempDir dir;
  const fs::path p = Edited(dir, "v21_four_stems.hqc", {{"urn:fenwarde:stanford2010", "urn:other"}}, "namespace.hqc");
  for (const bool swedish : {true, false}) {
    THqcOpen o(swedish);
    o.Open(p);
    const std::vector<std::string> boxes = o.dialogs.MessageTexts();
    ASSERT_EQ(boxes.size(), 1u);
    const std::string said = swedish ? "dokumentet är inget HQC-dokument" : "the document is not a harvesting quality";
    const std::string other = swedish ? "the document is not" : "dokumentet är inget";
    EXPECT_NE(boxes[0].find(said), std::string::npos) << boxes[0];
    EXPECT_EQ(boxes[0].find(other), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("\"urn:other\""), std::string::npos) << boxes[0];
  }
}
