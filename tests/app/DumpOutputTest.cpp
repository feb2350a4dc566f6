// ardolin-dump --copy and --print: the copy or print command runs on the window after the files
// are opened, and the document tells what it left on the clipboard or where it printed.
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {


const std::string kFixture = (testsupport::FixturesDir() / "operators.ktr").string();

TEST(DumpOutput, CopyAddsTheClipboardText) {
  int rc = 0;
  const json doc = json::parse(testsupport::RunDumpTool("--copy MenuItem1 --grid grdKtrFile \"" + kFixture + "\"", rc));
  ASSERT_EQ(rc, 0);
  const json &out = doc.at("output");
  EXPECT_EQ(out.at("command"), "MenuItem1");
  EXPECT_TRUE(out.at("ran").get<bool>());
  const std::string text = out.at("text");
  // The file list's headers, a TAB before each; its file row; its empty last row.
  const std::string header = "\tNamn:\tMaskin (var3_t2):\tSparDatum (var12_1):\tObjekt (var21_t1):\tVO-Nr (var35_t2):"
                             "\tOrganisation:\r";
  EXPECT_EQ(text.substr(0, header.size()), header);
  const std::string fileRow = "\t" + kFixture + "\tHarv-O\t";
  EXPECT_EQ(text.substr(header.size(), fileRow.size()), fileRow);
  EXPECT_EQ(text.substr(text.size() - 7), "\t\t\t\t\t\t\r");

  // A chart copy leaves pictures, no text.
  const json chart = json::parse(testsupport::RunDumpTool("--copy CopyChartDiff \"" + kFixture + "\"", rc)).at("output");
  EXPECT_EQ(chart.at("text"), "");
  const std::vector<std::string> formats = chart.at("formats");
  EXPECT_NE(std::find(formats.begin(), formats.end(), "image/png"), formats.end());
  EXPECT_NE(std::find(formats.begin(), formats.end(), "image/svg+xml"), formats.end());
}

// The text of a PDF file as pdftotext reads it (poppler-utils is on the install list).
std::string PdfText(const fs::path &pdf) {
  const fs::path txt = fs::path(pdf).replace_extension(".txt");
  const std::string command = "pdftotext -layout \"" + pdf.string() + "\" \"" + txt.string() + "\"";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return fs::exists(txt) ? testsupport::ReadFileBytes(txt) : std::string();
}

// The printed line that holds `cells` in this order; empty when none does.
std::string LineWith(const std::string &text, const std::vector<std::string> &cells) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    std::size_t at = 0;
    bool all = true;
    for (const std::string &c : cells) {
      at = line.find(c, at);
      if (at == std::string::npos) {
        all = false;
        break;
      }
      at += c.size();
    }
    if (all) return line;
    start = end + 1;
  }
  return {};
}

// "Skriv ut resultat" after a report on totals.ktr (diameter): the dimension, the date line, the
// file row and every row of the totals grid with the values worked out in fixtures/EXPECTED.md.
TEST(DumpOutput, PrintedResultsHoldTheirRows) {
  testsupport::TempDir dir;
  const fs::path pdf = dir.path() / "results.pdf";
  const std::string totals = (testsupport::FixturesDir() / "totals.ktr").string();
  int rc = 0;
  const json doc = json::parse(testsupport::RunDumpTool(
      "--report --cmbDim=0 --print PrintResult1 --pdf \"" + pdf.string() + "\" \"" + totals + "\"", rc));
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(doc.at("output").at("pdf"), pdf.string());
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(testsupport::ReadFileBytes(pdf).substr(0, 5), "%PDF-");
  const std::string text = PdfText(pdf);
  const std::vector<std::vector<std::string>> rows = {
      {"Diameter"},
      {"Date: "},
      {"totals.ktr"},
      {"Total medeldifferens", "-0.22"},
      {"Total standardavv.", "7.60"},
      {"Inom +/-4 mm från differens noll", "87.50"},
      {"Inom +/-4 mm från bästa anpassning", "100.00"},
      {"Absolut ovalitet", "-", "mm (M2)"},
      {"Inom bästa +/-4 mm intervall", "100.00"},
      {"Gräns för bästa +/-4 mm intervall", "-2", "till", "6"},
  };
  std::size_t previous = 0;
  for (const std::vector<std::string> &row : rows) {
    const std::string line = LineWith(text, row);
    ASSERT_FALSE(line.empty()) << "no printed line holds " << row[0] << "\n" << text;
    const std::size_t at = text.find(line);
    EXPECT_GE(at, previous) << row[0] << " is printed out of order\n" << text;
    previous = at;
  }
}

