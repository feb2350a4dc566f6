// Opening and clearing files: the file list grows through "Open file...", every listed file is
// read again into FileIDs, and everything that depends on the set of files is rebuilt.
#include "app/FormMain.h"

#include "core/Dates.h"
#include "core/LogErrors.h"
#include "core/Numbers.h"
#include "core/Selection.h"
#include "core/TextCodec.h"
#include "ktr/KtrImport.h"
#include "ktr/KtrReader.h"
#include "reports/GridTextFiles.h"
#include "ui/DialogService.h"
#include "ui/Progress.h"
#include "ui/RegistrySettings.h"

#include <exception>
#include <new>
#include <string_view>

namespace {

constexpr const char *kSection = "Preferens";
constexpr const char *kOpenFilter =
    "Ktr-, hqc-files (*.ktr;*.hqc;)|*.ktr;*.hqc;*.hqccm|Ktr files (*.ktr)|*.ktr|Hqc files (*.hqc)|*.hqc|"
    "Alla filer (*.*)|*.*";

// Row counts of the three caliper-and-tape control grids in the window design.
constexpr int kControlsRows = 10, kCaliperRows = 50, kTapeRows = 10;

// The folder of a path, without the separator that ends it.
std::string FolderOf(std::string_view path) {
  const auto sep = path.find_last_of("/\\");
  if (sep == std::string_view::npos) return {};
  return std::string(path.substr(0, sep == 0 ? 1 : sep));
}

// The extension from the last '.', upper-cased; none when a folder separator or a drive colon
// follows the dot.
std::string UpperExtension(std::string_view path) {
  const auto dot = path.find_last_of('.');
  if (dot == std::string_view::npos) return {};
  if (path.find_first_of("/\\:", dot) != std::string_view::npos) return {};
  return UpperCase(std::string(path.substr(dot)));
}

// Widens a column to 7 pixels per character of a text it must show.
void WidenColumnFor(TStringGrid &grid, int col, const std::string &text) {
  const int wanted = 7 * static_cast<int>(text.size());
  if (grid.ColWidth(col) < wanted) grid.SetColWidth(col, wanted);
}

// Writes a cell, first growing the grid when the row lies past its end.
void SetCellGrowing(TStringGrid &grid, int col, int row, const std::string &text) {
  if (row >= grid.RowCount()) grid.SetRowCount(row + 1);
  grid.SetCell(col, row, text);
}

// A problem with one file: in the error memo and, outside a batch, in a box.
void ReportFileProblem(TMemo &memoErrorLog, const std::string &name, const std::string &problem, bool batchMode) {
  memoErrorLog.Add("Problem med filen: " + name);
  memoErrorLog.Add(problem);
  if (!batchMode)
    MessageDlg("Problem med filen: " + std::string(FileNameWithoutFolder(name)) + "\r\n\r\nProblem\r\n" + problem,
               TMsgDlgType::mtError, TMsgButtons::OK);
}

// The error of one file that neither the reader nor the interpretation reported.
void ReportUnexpectedFileProblem(TMainKtrFun &M, TMemo &memoErrorLog, const std::string &name,
                                 const std::string &problem, bool batchMode) {
  if (M.CurFileNo < M.FileIDs.size()) M.FileIDs[M.CurFileNo].CorruptFile = true;
  ReportFileProblem(memoErrorLog, name, problem, batchMode);
}

} // namespace

TKtrContext TFormMain::KtrContext(TKtrVarGrid &grid) {
  return TKtrContext{MainKtrFun,
                     grid,
                     grdKtrFile,
                     MemoLog,
                     MemoErrorLog,
                     sgSDCErrorLog,
                     StemCount,
                     PrevAptVar2,
                     PrevAptVar13,
                     chbIgnoreZeroDiam.Checked(),
                     chbIgnoreZeroCtrPos.Checked(),
                     SwedishLanguage,
                     BatchMode,
                     &ReadWarnings};
}

