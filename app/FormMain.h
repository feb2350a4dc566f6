// The main window as a headless form model: every control by its name, the window unit's
// globals, the module state it works on, and the handlers. A view shows it and forwards user
// events; tests and benchmarks drive it directly.
#pragma once
#include "analysis/DuplicateStems.h"
#include "analysis/ReportRun.h"
#include "analysis/ReportViews.h"
#include "analysis/ShowResults.h"
#include "analysis/FileResults.h"
#include "analysis/StemProfile.h"
#include "analysis/TopRootTable.h"
#include "app/About.h"
#include "app/LanguageTexts.h"
#include "core/Dates.h"
#include "core/FileTable.h"
#include "hqc/import/HqcReader.h"
#include "ktr/KtrInterpret.h"
#include "ktr/KtrReader.h"
#include "reports/AlarmGrids.h"
#include "reports/AlarmRun.h"
#include "reports/BatchRuns.h"
#include "reports/ExcelReports.h"
#include "reports/ResultDbCommands.h"
#include "ui/Chart.h"
#include "ui/Controls.h"
#include "ui/StringGrid.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// One entry of the menu bar: a top-level item and the items of its menu (empty for a command
// that sits on the bar itself).
struct TMenuBarEntry {
  TMenuItem *Item;
  std::vector<TMenuItem *> Items;
};

// One command of the command table: menu item, optional tool button, short cut.
struct TCommand {
  TMenuItem *MenuItem;
  TToolButton *ToolButton; // nullptr: no tool button
  std::string ShortCut;    // "F4" or empty
};

class TFormMain {
public:
  TFormMain();
  TFormMain(const TFormMain &) = delete;
  TFormMain &operator=(const TFormMain &) = delete;

  // ---- The window unit's globals ----
  bool SwedishLanguage = true;
  bool BatchMode = false;
  bool DatabaseMode = false;
  Single OutlierTot = 0;
  Integer OutlierInt = 0;
  TStringGrid *ActiveGrid = nullptr;
  Integer CurStemNo = 0;
  Integer StemCount = 0;
  std::string PrevAptVar2, PrevAptVar13;
  // The reading's warnings of the command that runs, shown once when it ends.
  TReadWarnings ReadWarnings;
  // Told when a command has nothing to work on and says so in the window (the view shows it
  // in the status bar).
  std::function<void(TFeedback)> OnFeedback;

  // ---- Module state the handlers work on ----
  TMainKtrFun MainKtrFun;
  TAlarmState Alarm;

  // ---- The window itself (its caption is the window title) ----
  TControl Form{"FormMain"};
  TStatusBar StatusBar1{"StatusBar1"};

  // ---- Menus ----
  TMenuItem Db1{"Db1"}, SaveFile2Db{"SaveFile2Db"}, ActivateDb1{"ActivateDb1"}, Rensadb1{"Rensadb1"};
  TMenuItem File1{"File1"}, Open1{"Open1"}, Clearfiles1{"Clearfiles1"};
  // The two Excel reports, whose tool buttons stay hidden: reachable from the file menu.
  TMenuItem Excelrapport1{"Excelrapport1"}, Excelrapport21{"Excelrapport21"};
  // The two batch runs, whose tool buttons stay hidden: reachable from the file menu.
  TMenuItem BatchPerFile1{"BatchPerFile1"}, BatchPerHarvester1{"BatchPerHarvester1"};
  TMenuItem GenRep1{"GenRep1"};
  TMenuItem MergeHqcFiles{"MergeHqcFiles"};
  TMenuItem Copy1{"Copy1"}, CopyChartDiff{"CopyChartDiff"}, CopyChartFreq{"CopyChartFreq"},
      CopyChartDiffFile1{"CopyChartDiffFile1"}, CopyChartAlarm{"CopyChartAlarm"}, CopyDataResults{"CopyDataResults"},
      CopyData{"CopyData"}, CopyResults{"CopyResults"}, CopyAlarm{"CopyAlarm"},
      CopyResultPerFile1{"CopyResultPerFile1"};
  TMenuItem Print1{"Print1"}, PrintCharts{"PrintCharts"}, PrintDataResults1{"PrintDataResults1"},
      PrintResult1{"PrintResult1"};
  TMenuItem Language1{"Language1"};
  TMenuItem About1{"About1"};
  // Popup menus: of the check list, and the copy popup of the grids.
  TMenuItem Markera1{"Markera1"}, Avmarkera1{"Avmarkera1"};
  TMenuItem MenuItem1{"MenuItem1"};

