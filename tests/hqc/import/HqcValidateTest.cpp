// Validation for the error memo: well-formedness, and the schema the document names when that
// schema lies next to it. A failed validation never stops the reading.
#include "HqcTestSupport.h"
#include "hqc/import/HqcValidate.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace fs = std::filesystem;
using hqctest::Fixture;
using hqctest::THqcOpen;

namespace {

// A schema that wants the root's messageType attribute, which the fixtures do not have.
const char *kSchema = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:fenwarde:stanford2010"
           elementFormDefault="qualified">
  <xs:element name="HarvestingQualityControl">
    <xs:complexType>
      <xs:sequence><xs:any processContents="skip" minOccurs="0" maxOccurs="unbounded"/></xs:sequence>
      <xs:attribute name="version" type="xs:string" use="required"/>
      <xs:attribute name="messageType" type="xs:string" use="%s"/>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

// Fills the template's one %s slot with the use of messageType. Required makes every fixture fail
// against this schema, since none carries the attribute, while optional lets them pass.
void WriteSchema(const fs::path &path, bool messageTypeRequired) {
  char text[1024];
  std::snprintf(text, sizeof text, kSchema, messageTypeRequired ? "required" : "optional");
  testsupport::WriteFileBytes(path, text);
}

// The fixture naming schema.xsd of its own folder.
fs::path WithSchemaLocation(const testsupport::TempDir &dir, const char *fixture, const char *version,
                            const char *schemaName = "schema.xsd") {
  // The copy is built from the fixture's own bytes, so it differs from the fixture only where the
  // first version declaration stood.
  std::string text = testsupport::ReadFileBytes(Fixture(fixture));
  // Each fixture declares either version 2.1 or 3.1. The one this check finds becomes the text to
  // replace, so a 3.1 fixture falls to the second choice.
  const std::string decl = text.find("version=\"2.1\"") != std::string::npos ? "version=\"2.1\"" : "version=\"3.1\"";
  // Swaps the declaration for the requested version plus a schemaLocation whose last path segment
  // is schemaName. The tests rely on that name being looked up beside the document, as schema.xsd
  // or strict.xsd in dir, while nowhere.xsd names no file there.
  text.replace(text.find(decl), decl.size(),
               std::string("version=\"") + version +
                   "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                   "xsi:schemaLocation=\"urn:fenwarde:stanford2010 http://example.invalid/schemas/" +
                   schemaName + "\"");
  // Prefixing the version keeps variants of one fixture apart in a shared dir, e.g.
  // 3.1_v31_three_measurers.hqc and 3.7_v31_three_measurers.hqc in the third test.
  const fs::path p = dir.path() / (std::string(version) + "_" + fixture);
  testsupport::WriteFileBytes(p, text);
  return p;
}

} // namespace

TEST(HqcValidate, WellFormednessAlone) {
  testsupport::TempDir dir;
  std::string message = "kept";
  // The scripted dialogs in scope take the box in place of a real one, so MessageTexts can be
  // checked without a THqcOpen.
  TScriptedDialogs dialogs;
  TDialogServiceScope scope(dialogs);
  // A well-formed file with no schema beside it validates true and leaves message untouched.
  EXPECT_TRUE(ValidateHqcFileV2(Fixture("v21_four_stems.hqc").string(), message));
  EXPECT_EQ(message, "kept");
  const fs::path broken = dir.path() / "broken.hqc";
  // Machine is opened but never closed, so the document is not well-formed.
  testsupport::WriteFileBytes(broken, "<HarvestingQualityControl><Machine></HarvestingQualityControl>");
  EXPECT_FALSE(ValidateHqcFileV3(broken.string(), message));
  // rfind with start 0 is a prefix test: the message begins with Invalid XML: and then carries the
  // parser's detail.
  EXPECT_EQ(message.rfind("Invalid XML: ", 0), 0u) << message;
  EXPECT_EQ(dialogs.MessageTexts(), (std::vector<std::string>{"Invalid XML!"}));
}

TEST(HqcValidate, TheLocalSchemaIsCheckedAndTheFileReadAllTheSame) {
  testsupport::TempDir dir;
  WriteSchema(dir.path() / "schema.xsd", true);
  const fs::path doc = WithSchemaLocation(dir, "v21_four_stems.hqc", "2.1");
  THqcOpen o;
  o.Open(doc);
  EXPECT_FALSE(o.File().CorruptFile);
  EXPECT_EQ(o.File().noStms, 2) << "read all the same";
  const auto &lines = o.MemoErrorLog.Lines();
  // Exactly two lines: the file's path, then the validation message naming the missing messageType
  // attribute.
  ASSERT_EQ(lines.size(), 2u) << o.MemoErrorLog.Text();
  EXPECT_EQ(lines[0], doc.string());
  EXPECT_EQ(lines[1].rfind("Invalid XML: ", 0), 0u);
  EXPECT_NE(lines[1].find("messageType"), std::string::npos) << lines[1];
  ASSERT_FALSE(o.dialogs.MessageTexts().empty());
  EXPECT_EQ(o.dialogs.MessageTexts()[0], "Invalid XML!");
}

TEST(HqcValidate, AMatchingSchemaAnAbsentOneAndVersion37PassQuietly) {
  testsupport::TempDir dir;
  WriteSchema(dir.path() / "schema.xsd", false);
  WriteSchema(dir.path() / "strict.xsd", true);
  const fs::path matching = WithSchemaLocation(dir, "v21_four_stems.hqc", "2.1");
  const fs::path absent = WithSchemaLocation(dir, "v31_three_measurers.hqc", "3.1", "nowhere.xsd");
  // 3.7 is read without validation, even against a schema it breaks.
  const fs::path v37 = WithSchemaLocation(dir, "v31_three_measurers.hqc", "3.7", "strict.xsd");
  THqcOpen o;
  o.Open(std::vector<std::string>{matching.string(), absent.string(), v37.string()});
  // The optional schema matches, nowhere.xsd is not found and 3.7 skips validation, so nothing
  // reaches the error memo.
  EXPECT_TRUE(o.MemoErrorLog.Lines().empty()) << o.MemoErrorLog.Text();
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(o.File(i).noStms, 2) << i;
  for (const std::string &m : o.dialogs.MessageTexts()) EXPECT_NE(m, "Invalid XML!");
}

// With a collector, the open command's, the box of a failed validation goes there with the file it
// concerns, like the reading's other warnings, and none is shown at once.
TEST(HqcValidate, TheBoxGoesToTheCollectorNamingTheFile) {
  testsupport::TempDir dir;
  WriteSchema(dir.path() / "schema.xsd", true);
  const fs::path v21 = WithSchemaLocation(dir, "v21_four_stems.hqc", "2.1");
  const fs::path v31 = WithSchemaLocation(dir, "v31_three_measurers.hqc", "3.1");
  THqcOpen o;
  std::vector<std::string> collected;
  o.Warn = [&](const std::string &text, const std::string &file) { collected.push_back(text + " " + file); };
  o.Open(std::vector<std::string>{v21.string(), v31.string()});
  EXPECT_EQ(o.File(1).noStms, 2) << "read all the same";
  // Each file's validation box comes first, and for the 3.1 file it precedes the reading's own
  // warning about bark latitude.
  EXPECT_EQ(collected, (std::vector<std::string>{"Invalid XML! " + v21.string(), "Invalid XML! " + v31.string(),
                                                 "ScotsPine bark latitude is missing " + v31.string()}));
  EXPECT_TRUE(o.dialogs.MessageTexts().empty());
}