bool TFormMain::InterpretKtrFile(TKtrVarGrid &grid, std::string &text) {
  TKtrContext ctx = KtrContext(grid);
  return ::InterpretKtrFile(ctx, text);
}

void TFormMain::StartReadingFiles(TKtrReader &reader, TKtrVarGrid &ktrVarGrid, int &error) {
  ClearEarlierResults();
  // Only the .hqc files read now show their calibrations.
  EmptyCalibrationGrids();
  StemCount = 0;
  KtrReaderInit(reader);
  KtrReaderAllocFiles(1, error, reader);
  SizeKtrVarGrid(ktrVarGrid);
  MainKtrFun.CurFileNo = 1;
}

void TFormMain::FillOperatorList() {
  const TMainKtrFun &M = MainKtrFun;
  CmbOperator.ClearItems();
  CmbOperator.AddItem(SwedishLanguage ? "Alla" : "All");
  // The operators as the statistics compare them: exactly, so every distinct text is listed.
  for (int i = 1; i <= M.HighFile(); ++i) {
    const TXXFileID &f = M.FileIDs[static_cast<std::size_t>(i)];
    const int stems = std::min(f.noStms, static_cast<Integer>(f.stm.size()));
    for (int j = 0; j < stems; ++j) {
      const std::string driver = f.stm[static_cast<std::size_t>(j)].Driver.str();
      if (CmbOperator.IndexOf(driver) < 0) CmbOperator.AddItem(driver);
    }
  }
  CmbOperator.SetItemIndex(0);
}

void TFormMain::EmptyCalibrationGrids() {
  for (TStringGrid *g : {&sgLengthCalibration, &sgDiamCalibration}) ClearGridRange(*g, 0, 1, 18, g->RowCount() - 1);
}

TReportViews TFormMain::ReportViews() {
  return TReportViews{MainKtrFun, Alarm,     grdKtrFile, grdResult,      grdResult2b, lblRegrLine, Chart1,
                      Chart1VolUb, Chart2,   Chart6,     Chart7,         grdTopButtVol, grdFileRes, Chart3,
                      grdData,    grdBarkData, grdDiameterClass, sgRevStm, sgRevLog,  sgRevDia,    grdSummary,
                      grdAlarm,   grdAlarmId, Chart4};
}

void TFormMain::ClearEarlierResults() {
  TReportViews views = ReportViews();
  EmptyReportViews(views);
  // The alarm chart stands as at start, titled in the window's language.
  grdAlarmClick(&grdAlarm);
  // The stem profile is not among these views: opening and clearing empty it once the check
  // list stands.
  PrevAptVar2.clear();
  PrevAptVar13.clear();
}

void TFormMain::ReadListedFile(const std::string &name, TKtrReader &reader, TKtrVarGrid &ktrVarGrid, bool &sppFlag,
                               bool &zaccoFlag) {
  TMainKtrFun &M = MainKtrFun;
  const std::string ext = UpperExtension(name);
  ClearGrid(ktrVarGrid);
  // Each entry is rebuilt from its file: nothing of an earlier read (a corrupt mark, stems)
  // carries over.
  M.FileIDs.resize(static_cast<std::size_t>(M.CurFileNo) + 1);
  M.FileIDs[M.CurFileNo] = TXXFileID{};
  // One bad file is reported and marked; the others are read all the same.
  try {
    if (ext == ".KTR") {
      TKtrContext ctx = KtrContext(ktrVarGrid);
      ReadAndInterpretKtrFile(reader, ctx, name);
    } else if (ext == ".HQC" || ext == ".HQCCM") {
      ReadHqcListedFile(name, sppFlag, zaccoFlag);
    } else {
      // Any other extension is not read and its entry stays empty; the user, who may have chosen
      // it under "all files", is told which file was passed over and why.
      ReportFileProblem(MemoErrorLog, name,
                        SwedishLanguage ? "filen läses inte: bara .ktr-, .hqc- och .hqccm-filer kan öppnas"
                                        : "the file is not read: only .ktr, .hqc and .hqccm files can be opened",
                        BatchMode);
    }
  } catch (const std::bad_alloc &) {
    ReportUnexpectedFileProblem(M, MemoErrorLog, name, "the file needs more memory than is available", BatchMode);
  } catch (const std::exception &e) {
    ReportUnexpectedFileProblem(M, MemoErrorLog, name, e.what(), BatchMode);
  }
}

