// "Generate report": preparing the selection and the report run over its controls.
#include "analysis/ReportRun.h"

#include "analysis/ErrorLogRows.h"
#include "core/ClassDeviation.h"
#include "core/LogErrors.h"
#include "core/Numbers.h"
#include "core/Selection.h"
#include "core/BarkModelsAndVolumes.h"
#include "ui/DialogService.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

using TSectionVolume = Single (*)(const Integer &, const Single &, Single &, const Single &, const Integer &,
                                  const Integer &, TXXLog &, Integer, bool, bool);
using TTopRootVolume = Single (*)(const Integer &, const Single &, Single &, Single &, const Integer &,
                                  const Integer &, TXXLog &, Integer, bool, bool);

// The fields and routines of one measurer. The pass treats the three alike except where the
// machine differs: its harvester volume option and the failure report of its breast-height diameter.
struct TMeasurer {
  Integer TXXStm::*DBH;
  std::vector<Integer> TXXLog::*Diam;
  Integer TXXLog::*NoObs;
  Integer TXXLog::*ToDiam;
  Integer TXXLog::*ToLen;
  Integer TXXLog::*TopPos;
  Single TXXLog::*Vol;
  Single TXXLog::*VolUb;
  Single TXXLog::*VolTB;
  Single TXXLog::*VolTBUb;
  TSectionVolume Section;
  TTopRootVolume TopRoot;
  bool Machine;
};

// Operator, auditor, machine: the order of the pass.
const TMeasurer kMeasurers[] = {
    {&TXXStm::CtrDBH, &TXXLog::CtrDiam, &TXXLog::NoObsCtr, &TXXLog::CtrToDiam, &TXXLog::CtrToLen, &TXXLog::CtrTopPos,
     &TXXLog::CtrVol, &TXXLog::CtrVolUb, &TXXLog::CtrVolTB, &TXXLog::CtrVolTBUb, &CalcSectionVolumeM2,
     &CalcTopRootVolumeM2, false},
    {&TXXStm::AudDBH, &TXXLog::AudDiam, &TXXLog::NoObsAud, &TXXLog::AudToDiam, &TXXLog::AudToLen, &TXXLog::AudTopPos,
     &TXXLog::AudVol, &TXXLog::AudVolUb, &TXXLog::AudVolTB, &TXXLog::AudVolTBUb, &CalcSectionVolumeM3,
     &CalcTopRootVolumeM3, false},
    {&TXXStm::MchDBH, &TXXLog::MchDiam, &TXXLog::NoObsMch, &TXXLog::MchToDiam, &TXXLog::MchToLen, &TXXLog::MchTopPos,
     &TXXLog::MchVol, &TXXLog::MchVolUb, &TXXLog::MchVolTB, &TXXLog::MchVolTBUb, &CalcSectionVolumeM1,
     &CalcTopRootVolumeM1, true},
};

bool AtBreastHeight(std::int64_t height) { return 90 <= height && height <= 165; }

enum class TDbhResult { NotDerived, Derived, Failed };

// The measurer's breast-height diameter from the first point of the butt log when that lies at
// breast height, or, when the butt log has a single point, from the first point of the second log.
// A point the records do not hold is never read: the machine's missing diameter is a failure the
// user is told of, the others derive nothing.
TDbhResult DeriveBreastHeightDiameter(TXXStm &stem, int logs, const TMeasurer &x) {
  const TXXLog &butt = stem.Log[0];
  const TXXLog *from = nullptr;
  if (butt.*x.NoObs > 1) {
    if (!butt.Height.empty() && AtBreastHeight(butt.Height[0]))
      from = &butt;
  } else if (logs > 1) {
    const TXXLog &second = stem.Log[1];
    if (second.*x.NoObs > 1 && !second.Height.empty() &&
        AtBreastHeight(static_cast<std::int64_t>(butt.*x.ToLen) + second.Height[0]))
      from = &second;
  }
  if (!from)
    return TDbhResult::NotDerived;
  const std::vector<Integer> &diam = from->*x.Diam;
  if (diam.empty())
    return x.Machine ? TDbhResult::Failed : TDbhResult::NotDerived;
  stem.*x.DBH = diam[0];
  return TDbhResult::Derived;
}

// Whether the operator measured any control point, and whether any control point has a position.
// A point with a position is a control point, so the walk ends at the first one.
struct TControlPoints {
  bool Any = false, Positioned = false;
};