// "Skriv ut data och resultat": the same head, then the data grid's headers with their characters
// 6 to 15 left out, the mean row and the data rows; stem 1's first point of totals.ktr is M1 322,
// M2 320, M3 321: differences 2, -1 and 1.
TEST(DumpOutput, PrintedDataHoldTheShortenedHeadersAndTheRows) {
  testsupport::TempDir dir;
  const fs::path pdf = dir.path() / "data.pdf";
  const std::string totals = (testsupport::FixturesDir() / "totals.ktr").string();
  int rc = 0;
  testsupport::RunDumpTool("--report --cmbDim=0 --print PrintDataResults1 --pdf \"" + pdf.string() + "\" \"" + totals +
                               "\"",
                           rc);
  ASSERT_EQ(rc, 0);
  const std::string text = PdfText(pdf);
  ASSERT_FALSE(LineWith(text, {"Total medeldifferens", "-0.22"}).empty()) << text;
  // A row of 56 columns wraps on the page: its cells are looked for in order, not on one line.
  const std::vector<std::string> cells = {"Total medeldifferens", "StmNr", "M1 (m", "M2 (f", "M3 (r", "M1-M2",
                                          "M2-M3", "M1-M3", "Trslg", "Stock", "Slump", "Statu", "Medel", "322",
                                          "320", "321", "2", "-1", "totals.ktr"};
  std::size_t at = 0;
  for (const std::string &c : cells) {
    const std::size_t found = text.find(c, at);
    ASSERT_NE(found, std::string::npos) << c << " is not printed after what comes before it\n" << text;
    at = found + c.size();
  }
  EXPECT_EQ(text.find("M1 (maskin)"), std::string::npos) << "headers are printed shortened";
}

// The tool's exit status as a shell tells it.
int ExitStatus(int rc) { return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1; }

