// The handlers of the menu "Db": each shows its dialogs and runs the command's work over the
// window's controls (reports/ResultDbCommands); the file format lives in reports/ResultDatabaseFile.
#include "app/FormMain.h"

#include "core/AppFolders.h"
#include "core/LogErrors.h"
#include "core/Numbers.h"
#include "reports/ResultDatabaseFile.h"
#include "ui/DialogService.h"
#include "ui/Progress.h"
#include "ui/RegistrySettings.h"

#include <filesystem>
#include <optional>

namespace {

constexpr const char *kDbFilter = "txt files (*.txt)|*.txt";

// The folder the database dialogs start in: the program's own files live in the user's data
// folder, since the program folder is not writable; the home folder until that folder exists.
std::string DatabaseFolder() {
  std::error_code ec;
  return std::filesystem::is_directory(DataFolder(), ec) ? DataFolder().string() : HomeFolder();
}

// The window's files stay the files in use while a command reads and stores other files in
// their place: they come back whatever way the command ends.
class TKeepFilesInUse {
public:
  explicit TKeepFilesInUse(TMainKtrFun &M)
      : M_(M), files_(std::move(M.FileIDs)), dbFiles_(std::move(M.DbFileIDs)), curFileNo_(M.CurFileNo) {}
  ~TKeepFilesInUse() {
    M_.FileIDs = std::move(files_);
    M_.DbFileIDs = std::move(dbFiles_);
    M_.CurFileNo = curFileNo_;
  }
  TKeepFilesInUse(const TKeepFilesInUse &) = delete;
  TKeepFilesInUse &operator=(const TKeepFilesInUse &) = delete;

private:
  TMainKtrFun &M_;
  std::vector<TXXFileID> files_, dbFiles_;
  std::uint16_t curFileNo_;
};

// What a finished "File to Db..." stored: the files added and their stems (entries 1 .. added
// of the table written, less the stems the database held already), the files it now holds, and
// the files chosen more than once, each stored once.
std::string StoredInDbText(const TMainKtrFun &M, std::size_t added, const std::string &dbPath,
                           const std::vector<std::string> &repeats, bool sv) {
  std::size_t stems = 0;
  for (std::size_t i = 1; i <= added && i < M.FileIDs.size(); ++i) stems += M.FileIDs[i].stm.size();
  const std::size_t held = M.FileIDs.empty() ? 0 : M.FileIDs.size() - 1;
  std::string text = std::to_string(added) + (sv ? " filer med " : " files with ") + std::to_string(stems) +
                     (sv ? " stammar sparades i databasen " : " stems were stored in the database ") + dbPath +
                     (sv ? ".\nDatabasen innehåller nu " : ".\nThe database now holds ") + std::to_string(held) +
                     (sv ? " filer." : " files.");
  if (!repeats.empty()) {
    text += sv ? "\nDessa filer valdes mer än en gång och sparades en gång:"
               : "\nThese files were chosen more than once and stored once:";
    for (const std::string &f : repeats) text += "\n" + f;
  }
  return text;
}

} // namespace

TResultDbContext TFormMain::ResultDbContext() {
  TResultDbContext ctx{MainKtrFun,
                       chkBxLMachine,
                       MemoLog,
                       MemoErrorLog,
                       sgSDCErrorLog,
                       {Chart1.Series(0), Chart1.Series(1), Chart1.Series(2), Chart1.Series(3), Chart1.Series(4),
                        Chart1VolUb.Series(0), Chart1VolUb.Series(1), Chart1VolUb.Series(2), Chart1VolUb.Series(3),
                        Chart2.Series(0), Chart6.Series(0), Chart7.Series(0), Chart7.Series(1)},
                       StatusBar1,
                       LblChkBxL,
                       {&btnGenerateReport, &GenRep1},
                       DatePBegin,
                       DatePEnd,
                       DatabaseMode,
                       SwedishLanguage,
                       BatchMode,
                       {},
                       {}};
  // Log marks and log selection as the report sets them, but no missing top is made up: the
  // database keeps what the files measured, and every later analysis of it would count a made-up
  // top as measured. A log selection edit that holds no integer is reported.
  ctx.MarkLogs = [this] {
    CheckLogErrors(MainKtrFun, cmbDim.ItemIndex(), false);
    try {
      ApplyLogSelection();
    } catch (const EConvertError &e) {
      MessageDlg(e.what(), TMsgDlgType::mtError, TMsgButtons::OK);
    }
  };
  ctx.SelectionChanged = [this] { chkBxLMachineClick(&chkBxLMachine); };
  return ctx;
}

