// Results per stem or per file: one grid row per stem or file with its statistics.
#include "analysis/FileResults.h"

#include "core/Dates.h"
#include "core/DifferenceCounts.h"
#include "core/LogErrors.h"
#include "core/Numbers.h"
#include "core/ResultStats.h"
#include "core/Selection.h"
#include "core/SelectionStatistics.h"

#include <algorithm>

namespace {

enum class TRowKind { File, Stem };

// Reference bounds of every statistic here: all sizes.
constexpr Integer kRefLow = 0, kRefHigh = 1000;
// A stem date further back than this (a hundred years) is a placeholder, not a harvest day.
constexpr double kOldestStemDays = 36525;
constexpr int kRowHeight = 17;

std::string Fixed(Extended v, int precision, int digits) { return FloatToStrFixed(v, precision, digits); }

std::string RandomText(Integer stmType) {
  if (stmType == 2) return "OK";
  if (stmType == 1) return "-";
  return "";
}

// A date text as the program converts it; the message names the file it came from.
TDateTime ConvertDate(const std::string &text, const TXXFileID &f) {
  try {
    return StrToDate(text);
  } catch (const EConvertError &e) {
    throw EConvertError(std::string(FileNameWithoutFolder(f.FileName.str())) + ": " + e.what());
  }
}

// The statistics of one row (a file, or one stem of it) over references in (0, 1000]: count,
// mean, spread and the band counts, from one walk of the row's stems.
class TRowStatistics {
public:
  TRowStatistics(TMainKtrFun &m, const TResultSettings &s, Single outlierTot, int scope, int f)
      : stats_(m, s.Spcs, s.CtrlType, scope, f, s.Operator), counts_(outlierTot) {
    n_ = stats_.Count(kRefLow, kRefHigh, s.Dim, s.StmType, outlierTot);
    mean_ = stats_.MeanDifference(kRefLow, kRefHigh, s.Dim, s.StmType, outlierTot);
    spread_ = stats_.Deviation(kRefLow, kRefHigh, s.Dim, s.StmType, outlierTot);
    stats_.Bands(counts_, s.Dim, s.StmType);
    stats_.Gather();
  }
  Integer N() const { return stats_[n_]; }
  Single Mean() const { return stats_[mean_]; }
  Single Spread() const { return stats_[spread_]; }
  TDifferenceCounts &Counts() { return counts_; }

private:
  TSelectionStatistics stats_;
  TDifferenceCounts counts_;
  TSelectionStatistics::TCount n_{};
  TSelectionStatistics::TValue mean_{}, spread_{};
};

class TResultRows {
public:
  TResultRows(TFileResultsContext &ctx, TRowKind kind) : ctx_(ctx), kind_(kind), s_(ctx.Settings) {}

  void Run() {
    // Settings first: a tolerance that is no number stops the view before it changes anything.
    band_ = static_cast<Single>(StrToInt(ctx_.Tolerance) + 0.5);
    for (int i = 0; i < 3; ++i)
      if (TChartSeries *series = ctx_.Chart3.Series(i)) series->Clear();
    TStringGrid &g = ctx_.grdFileRes;
    g.BeginUpdate();
    try {
      g.SetRowCount(2);
      g.ClearRow(1);
      if (kind_ == TRowKind::Stem) {
        g.SetColWidth(12, 48);
        CheckLogErrors(ctx_.M, s_.Dim, ctx_.CalcMissingTopDiam);
        if (ctx_.ApplyLogSelection) ctx_.ApplyLogSelection();
      }
      Walk();
    } catch (...) {
      Finish();
      throw;
    }
    Finish();
  }

private:
  void Walk() {
    TMainKtrFun &M = ctx_.M;
    Single taper = 0; // carried through the stems this view visits only
    for (int f = 1; f <= M.HighFile(); ++f) {
      if (kind_ == TRowKind::Stem) ctx_.StemCount = 0;
      const int stems = static_cast<int>(M.FileIDs[static_cast<std::size_t>(f)].stm.size());
      if (ctx_.VolumePass)
        for (int s = 0; s < stems; ++s)
          if (StemSelected(M, f, s)) ctx_.VolumePass(f, s, taper);
      if (kind_ == TRowKind::File) {
        FileRow(f);
      } else {
        const TXXFileID &file = M.FileIDs[static_cast<std::size_t>(f)];
        const int count = std::min(file.noStms, static_cast<Integer>(file.stm.size()));
        for (int s = 0; s < count; ++s)
          if (StemSelected(M, f, s) && file.stm[static_cast<std::size_t>(s)].noLogs > 0) StemRow(f, s);
      }
    }
  }

