// The stem profile: one stem of the period at a time, its diameters along the stem.
#include "analysis/StemProfile.h"

#include "core/LogErrors.h"
#include "core/Numbers.h"
#include "core/ResultStats.h"
#include "core/Selection.h"
#include "reports/GridTextFiles.h"

#include <algorithm>
#include <utility>

namespace {

// A stem whose date lies this many days ahead or more has been taken out of the analysis.
constexpr double kExcludedAfterDays = 99;
constexpr double kExcludeAheadDays = 100;
// Height of the top-length marks, mm.
constexpr double kTopLengthDiameter = 6;

enum TProfileSeries { sM1, sM2, sM3, sKap, sTopLength, sKiljunen };

TXXStm &StemAt(TMainKtrFun &m, int file, int stem) {
  return m.FileIDs[static_cast<std::size_t>(file)].stm[static_cast<std::size_t>(stem)];
}

// Whether the stem's date lies far enough ahead to count as excluded. A date that does not
// convert is no exclusion.
bool IsExcluded(const TXXStm &stem) {
  const std::string &text = stem.Date.str();
  TDateTime date = 0;
  if (!TryStrToDate(CharacterCount(text) > 10 ? CutToCharacters(text, 10) : text, date)) return false;
  return date > Now() + kExcludedAfterDays;
}

void SetPeriod(TStemProfileContext &ctx) {
  ctx.M.SelCrit.BeginDate = ctx.PeriodBegin;
  ctx.M.SelCrit.EndDate = ctx.PeriodEnd;
}

void AddPoint(TChart &chart, int series, double x, double y) {
  if (TChartSeries *s = chart.Series(series)) s->AddXY(x, y);
}

// The bark function of a bark type; none for the types without a name.
std::string BarkText(Integer barkType) {
  switch (barkType) {
  case 1: return "VMR Zacco";
  case 3: return "Fenwarde, tall";
  case 4: return "Fenwarde, gran";
  default: return "";
  }
}

// The auditor's reason for a stem defect.
std::string DefectReasonText(const TXXLog &log) {
  static const char *const reasons[] = {"Ej angiven", "Fel trslg",  "Krök",       "Skogsröta", "Diameter",
                                        "Längd",      "Kval.fel",   "Upparbetn.", "Förorening", "Lagringsröta"};
  if (log.AudStemDefect == 0 && log.AudStemDefectReason >= 0 && log.AudStemDefectReason <= 9)
    return reasons[log.AudStemDefectReason];
  return "-";
}

std::string SawlogText(const TXXLog &log) {
  const char *text = log.AudStemDefect == 0 ? "Ej sågbar" : log.AudStemDefect == 1 ? "Sågbar" : "";
  return std::string(text) + "\r ";
}

// Sets the box to match the stem without running its click handler: showing a stem must not
// move its date.
void ShowExclusion(TCheckBox &box, bool excluded) {
  TNotifyEvent handler = std::move(box.OnClick);
  box.OnClick = nullptr;
  box.SetChecked(excluded);
  box.OnClick = std::move(handler);
}

// Lowers one stem's operator and auditor diameters to the smallest met below them.
void FilterStem(TXXStm &stem) {
  Integer minC = 99999, minA = 99999;
  // A value the volume check made up (`made`) stays made up once lowered: a later check other
  // than volume gives the missing top back.
  auto lower = [](Integer &d, Integer min, TExtrapolated *made = nullptr) {
    if (d <= min || d <= 0) return;
    if (made)
      SetKeepingExtrapolation(d, *made, min);
    else
      d = min;
  };
  auto follow = [](Integer d, Integer &min) {
    if (d > 0) min = d;
  };
  const int logs = std::min(stem.noLogs, static_cast<Integer>(stem.Log.size()));
  for (int l = 0; l < logs; ++l) {
    TXXLog &log = stem.Log[static_cast<std::size_t>(l)];
    for (int i = 0; i < log.NoObsCtr; ++i) {
      const auto k = static_cast<std::size_t>(i);
      if (k < log.CtrDiam.size()) {
        lower(log.CtrDiam[k], minC);
        follow(log.CtrDiam[k], minC);
      }
      if (k < log.AudDiam.size()) {
        lower(log.AudDiam[k], minA);
        follow(log.AudDiam[k], minA);
      }
    }
    lower(log.CtrToDiam, minC, &log.CtrToDiamExtrapolated);
    lower(log.AudToDiam, minA);
    follow(log.CtrToDiam, minC);
    follow(log.AudToDiam, minA);
  }
}

} // namespace

int CountPeriodStems(const TMainKtrFun &m) {
  int count = 0;
  for (int f = 1; f <= m.HighFile(); ++f) {
    const int stems = static_cast<int>(m.FileIDs[static_cast<std::size_t>(f)].stm.size());
    for (int s = 0; s < stems; ++s)
      if (StemInSelection(m, f, s)) ++count;
  }
  return count;
}

