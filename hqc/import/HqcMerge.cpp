// The merge of several HQC documents of one harvesting object into one new document.
#include "hqc/import/HqcMerge.h"

#include "hqc/import/HqcReader.h"

#include "HarvestingQualityControl_V2p0_no_documentation.h"
#include "HarvestingQualityControl_V2p1_no_documentation.h"
#include "HarvestingQualityControl_V3p0.h"
#include "HarvestingQualityControl_V3p1.h"

#include "core/ReplaceFile.h"
#include "core/Selection.h"
#include "ui/Progress.h"

#include <charconv>
#include <filesystem>
#include <unordered_set>

using namespace xmlbind;

namespace {

const char *const kNamespace = "urn:fenwarde:stanford2010";
const char *const kSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";

// What differs between the document-class versions.
struct TMergePolicy {
  const char *SchemaFile;
  int Generation;             // 2 for 2.x documents, 3 for 3.x: the element layout differs
  bool SpeciesGroupsInMachine; // 3.x keeps species groups under Machine, not ControlValues
  Ref<IXMLNode> (*Bind)(IXMLDocument &); // the root under the version's document classes
  void (*WriteNamespaces)(const Ref<IXMLDocument> &, const std::string &, const std::string &);
};

// The five lists a merge replaces, in the order of its passes.
enum class TKeyKind { Integer, Text, Setting, None };
struct TListSpec {
  const char *Tag;
  const char *KeyTag;
  TKeyKind KeyKind;
};
const TListSpec kLists[] = {
    {"SpeciesGroupDefinition", "SpeciesGroupKey", TKeyKind::Integer},
    {"ProductDefinition", "ProductKey", TKeyKind::Integer},
    {"ObjectDefinition", "ObjectKey", TKeyKind::Integer},
    {"ControlStemSettings", "RandomSettingDateTime", TKeyKind::Setting},
    {"Stem", nullptr, TKeyKind::None}, // stems are never removed
};
constexpr std::size_t kSpeciesList = 0;
constexpr std::size_t kStemList = 4;

// ---- Read-only look-ups: a merge must not add to a document what it only reads. ----

// The element children of a tag, or all of them without one.
std::vector<Ref<IXMLNode>> ChildElements(const Ref<IXMLNode> &parent, const char *tag) {
  std::vector<Ref<IXMLNode>> out;
  if (!parent) return out;
  Ref<IXMLNodeList> list = parent->ChildNodes();
  const std::int32_t n = list->Count();
  for (std::int32_t i = 0; i < n; ++i) {
    Ref<IXMLNode> c = list->Nodes(i);
    if (c->NodeType() == TNodeType::Element && (!tag || c->LocalName() == tag)) out.push_back(c);
  }
  return out;
}

Ref<IXMLNode> FirstChild(const Ref<IXMLNode> &parent, const char *tag) {
  if (!parent) return nullptr;
  Ref<IXMLNodeList> list = parent->ChildNodes();
  const std::int32_t n = list->Count();
  for (std::int32_t i = 0; i < n; ++i) {
    Ref<IXMLNode> c = list->Nodes(i);
    if (c->NodeType() == TNodeType::Element && c->LocalName() == tag) return c;
  }
  return nullptr;
}

// The text of a simple element; "" for an element without text (nothing is added to it).
std::string ReadText(const Ref<IXMLNode> &n) {
  if (!n || !n->HasChildNodes() || !n->IsTextElement()) return "";
  return n->Text();
}

std::string Trim(const std::string &s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The key a duplicate is recognised by; nothing for an item without a key, which stays.
std::optional<std::string> ItemKey(const Ref<IXMLNode> &item, const TListSpec &spec) {
  if (spec.KeyKind == TKeyKind::None) return std::nullopt;
  Ref<IXMLNode> keyNode = FirstChild(item, spec.KeyTag);
  if (!keyNode) return std::nullopt;
  const std::string text = ReadText(keyNode);
  if (spec.KeyKind == TKeyKind::Text) return "t" + text;
  if (spec.KeyKind == TKeyKind::Setting) {
    // Machines write one setting per species group under one time stamp: a setting is a repeat
    // only when every field of it is the same, each field's name and text kept apart.
    std::string key = "s";
    for (const Ref<IXMLNode> &field : ChildElements(item, nullptr))
      key += field->LocalName() + '\x1f' + ReadText(field) + '\x1e';
    return key;
  }
  // Integer keys compare by value ("07" equals "7"); a key that is no number compares as text.
  const std::string t = Trim(text);
  long long v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec == std::errc() && end == t.data() + t.size() && !t.empty()) return "i" + std::to_string(v);
  return "t" + text;
}

struct TDocParts {
  Ref<IXMLNode> Root, Machine, ControlValues;
};

TDocParts Parts(const Ref<IXMLNode> &root, const std::string &file) {
  TDocParts p{root, FirstChild(root, "Machine"), nullptr};
  if (!p.Machine) throw EHqcMergeError(file + ": the element Machine is missing", file + ": elementet Machine saknas");
  p.ControlValues = FirstChild(p.Machine, "ControlValues");
  if (!p.ControlValues)
    throw EHqcMergeError(file + ": the element Machine/ControlValues is missing",
                         file + ": elementet Machine/ControlValues saknas");
  return p;
}

// The harvesting object a document belongs to.
std::string ObjectKey(const TDocParts &p) {
  return ReadText(FirstChild(FirstChild(p.ControlValues, "ObjectDefinition"), "ObjectUserID"));
}

Ref<IXMLNode> ListParent(const TDocParts &p, std::size_t list, const TMergePolicy &policy) {
  return list == kSpeciesList && policy.SpeciesGroupsInMachine ? p.Machine : p.ControlValues;
}

// Runs a step on a file; its failure is passed on with the file's name in front of it.
template <class Step> auto OnFile(const std::string &file, Step step) {
  try {
    return step();
  } catch (const EReplaceFileError &e) {
    throw EHqcMergeError(e.Message(false), e.Message(true));
  } catch (const std::exception &e) {
    throw EHqcMergeError(file + ": " + e.what());
  }
}

Ref<IXMLDocument> LoadFile(const std::string &file) {
  return OnFile(file, [&] { return TXMLDocument::LoadFromFile(file); });
}

// Writes the merged document over `target`: replaced whole, flushed to the disk, or not at all.
void SaveMergedDocument(const Ref<IXMLDocument> &doc, const std::string &target) {
  try {
    doc->SaveToFile(target);
  } catch (const EReplaceFileError &e) {
    throw EHqcMergeError(e.Message(false), e.Message(true));
  }
}

// A complaint of the check about a file (or, for the merged document, about the first file's
// header and the merged definitions): the merge stops before anything is written.
void Rejected(const std::string &file, const std::string &problem) {
  throw EHqcMergeError(file + ": the file cannot be read as merged: " + problem,
                       file + ": filen kan inte läsas sammanlagd: " + problem);
}

int GenerationOf(const std::string &version) { return version.empty() ? 0 : version[0] - '0'; }

THqcMergeReport Merge(const TMergePolicy &policy, const std::vector<std::string> &files, const THqcDocumentCheck &check) {
  if (files.empty()) throw EHqcMergeError("No files to merge", "Inga filer att lägga samman");
  THqcMergeReport report;
  report.OutputName = HqcMergeOutputName(files[0]);
  const std::string &first = files[0];

  // The result starts as the first document with new encoding and namespace attributes.
  Ref<IXMLDocument> firstDoc = LoadFile(first);
  Ref<IXMLNode> resultRoot = OnFile(first, [&] { return policy.Bind(*firstDoc); });
  const TDocParts result = Parts(resultRoot, first);
  const std::string objectKey = ObjectKey(result);
  Ref<IXMLDocument> resultDoc = resultRoot->OwnerDocument();
  resultDoc->SetActive(true);
  resultDoc->SetEncoding("UTF-8");
  policy.WriteNamespaces(resultDoc, policy.SchemaFile, kNamespace);

  // Where 3.x species groups go back: where the first one stood; without one, before the
  // control values, as the schema orders them.
  std::int32_t speciesPosition = -1;
  if (policy.SpeciesGroupsInMachine) {
    Ref<IXMLNodeList> children = result.Machine->ChildNodes();
    Ref<IXMLNode> anchor = FirstChild(result.Machine, kLists[kSpeciesList].Tag);
    speciesPosition = children->IndexOf(anchor ? anchor : result.ControlValues);
  }
  // From the end, so that no removal moves the children still to be looked at.
  for (std::size_t l = 0; l < std::size(kLists); ++l) {
    Ref<IXMLNodeList> children = ListParent(result, l, policy)->ChildNodes();
    for (std::int32_t i = children->Count() - 1; i >= 0; --i) {
      Ref<IXMLNode> c = children->Nodes(i);
      if (c->NodeType() == TNodeType::Element && c->LocalName() == kLists[l].Tag) children->Delete(i);
    }
  }

  // Each file is read once; its definitions wait in one staging element per list so that every
  // list ends up in file order, the lists one after the other. Stems are the last list and are
  // never left out: each is kept as the markup it is saved as, so that a file's document is
  // freed before the next one is read and a season's stems are never held as nodes. What is
  // merged is copied before the check reads the file, since a reader may add to what it reads.
  std::vector<Ref<IXMLNode>> staging;
  for (std::size_t l = 0; l < kStemList; ++l) staging.push_back(resultRoot->AddChild("MergeStaging"));
  // A definition whose key came before, in this file or an earlier one, is a repeat and is not
  // copied: the first of a key stays. 3.x species groups keep the last one taken, so they are all
  // copied and sorted out at the end.
  std::vector<std::unordered_set<std::string>> staged(kStemList);
  const auto isRepeat = [&](std::size_t l, const Ref<IXMLNode> &item) {
    if (l == kSpeciesList && policy.SpeciesGroupsInMachine) return false;
    const std::optional<std::string> key = ItemKey(item, kLists[l]);
    return key && !staged[l].insert(*key).second;
  };
  Ref<IXMLNodeList> stems = result.ControlValues->ChildNodes();
  TFilesTaken chosen;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string &file = files[i];
    ProgressStep(std::string(FileNameWithoutFolder(file)));
    // A file chosen twice would bring its stems twice.
    if (chosen.TakenBefore(file)) {
      report.Repeated.push_back(file);
      continue;
    }
    // Each file is parsed once: the version its root declares (as the open command reads it)
    // is checked on the document that is then merged.
    Ref<IXMLDocument> loaded = LoadFile(file);
    if (i > 0) {
      const std::string version = OnFile(file, [&] { return HqcDocumentVersion(*loaded); });
      if (version.empty()) {
        report.LeftOut.push_back({file, THqcLeftOutWhy::NoVersion, "", "", ""});
        continue;
      }
      if (GenerationOf(version) != policy.Generation) {
        report.LeftOut.push_back({file, THqcLeftOutWhy::OtherGeneration, version, "", ""});
        continue;
      }
    }
    const TDocParts doc = Parts(OnFile(file, [&] { return policy.Bind(*loaded); }), file);
    const std::string key = ObjectKey(doc);
    if (key != objectKey) {
      report.LeftOut.push_back({file, THqcLeftOutWhy::OtherObject, "", key, objectKey});
      continue;
    }
    for (std::size_t l = 0; l < std::size(kLists); ++l)
      for (const Ref<IXMLNode> &item : ChildElements(ListParent(doc, l, policy), kLists[l].Tag))
        if (l == kStemList) stems->AddAsMarkup(item);
        else if (!isRepeat(l, item)) staging[l]->ChildNodes()->Add(item);
    if (check) {
      const std::string problem = check(*loaded);
      if (!problem.empty()) Rejected(file, problem);
    }
  }
  // Each list in its final order. 3.x species groups go in each before the ones taken earlier,
  // so the one of a key kept is the one taken last; their repeats stay behind in the staging
  // element and leave with it.
  for (std::size_t l = 0; l < kStemList; ++l) {
    const bool reversed = l == kSpeciesList && policy.SpeciesGroupsInMachine;
    std::vector<Ref<IXMLNode>> items = ChildElements(staging[l], kLists[l].Tag);
    Ref<IXMLNodeList> children = ListParent(result, l, policy)->ChildNodes();
    if (!reversed) {
      for (const Ref<IXMLNode> &item : items) children->Add(item);
    } else {
      std::unordered_set<std::string> seen;
      std::int32_t position = speciesPosition;
      for (auto item = items.rbegin(); item != items.rend(); ++item) {
        const std::optional<std::string> key = ItemKey(*item, kLists[l]);
        if (!key || seen.insert(*key).second) children->Insert(position++, *item);
      }
    }
    resultRoot->ChildNodes()->Remove(staging[l]);
  }