  void FileRow(int f) {
    TMainKtrFun &M = ctx_.M;
    if (!StemSelected(M, f, -1)) return;
    TRowStatistics rs(M, s_, ctx_.OutlierTot, -1, f);
    if (rs.N() == 0) return;
    const TXXFileID &file = M.FileIDs[static_cast<std::size_t>(f)];
    const TDateTime date = ConvertDate(file.EndDate.str(), file);
    TStringGrid &g = ctx_.grdFileRes;
    const TXXStm *first = file.stm.empty() ? nullptr : &file.stm.front();
    const TXXStm *last = file.stm.empty() ? nullptr : &file.stm.back();
    CommonCells(file);
    if (first) {
      g.SetCell(2, r_, first->Auditor.str());
      g.SetCell(3, r_, first->Driver.str());
      g.SetCell(4, r_, first->OperatorName.str());
      g.SetCell(8, r_, first->Site.str());
      g.SetCell(9, r_, first->CtrctNr.str());
    }
    g.SetCell(7, r_, "-");
    g.SetCell(15, r_, "-");
    g.SetCell(16, r_, "-");
    if (last) {
      g.SetCell(17, r_, IntToStr(last->Spcs));
      g.SetCell(19, r_, RandomText(last->StmType));
      g.SetCell(24, r_, IntToStr(last->BarkType));
      g.SetCell(25, r_, IntToStr(last->BarkLat));
      g.SetCell(30, r_, Fixed(last->Latitude, 8, 7));
      g.SetCell(31, r_, Fixed(last->Longitude, 8, 7));
      g.SetCell(32, r_, IntToStr(last->StmNo1));
      g.SetCell(33, r_, IntToStr(last->StmNo2));
      g.SetCell(34, r_, IntToStr(last->StmNo3));
    }
    const RowStats st = Statistics(rs, -1, f);
    for (int code = 0; code <= 3; ++code) g.SetCell(26 + code, r_, Fixed(Volume(code, -1, f), 5, 1));
    Integer stems = 0, logs = 0;
    for (int s = 0; s < static_cast<int>(file.stm.size()); ++s)
      if (StemSelected(M, f, s)) {
        ++stems;
        logs += file.stm[static_cast<std::size_t>(s)].noLogs;
      }
    g.SetCell(35, r_, IntToStr(stems));
    g.SetCell(36, r_, IntToStr(logs));
    Plot(st, date);
    NextRow();
  }

