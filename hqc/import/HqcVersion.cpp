// The HQC schema versions the readers and the merge accept.
#include "hqc/import/HqcVersion.h"

#include <array>

std::string AcceptedHqcVersion(const std::string &declared) {
  static const std::array<const char *, 10> versions{"2.0", "2.1", "3.0", "3.1", "3.2",
                                                     "3.3", "3.4", "3.5", "3.6", "3.7"};
  for (const char *v : versions)
    if (declared.rfind(v, 0) == 0) return v;
  return "";
}