bool FindPeriodStem(const TMainKtrFun &m, int n, int &file, int &stem) {
  if (n < 1) return false;
  int count = 0;
  for (int f = 1; f <= m.HighFile(); ++f) {
    const int stems = static_cast<int>(m.FileIDs[static_cast<std::size_t>(f)].stm.size());
    for (int s = 0; s < stems; ++s)
      if (StemInSelection(m, f, s) && ++count == n) {
        file = f;
        stem = s;
        return true;
      }
  }
  return false;
}

// The panel reads "[n] av count"; "av" stands only with a count after it.
static void ShowCount(TStemProfileContext &ctx, const std::string &count) {
  ctx.stmNrLabel.SetCaption(count);
  ctx.lblStmOf.SetVisible(!count.empty());
}

// A button that moves to a stem shows the count of the period it draws, also where opening
// files emptied it and no report has counted since.
static void ShowPeriodCount(TStemProfileContext &ctx) { ShowCount(ctx, IntToStr(CountPeriodStems(ctx.M))); }

void StemProfileFirst(TStemProfileContext &ctx) {
  SetPeriod(ctx);
  ctx.CurStemNo = 1;
  ShowPeriodCount(ctx);
  ShowStemProfile(ctx);
}

void StemProfilePrevious(TStemProfileContext &ctx) {
  if (ctx.CurStemNo > 1) --ctx.CurStemNo;
  SetPeriod(ctx);
  ShowPeriodCount(ctx);
  ShowStemProfile(ctx);
}

void StemProfileNext(TStemProfileContext &ctx) {
  // Counted with the period the selection holds now; the pickers' period applies to the drawing.
  const int count = CountPeriodStems(ctx.M);
  ShowCount(ctx, IntToStr(count));
  if (ctx.CurStemNo < count) ++ctx.CurStemNo;
  SetPeriod(ctx);
  ShowStemProfile(ctx);
}

void StemProfileLast(TStemProfileContext &ctx) {
  SetPeriod(ctx);
  ctx.CurStemNo = CountPeriodStems(ctx.M);
  ShowCount(ctx, IntToStr(ctx.CurStemNo));
  ShowStemProfile(ctx);
}

void StemProfileClear(TStemProfileContext &ctx) {
  ctx.CurStemNo = 0;
  ShowCount(ctx, "");
  ShowStemProfile(ctx);
}

