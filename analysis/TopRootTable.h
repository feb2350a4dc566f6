// The top-root volume table ("Topp-rot "): per selected stem the harvester's own volume against
// the auditor's top-root volume, on and under bark, with totals, and the under-bark difference
// plotted against the auditor's volume.
#pragma once
#include "analysis/FileResults.h"

// What the top-root table reads and writes of the main window.
struct TTopRootContext {
  TMainKtrFun &M;
  TStringGrid &grdTopButtVol;
  TChart &Chart1VolUb;          // series 0 random stems, 3 other stems, 4 the zero line
  Integer &StemCount;
  TResultSettings Settings;
  bool CalcMissingTopDiam = false;
  std::function<void()> ApplyLogSelection;
};

// Fills the table and its chart; only the volume dimension has rows. The logs are marked again
// for the current dimension and log selection first.
void ShowTopRootVolumes(TTopRootContext &ctx);