  // ---- Tool bar ----
  TToolButton btnOpenFile{"btnOpenFile"}, btnClearFiles{"btnClearFiles"}, btnGenerateReport{"btnGenerateReport"},
      bttnMergeFiles{"bttnMergeFiles"}, btnActivateDB{"btnActivateDB"}, btnAddFile2DB{"btnAddFile2DB"},
      btnAlarm{"btnAlarm"}, bttnExcel{"bttnExcel"}, bttnExcel2{"bttnExcel2"}, bttnBatch{"bttnBatch"},
      bttnBacthTivra{"bttnBacthTivra"};

  // ---- Selection panel ----
  TPanel Panel1{"Panel1"};
  TGroupBox GroupBox2{"GroupBox2"};
  TLabel lblBeginDate{"lblBeginDate"}, lblEndDate{"lblEndDate"};
  TDateTimePicker DatePBegin{"DatePBegin"}, DatePEnd{"DatePEnd"};
  TLabel lblPeriod{"lblPeriod"}, Label6{"Label6"}, Label7{"Label7"}, Label8{"Label8"}, Label11{"Label11"},
      lblOperator{"lblOperator"};
  TComboBox cmbPeriod{"cmbPeriod"}, cmbDim{"cmbDim"}, cmbSpcs{"cmbSpcs"}, cmbStmType{"cmbStmType"},
      CmbCtrlType{"CmbCtrlType"}, CmbOperator{"CmbOperator"};
  TCheckBox chbHarvVol{"chbHarvVol"}, chbTopButt{"chbTopButt"}, chbOnlyM3Stems{"chbOnlyM3Stems"},
      chbCalcMissingTopDiam{"chbCalcMissingTopDiam"};
  TGroupBox GroupBox1{"GroupBox1"};
  TRadioButton rbtLinearLen{"rbtLinearLen"}, rbtLinearOrigo{"rbtLinearOrigo"}, rbtStepLen{"rbtStepLen"},
      rbtSteplenMedian{"rbtSteplenMedian"};
  TGroupBox grpLogSelection{"grpLogSelection"};
  TLabel lblLogD{"lblLogD"}, lblLogNo{"lblLogNo"};
  TEdit edtMinLogD{"edtMinLogD"}, edtMaxLogD{"edtMaxLogD"}, edtMinLogNo{"edtMinLogNo"}, edtMaxLogNo{"edtMaxLogNo"};
  TCheckBox chbScale{"chbScale"};
  TLabel LblChkBxL{"LblChkBxL"};
  TCheckListBox chkBxLMachine{"chkBxLMachine"};
  TLabel Label4{"Label4"};

  // ---- Main pages ----
  TPageControl PageControl2{"PageControl2"};
  TTabSheet TabSheet7{"TabSheet7"}, TabSheet8{"TabSheet8"}, TabSheet5{"TabSheet5"}, TabSheet6{"TabSheet6"},
      TabSheet4{"TabSheet4"};

