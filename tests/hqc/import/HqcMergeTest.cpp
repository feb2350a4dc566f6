// Tests of the merge of HQC documents.
#include "hqc/import/HqcMerge.h"
#include "hqc/import/HqcMergeCommand.h"
#include "support/RecordedProgress.h"
#include "support/TestSupport.h"
#include "ui/DialogService.h"
#include "ui/Progress.h"

#include "HarvestingQualityControl_V2p1_no_documentation.h"
#include "HarvestingQualityControl_V3p1.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace xmlbind;

namespace {

// Reads the file as raw bytes so tests can compare inputs and outputs byte for byte; a file that
// cannot be opened gives an empty string, because no characters reach the string stream.
std::string ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Wraps the given XML in a declaration and a root element with the namespace and a version
// attribute. The version is what decides the generation: a file made with "3.1" is left out of a
// 2.1 merge, as the test at the left-out files shows.
std::string Root(const std::string &version, const std::string &inner) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<HarvestingQualityControl xmlns=\"urn:fenwarde:stanford2010\" version=\"" +
         version + "\">" + inner + "</HarvestingQualityControl>\n";
}
// The key is written with std::to_string, so these helpers never produce keys such as "07"; the
// whole-number key test builds its own elements for that.
std::string Species(int key, const std::string &name) {
  return "<SpeciesGroupDefinition><SpeciesGroupKey>" + std::to_string(key) + "</SpeciesGroupKey><SpeciesGroupName>" +
         name + "</SpeciesGroupName></SpeciesGroupDefinition>";
}
// The product name sits one level down, inside ClassifiedProductDefinition, so Values with
// ProductName as the child would not find it; tests compare products by ProductKey instead.
std::string Product(int key, const std::string &name) {
  return "<ProductDefinition><ProductKey>" + std::to_string(key) +
         "</ProductKey><ClassifiedProductDefinition><ProductName>" + name +
         "</ProductName></ClassifiedProductDefinition></ProductDefinition>";
}
// ObjectUserID is what decides whether a file belongs to the first file's object; the key alone
// does not, as the left-out test shows with key 8 and user id "X".
std::string Object(int key, const std::string &userId) {
  return "<ObjectDefinition><ObjectKey>" + std::to_string(key) + "</ObjectKey><ObjectUserID>" + userId +
         "</ObjectUserID></ObjectDefinition>";
}
// Only the time stamp is filled in, so two settings made with the same text are equal field for
// field and are kept once.
std::string Setting(const std::string &when) {
  return "<ControlStemSettings><RandomSettingDateTime>" + when + "</RandomSettingDateTime></ControlStemSettings>";
}
// StemNumber is the tag the tests read back to see which stems were kept and in what order.
std::string Stem(int key, const std::string &tag) {
  return "<Stem><StemKey>" + std::to_string(key) + "</StemKey><StemNumber>" + tag + "</StemNumber></Stem>";
}

// A 3.x document: species groups under Machine, before the control values.
std::string Doc3(const std::string &species, const std::string &values) {
  // Species groups go between MachineKey and ControlValues, the place where a 3.x merge keeps
  // them, as checked through MachineChildren.
  return Root("3.1", "<Machine><MachineKey>M</MachineKey>" + species + "<ControlValues>" + values +
                         "</ControlValues></Machine>");
}
// A 2.x document: all five lists in the control values.
std::string Doc2(const std::string &values) {
  // Everything, species groups included, goes inside ControlValues; there is no species argument
  // as in Doc3.
  return Root("2.1", "<Machine><MachineKey>M</MachineKey><ControlValues>" + values + "</ControlValues></Machine>");
}

// The texts of one child of each element of a tag, in document order, anywhere under node.
void Collect(const Ref<IXMLNode> &node, const std::string &tag, const std::string &child,
             std::vector<std::string> &out) {
  // Searching stops at a matching element, so elements with the same tag nested inside a match are
  // not collected. A match without the child adds "" rather than being skipped, so positions stay
  // aligned: the stem with no StemNumber shows up as "" in the check test.
  Ref<IXMLNodeList> list = node->ChildNodes();
  for (std::int32_t i = 0; i < list->Count(); ++i) {
    Ref<IXMLNode> c = list->Nodes(i);
    // Text, comment and other non-element nodes have no children worth searching and no tag to
    // match.
    if (c->NodeType() != TNodeType::Element) continue;
    if (c->LocalName() == tag) {
      auto v = c->ChildValue(child);
      out.push_back(v ? *v : "");
    } else {
      // Only non-matching elements are descended into; this is what makes the Machine tag with the
      // MachineUserID child give one value per Machine rather than also finding children deeper
      // down.
      Collect(c, tag, child, out);
    }
  }
}
std::vector<std::string> Values(const std::string &file, const std::string &tag, const std::string &child) {
  // Each call loads the file anew from disk, so the assertions see exactly what the merge wrote
  // and not any in-memory document.
  Ref<IXMLDocument> doc = TXMLDocument::LoadFromFile(file);
  std::vector<std::string> out;
  Collect(doc->DocumentElement(), tag, child, out);
  return out;
}
// Tag names of the element children of Machine, in order.
std::vector<std::string> MachineChildren(const std::string &file) {
  // FindNode takes the first Machine among the root's children; the names are kept in document
  // order without filtering by node type.
  Ref<IXMLDocument> doc = TXMLDocument::LoadFromFile(file);
  Ref<IXMLNode> machine = doc->DocumentElement()->ChildNodes()->FindNode("Machine");
  std::vector<std::string> out;
  Ref<IXMLNodeList> l = machine->ChildNodes();
  for (std::int32_t i = 0; i < l->Count(); ++i) out.push_back(l->Nodes(i)->LocalName());
  return out;
}

// Each test gets its own temporary folder, so output names such as HqcMerge_a.hqc never collide
// across tests, and Files can prove that nothing extra was left behind.
class HqcMergeTest : public ::testing::Test {
protected:
  // Returns the full path, which is the same string the merge is given and later reports back in
  // LeftOut, Repeated and error texts.
  std::string Write(const std::string &name, const std::string &text) {
    const std::string p = (dir_.path() / name).string();
    testsupport::WriteFileBytes(p, text);
    return p;
  }
  // Builds a path in the folder without writing anything, used for the expected output name.
  std::string Path(const std::string &name) const { return (dir_.path() / name).string(); }
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    // directory_iterator gives no fixed order, so the names are sorted to make the comparison
    // stable.
    for (const auto &e : std::filesystem::directory_iterator(dir_.path())) out.push_back(e.path().filename().string());
    // The sort is by character code, so "HqcMerge_..." ('H' is 72) comes before the lowercase
    // input names ('a' is 97); that is why the output is first in every expected list.
    std::sort(out.begin(), out.end());
    return out;
  }
  testsupport::TempDir dir_;
};

