// The schema version an HQC file declares, found by searching the document's text: the open
// command and the merge both pick their reader by it.
#pragma once
#include <string>

// The first of "2.0", "2.1", "3.0", "3.1" ... "3.7" (tried in this order, each over the whole
// text) for which the text holds version=" directly followed by the number, in any letter case; "" when none is found.
std::string FindHqcVersion(const std::string &text);