  // The merged document's own parts (the first file's header, the merged definitions) as the
  // merged file gives them; its stems were read in their files. A reader may add to what it
  // reads, so it reads a copy: the first file again, with the merged Machine in place of its own.
  if (check) {
    Ref<IXMLDocument> copy = LoadFile(first);
    OnFile(first, [&] {
      copy->SetEncoding("UTF-8");
      policy.WriteNamespaces(copy, policy.SchemaFile, kNamespace);
      Ref<IXMLNode> root = copy->DocumentElement();
      Ref<IXMLNode> machine = FirstChild(root, "Machine");
      const std::int32_t at = root->ChildNodes()->IndexOf(machine);
      root->ChildNodes()->Remove(machine);
      root->ChildNodes()->Insert(at, result.Machine);
    });
    const std::string problem = check(*copy);
    if (!problem.empty()) Rejected(first, problem);
  }
  SaveMergedDocument(resultDoc, report.OutputName);
  return report;
}

void WriteNamespaces(const Ref<IXMLDocument> &doc, const std::string &schemaFile, const std::string &ns) {
  Ref<IXMLNode> root = doc->DocumentElement();
  root->SetAttribute("xmlns:sfd", ns);
  root->SetAttribute("xmlns", ns);
  root->SetAttribute("xmlns:xsi", kSchemaInstance);
  root->SetAttribute("xsi:schemaLocation", ns + " " + schemaFile);
}

