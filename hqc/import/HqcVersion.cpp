#include "hqc/import/HqcVersion.h"

#include <algorithm>
#include <array>
#include <cctype>

std::string FindHqcVersion(const std::string &text) {
  static const std::array<const char *, 10> versions{"2.0", "2.1", "3.0", "3.1", "3.2",
                                                     "3.3", "3.4", "3.5", "3.6", "3.7"};
  // Only ASCII letters occur in the searched pattern, so folding ASCII case is enough.
  std::string folded(text);
  std::transform(folded.begin(), folded.end(), folded.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char *v : versions) {
    if (folded.find(std::string("version=\"") + v) != std::string::npos)
      return v;
  }
  return "";
}
