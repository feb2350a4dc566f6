// The duplicate stem check of the result pass: a stem that several files carry is kept once, so
// every later statistic counts it once. Of a group of copies the first in file order is kept, or
// the last one that carries the auditor's measurements.
#pragma once
#include "core/FileTable.h"
#include "ui/Controls.h"
#include "ui/StringGrid.h"

#include <vector>

// What the check reads and writes of the main window.
struct TDuplicateCheckContext {
  TMainKtrFun &M;
  const TComboBox &cmbSpcs;     // species filter (index above 0)
  const TComboBox &cmbStmType;  // stem-type filter (index above 0)
  const TComboBox &CmbOperator; // operator filter (index above 0: the driver equals its text)
  TMemo &MemoErrorLog;
  TStringGrid &sgSDCErrorLog;
  bool BatchMode = false; // the message box goes to MemoErrorLog instead
};

// Clears every stem's DuplicateStem, then marks the extra copies: first among the stems that pass
// the result filter (a copy in a later file than the first selected copy is marked, with a memo
// line and an error-log row each, then a summary in the memo), then, over all stems, a marked copy
// with auditor measurements takes the place of the copies of its key. Copies share stem number,
// object and date (compared exactly; the date an excluded stem was read with, not the one that
// excludes it). Stems of one file are never copies of each other. Returns true when the first
// part marked a stem; then a message box says so.
bool CheckDuplicateStems(TDuplicateCheckContext &ctx);

// Every stem's DuplicateStem in file and stem order, and the same put back: the result views
// clear the marks before they size the data grid, and a run that has decided them puts them back.
std::vector<bool> DuplicateMarks(const TMainKtrFun &M);
void SetDuplicateMarks(TMainKtrFun &M, const std::vector<bool> &marks);