// The name keeps the first file's folder, prefixes HqcMerge_, cuts the last four characters
// whatever they are and appends ".hqc". For "/data/x.hqccm", cutting "qccm" leaves "x.h", giving
// "HqcMerge_x.h.hqc"; for "/data/abchqc" cutting "chqc" leaves "ab"; for "/data/.hqc" nothing is
// left, giving "HqcMerge_.hqc".
TEST(HqcMergeOutputName, FolderPrefixAndLastFourCharactersCut) {
  struct Case {
    const char *name, *first, *expected;
  } cases[] = {
      {"plain .hqc", "/data/a1.hqc", "/data/HqcMerge_a1.hqc"},
      {"no dot before hqc", "/data/abchqc", "/data/HqcMerge_ab.hqc"},
      {"longer extension keeps part of it", "/data/x.hqccm", "/data/HqcMerge_x.h.hqc"},
      {"name of four characters", "/data/.hqc", "/data/HqcMerge_.hqc"},
  };
  // The case name is streamed so that a failure says which of the four cases broke.
  for (const Case &c : cases) EXPECT_EQ(HqcMergeOutputName(c.first), c.expected) << c.name;
}

TEST_F(HqcMergeTest, Version3ListsMergedOnceEachSpeciesGroupsReversedAtTheirPlace) {
  // The first file has species key 2 named "B1" and product key 2 named "P2a"; the second file
  // repeats both keys with other names, so the kept names show which file wins for each list.
  const std::string a = Write("a1.hqc", Doc3(Species(1, "A") + Species(2, "B1"),
                                             Product(1, "P1") + Product(2, "P2a") + Object(10, "OBJ") +
                                                 Setting("2020-01-01T10:00:00") + Stem(1, "s1") + Stem(2, "s2")));
  // Besides the repeated keys, this file repeats object 10 and the first setting exactly, and
  // reuses stem key 1 with another number, to show that stems alone are never deduplicated.
  const std::string b = Write("b.hqc", Doc3(Species(3, "C") + Species(2, "B2"),
                                            Product(2, "P2b") + Product(3, "P3") + Object(10, "OBJ") +
                                                Setting("2020-01-01T10:00:00") + Setting("2020-02-01T10:00:00") +
                                                Stem(1, "s1b") + Stem(3, "s3")));
  // Taken before the merge so the end of the test can prove that neither input was rewritten.
  const std::string aBefore = ReadBytes(a), bBefore = ReadBytes(b);
  THqcMergeReport report;
  // The report is filled only when a pointer is given; other tests pass nullptr or nothing at all.
  ASSERT_TRUE(MergeHqcFilesV3p1({a, b}, &report));
  EXPECT_TRUE(report.LeftOut.empty());
  // The output is named after the first file in the list, a1.hqc, and lives in its folder.
  const std::string out = Path("HqcMerge_a1.hqc");
  EXPECT_EQ(report.OutputName, out);

  // Taken A, B1, C, B2; each inserted before the earlier ones: B2, C, B1, A; then the first of
  // each key stays.
  EXPECT_EQ(Values(out, "SpeciesGroupDefinition", "SpeciesGroupName"), (std::vector<std::string>{"B2", "C", "A"}));
  // The three kept groups stay together at the place they had in the first file, between
  // MachineKey and ControlValues, rather than being moved into the control values.
  EXPECT_EQ(MachineChildren(out), (std::vector<std::string>{"MachineKey", "SpeciesGroupDefinition",
                                                            "SpeciesGroupDefinition", "SpeciesGroupDefinition",
                                                            "ControlValues"}));
  // Key 2 is kept once, and it is the first file's (P2a) that stays; key 3 comes only from the
  // second file.
  EXPECT_EQ(Values(out, "ProductDefinition", "ProductKey"), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Values(out, "ObjectDefinition", "ObjectKey"), (std::vector<std::string>{"10"}));
  // The 2020-01-01 setting appears in both files with equal fields, so it is kept once; the
  // February one is new.
  EXPECT_EQ(Values(out, "ControlStemSettings", "RandomSettingDateTime"),
            (std::vector<std::string>{"2020-01-01T10:00:00", "2020-02-01T10:00:00"}));
  // Stems are never removed, even with equal keys.
  EXPECT_EQ(Values(out, "Stem", "StemNumber"), (std::vector<std::string>{"s1", "s2", "s1b", "s3"}));

  // The result loads through the model of its version, with the schema location of 3.1.
  auto root = HarvestingQualityControl_V3p1::LoadHarvestingQualityControlV3p1(out);
  // The inputs carry no schema location; the merge writes the one of the version it was run for,
  // here the 3.1 schema file.
  EXPECT_EQ(root->GetAttribute("xsi:schemaLocation").value_or(""),
            "urn:fenwarde:stanford2010 HarvestingQualityControl_V3p1.xsd");
  EXPECT_EQ(root->GetAttribute("xmlns").value_or(""), "urn:fenwarde:stanford2010");
  // The sfd prefix is also bound to the same namespace URI as the default namespace.
  EXPECT_EQ(root->GetAttribute("xmlns:sfd").value_or(""), "urn:fenwarde:stanford2010");
  EXPECT_EQ(root->GetAttribute("xmlns:xsi").value_or(""), "http://www.w3.org/2001/XMLSchema-instance");
  EXPECT_EQ(root->Machine()->Count(), 1);
  // The model sees the same four stems that Values read, so the output is valid for the typed
  // reader and not only as plain XML.
  EXPECT_EQ(root->Machine()->Items(0)->ControlValues()->Stem()->Count(), 4);

  // The inputs are untouched, and no temporary file is left.
  EXPECT_EQ(ReadBytes(a), aBefore);
  EXPECT_EQ(ReadBytes(b), bBefore);
  // Exactly three names: no staging or temporary file remains beside the output.
  EXPECT_EQ(Files(), (std::vector<std::string>{"HqcMerge_a1.hqc", "a1.hqc", "b.hqc"}));
}

