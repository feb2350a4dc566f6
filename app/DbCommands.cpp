// The result-database commands of the menu "Db": adding .ktr files to a database, activating a
// database as the data to analyse, and emptying one. The file format lives in reports/InOut_KtrDb.
#include "app/MainKtrFrm.h"

#include "core/AppFolders.h"
#include "core/Dates.h"
#include "core/LogErrors.h"
#include "core/Numbers.h"
#include "ktr/KtrImport.h"
#include "reports/InOut_KtrDb.h"
#include "ui/DialogService.h"
#include "ui/RegistrySettings.h"

#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

constexpr const char *kSection = "Preferens";
constexpr const char *kDbFilter = "txt files (*.txt)|*.txt";

std::string HomeFolder() {
  const char *home = std::getenv("HOME");
  return home && *home ? std::string(home) : std::string("/");
}

// The folder the database dialogs start in: the program's own files live in the user's data
// folder, since the program folder is not writable; the home folder until that folder exists.
std::string DatabaseFolder() {
  std::error_code ec;
  return std::filesystem::is_directory(DataFolder(), ec) ? DataFolder().string() : HomeFolder();
}

// The start folder the registry's Windows default "c:\" stands for.
std::string KtrStartFolder() {
  TRegIniFile reg;
  const std::string dir = reg.ReadString(kSection, "KtrDir", "c:\\");
  return dir != "c:\\" ? dir : HomeFolder();
}

std::string WithoutFolder(const std::string &path) {
  const auto sep = path.find_last_of("/\\");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

} // namespace

void TFormMain::ReportDatabaseProblem(const std::string &problem) {
  MessageDlg((SwedishLanguage ? "Problem med databasen: " : "Problem with the database: ") + problem,
             TMsgDlgType::mtError, TMsgButtons::OK);
}

void TFormMain::btnAddFile2DBClick(TControl *) {
  TMainKtrFun &M = MainKtrFun;
  // 1.
  TOpenDialogRequest open;
  open.Title = "Open ktr-files to be added to Db";
  open.Filter = "ktr files (*.ktr)|*.ktr";
  open.InitialDir = KtrStartFolder();
  open.MultiSelect = true;
  std::vector<std::string> chosen;
  if (!Dialogs().OpenDialog(open, chosen) || chosen.empty()) return;

  // 2. A fresh import, as the open command starts one.
  M.FileIDs.assign(1, TXXFileID{});
  M.DbFileIDs.clear();
  PrevAptVar2.clear();
  PrevAptVar13.clear();
  StemCount = 0;
  TKtrReader reader;
  KtrReaderInit(reader);
  int error = 0;
  KtrReaderAllocFiles(1, error, reader);
  TKtrVarGrid grid;
  SizeKtrVarGrid(grid);
  // The interpretation writes each file's machine and dates into a file list; these files are
  // not the window's listed files, so they get a list of their own.
  TStringGrid fileList("grdKtrFile", 6, static_cast<int>(chosen.size()) + 2);
  M.CurFileNo = 1;

  // 3. A file that fails is reported and marked; the others are read all the same.
  for (const std::string &path : chosen) {
    M.FileIDs.resize(static_cast<std::size_t>(M.CurFileNo) + 1);
    TKtrContext ctx{M,         grid,        fileList,    MemoLog,         MemoErrorLog,
                    sgSDCErrorLog, StemCount, PrevAptVar2, PrevAptVar13, chbIgnoreZeroDiam.Checked(),
                    chbIgnoreZeroCtrPos.Checked(), SwedishLanguage, BatchMode};
    try {
      ReadAndInterpretKtrFile(reader, ctx, path);
    } catch (const std::exception &e) {
      ReportKtrFileProblem(ctx, e.what());
    }
    ++M.CurFileNo;
  }
  // 4.
  KtrReaderFree(error, reader);
  grid.Clear();
  // A database keeps whole files only: a file that could not be read whole is left out.
  std::vector<TXXFileID> whole(1);
  for (std::size_t i = 1; i < M.FileIDs.size(); ++i)
    if (!M.FileIDs[i].CorruptFile) whole.push_back(std::move(M.FileIDs[i]));
  M.FileIDs = std::move(whole);

  // 5.
  CheckLogErrors(M, cmbDim.ItemIndex(), chbCalcMissingTopDiam.Checked());
  try {
    ApplyLogSelection();
  } catch (const EConvertError &e) {
    MessageDlg(e.what(), TMsgDlgType::mtError, TMsgButtons::OK);
  }

  // 6. - 8. The cursor is normal again however the command ends.
  TBusyCursor busy;
  TOpenDialogRequest save;
  save.Title = "Add ktr-data to database";
  save.Filter = kDbFilter;
  save.DefaultExt = "txt";
  save.InitialDir = DatabaseFolder();
  std::string dbPath;
  if (!Dialogs().SaveDialog(save, dbPath) || dbPath.empty()) return;
  try {
    WriteResultDatabase(M, dbPath);
  } catch (const EResultDatabaseError &e) {
    ReportDatabaseProblem(e.what());
  }
}