// The root as the version's own loader binds it.
template <class Root> Ref<IXMLNode> BindRoot(IXMLDocument &doc, const TClassInfo &rootClass, const char *ns) {
  return Ref<IXMLNode>(Cast<Root>(doc.GetDocBinding("HarvestingQualityControl", rootClass, ns)));
}

namespace V20 = HarvestingQualityControl_V2p0_no_documentation;
namespace V21 = HarvestingQualityControl_V2p1_no_documentation;
namespace V30 = HarvestingQualityControl_V3p0;
namespace V31 = HarvestingQualityControl_V3p1;
Ref<IXMLNode> BindV2p0(IXMLDocument &d) {
  return BindRoot<V20::IXMLHarvestingQualityControlType>(d, V20::TXMLHarvestingQualityControlType::Class, V20::TargetNamespace);
}
Ref<IXMLNode> BindV2p1(IXMLDocument &d) {
  return BindRoot<V21::IXMLHarvestingQualityControlType>(d, V21::TXMLHarvestingQualityControlType::Class, V21::TargetNamespace);
}
Ref<IXMLNode> BindV3p0(IXMLDocument &d) {
  return BindRoot<V30::IXMLHarvestingQualityControlType>(d, V30::TXMLHarvestingQualityControlType::Class, V30::TargetNamespace);
}
Ref<IXMLNode> BindV3p1(IXMLDocument &d) {
  return BindRoot<V31::IXMLHarvestingQualityControlType>(d, V31::TXMLHarvestingQualityControlType::Class, V31::TargetNamespace);
}