// A file that is not used has no say in whether the data holds control points.
TControlPoints FindControlPoints(const TMainKtrFun &m) {
  TControlPoints found;
  for (int f = 1; f <= m.HighFile(); ++f) {
    if (m.FileIDs[static_cast<std::size_t>(f)].CorruptFile)
      continue;
    for (const TXXStm &stem : m.FileIDs[static_cast<std::size_t>(f)].stm)
      for (int l = 0; l < LogCount(stem); ++l) {
        const TXXLog &log = stem.Log[static_cast<std::size_t>(l)];
        if (log.NoObsCtr > 0)
          found.Any = true;
        for (int i = 0; i < log.NoObsCtr; ++i)
          if (PointAt(log.Height, i) > 0) {
            found.Positioned = true;
            return found;
          }
      }
  }
  return found;
}

void ShowOrLog(TMemo &memo, bool batchMode, const std::string &text) {
  if (batchMode)
    memo.Add(text);
  else
    ShowMessage(text);
}

} // namespace

bool ComputeStemLogVolumes(TXXStm &stem, bool harvesterVolume, Single &outlierTot, Single &taper) {
  bool machineDbhRead = true;
  const int logs = LogCount(stem);
  const Integer barkFunction = BarkFunctionOfSpecies(stem.Spcs);
  for (Integer l = 0; l < logs; ++l) {
    TXXLog &log = stem.Log[static_cast<std::size_t>(l)];
    if (log.NoObsCtr > 1 && log.Height.size() >= 2) {
      const std::int64_t spacing = static_cast<std::int64_t>(log.Height[1]) - log.Height[0];
      if (spacing > 0 && log.MchDiam.size() >= 2)
        taper = static_cast<Single>(
            static_cast<Extended>(static_cast<std::int64_t>(log.MchDiam[0]) - log.MchDiam[1]) / spacing);
    }
    for (const TMeasurer &x : kMeasurers) {
      // The butt end is the top of the log below, on and under bark; the butt log has none.
      Single buttOnBark = 0, buttUnderBark = 0;
      if (l > 0) {
        const TXXLog &below = stem.Log[static_cast<std::size_t>(l) - 1];
        buttOnBark = static_cast<Single>(below.*x.ToDiam);
        buttUnderBark = static_cast<Single>(
            BarkModel(stem.*x.DBH, stem.Spcs, below.*x.TopPos, below.*x.ToDiam, barkFunction, stem.BarkLat));
      }
      bool buttModel = false;
      if (l == 0) {
        const TDbhResult dbh = DeriveBreastHeightDiameter(stem, logs, x);
        buttModel = dbh == TDbhResult::Derived;
        if (dbh == TDbhResult::Failed)
          machineDbhRead = false;
      }
      const Single onBark = x.Section(l, outlierTot, buttOnBark, taper, stem.*x.DBH, stem.Spcs, log, stem.BarkLat,
                                      buttModel, true);
      log.*x.Vol = (x.Machine && harvesterVolume) ? log.MchVolOrg : onBark;
      log.*x.VolUb = x.Section(l, outlierTot, buttUnderBark, taper, stem.*x.DBH, stem.Spcs, log, stem.BarkLat,
                               buttModel, false);
      log.*x.VolTB = x.TopRoot(l, outlierTot, buttOnBark, taper, stem.*x.DBH, stem.Spcs, log, stem.BarkLat,
                               buttModel, true);
      log.*x.VolTBUb = x.TopRoot(l, outlierTot, buttUnderBark, taper, stem.*x.DBH, stem.Spcs, log, stem.BarkLat,
                                 buttModel, false);
    }
  }
  return machineDbhRead;
}

void ComputeLogVolumes(TMainKtrFun &m, bool harvesterVolume, Single &outlierTot,
                       const std::function<void(const std::string &)> &reportFailure) {
  // The taper runs on from log to log, stem to stem and file to file; the top-root routines of
  // the operator and the machine may rewrite it for the calls that follow.
  Single taper = 0;
  for (int f = 1; f <= m.HighFile(); ++f) {
    TXXFileID &file = m.FileIDs[static_cast<std::size_t>(f)];
    bool failureReported = false;
    for (TXXStm &stem : file.stm) {
      // A file that is not used is not reported on: none of its stems reaches a result.
      if (!ComputeStemLogVolumes(stem, harvesterVolume, outlierTot, taper) && !failureReported && !file.CorruptFile) {
        failureReported = true;
        if (reportFailure)
          reportFailure("File nummer " + IntToStr(f) + "  " + file.FileName.str());
      }
    }
  }
}

