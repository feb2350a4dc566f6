// Test tool: loads an .hqc file through the load function of one schema version and prints the
// document element as JSON, each element with the class the bindings gave it. It only reads:
// no lookup that could create a node is used.
#include "HarvestingQualityControl_V2p0_no_documentation.h"
#include "HarvestingQualityControl_V2p1_no_documentation.h"
#include "HarvestingQualityControl_V3p0.h"
#include "HarvestingQualityControl_V3p1.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <string>

namespace {

using json = nlohmann::ordered_json;
using xmlbind::IXMLNode;
using xmlbind::Ref;

json Dump(const Ref<IXMLNode> &n) {
  json e;
  e["tag"] = n->NodeName();
  e["class"] = n->ClassName();
  json attrs = json::object();
  auto al = n->AttributeNodes();
  for (std::int32_t i = 0; i < al->Count(); ++i) {
    auto a = al->Nodes(i);
    attrs[a->NodeName()] = a->Text();
  }
  e["attributes"] = attrs;
  json children = json::array();
  std::string text;
  bool hasElements = false;
  auto cl = n->ChildNodes();
  for (std::int32_t i = 0; i < cl->Count(); ++i) {
    auto c = cl->Nodes(i);
    switch (c->NodeType()) {
    case xmlbind::TNodeType::Element:
      hasElements = true;
      children.push_back(Dump(c));
      break;
    case xmlbind::TNodeType::Text:
    case xmlbind::TNodeType::CData:
      text += c->Text();  // the value of a text node; reading it changes nothing
      break;
    default:
      break;
    }
  }
  e["text"] = hasElements ? json(nullptr) : json(text);
  e["children"] = children;
  return e;
}

// The version named by the root's version attribute: 3.x other than 3.0 reads as 3.1.
std::string VersionOf(const std::string &file) {
  auto doc = xmlbind::TXMLDocument::LoadFromFile(file);
  auto root = doc->DocumentElement();
  auto v = root ? root->GetAttribute("version") : std::nullopt;
  if (!v) return "";
  if (*v == "2.0" || *v == "2.1" || *v == "3.0") return *v;
  if (v->size() >= 2 && v->compare(0, 2, "3.") == 0) return "3.1";
  return *v;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: hqc-dump FILE [2.0|2.1|3.0|3.1]\n";
    return 2;
  }
  std::string file = argv[1];
  try {
    std::string version = argc == 3 ? argv[2] : VersionOf(file);
    Ref<IXMLNode> root;
    if (version == "2.0") root = HarvestingQualityControl_V2p0_no_documentation::LoadHarvestingQualityControlV2p0(file);
    else if (version == "2.1") root = HarvestingQualityControl_V2p1_no_documentation::LoadHarvestingQualityControlV2p1(file);
    else if (version == "3.0") root = HarvestingQualityControl_V3p0::LoadHarvestingQualityControlV3p0(file);
    else if (version == "3.1") root = HarvestingQualityControl_V3p1::LoadHarvestingQualityControlV3p1(file);
    else {
      std::cerr << file << ": version not supported: \"" << version << "\"\n";
      return 1;
    }
    std::cout << Dump(root).dump(1, '\t') << "\n";
    return 0;
  } catch (const std::exception &e) {
    std::cerr << file << ": " << e.what() << "\n";
    return 1;
  }
}
