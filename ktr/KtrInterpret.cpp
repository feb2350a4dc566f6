// The interpretation run, the variable look-ups, the file header and the end of the run.
#include "ktr/KtrInterpret.h"

#include "core/Dates.h"
#include "core/LogOrdering.h"
#include "core/Numbers.h"
#include "core/Selection.h"
#include "core/TextCodec.h"
#include "ktr/KtrInterpreter.h"
#include "ktr/KtrReader.h"
#include "ui/DialogService.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace {
// The separator line that End writes to the log after each file that is read to its end.
const std::string kStars56(56, '*');

// Takes a 1-based substring; a start of 0 or past the end gives an empty string, and a count
// running past the end is clipped, so Copy("2304", 3, 4) gives "04".
std::string Copy(const std::string &s, std::size_t from1, std::size_t count) {
  if (from1 < 1 || from1 > s.size())
    return {};
  return s.substr(from1 - 1, count);
}

// A date part: an integer in 0 .. 65535.
int DatePart(const std::string &part, const std::string &value) {
  std::int32_t v = 0;
  if (!TryStrToInt(part, v))
    throw EConvertError("date '" + value + "': '" + part + "' is not a valid integer value");
  if (v < 0 || v > 65535)
    throw EConvertError("date '" + value + "': " + std::to_string(v) + " is out of range");
  return v;
}
} // namespace

// Both operands are summed in 64 bits so that two 32-bit values cannot overflow before the check.
// A sum outside the int32 range throws a file error that names `what`: 2147483647 + 1 throws.
std::int32_t KtrAdd(std::int64_t a, std::int64_t b, const char *what) {
  const std::int64_t r = a + b;
  if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max())
    throw EKtrFileError(std::string(what) + " is too large");
  return static_cast<std::int32_t>(r);
}

int FindKtrVarRow(const TKtrVarGrid &grid, int var, int type, int startRow) {
  return grid.FindRow(var, type, startRow);
}

// Compares the first value of the variable's first row with the value remembered from the previous
// file; a missing variable counts as an empty string. The first file is always unchanged.
// `remembered` is overwritten on every call, so each file is compared with the one read just
// before it.
bool KtrVarUnchanged(const TKtrVarGrid &grid, int curFileNo, int var, int type, std::string &remembered) {
  const int row = grid.FirstRow(var, type);
  const std::string value = row == -1 ? std::string() : std::string(grid.Value(row, 1));
  const bool unchanged = !(value != remembered && curFileNo > 1);
  remembered = value;
  return unchanged;
}

// Type 4 reads YYYYMMDD; any other type reads YYMMDD and places the year in 2000–2099. Impossible
// parts are forced into range instead of rejected: "991399" gives month 13 → 12 and day 99 → 1, so
// 2099-12-01.
void KtrDateToStr(const std::string &value, int type, std::string &result) {
  int year = 0, month = 0, day = 0;
  if (type == 4) {
    year = DatePart(Copy(value, 1, 4), value);
    month = DatePart(Copy(value, 5, 2), value);
    day = DatePart(Copy(value, 7, 2), value);
  } else {
    year = DatePart("20" + Copy(value, 1, 2), value);
    month = DatePart(Copy(value, 3, 2), value);
    day = DatePart(Copy(value, 5, 2), value);
  }
  if (day < 1 || day > 31)
    day = 1;
  if (month == 0 || month > 12)
    month = 12;
  if (month == 2 && day > 28)
    day = 28;
  // The year is checked only after the day and month are corrected. In practice only type 4 can
  // reach this, for example with "0000" as the year.
  TDateTime d = 0;
  if (year < 1 || year > 9999)
    throw EConvertError("date '" + value + "': the year " + std::to_string(year) + " is not valid");
  // A day its month does not have (230431) is the month's last day.
  day = std::min(day, DaysInMonth(year, month));
  if (!TryEncodeDate(year, month, day, d))
    throw EConvertError("'" + value + "' is not a valid date");
  result = DateToStr(d);
}

// Does nothing in batch mode or when the variable is not found from `startRow` on. Otherwise it
// writes the caption, the var/type tag and every value of the row to MemoLog, separated by tabs.
void LogKtrVar(TKtrContext &ctx, int var, int type, int startRow, const std::string &caption) {
  if (ctx.BatchMode)
    return;
  const TKtrVarGrid &g = ctx.KtrVarGrid;
  const int row = FindKtrVarRow(g, var, type, startRow);
  if (row == -1)
    return;
  std::string line = caption + "\t (var" + std::to_string(var) + "_t" + std::to_string(type) + "): \t";
  const int n = g.ValueCount(row);
  for (int k = 1; k <= n; ++k)
    line.append(g.Value(row, k)).append("\t");
  ctx.MemoLog.Add(line);
}

