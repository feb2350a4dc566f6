// The data model module's state: the file table, the file being read, the result database's
// table, the selection and the last class result. One object owns it all, so a test builds its
// own small table and nothing leaks from one test to the next.
#pragma once
#include "core/Records.h"

#include <cstdint>
#include <vector>

using TDateTimeValue = double;

// One selected entry of the file check list.
struct TarrSel {
  ShortText<80> Caliper;
  ShortText<80> Machine;
  ShortText<80> Descript;
  WholeText FileName; // compared with whole file names, so never cut
  ShortText<80> ApplVer;
  ShortText<80> EndDate;
  ShortText<80> Site;
  ShortText<80> CtrctNr;
  ShortText<80> Driver;
  ShortText<80> Auditor;
};

// The current selection: period, auditor condition, database mode and the checked entries.
struct TSelCrit {
  TDateTimeValue BeginDate = 0;
  TDateTimeValue EndDate = 0;
  bool OnlyM3Log = false;
  bool Db = false;
  std::vector<TarrSel> arr;
  // A stem with the placeholder date "2000-01-01" (read without a date) passes any period. The
  // overview clears this for its single periods: such a stem then counts in its whole span only,
  // not once in every month.
  bool PlaceholderDateInPeriod = true;
};

// Result of the deviation-by-class analysis: class starts, per-class value and count, and the
// fitted line's intercept, slope and number of observations.
struct TInterval {
  std::vector<std::int32_t> Classes;
  std::vector<Single> MeanDiff;
  std::vector<std::int32_t> MeanN;
  Single k = 0;
  Single l = 0;
  std::int32_t n = 0;
};

// The three class arrays without the fit fields; kept for completeness, unused by the analysis.
struct TXXClData {
  std::vector<std::int32_t> Classes;
  std::vector<Single> MeanDiff;
  std::vector<std::int32_t> MeanN;
};

struct TMainKtrFun {
  // Element 0 is never a file: files are 1 .. High(FileIDs).
  std::vector<TXXFileID> FileIDs;
  // Index of the file being read; 0 means all files in the result routines.
  std::uint16_t CurFileNo = 0;
  std::vector<TXXFileID> DbFileIDs;
  TSelCrit SelCrit;
  ShortText<200> LastSelectedKey;
  // The selection entry that matched last: the next search for a key starts there, because the
  // walks ask for the files in the order of their entries. Only a starting point, never a result.
  std::size_t LastSelectedEntry = 0;
  TInterval ClassResult;
  // Working memory of the analysis routines, kept so that repeated calls reuse it; no call reads
  // what an earlier one left in it.
  std::vector<Single> AnalysisScratch;

  int HighFile() const { return High(FileIDs); }
  // Empties the table (clearing the file list).
  void ClearFiles() {
    FileIDs.clear();
    CurFileNo = 0;
  }
};
