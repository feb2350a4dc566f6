// The StanForD classic (.ktr) text reader: turns one file into variable rows of a
// TKtrVarGrid without giving any value a meaning. The interpretation reads the rows next.
#pragma once
#include "core/ShortText.h"
#include "ktr/KtrVarGrid.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Result codes of ReadKtrFile.
enum TKtrReadCode : int {
  krcOk = 0,
  krcUserStopped = 1,  // the user answered No to "Continue?"
  krcBadVariable = 2,  // a variable number was not an integer
  krcBadType = 3,      // a type token was not an integer
  krcNoRecord = 6,     // record mode: the first record lies beyond all records
  krcNoSlot = 7,       // the file's slot is empty
  krcNoFile = 8,       // no file of the slot's name exists
  krcReadFailed = 9,   // the file exists but could not be read (message holds the reason, if one is known)
  krcTypeAtTilde = 10, // a variable written without its type ("~" ended the type token)
  krcCutOff = 11,      // the file ends inside a variable (message: the variable's row)
  krcEmpty = 12,       // the file holds nothing but blanks and line ends
  krcNotKtr = 13,      // the file does not begin with a variable: not a .ktr file
  krcNotAFile = 14,    // the name is a folder, a pipe or a device: never opened
  krcNoClosing = 15,   // the file ends after a whole variable but lacks its closing variable 991
                       // (message: the last variable's row)
  krcTooLarge = 16,    // the file is larger than KtrMaxFileBytes: never read (message: its size in bytes)
};

// The largest .ktr file read. A harvester's control file holds a few hundred stems in some
// hundred kilobytes; a file hundreds of times larger is no such file, and reading it would take
// about ten times its size in memory.
constexpr std::uintmax_t KtrMaxFileBytes = std::uintmax_t{64} << 20;

// The variable every whole file ends with; a file without it was cut off between two variables.
constexpr int KtrClosingVariable = 991;

constexpr int KtrMaxSlots = 2000;

// One file of a reader run.
struct TKtrFileSlot {
  WholeText Name; // the whole path: a cut path names another file or none
  std::uint16_t Reserved[5] = {0, 0, 0, 0, 0};
  std::int32_t RecordCount = 0; // variable-110 records (record mode only; nothing sets it)
};

// The reader of one command run: file slots 1 .. 2000, the record last asked for, and the
// number of records (variables 110) that the last read met.
struct TKtrReader {
  std::array<std::unique_ptr<TKtrFileSlot>, KtrMaxSlots + 1> Slots{}; // index 0 unused
  std::uint16_t LastRecord = 0;
  int KtrRecordsRead = 0;
};

// 2 to the power n-1 for n = 1 .. 31, else 0.
int ErrorBit(int n);

// Empties every slot pointer and forgets the open file.
void KtrReaderInit(TKtrReader &reader);
// Allocates slots 1 .. count; error ErrorBit(1) when count exceeds 2000.
void KtrReaderAllocFiles(int count, int &error, TKtrReader &reader);
// Releases every slot.
void KtrReaderFree(int &error, TKtrReader &reader);

// Prepares the table for a run; it grows as a file needs, so this only empties it.
void SizeKtrVarGrid(TKtrVarGrid &grid);
void ClearGrid(TKtrVarGrid &grid);
void ClearKtrVarGrid(TKtrVarGrid &grid);

// Reads the file of slot 1 whole (firstRecord < 1) or one record of the slots' records
// (firstRecord >= 1) into `grid`. `code` as TKtrReadCode; `message` the row at which reading
// stopped or a number failed, the reason a file could not be read, or the size in bytes of a file
// too large to read. Bad numbers are asked about through the dialog service ("Continue?"). Every
// variable is read, however many.
void ReadKtrFile(TKtrReader &reader, TKtrVarGrid &grid, int firstRecord, bool closeAfter, int &code,
                 std::string &message);

// The file name without its folder ("/" and "\\" both end a folder).
std::string ExtractKtrFileName(std::string_view path);

// Parses .ktr text (already decoded to UTF-8) into `grid`, which keeps the text; `fileName` names the file in the
// dialogs. Returns the code; `message` as above; `records` counts variables 110. An empty text and a text
// that is not .ktr (control bytes on its first line, or a first token that is no variable number)
// are told by their codes at once, without a dialog and with nothing read. A text that ends inside a
// variable is read whole and ends with krcCutOff, and one that ends without its closing variable 991
// (a cut right after a "~") ends with krcNoClosing, unless the user stopped the reading.
int ParseKtrText(std::string text, TKtrVarGrid &grid, const std::string &fileName, std::string &message,
                 int &records);
