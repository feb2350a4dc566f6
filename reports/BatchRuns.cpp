// The two batch runs: per harvester and per file, each into one output file.
#include "reports/BatchRuns.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/ReplaceFile.h"
#include "reports/AlarmRun.h"
#include "reports/GridTextFiles.h"
#include "ui/DialogService.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char *Lang(bool swedish, const char *sv, const char *en) { return swedish ? sv : en; }

// BatchMode and the hourglass for the length of a run, taken back whatever way it ends.
class TBatchModeScope {
public:
  explicit TBatchModeScope(bool &batchMode) : batchMode_(batchMode) {
    batchMode_ = true;
    Busy();
  }
  ~TBatchModeScope() {
    batchMode_ = false;
    Screen().SetCursor(TCursor::crDefault);
  }
  TBatchModeScope(const TBatchModeScope &) = delete;
  TBatchModeScope &operator=(const TBatchModeScope &) = delete;
  // The commands the batch runs put the cursor back when they end; the batch goes on.
  static void Busy() { Screen().SetCursor(TCursor::crHourGlass); }

private:
  bool &batchMode_;
};

void Cancelled(bool swedish) { ShowMessage(Lang(swedish, "Batch-körningen avbröts.", "The batch run was cancelled.")); }

void Stopped(bool swedish, const std::string &problem) {
  MessageDlg(std::string(Lang(swedish, "Batch-körningen avbröts: ", "The batch run stopped: ")) + problem,
             TMsgDlgType::mtError, TMsgButtons::OK);
}
// A file that could not be replaced is told in the user's language.
void Stopped(bool swedish, const std::exception &e) { Stopped(swedish, FailureMessage(e, swedish)); }

// Asks for the gpx number; false (after a message) when the user cancels, leaves it empty where
// it may not be, or types a character a file name or a result row cannot hold.
bool AskGpxNumber(bool swedish, bool mayBeEmpty, std::string &gpx) {
  gpx.clear();
  if (!Dialogs().InputQuery("Gpx-nummer", "Ange skördarens gpx-nummer", gpx)) {
    Cancelled(swedish);
    return false;
  }
  if (gpx.empty() && !mayBeEmpty) {
    ShowMessage(Lang(swedish, "Inget gpx-nummer angivet; batch-körningen avbröts.",
                     "No gpx number given; the batch run was cancelled."));
    return false;
  }
  if (!GpxNumberIsValid(gpx)) {
    MessageDlg(std::string(Lang(swedish, "Gpx-numret får bara innehålla bokstäver, siffror, \"-\" och \"_\": ",
                                "The gpx number may hold only letters, digits, \"-\" and \"_\": ")) +
                   gpx,
               TMsgDlgType::mtError, TMsgButtons::OK);
    return false;
  }
  return true;
}

// The save dialog with its default; an existing file is replaced only when the user says so,
// and never when it is one of the measurement files the run reads.
bool ChooseOutput(const std::string &proposed, bool swedish, const std::vector<std::string> &inputs,
                  std::string &target) {
  TOpenDialogRequest request;
  request.Title = Lang(swedish, "Spara batch-fil", "Save batch file");
  request.Filter = Lang(swedish, "Textfiler (*.txt)|*.txt|Alla filer (*.*)|*.*", "Text files (*.txt)|*.txt|All files (*.*)|*.*");
  request.DefaultExt = "txt";
  request.InitialDir = FolderPartOf(proposed);
  request.FileName = proposed;
  target.clear();
  if (!Dialogs().SaveDialog(request, target) || target.empty()) {
    Cancelled(swedish);
    return false;
  }
  for (const std::string &input : inputs)
    if (SameFile(input, target)) {
      MessageDlg(std::string(Lang(swedish, "Batch-filen skulle skriva över en vald fil:\n",
                                  "The batch file would overwrite a chosen file:\n")) +
                     target + "\n" + Lang(swedish, "Batch-körningen avbröts.", "The batch run was cancelled."),
                 TMsgDlgType::mtError, TMsgButtons::OK);
      return false;
    }
  std::error_code ec;
  if (fs::exists(target, ec) &&
      MessageDlg(std::string(Lang(swedish, "Filen finns redan:\n", "The file already exists:\n")) + target +
                     LinkDestinationNote(target, swedish) +
                     Lang(swedish, "\nVill du ersätta den?", "\nDo you want to replace it?"),
                 TMsgDlgType::mtConfirmation, TMsgButtons::YesNo) != mrYes) {
    Cancelled(swedish);
    return false;
  }
  return true;
}

