// The interpretation of a .ktr file's variable rows into the file table: the file header,
// the stems, the logs and the texts written while reading. It knows no window: it writes the
// grids and memos it is handed and reads the option states and flags it is given.
#pragma once
#include "core/FileTable.h"
#include "ktr/KtrVarGrid.h"
#include "ui/Controls.h"
#include "ui/StringGrid.h"

#include <stdexcept>
#include <string>
#include <vector>

// The warnings of one command that reads many files: each text once, with the files it
// concerns, shown in one box per text when the command ends; reading hundreds of files is then
// not held up by a box per stem or per file.
class TReadWarnings {
public:
  void Add(const std::string &text, const std::string &file);
  // One message box per text, naming its files (folders left out), in the order first met;
  // then empty.
  void Show(bool swedishLanguage);
private:
  struct Warning {
    std::string Text;
    std::vector<std::string> Files;
  };
  std::vector<Warning> warnings_;
};

// What the interpretation reads and writes besides the variable rows. The main window hands
// in its controls, option states, flags and unit globals.
struct TKtrContext {
  TMainKtrFun &M;               // FileIDs[M.CurFileNo] is filled
  TKtrVarGrid &KtrVarGrid;     // the rows ReadKtrFile left
  TStringGrid &grdKtrFile;      // the file list (columns 1 .. 5 of row CurFileNo)
  TMemo &MemoLog;
  TMemo &MemoErrorLog;
  TStringGrid &sgSDCErrorLog;   // problems that can cause rejection in the SDC system
  Integer &StemCount;
  std::string &PrevAptVar2;     // first values of var2_t1 and var13_t4 of the file before
  std::string &PrevAptVar13;
  bool IgnoreZeroDiam = false;   // chbIgnoreZeroDiam checked
  bool IgnoreZeroCtrPos = false; // chbIgnoreZeroCtrPos checked
  bool SwedishLanguage = true;
  bool BatchMode = false;
  // Where the message boxes of the reading go; without it each is shown at once.
  TReadWarnings *Warnings = nullptr;
};

// A message box of the reading (not in batch mode): `text` is collected for the file being read
// when the context has a collector; else the box shows at once, with `alone` when it is given.
void WarnWhileReading(TKtrContext &ctx, const std::string &text, const std::string &alone = {});

// A problem that makes a file unreadable; what() names the problem for the user.
class EKtrFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Interprets ctx.KtrVarGrid into FileIDs[CurFileNo] (the caller has grown the table and set
// FileName). A file that cannot be read (a value that is not a number, a missing required
// variable, a negative count) is reported once, by message box and in MemoErrorLog, marked
// CorruptFile, keeps the stems completed before the problem, and false is returned; the
// caller goes on with its next file. `text` receives the diagnostic "var372_t3 (row r)".
bool InterpretKtrFile(TKtrContext &ctx, std::string &text);

// Reports a problem of one file: a message box (not in batch mode) and MemoErrorLog lines,
// and marks the entry CurFileNo corrupt.
void ReportKtrFileProblem(TKtrContext &ctx, const std::string &problem);
// The same report of a file that stays in use (a warning box), without the corrupt mark.
void WarnKtrFileProblem(TKtrContext &ctx, const std::string &problem);

// The first row at or after startRow with variable `var` of type `type` (0: any type), or -1.
int FindKtrVarRow(const TKtrVarGrid &grid, int var, int type, int startRow);

// Whether the first value of var_type equals `remembered` (always true for the first file of a
// run, curFileNo <= 1); `remembered` takes the value.
bool KtrVarUnchanged(const TKtrVarGrid &grid, int curFileNo, int var, int type, std::string &remembered);

// A StanForD date (type 1 "YYMMDD", type 4 "YYYYMMDD...") as "yyyy-mm-dd". Out-of-range
// days and months are clamped; a day past its month's end becomes the month's last day.
// Throws EConvertError when a part is not a number or the date cannot exist.
void KtrDateToStr(const std::string &value, int type, std::string &result);

// One MemoLog line for the variable: caption, " (varV_tT): " and its values, tab-separated.
// Nothing in batch mode or when the variable is not found.
void LogKtrVar(TKtrContext &ctx, int var, int type, int startRow, const std::string &caption);
