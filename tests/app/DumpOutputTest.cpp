// ardolin-dump --copy and --print: the copy or print command runs on the window after the files
// are opened, and the document tells what it left on the clipboard or where it printed.
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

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

TEST(DumpOutput, PrintGoesIntoThePdfFile) {
  testsupport::TempDir dir;
  const fs::path pdf = dir.path() / "results.pdf";
  int rc = 0;
  const json doc = json::parse(testsupport::RunDumpTool("--print PrintResult1 --pdf \"" + pdf.string() + "\" \"" + kFixture + "\"", rc));
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(doc.at("output").at("pdf"), pdf.string());
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(testsupport::ReadFileBytes(pdf).substr(0, 5), "%PDF-");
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