namespace {
// With `corrupt` set, the current entry is marked CorruptFile. If CurFileNo lies outside the
// table, the problem is still logged, but with an empty path. The dialog appears only outside
// batch mode: an error for a corrupt file, a warning otherwise.
void TellKtrFileProblem(TKtrContext &ctx, const std::string &problem, bool corrupt) {
  TMainKtrFun &M = ctx.M;
  std::string path;
  if (M.CurFileNo < M.FileIDs.size()) {
    TXXFileID &E = M.FileIDs[M.CurFileNo];
    if (corrupt)
      E.CorruptFile = true;
    path = E.FileName.str();
  }
  ctx.MemoErrorLog.Add("Problem med filen: " + path);
  ctx.MemoErrorLog.Add(problem);
  if (!ctx.BatchMode)
    MessageDlg("Problem med filen: " + ExtractKtrFileName(path) + "\r\n\r\nProblem\r\n" + problem,
               corrupt ? TMsgDlgType::mtError : TMsgDlgType::mtWarning, TMsgButtons::OK);
}
} // namespace

// An error: the file is marked CorruptFile.
void ReportKtrFileProblem(TKtrContext &ctx, const std::string &problem) { TellKtrFileProblem(ctx, problem, true); }

// A warning: the file stays in use.
void WarnKtrFileProblem(TKtrContext &ctx, const std::string &problem) { TellKtrFileProblem(ctx, problem, false); }

// Groups warnings by identical text in the order each text first appears. A file is listed only
// once under each text, however often the same text is added for it.
void TReadWarnings::Add(const std::string &text, const std::string &file) {
  auto w = std::find_if(warnings_.begin(), warnings_.end(), [&](const Warning &x) { return x.Text == text; });
  if (w == warnings_.end()) {
    warnings_.push_back({text, {}});
    w = std::prev(warnings_.end());
  }
  if (std::find(w->Files.begin(), w->Files.end(), file) == w->Files.end())
    w->Files.push_back(file);
}

// Swapping the list out empties the collection, so warnings added later start a new group. Each
// distinct text gets one box that names at most kListed files: 20 files show 15 names and "and 5
// more files".
void TReadWarnings::Show(bool swedishLanguage) {
  // A box that lists hundreds of files would not fit the screen; the log lines name them all.
  constexpr std::size_t kListed = 15;
  std::vector<Warning> warnings;
  warnings.swap(warnings_);
  for (const Warning &w : warnings) {
    std::string text = w.Text + "\r\n";
    for (std::size_t i = 0; i < w.Files.size() && i < kListed; ++i)
      text += "\r\n" + std::string(FileNameWithoutFolder(w.Files[i]));
    if (w.Files.size() > kListed) {
      const std::string more = std::to_string(w.Files.size() - kListed);
      text += "\r\n" + (swedishLanguage ? "och " + more + " filer till" : "and " + more + " more files");
    }
    ShowMessage(text);
  }
}

// Batch mode shows nothing. Without a collector the warning appears at once, with `alone`
// preferred when it is not empty. With a collector, `text` is grouped under the current file name.
void WarnWhileReading(TKtrContext &ctx, const std::string &text, const std::string &alone) {
  if (ctx.BatchMode)
    return;
  if (!ctx.Warnings) {
    ShowMessage(alone.empty() ? text : alone);
    return;
  }
  const TMainKtrFun &M = ctx.M;
  ctx.Warnings->Add(text, M.CurFileNo < M.FileIDs.size() ? M.FileIDs[M.CurFileNo].FileName.str() : std::string());
}

// Returns true only when Run finishes. The four listed exception types become the problem text;
// any other exception leaves this function unhandled. On failure the file is reported and marked
// corrupt.
bool InterpretKtrFile(TKtrContext &ctx, std::string &text) {
  TMainKtrFun &M = ctx.M;
  if (M.CurFileNo < 1 || M.CurFileNo >= M.FileIDs.size())
    return false; // the caller has not grown the table: there is no entry to fill
  TKtrInterpreter run(ctx);
  std::string problem;
  try {
    run.Run(text);
    return true;
  } catch (const EKtrFileError &e) {
    problem = e.what();
  } catch (const EConvertError &e) {
    problem = e.what();
  } catch (const std::bad_alloc &) {
    problem = "the file needs more memory than is available";
  } catch (const std::length_error &) {
    problem = "the file needs more memory than is available";
  }
  // The stems completed before the problem stay, ordered like any other file's.
  TXXFileID &E = run.E();
  // E.stm may hold more entries than ctx.StemCount, and those past it are dropped. A negative
  // StemCount counts as 0.
  if (E.stm.size() > static_cast<std::size_t>(std::max(0, ctx.StemCount)))
    E.stm.resize(static_cast<std::size_t>(std::max(0, ctx.StemCount)));
  E.noStms = static_cast<Integer>(E.stm.size());
  SortStemLogs(M);
  ReportKtrFileProblem(ctx, problem);
  return false;
}

