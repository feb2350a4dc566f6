// The data grid grdData: one row per measuring point and log top (diameter), per log (length) or
// per log volume, with the three measurements, their differences and a status; the mean row;
// and the duplicate marks of the volume rows.
#include "analysis/ResultRun.h"

#include "core/Numbers.h"
#include "core/ResultStats.h"
#include "core/Selection.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace {

const char kNoDiff[] = " - ";

enum class TRowKind { Point, Top, Length, Volume };

// Whether the values the comparison needs are there.
bool IsMeasurementMissing(Integer ctrlType, Single m2, Single m3) {
  if (ctrlType <= 0) return !(m2 > 0);
  if (ctrlType == 1) return !(m2 > 0 && m3 > 0);
  if (ctrlType == 2) return !(m3 > 0);
  return true;
}

std::string Int(std::int64_t v) { return IntToStr(v); }

// The texts of the columns every row of a stem repeats, made once per stem.
struct TStemTexts {
  TStemTexts(const TXXFileID &f, const TXXStm &s)
      : StmNo(Int(s.StmNo)), Spcs(Int(s.Spcs)), StmNo1(Int(s.StmNo1)),
        StmNo2(s.StmNo2 > 0 ? Int(s.StmNo2) : std::string()), StmNo3(s.StmNo3 > 0 ? Int(s.StmNo3) : std::string()),
        MchDBH(Int(s.MchDBH)), CtrDBH(Int(s.CtrDBH)), AudDBH(Int(s.AudDBH)), BarkType(Int(s.BarkType)),
        BarkLat(Int(s.BarkLat)), FileName(FileNameWithoutFolder(f.FileName.str())),
        Random(s.StmType == 2 ? "OK" : s.StmType == 1 ? "-" : ""), HarvMeas(s.HarvMeas ? "Ok" : "-") {}
  std::string StmNo, Spcs, StmNo1, StmNo2, StmNo3, MchDBH, CtrDBH, AudDBH, BarkType, BarkLat, FileName;
  const char *Random;
  const char *HarvMeas;
};

// The columns every row kind fills from the file, the stem and the log.
void WriteStemColumns(TStringGrid &g, int row, const TXXFileID &f, const TStemTexts &t, const TXXLog &log) {
  g.SetCell(0, row, t.StmNo);
  g.SetCell(7, row, t.Spcs);
  g.SetCell(8, row, Int(log.LogID));
  g.SetCell(9, row, t.Random);
  g.SetCell(11, row, t.StmNo1);
  if (!t.StmNo2.empty()) g.SetCell(12, row, t.StmNo2);
  if (!t.StmNo3.empty()) g.SetCell(13, row, t.StmNo3);
  g.SetCell(14, row, t.MchDBH);
  g.SetCell(15, row, t.CtrDBH);
  g.SetCell(16, row, t.AudDBH);
  g.SetCell(24, row, t.BarkType);
  g.SetCell(25, row, t.BarkLat);
  g.SetCell(26, row, f.sppId.str());
  g.SetCell(27, row, f.sppType.str());
  g.SetCell(28, row, t.HarvMeas);
}

// Whole-number measurements (diameters, lengths) and their differences.
void WriteWholeValues(TStringGrid &g, int row, Integer m1, Integer m2, Integer m3) {
  g.SetCell(1, row, Int(m1));
  g.SetCell(2, row, Int(m2));
  g.SetCell(3, row, Int(m3));
  g.SetCell(4, row, m2 < 1 ? kNoDiff : Int(static_cast<std::int64_t>(m1) - m2));
  g.SetCell(5, row, (m3 < 1 || m2 < 1) ? kNoDiff : Int(static_cast<std::int64_t>(m2) - m3));
  g.SetCell(6, row, m3 < 1 ? kNoDiff : Int(static_cast<std::int64_t>(m1) - m3));
}

// Volumes in dm3 with their differences rounded to whole dm3. An operator-auditor or
// machine-auditor difference of exactly 0 is shown as missing, a machine-operator one as 0.
void WriteVolumeValues(TStringGrid &g, int row, Single m1, Single m2, Single m3) {
  g.SetCell(1, row, FixedText(m1, 2));
  g.SetCell(2, row, FixedText(m2, 2));
  g.SetCell(3, row, FixedText(m3, 2));
  const Extended d12 = static_cast<Extended>(m1) - m2;
  const Extended d23 = static_cast<Extended>(m2) - m3;
  const Extended d13 = static_cast<Extended>(m1) - m3;
  g.SetCell(4, row, !(m2 > 0) ? kNoDiff : Int(Round(d12)));
  g.SetCell(5, row, (!(m3 > 0) || !(m2 > 0) || d23 == 0) ? kNoDiff : Int(Round(d23)));
  g.SetCell(6, row, (!(m3 > 0) || d13 == 0) ? kNoDiff : Int(Round(d13)));
}

