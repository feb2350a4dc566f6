// The two batch runs of the main window: the runs live in reports/; these hand them the
// controls and the window's commands, and read one file alone for the per-file batch.
#include "app/FormMain.h"

#include "core/Dates.h"
#include "core/LogErrors.h"
#include "core/Selection.h"
#include "core/TextCodec.h"
#include "ui/DialogService.h"
#include "ui/Progress.h"

THarvesterBatchContext TFormMain::HarvesterBatchContext() {
  THarvesterBatchContext ctx{MainKtrFun,   grdKtrFile,    cmbSpcs,   cmbStmType,   CmbCtrlType, grdAlarm,
                             grdSummary,   MemoErrorLog,  sgSDCErrorLog, BatchMode, DatabaseMode, DatePBegin,
                             DatePEnd,     cmbPeriod,     SwedishLanguage, {}};
  ctx.Steps.ChooseFiles = [this](std::vector<std::string> &files) { return AskFilesToOpen(files); };
  ctx.Steps.ClearFiles = [this] { Clearfiles1Click(&bttnBacthTivra); };
  ctx.Steps.OpenFiles = [this](const std::vector<std::string> &files) { OpenChosenFiles(files); };
  ctx.Steps.GenerateReport = [this] { GenRep1Click(&bttnBacthTivra); };
  return ctx;
}

TFileBatchContext TFormMain::FileBatchContext() {
  TFileBatchContext ctx{grdKtrFile, grdFileRes, MemoErrorLog, MemoLog,         sgSDCErrorLog,
                        GenRep1,    btnGenerateReport, BatchMode, DatabaseMode, SwedishLanguage, {}};
  ctx.Steps.ClearFiles = [this] { Clearfiles1Click(&bttnBatch); };
  ctx.Steps.ReadFile = [this](const std::string &path) { return ReadBatchFile(path); };
  ctx.Steps.GenerateReport = [this] { GenRep1Click(&bttnBatch); };
  ctx.Steps.NoRowsReason = [this] { return BatchNoRowsReason(); };
  return ctx;
}

namespace {

// What the reader reported for the file: the line after its "Problem med filen: " line.
std::string ReportedProblem(const TMemo &memoErrorLog) {
  const std::vector<std::string> &lines = memoErrorLog.Lines();
  for (std::size_t i = lines.size(); i-- > 0;)
    if (lines[i].rfind("Problem med filen: ", 0) == 0) return i + 1 < lines.size() ? lines[i + 1] : std::string();
  return {};
}

bool ReadableExtension(const std::string &path) {
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || path.find_first_of("/\\:", dot) != std::string::npos) return false;
  const std::string ext = UpperCase(path.substr(dot));
  return ext == ".KTR" || ext == ".HQC" || ext == ".HQCCM";
}

} // namespace

TFileBatchRead TFormMain::ReadBatchFile(const std::string &path) {
  TMainKtrFun &M = MainKtrFun;
  TKtrReader reader;
  TKtrVarGrid ktrVarGrid;
  int error = 0;
  StartReadingFiles(reader, ktrVarGrid, error);
  M.FileIDs.clear();
  MemoErrorLog.Clear();
  sgSDCErrorLog.SetRowCount(2);
  sgSDCErrorLog.ClearRow(1);
  // The warnings about butt-end extrapolation and bark functions are not shown in a batch.
  bool sppFlag = true, zaccoFlag = true;
  ReadListedFile(path, reader, ktrVarGrid, sppFlag, zaccoFlag);
  KtrReaderFree(error, reader);

  TFileBatchRead read;
  const TXXFileID &file = M.FileIDs.at(1);
  if (file.CorruptFile) {
    read.Problem = ReportedProblem(MemoErrorLog);
    if (read.Problem.empty()) read.Problem = SwedishLanguage ? "okänt fel" : "unknown error";
  } else if (!ReadableExtension(path)) {
    read.Problem = SwedishLanguage ? "okänd filtyp" : "unknown file type";
  } else {
    // A file used in spite of a problem (cut off, with the stems kept) was told in the memo only,
    // which the next file empties: the batch names it at its end.
    read.Warning = ReportedProblem(MemoErrorLog);
  }

  chkBxLMachine.Clear();
  const int item = chkBxLMachine.Add(std::string(FileNameWithoutFolder(file.FileName.str())));
  chkBxLMachine.SetItemHint(item, path);
  chkBxLMachine.SetChecked(item, !file.CorruptFile);
  chkBxLMachine.SetItemEnabled(item, !file.CorruptFile);
  CheckLogErrors(M, cmbDim.ItemIndex(), chbCalcMissingTopDiam.Checked());
  ApplyLogSelection();
  chbScaleClick(&chbScale);
  LblChkBxL.SetCaption("Filnamn:");
  return read;
}

std::string TFormMain::BatchNoRowsReason() {
  TMainKtrFun &M = MainKtrFun;
  const bool sv = SwedishLanguage;
  if (M.HighFile() < 1 || M.FileIDs[1].stm.empty())
    return sv ? "filen innehåller inga stammar med kontrollmätning" : "the file holds no stems with control measurements";
  // The period the last opened files set stays for the whole batch: a file from another time
  // gives no rows. Asked again with an open period, the selection tells whether that was why.
  const TSelCrit saved = M.SelCrit;
  const auto savedKey = M.LastSelectedKey;
  const std::size_t savedEntry = M.LastSelectedEntry;
  const std::vector<TXXStm> &stems = M.FileIDs[1].stm;
  // Stems of the selection whose logs give nothing to compare still get rows, without observations.
  bool anySelected = false;
  for (std::size_t s = 0; s < stems.size() && !anySelected; ++s) anySelected = StemSelected(M, 1, static_cast<int>(s));
  M.SelCrit.BeginDate = -1.0e6;
  M.SelCrit.EndDate = 1.0e7;
  bool anyOutsidePeriod = false;
  std::string first, last;
  for (std::size_t s = 0; s < stems.size(); ++s) {
    if (!StemSelected(M, 1, static_cast<int>(s))) continue;
    anyOutsidePeriod = true;
    const std::string date = CutToCharacters(stems[s].Date.str(), 10);
    if (first.empty() || date < first) first = date;
    if (last.empty() || date > last) last = date;
  }
  M.SelCrit = saved;
  M.LastSelectedKey = savedKey;
  M.LastSelectedEntry = savedEntry;
  if (anySelected)
    return sv ? "stammarna i urvalet har inga mätvärden att jämföra"
              : "the stems of the selection have no measurements to compare";
  if (!anyOutsidePeriod)
    return sv ? "ingen stam i filen passar urvalet" : "no stem of the file fits the selection";
  const std::string stemDates = first == last ? first : first + " \u2013 " + last;
  const std::string period = DateToStr(saved.BeginDate) + " \u2013 " + DateToStr(saved.EndDate);
  return sv ? "stammarna (" + stemDates + ") ligger utanför vald period " + period
            : "its stems (" + stemDates + ") lie outside the chosen period " + period;
}

void TFormMain::bttnBacthTivraClick(TControl *) {
  TBusyCursor busy;
  TProgress progress("Batch", 0);
  THarvesterBatchContext ctx = HarvesterBatchContext();
  RunHarvesterBatch(ctx);
}

void TFormMain::bttnBatchClick(TControl *) {
  TBusyCursor busy;
  TProgress progress("Batch", 0);
  TFileBatchContext ctx = FileBatchContext();
  RunFileBatch(ctx);
}