// --- the interpreter ---

TKtrInterpreter::TKtrInterpreter(TKtrContext &ctx) : ctx_(ctx), grid_(ctx.KtrVarGrid) {}

// Valid only while CurFileNo indexes FileIDs; InterpretKtrFile checks this before any interpreter
// is built.
TXXFileID &TKtrInterpreter::E() { return ctx_.M.FileIDs[ctx_.M.CurFileNo]; }

int TKtrInterpreter::Find(int var, int type, int startRow) const { return grid_.FindRow(var, type, startRow); }

namespace {
std::string VarName(const TKtrVarGrid &g, int row) {
  return "var" + g.Cell(0, row) + "_t" + g.Cell(1, row) + " on row " + std::to_string(row);
}
} // namespace

// An in-range 64-bit value is narrowed to 32 bits. A value such as "3000000000" parses as 64 bits
// but throws the same "not a valid integer" error.
std::int32_t TKtrInterpreter::IntAt(int row, int k) const {
  const std::int64_t v = Int64At(row, k);
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    throw EKtrFileError(VarName(grid_, row) + ", value " + std::to_string(k) + ": '" + ShowControlBytes(Val(row, k)) +
                        "' is not a valid integer value");
  return static_cast<std::int32_t>(v);
}

// `k` is 1-based. An index beyond the row's value count throws, naming the variable and the number
// of values it holds.
std::int64_t TKtrInterpreter::Int64At(int row, int k) const {
  if (k < 1 || k > grid_.ValueCount(row))
    throw EKtrFileError(VarName(grid_, row) + " has no value " + std::to_string(k) + " (it holds " +
                        std::to_string(grid_.ValueCount(row)) + ")");
  std::int64_t v = 0;
  if (!TryStrToInt64(grid_.Value(row, k), v))
    throw EKtrFileError(VarName(grid_, row) + ", value " + std::to_string(k) + ": '" + ShowControlBytes(Val(row, k)) +
                        "' is not a valid integer value");
  return v;
}

// Unlike Find, a missing variable is a file error, which stops the run. The error names `startRow`
// as the stem's row.
int TKtrInterpreter::Require(int var, int type, int startRow, const std::string &what) const {
  const int row = Find(var, type, startRow);
  if (row == -1)
    throw EKtrFileError("var" + std::to_string(var) + "_t" + std::to_string(type) + " (" + what +
                        ") is missing for the stem on row " + std::to_string(startRow));
  return row;
}

// Keeps the grid at no fewer than 2 rows and 6 columns. The data goes into the last row and the
// grid then grows by one, so the last row is always blank for the next call: with RowCount 2, row
// 1 is filled and RowCount becomes 3.
void TKtrInterpreter::AddSdcRow(const std::string &reason, const std::string &site, const std::string &date,
                                const std::string &stem) {
  TStringGrid &g = ctx_.sgSDCErrorLog;
  if (g.RowCount() < 2)
    g.SetRowCount(2);
  if (g.ColCount() < 6)
    g.SetColCount(6);
  const int row = g.RowCount() - 1;
  g.SetCell(0, row, reason);
  g.SetCell(1, row, ExtractKtrFileName(E().FileName.str()));
  g.SetCell(2, row, site);
  g.SetCell(3, row, date);
  g.SetCell(4, row, stem);
  g.SetCell(5, row, "Ej i ktr!");
  g.SetRowCount(row + 2);
}

// Each '\r' starts a new log line: "a\rb" adds "a" and "b", and a trailing '\r' adds an empty
// line.
void TKtrInterpreter::ErrorLog(const std::string &text) {
  // A memo shows a carriage return as a line break.
  std::size_t from = 0;
  for (;;) {
    const auto cr = text.find('\r', from);
    ctx_.MemoErrorLog.Add(text.substr(from, cr == std::string::npos ? std::string::npos : cr - from));
    if (cr == std::string::npos)
      return;
    from = cr + 1;
  }
}

