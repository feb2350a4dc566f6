// The binding frame through the 3.1 module: lookup and auto-creation, the single-text rule,
// value conversions and their messages, lists, namespaces, loading and saving.
#include "HqcTestDocs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace hqctest;
using xmlbind::Ref;

namespace {

// The message of the exception f throws, or "" when it throws none.
template <class E = std::exception> std::string ErrorOf(const std::function<void()> &f) {
  // Only exceptions of type E are caught, so any other type propagates and fails the test. No
  // throw gives "", so a case with no error compares equal to "".
  try {
    f();
  } catch (const E &e) {
    return e.what();
  }
  return "";
}

// Follows the first machine, its ControlValues and its first Stem, which most tests here build
// with ControlValuesDoc.
Ref<V31::IXMLStemHarvestingQualityControlType> FirstStem(const Ref<V31::IXMLHarvestingQualityControlType> &root) {
  return root->Machine()->Items(0)->ControlValues()->Stem()->Items(0);
}

// The messages are compared whole. A Null message comes from a missing or empty element, an OleStr
// message from text that will not convert.
const std::string kNullInt64 = "Could not convert variant of type (Null) into type (Int64)";
const std::string kTextInt64 = "Could not convert variant of type (OleStr) into type (Int64)";
const std::string kNullBool = "Could not convert variant of type (Null) into type (Boolean)";
const std::string kTextBool = "Could not convert variant of type (OleStr) into type (Boolean)";

} // namespace

TEST(XmlBinding, MissingTextChildIsCreatedAtTheEndAndSaved) {
  Files files;
  // Foo is unknown, so the stem has two children before any read.
  auto root = V31::LoadHarvestingQualityControlV3p1(files.Write(ControlValuesDoc("<Stem><StemKey>1</StemKey><Foo/></Stem>")));
  auto stem = FirstStem(root);
  // Reading the missing HarvestDate creates it as the third child, after Foo. It goes at the end,
  // not at a schema position.
  EXPECT_EQ(stem->HarvestDate(), "");
  auto children = stem->ChildNodes();
  ASSERT_EQ(children->Count(), 3);
  EXPECT_EQ(children->Nodes(2)->NodeName(), "HarvestDate");
  EXPECT_EQ(children->Nodes(2)->NamespaceURI(), "urn:fenwarde:stanford2010");

  // A missing integer child stays created although the read fails.
  EXPECT_EQ(ErrorOf([&] { stem->StemNumber(); }), kNullInt64);
  // The read failed, but StemNumber was still created, making four children.
  EXPECT_EQ(children->Count(), 4);

  std::string out = files.Path("saved.hqc");
  root->OwnerDocument()->SaveToFile(out);
  std::string saved = testsupport::ReadFileBytes(out);
  // rfind at position 0 tests that the saved bytes begin with the XML declaration.
  EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << saved;
  auto again = V31::LoadHarvestingQualityControlV3p1(out);
  auto stem2 = FirstStem(again);
  // The created elements survive save and reload in the same order.
  ASSERT_EQ(stem2->ChildNodes()->Count(), 4);
  EXPECT_EQ(stem2->ChildNodes()->Nodes(2)->NodeName(), "HarvestDate");
  EXPECT_EQ(stem2->ChildNodes()->Nodes(3)->NodeName(), "StemNumber");
}

TEST(XmlBinding, MissingAttributeIsCreatedEmpty) {
  Files files;
  auto root = V31::LoadHarvestingQualityControlV3p1(files.Write(Doc("")));
  // Before the read the attribute is absent. Reading it creates it empty, and setting "" leaves it
  // present and empty rather than removing it.
  EXPECT_FALSE(root->GetAttribute("messageType").has_value());
  EXPECT_EQ(root->messageType(), "");
  EXPECT_EQ(root->GetAttribute("messageType"), std::optional<std::string>(""));
  root->Set_messageType("hqc");
  EXPECT_EQ(root->messageType(), "hqc");
  root->Set_messageType("");
  EXPECT_EQ(root->GetAttribute("messageType"), std::optional<std::string>(""));
}

TEST(XmlBinding, UnsignedAndSigned64BitReads) {
  struct Case {
    const char *name;
    const char *xml;     // the OperatorKey element of an operator, or nothing
    std::uint32_t value;
    std::string error;
  };
  // OperatorKey is an unsigned 32-bit member read through a 64-bit conversion that keeps the low
  // 32 bits. -1 gives 4294967295, 2^32 gives 0 and 2^32 + 1 gives 1. Text beyond 64 bits is
  // refused, not truncated.
  const Case cases[] = {
      {"plain", "<OperatorKey>7</OperatorKey>", 7, ""},
      {"minus one", "<OperatorKey>-1</OperatorKey>", 4294967295u, ""},
      {"2^32", "<OperatorKey>4294967296</OperatorKey>", 0, ""},
      {"2^32+1", "<OperatorKey>4294967297</OperatorKey>", 1, ""},
      {"spaces around", "<OperatorKey> 12 </OperatorKey>", 12, ""},
      {"missing", "", 0, kNullInt64},
      {"empty", "<OperatorKey/>", 0, kNullInt64},
      {"word", "<OperatorKey>abc</OperatorKey>", 0, kTextInt64},
      {"fraction", "<OperatorKey>1.5</OperatorKey>", 0, kTextInt64},
      {"beyond 64 bits", "<OperatorKey>99999999999999999999</OperatorKey>", 0, kTextInt64},
  };
  Files files;
  for (const Case &c : cases) {
    auto root = V31::LoadHarvestingQualityControlV3p1(
        files.Write(Doc(std::string("<Machine><OperatorDefinition>") + c.xml + "</OperatorDefinition></Machine>")));
    auto op = root->Machine()->Items(0)->OperatorDefinition()->Items(0);
    std::uint32_t got = 0;
    // Only the variant cast error is caught. got is compared only when there is no error, since it
    // then stays 0.
    std::string err = ErrorOf<xmlbind::EVariantTypeCastError>([&] { got = op->OperatorKey(); });
    EXPECT_EQ(err, c.error) << c.name;
    if (c.error.empty()) {
      EXPECT_EQ(got, c.value) << c.name;
    }
  }

  struct Case64 {
    const char *text;
    std::int64_t value;
    std::string error;
  };
  // StemKey is signed 64-bit. 2^53 + 1 comes back exact, so no double is involved. INT64_MIN is
  // accepted, while INT64_MAX + 1 and exponent notation are refused as text.
  const Case64 cases64[] = {
      {"9007199254740993", 9007199254740993LL, ""},
      {"4294967296", 4294967296LL, ""},
      {"-5", -5, ""},
      {"-9223372036854775808", INT64_MIN, ""},
      {"9223372036854775808", 0, kTextInt64},
      {"", 0, kNullInt64},
      {"1e3", 0, kTextInt64},
  };
  for (const Case64 &c : cases64) {
    auto root = V31::LoadHarvestingQualityControlV3p1(
        files.Write(ControlValuesDoc(std::string("<Stem><StemKey>") + c.text + "</StemKey></Stem>")));
    std::int64_t got = 0;
    std::string err = ErrorOf<xmlbind::EVariantTypeCastError>([&] { got = FirstStem(root)->StemKey(); });
    EXPECT_EQ(err, c.error) << c.text;
    if (c.error.empty()) {
      EXPECT_EQ(got, c.value) << c.text;
    }
  }
}

