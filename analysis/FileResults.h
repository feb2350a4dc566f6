// Results broken down by file or by stem ("Resultat, per stam eller fil"): one grid row per
// read file or per selected stem, and a chart of each row's mean difference with one standard
// deviation above and below it.
#pragma once
#include "core/FileTable.h"
#include "ui/Chart.h"
#include "ui/StringGrid.h"

#include <functional>
#include <string>

// The selection the result views share with the main results, as the combo boxes give it.
struct TResultSettings {
  Integer Dim = 0;              // 0 diameter, 1 length, 2 volume
  Integer Spcs = 0;             // 0 every species
  Integer StmType = 0;          // 0 every stem, 1 operator-selected, 2 random
  Integer CtrlType = 0;         // 0 machine-operator, 1 operator-auditor, 2 machine-auditor
  std::string Operator = "All"; // "All" for every operator
};

// The report run's log-volume pass for one stem: breast-height diameters and the volumes of
// every log, on and under bark. `taper` is carried from log to log and stem to stem.
using TStemVolumePass = std::function<void(int file, int stem, Single &taper)>;

// What the per-file and per-stem results read and write of the main window.
struct TFileResultsContext {
  TMainKtrFun &M;
  TStringGrid &grdFileRes;
  TChart &Chart3;               // series 0 mean, 1 mean + sd, 2 mean - sd
  Integer &StemCount;
  TResultSettings Settings;
  std::string Tolerance;        // edtDev: the band is -(n + 0.5) .. n + 0.5
  Single OutlierTot = 0;
  bool Chronological = false;   // chbSaveDate: the chart's x axis shows dates
  bool HarvVol = false;         // chbHarvVol: the machine's own volume stands for its section volume
  bool CalcMissingTopDiam = false;
  std::function<void()> ApplyLogSelection; // the log marks of "Urval av stockar"
  TStemVolumePass VolumePass;   // empty: the log volumes stay as they are
};

// One row per file the selection accepts and that has observations; an empty row follows them.
// Throws EConvertError for a tolerance that is no whole number or a date that does not convert;
// the rows written until then stay.
void ShowResultsPerFile(TFileResultsContext &ctx);
// One row per selected stem with logs, in file and stem order, and nothing after them.
void ShowResultsPerStem(TFileResultsContext &ctx);