void TKtrInterpreter::Run(std::string &text) {
  // A file is read into a fresh entry: nothing of an earlier reading survives in fields the
  // file does not give.
  {
    TXXFileID fresh;
    fresh.FileName = E().FileName;
    E() = std::move(fresh);
  }
  // However large the file, its point counts stay within what its values can describe.
  pointBudget_ = 16 * grid_.TotalValues() + 4096;
  text_ = "var372_t3 (row -1)";
  E().FileExt = "KTR";
  const int cur = ctx_.M.CurFileNo;
  // PrevAptVar2 and PrevAptVar13 live in the context, so the comparison spans files of the same
  // run. A mismatch is only logged; reading continues.
  if (!KtrVarUnchanged(grid_, cur, 2, 1, ctx_.PrevAptVar2))
    ErrorLog("Different apt-files used (var2_t1)!");
  if (!KtrVarUnchanged(grid_, cur, 13, 4, ctx_.PrevAptVar13))
    ErrorLog("Different apt-files used (var13_t4)!");
  // The steps run in this order. An exception in any of them skips End, so noStms is then set by
  // InterpretKtrFile instead.
  Header();
  Log(E().FileName.str());
  FileLogBlocks();
  Stems();
  End();
  text = text_;
}

// Every header variable is looked up from row 1. A missing value becomes "-", except
// CaliperApplVer, which becomes empty and is logged. A missing var3_t2, var2990_t1, var2990_t2 or
// var2990_t12 adds an SDC row. A date that cannot be converted throws, and the file then fails.
void TKtrInterpreter::Header() {
  TXXFileID &e = E();
  const int cur = ctx_.M.CurFileNo;
  int r = Find(3, 2, 1);
  if (r != -1) {
    ctx_.grdKtrFile.SetCell(1, cur, Val(r, 1));
    e.Machine = Val(r, 1);
  } else {
    ctx_.grdKtrFile.SetCell(1, cur, "-");
    e.Machine = "-";
    AddSdcRow("Var3_t2 saknas för alla stammar ", "-", "-", "-");
  }
  r = Find(3, 4, 1);
  if (r != -1) {
    // Keeps the text before the first blank: "X 1.2" gives "X".
    const std::string v = Val(r, 1);
    const auto blank = v.find(' ');
    e.Caliper = blank == std::string::npos ? v : v.substr(0, blank);
  } else {
    e.Caliper = "-";
  }
  r = Find(5, 1, 1);
  e.MachineApplVer = r != -1 ? Val(r, 1) : std::string("-");
  // var2990_t5 is consulted only when var5_t1 is absent.
  if (e.MachineApplVer == "-") {
    r = Find(2990, 5, 1);
    if (r != -1)
      e.MachineApplVer = Val(r, 1);
  }
  r = Find(5, 4, 1);
  if (r != -1) {
    e.CaliperApplVer = Val(r, 1);
  } else {
    e.CaliperApplVer = "";
    ErrorLog("Not created by Haglöf caliper (var5_t4)!");
  }
  e.StartDate = "2000-01-01";
  r = Find(16, 1, 1);
  // A date row whose column 3 reads "0" is not converted, and the 2000-01-01 default stays.
  if (r != -1 && grid_.Cell(3, r) != "0") {
    std::string d;
    KtrDateToStr(Val(r, 1), 1, d);
    e.StartDate = d;
  }
  e.EndDate = "2000-01-01";
  r = Find(17, 1, 1);
  if (r != -1 && grid_.Cell(3, r) != "0") {
    ctx_.grdKtrFile.SetCell(2, cur, Val(r, 1));
    std::string d;
    KtrDateToStr(Val(r, 1), 1, d);
    e.EndDate = d;
  }
  r = Find(2990, 1, 1);
  if (r != -1) {
    e.Gpx = Val(r, 1);
  } else {
    e.Gpx = "-";
    AddSdcRow("Var2990_t1 saknas för alla stammar ", "-", e.StartDate.str(), "-");
  }
  r = Find(2990, 2, 1);
  if (r != -1) {
    e.SdcGpx = Val(r, 1);
  } else {
    e.SdcGpx = "-";
    AddSdcRow("Var2990_t2 saknas för alla stammar ", "-", e.StartDate.str(), "-");
  }
  if (Find(2990, 12, 1) == -1)
    AddSdcRow("Var2990_t12 saknas för alla stammar ", "-", e.StartDate.str(), "-");
  r = Find(2, 5, 1);
  e.sppName = r != -1 ? Val(r, 1) : std::string("-");
  r = Find(2, 6, 1);
  e.sppId = r != -1 ? Val(r, 1) : std::string("-");
  r = Find(170, 1, 1);
  e.sppType = r != -1 ? Val(r, 1) : std::string("-");
}

// The stem count of the whole run becomes the file's noStms, and the stem logs are then sorted.
void TKtrInterpreter::End() {
  LogUnlessBatch(kStars56);
  LogUnlessBatch("");
  E().noStms = ctx_.StemCount;
  SortStemLogs(ctx_.M);
}
