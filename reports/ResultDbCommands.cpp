// The "Db" menu's work over the main window's controls.
#include "reports/ResultDbCommands.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/ReplaceFile.h"
#include "core/Selection.h"
#include "ktr/KtrImport.h"
#include "reports/ResultDatabaseFile.h"
#include "ui/DialogService.h"

#include <set>

void ReportResultDbProblem(const TResultDbContext &ctx, const std::string &problem) {
  MessageDlg((ctx.SwedishLanguage ? "Problem med databasen: " : "Problem with the database: ") + problem,
             TMsgDlgType::mtError, TMsgButtons::OK);
}

std::vector<std::string> ReadKtrFilesForDb(TResultDbContext &ctx, TKtrContext &ktr,
                                           const std::vector<std::string> &paths) {
  TMainKtrFun &M = ctx.M;
  M.FileIDs.assign(1, TXXFileID{});
  M.DbFileIDs.clear();
  ktr.PrevAptVar2.clear();
  ktr.PrevAptVar13.clear();
  ktr.StemCount = 0;
  TKtrReader reader;
  KtrReaderInit(reader);
  int error = 0;
  KtrReaderAllocFiles(1, error, reader);
  SizeKtrVarGrid(ktr.KtrVarGrid);
  M.CurFileNo = 1;
  // A file given twice is read once: a second record of it would take every stem from the
  // first (of two equal stems the later stays), which would be left with none.
  TFilesTaken taken;
  std::set<std::string> stored; // SameFileKey of each file stored (not corrupt)
  std::vector<std::string> repeats;
  // A file that fails is reported and marked; the others are read all the same.
  for (const std::string &path : paths) {
    std::string key;
    if (taken.TakenBefore(path, key)) {
      // Only a repeat of a stored file is one "stored once"; a file not stored has been named
      // once, with why.
      if (stored.count(key)) repeats.push_back(path);
      continue;
    }
    M.FileIDs.resize(static_cast<std::size_t>(M.CurFileNo) + 1);
    try {
      ReadAndInterpretKtrFile(reader, ktr, path);
    } catch (const std::exception &e) {
      ReportKtrFileProblem(ktr, e.what());
    }
    if (!M.FileIDs[M.CurFileNo].CorruptFile) stored.insert(key);
    ++M.CurFileNo;
  }
  KtrReaderFree(error, reader);
  ktr.KtrVarGrid.Clear();
  // A file that could not be read is left out; a file cut off before its end keeps the stems
  // before the cut, as the window uses it.
  std::vector<TXXFileID> whole(1);
  for (std::size_t i = 1; i < M.FileIDs.size(); ++i)
    if (!M.FileIDs[i].CorruptFile) whole.push_back(std::move(M.FileIDs[i]));
  M.FileIDs = std::move(whole);
  if (ctx.MarkLogs) ctx.MarkLogs();
  return repeats;
}

bool ActivateResultDb(TResultDbContext &ctx, const std::string &path) {
  TMainKtrFun &M = ctx.M;
  TMainKtrFun read;
  try {
    ReadResultDatabase(read, path, false);
  } catch (const EResultDatabaseError &e) {
    ReportResultDbProblem(ctx, e.Message(ctx.SwedishLanguage));
    return false;
  }
  // The database's records become the data; a new or empty database leaves none.
  ctx.DatabaseMode = true;
  M.FileIDs = std::move(read.FileIDs);
  M.CurFileNo = static_cast<std::uint16_t>(std::max(M.HighFile(), 0));
  for (TChartSeries *s : ctx.ResultSeries)
    if (s) s->Clear();
  ctx.chkBxLMachine.Clear();
  ctx.MemoLog.Clear();
  ctx.MemoErrorLog.Clear();
  ctx.sgSDCErrorLog.SetRowCount(2);
  ctx.sgSDCErrorLog.ClearRow(1);
  const char *sdcHeaders[] = {"Orsak", "Fil", "Objekt", "Datum", "Stam", "Förare"};
  for (int c = 0; c < 6; ++c) ctx.sgSDCErrorLog.SetCell(c, 0, sdcHeaders[c]);

  // One ticked group per description and caliper, so every caliper's records can be analysed.
  std::set<std::string> groups;
  for (int j = 1; j <= M.HighFile(); ++j) {
    const TXXFileID &f = M.FileIDs[static_cast<std::size_t>(j)];
    const std::string text = f.Descript.str() + " / " + f.Caliper.str();
    if (!groups.insert(text).second) continue;
    ctx.chkBxLMachine.SetChecked(ctx.chkBxLMachine.Add(text), true);
  }
  for (TControl *c : ctx.ReportCommands) c->SetEnabled(true);
  ctx.StatusBar1.SetSimpleText("Aktuell databasfil: " + path);
  ctx.LblChkBxL.SetCaption("Maskin/klavnr(databas):");

  // The period and the selection cover the database's stems, so the next report analyses them.
  TDateTime latest = 0;
  for (int i = 1; i <= M.HighFile(); ++i)
    for (const TXXStm &s : M.FileIDs[static_cast<std::size_t>(i)].stm) {
      TDateTime d = 0;
      if (TryStrToDate(s.Date.str().substr(0, 10), d) && d > latest) latest = d;
    }
  if (!ctx.BatchMode && latest > 0) {
    ctx.DatePEnd.SetDate(latest);
    try {
      ctx.DatePBegin.SetDate(IncMonth(latest, -120));
    } catch (const EConvertError &) {
      ctx.DatePBegin.SetDate(latest);
    }
  }
  if (ctx.SelectionChanged) ctx.SelectionChanged();
  return true;
}

void EmptyChosenResultDb(const TResultDbContext &ctx, const std::string &path) {
  const std::string name(FileNameWithoutFolder(path));
  // Only a result database is emptied: any other file chosen by mistake keeps its contents.
  if (!MayEmptyResultDatabase(path)) {
    MessageDlg(ctx.SwedishLanguage ? name + " är ingen resultatdatabas och töms inte."
                                   : name + " is not a result database; it is not emptied.",
               TMsgDlgType::mtWarning, TMsgButtons::OK);
    return;
  }
  const std::string question = ctx.SwedishLanguage
                                   ? "Töm databasen " + name + "? Alla filer som sparats i den tas bort."
                                   : "Empty the database " + name + "? Every file stored in it is removed.";
  if (MessageDlg(question, TMsgDlgType::mtConfirmation, TMsgButtons::YesNo) != mrYes) return;
  try {
    EmptyResultDatabase(path);
  } catch (const EResultDatabaseError &e) {
    ReportResultDbProblem(ctx, e.Message(ctx.SwedishLanguage));
  }
}
