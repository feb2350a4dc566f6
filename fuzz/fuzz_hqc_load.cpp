// libFuzzer target: arbitrary bytes loaded and bound through each of the four HQC version
// modules, then walked as hqc-dump walks them and read through the typed stem and log members.
#include "HarvestingQualityControl_V2p0_no_documentation.h"
#include "HarvestingQualityControl_V2p1_no_documentation.h"
#include "HarvestingQualityControl_V3p0.h"
#include "HarvestingQualityControl_V3p1.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using xmlbind::IXMLNode;
using xmlbind::Ref;

// The dump walk: names, attributes, child classes and texts of text-only elements; no lookup
// that creates a node.
void Walk(const Ref<IXMLNode> &n, int depth, std::size_t &budget) {
  // Both limits hold across the whole tree, since `budget` is shared by reference: depth 300
  // bounds the recursion and 20000 bounds the total number of elements visited for one input.
  if (depth > 300 || budget == 0) return;
  --budget;
  // The names and texts are joined only so that each read really happens; `sink` is then dropped.
  std::string sink = n->NodeName() + n->ClassName() + n->NamespaceURI();
  auto attrs = n->AttributeNodes();
  for (std::int32_t i = 0; i < attrs->Count(); ++i) sink += attrs->Nodes(i)->NodeName() + attrs->Nodes(i)->Text();
  auto children = n->ChildNodes();
  // Only element children are walked further, and only text children add their text; other node
  // types are passed over.
  for (std::int32_t i = 0; i < children->Count(); ++i) {
    auto c = children->Nodes(i);
    if (c->NodeType() == xmlbind::TNodeType::Element) Walk(c, depth + 1, budget);
    else if (c->NodeType() == xmlbind::TNodeType::Text) sink += c->Text();
  }
}

// Only binding errors are swallowed. Any other exception escapes to libFuzzer, which reports it as
// a finding.
template <class F> void Guarded(F f) {
  try {
    f();
  } catch (const xmlbind::EXMLBindingError &) {
  }
}

// What the import reads of stems and logs, each read guarded: typed reads may fail on bad
// content and may create missing elements, and neither may ever crash.
template <class Root> void TypedWalk(const Root &root) {
  auto machines = root->Machine();
  // The caps of 4 machines, 64 stems and 32 logs keep the time per input bounded while still
  // reaching every typed accessor.
  for (std::int32_t m = 0; m < machines->Count() && m < 4; ++m) {
    auto machine = machines->Items(m);
    // Each read has its own guard, so one failing read does not skip the reads after it.
    Guarded([&] { (void)machine->MachineKey(); });
    Guarded([&] { (void)machine->MachineUserID()->Text(); });
    auto stems = machine->ControlValues()->Stem();
    for (std::int32_t s = 0; s < stems->Count() && s < 64; ++s) {
      auto stem = stems->Items(s);
      Guarded([&] { (void)stem->StemKey(); });
      Guarded([&] { (void)stem->OperatorKey(); });
      Guarded([&] { (void)stem->HarvestDate(); });
      Guarded([&] { (void)stem->ControlStemInfo()->RandomControlStemSelection(); });
      // The whole accessor chain is guarded as one, since any link in it may throw.
      Guarded([&] {
        auto dvs = stem->SingleTreeProcessedStem()->StemDiameters()->DiameterValue();
        // Adding the position to the text size keeps both reads without storing them.
        for (std::int32_t d = 0; d < dvs->Count(); ++d) Guarded([&] { (void)(dvs->Items(d)->diameterPosition() + dvs->Items(d)->Text().size()); });
      });
      Guarded([&] {
        auto logs = stem->SingleTreeProcessedStem()->Log();
        for (std::int32_t l = 0; l < logs->Count() && l < 32; ++l) {
          auto log = logs->Items(l);
          Guarded([&] { (void)log->LogKey(); });
          Guarded([&] { (void)log->TopSawing(); });
          auto ms = log->LogMeasurement();
          for (std::int32_t k = 0; k < ms->Count(); ++k) {
            Guarded([&] { (void)ms->Items(k)->LogLength(); });
            auto cld = ms->Items(k)->ControlLogDiameter();
            for (std::int32_t d = 0; d < cld->Count(); ++d) Guarded([&] { (void)(cld->Items(d)->diameterPosition() + cld->Items(d)->Text().size()); });
          }
        }
      });
    }
  }
}

template <class Intf> void OneVersion(const std::string &bytes, const xmlbind::TClassInfo &rootClass) {
  Ref<xmlbind::IXMLDocument> doc;
  try {
    // An input that does not parse ends this version's run; later versions still get the same
    // bytes.
    doc = xmlbind::TXMLDocument::LoadFromBytes(bytes, "fuzz.hqc");
  } catch (const xmlbind::EDOMParseError &) {
    return;
  }
  auto node = doc->GetDocBinding("HarvestingQualityControl", rootClass, "urn:fenwarde:stanford2010");
  std::size_t budget = 20000;
  // The untyped walk runs before the cast, so a document that fails the cast is still walked.
  Walk(node, 0, budget);
  Ref<Intf> root;
  try {
    root = xmlbind::Cast<Intf>(node);
  } catch (const xmlbind::EIntfCastError &) {
    return;
  }
  // This outer guard covers the reads that sit outside the inner guards, such as `Machine()` and
  // `ControlValues()->Stem()`.
  Guarded([&] { TypedWalk(root); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  // All four version modules get one copy of the input, and each parses it on its own.
  std::string bytes(reinterpret_cast<const char *>(data), size);
  OneVersion<HarvestingQualityControl_V2p0_no_documentation::IXMLHarvestingQualityControlType>(
      bytes, HarvestingQualityControl_V2p0_no_documentation::TXMLHarvestingQualityControlType::Class);
  OneVersion<HarvestingQualityControl_V2p1_no_documentation::IXMLHarvestingQualityControlType>(
      bytes, HarvestingQualityControl_V2p1_no_documentation::TXMLHarvestingQualityControlType::Class);
  OneVersion<HarvestingQualityControl_V3p0::IXMLHarvestingQualityControlType>(bytes, HarvestingQualityControl_V3p0::TXMLHarvestingQualityControlType::Class);
  OneVersion<HarvestingQualityControl_V3p1::IXMLHarvestingQualityControlType>(bytes, HarvestingQualityControl_V3p1::TXMLHarvestingQualityControlType::Class);
  // libFuzzer expects 0 for an input that was handled.
  return 0;
}