  // "Översikt"
  TStringGrid grdSummary{"grdSummary", 16, 19};
  TStringGrid grdAlarmId{"grdAlarmId", 7, 2};
  TRichEdit RichEdit1{"RichEdit1"};
  // "Larmlista"
  TStringGrid grdAlarm{"grdAlarm", 16, 19};
  TChart Chart4{"Chart4"};
  TRichEdit RichEdit2{"RichEdit2"};
  // "Resultat, totalt"
  TPanel Panel4{"Panel4"};
  TStringGrid grdResult{"grdResult", 4, 7};
  TStringGrid grdResult2b{"grdResult2b", 5, 4};
  TLabel Label5{"Label5"}, lblRegrLine{"lblRegrLine"};
  TPageControl PageControl3{"PageControl3"};
  TTabSheet TabSheet9{"TabSheet9"}, TabSheet10{"TabSheet10"}, TabSheet11{"TabSheet11"}, TabSheet14{"TabSheet14"},
      TabSheetTopButt{"TabSheetTopButt"};
  TChart Chart1{"Chart1"}, Chart6{"Chart6"}, Chart2{"Chart2"}, Chart5{"Chart5"}, Chart7{"Chart7"},
      Chart1VolUb{"Chart1VolUb"};
  // "Stamprofil"
  TPanel Panel5{"Panel5"};
  TButton bttnBottom{"bttnBottom"}, bttnDown{"bttnDown"}, bttnUp{"bttnUp"}, bttnTop{"bttnTop"};
  TLabel stmNrLabel{"stmNrLabel"}, TradnrLabel{"TradnrLabel"};
  TEdit stamnrEdit{"stamnrEdit"};
  TLabel lblStmOf{"lblStmOf"}; // "av" between the shown stem's number and the count
  TLabel lblSampl{"lblSampl"}, lblRandomBool{"lblRandomBool"}, lblBark{"lblBark"}, lblBarkCode{"lblBarkCode"},
      lblSpp{"lblSpp"}, lblSppId{"lblSppId"};
  TLabel lblStmDiagr1{"lblStmDiagr1"}, lblStmDiagr1_2{"lblStmDiagr1_2"}, lblStmDiagr2_3{"lblStmDiagr2_3"},
      lblStmDiagr1_3{"lblStmDiagr1_3"};
  TLabel lblStmDiagr1b{"lblStmDiagr1b"}, lblStmDiagr1_2b{"lblStmDiagr1_2b"}, lblStmDiagr2_3b{"lblStmDiagr2_3b"},
      lblStmDiagr1_3b{"lblStmDiagr1_3b"};
  TButton bttnFilterStm{"bttnFilterStm"}, bttnFilterAllStm{"bttnFilterAllStm"};
  TCheckBox chbExclStm{"chbExclStm"};
  TStringGrid sgLogPerStem{"sgLogPerStem", 10, 4};
  // "Topp-rot "
  TStringGrid grdTopButtVol{"grdTopButtVol", 28, 100};
  // "Resultat, per stam eller fil"
  TCheckBox chbPerStam{"chbPerStam"}, chbSaveDate{"chbSaveDate"};
  TStringGrid grdFileRes{"grdFileRes", 39, 2};
  TChart Chart3{"Chart3"};

  // "Övrigt"
  TPageControl PageControl1{"PageControl1"};
  TTabSheet TabSheet1{"TabSheet1"}, TabSheet2{"TabSheet2"}, TabSheet13{"TabSheet13"}, TabSheet3{"TabSheet3"},
      TabSheet12{"TabSheet12"}, TabSheetBark{"TabSheetBark"}, TabSheet15{"TabSheet15"}, TabSheet16{"TabSheet16"},
      TabSheet18{"TabSheet18"}, TabSheet17{"TabSheet17"};
  // "Filer"
  TStringGrid grdKtrFile{"grdKtrFile", 6, 2};
  // "Data"
  TStringGrid grdData{"grdData", 56, 1000};
  TLabel lblDescr{"lblDescr"};
  TRichEdit RichEditPrint{"RichEditPrint"};
  // "Logg"
  TPanel Panel6{"Panel6"};
  TMemo MemoLog{"MemoLog"};
  // "Inställningar"
  TLabel Label9{"Label9"}, Label10{"Label10"};
  TEdit edtDev{"edtDev"};
  TUpDown UpDown2{"UpDown2"};
  TGroupBox GroupBox5{"GroupBox5"};
  TLabel Label15{"Label15"}, Label16{"Label16"};
  TEdit edtOutlierTot{"edtOutlierTot"};
  TUpDown UpDown5{"UpDown5"};
  TRichEdit RichEdit3{"RichEdit3"};
  TGroupBox GroupBox4{"GroupBox4"};
  TLabel Label13{"Label13"}, Label14{"Label14"}, Label1{"Label1"}, Label3{"Label3"}, Label12{"Label12"},
      Label17{"Label17"};
  TEdit edtOutlierInt{"edtOutlierInt"}, edtInterval{"edtInterval"}, edtIntervalStart{"edtIntervalStart"};
  TUpDown UpDown4{"UpDown4"}, UpDown1{"UpDown1"}, UpDown6{"UpDown6"};
  TRichEdit RichEdit4{"RichEdit4"};
  TButton bttnDefaultSetting{"bttnDefaultSetting"};
  TCheckBox chbIgnoreZeroDiam{"chbIgnoreZeroDiam"}, chbIgnoreZeroCtrPos{"chbIgnoreZeroCtrPos"},
      chbDiagrResize{"chbDiagrResize"};
  TLabel lblAlarmSetting{"lblAlarmSetting"};
  TRichEdit RichEditAlarmSetting{"RichEditAlarmSetting"};
  // "Error log"
  TLabel Label2{"Label2"}, Label22{"Label22"};
  TMemo MemoErrorLog{"MemoErrorLog"};
  TStringGrid sgSDCErrorLog{"sgSDCErrorLog", 7, 2};
  // "Barkdata"
  TStringGrid grdBarkData{"grdBarkData", 25, 1000};
  // "Diameterklasser"
  TStringGrid grdDiameterClass{"grdDiameterClass", 9, 5};
  // "Revisionsdata"
  TButton Button1{"Button1"};
  TStringGrid sgRevStm{"sgRevStm", 18, 2}, sgRevLog{"sgRevLog", 14, 2}, sgRevDia{"sgRevDia", 12, 1000};
  // "Kontroll klave och måttband"
  TLabel lblCOntrolsCaliperTape{"lblCOntrolsCaliperTape"}, lblCaliperControl{"lblCaliperControl"},
      lblTapeControl{"lblTapeControl"};
  TStringGrid sgControlsCaliperTape{"sgControlsCaliperTape", 9, 10}, sgCaliperControl{"sgCaliperControl", 3, 50},
      sgTapeControl{"sgTapeControl", 3, 10};
  // "Calibration (hqc)"
  TStringGrid sgDiamCalibration{"sgDiamCalibration", 39, 101}, sgLengthCalibration{"sgLengthCalibration", 39, 101};