void ShowStemProfile(TStemProfileContext &ctx) {
  TChart &chart = ctx.Chart5;
  for (int i = 0; i < chart.SeriesCount(); ++i) chart.Series(i)->Clear();
  TStringGrid &grid = ctx.sgLogPerStem;
  ClearGridRange(grid, 1, 0, grid.ColCount() - 1, grid.RowCount() - 1);
  // Every text of the stem goes first, so that nothing of a stem shown before stays: not when no
  // stem is found, not a bark code that this stem's bark type has no text for.
  for (TLabel *label : {&ctx.TradnrLabel, &ctx.lblRandomBool, &ctx.lblBarkCode, &ctx.lblSppId, &ctx.lblStmDiagr1_2,
                        &ctx.lblStmDiagr2_3, &ctx.lblStmDiagr1_3, &ctx.lblStmDiagr1_2b, &ctx.lblStmDiagr2_3b,
                        &ctx.lblStmDiagr1_3b})
    label->SetCaption("");
  ctx.stamnrEdit.SetText("");
  ShowExclusion(ctx.chbExclStm, false);

  int f = 0, s = 0;
  if (!FindPeriodStem(ctx.M, ctx.CurStemNo, f, s)) return;
  const TXXFileID &file = ctx.M.FileIDs[static_cast<std::size_t>(f)];
  const TXXStm &stem = file.stm[static_cast<std::size_t>(s)];

  ctx.TradnrLabel.SetCaption("Stm nr: " + IntToStr(stem.StmNo1) + " (t1)  " + IntToStr(stem.StmNo2) + " (t2)");
  ctx.lblRandomBool.SetCaption(stem.StmType == 1 ? "False" : "True");
  ctx.lblBarkCode.SetCaption(BarkText(stem.BarkType));
  ctx.lblSppId.SetCaption(file.sppId.str() == "-" ? "Saknas/missing" : file.sppId.str());
  ctx.stamnrEdit.SetText(IntToStr(ctx.CurStemNo));
  ShowExclusion(ctx.chbExclStm, IsExcluded(stem));

  // The points of the three measurers laid along the stem by the machine's log lengths. A
  // diameter of 0 was not measured (a machine that records no top diameters leaves 0 at every
  // cut): no point for it, whoever's it is.
  const int logs = std::min(stem.noLogs, static_cast<Integer>(stem.Log.size()));
  grid.SetColCount(logs + 1);
  double offset = 0;
  Extended audSum = 0;
  for (int l = 0; l < logs; ++l) {
    const TXXLog &log = stem.Log[static_cast<std::size_t>(l)];
    for (int i = 0; i < log.NoObsCtr; ++i) {
      const auto k = static_cast<std::size_t>(i);
      audSum += PointAt(log.AudDiam, i);
      if (k >= log.Height.size()) continue; // a point without a position cannot be drawn
      const double x = log.Height[k] + offset;
      if (PointAt(log.MchDiam, i) > 0) AddPoint(chart, sM1, x, log.MchDiam[k]);
      if (PointAt(log.CtrDiam, i) > 0) AddPoint(chart, sM2, x, log.CtrDiam[k]);
      if (PointAt(log.AudDiam, i) > 0) AddPoint(chart, sM3, x, log.AudDiam[k]);
    }
    const double x = log.MchToLen + offset;
    if (log.MchToDiam > 0) AddPoint(chart, sM1, x, log.MchToDiam);
    if (log.CtrToDiam > 0) AddPoint(chart, sM2, x, log.CtrToDiam);
    if (log.AudToDiam > 0) AddPoint(chart, sM3, x, log.AudToDiam);
    // The cut: a stroke from below the axis up to the machine's top diameter, not joined to the
    // stroke of the cut below. Without that diameter the stroke ends on the axis: the cut's place
    // is known, its diameter is not.
    if (TChartSeries *kap = chart.Series(sKap)) kap->AddXYAfterGap(x, -1);
    AddPoint(chart, sKap, x, log.MchToDiam);
    AddPoint(chart, sKap, x, -1);

    grid.SetCell(l + 1, 0, log.ProductName);
    grid.SetCell(l + 1, 1, log.ProductInfo);
    grid.SetCell(l + 1, 2, SawlogText(log));
    grid.SetCell(l + 1, 3, DefectReasonText(log));
    offset += log.MchToLen;
  }
  if (stem.VMF_ToppLangd > 0) AddPoint(chart, sTopLength, offset + stem.VMF_ToppLangd, kTopLengthDiameter);
  if (stem.TopLength_Aud > 0) AddPoint(chart, sKiljunen, offset + stem.TopLength_Aud, kTopLengthDiameter);

  // Mean and spread of the diameter differences of this stem, per pair of measurers.
  struct Pair {
    Integer ctrlType;
    const char *name;
    TLabel &mean, &sd;
  } pairs[] = {{0, "M1-M2 = ", ctx.lblStmDiagr1_2, ctx.lblStmDiagr1_2b},
               {1, "M2-M3 = ", ctx.lblStmDiagr2_3, ctx.lblStmDiagr2_3b},
               {2, "M1-M3 = ", ctx.lblStmDiagr1_3, ctx.lblStmDiagr1_3b}};
  for (const Pair &p : pairs) {
    const Single mean = CalcDiameterBlock(ctx.M, 0, 1000, 0, 0, 0, p.ctrlType, s, f, "All", ctx.OutlierTot);
    const Single sd = CalcDeviationStats(ctx.M, 0, 1000, 0, 0, 0, p.ctrlType, s, f, "All", ctx.OutlierTot);
    // A stem the results leave out (a file not ticked, a duplicate) or one whose two measurers
    // never measured the same place has no difference at all: "-", where 0.00 would read as
    // perfect agreement.
    const bool measured =
        CountDiameterBlockValues(ctx.M, 0, 1000, 0, 0, 0, p.ctrlType, s, f, "All", ctx.OutlierTot) > 0;
    if (p.ctrlType == 0 || audSum > 0) {
      p.mean.SetCaption(p.name + (measured ? FloatToStrFixed(mean, 5, 2) : std::string("-")));
      p.sd.SetCaption(p.name + (measured ? FloatToStrFixed(sd, 5, 2) : std::string("-")));
    } else {
      p.mean.SetCaption("");
      p.sd.SetCaption("");
    }
  }
}

void FilterStemLogs(TMainKtrFun &m, Integer stemNo) {
  int count = 0;
  for (int f = 1; f <= m.HighFile(); ++f) {
    const int stems = static_cast<int>(m.FileIDs[static_cast<std::size_t>(f)].stm.size());
    for (int s = 0; s < stems; ++s) {
      if (!StemInSelection(m, f, s)) continue;
      ++count;
      if (stemNo == 0 || count == stemNo) FilterStem(StemAt(m, f, s));
      if (stemNo > 0 && count == stemNo) return;
    }
  }
}

void FilterShownStem(TStemProfileContext &ctx) {
  // The box holds the number of the stem shown; with no stem shown there is nothing to filter.
  Integer n = 0;
  if (!TryStrToInt(ctx.stamnrEdit.Text(), n) || n < 1) return;
  FilterStemLogs(ctx.M, n);
  ctx.CurStemNo = n - 1;
  StemProfileNext(ctx);
}

void ExcludeShownStem(TStemProfileContext &ctx) {
  int f = 0, s = 0;
  if (!FindPeriodStem(ctx.M, ctx.CurStemNo, f, s)) return;
  TXXStm &stem = StemAt(ctx.M, f, s);
  if (ctx.chbExclStm.Checked()) {
    // A reader that left no original date would make the exclusion permanent: keep it here.
    if (stem.DateOriginal.empty() && !IsExcluded(stem)) stem.DateOriginal = stem.Date;
    stem.Date = DateTimeToStr(Now() + kExcludeAheadDays);
  } else if (!stem.DateOriginal.empty()) {
    stem.Date = stem.DateOriginal;
  }
}
