// The selection tests: which stems and files the current selection (SelCrit) takes, the looser
// date test of the stem navigation, and the caliper-version test used to group files.
#pragma once
#include "core/FileTable.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The file name without its folder (after the last "/" or "\"), as files are keyed by the
// selection when it is not in database mode.
std::string_view FileNameWithoutFolder(std::string_view path);

// True when the stem is not a duplicate, meets the auditor condition, lies in the period and
// belongs to a selected file or group; the placeholder date lies in any period unless the
// selection says otherwise. A file marked CorruptFile (not used) is never selected. A negative
// stem index tests the file alone. Remembers the matched entry in LastSelectedKey. Never fails:
// an invalid stem date stands for now.
bool StemSelected(TMainKtrFun &m, int file, int stem);

// A stem StemSelected is known to take, and the parts of a walk (bits 0 .. 31: selections that
// differ only in which stems they take) that take it.
struct TKnownStem {
  int Stem = 0;
  std::uint32_t Parts = 0;
};
// Per file, in stem order, the stems known to be taken.
using TKnownStems = std::vector<std::vector<TKnownStem>>;

// The date test of the stem navigation: the period, the placeholder date "2000-01-01", or a
// stem excluded by moving its date ahead. A negative stem index gives true.
// Throws EConvertError when the stem's date does not convert.
bool StemInSelection(const TMainKtrFun &m, int file, int stem);

// True when every later file has the same caliper application version as this one.
bool SameCaliperVersion(const TMainKtrFun &m, int file);