  void StemRow(int f, int s) {
    const TXXFileID &file = ctx_.M.FileIDs[static_cast<std::size_t>(f)];
    const TXXStm &stem = file.stm[static_cast<std::size_t>(s)];
    const TDateTime date = StemDate(stem, file);
    TStringGrid &g = ctx_.grdFileRes;
    CommonCells(file);
    g.SetCell(2, r_, stem.Auditor.str());
    g.SetCell(3, r_, stem.Driver.str());
    g.SetCell(4, r_, stem.OperatorName.str());
    g.SetCell(7, r_, stem.DateFull.str() == "-" ? stem.Date.str() : stem.DateFull.str());
    g.SetCell(8, r_, stem.Site.str());
    g.SetCell(9, r_, stem.CtrctNr.str());
    g.SetCell(15, r_, IntToStr(stem.StmNo));
    g.SetCell(16, r_, IntToStr(stem.RandInt));
    g.SetCell(17, r_, IntToStr(stem.Spcs));
    g.SetCell(18, r_, MachineDbhText(stem));
    g.SetCell(19, r_, RandomText(stem.StmType));
    g.SetCell(24, r_, IntToStr(stem.BarkType));
    g.SetCell(25, r_, IntToStr(stem.BarkLat));
    g.SetCell(30, r_, Fixed(stem.Latitude, 8, 6));
    g.SetCell(31, r_, Fixed(stem.Longitude, 8, 6));
    g.SetCell(32, r_, IntToStr(stem.StmNo1));
    g.SetCell(33, r_, IntToStr(stem.StmNo2));
    g.SetCell(34, r_, IntToStr(stem.StmNo3));
    TRowStatistics rs(ctx_.M, s_, ctx_.OutlierTot, s, f);
    const RowStats st = Statistics(rs, s, f);
    if (s_.Dim == 2) {
      for (int code = 0; code <= 2; ++code) g.SetCell(26 + code, r_, IntToStr(Round(Volume(code, s, f))));
      if (!ctx_.HarvVol) g.SetCell(29, r_, IntToStr(Round(Volume(3, s, f))));
    }
    Plot(st, date);
    NextRow();
  }

  // Columns a file row and a stem row fill alike from the file.
  void CommonCells(const TXXFileID &file) {
    TStringGrid &g = ctx_.grdFileRes;
    g.SetCell(0, r_, std::string(FileNameWithoutFolder(file.FileName.str())));
    g.SetCell(1, r_, file.Machine.str());
    g.SetCell(5, r_, file.MachineApplVer.str() + " / " + file.CaliperApplVer.str());
    g.SetCell(6, r_, file.EndDate.str());
    g.SetCell(20, r_, file.Gpx.str());
    g.SetCell(21, r_, file.sppName.str());
    g.SetCell(22, r_, file.sppId.str());
    g.SetCell(23, r_, file.sppType.str());
  }

  // The machine's diameter at breast height: its first point on the butt log, when that point
  // lies between 110 and 135 cm. Nothing otherwise.
  static std::string MachineDbhText(const TXXStm &stem) {
    if (stem.Log.empty()) return "";
    const TXXLog &butt = stem.Log.front();
    if (butt.NoObsMch <= 1 || butt.Height.empty() || butt.MchDiam.empty()) return "";
    if (butt.Height[0] <= 110 || butt.Height[0] >= 135) return "";
    return IntToStr(butt.MchDiam[0]);
  }

  // The stem's harvest day; a placeholder date a century back shows at the file's end date.
  // Only the chart sees the replacement: the stem keeps its own date.
  TDateTime StemDate(const TXXStm &stem, const TXXFileID &file) const {
    const std::string &text = stem.Date.str();
    const TDateTime d = ConvertDate(CharacterCount(text) >= 11 ? CutToCharacters(text, 10) : text, file);
    if (Today() - d > kOldestStemDays) return ConvertDate(file.EndDate.str(), file);
    return d;
  }

  struct RowStats {
    Integer n = 0;
    Single mean = 0, sd = 0;
  };

  Single Volume(Integer code, int scope, int f) {
    return CalcVolumeBlock(ctx_.M, kRefLow, kRefHigh, 4, s_.Spcs, s_.StmType, code, scope, f, s_.Operator);
  }

  // A band count of the row from its counter; the traced argument set still goes through
  // WriteLogCounter, which writes the trace.
  Integer InBand(TDifferenceCounts &counts, Single low, Single high, Integer refLow, Integer refHigh, int scope,
                 int f) {
    if (LogCounterTraced(low, high, refLow, refHigh, s_.Dim, s_.CtrlType))
      return WriteLogCounter(ctx_.M, low, high, refLow, refHigh, s_.Dim, s_.Spcs, s_.StmType, s_.CtrlType, scope, f,
                             s_.Operator, ctx_.OutlierTot);
    return counts.Count(low, high, refLow, refHigh);
  }

