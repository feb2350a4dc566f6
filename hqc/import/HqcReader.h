// The HQC readers: one StanForD 2010 harvesting-quality-control document into the file entry
// FileIDs[CurFileNo] with its stems and logs. One pipeline serves the schema versions 2.0, 2.1
// and 3.0-3.7; a small version policy holds where they differ. The readers know no window: they
// write the grids and memos of the context and read its option states.
#pragma once
#include "core/FileTable.h"
#include "core/TwoLanguageError.h"
#include "hqc/model/XmlBinding.h"
#include "ui/Controls.h"
#include "ui/StringGrid.h"

#include <functional>
#include <string>

// What a reader reads and writes besides the document. The main window hands in its controls,
// option states and the two warning flags of the open command's run.
struct THqcContext {
  TMainKtrFun &M;                   // FileIDs[M.CurFileNo] is filled
  TStringGrid &grdKtrFile;          // the file list (columns 1, 3 and 4 of row CurFileNo)
  TMemo &MemoLog;                   // settings, rejected stems, calibration headings
  TMemo &MemoErrorLog;              // problems of a file
  TStringGrid &sgSDCErrorLog;       // problems that can cause rejection in the SDC system
  TStringGrid &sgDiamCalibration;   // 3.x files only
  TStringGrid &sgLengthCalibration; // 3.x files only
  bool &SppFlag;                    // turned False when a species group lacks butt-end extrapolation
  bool &ZaccoFlag;                  // turned False when a stem uses an old bark function
  bool IgnoreZeroDiam = false;      // chbIgnoreZeroDiam: manual diameters become the machine's
  bool IgnoreZeroCtrPos = false;    // chbIgnoreZeroCtrPos: passed on, not used by the readers
  bool BatchMode = false;           // no message boxes for failed files
  bool SwedishLanguage = true;      // the language of the log's headings: the one the window shows
  // Where the message boxes of the reading go, each with the path of the file it concerns, so
  // that a command reading many files can name them in one box per text; without it each box is
  // shown at once. Not called in batch mode.
  std::function<void(const std::string &text, const std::string &file)> Warn = {};
};

// A message box of the reading (not in batch mode): to ctx.Warn for `file`, or shown at once.
void WarnWhileReadingHqc(const THqcContext &ctx, const std::string &text, const std::string &file);

// A document the readers cannot read; what() names the problem for the user.
class EHqcReadError : public ETwoLanguageError {
public:
  using ETwoLanguageError::ETwoLanguageError;
};

// Reads one document of the version into FileIDs[ctx.M.CurFileNo] (the caller has given the entry
// its FileName). Throws on a failure: a value that does not convert, a missing element the reader
// needs, a value out of range; the entry and the window keep what was written up to there.
// `version` is "2.0", "2.1" or "3.0" ... "3.7".
void ReadHqcFile(THqcContext &ctx, const std::string &version);

// The version a loaded document's root declares ("2.0" ... "3.7"), "" when it declares none of
// them. Throws EHqcReadError when the root is no harvesting quality control element.
std::string HqcDocumentVersion(xmlbind::IXMLDocument &doc);
// Reads a loaded document with the reader of the version (as ReadHqcFile).
void ReadHqcDocument(THqcContext &ctx, xmlbind::IXMLDocument &doc, const std::string &version);

// The three readers under their own names and arguments: file name, the file list, the log memo,
// the SDC problem grid, (3.x) the diameter and length calibration grids, the two options, the two
// flags and a text they neither read nor write. The module state M comes first.
void ReadHqcFileV2p0(TMainKtrFun &M, const std::string &FileName, TStringGrid &grdKtrFile, TMemo &MemoLog,
                     TStringGrid &sgSDCErrorLog, bool ignoreZeroDiam, bool ignoreZeroCtrPos, bool &sppFlag,
                     bool &zaccoFlag, std::string &text);
void ReadHqcFileV2p1(TMainKtrFun &M, const std::string &FileName, TStringGrid &grdKtrFile, TMemo &MemoLog,
                     TStringGrid &sgSDCErrorLog, bool ignoreZeroDiam, bool ignoreZeroCtrPos, bool &sppFlag,
                     bool &zaccoFlag, std::string &text);
void ReadHqcFileV3(TMainKtrFun &M, const std::string &FileName, TStringGrid &grdKtrFile, TMemo &MemoLog,
                     TStringGrid &sgSDCErrorLog, TStringGrid &sgDiamCalibration, TStringGrid &sgLengthCalibration,
                     bool ignoreZeroDiam, bool ignoreZeroCtrPos, bool &sppFlag, bool &zaccoFlag, std::string &text);

// The open command's work for one listed .hqc/.hqccm file, FileIDs[CurFileNo] being its fresh
// entry: loads the document, takes the version from the root's version attribute, validates it
// for the error memo and reads it. Any failure is reported once (a message box unless in batch
// mode, and MemoErrorLog), the entry is cleared and marked CorruptFile; nothing is thrown.
void OpenHqcListedFile(THqcContext &ctx, const std::string &name);