bool TFormMain::AskFilesToOpen(std::vector<std::string> &chosen) {
  // 2. The files, from the folder used last.
  TOpenDialogRequest request;
  request.Title = "Open ktr-files";
  request.Filter = kOpenFilter;
  request.FilterIndex = 1;
  request.InitialDir = KtrStartFolder();
  request.MultiSelect = true;
  chosen.clear();
  return Dialogs().OpenDialog(request, chosen) && !chosen.empty();
}

void TFormMain::Open1Click(TControl *) {
  // A cancelled dialog leaves the files and the database mode as they were.
  std::vector<std::string> chosen;
  if (!AskFilesToOpen(chosen)) return;
  OpenChosenFiles(chosen);
}

void TFormMain::OpenChosenFiles(const std::vector<std::string> &chosen) {
  TMainKtrFun &M = MainKtrFun;
  // 1. Two flags of this run that the HQC readers may turn False.
  DatabaseMode = false;
  bool sppFlag = true, zaccoFlag = true;
  TRegIniFile reg;

  // 3. The chosen files join the list; the last row of the list stays empty.
  int s = grdKtrFile.RowCount() - 1;
  if (s < 1) s = 1;
  const int n = static_cast<int>(chosen.size());
  grdKtrFile.SetRowCount(n + s + 1);
  grdFileRes.SetRowCount(n + s + 1);
  for (const std::string &path : chosen) {
    grdKtrFile.SetCell(0, s, path);
    WidenColumnFor(grdKtrFile, 0, path);
    grdKtrFile.SetRowHeight(s, 17);
    const std::string name(FileNameWithoutFolder(path));
    grdFileRes.SetCell(0, s, name);
    WidenColumnFor(grdFileRes, 0, name);
    ++s;
  }
  // The last file's folder is the one kept: written once, as each write replaces the settings file.
  reg.WriteString(kSection, "KtrDir", FolderOf(chosen.back()));

  // 4. The rest runs under the busy cursor, which goes whatever way the command ends.
  TBusyCursor busy;
  TProgress progress(SwedishLanguage ? "Öppnar filer" : "Opening files", grdKtrFile.RowCount() - 2);
  ReadWarnings = {};
  btnGenerateReport.SetEnabled(true);
  GenRep1.SetEnabled(true);
  StatusBar1.SetSimpleText("Senaste katalog: " + FolderOf(chosen.back()));

  // 5. Results of an earlier report no longer hold.
  // 6. One reader and one variable table for the whole run.
  TKtrReader reader;
  TKtrVarGrid ktrVarGrid;
  int error = 0;
  StartReadingFiles(reader, ktrVarGrid, error);

  // 7. The logs of the last run go.
  MemoErrorLog.Clear();
  sgSDCErrorLog.SetRowCount(2);
  sgSDCErrorLog.ClearRow(1);
  const char *sdcHeaders[] = {"Orsak", "Fil", "Objekt", "Datum", "Stam", "Förare"};
  for (int c = 0; c < 6; ++c) sgSDCErrorLog.SetCell(c, 0, sdcHeaders[c]);
  MemoLog.Clear();

  // 8. Every listed file, old and new, in list order: entry r of the table is row r of the list.
  const int lastRow = grdKtrFile.RowCount() - 2;
  for (int r = 1; r <= lastRow; ++r) {
    const std::string name = grdKtrFile.Cell(0, r);
    MemoErrorLog.Add("File: " + name);
    ReadListedFile(name, reader, ktrVarGrid, sppFlag, zaccoFlag);
    ++M.CurFileNo;
    MemoErrorLog.Add("");
    MemoErrorLog.Add(std::string(64, '*'));
    MemoErrorLog.Add("");
  }

  // 9.
  KtrReaderFree(error, reader);
  ktrVarGrid.Clear();

  // 10. The check list in table order: item i-1 is file i, never sorted.
  chkBxLMachine.Clear();
  for (int i = 1; i <= M.HighFile(); ++i) {
    const TXXFileID &f = M.FileIDs[static_cast<std::size_t>(i)];
    const int item = chkBxLMachine.Add(std::string(FileNameWithoutFolder(f.FileName.str())));
    // The list shows names only; the whole path, as listed, tells apart files of one name.
    chkBxLMachine.SetItemHint(item, grdKtrFile.Cell(0, i));
    if (f.CorruptFile) {
      chkBxLMachine.SetItemEnabled(item, false);
      chkBxLMachine.SetChecked(item, false);
    }
  }

  // 11. The period ends at the latest stem date; a date that does not convert is passed over.
  TDateTime latest = 0;
  for (int i = 1; i <= M.HighFile(); ++i) {
    const TXXFileID &f = M.FileIDs[static_cast<std::size_t>(i)];
    const int stems = std::min(f.noStms, static_cast<Integer>(f.stm.size()));
    for (int j = 0; j < stems; ++j) {
      TDateTime d = 0;
      if (TryStrToDate(f.stm[static_cast<std::size_t>(j)].Date.str().substr(0, 10), d) && d > latest) latest = d;
    }
  }
  if (!BatchMode && latest > 0) {
    DatePEnd.SetDate(latest);
    try {
      DatePBegin.SetDate(IncMonth(latest, -120));
    } catch (const EConvertError &) {
      DatePBegin.SetDate(latest); // ten years back would leave the calendar
    }
  }

  // 12. Without any operator measurement the volume needs the missing top diameters computed.
  chbCalcMissingTopDiam.SetVisible(false);
  chbCalcMissingTopDiam.SetChecked(false);
  chbTopButt.SetVisible(true);
  chbOnlyM3Stems.SetVisible(true);
  bool operatorData = false;
  for (int i = 1; i <= M.HighFile() && !operatorData; ++i)
    for (const TXXStm &stem : M.FileIDs[static_cast<std::size_t>(i)].stm) {
      if (stem.CtrDBH > 0) operatorData = true;
      for (const TXXLog &log : stem.Log)
        if (log.CtrToDiam > 0) operatorData = true;
      if (operatorData) break;
    }
  if (!operatorData) {
    chbTopButt.SetVisible(false);
    chbOnlyM3Stems.SetVisible(false);
    chbCalcMissingTopDiam.SetVisible(true);
    chbCalcMissingTopDiam.SetChecked(true);
  }

  // 13.
  for (int i = 1; i <= M.HighFile(); ++i)
    if (!M.FileIDs[static_cast<std::size_t>(i)].CorruptFile) chkBxLMachine.SetChecked(i - 1, true);

  // 14. CurFileNo names the last entry.
  --M.CurFileNo;

  // 15.
  FillOperatorList();

  // 16. Log marks, log selection and chart axes for the new set of files. A log selection edit
  // that holds no integer is reported; the files stay read.
  CheckLogErrors(M, cmbDim.ItemIndex(), chbCalcMissingTopDiam.Checked());
  try {
    ApplyLogSelection();
    chbScaleClick(&chbScale);
  } catch (const EConvertError &e) {
    MessageDlg(e.what(), TMsgDlgType::mtError, TMsgButtons::OK);
  }

  // No stem of the files read before stays in the profile; the selection follows the check list,
  // not the files the last report ran on.
  try {
    chkBxLMachineClick(&chkBxLMachine);
    ClearStemProfile();
  } catch (const EConvertError &e) {
    MessageDlg(e.what(), TMsgDlgType::mtError, TMsgButtons::OK);
  }

  // 17.
  LblChkBxL.SetCaption("Filnamn:");

  // 18. The reading's warnings, the HQC files' included, each once for the whole open.
  ReadWarnings.Show(SwedishLanguage);

  // 19.
  FillCaliperTapeGrids();
}

