// ardolin-dump --copy and --print: the copy or print command runs on the window after the files
// are opened, and the document tells what it left on the clipboard or where it printed.
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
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