TEST(XmlBinding, IntegerWritesAndReadsBack) {
  Files files;
  auto root = V31::LoadHarvestingQualityControlV3p1(files.Write(ControlValuesDoc("<Stem/>")));
  auto stem = FirstStem(root);
  struct Case {
    std::uint32_t value;
    const char *text;
  };
  // The unsigned value is written as signed 32-bit text. 4294967295 becomes "-1" and 2147483648
  // becomes "-2147483648", while 2147483647 stays as is, and each reads back to the same unsigned
  // value.
  for (Case c : {Case{7, "7"}, Case{4294967295u, "-1"}, Case{2147483648u, "-2147483648"}, Case{2147483647u, "2147483647"}}) {
    stem->Set_OperatorKey(c.value);
    EXPECT_EQ(stem->ChildNodes()->FindNode("OperatorKey")->Text(), c.text) << c.value;
    EXPECT_EQ(stem->OperatorKey(), c.value);
  }
  // All digits of 2^53 + 1 are written.
  stem->Set_StemKey(9007199254740993LL);
  EXPECT_EQ(stem->ChildNodes()->FindNode("StemKey")->Text(), "9007199254740993");
  stem->Set_StemNumber(-42);
  EXPECT_EQ(stem->ChildNodes()->FindNode("StemNumber")->Text(), "-42");
  EXPECT_EQ(stem->StemNumber(), -42);
}

TEST(XmlBinding, BooleanReadsAndWrites) {
  struct Case {
    const char *xml;
    bool value;
    std::string error;
  };
  // Case does not matter for the words, and any nonzero integer, such as -2, reads true. "yes" is
  // refused as text, while an empty or missing element gives the Null message.
  const Case cases[] = {
      {"<TopSawing>TRUE</TopSawing>", true, ""},   {"<TopSawing>true</TopSawing>", true, ""},
      {"<TopSawing>1</TopSawing>", true, ""},      {"<TopSawing>False</TopSawing>", false, ""},
      {"<TopSawing>0</TopSawing>", false, ""},     {"<TopSawing>-2</TopSawing>", true, ""},
      {"<TopSawing>yes</TopSawing>", false, kTextBool}, {"<TopSawing/>", false, kNullBool},
      {"", false, kNullBool},
  };
  Files files;
  for (const Case &c : cases) {
    auto root = V31::LoadHarvestingQualityControlV3p1(files.Write(ControlValuesDoc(
        std::string("<Stem><SingleTreeProcessedStem><Log>") + c.xml + "</Log></SingleTreeProcessedStem></Stem>")));
    auto log = FirstStem(root)->SingleTreeProcessedStem()->Log()->Items(0);
    bool got = false;
    std::string err = ErrorOf<xmlbind::EVariantTypeCastError>([&] { got = log->TopSawing(); });
    EXPECT_EQ(err, c.error) << c.xml;
    if (c.error.empty()) {
      EXPECT_EQ(got, c.value) << c.xml;
    }
    // Writing gives lowercase words, whatever the element held before, including text whose read
    // was refused.
    log->Set_TopSawing(true);
    EXPECT_EQ(log->ChildNodes()->FindNode("TopSawing")->Text(), "true");
    log->Set_TopSawing(false);
    EXPECT_EQ(log->ChildNodes()->FindNode("TopSawing")->Text(), "false");
  }
}