TEST_F(HqcMergeTest, Version2AllListsAppendedInFileOrder) {
  // Species key 2 appears in both files with different names (B1, B2), and product key 5 likewise
  // (P5, P5b), to show which one survives in a 2.x merge.
  const std::string a = Write("a.hqc", Doc2(Species(1, "A") + Species(2, "B1") + Product(5, "P5") + Object(7, "X") +
                                            Setting("s") + Stem(1, "s1")));
  const std::string b = Write("b.hqc", Doc2(Species(2, "B2") + Species(3, "C") + Product(5, "P5b") +
                                            Product(6, "P6") + Object(7, "X") + Setting("s") + Stem(9, "s9")));
  THqcMergeReport report;
  ASSERT_TRUE(MergeHqcFilesV2p1({a, b}, &report));
  const std::string out = Path("HqcMerge_a.hqc");
  // Unlike 3.x, lists are appended in file order and the first of each key stays, so the order is
  // A, B1, C and B2 is dropped.
  EXPECT_EQ(Values(out, "SpeciesGroupDefinition", "SpeciesGroupName"), (std::vector<std::string>{"A", "B1", "C"}));
  EXPECT_EQ(Values(out, "ProductDefinition", "ProductKey"), (std::vector<std::string>{"5", "6"}));
  EXPECT_EQ(Values(out, "ObjectDefinition", "ObjectKey"), (std::vector<std::string>{"7"}));
  // Both files have a setting made only of the time stamp "s", equal field for field, so it is
  // kept once.
  EXPECT_EQ(Values(out, "ControlStemSettings", "RandomSettingDateTime"), (std::vector<std::string>{"s"}));
  EXPECT_EQ(Values(out, "Stem", "StemNumber"), (std::vector<std::string>{"s1", "s9"}));
  auto root = HarvestingQualityControl_V2p1_no_documentation::LoadHarvestingQualityControlV2p1(out);
  // The 2.x output names the 2.1 schema file in its schema location.
  EXPECT_EQ(root->GetAttribute("xsi:schemaLocation").value_or(""),
            "urn:fenwarde:stanford2010 HarvestingQualityControl_V2p1.xsd");
  // In 2.x the species groups are read through ControlValues, where Doc2 placed them.
  EXPECT_EQ(root->Machine()->Items(0)->ControlValues()->SpeciesGroupDefinition()->Count(), 3);
}

// The merged file is the first file with the lists of all: its machine header (who made it, with
// what program) is the first file's, whatever the other files' headers say.
TEST_F(HqcMergeTest, TheFirstFilesHeaderStays) {
  // Builds a header that differs between the files only in user id and application version, so the
  // output shows whose header was kept.
  const auto header = [](const std::string &user, const std::string &version) {
    return "<MachineKey>M</MachineKey><MachineUserID>" + user + "</MachineUserID><MachineApplicationVersion>" +
           version + "</MachineApplicationVersion>";
  };
  const auto doc3 = [&](const std::string &user, const std::string &version, const std::string &values) {
    return Root("3.1", "<Machine>" + header(user, version) + Species(1, "A") + "<ControlValues>" + values +
                           "</ControlValues></Machine>");
  };
  const auto doc2 = [&](const std::string &user, const std::string &version, const std::string &values) {
    return Root("2.1", "<Machine>" + header(user, version) + "<ControlValues>" + values + "</ControlValues></Machine>");
  };
  // The same check runs for both generations; SCOPED_TRACE marks each failure with the generation
  // that produced it.
  for (const int generation : {2, 3}) {
    SCOPED_TRACE(generation);
    const auto doc = [&](const std::string &user, const std::string &version, const std::string &values) {
      return generation == 2 ? doc2(user, version, values) : doc3(user, version, values);
    };
    // Both files share object key 7 and user id "X", so neither is left out and any header
    // difference comes only from H1/H2 and the version text.
    const std::string a = Write("a.hqc", doc("H1", "App 1.0", Object(7, "X") + Stem(1, "s1")));
    const std::string b = Write("b.hqc", doc("H2", "App 2.5", Object(7, "X") + Stem(2, "s2")));
    THqcMergeReport report;
    ASSERT_TRUE(generation == 2 ? MergeHqcFilesV2p1({a, b}, &report) : MergeHqcFilesV3p1({a, b}, &report));
    ASSERT_TRUE(report.LeftOut.empty());
    const std::string out = Path("HqcMerge_a.hqc");
    EXPECT_EQ(Values(out, "Stem", "StemNumber"), (std::vector<std::string>{"s1", "s2"}));
    // Collect stops at each Machine and reads its MachineUserID, so the single "H1" proves that
    // there is one Machine and that it has the first file's header.
    EXPECT_EQ(Values(out, "Machine", "MachineUserID"), std::vector<std::string>{"H1"});
    EXPECT_EQ(Values(out, "Machine", "MachineApplicationVersion"), std::vector<std::string>{"App 1.0"});
    // The output is removed so the second generation's run starts with a folder like the first's.
    std::filesystem::remove(out);
  }
}

// Machines write one setting per species group under one time stamp: those are different
// settings and all stay; a setting repeated field for field (the same file merged with itself, or
// an export that overlaps another) stays once.
TEST_F(HqcMergeTest, ControlStemSettingsOfOneTimeStampAreKeptPerSpeciesGroup) {
  // The three fields are what decides equality: two settings with the same time stamp and species
  // group still differ when their frequencies differ.
  const auto setting = [](const std::string &when, const std::string &group, const std::string &frequency) {
    return "<ControlStemSettings><RandomFrequency>" + frequency + "</RandomFrequency><RandomSettingDateTime>" + when +
           "</RandomSettingDateTime><SpeciesGroupUserID>" + group + "</SpeciesGroupUserID></ControlStemSettings>";
  };
  // Time stamps with fractional seconds and a UTC offset, as machines write them; they are
  // compared as text.
  const std::string t1 = "2017-07-05T21:32:46.2728807+02:00", t2 = "2017-07-05T23:12:57.5008026+02:00";
  // Three settings share t1 but differ in species group; t2 has one. All four must survive, even
  // when a single file is merged.
  const std::string a = Write("a.hqc", Doc2(Object(7, "X") + setting(t1, "SE1_Tall", "50") +
                                            setting(t1, "SE1_Gran", "50") + setting(t1, "SE1_Björk", "50") +
                                            setting(t2, "SE1_Gran", "40") + Stem(1, "s1")));
  // The second file repeats two of the first one's settings and adds one of the same time and
  // species group whose frequency differs.
  const std::string b = Write("b.hqc", Doc2(Object(7, "X") + setting(t1, "SE1_Gran", "50") +
                                            setting(t2, "SE1_Gran", "40") + setting(t2, "SE1_Gran", "30") +
                                            Stem(2, "s2")));
  // Merging one file with no report still writes the output; all four settings stay, so one time
  // stamp does not collapse its species groups.
  ASSERT_TRUE(MergeHqcFilesV2p1({a}, nullptr));
  EXPECT_EQ(Values(Path("HqcMerge_a.hqc"), "ControlStemSettings", "SpeciesGroupUserID"),
            (std::vector<std::string>{"SE1_Tall", "SE1_Gran", "SE1_Björk", "SE1_Gran"}));

  // The earlier output is overwritten without a question; the question belongs to the command, not
  // to the merge functions. Of the second file's three settings, the first two equal the first
  // file's and are dropped, while the third differs in frequency (30 against 40) and is added: 4 +
  // 1 = 5.
  ASSERT_TRUE(MergeHqcFilesV2p1({a, b}, nullptr));
  const std::string out = Path("HqcMerge_a.hqc");
  EXPECT_EQ(Values(out, "ControlStemSettings", "RandomSettingDateTime"), (std::vector<std::string>{t1, t1, t1, t2, t2}));
  EXPECT_EQ(Values(out, "ControlStemSettings", "SpeciesGroupUserID"),
            (std::vector<std::string>{"SE1_Tall", "SE1_Gran", "SE1_Björk", "SE1_Gran", "SE1_Gran"}));
  EXPECT_EQ(Values(out, "ControlStemSettings", "RandomFrequency"),
            (std::vector<std::string>{"50", "50", "50", "40", "30"}));
}

