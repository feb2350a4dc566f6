// Helpers of the HQC model tests: small documents written to a temporary folder and loaded.
#pragma once
#include "support/TestSupport.h"

#include "HarvestingQualityControl_V2p0_no_documentation.h"
#include "HarvestingQualityControl_V2p1_no_documentation.h"
#include "HarvestingQualityControl_V3p0.h"
#include "HarvestingQualityControl_V3p1.h"

#include <string>

namespace hqctest {

namespace V20 = HarvestingQualityControl_V2p0_no_documentation;
namespace V21 = HarvestingQualityControl_V2p1_no_documentation;
namespace V30 = HarvestingQualityControl_V3p0;
namespace V31 = HarvestingQualityControl_V3p1;

// A document element in the document namespace around the given content.
inline std::string Doc(const std::string &inner, const std::string &rootAttrs = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<HarvestingQualityControl xmlns=\"urn:fenwarde:stanford2010\"" +
         rootAttrs + ">" + inner + "</HarvestingQualityControl>\n";
}

// A document with one machine whose ControlValues holds the given content.
inline std::string ControlValuesDoc(const std::string &inner) {
  return Doc("<Machine><ControlValues>" + inner + "</ControlValues></Machine>");
}

class Files {
public:
  std::string Write(const std::string &text, const std::string &name = "") {
    std::string n = name.empty() ? "doc" + std::to_string(counter_++) + ".hqc" : name;
    auto p = dir_.path() / n;
    testsupport::WriteFileBytes(p, text);
    return p.string();
  }
  std::string Path(const std::string &name) const { return (dir_.path() / name).string(); }
private:
  testsupport::TempDir dir_;
  int counter_ = 0;
};

} // namespace hqctest