// A printout on a full disk: a small file system of a child process's own, filled to the last
// block (mounting one needs the right to; without it the test is skipped). Over an earlier PDF
// and into a new file: the earlier file stays whole, no new or half file is left, the user is
// told that the printout was not written because the disk is full (and that the earlier file is
// unchanged, or that no file was written), and the tool fails.
TEST(DumpOutput, APrintoutOnAFullDiskLeavesTheEarlierFileAndFails) {
  const std::string totals = (testsupport::FixturesDir() / "totals.ktr").string();
  std::string folder;
  const std::optional<std::string> result = testsupport::OnSmallFileSystem(
      "2m",
      [&](const std::string &disk) {
        std::string told;
        const std::string earlier(12000, 'e');
        testsupport::WriteFileBytes(disk + "/old.pdf", earlier);
        // The rest of the disk taken, to the last block.
        const int fill = open((disk + "/fill").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::string block(4096, 'x');
        while (write(fill, block.data(), block.size()) > 0) {
        }
        while (write(fill, block.data(), 1) > 0) {
        }
        close(fill);
        for (const char *name : {"old.pdf", "new.pdf"}) {
          const std::string pdf = disk + "/" + name;
          int rc = 0;
          const json doc = json::parse(
              testsupport::RunDumpTool("--report --print PrintResult1 --pdf \"" + pdf + "\" \"" + totals + "\"", rc),
              nullptr, false);
          told += std::string(name) + " exit " + std::to_string(ExitStatus(rc));
          told += fs::exists(pdf) ? (testsupport::ReadFileBytes(pdf) == earlier ? " kept" : " changed") : " absent";
          told += doc.is_object() ? " " + doc.value("messages", json::array()).dump() : " no document";
          told += "\n";
        }
        for (const auto &entry : fs::directory_iterator(disk)) told += entry.path().filename().string() + " ";
        return told;
      },
      folder);
  if (!result) GTEST_SKIP() << "no right to mount a small file system";
  const std::string &told = *result;
  const std::string full = std::strerror(ENOSPC);
  const std::vector<std::string> lines = {
      "old.pdf exit 1 kept [\"" + folder + "/old.pdf: utskriften skrevs inte hel (" + full + "); filen är oförändrad\"]",
      "new.pdf exit 1 absent [\"" + folder + "/new.pdf: utskriften skrevs inte hel (" + full + "); ingen fil skrevs\"]"};
  std::string expected;
  for (const std::string &line : lines) expected += line + "\n";
  EXPECT_EQ(told.substr(0, expected.size()), expected) << told;
  // The folder holds the earlier file and the filler, nothing else (the listing's order is the system's).
  const std::string listing = told.substr(std::min(expected.size(), told.size()));
  EXPECT_TRUE(listing == "old.pdf fill " || listing == "fill old.pdf ") << listing;
}

// A printout or an Excel report the tool is asked to write over one of the files it opened, by
// its name or through a link, is refused, the file is as it was, and the tool fails.
TEST(DumpOutput, ATargetThatIsAFileOpenIsRefused) {
  testsupport::TempDir dir;
  const fs::path in = dir.path() / "in.ktr";
  fs::copy_file(testsupport::FixturesDir() / "totals.ktr", in);
  const std::string bytes = testsupport::ReadFileBytes(in);
  fs::create_symlink("in.ktr", dir.path() / "link.pdf");
  struct Case {
    const char *name;
    std::string options;
    std::string target;
  };
  const std::string link = (dir.path() / "link.pdf").string();
  const Case cases[] = {
      {"print over the file", "--report --print PrintResult1 --pdf \"" + in.string() + "\"", in.string()},
      {"print through a link", "--print PrintCharts --pdf \"" + link + "\"", link},
      {"Excel report", "--excel \"" + in.string() + "\"", in.string()},
      {"Excel report 2 through a link", "--excel2 \"" + link + "\"", link},
  };
  for (const Case &c : cases) {
    int rc = 0;
    const json doc = json::parse(testsupport::RunDumpTool(c.options + " \"" + in.string() + "\"", rc), nullptr, false);
    EXPECT_EQ(ExitStatus(rc), 1) << c.name;
    EXPECT_EQ(testsupport::ReadFileBytes(in), bytes) << c.name;
    EXPECT_TRUE(fs::is_symlink(link)) << c.name;
    ASSERT_TRUE(doc.is_object()) << c.name;
    // Told in the user's language (the tool's is Swedish), whichever writer refused.
    const std::string swedish = c.target + ": filen är en av de öppna filerna och skrivs inte över; inget skrevs";
    if (c.options.rfind("--excel", 0) == 0)
      EXPECT_EQ(doc.value("excelError", ""), swedish) << c.name;
    else
      EXPECT_EQ(doc.value("messages", json::array()), json::array({swedish})) << c.name;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 2) << "nothing left beside";
}

// A PDF named in bytes that are not UTF-8 ("Sjöberg" in Latin-1), in a folder so named or not, is
// written at that very name, with nothing left beside it.
TEST(DumpOutput, APdfNameThatIsNotUtf8IsKept) {
  testsupport::TempDir dir;
  const std::string latin1 = "Sj\xf6" "berg";
  for (const fs::path &folder : {dir.path(), dir.path() / latin1}) {
    fs::create_directories(folder);
    const fs::path pdf = folder / (latin1 + ".pdf");
    int rc = 0;
    testsupport::RunDumpTool("--print PrintResult1 --pdf \"" + pdf.string() + "\" \"" + kFixture + "\"", rc);
    EXPECT_EQ(ExitStatus(rc), 0) << folder;
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    names.erase(latin1); // the folder of the second case
    EXPECT_EQ(names, std::set<std::string>{latin1 + ".pdf"}) << folder;
    ASSERT_TRUE(fs::exists(pdf)) << folder;
    EXPECT_EQ(testsupport::ReadFileBytes(pdf).substr(0, 5), "%PDF-") << folder;
  }
}

// A print refused (a read-only PDF) fails the tool as a failed merge or Excel report does; a
// print written does not.
TEST(DumpOutput, ARefusedPrintFailsTheTool) {
  testsupport::TempDir dir;
  const fs::path pdf = dir.path() / "kept.pdf";
  testsupport::WriteFileBytes(pdf, "kept");
  fs::permissions(pdf, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  for (const char *command : {"PrintResult1", "PrintCharts", "PrintDataResults1"}) {
    int rc = 0;
    const json doc = json::parse(
        testsupport::RunDumpTool(std::string("--print ") + command + " --pdf \"" + pdf.string() + "\" \"" + kFixture + "\"", rc),
        nullptr, false);
    EXPECT_EQ(ExitStatus(rc), 1) << command;
    EXPECT_EQ(testsupport::ReadFileBytes(pdf), "kept") << command;
    ASSERT_TRUE(doc.is_object()) << command;
    EXPECT_EQ(doc.value("messages", json::array()).size(), 1u) << command;
  }
  int rc = 0;
  testsupport::RunDumpTool("--print PrintResult1 --pdf \"" + (dir.path() / "new.pdf").string() + "\" \"" + kFixture + "\"", rc);
  EXPECT_EQ(ExitStatus(rc), 0);
}

TEST(DumpOutput, WrongCombinationsAreRefused) {
  for (const char *args : {"--print PrintCharts", "--pdf x.pdf", "--copy CopyData --print PrintCharts --pdf x.pdf",
                           "--grid grdData --copy CopyData", "--copy"}) {
    int rc = 0;
    testsupport::RunDumpTool(std::string(args) + " \"" + kFixture + "\"", rc);
    EXPECT_NE(rc, 0) << args;
  }
  int rc = 0;
  const json doc = json::parse(testsupport::RunDumpTool("--copy Open1 \"" + kFixture + "\"", rc));
  EXPECT_EQ(doc.at("output").at("error"), "no copy or print command named Open1");
}

} // namespace
