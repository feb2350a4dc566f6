// The schema versions the HQC readers and the merge accept, and which of them a document's
// declared version attribute names.
#pragma once
#include <string>

// The first of "2.0", "2.1", "3.0", "3.1" ... "3.7" (in this order) that the declared version
// begins with; "" when it names none of them.
std::string AcceptedHqcVersion(const std::string &declared);