  // The About box, created after the main window (ProgramStart).
  TfrmAboutBox frmAboutBox;

  // ---- Lookup ----
  // A control by its name (menu items, tool buttons, pages, grids, charts ...); nullptr when none.
  TControl *FindControl(const std::string &name) const;
  template <class T> T *Find(const std::string &name) const { return dynamic_cast<T *>(FindControl(name)); }
  // Every registered name, in registration order.
  const std::vector<std::string> &ControlNames() const { return names_; }

  // The menu bar in order, the tool bar from the left (nullptr marks a separator), the
  // command table, and the pages of each page control.
  const std::vector<TMenuBarEntry> &MenuBar() const { return menuBar_; }
  const std::vector<TToolButton *> &ToolBar() const { return toolBar_; }
  const std::vector<TCommand> &Commands() const { return commands_; }
  // A short cut pressed ("F2" .. "F6"): runs the handler of its menu item when that item is
  // enabled, whatever state its tool button is in. Returns whether a handler ran.
  bool PressShortCut(const std::string &key);

  // ---- Start-up and shutdown ----
  void FormCreate();
  void FormClose();
  void FormDblClick();
  void EmptyStartupStep();
  // Step 7 of the set-up: column widths and row heights of the file and result grids.
  void SetGridLayout();

  // ---- Settings and texts ----
  void LoadSettings();
  void SaveSettings();
  void cmbDimChange(TControl *sender);
  void cmbDimDropDown(TControl *sender);
  void SetComboTexts();
  void SetLanguageTexts();
  void Language1Click(TControl *sender);
  void bttnDefaultSettingClick(TControl *sender);
  void UpDown1Click(TControl *sender, TUDBtnType button);
  void UpDown2Click(TControl *sender, TUDBtnType button);
  void UpDown4Click(TControl *sender, TUDBtnType button);
  void UpDown5Click(TControl *sender, TUDBtnType button);
  void rbtLinearLenClick(TControl *sender);
  void chbScaleClick(TControl *sender);
  void chbHarvVolClick(TControl *sender);
  void chbDiagrResizeClick(TControl *sender);
  void ScaleChartAxes();
  // The best-fit method code of the checked radio button (0, 10, 1, 2; 0 when none is checked).
  Integer BestFitMethod() const;
  // The operator text as the analysis routines take it: "Alla" becomes "All".
  std::string OperatorForAnalysis() const;

