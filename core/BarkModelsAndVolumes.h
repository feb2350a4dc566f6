// Bark and diameter models and the per-log volume routines (section volume and top-root volume
// for the machine M1, the operator M2 and the auditor M3, on and under bark).
// Qt-free; the only message these routines have goes through a sink the program installs.
#pragma once
#include "core/Records.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Message sink
//
// BarkModel's failure message is a modal message box in the program, but core knows no dialogs
// (it sits below ui). So the message goes to a sink: the program installs one that forwards the
// text to the dialog service (or, in a batch run, does what the batch rules ask); without an
// installed sink the texts are collected, so nothing is lost and tests can read them.
// Everything runs in the one user-interface thread; the sink is process-wide like the dialog
// service itself.
using TSppMessageSink = std::function<void(const std::string &text)>;

// Installs a sink (an empty function: back to collecting).
void SetSppMessageSink(TSppMessageSink sink);
// Installs a sink for one scope (a test, a batch run) and restores the previous one.
class TSppMessageSinkScope {
public:
  explicit TSppMessageSinkScope(TSppMessageSink sink);
  ~TSppMessageSinkScope();
  TSppMessageSinkScope(const TSppMessageSinkScope &) = delete;
  TSppMessageSinkScope &operator=(const TSppMessageSinkScope &) = delete;
private:
  TSppMessageSink previous_;
};

// What the collecting default kept: the first kMaxCollectedSppMessages texts in order, and the
// number of further texts that were only counted (a broken file can fail once per diameter).
constexpr std::size_t kMaxCollectedSppMessages = 1000;
struct TCollectedSppMessages {
  std::vector<std::string> Texts;
  std::size_t Dropped = 0;
};
const TCollectedSppMessages &CollectedSppMessages();
void ClearCollectedSppMessages();

// ---------------------------------------------------------------------------------------------
// Models

// The diameter under bark (mm, never below 0) of `diameterOnBark` measured `height` cm above the
// stem's butt, by the Scots pine (barkFunction 3) or Norway spruce (4) double-bark function.
// `latitude` is in 0.00001 degree; outside 55..68 degrees it counts as 60. A diameter the
// function does not fit (wrong species, no DBH, a bark function other than 3 and 4) comes back
// unchanged. A failing computation sends "dbh=... trsl=... hojd=... diampb=..." to the message
// sink and gives 0.
Integer BarkModel(Integer dbh, Integer species, Integer height, Integer diameterOnBark, Integer barkFunction,
                  Integer latitude);

// The predicted on-bark diameter (mm) at `height` cm above the butt of a stem whose diameter at
// 1.3 m is `diameter` mm (butt swell; equal to `diameter` from 130 cm up). A diameter of 0 or
// less gives 0; a species below 1 uses the coefficients of the other species.
// Throws std::range_error ("Range check error") when the result does not fit an Integer.
Integer SpeciesDiameterModel(Integer species, Integer diameter, Integer height);

// exp(exponent * ln(base)) for base above 0; 0 for a base of 0 or less.
double Power(double base, double exponent);

// The bark function the volume routines use for a species: 3 for pine (1), 4 for all others.
inline Integer BarkFunctionOfSpecies(Integer species) { return species == 1 ? 3 : 4; }

// ---------------------------------------------------------------------------------------------
// Section volume of one log (dm3): frustums between the measurer's points along the log, closed
// by the top diameter. Arguments in the order the report run passes them:
//   logIndex, outlierTot  - not used by the computation;
//   buttDiam              - mm; on entry the log's butt-end diameter if known (else 0 or less),
//                           on return the one the routine used (the top-root call of the same
//                           measurer and bark mode takes it next);
//   taper                 - mm per cm, extrapolates a missing butt-end diameter;
//   dbh, species          - the stem's values for this measurer;
//   log                   - read; its butt-end field (XStDiam) and 50 cm field (XSpp50Diam) are
//                           written;
//   latitude              - the stem's BarkLat;
//   buttModel             - model the butt below the first point with SpeciesDiameterModel;
//   onBark                - false: every diameter passes through BarkModel first.
// A missing value gives 0; points beyond the arrays count as missing.
Single CalcSectionVolumeM2(const Integer &logIndex, const Single &outlierTot, Single &buttDiam, const Single &taper,
                           const Integer &dbh, const Integer &species, TXXLog &log, Integer latitude, bool buttModel,
                           bool onBark);
Single CalcSectionVolumeM3(const Integer &logIndex, const Single &outlierTot, Single &buttDiam, const Single &taper,
                           const Integer &dbh, const Integer &species, TXXLog &log, Integer latitude, bool buttModel,
                           bool onBark);
Single CalcSectionVolumeM1(const Integer &logIndex, const Single &outlierTot, Single &buttDiam, const Single &taper,
                           const Integer &dbh, const Integer &species, TXXLog &log, Integer latitude, bool buttModel,
                           bool onBark);

// Top-root volume of one log (dm3) from a root diameter, the top diameter and the length, with a
// weight between the two cross-sections by top diameter and length. Same arguments as the
// section volume; M2 and M1 may rewrite `taper` (the caller's variable carries it to the calls
// that follow). M3 takes the auditor's recorded butt and top diameters and ignores `buttModel`.
Single CalcTopRootVolumeM2(const Integer &logIndex, const Single &outlierTot, Single &buttDiam, Single &taper,
                           const Integer &dbh, const Integer &species, TXXLog &log, Integer latitude, bool buttModel,
                           bool onBark);
Single CalcTopRootVolumeM3(const Integer &logIndex, const Single &outlierTot, Single &buttDiam, Single &taper,
                           const Integer &dbh, const Integer &species, TXXLog &log, Integer latitude, bool buttModel,
                           bool onBark);
Single CalcTopRootVolumeM1(const Integer &logIndex, const Single &outlierTot, Single &buttDiam, Single &taper,
                           const Integer &dbh, const Integer &species, TXXLog &log, Integer latitude, bool buttModel,
                           bool onBark);