const TMergePolicy kV2p0{"HarvestingQualityControl_V2p0.xsd", 2, false, BindV2p0, WriteHqcNamespaceAttributesV2p0};
const TMergePolicy kV2p1{"HarvestingQualityControl_V2p1.xsd", 2, false, BindV2p1, WriteHqcNamespaceAttributesV2p1};
const TMergePolicy kV3p0{"HarvestingQualityControl_V3p0.xsd", 3, true, BindV3p0, WriteHqcNamespaceAttributesV3p0};
const TMergePolicy kV3p1{"HarvestingQualityControl_V3p1.xsd", 3, true, BindV3p1, WriteHqcNamespaceAttributesV3p1};

bool RunMerge(const TMergePolicy &policy, const std::vector<std::string> &files, THqcMergeReport *report,
              const THqcDocumentCheck &check) {
  THqcMergeReport r = Merge(policy, files, check);
  if (report) *report = std::move(r);
  return true;
}

} // namespace

std::string HqcLeftOutReason(const THqcLeftOut &l, bool swedish) {
  switch (l.Why) {
  case THqcLeftOutWhy::NoVersion:
    return swedish ? "ingen schemaversion som programmet läser" : "no supported schema version";
  case THqcLeftOutWhy::OtherGeneration:
    return swedish ? "schemaversion " + l.Version + ", en annan generation än den första filens"
                   : "schema version " + l.Version + ", another generation than the first file's";
  case THqcLeftOutWhy::OtherObject:
    return swedish ? "ett annat avverkningsobjekt (\"" + l.ObjectKey + "\", den första filens är \"" + l.FirstObject + "\")"
                   : "another harvesting object (\"" + l.ObjectKey + "\", the first file's is \"" + l.FirstObject + "\")";
  }
  return {};
}