  // Columns 10 to 14: mean, spread, count and the shares within the band around zero and
  // around the best fit of the class analysis.
  RowStats Statistics(TRowStatistics &rs, int scope, int f) {
    TStringGrid &g = ctx_.grdFileRes;
    RowStats st;
    st.n = rs.N();
    g.SetCell(12, r_, IntToStr(st.n));
    st.mean = rs.Mean();
    g.SetCell(10, r_, Fixed(st.mean, 5, 2));
    if (st.n <= 2) {
      for (int c : {11, 13, 14}) g.SetCell(c, r_, "-");
      return st;
    }
    st.sd = rs.Spread();
    g.SetCell(11, r_, Fixed(st.sd, 5, 2));
    const Integer zero = InBand(rs.Counts(), -band_, band_, kRefLow, kRefHigh, scope, f);
    g.SetCell(13, r_, Fixed(100.0L * zero / st.n, 5, 2));
    const TInterval &cr = ctx_.M.ClassResult;
    const int classes = static_cast<int>(std::min(cr.Classes.size(), cr.MeanDiff.size() + 1));
    Integer fit = 0;
    for (int c = 0; c + 1 < classes; ++c) {
      const Single diff = cr.MeanDiff[static_cast<std::size_t>(c)];
      fit += InBand(rs.Counts(), diff - band_, diff + band_, cr.Classes[static_cast<std::size_t>(c)],
                    cr.Classes[static_cast<std::size_t>(c) + 1], scope, f);
    }
    g.SetCell(14, r_, Fixed(100.0L * fit / st.n, 5, 2));
    return st;
  }

  void Plot(const RowStats &st, TDateTime date) {
    if (st.n <= 2) return;
    TChart &chart = ctx_.Chart3;
    TChartSeries *mean = chart.Series(0), *above = chart.Series(1), *below = chart.Series(2);
    const bool files = kind_ == TRowKind::File;
    if (ctx_.Chronological) {
      if (mean) {
        mean->XDateTime = true;
        mean->AddXY(date, st.mean);
      }
      if (above) above->Clear();
      if (below) below->Clear();
      chart.BottomAxis.Title = files ? "Fil, kronologisk ordning" : "Stam, kronologisk ordning";
    } else {
      const Extended sum = static_cast<Extended>(st.mean) + st.sd, diff = static_cast<Extended>(st.mean) - st.sd;
      if (mean) {
        mean->XDateTime = false;
        mean->AddXY(r_, st.mean);
      }
      if (above) above->AddXY(r_, static_cast<double>(sum));
      if (below) below->AddXY(r_, static_cast<double>(diff));
      chart.BottomAxis.Title = files ? "Fil, löpande" : "Stam, löpande";
    }
    chart.Refresh();
  }

  void NextRow() {
    ++r_;
    ctx_.grdFileRes.SetRowCount(r_ + 1);
  }

  // The per-file table keeps one empty row after its rows; the per-stem table ends with its
  // last stem.
  void Finish() {
    TStringGrid &g = ctx_.grdFileRes;
    if (kind_ == TRowKind::Stem) g.SetRowCount(r_);
    for (int row = 1; row < g.RowCount(); ++row) g.SetRowHeight(row, kRowHeight);
    g.EndUpdate();
  }

  TFileResultsContext &ctx_;
  TRowKind kind_;
  const TResultSettings &s_;
  Single band_ = 0;
  int r_ = 1;
};

} // namespace

void ShowResultsPerFile(TFileResultsContext &ctx) { TResultRows(ctx, TRowKind::File).Run(); }

void ShowResultsPerStem(TFileResultsContext &ctx) { TResultRows(ctx, TRowKind::Stem).Run(); }