bool RunAnalysis(TReportRunContext &ctx) {
  TMainKtrFun &M = ctx.M;
  const TBusyCursor busy;
  if (!ctx.BatchMode)
    ctx.MemoErrorLog.Clear();

  const TControlPoints control = FindControlPoints(M);
  if (!control.Any) {
    Screen().SetCursor(TCursor::crDefault);
    if (!ctx.BatchMode)
      ShowMessage("Inga M2 diametervärden i filen alls!");
    ctx.MemoErrorLog.Add("Inga M2 diametervärden i filen alls");
    // The row is about every file, no stem in particular: it names the file when there is one.
    const std::string file =
        M.HighFile() == 1 ? std::string(FileNameWithoutFolder(M.FileIDs[1].FileName.str())) : std::string("-");
    AddErrorLogRow(ctx.sgSDCErrorLog, "Inga M2 diametervärden i filen alls", file, "-", "-", "-");
  }
  if (!control.Positioned) {
    Screen().SetCursor(TCursor::crDefault);
    const std::string text = "Positions of control diameters are missing (var374_t5)!";
    if (!ctx.BatchMode)
      ShowMessage(text);
    ctx.MemoErrorLog.Add(text);
    return false;
  }

  {
    // In a batch run nothing may wait for a user: the bark model's messages go to the memo too.
    std::optional<TSppMessageSinkScope> sink;
    if (ctx.BatchMode)
      sink.emplace([&ctx](const std::string &text) { ctx.MemoErrorLog.Add(text); });
    ComputeLogVolumes(M, ctx.chbHarvVol.Checked(), ctx.OutlierTot, [&ctx](const std::string &text) {
      ShowOrLog(ctx.MemoErrorLog, ctx.BatchMode, text);
    });
  }

  // The class deviation gets copies: what it writes back does not reach the edits.
  const Integer method = ctx.Steps.BestFitMethod ? ctx.Steps.BestFitMethod() : 0;
  const Integer outlierInt = StrToInt(ctx.edtOutlierInt.Text());
  Integer interval = StrToInt(ctx.edtInterval.Text());
  const Integer intervalStart = StrToInt(ctx.edtIntervalStart.Text());
  const std::string op = ctx.Steps.OperatorForAnalysis ? ctx.Steps.OperatorForAnalysis() : std::string("All");
  // The duplicates are decided first: the class deviation and every later pass of this run leave
  // out the same copies, not those an earlier report marked.
  if (ctx.Steps.CheckDuplicateStems)
    ctx.Steps.CheckDuplicateStems();
  CalcClassDeviation(M, outlierInt, interval, intervalStart, ctx.cmbDim.ItemIndex(), ctx.cmbSpcs.ItemIndex(),
                     ctx.cmbStmType.ItemIndex(), ctx.CmbCtrlType.ItemIndex(), op, method);

  if (ctx.Steps.ShowResults)
    ctx.Steps.ShowResults();
  ctx.StemCount = 0;
  const auto &perFileOrStem = ctx.chbPerStam.Checked() ? ctx.Steps.ShowResultsPerStem : ctx.Steps.ShowResultsPerFile;
  if (perFileOrStem)
    perFileOrStem();
  if (ctx.Steps.ShowTopRootVolumes)
    ctx.Steps.ShowTopRootVolumes();
  return true;
}

void GenRep1Click(TReportRunContext &ctx, TControl *sender) {
  TMainKtrFun &M = ctx.M;
  const TReportRunSteps &steps = ctx.Steps;
  M.SelCrit.OnlyM3Log = ctx.chbOnlyM3Stems.Checked();
  CheckLogErrors(M, ctx.cmbDim.ItemIndex(), ctx.chbCalcMissingTopDiam.Checked());
  if (steps.ApplyLogSelection)
    steps.ApplyLogSelection();
  if (steps.SaveSettings)
    steps.SaveSettings();
  if (steps.cmbDimChange)
    steps.cmbDimChange(sender);
  if (steps.chkBxLMachineClick)
    steps.chkBxLMachineClick(sender);

  if (!RunAnalysis(ctx))
    return;

  if (!ctx.chbOnlyM3Stems.Checked() && steps.btnAlarmClick)
    steps.btnAlarmClick(sender);
  for (TButton *b : {&ctx.bttnBottom, &ctx.bttnUp, &ctx.bttnDown, &ctx.bttnTop})
    b->SetEnabled(true);
  if (steps.bttnUpClick)
    steps.bttnUpClick(sender);
  if (!ctx.BatchMode && steps.ScaleChartAxes)
    steps.ScaleChartAxes();

  // Columns 11 to 13 hold the stem identities, named as the first file's type names them.
  if (M.HighFile() >= 1) {
    const std::string &ext = M.FileIDs[1].FileExt.str();
    if (ext == "KTR") {
      ctx.grdData.SetCell(11, 0, "Var270_t1");
      ctx.grdData.SetCell(12, 0, "Var270_t2");
      ctx.grdData.SetCell(13, 0, "Var270_t3");
    } else if (ext == "HQC" || ext == "HQCCM") {
      ctx.grdData.SetCell(11, 0, "StemKey");
      ctx.grdData.SetCell(12, 0, "StemKey");
      ctx.grdData.SetCell(13, 0, "StemNumber");
    }
  }
  if (ctx.chbTopButt.Checked())
    ctx.TabSheetTopButt.SetTabVisible(true);
}