TEST_F(HqcMergeTest, FilesOfAnotherObjectOrGenerationAreLeftOutAndNamed) {
  // The reference file: object key 7, user id "X".
  const std::string a = Write("a.hqc", Doc2(Object(7, "X") + Stem(1, "s1")));
  // Same key as the first file but user id "Y", so it is another object and is left out.
  const std::string other = Write("other.hqc", Doc2(Object(7, "Y") + Stem(2, "s2")));
  // Same object, but a 3.1 document in a 2.1 merge, so it is left out for its generation.
  const std::string v3 = Write("v3.hqc", Doc3("", Object(7, "X") + Stem(3, "s3")));
  // Another key (8) but the same user id "X", so it counts as the same object and is merged.
  const std::string same = Write("same.hqc", Doc2(Object(8, "X") + Stem(4, "s4")));
  THqcMergeReport report;
  // The merge still succeeds when files are left out; they are listed in the report instead.
  ASSERT_TRUE(MergeHqcFilesV2p1({a, other, v3, same}, &report));
  ASSERT_EQ(report.LeftOut.size(), 2u);
  // Left-out files are listed in the order they were given, with the path as passed in.
  EXPECT_EQ(report.LeftOut[0].FileName, other);
  EXPECT_EQ(report.LeftOut[1].FileName, v3);
  // The reasons in the window's language, each naming what differs.
  EXPECT_EQ(HqcLeftOutReason(report.LeftOut[0], false), "another harvesting object (\"Y\", the first file's is \"X\")");
  EXPECT_EQ(HqcLeftOutReason(report.LeftOut[0], true), "ett annat avverkningsobjekt (\"Y\", den första filens är \"X\")");
  EXPECT_EQ(HqcLeftOutReason(report.LeftOut[1], false), "schema version 3.1, another generation than the first file's");
  EXPECT_EQ(HqcLeftOutReason(report.LeftOut[1], true), "schemaversion 3.1, en annan generation än den första filens");
  // Only the stems of the first file and of the file with key 8 are in the output.
  EXPECT_EQ(Values(Path("HqcMerge_a.hqc"), "Stem", "StemNumber"), (std::vector<std::string>{"s1", "s4"}));
}

// The window follows a long merge file by file: each file read is a step named after it, a file
// left out as well as one merged.
TEST_F(HqcMergeTest, EachFileIsAProgressStepNamedAfterIt) {
  // A view that records each progress call as text, so the test can compare the whole sequence.
  testsupport::TRecordedProgress view;
  const std::string a = Write("a.hqc", Doc2(Object(7, "X") + Stem(1, "s1")));
  const std::string other = Write("other.hqc", Doc2(Object(7, "Y") + Stem(2, "s2")));
  const std::string b = Write("b.hqc", Doc2(Object(7, "X") + Stem(3, "s3")));
  {
    // Installs the view for the lifetime of the block and removes it on leaving, so later code
    // never reports to a view that no longer exists.
    struct TListening {
      explicit TListening(TProgressView &v) { SetProgressView(&v); }
      ~TListening() { SetProgressView(nullptr); }
    } listening(view);
    // Only this progress's "begin Merge 0" is recorded, so the merge's per-file steps are told
    // under it rather than under a progress of its own.
    TProgress progress("Merge", 0);
    THqcMergeReport report;
    EXPECT_TRUE(MergeHqcFilesV2p1({a, other, b}, &report));
  }
  // Steps count files from 0 in input order and carry the bare file name; "other.hqc" is step 1
  // although it is left out.
  EXPECT_EQ(view.Told, (std::vector<std::string>{"begin Merge 0", "0 a.hqc", "1 other.hqc", "2 b.hqc", "end"}));
}

// The check reads each merged file while it is loaded and then the merged document's header and
// definitions; whatever a reader adds to what it reads, the merged file is the one written
// without a check. A file left out is not read.
TEST_F(HqcMergeTest, TheCheckReadsEachMergedFileAndChangesNothing) {
  for (const int generation : {2, 3}) {
    SCOPED_TRACE(generation);
    const auto doc = [&](const std::string &species, const std::string &values) {
      return generation == 2 ? Doc2(species + values) : Doc3(species, values);
    };
    // The second stem has key 2, no StemNumber and an empty element E, which the check's Text call
    // turns into a text node in its copy only.
    const std::string a = Write("a.hqc", doc(Species(1, "A"), Product(5, "P") + Object(7, "X") + Setting("s") +
                                                               Stem(1, "s1") + "<Stem><StemKey>2</StemKey><E/></Stem>"));
    // Another object, so it is left out; the check must never be called with it.
    const std::string other = Write("other.hqc", doc("", Object(7, "Y") + Stem(3, "s3")));
    // Repeats species 1 and product 5, which are dropped from the merge, and adds species 2.
    const std::string b = Write("b.hqc", doc(Species(1, "A") + Species(2, "B"), Product(5, "P") + Object(7, "X") +
                                                                              Stem(4, "s4")));
    // Returns the output bytes so that a checked and an unchecked run can be compared exactly.
    const auto merge = [&](const THqcDocumentCheck &check) {
      THqcMergeReport report;
      EXPECT_TRUE(generation == 2 ? MergeHqcFilesV2p1({a, other, b}, &report, check)
                                  : MergeHqcFilesV3p1({a, other, b}, &report, check));
      return ReadBytes(Path("HqcMerge_a.hqc"));
    };
    // An empty check means the merge runs without calling any check; this run is the reference.
    const std::string unchecked = merge({});

    // A check that reads every element's text (an empty one gets a text node) and adds to each.
    std::vector<std::string> read;
    std::vector<std::vector<std::string>> stemsRead;
    // The check records which file it sees and its stem keys, then changes the document
    // everywhere; returning an empty string accepts it.
    const std::string checked = merge([&](IXMLDocument &d) {
      read.push_back(std::filesystem::path(d.FileName()).filename().string());
      std::vector<std::string> stems;
      Collect(d.DocumentElement(), "Stem", "StemKey", stems);
      stemsRead.push_back(stems);
      // Children are copied into a vector before recursing, because Text on an empty element adds
      // a text node and the loop must not walk a list that changes under it.
      std::function<void(const Ref<IXMLNode> &)> touch = [&](const Ref<IXMLNode> &n) {
        for (const Ref<IXMLNode> &c : [&] {
               std::vector<Ref<IXMLNode>> out;
               for (std::int32_t i = 0; i < n->ChildNodes()->Count(); ++i) out.push_back(n->ChildNodes()->Nodes(i));
               return out;
             }())
          if (c->NodeType() == TNodeType::Element) touch(c);
        // Reads the text of leaves and text-only elements, which is the step that adds a text node
        // to an empty element.
        if (!n->HasChildNodes() || n->IsTextElement()) n->Text();
        // Every element of the checked document gets an extra attribute; none of these may reach
        // the output.
        n->SetAttribute("read", "yes");
      };
      touch(d.DocumentElement());
      // Adds an element to the root, another change that must not show up in the written file.
      d.DocumentElement()->AddChild("Added");
      return std::string();
    });
    // Byte-equal output proves that the check works on documents separate from the one written.
    EXPECT_EQ(checked, unchecked);
    // The two merged files, then the merged document (named after the first file) without stems.
    EXPECT_EQ(read, (std::vector<std::string>{"a.hqc", "b.hqc", "a.hqc"}));
    // The merged document is checked without its stems, so its stem list is empty, while each
    // merged input is seen with all its stems.
    EXPECT_EQ(stemsRead, (std::vector<std::vector<std::string>>{{"1", "2"}, {"4"}, {}}));
    // The stem with no StemNumber gives "" and keeps its place between s1 and s4.
    EXPECT_EQ(Values(Path("HqcMerge_a.hqc"), "Stem", "StemNumber"), (std::vector<std::string>{"s1", "", "s4"}));
    std::filesystem::remove(Path("HqcMerge_a.hqc"));
  }
}

