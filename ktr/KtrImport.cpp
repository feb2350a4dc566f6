// One .ktr file of a command run, in the calling order every read command uses.
#include "ktr/KtrImport.h"

#include "core/Numbers.h"
#include "core/Selection.h"
#include "ui/Progress.h"

#include <algorithm>

namespace {

std::string Lang(const TKtrContext &ctx, const char *sv, const char *en) { return ctx.SwedishLanguage ? sv : en; }

// The row of the last stem start (variable 110) at or before `row`, or 0 when none.
int StemStartAtOrBefore(const TKtrVarGrid &grid, int row) {
  for (int r = row; r >= 1; --r)
    if (grid.Cell(0, r) == "110")
      return r;
  return 0;
}

// Whether the closing variable lies after row `from` and at or before `row`: a cut there falls
// after the last stem, which is then whole.
bool ClosingStartedBetween(const TKtrVarGrid &grid, int from, int row) {
  const std::string closing = std::to_string(KtrClosingVariable);
  for (int r = from + 1; r <= row; ++r)
    if (grid.Cell(0, r) == closing)
      return true;
  return false;
}

} // namespace

bool InterpretReadKtrFile(TKtrContext &ctx, int code, const std::string &message) {
  TMainKtrFun &M = ctx.M;
  if (M.CurFileNo < 1 || M.CurFileNo >= M.FileIDs.size())
    return false;
  TXXFileID &E = M.FileIDs[M.CurFileNo];
  switch (code) {
  case krcNoSlot:
    ReportKtrFileProblem(ctx, "the reader has no file slot");
    return false;
  case krcNoFile:
    E.FileExt = "KTR";
    ReportKtrFileProblem(ctx, Lang(ctx, "filen finns inte (fil saknas)", "the file does not exist (missing file)"));
    return false;
  case krcNotAFile:
    E.FileExt = "KTR";
    ReportKtrFileProblem(ctx, Lang(ctx, "inte en fil (en mapp, en pipe eller en enhet); den läses inte",
                                   "not a file (a folder, a pipe or a device); it is not read"));
    return false;
  case krcReadFailed:
    E.FileExt = "KTR";
    ReportKtrFileProblem(ctx, message.empty() ? Lang(ctx, "filen kunde inte läsas", "the file could not be read") : message);
    return false;
  case krcTooLarge:
    E.FileExt = "KTR";
    ReportKtrFileProblem(ctx, Lang(ctx, "filen är för stor: ", "the file is too large: ") + message +
                                  Lang(ctx, " byte, där en ktr-fil på högst ", " bytes, where a .ktr file of at most ") +
                                  std::to_string(KtrMaxFileBytes) + Lang(ctx, " byte läses", " bytes is read"));
    return false;
  case krcEmpty:
    E.FileExt = "KTR";
    ReportKtrFileProblem(ctx, Lang(ctx, "filen är tom", "the file is empty"));
    return false;
  case krcNotKtr:
    E.FileExt = "KTR";
    ReportKtrFileProblem(ctx, Lang(ctx, "inte en ktr-fil: den börjar inte med en StanForD-variabel",
                                   "not a .ktr file: it does not begin with a StanForD variable"));
    return false;
  default:
    break;
  }
  std::string cutProblem;
  bool stemLeftOut = false;
  bool afterStems = false;
  if (code == krcCutOff || code == krcNoClosing) {
    const int row = std::max(1, StrToIntDef(message, 0));
    const std::string variable = "var" + ctx.KtrVarGrid.Cell(0, row) + "_t" + ctx.KtrVarGrid.Cell(1, row);
    const std::string where = " (" + Lang(ctx, "rad ", "row ") + std::to_string(row) + ")";
    const std::string closing = "var" + std::to_string(KtrClosingVariable);
    const int stemStart = StemStartAtOrBefore(ctx.KtrVarGrid, row);
    afterStems = ClosingStartedBetween(ctx.KtrVarGrid, stemStart, row);
    cutProblem = (afterStems ? Lang(ctx, "filen är avkortad efter sina stammar: ", "the file is cut off after its stems: ")
                             : Lang(ctx, "filen är avkortad: ", "the file is cut off: ")) +
                 (code == krcCutOff ? Lang(ctx, "den slutar inne i ", "it ends inside ") + variable + where
                                    : Lang(ctx, "den slutar efter ", "it ends after ") + variable + where);
    // After the end mark has begun, the closing variable is there: only a file without it lacks it.
    if (code == krcNoClosing && !afterStems)
      cutProblem += Lang(ctx, " utan slutvariabeln ", " without the closing variable ") + closing;
    if (afterStems) {
      // The end mark was reached, so the last stem is whole; only the cut variable goes, so that
      // none of its values is read.
      if (code == krcCutOff)
        ctx.KtrVarGrid.DropRowsFrom(row);
    } else if (stemStart > 0) {
      // The stem the cut falls in may be incomplete: it goes with the cut, whether the cut is
      // inside the last variable or after it.
      stemLeftOut = true;
      ctx.KtrVarGrid.DropRowsFrom(stemStart);
    } else if (code == krcCutOff) {
      ctx.KtrVarGrid.DropRowsFrom(row);
    }
  }
  std::string text;
  const bool interpreted = InterpretKtrFile(ctx, text);
  if (cutProblem.empty())
    return interpreted;
  if (!interpreted) {
    // Reported and marked corrupt already; the cut is told as well.
    ReportKtrFileProblem(ctx, cutProblem + Lang(ctx, "; filen används inte", "; the file is not used"));
    return false;
  }
  const std::string stems = std::to_string(M.FileIDs[M.CurFileNo].noStms);
  // Cut after its stems, the file has lost none of them.
  if (afterStems) {
    WarnKtrFileProblem(ctx, cutProblem + Lang(ctx, "; filen används med alla sina stammar (",
                                              "; the file is used with all its stems (") +
                                stems + ")");
    return true;
  }
  // A file cut before its first whole stem has nothing to use: it goes as a file that cannot be read.
  if (M.FileIDs[M.CurFileNo].noStms <= 0) {
    ReportKtrFileProblem(ctx, cutProblem + Lang(ctx, "; ingen stam lästes före avbrottet, och filen används inte",
                                                 "; no stem was read before the cut, and the file is not used"));
    return false;
  }
  // The stems before the cut are whole: the file stays in use with them, and the user is told
  // how many.
  cutProblem += Lang(ctx, "; filen används med stammarna som lästes före avbrottet (",
                     "; the file is used with the stems read before the cut (") +
                stems + ")";
  if (stemLeftOut)
    cutProblem += Lang(ctx, ", utan den sista, ofullständiga stammen", ", without the last, unfinished stem");
  WarnKtrFileProblem(ctx, cutProblem);
  return true;
}

bool ReadAndInterpretKtrFile(TKtrReader &reader, TKtrContext &ctx, const std::string &path) {
  TMainKtrFun &M = ctx.M;
  if (M.CurFileNo < 1 || M.CurFileNo >= M.FileIDs.size())
    return false;
  // Each file read is a step of the command that reads it (open, File to Db, batch).
  ProgressStep(std::string(FileNameWithoutFolder(path)));
  TKtrFileSlot *slot = reader.Slots[1].get();
  if (slot)
    slot->Name = path;
  ClearGrid(ctx.KtrVarGrid);
  int code = krcOk;
  std::string message;
  ReadKtrFile(reader, ctx.KtrVarGrid, -1, true, code, message);
  M.FileIDs[M.CurFileNo].FileName = slot ? slot->Name.str() : path;
  return InterpretReadKtrFile(ctx, code, message);
}