  // ---- Commands ----
  void btnAddFile2DBClick(TControl *sender);
  void btnActivateDBClick(TControl *sender);
  void Rensadb1Click(TControl *sender);
  void Open1Click(TControl *sender);
  // The open command's dialog; false when it is cancelled or nothing is chosen.
  bool AskFilesToOpen(std::vector<std::string> &chosen);
  // The open command after its dialog: the chosen files join the list and every listed file is
  // read again.
  void OpenChosenFiles(const std::vector<std::string> &chosen);
  void Clearfiles1Click(TControl *sender);
  // "Generate report" as the user gives it (menu, tool button, F6): says so when nothing is
  // listed, else runs the report.
  void GenerateReportCommand(TControl *sender);
  // The report itself, over every listed file when none is ticked; the revision data and the
  // batch runs call it directly.
  void GenRep1Click(TControl *sender);
  void bttnMergeFilesClick(TControl *sender);
  void About1Click(TControl *sender);
  void btnClearFilesClick(TControl *sender);
  void SaveDBClick(TControl *sender);
  void OpenDBClick(TControl *sender);
  // What the result-database commands read and write of this window.
  TResultDbContext ResultDbContext();
  void btnAlarmClick(TControl *sender);
  void bttnExcelClick(TControl *sender);
  void bttnExcel2Click(TControl *sender);
  // The Excel reports read the overview and the selection through this context.
  TExcelReportContext ExcelReportContext();
  void bttnBatchClick(TControl *sender);
  void bttnBacthTivraClick(TControl *sender);
  // The batch runs drive the window's commands through these contexts.
  THarvesterBatchContext HarvesterBatchContext();
  TFileBatchContext FileBatchContext();
  // The per-file batch's reading: the file alone as entry 1, read as "Open file..." reads it,
  // then the check list, log marks and log selection. Returns what went wrong, or what the
  // reading warned of in a file it still used.
  TFileBatchRead ReadBatchFile(const std::string &path);
  // Why the per-file batch's report of the file just read gave no result row.
  std::string BatchNoRowsReason();

  // ---- Reading files ----
  // What the .ktr interpretation reads and writes of this window, over the rows in `grid`.
  TKtrContext KtrContext(TKtrVarGrid &grid);
  // Interprets the rows of one .ktr file into FileIDs[CurFileNo]; false when the file failed
  // (it is then reported and marked CorruptFile).
  bool InterpretKtrFile(TKtrVarGrid &grid, std::string &text);
  // What the HQC readers read and write of this window; the two flags are the open command's.
  THqcContext HqcContext(bool &sppFlag, bool &zaccoFlag);
  // Reads one listed .hqc/.hqccm file into FileIDs[CurFileNo]; the two flags turn False when a
  // file lacks the standardised butt-end extrapolation or uses an old bark function. A file that
  // cannot be read is reported, marked CorruptFile and left empty.
  void ReadHqcListedFile(const std::string &name, bool &sppFlag, bool &zaccoFlag);
  // Reads one listed file into FileIDs[CurFileNo] by its extension, as "Open file..." does for
  // each listed file; a file that fails is reported and marked CorruptFile.
  void ReadListedFile(const std::string &name, TKtrReader &reader, TKtrVarGrid &ktrVarGrid, bool &sppFlag,
                      bool &zaccoFlag);
  // Starts a reading of listed files as "Open file..." does: earlier results go, and one reader
  // and one variable table, set up here, serve the whole run from entry 1.
  void StartReadingFiles(TKtrReader &reader, TKtrVarGrid &ktrVarGrid, int &error);
  // Empties every view a report filled, the class result and the overview's results, and the
  // two values the .ktr interpretation compares between files: they tell of files read before.
  void ClearEarlierResults();
  // What the emptying of the report's views writes of this window.
  TReportViews ReportViews();
  // The length and diameter calibrations of the .hqc files read: emptied below their headers.
  void EmptyCalibrationGrids();
  // The three caliper-and-tape control grids from the control records of every file.
  void FillCaliperTapeGrids();
  // The operator list: "Alla"/"All", then every driver of the files in the table, the first chosen.
  void FillOperatorList();
  // ---- Report run and result views ----
  // What the report run and the duplicate check read and write of this window.
  TReportRunContext ReportRunContext();
  TDuplicateCheckContext DuplicateCheckContext();
  // Checks the control data, computes log volumes and the class deviation, fills the results;
  // false stops the report.
  bool RunAnalysis();
  // Draws the result grids and charts of the last analysis; the duplicate check runs first.
  void ShowResults();
  // The same over the duplicate marks just decided, which the class deviation has used.
  void ShowResultsOfMarkedStems();
  // What the result views read and write of this window.
  TResultsContext ResultsContext();
  // Marks later copies of selected stems as duplicates; true when any was marked.
  bool CheckDuplicateStems();
  // Results per file or per stem in time order, and the top-root volume table.
  void ShowResultsPerFile();
  void ShowResultsPerStem();
  void ShowTopRootVolumes();
  // What the result views, the stem profile and its navigation read and write of this window.
  TResultSettings ResultSettings() const;
  TFileResultsContext FileResultsContext();
  // The report run's log-volume pass over one selected stem, for the per-file and per-stem results.
  void StemLogVolumes(int file, int stem, Single &taper);
  TTopRootContext TopRootContext();
  TStemProfileContext StemProfileContext();
  // Draws the stem CurStemNo of the period; filters the stem StemNo of the period (0: all).
  void ShowStemProfile();
  void FilterStemLogs(Integer StemNo);
  // No stem shown (after opening and clearing files); the next report shows stem 1.
  void ClearStemProfile();

