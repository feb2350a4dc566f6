// The top-root volume table: per selected stem the harvester's volume against the computed ones.
#include "analysis/TopRootTable.h"

#include "core/LogErrors.h"
#include "core/Numbers.h"
#include "core/ResultStats.h"
#include "core/Selection.h"
#include "reports/GridTextFiles.h"

#include <algorithm>

namespace {

constexpr int kRowHeight = 17;

// Volume codes of the statistics' volume sums.
enum TVolumeCode : Integer {
  // The under-bark codes are the on-bark codes plus 10: MchVol 0 pairs with MchVolUb 10, and so on
  // up to CtrVolTB 6 and CtrVolTBUb 16.
  MchVol = 0, CtrVol = 1, AudVol = 2, MchVolOrg = 3, AudVolTB = 4, MchVolTB = 5, CtrVolTB = 6,
  MchVolUb = 10, CtrVolUb = 11, AudVolUb = 12, MchVolOrgUb = 13, AudVolTBUb = 14, MchVolTBUb = 15, CtrVolTBUb = 16,
};

std::string Whole(Single v) { return IntToStr(Round(v)); }

// (a - b) in percent of b; b is positive wherever this is called.
Extended Percent(Extended a, Extended b) { return (a - b) * 100 / b; }
// Percent with one decimal and a trailing "%": a = 110, b = 100 gives (10 * 100) / 100 = 10, shown
// as 10.0%.
std::string PercentText(Extended a, Extended b) { return FloatToStrFixed(Percent(a, b), 7, 1) + "%"; }

class TTopRootRows {
public:
  explicit TTopRootRows(TTopRootContext &ctx) : ctx_(ctx), s_(ctx.Settings) {}

  // The chart is emptied first, then the logs are marked for the current dimension. The log
  // selection runs after that marking, before any row is read.
  void Run() {
    TChart &chart = ctx_.Chart1VolUb;
    for (int i = 0; i < 5; ++i)
      if (TChartSeries *series = chart.Series(i)) series->Clear();
    if (TChartSeries *other = chart.Series(3)) other->SetColor(clBlue);
    CheckLogErrors(ctx_.M, s_.Dim, ctx_.CalcMissingTopDiam);
    if (ctx_.ApplyLogSelection) ctx_.ApplyLogSelection();

    TStringGrid &g = ctx_.grdTopButtVol;
    g.BeginUpdate();
    ClearGridRange(g, 0, 1, g.ColCount() - 1, g.RowCount() - 1);
    // Row 0 is the header. Row 1 is the first free row, where r_ starts.
    g.SetRowCount(2);
    g.SetRowHeight(1, kRowHeight);
    // Each file adds one row before its stems, and each stem row adds one more. The stems
    // therefore fill rows 1 to r_ - 1, followed by the file count plus one further rows, whose
    // last two take the totals. Only the volume dimension (Dim 2) writes stem rows and totals.
    for (int f = 1; f <= ctx_.M.HighFile(); ++f) {
      ctx_.StemCount = 0;
      AddRow();
      const TXXFileID &file = ctx_.M.FileIDs[static_cast<std::size_t>(f)];
      const int stems = std::min(file.noStms, static_cast<Integer>(file.stm.size()));
      for (int s = 0; s < stems; ++s)
        if (StemSelected(ctx_.M, f, s) && file.stm[static_cast<std::size_t>(s)].noLogs > 0 && s_.Dim == 2)
          StemRow(f, s);
    }
    if (s_.Dim == 2) Totals();
    g.EndUpdate();
  }

private:
  // The per-stem volume sum of one volume code, under the settings' species, stem type and
  // operator.
  Single Volume(Integer code, int s, int f) {
    return CalcVolumeBlock(ctx_.M, 0, 1000, 4, s_.Spcs, s_.StmType, code, s, f, s_.Operator);
  }