void ResetErrorGrid(TStringGrid &sgSDCErrorLog) {
  sgSDCErrorLog.SetRowCount(2);
  sgSDCErrorLog.ClearRow(1);
  const char *headers[] = {"Orsak", "Fil", "Objekt", "Datum", "Stam", "Förare"};
  for (int c = 0; c < 6; ++c) sgSDCErrorLog.SetCell(c, 0, headers[c]);
}

std::string FileNameOnly(const std::string &path) {
  return path.substr(FolderPartOf(path).size());
}

// Widens a column to 7 pixels per character of a text it must show.
void WidenColumnFor(TStringGrid &grid, int col, const std::string &text) {
  const int wanted = 7 * static_cast<int>(text.size());
  if (grid.ColWidth(col) < wanted) grid.SetColWidth(col, wanted);
}

} // namespace

bool GpxNumberIsValid(const std::string &gpx) {
  for (const char ch : gpx) {
    const bool ok = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' ||
                    ch == '_';
    if (!ok) return false;
  }
  return true;
}

std::string FolderPartOf(const std::string &path) {
  const auto sep = path.find_last_of("/\\:");
  return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

// ---- Per harvester ----

// Species, stem type, comparison: all stems, then random stems of all species, spruce and
// pine, then operator-selected spruce and pine, and last the operator against the auditor.
const std::array<THarvesterBatchRun, 7> kHarvesterBatchRuns = {{
    {0, 0, 0},
    {0, 2, 0},
    {2, 2, 0},
    {1, 2, 0},
    {2, 1, 0},
    {1, 1, 0},
    {0, 0, 1},
}};

std::string HarvesterSummaryFileName(const std::string &gpx) { return "TivrasKtrBatchKtr_gpx" + gpx + ".txt"; }

void AppendBatchSummaryRows(TStringGrid &summary, int &row, const std::string &gpx, const TStringGrid &grdAlarm,
                            const TStringGrid &grdSummary, const std::string &spcsText,
                            const std::string &ctrlTypeText, const std::string &stmTypeText) {
  // The fifteen rows of a run: the grid, the rows of the label's two parts, the row of values.
  struct TSource {
    const TStringGrid *Grid;
    int LabelRow, MeasureRow, ValueRow;
  };
  const TSource sources[kSummaryRowsPerRun] = {
      {&grdAlarm, 1, 1, 1},      {&grdAlarm, 1, 2, 2},      {&grdAlarm, 1, 3, 3},    {&grdAlarm, 1, 4, 4},
      {&grdAlarm, 1, 5, 5},      {&grdSummary, 1, 3, 3},    {&grdAlarm, 7, 7, 7},    {&grdAlarm, 7, 8, 8},
      {&grdAlarm, 7, 9, 9},      {&grdAlarm, 7, 10, 10},    {&grdAlarm, 7, 11, 11},  {&grdSummary, 7, 9, 9},
      {&grdSummary, 15, 15, 15}, {&grdSummary, 17, 17, 17}, {&grdSummary, 18, 18, 18},
  };
  // The summary is made for seven runs; a grid too short for another run grows rather than
  // losing the run.
  if (row + kSummaryRowsPerRun >= summary.RowCount()) summary.SetRowCount(row + kSummaryRowsPerRun + 1);

  if (row == 0) {
    const char *headings[] = {"Mskin", "Urval", "Tslg", "Jmfr", "Datatyp"};
    for (int c = 0; c < 5; ++c) summary.SetCell(c, 0, headings[c]);
    for (int c = 5; c < kSummaryCols; ++c) summary.SetCell(c, 0, grdAlarm.Cell(c - 2, 0));
  }
  for (int k = 1; k <= kSummaryRowsPerRun; ++k) {
    const TSource &s = sources[k - 1];
    const int r = row + k;
    summary.SetCell(0, r, "gpx" + gpx);
    summary.SetCell(1, r, spcsText);
    summary.SetCell(2, r, ctrlTypeText);
    summary.SetCell(3, r, stmTypeText);
    summary.SetCell(4, r, s.Grid->Cell(0, s.LabelRow) + " " + s.Grid->Cell(1, s.MeasureRow));
    for (int c = 5; c < kSummaryCols; ++c) summary.SetCell(c, r, s.Grid->Cell(c - 2, s.ValueRow));
  }
  row += kSummaryRowsPerRun;
}

namespace {

// The listed files the open command marked corrupt, one line each: the path and what the reader
// reported for it (the line after its "Problem med filen: " line in the error memo).
std::string UnreadFiles(const THarvesterBatchContext &ctx) {
  std::string out;
  const std::vector<std::string> &memo = ctx.MemoErrorLog.Lines();
  for (int i = 1; i <= ctx.M.HighFile(); ++i) {
    if (!ctx.M.FileIDs[static_cast<std::size_t>(i)].CorruptFile) continue;
    const std::string path = ctx.grdKtrFile.Cell(0, i);
    std::string problem;
    for (std::size_t k = 0; k + 1 < memo.size(); ++k)
      if (memo[k] == "Problem med filen: " + path) problem = memo[k + 1];
    out += "\n" + path + (problem.empty() ? std::string() : ": " + problem);
  }
  return out;
}

// The span the overview of a batch run covers.
TAlarmPeriod OverviewSpan(const THarvesterBatchContext &ctx) {
  const int kind = ctx.cmbPeriod.ItemIndex() < 0 ? apMonth : ctx.cmbPeriod.ItemIndex();
  const std::vector<TAlarmPeriod> periods =
      AlarmPeriods(kind, ctx.DatePBegin.Date(), ctx.DatePEnd.Date(), true, ctx.SwedishLanguage);
  return periods.empty() ? TAlarmPeriod{ctx.DatePBegin.Date(), ctx.DatePEnd.Date(), {}} : periods.front();
}

// The stems of the files read (corrupt files have none), how many of them have a date inside a
// span, and the first and last of their dates.
struct TStemsInSpan {
  int All = 0, Inside = 0;
  TDateTime First = 0, Last = 0;
};

TStemsInSpan CountStemsInSpan(const TMainKtrFun &M, const TAlarmPeriod &span) {
  TStemsInSpan out;
  for (int i = 1; i <= M.HighFile(); ++i) {
    const TXXFileID &f = M.FileIDs[static_cast<std::size_t>(i)];
    const int stems = std::min(f.noStms, static_cast<Integer>(f.stm.size()));
    for (int j = 0; j < stems; ++j) {
      TDateTime d = 0;
      if (!TryStrToDate(f.stm[static_cast<std::size_t>(j)].Date.str().substr(0, 10), d)) continue;
      if (out.All == 0 || d < out.First) out.First = d;
      if (out.All == 0 || d > out.Last) out.Last = d;
      ++out.All;
      if (d >= span.Start && d <= span.End) ++out.Inside;
    }
  }
  return out;
}

} // namespace

std::string RunHarvesterBatch(THarvesterBatchContext &ctx) {
  const bool sv = ctx.SwedishLanguage;
  std::string gpx;
  if (!AskGpxNumber(sv, false, gpx)) return {};
  // Every question comes before the window's files and mode change: a cancelled run leaves them.
  std::vector<std::string> chosen;
  if (!ctx.Steps.ChooseFiles || !ctx.Steps.ChooseFiles(chosen) || chosen.empty()) {
    Cancelled(sv);
    return {};
  }
  std::string target;
  if (!ChooseOutput(FolderPartOf(chosen.front()) + HarvesterSummaryFileName(gpx), sv, chosen, target)) return {};

  TBatchModeScope scope(ctx.BatchMode);
  try {
    // The output replaces the target whole once the run is done; a target that cannot be written
    // is refused before the window's files change.
    TReplaceFile out(target);
    ctx.DatabaseMode = false;
    ctx.MemoErrorLog.Clear();
    ResetErrorGrid(ctx.sgSDCErrorLog);
    if (ctx.Steps.ClearFiles) ctx.Steps.ClearFiles();
    if (ctx.Steps.OpenFiles) ctx.Steps.OpenFiles(chosen);
    // A summary that leaves out a file of the harvester unnoticed would mislead: a file that
    // could not be read ends the run, named with its problem.
    const std::string unread = UnreadFiles(ctx);
    if (!unread.empty()) {
      MessageDlg(std::string(Lang(sv, "Filer som inte kunde läsas:", "Files that could not be read:")) + unread + "\n" +
                     Lang(sv, "Batch-körningen avbröts.", "The batch run was cancelled."),
                 TMsgDlgType::mtError, TMsgButtons::OK);
      return {};
    }
    // The overview of every run covers the same span: the period the pickers hold, which the
    // open command leaves alone in a batch.
    const TAlarmPeriod span = OverviewSpan(ctx);
    const TStemsInSpan stems = CountStemsInSpan(ctx.M, span);

    TStringGrid summary("SummaryGrid", kSummaryCols, kSummaryRows);
    int row = 0;
    for (const THarvesterBatchRun &run : kHarvesterBatchRuns) {
      ctx.cmbSpcs.SetItemIndex(run.Spcs);
      ctx.cmbStmType.SetItemIndex(run.StmType);
      ctx.CmbCtrlType.SetItemIndex(run.CtrlType);
      TBatchModeScope::Busy();
      if (ctx.Steps.GenerateReport) ctx.Steps.GenerateReport();
      AppendBatchSummaryRows(summary, row, gpx, ctx.grdAlarm, ctx.grdSummary, ctx.cmbSpcs.Text(),
                             ctx.CmbCtrlType.Text(), ctx.cmbStmType.Text());
    }
    out.Write(GridRowsText(summary, 0, ";"));
    out.Commit();
    const int rows = static_cast<int>(kHarvesterBatchRuns.size()) * kSummaryRowsPerRun;
    std::string text = std::string(Lang(sv, "Batch-körningen är klar.\nSammanställning: ",
                                        "The batch run is finished.\nSummary: ")) +
                       target + "\n" + std::to_string(rows) + Lang(sv, " rader skrivna (", " rows written (") +
                       std::to_string(kHarvesterBatchRuns.size()) + Lang(sv, " urval med ", " selections of ") +
                       std::to_string(kSummaryRowsPerRun) + Lang(sv, " rader vardera).", " rows each).") +
                       "\nPeriod: " + DateToStr(span.Start) + " \u2013 " +
                       DateToStr(span.End) + "\n" + std::to_string(stems.Inside) + Lang(sv, " av ", " of ") +
                       std::to_string(stems.All) +
                       Lang(sv, " stammar ligger inom perioden.", " stems lie inside the period.");
    if (stems.Inside == 0 && stems.All > 0)
      text += Lang(sv, "\nIngen stam ligger inom perioden: stammarna är från ",
                   "\nNo stem lies inside the period: the stems are from ") +
              DateToStr(stems.First) +
              (stems.First == stems.Last ? std::string() : " \u2013 " + DateToStr(stems.Last)) +
              Lang(sv, ". Välj en period som täcker dem och kör igen.", ". Choose a period that covers them and run again.");
    MessageDlg(text, stems.Inside == 0 ? TMsgDlgType::mtWarning : TMsgDlgType::mtInformation, TMsgButtons::OK);
    return target;
  } catch (const std::exception &e) {
    Stopped(sv, e);
    return {};
  }
}

// ---- Per file ----

namespace {

// The column "Antal obs:" of the result grid: the number of observations of the row.
constexpr int kObservationsCol = 12;

// The rows of the result grid that hold a result: rows with at least one observation. A stem
// row is written also when none of its logs can be compared, and a file whose report wrote
// nothing leaves at most its name.
int ResultRows(const TStringGrid &grdFileRes) {
  int rows = 0;
  for (int r = 1; r < grdFileRes.RowCount(); ++r) {
    std::int32_t n = 0;
    if (TryStrToInt(grdFileRes.Cell(kObservationsCol, r), n) && n > 0) ++rows;
  }
  return rows;
}

// A file named at the end of the run, and what is said of it.
struct TFileNote {
  std::string Name, Reason;
};

void ReportFileBatch(bool sv, const std::string &target, int rows, std::size_t files,
                     const std::vector<TFileNote> &warned, const std::vector<TFileNote> &without) {
  std::string text = std::string(Lang(sv, "Batch-körningen är klar.\nResultatfil: ", "The batch run is finished.\nResult file: ")) +
                     target + "\n" + std::to_string(rows) + Lang(sv, " rader med resultat från ", " result rows from ") +
                     std::to_string(files - without.size()) + Lang(sv, " av ", " of ") + std::to_string(files) +
                     Lang(sv, " filer.", " files.");
  // A cut file gives rows as a whole one does; only this says that it was cut and which of its
  // stems were used.
  if (!warned.empty()) {
    text += Lang(sv, "\nFiler som används trots problem:", "\nFiles used in spite of a problem:");
    for (const TFileNote &f : warned) text += "\n" + f.Name + ": " + f.Reason;
  }
  if (!without.empty()) {
    text += Lang(sv, "\nFiler utan resultat:", "\nFiles that gave no results:");
    for (const TFileNote &f : without) text += "\n" + f.Name + ": " + f.Reason;
  }
  MessageDlg(text, warned.empty() && without.empty() ? TMsgDlgType::mtInformation : TMsgDlgType::mtWarning,
             TMsgButtons::OK);
}

} // namespace

void TagFileResultRows(TStringGrid &grdFileRes, const std::string &gpx) {
  const int last = grdFileRes.ColCount() - 1;
  grdFileRes.SetCell(last, 0, "GPX");
  for (int r = 1; r < grdFileRes.RowCount(); ++r) grdFileRes.SetCell(last, r, gpx);
}

void WriteUnreadableFileRow(TStringGrid &grdFileRes, const std::string &fileName, const std::string &problem,
                            const std::string &gpx, bool swedish) {
  // The problem goes into one field: a separator or a line break inside it would shift the
  // columns of the result file.
  std::string text = std::string(Lang(swedish, "Filen kunde inte läsas: ", "The file could not be read: ")) + problem;
  for (char &ch : text)
    if (ch == ';') ch = ',';
    else if (ch == '\r' || ch == '\n' || ch == '\t') ch = ' ';
  grdFileRes.SetRowCount(2);
  grdFileRes.ClearRow(1);
  grdFileRes.SetCell(0, 1, fileName);
  grdFileRes.SetCell(1, 1, text);
  TagFileResultRows(grdFileRes, gpx);
}

std::string RunFileBatch(TFileBatchContext &ctx) {
  const bool sv = ctx.SwedishLanguage;
  std::string gpx;
  if (!AskGpxNumber(sv, true, gpx)) return {};

  TOpenDialogRequest request;
  request.Title = "Open ktr-files";
  request.Filter = "Ktr-, hqc-files (*.ktr;*.hqc;)|*.ktr;*.hqc;*.hqccm|Ktr files (*.ktr)|*.ktr|Hqc files (*.hqc)|*.hqc|"
                   "Alla filer (*.*)|*.*";
  request.MultiSelect = true;
  std::vector<std::string> files;
  if (!Dialogs().OpenDialog(request, files) || files.empty()) {
    Cancelled(sv);
    return {};
  }
  std::string target;
  if (!ChooseOutput(FolderPartOf(files.front()) + kFileBatchResultName, sv, files, target)) return {};

  // What the run took from each file, for the message at its end.
  int rows = 0;
  std::vector<TFileNote> warned, without;
  bool written = false;
  {
    TBatchModeScope scope(ctx.BatchMode);
    try {
      // An output that cannot be written is refused before the window's files and mode change.
      TReplaceFile out(target);
      ctx.DatabaseMode = false;
      ctx.grdKtrFile.SetRowCount(2);
      ctx.grdFileRes.SetRowCount(2);
      ctx.MemoErrorLog.Clear();
      ResetErrorGrid(ctx.sgSDCErrorLog);
      ctx.MemoLog.Clear();
      for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string &path = files[i];
        const std::string name = FileNameOnly(path);
        TBatchModeScope::Busy();
        if (ctx.Steps.ClearFiles) ctx.Steps.ClearFiles();
        // The grid holds this file's rows alone: rows an earlier file left would be written again
        // when this file's report does not run.
        ctx.grdFileRes.SetRowCount(2);
        ctx.grdKtrFile.SetCell(0, 1, path);
        WidenColumnFor(ctx.grdKtrFile, 0, path);
        ctx.grdKtrFile.SetRowHeight(1, 17);
        ctx.grdFileRes.SetCell(0, 1, name);
        WidenColumnFor(ctx.grdFileRes, 0, name);

        const TFileBatchRead read = ctx.Steps.ReadFile ? ctx.Steps.ReadFile(path) : TFileBatchRead{};
        std::string problem = read.Problem;
        if (problem.empty() && !read.Warning.empty()) warned.push_back({name, read.Warning});
        std::string reason;
        if (!problem.empty())
          reason = Lang(sv, "kunde inte läsas: ", "could not be read: ") + problem;
        if (problem.empty()) {
          // A file whose analysis fails is named like one that cannot be read; the rest go on.
          try {
            TBatchModeScope::Busy();
            if (ctx.Steps.GenerateReport) ctx.Steps.GenerateReport();
            TagFileResultRows(ctx.grdFileRes, gpx);
          } catch (const std::exception &e) {
            problem = e.what();
            reason = Lang(sv, "analysen avbröts: ", "the analysis stopped: ") + problem;
          }
        }
        if (!problem.empty()) WriteUnreadableFileRow(ctx.grdFileRes, name, problem, gpx, sv);
        const int fileRows = problem.empty() ? ResultRows(ctx.grdFileRes) : 0;
        if (fileRows == 0) {
          if (reason.empty() && ctx.Steps.NoRowsReason) reason = ctx.Steps.NoRowsReason();
          if (reason.empty()) reason = Lang(sv, "inga stammar i urvalet", "no stems in the selection");
          without.push_back({name, reason});
        }
        rows += fileRows;
        // The first file's rows come with the heading.
        out.Write(GridRowsText(ctx.grdFileRes, i == 0 ? 0 : 1, ";"));
      }
      out.Commit();
      written = true;
    } catch (const std::exception &e) {
      Stopped(sv, e);
      target.clear();
    }
  }
  ctx.GenRep1.SetEnabled(true);
  ctx.btnGenerateReport.SetEnabled(true);
  // Said after the window is ready again, so that the user can look at the last file at once.
  if (written) ReportFileBatch(sv, target, rows, files.size(), warned, without);
  return target;
}