TEST(XmlBinding, SingleTextRule) {
  struct Case {
    const char *name;
    const char *email;   // the Email element of a contact
    std::string text;
    std::string error;
  };
  // An empty element reads as "", and CDATA content comes back unescaped. A comment beside the
  // text, or a child element, breaks the rule and raises EXMLDocError naming the element.
  const Case cases[] = {
      {"empty element", "<Email/>", "", ""},
      {"text", "<Email>a@b.se</Email>", "a@b.se", ""},
      {"cdata", "<Email><![CDATA[<x>&]]></Email>", "<x>&", ""},
      {"comment beside text", "<Email>a<!-- c --></Email>", "", "Element \"Email\" does not contain a single text node"},
      {"child element", "<Email><B/></Email>", "", "Element \"Email\" does not contain a single text node"},
  };
  Files files;
  for (const Case &c : cases) {
    auto root = V31::LoadHarvestingQualityControlV3p1(
        files.Write(Doc(std::string("<Machine><MachineOwner>") + c.email + "</MachineOwner></Machine>")));
    auto owner = root->Machine()->Items(0)->MachineOwner();
    // got stays "" when the read throws, so the text check holds in both branches.
    std::string got;
    std::string err = ErrorOf<xmlbind::EXMLDocError>([&] { got = owner->Email(); });
    EXPECT_EQ(err, c.error) << c.name;
    EXPECT_EQ(got, c.text) << c.name;
    if (c.error.empty()) {
      auto email = owner->ChildNodes()->FindNode("Email");
      EXPECT_TRUE(email->IsTextElement()) << c.name;  // an empty element now holds an empty text
      owner->Set_Email("new");
      EXPECT_EQ(owner->Email(), "new") << c.name;
    } else {
      // The setter refuses the same elements the getter does, with the same message.
      EXPECT_EQ(ErrorOf([&] { owner->Set_Email("x"); }), c.error) << c.name;
    }
  }
  // The message names the element as written, prefix included.
  auto root = V31::LoadHarvestingQualityControlV3p1(files.Write(
      "<h:HarvestingQualityControl xmlns:h=\"urn:fenwarde:stanford2010\"><h:Machine><h:MachineKey><x/></h:MachineKey>"
      "</h:Machine></h:HarvestingQualityControl>"));
  // MachineKey holds a child element, so the rule fails and the message quotes the prefixed name.
  EXPECT_EQ(ErrorOf([&] { root->Machine()->Items(0)->MachineKey(); }),
            "Element \"h:MachineKey\" does not contain a single text node");
}

TEST(XmlBinding, ListAddInsertItemsCount) {
  Files files;
  auto root = V31::LoadHarvestingQualityControlV3p1(
      files.Write(ControlValuesDoc("<Stem><StemKey>1</StemKey></Stem><Stem><StemKey>2</StemKey></Stem><Other/>")));
  auto cv = root->Machine()->Items(0)->ControlValues();
  auto stems = cv->Stem();
  EXPECT_EQ(stems->Count(), 2);
  EXPECT_EQ(stems->Items(0)->StemKey(), 1);
  EXPECT_EQ(stems->Items(1)->StemKey(), 2);

  // Add appends at the very end of ControlValues, after Other, and the new item is typed as a
  // stem.
  auto added = stems->Add();
  EXPECT_STREQ(added->ClassName(), "TXMLStemHarvestingQualityControlType");
  EXPECT_EQ(cv->ChildNodes()->Last()->NodeName(), "Stem");  // after Other, at the very end
  EXPECT_EQ(cv->ChildNodes()->Nodes(2)->NodeName(), "Other");
  EXPECT_EQ(stems->Count(), 3);
  EXPECT_TRUE(stems->Items(2) == added);

  // Insert(0) places the new stem as child 0, ahead of the existing items.
  auto first = stems->Insert(0);
  EXPECT_TRUE(cv->ChildNodes()->Nodes(0) == first);
  EXPECT_TRUE(stems->Items(0) == first);
  EXPECT_EQ(stems->Count(), 4);
  // The five children are first, Stem 1, Stem 2, Other and added.
  EXPECT_EQ(cv->ChildNodes()->Count(), 5);

  // Items accepts 0..Count-1, while Insert accepts 0..Count. With four items, index 6 reports the
  // range 0..4.
  EXPECT_EQ(ErrorOf<xmlbind::EListError>([&] { stems->Items(4); }), "List index out of bounds (4).  TXMLNodeList range is 0..3");
  EXPECT_EQ(ErrorOf<xmlbind::EListError>([&] { stems->Items(-1); }), "List index out of bounds (-1).  TXMLNodeList range is 0..3");
  EXPECT_EQ(ErrorOf<xmlbind::EListError>([&] { stems->Insert(6); }), "List index out of bounds (6).  TXMLNodeList range is 0..4");

  // Removing a node that is no item takes it out and answers -1; an item answers its index.
  auto other = cv->ChildNodes()->FindNode("Other");
  EXPECT_EQ(stems->Remove(other), -1);
  EXPECT_FALSE(cv->ChildNodes()->FindNode("Other"));
  EXPECT_EQ(stems->Remove(stems->Items(1)), 1);
  EXPECT_EQ(stems->Count(), 3);

  // Clear removes the items and nothing else.
  cv->AddChild("Keep");
  stems->Clear();
  EXPECT_EQ(stems->Count(), 0);
  // Only Keep remains: the three stems were cleared and Other was already removed.
  ASSERT_EQ(cv->ChildNodes()->Count(), 1);
  EXPECT_EQ(cv->ChildNodes()->Nodes(0)->NodeName(), "Keep");
  // An empty list gives its own wording instead of a range.
  EXPECT_EQ(ErrorOf<xmlbind::EListError>([&] { stems->Items(0); }), "List index out of bounds (0).  TXMLNodeList is empty");
  // The removed node is still a valid handle.
  EXPECT_EQ(first->NodeName(), "Stem");
}