// A file the check rejects, or a merged document it rejects, stops the merge before the output is
// replaced: an earlier merged file stays as it was, and the failure names the file and the reason.
TEST_F(HqcMergeTest, ARejectionOfTheCheckWritesNothing) {
  const std::string a = Write("a.hqc", Doc2(Object(7, "X") + Stem(1, "s1")));
  const std::string b = Write("b.hqc", Doc2(Object(7, "X") + Stem(2, "s2")));
  // An earlier output with plain text, to prove that a rejection leaves it as it was.
  const std::string old = Write("HqcMerge_a.hqc", "earlier merge");
  struct Case {
    const char *name;
    // Counts check calls: 1 is the first file, 2 the second, 3 the merged document.
    int rejectedCall; // 1 a, 2 b, 3 the merged document
    std::string named;
  } cases[] = {{"the second file", 2, b}, {"the merged document", 3, a}};
  for (const Case &c : cases) {
    // Reset for each case so the count starts again at the first file.
    int calls = 0;
    try {
      // Returns the rejection text only on the chosen call, and accepts every other one.
      MergeHqcFilesV2p1({a, b}, nullptr, [&](IXMLDocument &) {
        return ++calls == c.rejectedCall ? std::string("Stem 2: StemNumber \"abc\" is no number") : std::string();
      });
      // Reached only when the merge returns normally, which a rejection must not allow.
      ADD_FAILURE() << c.name << ": a rejection must stop the merge";
    } catch (const EHqcMergeError &e) {
      // The message is the file name, a fixed text and the check's own reason unchanged;
      // Message(true) gives the same in Swedish.
      EXPECT_EQ(std::string(e.what()), c.named + ": the file cannot be read as merged: Stem 2: StemNumber \"abc\" is no number")
          << c.name;
      EXPECT_EQ(e.Message(true), c.named + ": filen kan inte läsas sammanlagd: Stem 2: StemNumber \"abc\" is no number")
          << c.name;
    }
    EXPECT_EQ(ReadBytes(old), "earlier merge") << c.name;
    // No new file and no temporary file in the folder after either rejection.
    EXPECT_EQ(Files(), (std::vector<std::string>{"HqcMerge_a.hqc", "a.hqc", "b.hqc"})) << c.name;
  }
}

