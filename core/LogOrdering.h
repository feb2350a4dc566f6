// Orders a stem's logs from the butt log (index 0) to the top log once its file is read: the
// thicker a log's machine-measured top, the nearer the butt.
#pragma once
#include "core/FileTable.h"

#include <vector>

// Slot of log `log` of FileIDs[file].stm[stem] in butt-to-top order, by the machine's top
// diameter (or, without one, its first machine diameter against the logs measured before it).
// Logs may share a rank; a rank may also reach the number of logs. Indexes that name no log
// give 0. Reads only.
int LogOrderRank(const TMainKtrFun &M, int file, int stem, int log);

// The stem's logs 0 .. noLogs - 1 in butt-to-top order: entry k is the index of the log that
// goes to slot k. Logs of equal rank keep their relative order.
std::vector<int> ButtToTopOrder(const TXXStm &s);

// Rebuilds every stem of the file just read, FileIDs[CurFileNo], with its logs in rank order
// (nothing when CurFileNo names no file). Logs of equal rank keep their relative order, so
// every log ends in exactly one slot. A rebuilt stem loses its duplicate mark and its stem
// diameter arrays.
// Each stem is ordered once, when its file is read: the ranks of logs without a machine top
// diameter depend on where the logs stand, so ordering a stem again can move them, and a
// stem's logs would depend on how many files were read after it (and the whole table would be
// walked after every file).
void SortStemLogs(TMainKtrFun &M);