TEST(XmlBinding, ValueLists) {
  Files files;
  // A 2.0 document, whose CuttingReasonSpecification is a list of strings holding "a" and an empty
  // element.
  auto root = V20::LoadHarvestingQualityControlV2p0(files.Write(ControlValuesDoc(
      "<Stem><SingleTreeProcessedStem><Log><CuttingCategory><CuttingReason>r</CuttingReason>"
      "<CuttingReasonSpecification>a</CuttingReasonSpecification><CuttingReasonSpecification/>"
      "</CuttingCategory></Log></SingleTreeProcessedStem></Stem>")));
  auto cat = root->Machine()->Items(0)->ControlValues()->Stem()->Items(0)->SingleTreeProcessedStem()->Log()->Items(0)->CuttingCategory();
  auto specs = cat->CuttingReasonSpecification();
  EXPECT_EQ(specs->Count(), 2);
  EXPECT_EQ(specs->Items(0), "a");
  // The string items are converted too, so an empty element fails with the Null-to-OleStr message.
  EXPECT_EQ(ErrorOf([&] { specs->Items(1); }), "Could not convert variant of type (Null) into type (OleStr)");
  auto item = specs->Add("z");
  // The items of a value list are plain nodes.
  EXPECT_STREQ(item->ClassName(), "TXMLNode");
  EXPECT_EQ(specs->Items(2), "z");
  // The inserted value becomes child 0 of CuttingCategory, ahead even of CuttingReason, which
  // still reads "r".
  specs->Insert(0, "first");
  EXPECT_EQ(cat->ChildNodes()->Nodes(0)->Text(), "first");
  EXPECT_EQ(specs->Items(0), "first");
  EXPECT_EQ(cat->CuttingReason(), "r");
}

TEST(XmlBinding, NamespacesOfTheRoot) {
  struct Case {
    const char *name;
    std::string xml;
    bool binds;
  };
  // The namespace is matched in any letter case. Unprefixed children under a prefixed root still
  // bind. A root with no namespace, another namespace or another name fails to load with
  // "Interface not supported".
  const Case cases[] = {
      {"document namespace", Doc("<Machine/>"), true},
      {"other letter case", "<HarvestingQualityControl xmlns=\"URN:FenWarde:StanForD2010\"><Machine/></HarvestingQualityControl>", true},
      {"prefixed root, plain children",
       "<sfd:HarvestingQualityControl xmlns:sfd=\"urn:fenwarde:stanford2010\"><Machine/></sfd:HarvestingQualityControl>", true},
      {"prefix everywhere",
       "<sfd:HarvestingQualityControl xmlns:sfd=\"urn:fenwarde:stanford2010\"><sfd:Machine/></sfd:HarvestingQualityControl>", true},
      {"no namespace", "<HarvestingQualityControl><Machine/></HarvestingQualityControl>", false},
      {"other namespace", "<HarvestingQualityControl xmlns=\"urn:other\"><Machine/></HarvestingQualityControl>", false},
      {"other root", "<Control xmlns=\"urn:fenwarde:stanford2010\"/>", false},
  };
  Files files;
  for (const Case &c : cases) {
    std::string path = files.Write(c.xml);
    if (!c.binds) {
      EXPECT_EQ(ErrorOf<xmlbind::EIntfCastError>([&] { V31::LoadHarvestingQualityControlV3p1(path); }), "Interface not supported") << c.name;
      continue;
    }
    auto root = V31::LoadHarvestingQualityControlV3p1(path);
    ASSERT_EQ(root->Machine()->Count(), 1) << c.name;
    EXPECT_STREQ(root->Machine()->Items(0)->ClassName(), "TXMLMachineHarvestingQualityControlType") << c.name;
    // A list item added under a prefixed element takes the prefix of the namespace.
    auto m = root->Machine()->Add();
    // The added machine shares the root's namespace whether or not the root uses a prefix.
    EXPECT_EQ(m->NamespaceURI(), root->NamespaceURI()) << c.name;
    EXPECT_EQ(root->Machine()->Count(), 2) << c.name;
  }
}

TEST(XmlBinding, UnknownElementsStayAndAreSavedUnchanged) {
  Files files;
  // The unknown element has an attribute, text and a child element, so the save must write all
  // three back byte for byte.
  const std::string unknown = "<Foo a=\"1\">x<Bar/></Foo>";
  auto root = V31::LoadHarvestingQualityControlV3p1(
      files.Write(ControlValuesDoc("<Stem><StemKey>5</StemKey>" + unknown + "<HarvestDate>2020-01-01</HarvestDate></Stem>")));
  auto stem = FirstStem(root);
  EXPECT_EQ(stem->StemKey(), 5);
  EXPECT_EQ(stem->HarvestDate(), "2020-01-01");
  auto foo = stem->ChildNodes()->FindNode("Foo");
  ASSERT_TRUE(foo);
  EXPECT_STREQ(foo->ClassName(), "TXMLNode");
  // The unknown node is a generic node, so a cast to a typed interface fails.
  EXPECT_EQ(ErrorOf<xmlbind::EIntfCastError>([&] { xmlbind::Cast<V31::IXMLStemType>(foo); }), "Interface not supported");
  std::string out = files.Path("out.hqc");
  root->OwnerDocument()->SaveToFile(out);
  EXPECT_NE(testsupport::ReadFileBytes(out).find(unknown), std::string::npos) << testsupport::ReadFileBytes(out);
}