  // ---- Clipboard and printing ----
  // The grid whose copy popup was opened (set by the view); the popup copies it.
  TStringGrid *PopMenuCopyComponent = nullptr;
  // The date and time the copies and printouts carry (a test sets its own).
  std::function<TDateTime()> OutputClock = [] { return Now(); };
  void CopyChartDiffClick(TControl *sender);
  void CopyChartFreqClick(TControl *sender);
  void CopyChartDiffFile1Click(TControl *sender);
  void CopyChartAlarmClick(TControl *sender);
  void CopyDataClick(TControl *sender);
  void CopyDataResultsClick(TControl *sender);
  void CopyResultsClick(TControl *sender);
  void CopyResultPerFile1Click(TControl *sender);
  void CopyAlarmClick(TControl *sender);
  void PrintChartsClick(TControl *sender);
  void PrintResult1Click(TControl *sender);
  void PrintDataResults1Click(TControl *sender);
  void MenuItem1Click(TControl *sender);
  // The cell-selection events of the copyable grids: the popup copies the grid selected last.
  void grdDataSelectCell(TControl *sender, int col, int row, bool &canSelect);
  void sgRevLogSelectCell(TControl *sender, int col, int row, bool &canSelect);
  void sgRevDiaSelectCell(TControl *sender, int col, int row, bool &canSelect);

  // ---- Selection, stem profile, revision data, alarms ----
  void chkBxLMachineClick(TControl *sender);
  void Markera1Click(TControl *sender);
  void Avmarkera1Click(TControl *sender);
  void ApplyLogSelection();
  void bttnBottomClick(TControl *sender);
  void bttnDownClick(TControl *sender);
  void bttnUpClick(TControl *sender);
  void bttnTopClick(TControl *sender);
  void bttnFilterStmClick(TControl *sender);
  void bttnFilterAllStmClick(TControl *sender);
  void chbExclStmClick(TControl *sender);
  void Button1Click(TControl *sender);
  // Overview and alarms: the run reads the selectors and the pickers through this context.
  TAlarmRunContext AlarmRunContext();
  void grdAlarmClick(TControl *sender);

private:
  void registerControls();
  void setDesignValues();
  void bindHandlers();
  void buildCommandTable();
  void reg(TControl &c);

  std::map<std::string, TControl *> byName_;
  std::vector<std::string> names_;
  std::vector<TMenuBarEntry> menuBar_;
  std::vector<TToolButton *> toolBar_;
  std::vector<TCommand> commands_;
  std::vector<TRadioButton *> bestFitGroup_;
};

// The full name of the running program's file ("" when it cannot be found).
std::string ProgramFileName();
// The version of a module as four numbers joined by "." ("Unkown file" for an empty name). The
// only module with version information is this program, whose version is compiled in.
std::string GetFileVersionString(const std::string &fileName);

// The program's start-up order after the main window exists: its creation event, then the About
// box's. The view is built after this.
void ProgramStart(TFormMain &form);