// Definition keys that are whole numbers compare as numbers: "07" and "7" are one key, and the
// first of them stays.
TEST_F(HqcMergeTest, WholeNumberKeysWrittenTwoWaysAreOneKey) {
  // Builders that take the key as text, so that "07" and "005" can be written.
  const auto species = [](const std::string &key, const std::string &name) {
    return "<SpeciesGroupDefinition><SpeciesGroupKey>" + key + "</SpeciesGroupKey><SpeciesGroupName>" + name +
           "</SpeciesGroupName></SpeciesGroupDefinition>";
  };
  const auto product = [](const std::string &key, const std::string &name) {
    return "<ProductDefinition><ProductKey>" + key + "</ProductKey><ClassifiedProductDefinition><ProductName>" + name +
           "</ProductName></ClassifiedProductDefinition></ProductDefinition>";
  };
  const auto object = [](const std::string &key) {
    return "<ObjectDefinition><ObjectKey>" + key + "</ObjectKey><ObjectUserID>X</ObjectUserID></ObjectDefinition>";
  };
  // The first file has species "07" and object "7"; the second has species "7" and "8", product
  // "005" and object "07".
  const std::string a = Write("a.hqc", Doc2(species("07", "A") + product("5", "P") + object("7") + Stem(1, "s1")));
  const std::string b = Write("b.hqc", Doc2(species("7", "B") + species("8", "C") + product("005", "Q") +
                                            object("07") + Stem(2, "s2")));
  // Species "7" equals "07" and is dropped, so "B" goes and "C" stays; product "005" equals "5",
  // and the object is kept once with the first file's key text "7".
  ASSERT_TRUE(MergeHqcFilesV2p1({a, b}));
  const std::string out = Path("HqcMerge_a.hqc");
  EXPECT_EQ(Values(out, "SpeciesGroupDefinition", "SpeciesGroupName"), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(Values(out, "ProductDefinition", "ProductKey"), (std::vector<std::string>{"5"}));
  EXPECT_EQ(Values(out, "ObjectDefinition", "ObjectKey"), (std::vector<std::string>{"7"}));
  EXPECT_EQ(Values(out, "Stem", "StemNumber"), (std::vector<std::string>{"s1", "s2"}));
}

// A file chosen twice, by its path or through a link to it, is merged once, at its first place.
TEST_F(HqcMergeTest, AFileChosenTwiceIsMergedOnce) {
  const std::string a = Write("a.hqc", Doc2(Object(7, "X") + Stem(1, "s1")));
  const std::string b = Write("b.hqc", Doc2(Object(7, "X") + Stem(2, "s2")));
  const std::string link = Path("link.hqc");
  // The link points at the second file, so through it the same file is chosen twice under another
  // path.
  std::filesystem::create_symlink(b, link);
  THqcMergeReport report;
  // The list names the first file twice and the second once more through the link; each repeat is
  // recognised and skipped.
  ASSERT_TRUE(MergeHqcFilesV2p1({a, b, a, link}, &report));
  // Repeated holds the later paths as they were given (a and the link), not the first place where
  // each file occurs.
  EXPECT_EQ(report.Repeated, (std::vector<std::string>{a, link}));
  EXPECT_TRUE(report.LeftOut.empty());
  EXPECT_EQ(Values(Path("HqcMerge_a.hqc"), "Stem", "StemNumber"), (std::vector<std::string>{"s1", "s2"}));
}

TEST_F(HqcMergeTest, LookupsOnlyToReadCreateNothing) {
  // No object user id and a species group without key: the merge compares "" and keeps the
  // group, but adds neither element to the output.
  const std::string a = Write("a.hqc", Doc3("<SpeciesGroupDefinition><SpeciesGroupName>N</SpeciesGroupName>"
                                            "</SpeciesGroupDefinition>",
                                            "<ObjectDefinition><ObjectKey>1</ObjectKey></ObjectDefinition>" +
                                                Stem(1, "s1")));
  // A byte-identical copy under another path, so it is merged as a separate file and not reported
  // as repeated.
  const std::string copy = Write("copy.hqc", ReadBytes(a));
  ASSERT_TRUE(MergeHqcFilesV3p1({a, copy}));
  const std::string text = ReadBytes(Path("HqcMerge_a.hqc"));
  // Neither missing element appears anywhere in the output text, nor any staging element used
  // while merging.
  EXPECT_EQ(text.find("ObjectUserID"), std::string::npos);
  EXPECT_EQ(text.find("SpeciesGroupKey"), std::string::npos);
  EXPECT_EQ(text.find("MergeStaging"), std::string::npos);
  // Both keyless groups stay, one from each file, so a missing key does not make two groups equal.
  EXPECT_EQ(Values(Path("HqcMerge_a.hqc"), "SpeciesGroupDefinition", "SpeciesGroupName"),
            (std::vector<std::string>{"N", "N"}));
  EXPECT_EQ(Values(Path("HqcMerge_a.hqc"), "Stem", "StemNumber"), (std::vector<std::string>{"s1", "s1"}));
}

TEST_F(HqcMergeTest, AFailureInTheMiddleLeavesNoFileAndTheOldOneUntouched) {
  const std::string a = Write("a.hqc", Doc2(Object(7, "X") + Stem(1, "s1")));
  // Truncated XML that cannot be loaded.
  const std::string broken = Write("broken.hqc", "<HarvestingQualityControl version=\"2.1\"><Machine>");
  // Without an old output: nothing is written.
  EXPECT_THROW(MergeHqcFilesV2p1({a, broken}), EHqcMergeError);
  EXPECT_EQ(Files(), (std::vector<std::string>{"a.hqc", "broken.hqc"}));
  // With one: it stays as it was.
  const std::string old = Write("HqcMerge_a.hqc", "old contents");
  try {
    MergeHqcFilesV2p1({a, broken});
    ADD_FAILURE() << "the broken file must stop the merge";
  } catch (const EHqcMergeError &e) {
    // The error text names the broken file's path.
    EXPECT_NE(std::string(e.what()).find(broken), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadBytes(old), "old contents");
  EXPECT_EQ(Files(), (std::vector<std::string>{"HqcMerge_a.hqc", "a.hqc", "broken.hqc"}));
  // A document without control values names the missing element.
  const std::string bare = Write("bare.hqc", Root("2.1", "<Machine/>"));
  try {
    MergeHqcFilesV2p1({bare});
    ADD_FAILURE();
  } catch (const EHqcMergeError &e) {
    EXPECT_NE(std::string(e.what()).find("Machine/ControlValues"), std::string::npos) << e.what();
  }
}

TEST_F(HqcMergeTest, SampleMergedWithItselfKeepsEveryStemAndEachDefinitionOnce) {
  // Skips the test where the sample folder is not present.
  ARDOLIN_SKIP_WITHOUT_SAMPLES();
  const std::string sample = (testsupport::SamplesDir() / "HQC_V0201_Vimek_ForesterH70.hqc").string();
  // The sample is copied into the temporary folder so the output is written there and not beside
  // the sample.
  const std::string copy = Write("sample.hqc", ReadBytes(sample));
  const std::string before = ReadBytes(copy);
  THqcMergeReport report;
  const std::string second = Write("second.hqc", before);
  // Dispatches on the version text "2.1"; the same file merged with itself must double the stems
  // and keep each definition once.
  ASSERT_TRUE(MergeHqcFilesOfVersion("2.1", {copy, second}, &report));
  EXPECT_TRUE(report.LeftOut.empty());
  const std::string out = Path("HqcMerge_sample.hqc");
  auto in = HarvestingQualityControl_V2p1_no_documentation::LoadHarvestingQualityControlV2p1(copy);
  auto merged = HarvestingQualityControl_V2p1_no_documentation::LoadHarvestingQualityControlV2p1(out);
  auto inCv = in->Machine()->Items(0)->ControlValues();
  auto outCv = merged->Machine()->Items(0)->ControlValues();
  EXPECT_EQ(outCv->Stem()->Count(), 2 * inCv->Stem()->Count());
  // Guards against passing with zero stems, where doubling would prove nothing.
  EXPECT_GT(inCv->Stem()->Count(), 0);
  EXPECT_EQ(outCv->SpeciesGroupDefinition()->Count(), inCv->SpeciesGroupDefinition()->Count());
  EXPECT_EQ(outCv->ProductDefinition()->Count(), inCv->ProductDefinition()->Count());
  EXPECT_EQ(outCv->ObjectDefinition()->Count(), inCv->ObjectDefinition()->Count());
  EXPECT_EQ(outCv->ControlStemSettings()->Count(), inCv->ControlStemSettings()->Count());
  // The merge never rewrites its first input.
  EXPECT_EQ(ReadBytes(copy), before);
}

// ---- The command, over scripted dialogs. ----

class HqcMergeCommandTest : public HqcMergeTest {
protected:
  // Scripted dialogs: queued answers for file and message questions and a record of what was
  // shown.
  TScriptedDialogs dialogs;
  // Declared after the dialogs it refers to, so it is built after them and destroyed before them.
  TDialogServiceScope scope{dialogs};
};

// A document the open command reads whole: "Merge ok!" promises that the merged file opens.
std::string ReadableDoc() {
  // A fixture the open command reads whole; the file is read anew on each call.
  return testsupport::ReadFileBytes((std::filesystem::path(ARDOLIN_FIXTURES_DIR) / "v21_four_stems.hqc").string());
}

TEST_F(HqcMergeCommandTest, WarnsAsksAndReportsOk) {
  const std::string a = Write("a.hqc", ReadableDoc());
  const std::string b = Write("b.hqc", ReadableDoc());
  // The file dialog answers with both files; no message answers are queued for this run.
  dialogs.OpenAnswers.push_back({a, b});
  THqcMergeCommandContext ctx;
  ctx.SwedishLanguage = false;
  // The command returns the output path on success and "" otherwise.
  EXPECT_EQ(RunHqcMergeCommand(ctx), Path("HqcMerge_a.hqc"));
  // The success names the merged file.
  EXPECT_EQ(dialogs.MessageTexts(), (std::vector<std::string>{"Do not send merge to SDC or other database solution!",
                                                              "Merge ok!\nMerged file: " + Path("HqcMerge_a.hqc")}));
  ASSERT_EQ(dialogs.FileRequests.size(), 1u);
  EXPECT_EQ(dialogs.FileRequests[0].Title, "Select hqc-files to merge");
  // The filter text is shown to the user as it is passed to the file dialog.
  EXPECT_EQ(dialogs.FileRequests[0].Filter, "Hqc files (*.hqc)|*hqc");
  EXPECT_TRUE(dialogs.FileRequests[0].MultiSelect);
}

// The progress runs from the first file merged to the last: not over the warning and the file
// question before it, nor over the answer after it.
TEST_F(HqcMergeCommandTest, ProgressIsShownOnlyWhileTheFilesAreMerged) {
  // Records with each begin and end how many messages had been shown, to place the progress
  // between the dialogs.
  struct TView : TProgressView {
    TScriptedDialogs *dialogs;
    std::vector<std::string> told;
    std::string Asked() const { return " after " + std::to_string(dialogs->MessageTexts().size()) + " messages"; }
    void Begin(const std::string &caption, int steps) override {
      told.push_back("begin " + caption + " " + std::to_string(steps) + Asked());
    }
    void Step(int done, const std::string &item) override { told.push_back(std::to_string(done) + " " + item); }
    void End() override { told.push_back("end" + Asked()); }
  } view;
  view.dialogs = &dialogs;
  // The view is global; it is removed before the local view goes out of scope.
  SetProgressView(&view);
  const std::string a = Write("a.hqc", ReadableDoc());
  const std::string b = Write("b.hqc", ReadableDoc());
  dialogs.OpenAnswers.push_back({a, b});
  THqcMergeCommandContext ctx;
  ctx.SwedishLanguage = false;
  RunHqcMergeCommand(ctx);
  SetProgressView(nullptr);
  // Begin comes after the one warning, with 2 steps for the two files, and end comes before the
  // final message.
  EXPECT_EQ(view.told, (std::vector<std::string>{"begin Merging hqc files 2 after 1 messages", "0 a.hqc", "1 b.hqc",
                                                 "end after 1 messages"}));
  EXPECT_EQ(dialogs.MessageTexts().size(), 2u);
}

// An input that still loads as XML but that the open command's reader rejects would make a merged
// file that cannot be opened: the merge fails, names the file and the reason, and an earlier
// merged file stays.
TEST_F(HqcMergeCommandTest, AnInputTheReaderRejectsStopsTheMergeAndKeepsTheEarlierFile) {
  struct Case {
    // Each case gives a text to find in the readable document and what to put instead.
    const char *name, *good, *bad;
  } cases[] = {{"a stem number that is no number", "<StemNumber>", "<StemNumber>abc"},
               {"a log length of -5", "<LogLength>430</LogLength>", "<LogLength>-5</LogLength>"}};
  for (const Case &c : cases) {
    std::string damaged = ReadableDoc();
    const std::size_t at = damaged.find(c.good);
    ASSERT_NE(at, std::string::npos) << c.name;
    // When the bad text starts with the good one, only the number after the tag is replaced:
    // "<StemNumber>" followed by its digits becomes "<StemNumber>abc".
    if (std::string(c.bad).find(c.good) == 0) { // replace the number after the tag
      // The next '<' after the tag is the start of the closing tag, so the replaced span is
      // exactly the number.
      const std::size_t end = damaged.find('<', at + std::strlen(c.good));
      damaged.replace(at, end - at, c.bad);
    } else {
      // Otherwise the whole good text is replaced: "<LogLength>430</LogLength>" becomes the
      // element with -5.
      damaged.replace(at, std::strlen(c.good), c.bad);
    }
    const std::string a = Write("a.hqc", ReadableDoc());
    const std::string b = Write("b.hqc", damaged);
    // An existing, readable output, so the command asks whether to replace it.
    const std::string old = Write("HqcMerge_a.hqc", ReadableDoc());
    dialogs.Shown.clear();
    dialogs.OpenAnswers.push_back({a, b});
    // OK to the warning, Yes to the replace question, OK to the final message.
    dialogs.MessageAnswers = {mrOk, mrYes, mrOk};
    THqcMergeCommandContext ctx;
    ctx.SwedishLanguage = false;
    EXPECT_EQ(RunHqcMergeCommand(ctx), "") << c.name;
    const std::string last = dialogs.MessageTexts().back();
    // rfind at position 0 checks that the last message starts with this prefix; the reader's
    // reason follows it.
    EXPECT_EQ(last.rfind("The merge failed, no file was written: " + b + ": the file cannot be read as merged: ", 0), 0u)
        << c.name << ": " << last;
    // The accepted replacement is not carried out, since the failure comes before the output is
    // replaced.
    EXPECT_EQ(ReadBytes(old), ReadableDoc()) << c.name;
    EXPECT_EQ(ReadBytes(a), ReadableDoc()) << c.name;
    EXPECT_EQ(ReadBytes(b), damaged) << c.name;
  }
}

// A failure is told wholly in the user's language: a merged file that cannot be replaced (a
// read-only earlier merge) gives the file error in Swedish.
TEST_F(HqcMergeCommandTest, AFileErrorIsToldInTheUsersLanguage) {
  const std::string a = Write("a.hqc", ReadableDoc());
  const std::string old = Write("HqcMerge_a.hqc", "earlier merge");
  // Read-only for everyone, so the command refuses to replace it and reports EACCES through
  // strerror.
  std::filesystem::permissions(old, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                        std::filesystem::perms::others_read);
  // Both languages in turn, with the same file and answers each time.
  for (const bool swedish : {true, false}) {
    dialogs.Shown.clear();
    dialogs.OpenAnswers.push_back({a});
    dialogs.MessageAnswers = {mrOk, mrYes, mrOk};
    THqcMergeCommandContext ctx;
    ctx.SwedishLanguage = swedish;
    EXPECT_EQ(RunHqcMergeCommand(ctx), "");
    // Every part of the message, the file error included, is in the chosen language.
    EXPECT_EQ(dialogs.MessageTexts().back(),
              swedish ? "Sammanläggningen misslyckades, ingen fil skrevs: " + old +
                            ": filen är skrivskyddad och ersätts inte (" + std::strerror(EACCES) + "); filen är oförändrad"
                      : "The merge failed, no file was written: " + old + ": the file is read-only and is not replaced (" +
                            std::strerror(EACCES) + "); the file is unchanged");
  }
  EXPECT_EQ(ReadBytes(old), "earlier merge");
}

// A file chosen twice is merged once, and the answer says which.
TEST_F(HqcMergeCommandTest, AFileChosenTwiceIsNamed) {
  const std::string a = Write("a.hqc", ReadableDoc());
  // The same path chosen twice.
  dialogs.OpenAnswers.push_back({a, a});
  THqcMergeCommandContext ctx;
  ctx.SwedishLanguage = false;
  EXPECT_EQ(RunHqcMergeCommand(ctx), Path("HqcMerge_a.hqc"));
  // The final message names the output and lists the file that was chosen more than once.
  EXPECT_EQ(dialogs.MessageTexts().back(), "Merged file written: " + Path("HqcMerge_a.hqc") +
                                               "\nThese files were chosen more than once and merged once:\n" + a);
  // The output has as many stems as the one input, so the file was merged once.
  EXPECT_EQ(Values(Path("HqcMerge_a.hqc"), "Stem", "StemKey").size(), Values(a, "Stem", "StemKey").size());
}

// A link at the merged file's name in a shared folder: another user's is not followed, and the
// file it names is kept; the user's own is followed, and the question says where it points.
TEST_F(HqcMergeCommandTest, ALinkAtTheMergedFilesNameIsFollowedOnlyWhenItIsTheUsersOwn) {
  // Changing the owner of a link to another user needs root.
  if (geteuid() != 0) GTEST_SKIP() << "links of other users need root to make";
  testsupport::TempDir home;
  const std::string important = (home.path() / "important.txt").string();
  // Path("") is the temporary folder; mode 01777 makes it writable by everyone with the sticky
  // bit, as shared folders are.
  ASSERT_EQ(chmod(Path("").c_str(), 01777), 0);
  const std::string a = Write("a.hqc", ReadableDoc()), b = Write("b.hqc", ReadableDoc());
  const std::string link = Path("HqcMerge_a.hqc");
  for (const bool own : {false, true}) {
    // Rewritten on each round, since the first round may have written through the link.
    testsupport::WriteFileBytes(important, "mine");
    std::filesystem::remove(link);
    std::filesystem::create_symlink(important, link);
    if (!own) {
      // lchown changes the owner of the link itself, not of the file it points to.
      ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
    }
    dialogs.Shown.clear();
    dialogs.OpenAnswers.push_back({a, b});
    dialogs.MessageAnswers = {mrOk, mrYes, mrOk};
    THqcMergeCommandContext ctx;
    ctx.SwedishLanguage = false;
    const std::string written = RunHqcMergeCommand(ctx);
    const std::vector<std::string> messages = dialogs.MessageTexts();
    ASSERT_EQ(messages.size(), 3u) << own;
    // The question names the link's target only when the link is the user's own.
    EXPECT_EQ(messages[1], "The file already exists: " + link + (own ? "\nIt is a link to: " + important : "") +
                               "\nReplace it?");
    if (own) {
      EXPECT_EQ(written, link);
      EXPECT_EQ(messages[2], "Merge ok!\nMerged file: " + link);
      // The user's own link is followed: the merged document is written into the file it points
      // to.
      EXPECT_NE(ReadBytes(important).find("<HarvestingQualityControl"), std::string::npos);
    } else {
      EXPECT_EQ(written, "");
      EXPECT_EQ(messages[2], "The merge failed, no file was written: " + link + ": the link " + link + " -> " +
                                 important + " belongs to another user in a shared folder and is not followed; "
                                             "nothing was written");
      // Another user's link is not followed and its target keeps its contents.
      EXPECT_EQ(ReadBytes(important), "mine");
    }
    // In both rounds the link stays a link; it is neither replaced by a file nor removed.
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << own;
    // The link's target lives in another folder, so this folder holds only the link and the two
    // inputs.
    EXPECT_EQ(Files(), (std::vector<std::string>{"HqcMerge_a.hqc", "a.hqc", "b.hqc"})) << own;
  }
}

TEST_F(HqcMergeCommandTest, RefusalsLeaveEveryFileAsItWas) {
  const std::string a = Write("a.hqc", ReadableDoc());
  std::string otherObject = ReadableDoc();
  otherObject.replace(otherObject.find("Site A"), 6, "Site B");
  const std::string other = Write("o.hqc", otherObject);
  // A default context; its messages below come in Swedish.
  THqcMergeCommandContext sv;

  // The output would be one of the chosen files.
  const std::string clash = Write("HqcMerge_a.hqc", Doc2(Object(7, "X")));
  const std::string clashBefore = ReadBytes(clash);
  dialogs.OpenAnswers.push_back({a, clash});
  EXPECT_EQ(RunHqcMergeCommand(sv), "");
  // Refused with a Swedish message, and the chosen file keeps its bytes.
  EXPECT_NE(dialogs.MessageTexts().back().find("skulle skriva över en vald fil"), std::string::npos);
  EXPECT_EQ(ReadBytes(clash), clashBefore);

  // An existing output, replacement declined.
  dialogs.Shown.clear();
  dialogs.OpenAnswers.push_back({a});
  // OK to the warning, No to replacing the existing output.
  dialogs.MessageAnswers = {mrOk, mrNo};
  EXPECT_EQ(RunHqcMergeCommand(sv), "");
  EXPECT_EQ(ReadBytes(clash), clashBefore);

  // Accepted, with a file of another object: named, and no "ok".
  dialogs.Shown.clear();
  dialogs.OpenAnswers.push_back({a, other});
  // Replacement accepted; the file of another object is left out and named, and no success message
  // is given.
  dialogs.MessageAnswers = {mrOk, mrYes, mrOk};
  EXPECT_EQ(RunHqcMergeCommand(sv), clash);
  const std::string last = dialogs.MessageTexts().back();
  EXPECT_EQ(last.find("Sammanläggning ok!"), std::string::npos);
  EXPECT_NE(last.find(other), std::string::npos) << last;

  // A first file without a version.
  dialogs.Shown.clear();
  // A root element without a version attribute.
  const std::string noVersion = Write("nv.hqc", "<HarvestingQualityControl xmlns=\"urn:fenwarde:stanford2010\"/>");
  dialogs.OpenAnswers.push_back({noVersion});
  EXPECT_EQ(RunHqcMergeCommand(sv), "");
  EXPECT_EQ(dialogs.MessageTexts().back(), "Version not supported!");

  // Cancelled dialog: nothing but the warning.
  dialogs.Shown.clear();
  // No file answers are queued, so the file dialog counts as cancelled.
  EXPECT_EQ(RunHqcMergeCommand(sv), "");
  // Only the warning is shown, since it comes before the file question.
  EXPECT_EQ(dialogs.MessageTexts(), (std::vector<std::string>{"Skicka INTE sammanlagd fil till SDC eller annat databassystem!"}));
}

} // namespace