TEST(XmlBinding, ParseErrorsCarryReasonLineAndSource) {
  Files files;
  std::string path = files.Write("<?xml version=\"1.0\"?>\n<HarvestingQualityControl xmlns=\"urn:fenwarde:stanford2010\">\n"
                                 "  <Machine><MachineKey>abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ</Machin>\n"
                                 "</HarvestingQualityControl>\n");
  // Both streams are captured to show that the parser prints nothing of its own.
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  try {
    V31::LoadHarvestingQualityControlV3p1(path);
    ADD_FAILURE() << "no parse error";
  } catch (const xmlbind::EDOMParseError &e) {
    EXPECT_EQ(e.Line(), 3);
    EXPECT_FALSE(e.Reason().empty());
    // SrcText is cut at 40 characters: 2 spaces + 9 for "<Machine>" + 12 for "<MachineKey>" + 17
    // letters.
    EXPECT_EQ(e.SrcText(), "  <Machine><MachineKey>abcdefghijklmnopq");
    // what() joins the reason, "Line: 3" and the source text with CR LF.
    EXPECT_EQ(std::string(e.what()), e.Reason() + "\r\nLine: 3\r\n" + e.SrcText());
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // A missing file's message names the file. An empty file also raises a parse error with a
  // message.
  EXPECT_NE(ErrorOf<xmlbind::EDOMParseError>([&] { V31::LoadHarvestingQualityControlV3p1(files.Path("absent.hqc")); }).find("absent.hqc"),
            std::string::npos);
  EXPECT_FALSE(ErrorOf<xmlbind::EDOMParseError>([&] { V31::LoadHarvestingQualityControlV3p1(files.Write("")); }).empty());
}

TEST(XmlBinding, AParseErrorOfABinaryFileIsReadableText) {
  Files files;
  // Control bytes and bytes above 0x7f follow the root tag, and the message may hold only CR, LF
  // and printable ASCII from 0x20 to 0x7e.
  std::string bytes = "<?xml version=\"1.0\"?>\n<HarvestingQualityControl>\x01\xff\xfe\x80\x90 <";
  const std::string what = ErrorOf<xmlbind::EDOMParseError>(
      [&] { V31::LoadHarvestingQualityControlV3p1(files.Write(bytes)); });
  ASSERT_FALSE(what.empty());
  for (unsigned char c : what) {
    EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7f)) << "byte " << int(c) << " in: " << what;
  }
}

// A file of one huge line that is refused: its message quotes the start of the line, and the line
// is not read whole for it (a process that read 200 MB would grow by as much).
TEST(XmlBinding, TheMessageOfOneHugeLineReadsOnlyItsStart) {
  Files files;
  const std::string path = files.Write("<HarvestingQualityControl><Machine></Machin>");
  // 200ull << 20 is 209715200 bytes, so the single line is 200 MiB long.
  std::filesystem::resize_file(path, 200ull << 20); // the rest of the line: zero bytes, sparse on disk
  // The parent's peak size is taken before the fork. The child starts from the parent's image, so
  // its peak is compared against this value plus a margin.
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  // The load runs in a forked child so that wait4 can report the memory of that load alone.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string what;
    try {
      xmlbind::TXMLDocument::LoadFromFile(path);
    } catch (const std::exception &e) {
      what = e.what();
    }
    // The message goes back through the pipe. The child exits 0 only if every byte was written,
    // and _exit skips the test framework's teardown in the child.
    const ssize_t n = write(pipeFds[1], what.data(), what.size());
    _exit(n == static_cast<ssize_t>(what.size()) ? 0 : 1);
  }
  // The parent closes its write end so that read sees end of file once the child exits.
  close(pipeFds[1]);
  std::string what;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) what.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  rusage used{};
  ASSERT_EQ(wait4(child, &status, 0, &used), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(what.find("Line: 1"), std::string::npos) << what.substr(0, 300);
  EXPECT_LT(what.size(), 1000u);
  // ru_maxrss is in kilobytes here, so the margin is 64 * 1024 KiB = 64 MiB, well under the 200
  // MiB line.
  EXPECT_LT(used.ru_maxrss, before.ru_maxrss + 64 * 1024) << "kilobytes at most: the line was read whole";
}