void TFormMain::btnActivateDBClick(TControl *) {
  TMainKtrFun &M = MainKtrFun;
  // A cancelled dialog or a database that cannot be read changes nothing: the files in use stay.
  TOpenDialogRequest req;
  req.Title = "Activate database";
  req.Filter = kDbFilter;
  req.InitialDir = DatabaseFolder();
  std::string dbPath;
  if (!Dialogs().SaveDialog(req, dbPath) || dbPath.empty()) return;
  TMainKtrFun read;
  try {
    ReadResultDatabase(read, dbPath, false);
  } catch (const EResultDatabaseError &e) {
    ReportDatabaseProblem(e.what());
    return;
  }

  // 1. and 3. The database's records become the data; a new or empty database leaves none.
  DatabaseMode = true;
  M.FileIDs = std::move(read.FileIDs);
  M.CurFileNo = static_cast<std::uint16_t>(std::max(M.HighFile(), 0));
  for (int i = 0; i <= 4; ++i)
    if (TChartSeries *s = Chart1.Series(i)) s->Clear();
  for (int i = 0; i <= 3; ++i)
    if (TChartSeries *s = Chart1VolUb.Series(i)) s->Clear();
  for (TChart *c : {&Chart2, &Chart6})
    if (TChartSeries *s = c->Series(0)) s->Clear();
  for (int i = 0; i <= 1; ++i)
    if (TChartSeries *s = Chart7.Series(i)) s->Clear();

  // 4.
  chkBxLMachine.Clear();
  MemoLog.Clear();
  MemoErrorLog.Clear();
  sgSDCErrorLog.SetRowCount(2);
  sgSDCErrorLog.ClearRow(1);
  const char *sdcHeaders[] = {"Orsak", "Fil", "Objekt", "Datum", "Stam", "Förare"};
  for (int c = 0; c < 6; ++c) sgSDCErrorLog.SetCell(c, 0, sdcHeaders[c]);

  // 5. and 6. One ticked group per description and caliper, so every caliper's records can be
  // analysed.
  std::set<std::string> groups;
  for (int j = 1; j <= M.HighFile(); ++j) {
    const TXXFileID &f = M.FileIDs[static_cast<std::size_t>(j)];
    const std::string text = f.Descript.str() + " / " + f.Caliper.str();
    if (!groups.insert(text).second) continue;
    chkBxLMachine.SetChecked(chkBxLMachine.Add(text), true);
  }
  btnGenerateReport.SetEnabled(true);
  GenRep1.SetEnabled(true);
  StatusBar1.SetSimpleText("Aktuell databasfil: " + dbPath);
  LblChkBxL.SetCaption("Maskin/klavnr(databas):");

  // The period and the selection cover the database's stems, so the next report analyses them.
  TDateTime latest = 0;
  for (int i = 1; i <= M.HighFile(); ++i)
    for (const TXXStm &s : M.FileIDs[static_cast<std::size_t>(i)].stm) {
      TDateTime d = 0;
      if (TryStrToDate(s.Date.str().substr(0, 10), d) && d > latest) latest = d;
    }
  if (!BatchMode && latest > 0) {
    DatePEnd.SetDate(latest);
    try {
      DatePBegin.SetDate(IncMonth(latest, -120));
    } catch (const EConvertError &) {
      DatePBegin.SetDate(latest);
    }
  }
  chkBxLMachineClick(&chkBxLMachine);
}

void TFormMain::Rensadb1Click(TControl *) {
  TOpenDialogRequest req;
  req.Title = "Delete Db-file";
  req.Filter = "Db files (*.txt)|*.txt";
  req.InitialDir = DatabaseFolder();
  std::vector<std::string> chosen;
  if (!Dialogs().OpenDialog(req, chosen) || chosen.empty()) return;
  const std::string &path = chosen.front();
  const std::string name = WithoutFolder(path);
  // Only a result database is emptied: any other file chosen by mistake keeps its contents.
  if (!MayEmptyResultDatabase(path)) {
    MessageDlg(SwedishLanguage ? name + " är ingen resultatdatabas och töms inte."
                               : name + " is not a result database; it is not emptied.",
               TMsgDlgType::mtWarning, TMsgButtons::OK);
    return;
  }
  const std::string question = SwedishLanguage ? "Töm databasen " + name + "? Alla filer som sparats i den tas bort."
                                               : "Empty the database " + name + "? Every file stored in it is removed.";
  if (MessageDlg(question, TMsgDlgType::mtConfirmation, TMsgButtons::YesNo) != mrYes) return;
  try {
    EmptyResultDatabase(path);
  } catch (const EResultDatabaseError &e) {
    ReportDatabaseProblem(e.what());
  }
}

// Bound to no control: they run the commands whose work they name.
void TFormMain::SaveDBClick(TControl *sender) { btnAddFile2DBClick(sender); }
void TFormMain::OpenDBClick(TControl *sender) { btnActivateDBClick(sender); }