// The volume columns 29 to 55 of a volume row. Returns the text of column 50.
std::string WriteVolumeColumns(TStringGrid &g, int row, const TXXFileID &f, const TXXStm &s, const TStemTexts &t,
                               const TXXLog &log, int k) {
  g.SetCell(29, row, Int(k + 1));
  g.SetCell(30, row, s.Org.str());
  g.SetCell(31, row, s.Date.str());
  g.SetCell(32, row, t.FileName);
  g.SetCell(33, row, f.Gpx.str());
  g.SetCell(34, row, f.SdcGpx.str());
  g.SetCell(35, row, f.Machine.str());
  g.SetCell(36, row, f.MachineApplVer.str());
  const Single volumes[] = {log.MchVolOrg,   log.MchVol,     log.CtrVol,     log.AudVol,     log.MchVolTB,
                            log.CtrVolTB,    log.AudVolTB,   log.MchVolOrgUb, log.MchVolUb,  log.CtrVolUb,
                            log.AudVolUb,    log.MchVolTBUb, log.CtrVolTBUb, log.AudVolTBUb};
  std::string text;
  for (int i = 0; i < 14; ++i) {
    text = FixedText(volumes[i], 2);
    g.SetCell(37 + i, row, text);
  }
  if (k == 0) {
    g.SetCell(51, row, Int(log.AudStDiamOrg));
    g.SetCell(52, row, Int(log.MchSpp50Diam));
    g.SetCell(53, row, Int(log.CtrSpp50Diam));
    g.SetCell(54, row, Int(log.AudSpp50Diam));
  }
  return text;
}

// One data row's bookkeeping after its columns: the not-used count, the mean-row sums and the
// status. Returns true when the status was decided by the difference (OK, OK (ex regr), Outlier).
bool Judge(TResultRun &run, int row, TRowKind kind, const TXXLog &log, Single m1, Single m2, Single m3) {
  TStringGrid &g = run.ctx.grdData;
  const bool missing = IsMeasurementMissing(run.ctx.CtrlType, m2, m3);
  if (missing) ++run.NotUsedCount;
  // Always machine against operator, whatever the comparison.
  const Extended d = static_cast<Extended>(m1) - m2;
  const bool marked = log.LogError || log.LogExcl;
  if (std::fabs(d) < run.ctx.OutlierTot && m2 > 0 && !marked) {
    run.M1Sum += m1;
    run.M2Sum += m2;
    ++run.UsedCount;
  }

  if (missing || marked) {
    if (marked) {
      g.SetCell(10, row, "Log error: " + log.LogErrorTxt.str());
      for (int c = 4; c <= 6; ++c) g.SetCell(c, row, kNoDiff);
      g.SetCell(17, row, log.LogExclTxt.str());
      if (m2 > 0) ++run.NotUsedCount;
    } else if (kind == TRowKind::Point || kind == TRowKind::Length || log.MchToDiam != 0) {
      g.SetCell(10, row, "Missing measurement");
    } else {
      g.SetCell(10, row, "Missing measurement (sti-file?)");
    }
    return false;
  }
  if (kind == TRowKind::Volume && !(log.CtrVol > 0)) {
    g.SetCell(10, row, "CtrCol error");
    return false;
  }
  const Extended e = kind == TRowKind::Volume ? std::fabs(d * 100 / log.CtrVol) : std::fabs(d);
  if (e <= run.OutlierInt) {
    g.SetCell(10, row, "OK");
  } else if (e >= run.ctx.OutlierTot) {
    g.SetCell(10, row, "Outlier");
    ++run.OutlierCount;
  } else {
    g.SetCell(10, row, "OK (ex regr)");
  }
  return true;
}

