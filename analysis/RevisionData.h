// Revision data ("Revisionsdata"): the auditor's measurements of every stem in three grids,
// one row per stem, one per log and one per measured diameter, for checking and copying.
#pragma once
#include "core/FileTable.h"
#include "ui/StringGrid.h"

// Empties the three grids, writes their headers and sets their column widths.
void PrepareRevisionGrids(TStringGrid &sgRevStm, TStringGrid &sgRevLog, TStringGrid &sgRevDia);
// Lists every stem of every file, selected or not, with its logs and diameters. Each grid gets
// as many rows as it needs. A file marked CorruptFile (not used) lists nothing.
void FillRevisionGrids(const TMainKtrFun &m, TStringGrid &sgRevStm, TStringGrid &sgRevLog, TStringGrid &sgRevDia);