void TFormMain::btnAddFile2DBClick(TControl *) {
  TOpenDialogRequest open;
  open.Title = "Open ktr-files to be added to Db";
  open.Filter = "ktr files (*.ktr)|*.ktr";
  open.InitialDir = KtrStartFolder();
  open.MultiSelect = true;
  std::vector<std::string> chosen;
  if (!Dialogs().OpenDialog(open, chosen) || chosen.empty()) return;

  TResultDbContext ctx = ResultDbContext();
  // The files are read and stored in a table of their own: the window's files stay in use, also
  // when the save dialog is cancelled.
  TKeepFilesInUse keep(MainKtrFun);
  TKtrVarGrid grid;
  // Busy from the first file read to the database written; the save dialog asks with the
  // normal pointer.
  TBusyCursor busy;
  std::optional<TProgress> progress(std::in_place, SwedishLanguage ? "Läser filer till databasen" : "Reading files for the database",
                                    static_cast<int>(chosen.size()));
  // The interpretation writes each file's machine and dates into a file list; these files are
  // not the window's listed files, so they get a list of their own.
  TStringGrid fileList("grdKtrFile", 6, static_cast<int>(chosen.size()) + 2);
  TKtrContext ktr{MainKtrFun,   grid,        fileList,    MemoLog,
                  MemoErrorLog, sgSDCErrorLog, StemCount, PrevAptVar2,
                  PrevAptVar13, chbIgnoreZeroDiam.Checked(), chbIgnoreZeroCtrPos.Checked(), SwedishLanguage,
                  BatchMode,    &ReadWarnings};
  ReadWarnings = {};
  const std::vector<std::string> repeats = ReadKtrFilesForDb(ctx, ktr, chosen);
  progress.reset();
  ReadWarnings.Show(SwedishLanguage);
  // Each file that failed has been named; with none left there is nothing to store.
  const std::size_t added = MainKtrFun.FileIDs.empty() ? 0 : MainKtrFun.FileIDs.size() - 1;
  if (added == 0) {
    ShowMessage(SwedishLanguage ? "Ingen fil kunde läsas; ingen databas ändrades."
                                : "No file could be read; no database was changed.");
    return;
  }

  TOpenDialogRequest save;
  save.Title = "Add ktr-data to database";
  save.Filter = kDbFilter;
  save.DefaultExt = "txt";
  save.InitialDir = DatabaseFolder();
  std::string dbPath;
  if (!Dialogs().SaveDialog(save, dbPath) || dbPath.empty()) return;
  try {
    WriteResultDatabase(MainKtrFun, dbPath);
  } catch (const EResultDatabaseError &e) {
    ReportResultDbProblem(ctx, e.Message(SwedishLanguage));
    return;
  }
  MessageDlg(StoredInDbText(MainKtrFun, added, dbPath, repeats, SwedishLanguage), TMsgDlgType::mtInformation, TMsgButtons::OK);
}

void TFormMain::btnActivateDBClick(TControl *) {
  // A cancelled dialog changes nothing: the files in use stay.
  TOpenDialogRequest req;
  req.Title = "Activate database";
  req.Filter = kDbFilter;
  req.InitialDir = DatabaseFolder();
  std::string dbPath;
  if (!Dialogs().SaveDialog(req, dbPath) || dbPath.empty()) return;
  TBusyCursor busy;
  TProgress progress(SwedishLanguage ? "Aktiverar databasen" : "Activating the database", 0);
  TResultDbContext ctx = ResultDbContext();
  // The database's records are the data now: nothing of a report on the files before stays,
  // and no stem of those files in the profile.
  if (ActivateResultDb(ctx, dbPath)) {
    ClearEarlierResults();
    ClearStemProfile();
  }
}

void TFormMain::Rensadb1Click(TControl *) {
  TOpenDialogRequest req;
  req.Title = "Delete Db-file";
  req.Filter = "Db files (*.txt)|*.txt";
  req.InitialDir = DatabaseFolder();
  std::vector<std::string> chosen;
  if (!Dialogs().OpenDialog(req, chosen) || chosen.empty()) return;
  EmptyChosenResultDb(ResultDbContext(), chosen.front());
}

// Bound to no control: they run the commands whose work they name.
void TFormMain::SaveDBClick(TControl *sender) { btnAddFile2DBClick(sender); }
void TFormMain::OpenDBClick(TControl *sender) { btnActivateDBClick(sender); }