  void StemRow(int f, int s) {
    TStringGrid &g = ctx_.grdTopButtVol;
    const TXXFileID &file = ctx_.M.FileIDs[static_cast<std::size_t>(f)];
    const TXXStm &stem = file.stm[static_cast<std::size_t>(s)];
    g.SetCell(0, r_, IntToStr(stem.StmNo));

    // On bark: the harvester's volume against the auditor's top-root volume.
    const Single v3 = Volume(MchVolOrg, s, f), v4 = Volume(AudVolTB, s, f), v1 = Volume(CtrVol, s, f);
    // The on-bark cells are written only when all three volumes are positive, so Percent never
    // divides by zero. Columns 17 to 21 take the five on-bark volumes.
    if (v3 > 0 && v4 > 0 && v1 > 0) {
      g.SetCell(1, r_, Whole(v3));
      g.SetCell(2, r_, Whole(v4));
      g.SetCell(3, r_, PercentText(v3, v4));
      const Integer codes[] = {MchVol, CtrVol, AudVol, MchVolTB, CtrVolTB};
      for (int i = 0; i < 5; ++i) g.SetCell(17 + i, r_, Whole(Volume(codes[i], s, f)));
    }
    // Under bark, likewise.
    const Single v13 = Volume(MchVolOrgUb, s, f), v14 = Volume(AudVolTBUb, s, f), v11 = Volume(CtrVolUb, s, f);
    // Same rule under bark. Columns 22 to 26 take the five under-bark volumes.
    if (v13 > 0 && v14 > 0 && v11 > 0) {
      g.SetCell(4, r_, Whole(v13));
      g.SetCell(5, r_, Whole(v14));
      g.SetCell(6, r_, PercentText(v13, v14));
      const Integer codes[] = {MchVolUb, CtrVolUb, AudVolUb, MchVolTBUb, CtrVolTBUb};
      for (int i = 0; i < 5; ++i) g.SetCell(22 + i, r_, Whole(Volume(codes[i], s, f)));
    }

    TChart &chart = ctx_.Chart1VolUb;
    // The point needs only the two volumes of the difference. Stem type 2 goes to series 0 and
    // every other type to series 3. The zero line gets a point at each positive auditor volume.
    if (v13 > 0 && v14 > 0)
      if (TChartSeries *series = chart.Series(stem.StmType == 2 ? 0 : 3))
        series->AddXY(v14, static_cast<double>(Percent(v13, v14)));
    if (v14 > 0)
      if (TChartSeries *zero = chart.Series(4)) zero->AddXY(v14, 0);

    g.SetCell(7, r_, IntToStr(stem.Spcs));
    g.SetCell(8, r_, IntToStr(stem.BarkType));
    g.SetCell(9, r_, file.sppId.str());
    g.SetCell(10, r_, stem.StmType == 2 ? "OK" : stem.StmType == 1 ? "-" : "");
    g.SetCell(11, r_, stem.HarvMeas ? "OK" : "-");
    g.SetCell(13, r_, std::string(FileNameWithoutFolder(file.FileName.str())));
    g.SetCell(14, r_, stem.Org.str());
    g.SetCell(15, r_, file.Gpx.str());
    g.SetCell(16, r_, file.SdcGpx.str());
    // Moving to the next row and adding one more keeps a free row below the last stem.
    ++r_;
    AddRow();
  }

  void AddRow() {
    TStringGrid &g = ctx_.grdTopButtVol;
    g.SetRowCount(g.RowCount() + 1);
    g.SetRowHeight(g.RowCount() - 1, kRowHeight);
  }

  // The last two rows: the column sums of the stem rows and their differences, and a row kept
  // for the spread.
  void Totals() {
    TStringGrid &g = ctx_.grdTopButtVol;
    // The second-to-last row takes the sums and the last row the spread label. The sums run from
    // row 1 to the last row, so they include the empty rows.
    const int last = g.RowCount() - 1, total = last - 1;
    g.SetCell(0, total, "Total");
    Extended sum[6] = {};
    for (int c : {1, 2, 4, 5}) {
      sum[c] = SumGridRange(g, c, 1, c, last);
      g.SetCell(c, total, FloatToStrFixed(sum[c], 7, 0));
    }
    // Worked example: sums of 1100 and 1000 give 10.0%. The difference is skipped when its base
    // sum is not positive.
    if (sum[2] > 0) g.SetCell(3, total, PercentText(sum[1], sum[2]));
    if (sum[5] > 0) g.SetCell(6, total, PercentText(sum[4], sum[5]));
    g.SetCell(0, last, "Stddev");
  }

  TTopRootContext &ctx_;
  const TResultSettings &s_;
  int r_ = 1;
};

} // namespace

void ShowTopRootVolumes(TTopRootContext &ctx) { TTopRootRows(ctx).Run(); }
