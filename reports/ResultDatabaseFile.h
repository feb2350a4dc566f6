// The result database: a tab-separated text file that gathers the file, stem, log and point
// records of many .ktr files, so that later analyses can run over several machines and calipers.
#pragma once
#include "core/FileTable.h"
#include "core/TwoLanguageError.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A database that cannot be read or written. what() names the file, the line where there is
// one, and the problem; nothing in memory or on disk has changed when it is thrown.
// Message gives it in the user's language where it has a Swedish form.
class EResultDatabaseError : public ETwoLanguageError {
public:
  using ETwoLanguageError::ETwoLanguageError;
};

// How long a writer waits for another one that holds the database (from its read to its
// replacement) before it gives up with "the database is in use".
inline constexpr std::chrono::milliseconds kResultDbLockWait{3000};

// The sizes of the pieces in which a database file is read and written: the disk works on the next
// piece while one is parsed or formatted, and one buffer of the size serves the whole file. A
// small piece read stays in the cache while it is parsed; a large piece written sends the disk
// more at a time (both measured on the benchmark's cold runs).
inline constexpr std::size_t kResultDbReadPieceBytes = std::size_t{64} << 10;
inline constexpr std::size_t kResultDbWritePieceBytes = std::size_t{1} << 20;

// The most bytes a line of a database may have before its LF (its CR counted): a longer line is
// damage, refused at once without reading on. The longest line the writer makes is a file line:
//   file number and stem count, each at most 24 bytes with its TAB          48
//   the file name, a path the system opened: at most 4095 bytes (PATH_MAX less the NUL), each
//   byte three once decoded from an 8-bit code page                          12285 + TAB
//   five texts of 80 characters (version, end date, machine, caliper, description), each
//   character at most 4 bytes in UTF-8                                        5 x (320 + TAB)
//   CR                                                                        1
// which is 13940 bytes; a log line takes at most 18 x 24 + 320 + 2 = 754, a stem line 466, a
// point line 193. The bound is more than four times the longest, so a database the writer made
// always reads back. (A text read from a database is written back as it was read: UTF-8 as it
// stands, so no longer; only the texts of older 8-bit files, at most 255 characters, are decoded.)
inline constexpr std::size_t kResultDbLineBytesMax = std::size_t{64} << 10;

// The database text of a table (entries 1 .. last): the sections "File", "Stm", "Log" and "Diam",
// every field followed by a TAB, lines ended by CR LF. Tabs and line ends inside texts become
// blanks, so no text breaks the layout; the text is UTF-8, a text that is not (an 8-bit file name)
// decoded as older 8-bit files are.
std::string ResultDatabaseText(const std::vector<TXXFileID> &files);

// Writes the database text of a table over `path` through ReplaceFile (whole or not at all),
// formatted and written `pieceBytes` at a time.
void WriteResultDatabaseFile(const std::string &path, const std::vector<TXXFileID> &files, std::size_t pieceBytes);

// The table of a database text (entry 0 empty); `path` names the file in errors. A text that is
// empty or blank, or has no file lines, gives an empty table (no entries at all). Each text field
// that is not UTF-8 is decoded on its own as older 8-bit files are; the others stay as they are.
// Throws for a text that is not a database, has a line longer than kResultDbLineBytesMax (told before
// any other problem, at the first such line), is cut off, has a line of the wrong form, a field that
// does not convert, a record number that lies outside the records declared before it, a record
// line whose numbers are not those of its place in table order (a line repeated, left out or
// moved), or fewer stem, log or point lines than its counts announce (a file cut at a line end).
// The stems' positions along the stem are rebuilt from the log lengths, which the layout keeps in
// butt to top order; the logs carry no auditor's stem defect code (-1), as a file without one.
std::vector<TXXFileID> ParseResultDatabase(std::string_view text, const std::string &path);

// The table of the database file at `path`, read `pieceBytes` at a time and parsed as it comes.
// Throws for every file that ParseResultDatabase refuses, not always with the same message:
// ReadResultDatabaseFile then reads such a file whole. A line longer than kResultDbLineBytesMax is
// refused once it is seen, with ParseResultDatabase's message, without reading on.
std::vector<TXXFileID> ReadResultDatabaseInPieces(const std::string &path, std::size_t pieceBytes);

// The table of the database file at `path`, with ParseResultDatabase's errors. Its first line is
// looked at before the rest is read: a file that is no database is refused at once, whatever its
// size. A database is read in pieces, and a damaged one read again whole for its one message; a
// line that runs on past kResultDbLineBytesMax is refused where it passes the bound, never read
// to its end.
std::vector<TXXFileID> ReadResultDatabaseFile(const std::string &path);

// Reads the database at `path` into FileIDs (intoDbTable false) or DbFileIDs (true). A missing
// file is created empty. Returns whether the table was replaced: a missing, empty or file-less
// database leaves it as it was. Throws EResultDatabaseError as ParseResultDatabase does, or when
// the file cannot be read or created.
bool ReadResultDatabase(TMainKtrFun &M, const std::string &path, bool intoDbTable);

// Adds FileIDs to the database at `path`: a stored file that the table already holds (same name
// without folder, same end date) is reported and left out; of two equal stems (number, type, date
// and caliper) the stored one stays and the other is reported and removed. A new database asks for
// its description. The database is locked from its read to its replacement (a second writer waits
// up to kResultDbLockWait, then gets an error); a database the user cannot write is refused before
// anything is asked. The whole table replaces the database through ReplaceFile, so a failure
// leaves the old database intact, and a new database that could not be written leaves no file;
// FileIDs then holds the table written, and
// DbFileIDs the stored files as read. Throws EResultDatabaseError when the database cannot be read
// or written; FileIDs and the file on disk are unchanged then.
void WriteResultDatabase(TMainKtrFun &M, const std::string &path);

// Whether the file at `path` is a result database, empty, or missing: the files "Rensa db" may
// empty.
bool MayEmptyResultDatabase(const std::string &path);
// Rewrites the database at `path` empty (0 bytes), locked and safely as above. Throws when it
// cannot (a read-only file among others).
void EmptyResultDatabase(const std::string &path);