// Rows of one stem: points and top of every log (diameter) or one row per log (length).
void WriteDiameterAndLengthRows(TResultRun &run, const TXXFileID &f, const TXXStm &s, int &row) {
  TStringGrid &g = run.ctx.grdData;
  const TStemTexts texts(f, s);
  const bool diameter = run.ctx.Dim < 1;
  Integer offset = 0;
  const int logs = LogCount(s);
  for (int k = 0; k < logs; ++k) {
    const TXXLog &log = s.Log[static_cast<std::size_t>(k)];
    if (!diameter) {
      WriteStemColumns(g, row, f, texts, log);
      WriteWholeValues(g, row, log.MchToLen, log.CtrToLen, log.AudToLen);
      Judge(run, row, TRowKind::Length, log, static_cast<Single>(log.MchToLen), static_cast<Single>(log.CtrToLen),
            static_cast<Single>(log.AudToLen));
      g.SetCell(20, row, texts.FileName);
      ++row;
      continue;
    }
    auto diameterRow = [&](TRowKind kind, Integer m1, Integer m2, Integer m3, Integer pos, Integer d1, Integer d2,
                           const char *type) {
      WriteStemColumns(g, row, f, texts, log);
      WriteWholeValues(g, row, m1, m2, m3);
      const bool judged = Judge(run, row, kind, log, static_cast<Single>(m1), static_cast<Single>(m2),
                                static_cast<Single>(m3));
      // Read back from the row above in the grid: only rows of this call stand above row 2.
      if (judged && row >= 3 && m2 > run.PrevRowM2 && s.StmNo == run.PrevRowStmNo) g.SetCell(18, row, "True");
      g.SetCell(19, row, Int(static_cast<std::int64_t>(pos) + offset));
      g.SetCell(20, row, texts.FileName);
      g.SetCell(21, row, type);
      g.SetCell(22, row, Int(d1));
      g.SetCell(23, row, Int(d2));
      run.PrevRowM2 = m2;
      run.PrevRowStmNo = s.StmNo;
      ++row;
    };
    const int points = std::max(log.NoObsCtr, 0);
    for (int p = 0; p < points; ++p)
      diameterRow(TRowKind::Point, PointAt(log.MchDiam, p), PointAt(log.CtrDiam, p), PointAt(log.AudDiam, p),
                  PointAt(log.Height, p), PointAt(log.CtrDiam1, p), PointAt(log.CtrDiam2, p),
                  (k == 0 && p == 0) ? "DBH" : "");
    diameterRow(TRowKind::Top, log.MchToDiam, log.CtrToDiam, log.AudToDiam, log.CtrToLen, log.CtrToDiam1,
                log.CtrToDiam2, "Log_top");
    offset += log.CtrToLen;
  }
}

void WriteVolumeRows(TResultRun &run, const TXXFileID &f, const TXXStm &s, int &row) {
  TStringGrid &g = run.ctx.grdData;
  const TStemTexts texts(f, s);
  const int logs = LogCount(s);
  for (int k = 0; k < logs; ++k) {
    const TXXLog &log = s.Log[static_cast<std::size_t>(k)];
    WriteStemColumns(g, row, f, texts, log);
    WriteVolumeValues(g, row, log.MchVol, log.CtrVol, log.AudVol);
    Judge(run, row, TRowKind::Volume, log, log.MchVol, log.CtrVol, log.AudVol);
    const std::string column50 = WriteVolumeColumns(g, row, f, s, texts, log, k);
    if (row < g.RowCount())
      run.VolumeRowKeys.push_back({s.StmNo1, std::max<std::int64_t>(s.StmNo2, 0), std::max<std::int64_t>(s.StmNo3, 0),
                                   log.LogID, k + 1, s.Date.str(), column50 == "0"});
    ++row;
  }
}

} // namespace

void SizeAndClearDataGrid(TResultRun &run) {
  TMainKtrFun &m = run.m;
  std::int64_t n = 0;
  for (int f = 1; f <= m.HighFile(); ++f) {
    TXXFileID &file = m.FileIDs[static_cast<std::size_t>(f)];
    for (std::size_t i = 0; i < file.stm.size(); ++i) {
      TXXStm &s = file.stm[i];
      s.DuplicateStem = false;
      if (!StemSelected(m, f, static_cast<int>(i))) continue;
      const int logs = LogCount(s);
      n += logs;
      if (run.ctx.Dim < 1)
        for (int k = 0; k < logs; ++k) n += std::max(s.Log[static_cast<std::size_t>(k)].NoObsCtr, 0);
    }
  }
  run.RowCount = static_cast<Integer>(std::min<std::int64_t>(n, 0x7FFFFFFF - 2));
  TStringGrid &g = run.ctx.grdData;
  g.BeginUpdate();
  g.SetRowCount(run.RowCount + 2);
  g.SetDefaultRowHeight(17);
  for (int r = 2; r < g.RowCount(); ++r) g.ClearRow(r);
  g.EndUpdate();
}

