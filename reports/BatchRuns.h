// The two batch runs: per harvester (seven selections over one harvester's files, fifteen
// overview rows each, into one summary file) and per file (each file analysed alone, its result
// rows tagged with the gpx number, into one result file). They drive the window's commands
// through the steps of a context and write through a temporary file renamed over the target.
#pragma once
#include "core/FileTable.h"
#include "ui/Controls.h"
#include "ui/StringGrid.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

// A gpx number goes into file names and result rows: letters, digits, '-' and '_' only. The
// empty text passes; whether it may be empty is the command's choice.
bool GpxNumberIsValid(const std::string &gpx);

// The folder part of a path, up to and including its last '/', '\' or ':' (empty when none).
std::string FolderPartOf(const std::string &path);

// ---- Per harvester ----

constexpr int kSummaryCols = 18, kSummaryRows = 200, kSummaryRowsPerRun = 15;

// One run of the per-harvester batch: the item indexes of the three selectors.
struct THarvesterBatchRun {
  int Spcs, StmType, CtrlType;
};
// The seven runs in their order.
extern const std::array<THarvesterBatchRun, 7> kHarvesterBatchRuns;

// The summary file's name for a gpx number: "TivrasKtrBatchKtr_gpx" + gpx + ".txt".
std::string HarvesterSummaryFileName(const std::string &gpx);

// Copies one run into the summary grid below `row`: the heading row when `row` is 0, then
// fifteen rows of the overview and alarm grids with the gpx number, the three selector texts and
// each row's label; `row` grows by 15. Cells are copied as the grids show them.
void AppendBatchSummaryRows(TStringGrid &summary, int &row, const std::string &gpx, const TStringGrid &grdAlarm,
                            const TStringGrid &grdSummary, const std::string &spcsText,
                            const std::string &ctrlTypeText, const std::string &stmTypeText);

// The window's commands the per-harvester batch runs.
struct THarvesterBatchSteps {
  // The open command's dialog; false when it is cancelled.
  std::function<bool(std::vector<std::string> &files)> ChooseFiles;
  std::function<void()> ClearFiles;                                // "Clear files"
  std::function<void(const std::vector<std::string> &)> OpenFiles; // "Open file..." after its dialog
  std::function<void()> GenerateReport; // "Generate report", which ends with the overview
};

struct THarvesterBatchContext {
  const TMainKtrFun &M;            // the files the open command read
  const TStringGrid &grdKtrFile;   // the listed files; row 1 is the first
  TComboBox &cmbSpcs, &cmbStmType, &CmbCtrlType;
  const TStringGrid &grdAlarm, &grdSummary;
  TMemo &MemoErrorLog;
  TStringGrid &sgSDCErrorLog;
  bool &BatchMode, &DatabaseMode;
  // The overview's period: the pickers (which the open command leaves alone in a batch) and the
  // period kind.
  const TDateTimePicker &DatePBegin, &DatePEnd;
  const TComboBox &cmbPeriod;
  bool SwedishLanguage = true;
  THarvesterBatchSteps Steps;
};

// "Tivras Halvsens batch": asks for the gpx number, the harvester's files (the open command's
// dialog) and where the summary goes (default: beside the first file); only then does it clear
// the window's files and leave the database mode, so a cancelled run changes nothing. It reads
// the files as the open command does, runs the seven selections over the period the pickers
// hold and writes the summary. A listed file that cannot be read ends the run with a message
// naming it. Every way out resets BatchMode and the cursor; a failure leaves an existing summary
// file as it was. A finished run names the file, the rows it wrote and the overview's period,
// and warns when no stem of the files lies inside that period. Returns the written file, or
// empty.
std::string RunHarvesterBatch(THarvesterBatchContext &ctx);

// ---- Per file ----

// The result file's name.
constexpr const char *kFileBatchResultName = "StemBatchArdolin.txt";

// What reading one file of the per-file batch gave.
struct TFileBatchRead {
  std::string Problem; // why the file could not be used; empty when it was read
  std::string Warning; // what the reading told of a file it still used (a cut file and the stems kept)
};

// The window's steps the per-file batch runs for each file.
struct TFileBatchSteps {
  std::function<void()> ClearFiles; // "Clear files"
  // Reads the file alone as entry 1 the way "Open file..." reads a file, with the check list,
  // log marks and log selection.
  std::function<TFileBatchRead(const std::string &path)> ReadFile;
  std::function<void()> GenerateReport; // "Generate report"
  // Why the report of the file just read gave no row with observations (its stems lie outside
  // the chosen period, it holds no stems, ...), in the window's language.
  std::function<std::string()> NoRowsReason;
};

struct TFileBatchContext {
  TStringGrid &grdKtrFile, &grdFileRes;
  TMemo &MemoErrorLog, &MemoLog;
  TStringGrid &sgSDCErrorLog;
  TControl &GenRep1, &btnGenerateReport;
  bool &BatchMode, &DatabaseMode;
  bool SwedishLanguage = true;
  TFileBatchSteps Steps;
};

// Tags the result rows of one file: "GPX" heads the last column, and every row below the
// heading gets the gpx number there.
void TagFileResultRows(TStringGrid &grdFileRes, const std::string &gpx);

// The result row of a file that could not be read or analysed: its name, the problem, and the
// gpx number in the last column; everything else of the grid below the heading goes.
void WriteUnreadableFileRow(TStringGrid &grdFileRes, const std::string &fileName, const std::string &problem,
                            const std::string &gpx, bool swedish);

// "Bacth-körning...": asks for the gpx number, the files and where the result goes (default:
// StemBatchArdolin.txt beside the first file); a cancelled dialog changes nothing. It analyses
// each file alone and writes its result rows, the first file's with the heading. A file that
// cannot be read gets a row naming it and the batch goes on. A finished run says which file it
// wrote, how many rows hold observations and from how many files, which files were used in spite
// of a problem (a cut file, with the stems kept) and which files gave none and why. Returns the
// written file, or empty.
std::string RunFileBatch(TFileBatchContext &ctx);
