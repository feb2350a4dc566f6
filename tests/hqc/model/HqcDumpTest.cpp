// The hqc-dump tool over a small document and over the real sample file: every element whose
// tag the version's types register is bound to its typed class.
#include "HqcTestDocs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <filesystem>
#include <map>
#include <set>

using namespace hqctest;
using json = nlohmann::json;

namespace {

// The tool's path is built from the compile-time ARDOLIN_TOOLS_DIR, so the tests run the hqc-dump
// binary built next to them rather than one found on PATH.
std::string DumpTool() { return std::string(ARDOLIN_TOOLS_DIR) + "/hqc-dump/hqc-dump"; }

// Runs hqc-dump and returns its exit code and standard output.
int RunDump(const std::string &args, std::string &out) {
  // The caller's string is reused across runs, so it is emptied first and holds only this run's
  // standard output.
  out.clear();
  // popen runs the command through the shell, so the arguments are one string and a version can
  // follow the path after a space. Standard error is dropped so that only the JSON reaches out for
  // json::parse.
  FILE *p = ::popen((DumpTool() + " " + args + " 2>/dev/null").c_str(), "r");
  // -1 cannot be confused with the exit codes 0 and 1 that the tests expect from the tool.
  if (!p) return -1;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // pclose returns a wait status, not the exit code itself.
  int rc = ::pclose(p);
  // Only a normal exit yields the tool's code. A run ended by a signal gives -1, which fails every
  // ASSERT_EQ against 0 or 1.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Registrations has two parts. byClass answers which class a tag gets under a given parent class.
// tags is the union of every tag that any class registers, used to find a known tag left generic
// under a parent that does not register it.
struct Registrations {
  std::map<std::string, std::map<std::string, std::string>> byClass;  // class -> tag -> class
  std::set<std::string> tags;
};

// Every registration of every class in the module is gathered. A tag registered twice under one
// class keeps the class of the later row.
Registrations Of(const xmlbind::TModuleInfo &m) {
  Registrations r;
  for (std::size_t i = 0; i < m.classCount; ++i) {
    const xmlbind::TClassInfo *c = m.classes[i];
    for (std::size_t k = 0; k < c->regCount; ++k) {
      r.byClass[c->name][c->regs[k].tag] = c->regs[k].cls->name;
      r.tags.insert(c->regs[k].tag);
    }
  }
  return r;
}

// Checks each element below a typed parent: a registered tag gets its class, and no tag that
// the module registers anywhere stays a generic node.
void CheckBindings(const json &e, const Registrations &r, int &typed, std::vector<std::string> &problems) {
  // Children of a generic node or an extension are not judged, because nothing registers tags
  // under them. The recursion below still reaches typed elements deeper in the tree.
  const std::string cls = e["class"];
  bool walkable = cls != "TXMLNode" && cls != "TXMLExtensionType";
  for (const json &c : e["children"]) {
    if (walkable) {
      std::string tag = c["tag"];
      // Without a colon, find returns npos and npos + 1 wraps to 0, so the whole tag is kept. For
      // example, "h:Stem" gives "Stem" and "Stem" stays "Stem".
      std::string local = tag.substr(tag.find(':') + 1);
      auto regs = r.byClass.find(cls);
      std::string expected;
      // expected stays empty when the parent class is not in the map or does not register this
      // local name.
      if (regs != r.byClass.end() && regs->second.count(local)) expected = regs->second.at(local);
      if (!expected.empty() && c["class"] != expected)
        problems.push_back(cls + "/" + tag + " is " + std::string(c["class"]) + ", not " + expected);
      // A tag registered under other parents only counts as a problem here if it stayed TXMLNode.
      // Any typed class is accepted for it.
      if (expected.empty() && r.tags.count(local) && c["class"] == "TXMLNode")
        problems.push_back(cls + "/" + tag + " stays a generic node");
      // The count includes children whose class was wrong. It only shows that enough of the
      // document was checked.
      if (!expected.empty()) ++typed;
    }
    CheckBindings(c, r, typed, problems);
  }
}


// The attribute members of each element type in one version, from the member table the
// bindings are generated from, bases included.
std::map<std::string, std::set<std::string>> AttributeMembers(const std::string &version) {
  // The member table is found four levels above the fixtures folder, under hqc/model.
  // lexically_normal folds the ".." steps as text, without touching the disk.
  const std::filesystem::path table =
      std::filesystem::path(ARDOLIN_FIXTURES_DIR) / ".." / ".." / ".." / ".." / "hqc" / "model" / "HarvestingQualityControl.members";
  const std::filesystem::path normal = table.lexically_normal();
  std::ifstream in(normal);
  // EXPECT rather than ASSERT, because the function returns a value. With no file, the map stays
  // empty and CheckAttributes then reports every attribute.
  EXPECT_TRUE(in) << normal;
  // A versions column is either "all" or a comma-separated list, and each entry must equal the
  // module's version string exactly.
  auto inVersion = [&](const std::string &versions) {
    if (versions == "all") return true;
    std::stringstream ss(versions);
    for (std::string v; std::getline(ss, v, ',');)
      if (v == version) return true;
    return false;
  };
  std::map<std::string, std::set<std::string>> own;
  std::map<std::string, std::vector<std::string>> bases;
  std::string current;
  for (std::string line; std::getline(in, line);) {
    // The text from '#' onward is dropped. With no '#', find gives npos and substr keeps the whole
    // line.
    std::stringstream ss(line.substr(0, line.find('#')));
    std::vector<std::string> w;
    for (std::string t; ss >> t;) w.push_back(t);
    if (w.empty()) continue;
    // A three-word type row opens a block. If the type is not in this version, current is emptied
    // so that its attr and base rows are skipped.
    if (w[0] == "type" && w.size() == 3) current = inVersion(w[2]) ? w[1] : "";
    else if (w[0] == "list" || w[0] == "valuelist" || w[0] == "root") current = "";
    else if (!current.empty() && w[0] == "attr" && w.size() == 4 && inVersion(w[3])) own[current].insert(w[1]);
    else if (!current.empty() && w[0] == "base" && w.size() == 3 && inVersion(w[2])) bases[current].push_back(w[1]);
  }
  std::map<std::string, std::set<std::string>> all;
  // collect adds a type's own attributes, then those of each base in turn, so inherited attributes
  // count as members of the derived type.
  std::function<void(const std::string &, std::set<std::string> &)> collect = [&](const std::string &c,
                                                                                  std::set<std::string> &out) {
    out.insert(own[c].begin(), own[c].end());
    for (const std::string &b : bases[c]) collect(b, out);
  };
  // Both maps are walked so that a type with bases but no attributes of its own also gets an
  // entry. A type in both maps is collected twice into the same set, with no duplicates.
  for (const auto &[c, _] : own) collect(c, all[c]);
  for (const auto &[c, _] : bases) collect(c, all[c]);
  return all;
}

// Every attribute of a typed element is one of its type's attribute members: a misspelt tag in
// the member table leaves the attribute unread.
void CheckAttributes(const json &e, const std::map<std::string, std::set<std::string>> &members, int &checked,
                     std::vector<std::string> &problems) {
  const std::string cls = e["class"];
  // Generic nodes and extensions are skipped, for the same reason as in CheckBindings.
  if (cls != "TXMLNode" && cls != "TXMLExtensionType") {
    for (const auto &[name, _] : e["attributes"].items()) {
      // rfind with position 0 tests for a prefix. Namespace declarations and xsi: attributes are
      // not schema members.
      if (name.rfind("xmlns", 0) == 0 || name.rfind("xsi:", 0) == 0) continue;
      auto it = members.find(cls);
      if (it == members.end() || !it->second.count(name)) problems.push_back(cls + " @" + name + " has no typed member");
      // The count includes attributes that were reported, so it measures coverage only.
      ++checked;
    }
  }
  for (const json &c : e["children"]) CheckAttributes(c, members, checked, problems);
}

} // namespace

TEST(HqcDump, PrintsTagsClassesAttributesAndTexts) {
  Files files;
  std::string path = files.Write(Doc("<Machine machineCategory=\"Harvester\"><MachineKey>K</MachineKey><MachineOwner><Email/>"
                                     "</MachineOwner><Zzz>t</Zzz></Machine>",
                                     " version=\"3.4\""));
  // The file's bytes are kept so that the end of the test can show the dump left the file
  // unchanged.
  std::string before = testsupport::ReadFileBytes(path);
  std::string out;
  ASSERT_EQ(RunDump(path, out), 0);
  json j = json::parse(out);
  EXPECT_EQ(j["tag"], "HarvestingQualityControl");
  EXPECT_EQ(j["class"], "TXMLHarvestingQualityControlType");
  EXPECT_EQ(j["attributes"]["version"], "3.4");
  // The root holds only element children, so its text is null rather than empty.
  EXPECT_TRUE(j["text"].is_null());
  const json &m = j["children"][0];
  EXPECT_EQ(m["class"], "TXMLMachineHarvestingQualityControlType");
  EXPECT_EQ(m["attributes"]["machineCategory"], "Harvester");
  // The three children are MachineKey, a simple member that stays TXMLNode with its text;
  // MachineOwner, which is typed; and the unknown Zzz, which is kept and listed.
  ASSERT_EQ(m["children"].size(), 3u);
  EXPECT_EQ(m["children"][0]["text"], "K");
  EXPECT_EQ(m["children"][0]["class"], "TXMLNode");
  EXPECT_EQ(m["children"][1]["class"], "TXMLContactInformationType");
  EXPECT_EQ(m["children"][1]["children"][0]["text"], "");
  EXPECT_EQ(m["children"][2]["tag"], "Zzz");
  EXPECT_EQ(testsupport::ReadFileBytes(path), before);

  // The version argument picks the module; 2.0 has no typed ModificationDate.
  std::string hdr = files.Write(Doc("<HarvestingQualityControlHeader><ModificationDate>d</ModificationDate></HarvestingQualityControlHeader>",
                                    " version=\"2.1\""));
  ASSERT_EQ(RunDump(hdr, out), 0);
  EXPECT_EQ(json::parse(out)["children"][0]["children"][0]["class"], "TXMLModificationDateType");
  // A second argument overrides the document's version attribute. Under 2.0 the same
  // ModificationDate element stays generic.
  ASSERT_EQ(RunDump(hdr + " 2.0", out), 0);
  EXPECT_EQ(json::parse(out)["children"][0]["children"][0]["class"], "TXMLNode");

  // An unsupported version and a missing file both make the tool exit with 1.
  EXPECT_EQ(RunDump(files.Write(Doc("", " version=\"1.0\"")), out), 1);
  EXPECT_EQ(RunDump(files.Path("absent.hqc"), out), 1);
}

TEST(HqcDump, SampleFileIsBoundToTypedClasses) {
  ARDOLIN_SKIP_WITHOUT_SAMPLES();
  for (const auto &entry : std::filesystem::directory_iterator(testsupport::SamplesDir())) {
    if (entry.path().extension() != ".hqc") continue;
    std::string out;
    ASSERT_EQ(RunDump(entry.path().string(), out), 0) << entry.path();
    json j = json::parse(out);
    std::string version = j["attributes"]["version"];
    // Any version other than 2.0, 2.1 or 3.0 is checked against the 3.1 module.
    const xmlbind::TModuleInfo &m = version == "2.0"   ? V20::ModuleInfo()
                                    : version == "2.1" ? V21::ModuleInfo()
                                    : version == "3.0" ? V30::ModuleInfo()
                                                       : V31::ModuleInfo();
    int typed = 0;
    std::vector<std::string> problems;
    CheckBindings(j, Of(m), typed, problems);
    EXPECT_TRUE(problems.empty()) << entry.path() << ": " << json(problems).dump(1);
    // Requiring more than 100 typed children keeps a dump that bound almost nothing from passing
    // with an empty problem list.
    EXPECT_GT(typed, 100) << entry.path();
    const std::string moduleVersion = m.version;
    int attributes = 0;
    std::vector<std::string> unbound;
    // The member table is read for the version of the module the document was checked against, not
    // for the document's attribute.
    CheckAttributes(j, AttributeMembers(moduleVersion), attributes, unbound);
    EXPECT_TRUE(unbound.empty()) << entry.path() << ": " << json(unbound).dump(1);
    EXPECT_GT(attributes, 100) << entry.path();
  }
}