TEST(XmlBinding, ExternalEntitiesAreNeverRead) {
  Files files;
  std::string secret = files.Write("SECRET-CONTENT", "secret.txt");
  // The DOCTYPE declares an external entity pointing at the secret file and uses it as
  // MachineKey's text.
  std::string path = files.Write("<?xml version=\"1.0\"?>\n<!DOCTYPE HarvestingQualityControl [<!ENTITY e SYSTEM \"file://" + secret +
                                 "\">]>\n<HarvestingQualityControl xmlns=\"urn:fenwarde:stanford2010\" messageType=\"x\">"
                                 "<Machine><MachineKey>&e;</MachineKey></Machine></HarvestingQualityControl>");
  testing::internal::CaptureStderr();
  std::string text;
  // The load may throw or succeed. Either way the exception message, or the key, its read error
  // and the saved file, are gathered and must not contain SECRET.
  try {
    auto root = V31::LoadHarvestingQualityControlV3p1(path);
    std::string key;
    std::string err = ErrorOf([&] { key = root->Machine()->Items(0)->MachineKey(); });
    text = key + err;
    std::string out = files.Path("saved.hqc");
    root->OwnerDocument()->SaveToFile(out);
    text += testsupport::ReadFileBytes(out);
  } catch (const std::exception &e) {
    text = e.what();
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
}

TEST(XmlBinding, HandlesKeepTheDocumentAlive) {
  Files files;
  // The handles are declared outside the block, so the root and list handles are gone by the
  // checks below.
  Ref<V31::IXMLLogHarvestingQualityControlType> log;
  Ref<V31::IXMLStemHarvestingQualityControlType> removed;
  {
    auto root = V31::LoadHarvestingQualityControlV3p1(files.Write(ControlValuesDoc(
        "<Stem><StemKey>1</StemKey><SingleTreeProcessedStem><Log><LogKey>9</LogKey></Log></SingleTreeProcessedStem></Stem>"
        "<Stem><StemKey>2</StemKey></Stem>")));
    auto stems = root->Machine()->Items(0)->ControlValues()->Stem();
    log = stems->Items(0)->SingleTreeProcessedStem()->Log()->Items(0);
    removed = stems->Items(1);
    // Delete(1) takes the second stem out of the document while removed still holds it.
    stems->Delete(1);
  }
  EXPECT_EQ(log->LogKey(), 9u);
  EXPECT_EQ(removed->StemKey(), 2);
  // The log still reaches its parent after the root handle is gone.
  auto parent = log->ParentNode();
  EXPECT_EQ(parent->NodeName(), "SingleTreeProcessedStem");
}

TEST(XmlBinding, TwoLoadsAreIndependent) {
  Files files;
  std::string path = files.Write(Doc("<Machine><MachineKey>A</MachineKey></Machine>"));
  auto a = V31::LoadHarvestingQualityControlV3p1(path);
  auto b = V31::LoadHarvestingQualityControlV3p1(path);
  // Each load builds its own tree, so a change through a does not show through b.
  a->Machine()->Items(0)->Set_MachineKey("changed");
  EXPECT_EQ(b->Machine()->Items(0)->MachineKey(), "A");
  EXPECT_EQ(a->Machine()->Items(0)->MachineKey(), "changed");
}

TEST(XmlBinding, RootGettersCreateMissingElements) {
  Files files;
  auto root = V31::LoadHarvestingQualityControlV3p1(files.Write(Doc("")));
  // Machine() creates nothing. Header and Extension are created in the order they are read, so the
  // root ends with exactly those two children.
  EXPECT_EQ(root->Machine()->Count(), 0);
  EXPECT_STREQ(root->HarvestingQualityControlHeader()->ClassName(), "TXMLMessageHeaderType");
  EXPECT_STREQ(root->Extension()->ClassName(), "TXMLExtensionType");
  ASSERT_EQ(root->ChildNodes()->Count(), 2);
  EXPECT_EQ(root->ChildNodes()->Nodes(0)->NodeName(), "HarvestingQualityControlHeader");
  EXPECT_EQ(root->ChildNodes()->Nodes(1)->NodeName(), "Extension");
  // A second read returns the same node rather than creating another.
  EXPECT_TRUE(root->HarvestingQualityControlHeader() == root->ChildNodes()->Nodes(0));
}

TEST(XmlBinding, NodeListsMoveAndCopyNodes) {
  Files files;
  auto a = V31::LoadHarvestingQualityControlV3p1(files.Write(ControlValuesDoc("<Stem><StemKey>1</StemKey></Stem>")));
  auto b = V31::LoadHarvestingQualityControlV3p1(files.Write(ControlValuesDoc("<Stem><StemKey>2</StemKey></Stem>")));
  auto cvA = a->Machine()->Items(0)->ControlValues();
  auto cvB = b->Machine()->Items(0)->ControlValues();
  // A node of another document is copied in and typed by its new parent.
  cvA->ChildNodes()->Add(cvB->Stem()->Items(0));
  ASSERT_EQ(cvA->Stem()->Count(), 2);
  EXPECT_EQ(cvA->Stem()->Items(1)->StemKey(), 2);
  EXPECT_EQ(cvB->Stem()->Count(), 1);
  // A node of the same document moves.
  cvA->ChildNodes()->Insert(0, cvA->Stem()->Items(1));
  EXPECT_EQ(cvA->Stem()->Items(0)->StemKey(), 2);
  EXPECT_EQ(cvA->ChildNodes()->IndexOf(cvA->Stem()->Items(1)), 1);
  // ControlValues holds only the two stems, so index 2 is out of range.
  EXPECT_EQ(ErrorOf<xmlbind::EListError>([&] { cvA->ChildNodes()->Nodes(2); }), "List index out of bounds (2).  TXMLNodeList range is 0..1");
}

// A short text keeps its characters in its node, where an element keeps its attributes: an
// attribute given to a text is refused and the text stays as it was.
TEST(XmlBinding, ATextTakesNoAttribute) {
  Files files;
  auto doc = V31::LoadHarvestingQualityControlV3p1(files.Write(ControlValuesDoc("<Stem><StemKey u=\"a\">17</StemKey></Stem>")));
  auto stem = doc->Machine()->Items(0)->ControlValues()->Stem()->Items(0);
  // Child 0 is StemKey, and its first child is the text node holding 17.
  Ref<xmlbind::IXMLNode> key = stem->ChildNodes()->Nodes(0);
  Ref<xmlbind::IXMLNode> text = key->ChildNodes()->Nodes(0);
  // The attribute is refused, and the value reads 17 as before.
  EXPECT_EQ(ErrorOf<xmlbind::EXMLDocError>([&] { text->AttributeNodes()->Add(key->AttributeNodes()->Nodes(0)); }),
            "Only elements have attributes");
  EXPECT_EQ(stem->StemKey(), 17);
  // 123456789012345 needs more than 32 bits and round-trips through the signed 64-bit member.
  stem->Set_StemKey(123456789012345);
  EXPECT_EQ(stem->StemKey(), 123456789012345);
}

TEST(XmlBinding, NodeMovedFromAnUntypedHolderIsTypedByItsNewParent) {
  Files files;
  auto a = V31::LoadHarvestingQualityControlV3p1(files.Write(ControlValuesDoc("<Stem><StemKey>1</StemKey></Stem>")));
  auto b = V31::LoadHarvestingQualityControlV3p1(files.Write(ControlValuesDoc("<Stem><StemKey>2</StemKey></Stem>")));
  auto cvA = a->Machine()->Items(0)->ControlValues();
  // Copied into an element no class knows, the stem is first seen there as a plain node.
  Ref<xmlbind::IXMLNode> holder = a->AddChild("Holder");
  holder->ChildNodes()->Add(b->Machine()->Items(0)->ControlValues()->Stem()->Items(0));
  Ref<xmlbind::IXMLNode> plain = holder->ChildNodes()->Nodes(0);
  // The stem copied from b is typed by its generic parent, not by its own tag.
  EXPECT_EQ(std::string(plain->ClassName()), std::string(xmlbind::GenericNodeClass.name));
  // plain is in the same document, so it moves, is typed as a stem under ControlValues and leaves
  // Holder empty.
  cvA->ChildNodes()->Add(plain);
  ASSERT_EQ(cvA->Stem()->Count(), 2);
  EXPECT_EQ(cvA->Stem()->Items(1)->StemKey(), 2);
  EXPECT_EQ(holder->ChildNodes()->Count(), 0);
}

TEST(XmlBinding, NodeListFollowsItsOwnAddsInsertsAndDeletes) {
  Files files;
  auto root = V31::LoadHarvestingQualityControlV3p1(files.Write(ControlValuesDoc("")));
  Ref<xmlbind::IXMLNode> from = root->AddChild("From"), to = root->AddChild("To");
  // from receives the texts 0 to 5.
  for (int i = 0; i < 6; ++i) from->AddChild("N")->SetText(std::to_string(i));
  Ref<xmlbind::IXMLNodeList> list = to->ChildNodes();
  // Each step through the list, then the list read against the document's own order.
  EXPECT_EQ(list->Add(from->ChildNodes()->Nodes(0)), 0);                    // 0
  EXPECT_EQ(list->Add(from->ChildNodes()->Nodes(0)), 1);                    // 0 1
  list->Insert(0, from->ChildNodes()->Nodes(0));                            // 2 0 1
  list->Insert(2, from->ChildNodes()->Nodes(0));                            // 2 0 3 1
  list->Delete(1);                                                          // 2 3 1
  EXPECT_EQ(list->Remove(from->ChildNodes()->Nodes(0)), -1);                // not a child of the list
  EXPECT_EQ(list->Add(from->ChildNodes()->Nodes(0)), 3);                    // 2 3 1 4
  EXPECT_EQ(list->Remove(list->Nodes(2)), 2);                               // 2 3 4
  to->AddChild("N")->SetText("x");                                          // 2 3 4 x, not through the list
  list->Insert(1, from->ChildNodes()->Nodes(0));                            // 2 5 3 4 x
  std::string texts, walked;
  // The indexed reads and the sibling walk must agree, including the x added outside the list.
  for (std::int32_t i = 0; i < list->Count(); ++i) texts += list->Nodes(i)->Text();
  for (Ref<xmlbind::IXMLNode> n = list->First(); n; n = n->NextSibling()) walked += n->Text();
  EXPECT_EQ(texts, "2534x");
  EXPECT_EQ(walked, "2534x");
  EXPECT_EQ(list->IndexOf(list->Last()), 4);
}

namespace {

// The element children of a document's Machine/ControlValues, whatever their prefix.
Ref<xmlbind::IXMLNode> ChildByLocalName(const Ref<xmlbind::IXMLNode> &parent, const std::string &name) {
  // Returns the first child with that local name, whatever its prefix, or nullptr when there is
  // none.
  Ref<xmlbind::IXMLNodeList> list = parent->ChildNodes();
  for (std::int32_t i = 0; i < list->Count(); ++i)
    if (list->Nodes(i)->LocalName() == name) return list->Nodes(i);
  return nullptr;
}
Ref<xmlbind::IXMLNode> ControlValuesOf(const Ref<xmlbind::IXMLDocument> &doc) {
  // The documents here are loaded without a module, so elements are found by local name.
  return ChildByLocalName(ChildByLocalName(doc->DocumentElement(), "Machine"), "ControlValues");
}
std::vector<Ref<xmlbind::IXMLNode>> ElementsOf(const Ref<xmlbind::IXMLNode> &parent) {
  std::vector<Ref<xmlbind::IXMLNode>> out;
  Ref<xmlbind::IXMLNodeList> list = parent->ChildNodes();
  for (std::int32_t i = 0; i < list->Count(); ++i)
    if (list->Nodes(i)->NodeType() == xmlbind::TNodeType::Element) out.push_back(list->Nodes(i));
  return out;
}

} // namespace

// A list that keeps only the markup of what it is given saves the same bytes as one given the
// nodes themselves, whatever the nodes hold and wherever the list stands; the given nodes stay
// as they were, and the list itself does not see the markup.
TEST(XmlBinding, MarkupKeptInTheListIsSavedAsTheAddedNodes) {
  const std::string ns = "urn:fenwarde:stanford2010";
  const std::string big(3000, 'x'); // enough of them to pass through the temporary file
  std::string many;
  // 400 stems of over 3000 bytes each give more than 1.2 MB of markup.
  for (int i = 0; i < 400; ++i) many += "<Stem><StemKey>" + std::to_string(i) + "</StemKey><N>" + big + "</N></Stem>";
  struct Case {
    const char *name;
    std::string target, source;
  } cases[] = {
      {"default namespace, nested, comment, CDATA, mixed and empty elements",
       ControlValuesDoc("<ObjectDefinition><ObjectKey>1</ObjectKey></ObjectDefinition>"),
       ControlValuesDoc("<Stem note=\"Ärla &amp; &lt;x&gt;\"><StemKey>1</StemKey><!-- c --><Empty/>"
                        "<Mixed>a<b>b</b>c</Mixed><![CDATA[raw <x>]]></Stem>"
                        "<Stem><StemKey>2</StemKey><D1><D2><D3>v</D3></D2></D1></Stem>")},
      {"a prefix of its own",
       ControlValuesDoc(""),
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<h:HarvestingQualityControl xmlns:h=\"" + ns +
           "\"><h:Machine><h:ControlValues><h:Stem a=\"é\"><h:StemKey>3</h:StemKey></h:Stem>"
           "<h:Stem><h:StemKey>4</h:StemKey><x:Other xmlns:x=\"urn:other\">t</x:Other></h:Stem>"
           "</h:ControlValues></h:Machine></h:HarvestingQualityControl>\n"},
      {"an attribute in a namespace",
       ControlValuesDoc(""),
       Doc("<Machine><ControlValues><Stem><Nil xsi:nil=\"true\"/></Stem></ControlValues></Machine>",
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"")},
      {"a source without an encoding, non-ASCII attributes",
       ControlValuesDoc(""),
       "<?xml version=\"1.0\"?>\n<HarvestingQualityControl xmlns=\"" + ns +
           "\"><Machine><ControlValues><Stem b=\"å\"><StemKey>5</StemKey><S>ä</S></Stem></ControlValues></Machine>"
           "</HarvestingQualityControl>\n"},
      {"a list holding text, written as it stands",
       ControlValuesDoc("loose text<ObjectDefinition><ObjectKey>1</ObjectKey></ObjectDefinition>"),
       ControlValuesDoc("<Stem><StemKey>1</StemKey><S><T>x</T></S></Stem>")},
      {"more than is kept in memory", ControlValuesDoc("<ObjectDefinition/>"), ControlValuesDoc(many)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Files files;
    const std::string target = files.Write(c.target), sourceFile = files.Write(c.source);
    Ref<xmlbind::IXMLDocument> source = xmlbind::TXMLDocument::LoadFromFile(sourceFile);
    const std::string sourceSaved = files.Path("source-before.hqc");
    // The source is saved before the adds so that the end of each case can prove it unchanged.
    source->SaveToFile(sourceSaved);

    Ref<xmlbind::IXMLDocument> added = xmlbind::TXMLDocument::LoadFromFile(target);
    // Two loads of the same target: one takes the nodes with Add, the other keeps only their
    // markup.
    Ref<xmlbind::IXMLDocument> kept = xmlbind::TXMLDocument::LoadFromFile(target);
    Ref<xmlbind::IXMLNode> keptList = ControlValuesOf(kept);
    const std::int32_t before = keptList->ChildNodes()->Count();
    for (const Ref<xmlbind::IXMLNode> &stem : ElementsOf(ControlValuesOf(source))) {
      ControlValuesOf(added)->ChildNodes()->Add(stem);
      keptList->ChildNodes()->AddAsMarkup(stem);
    }
    // AddAsMarkup adds no child nodes, so the count stays as loaded.
    EXPECT_EQ(keptList->ChildNodes()->Count(), before);

    const std::string addedFile = files.Path("added.hqc"), keptFile = files.Path("kept.hqc");
    added->SaveToFile(addedFile);
    const std::int64_t written = kept->SaveToFile(keptFile);
    // SaveToFile answers with the number of bytes written, which must equal the file's size.
    EXPECT_EQ(written, static_cast<std::int64_t>(std::filesystem::file_size(keptFile)));
    EXPECT_EQ(testsupport::ReadFileBytes(keptFile), testsupport::ReadFileBytes(addedFile));
    // Saved again, the same.
    kept->SaveToFile(keptFile);
    EXPECT_EQ(testsupport::ReadFileBytes(keptFile), testsupport::ReadFileBytes(addedFile));
    // The source as it was.
    source->SaveToFile(files.Path("source-after.hqc"));
    // Add copied the stems across documents, so the source saves exactly as before.
    EXPECT_EQ(testsupport::ReadFileBytes(files.Path("source-after.hqc")), testsupport::ReadFileBytes(sourceSaved));
  }
}

TEST(XmlBinding, OnlyAnElementOfAnotherDocumentIsKeptAsMarkup) {
  Files files;
  Ref<xmlbind::IXMLDocument> doc = xmlbind::TXMLDocument::LoadFromFile(files.Write(ControlValuesDoc("<Stem/>")));
  Ref<xmlbind::IXMLNode> cv = ControlValuesOf(doc);
  const std::string refused = "Only an element of another document can be kept as markup";
  // A node of the same document is refused, and so is nullptr, with the same message. Neither adds
  // a child.
  EXPECT_EQ(ErrorOf<xmlbind::EXMLDocError>([&] { cv->ChildNodes()->AddAsMarkup(cv->ChildNodes()->Nodes(0)); }), refused);
  EXPECT_EQ(ErrorOf<xmlbind::EXMLDocError>([&] { cv->ChildNodes()->AddAsMarkup(nullptr); }), refused);
  EXPECT_EQ(cv->ChildNodes()->Count(), 1);
}

// Without a temporary folder the markup stays in memory, and the document is saved all the same.
TEST(XmlBinding, MarkupIsKeptWithoutATemporaryFolder) {
  Files files;
  std::string many;
  // 300 stems of over 4000 bytes give more than 1.2 MB of markup.
  for (int i = 0; i < 300; ++i) many += "<Stem><StemKey>" + std::to_string(i) + "</StemKey><N>" + std::string(4000, 'y') + "</N></Stem>";
  Ref<xmlbind::IXMLDocument> source = xmlbind::TXMLDocument::LoadFromFile(files.Write(ControlValuesDoc(many)));
  const std::string target = files.Write(ControlValuesDoc(""));
  Ref<xmlbind::IXMLDocument> added = xmlbind::TXMLDocument::LoadFromFile(target);
  Ref<xmlbind::IXMLDocument> kept = xmlbind::TXMLDocument::LoadFromFile(target);
  // TMPDIR is saved, then pointed at a folder that does not exist while the markup is added, so no
  // temporary file can be made.
  const char *before = std::getenv("TMPDIR");
  const std::string saved = before ? before : "";
  setenv("TMPDIR", files.Path("no-such-folder").c_str(), 1);
  for (const Ref<xmlbind::IXMLNode> &stem : ElementsOf(ControlValuesOf(source))) {
    ControlValuesOf(added)->ChildNodes()->Add(stem);
    ControlValuesOf(kept)->ChildNodes()->AddAsMarkup(stem);
  }
  // TMPDIR is restored, or removed if it was unset, before saving, so later tests see the
  // environment as it was.
  if (before) setenv("TMPDIR", saved.c_str(), 1);
  else unsetenv("TMPDIR");
  added->SaveToFile(files.Path("added.hqc"));
  kept->SaveToFile(files.Path("kept.hqc"));
  // The markup kept in memory saves the same bytes as the added nodes.
  EXPECT_EQ(testsupport::ReadFileBytes(files.Path("kept.hqc")), testsupport::ReadFileBytes(files.Path("added.hqc")));
}