void WriteDataRows(TResultRun &run) {
  TMainKtrFun &m = run.m;
  TResultsContext &c = run.ctx;
  TResultStemFilter filter(run);
  c.grdData.BeginUpdate();
  int row = 2;
  for (int f = 1; f <= m.HighFile(); ++f) {
    const TXXFileID &file = m.FileIDs[static_cast<std::size_t>(f)];
    for (std::size_t i = 0; i < file.stm.size(); ++i) {
      const int stem = static_cast<int>(i);
      if (c.Dim == 2) {
        // With only auditor-measured stems asked for, a stem counts only when its logs carry
        // operator volumes.
        if (!filter.Takes(f, stem)) continue;
        if (c.OnlyM3Stems && !(CalcVolumeBlock(m, 0, 1000, 4, c.Spcs, c.StmType, 1, stem, f, run.Operator) > 0))
          continue;
        WriteVolumeRows(run, file, file.stm[i], row);
      } else if (c.Dim <= 1) {
        if (!filter.Takes(f, stem)) continue;
        WriteDiameterAndLengthRows(run, file, file.stm[i], row);
      }
    }
  }
  c.grdData.EndUpdate();
}

void WriteMeanRow(TResultRun &run) {
  TStringGrid &g = run.ctx.grdData;
  const Integer used = run.UsedCount;
  if (used < 1) {
    g.SetCell(1, 1, "0");
    g.SetCell(2, 1, "0");
    // Nothing to compare: no difference is left from an earlier run.
    g.SetCell(4, 1, "");
  } else {
    g.SetCell(1, 1, FixedText(static_cast<Extended>(run.M1Sum) / used, 1));
    g.SetCell(2, 1, FixedText(static_cast<Extended>(run.M2Sum) / used, 1));
    g.SetCell(4, 1,
              run.ctx.Dim == 2 ? std::string() : FixedText((static_cast<Extended>(run.M1Sum) - run.M2Sum) / used, 2));
  }
  run.UsedCount = 0;
}

// Of the rows that share a log's key (stem numbers, log id, log number and date), every row
// after the first is marked "Dublett"; a first row whose top-root auditor volume reads "0" is
// marked itself instead. Only volume rows carry the log number and the date, so only they are
// marked (the mean row holds no key column); the keys are compared field by field, through a
// hash, in one pass: a row learns that a later row shares its key when that row comes.
void MarkDuplicateRows(TResultRun &run) {
  if (run.ctx.Dim != 2) return;
  TStringGrid &g = run.ctx.grdData;
  struct THash {
    std::size_t operator()(const TVolumeRowKey *k) const {
      std::size_t h = std::hash<std::string>()(k->Date);
      for (std::int64_t v : {k->StmNo1, k->StmNo2, k->StmNo3, std::int64_t{k->LogID}, std::int64_t{k->LogNo}})
        h = h * 1000003u ^ std::hash<std::int64_t>()(v);
      return h;
    }
  };
  struct TSame {
    bool operator()(const TVolumeRowKey *a, const TVolumeRowKey *b) const { return a->SameLog(*b); }
  };
  struct TGroup {
    int lastRow = 0;        // the row of the key met last
    bool lastZero = false;  // whether it reads "0"
    bool laterMarks = false; // a row met so far does not read "0": every later row is marked
  };
  std::unordered_map<const TVolumeRowKey *, TGroup, THash, TSame> groups;
  groups.reserve(run.VolumeRowKeys.size());
  g.BeginUpdate();
  for (std::size_t i = 0; i < run.VolumeRowKeys.size(); ++i) {
    const TVolumeRowKey &key = run.VolumeRowKeys[i];
    const int r = 2 + static_cast<int>(i);
    const auto [it, first] = groups.try_emplace(&key);
    TGroup &grp = it->second;
    if (!first) {
      if (grp.lastZero) g.SetCell(55, grp.lastRow, "Dublett");
      if (grp.laterMarks) g.SetCell(55, r, "Dublett");
    }
    grp.lastRow = r;
    grp.lastZero = key.Zero;
    if (!key.Zero) grp.laterMarks = true;
  }
  g.EndUpdate();
}