std::string HqcMergeOutputName(const std::string &firstFile) {
  const std::filesystem::path p(firstFile);
  std::string name = p.filename().string();
  name = name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
  return (p.parent_path() / ("HqcMerge_" + name + ".hqc")).string();
}

bool MergeHqcFilesV2p0(const std::vector<std::string> &files, THqcMergeReport *report, const THqcDocumentCheck &check) {
  return RunMerge(kV2p0, files, report, check);
}
bool MergeHqcFilesV2p1(const std::vector<std::string> &files, THqcMergeReport *report, const THqcDocumentCheck &check) {
  return RunMerge(kV2p1, files, report, check);
}
bool MergeHqcFilesV3p0(const std::vector<std::string> &files, THqcMergeReport *report, const THqcDocumentCheck &check) {
  return RunMerge(kV3p0, files, report, check);
}
bool MergeHqcFilesV3p1(const std::vector<std::string> &files, THqcMergeReport *report, const THqcDocumentCheck &check) {
  return RunMerge(kV3p1, files, report, check);
}

void WriteHqcNamespaceAttributesV2p0(const Ref<IXMLDocument> &doc, const std::string &schemaFile, const std::string &ns) {
  WriteNamespaces(doc, schemaFile, ns);
}
void WriteHqcNamespaceAttributesV2p1(const Ref<IXMLDocument> &doc, const std::string &schemaFile, const std::string &ns) {
  WriteNamespaces(doc, schemaFile, ns);
}
void WriteHqcNamespaceAttributesV3p0(const Ref<IXMLDocument> &doc, const std::string &schemaFile, const std::string &ns) {
  WriteNamespaces(doc, schemaFile, ns);
}
void WriteHqcNamespaceAttributesV3p1(const Ref<IXMLDocument> &doc, const std::string &schemaFile, const std::string &ns) {
  WriteNamespaces(doc, schemaFile, ns);
}

bool MergeHqcFilesOfVersion(const std::string &version, const std::vector<std::string> &files,
                            THqcMergeReport *report, const THqcDocumentCheck &check) {
  if (version == "2.0") return MergeHqcFilesV2p0(files, report, check);
  if (version == "2.1") return MergeHqcFilesV2p1(files, report, check);
  if (version == "3.0") return MergeHqcFilesV3p0(files, report, check);
  if (version.size() == 3 && version[0] == '3' && version[2] >= '1' && version[2] <= '7')
    return MergeHqcFilesV3p1(files, report, check);
  return false;
}