void TFormMain::FillCaliperTapeGrids() {
  TMainKtrFun &M = MainKtrFun;
  // The grids hold this run's rows only: emptied first, back to their design size.
  for (TStringGrid *g : {&sgControlsCaliperTape, &sgCaliperControl, &sgTapeControl})
    ClearGridRange(*g, 0, 1, g->ColCount() - 1, g->RowCount() - 1);
  sgControlsCaliperTape.SetRowCount(kControlsRows);
  sgCaliperControl.SetRowCount(kCaliperRows);
  sgTapeControl.SetRowCount(kTapeRows);

  int controlRow = 1, caliperRow = 1, tapeRow = 1;
  for (int i = 1; i <= M.HighFile(); ++i) {
    for (const TCtrlCaliperTape &c : M.FileIDs[static_cast<std::size_t>(i)].CtrlCaliperTape) {
      if (c.ControlDate.empty()) continue;
      // One row per control date: a later record of the same date is left out whole.
      bool seen = false;
      for (int r = 1; r < controlRow && !seen; ++r) seen = sgControlsCaliperTape.Cell(0, r) == c.ControlDate;
      if (seen) continue;
      const std::string *texts[] = {&c.ControlDate,         &c.Measurer,          &c.CaliperApplication,
                                    &c.CaliperID,           &c.CaliperReferenceID, &c.CaliperControlKey,
                                    &c.TapeCategory,        &c.TapeID,            &c.TapeReferenceID};
      for (int col = 0; col < 9; ++col) SetCellGrowing(sgControlsCaliperTape, col, controlRow, *texts[col]);
      ++controlRow;
      // Each pair holds the reference first and the measured value second.
      for (const auto &pair : c.CaliperCtrl) {
        if (!(pair[1] > 0)) continue;
        SetCellGrowing(sgCaliperControl, 0, caliperRow, c.ControlDate);
        sgCaliperControl.SetCell(1, caliperRow, FloatToStrFixed(pair[1], 5, 2));
        sgCaliperControl.SetCell(2, caliperRow, FloatToStrFixed(pair[0], 5, 1));
        ++caliperRow;
      }
      for (const auto &pair : c.TapeCtrl) {
        if (!(pair[1] > 0)) continue;
        SetCellGrowing(sgTapeControl, 0, tapeRow, c.ControlDate);
        sgTapeControl.SetCell(1, tapeRow, FloatToStrFixed(pair[1], 3, 1));
        sgTapeControl.SetCell(2, tapeRow, FloatToStrFixed(pair[0], 3, 1));
        ++tapeRow;
      }
    }
  }
}

void TFormMain::Clearfiles1Click(TControl *) {
  // 1. The menu command keeps its state; the tool button waits for files.
  MainKtrFun.ClearFiles();
  btnGenerateReport.SetEnabled(false);

  // 2. The file list; rows keep their height.
  ClearGridRange(grdKtrFile, 0, 1, grdKtrFile.ColCount() - 1, grdKtrFile.RowCount() - 1);
  grdKtrFile.SetRowCount(2);

  // 3, 4. Every view of a report, the per-file list with it, and what the reading showed of the
  // files: their calibrations and caliper-and-tape controls.
  ClearEarlierResults();
  EmptyCalibrationGrids();
  FillCaliperTapeGrids();

  // 5.
  chkBxLMachine.Clear();
  MemoLog.Clear();
  // No driver of the files gone is left to choose.
  FillOperatorList();

  // No stem is left to show, and no file for the last report's selection (the alarm chart was
  // emptied with the report's views).
  chkBxLMachineClick(&chkBxLMachine);
  ClearStemProfile();
}
