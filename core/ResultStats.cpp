#include "core/ResultStats.h"

#include "core/AppFolders.h"
#include "core/Numbers.h"
#include "core/StemFilter.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

using analysis_detail::DiameterFields;
using analysis_detail::HasPoint;
using analysis_detail::IntDiff;
using analysis_detail::LengthPair;
using analysis_detail::PointCount;
using analysis_detail::TPairFields;
using analysis_detail::VolumePair;
using analysis_detail::VolumePercent;
using analysis_detail::LogCount;
using analysis_detail::TouchLogs;
using analysis_detail::KeepValue;
using analysis_detail::TouchStems;
using analysis_detail::TStemFilter;

namespace {

// Which files, stems and logs a routine walks.
struct TWalk {
  int fileFrom = 1;
  int fileTo = 0;
  bool testFile = true;  // StemSelected(file, -1) must hold
  int stemNo = -1;       // -1 every stem
  bool byNoStms = false; // stems 0 .. noStms - 1 instead of the whole stem array
};

TWalk WalkFiles(const TMainKtrFun &m, Integer FileNo) {
  TWalk w;
  if (FileNo == 0) {
    w.fileTo = m.HighFile();
  } else if (FileNo > 0 && FileNo <= m.HighFile()) {
    w.fileFrom = FileNo;
    w.fileTo = FileNo;
  }
  return w;
}

// The point arrays a diameter or ovality walk reads, for TouchLogs; none for other values.
struct TPointArrays {
  const std::vector<Integer> TXXLog::*a = nullptr;
  const std::vector<Integer> TXXLog::*b = nullptr;
};

TPointArrays PointArrays(Integer mode, Integer CtrlType) {
  if (CtrlType < 0 || CtrlType > 2)
    return {};
  if (mode == 0)
    return {CtrlType == 0 ? &TXXLog::CtrDiam : &TXXLog::AudDiam, CtrlType == 1 ? &TXXLog::CtrDiam : &TXXLog::MchDiam};
  if (mode == 3)
    return {CtrlType == 0 ? &TXXLog::CtrDiam1 : &TXXLog::AudDiam1, CtrlType == 0 ? &TXXLog::CtrDiam2 : &TXXLog::AudDiam2};
  return {};
}

// Calls onLog for every log of the selection that carries no error or exclusion mark. Per file the
// stems are tested first, in order, then the logs of the stems taken are walked in order.
template <class OnLog>
void ForEachSelectedLog(TMainKtrFun &m, const TWalk &w, TPointArrays arrays, Integer Spcs, Integer StmType,
                        const std::string &Operator, OnLog &&onLog) {
  TStemFilter filter(m);
  std::vector<int> taken;
  for (int f = w.fileFrom; f <= w.fileTo; ++f) {
    if (w.testFile && !filter.Selected(f, -1))
      continue;
    const TXXFileID &file = m.FileIDs[static_cast<std::size_t>(f)];
    const int stemCount = static_cast<int>(file.stm.size());
    const int stems = w.byNoStms ? std::clamp(file.noStms, 0, stemCount) : stemCount;
    taken.clear();
    KeepValue(TouchStems(file));
    for (int s = 0; s < stems; ++s)
      if ((w.stemNo == -1 || w.stemNo == s) && filter.Passes(f, s, Spcs, StmType, Operator))
        taken.push_back(s);
    KeepValue(TouchLogs(file, taken, arrays.a, arrays.b));
    for (int s : taken) {
      const TXXStm &stm = file.stm[static_cast<std::size_t>(s)];
      const int logs = LogCount(stm);
      for (int k = 0; k < logs; ++k) {
        const TXXLog &log = stm.Log[static_cast<std::size_t>(k)];
        if (!log.LogError && !log.LogExcl)
          onLog(file, log);
      }
    }
  }
}

// Calls f(R, C, D) for every value of a log: per point and the top for diameters (mode 0) and
// ovality (mode 3), one value for length (1) and volume (2). R and C are held as doubles, which
// keep every integer and 32-bit float exactly.
template <class F> void ForEachValue(const TXXLog &log, Integer mode, Integer CtrlType, F &&f) {
  switch (mode) {
  case 0: {
    TPairFields p;
    if (!DiameterFields(log, CtrlType, p))
      return;
    const std::vector<Integer> &ref = *p.ref, &cmp = *p.cmp;
    const std::size_t points = PointCount(log, ref, cmp);
    for (std::size_t i = 0; i < points; ++i)
      f(static_cast<double>(ref[i]), static_cast<double>(cmp[i]), IntDiff(cmp[i], ref[i]));
    f(static_cast<double>(p.refTop), static_cast<double>(p.cmpTop), IntDiff(p.cmpTop, p.refTop));
    return;
  }
  case 1: {
    Integer R = 0, C = 0;
    if (LengthPair(log, CtrlType, R, C))
      f(static_cast<double>(R), static_cast<double>(C), IntDiff(C, R));
    return;
  }
  case 2: {
    Single R = 0, C = 0;
    if (VolumePair(log, CtrlType, R, C))
      f(static_cast<double>(R), static_cast<double>(C), VolumePercent(R, C, CtrlType));
    return;
  }
  case 3: {
    if (CtrlType < 0 || CtrlType > 2)
      return;
    const bool ctr = CtrlType == 0;
    const std::vector<Integer> &first = ctr ? log.CtrDiam1 : log.AudDiam1;
    const std::vector<Integer> &second = ctr ? log.CtrDiam2 : log.AudDiam2;
    const std::size_t points = PointCount(log, first, second);
    for (std::size_t i = 0; i < points; ++i)
      f(static_cast<double>(first[i]), static_cast<double>(second[i]), std::fabs(IntDiff(second[i], first[i])));
    const Integer r = ctr ? log.CtrToDiam1 : log.AudToDiam1, c = ctr ? log.CtrToDiam2 : log.AudToDiam2;
    f(static_cast<double>(r), static_cast<double>(c), std::fabs(IntDiff(c, r)));
    return;
  }
  default:
    return;
  }
}

bool Accepted(double R, Single D, Integer lo, Integer hi, Single OutlierTot) {
  return R > 0 && lo < R && R <= hi && std::fabs(D) <= OutlierTot;
}

// Feeds every accepted value of the walk to acc.Add(file, R, C, D). Each log works on a local
// copy of the accumulator, so its sums stay in registers while the points are read.
template <class Acc>
void Accumulate(TMainKtrFun &m, const TWalk &w, Integer lo, Integer hi, Integer mode, Integer Spcs, Integer StmType,
                Integer CtrlType, const std::string &Operator, Single OutlierTot, Acc &acc) {
  ForEachSelectedLog(m, w, PointArrays(mode, CtrlType), Spcs, StmType, Operator, [&](const TXXFileID &file, const TXXLog &log) {
    Acc local = acc;
    ForEachValue(log, mode, CtrlType, [&](double R, double C, Single D) {
      if (Accepted(R, D, lo, hi, OutlierTot))
        local.Add(file, R, C, D);
    });
    acc = local;
  });
}

// A sum of 32-bit floats: the exact sum rounded once, as an extended sum stored in 32 bits gives.
struct TMeanAcc {
  Single sum = 0;
  Integer count = 0;
  void Add(const TXXFileID &, double, double, Single D) {
    sum += D;
    ++count;
  }
  Single Mean() const { return count > 0 ? static_cast<Single>(static_cast<Extended>(sum) / count) : 0; }
};

struct TCountAcc {
  Integer count = 0;
  void Add(const TXXFileID &, double, double, Single) { ++count; }
};

TWalk StemWalk(const TMainKtrFun &m, Integer FileNo, Integer StemNo) {
  TWalk w = WalkFiles(m, FileNo);
  w.stemNo = StemNo;
  return w;
}

Single AddSingle(Single sum, Extended v) { return static_cast<Single>(static_cast<Extended>(sum) + v); }

// The field a volume-block call sums, or nullptr for an unknown kind or field code.
bool VolumeField(const TXXLog &log, Integer kind, Integer code, Extended &v) {
  if (kind == 2) {
    switch (code) {
    case 0: v = log.MchToLen; return true;
    case 1: v = log.CtrToLen; return true;
    case 2: v = log.AudToLen; return true;
    default: return false;
    }
  }
  if (kind != 4)
    return false;
  switch (code) {
  case 0: v = log.MchVol; return true;
  case 1: v = log.CtrVol; return true;
  case 2: v = log.AudVol; return true;
  case 3: v = log.MchVolOrg; return true;
  case 4: v = log.AudVolTB; return true;
  case 5: v = log.MchVolTB; return true;
  case 6: v = log.CtrVolTB; return true;
  case 10: v = log.MchVolUb; return true;
  case 11: v = log.CtrVolUb; return true;
  case 12: v = log.AudVolUb; return true;
  case 13: v = log.MchVolOrgUb; return true;
  case 14: v = log.AudVolTBUb; return true;
  case 15: v = log.MchVolTBUb; return true;
  case 16: v = log.CtrVolTBUb; return true;
  default: return false;
  }
}

// The trace file of WriteLogCounter; writes nothing when the file cannot be opened.
class TLogCounterTrace {
public:
  TLogCounterTrace() {
    std::error_code ec;
    const std::filesystem::path folder = DataFolder();
    std::filesystem::create_directories(folder, ec);
    out_.open(folder / "LogRäknare.txt", std::ios::out | std::ios::app | std::ios::binary);
    if (out_)
      out_ << "StmNr; Diff; Diam; FileName\n";
  }
  void Line(Integer count, Single D, double R, const std::string &fileName) {
    if (out_)
      out_ << "Stm" << IntToStr(count) << " ;" << FloatToStr(D) << " ;" << FloatToStr(static_cast<Single>(R)) << ";"
           << fileName << "\n";
  }

private:
  std::ofstream out_;
};

} // namespace

Integer CountSelectedLogs(TMainKtrFun &m, Integer lo, Integer hi, Integer Dim, Integer Spcs, Integer StmType,
                          Integer CtrlType, Integer StemNo, Integer FileNo, const std::string &Operator,
                          Single OutlierTot) {
  TWalk w = StemWalk(m, FileNo, StemNo);
  w.byNoStms = true;
  TCountAcc acc;
  Accumulate(m, w, lo, hi, Dim, Spcs, StmType, CtrlType, Operator, OutlierTot, acc);
  return acc.count;
}

Single CalcResultBlock1(TMainKtrFun &m, Integer lo, Integer hi, Integer Dim, Integer Spcs, Integer StmType,
                        Integer CtrlType, const std::string &Operator, Single OutlierTot) {
  TWalk w = WalkFiles(m, 0);
  w.testFile = false;
  struct TRefAcc {
    Single sum = 0;
    Integer count = 0;
    void Add(const TXXFileID &, double R, double, Single) {
      sum = AddSingle(sum, R);
      ++count;
    }
  } acc;
  Accumulate(m, w, lo, hi, Dim, Spcs, StmType, CtrlType, Operator, OutlierTot, acc);
  return acc.count > 0 ? static_cast<Single>(static_cast<Extended>(acc.sum) / acc.count) : 0;
}

Single CalcDiameterBlock(TMainKtrFun &m, Integer lo, Integer hi, Integer mode, Integer Spcs, Integer StmType,
                         Integer CtrlType, Integer StemNo, Integer FileNo, const std::string &Operator,
                         Single OutlierTot) {
  const TWalk w = StemWalk(m, FileNo, StemNo);
  if (mode == 2) {
    // Weighted by volume: a log without a compared volume has no reference either.
    struct TWeightedAcc {
      Single refSum = 0, diffSum = 0;
      bool any = false;
      void Add(const TXXFileID &, double R, double C, Single) {
        if (C <= 0)
          return;
        refSum = AddSingle(refSum, R);
        diffSum = AddSingle(diffSum, static_cast<Extended>(C) - R);
        any = true;
      }
    } acc;
    Accumulate(m, w, lo, hi, 2, Spcs, StmType, CtrlType, Operator, OutlierTot, acc);
    return acc.any ? static_cast<Single>(100 * static_cast<Extended>(acc.diffSum) / acc.refSum) : 0;
  }
  TMeanAcc acc;
  Accumulate(m, w, lo, hi, mode, Spcs, StmType, CtrlType, Operator, OutlierTot, acc);
  return acc.Mean();
}

Single CalcDeviationStats(TMainKtrFun &m, Integer lo, Integer hi, Integer Dim, Integer Spcs, Integer StmType,
                          Integer CtrlType, Integer StemNo, Integer FileNo, const std::string &Operator,
                          Single OutlierTot) {
  // The differences are kept between calls' runs so that repeated statistics reuse the memory.
  // Whole-number differences within a limit below 128 (diameters, lengths, ovality) are kept as
  // bytes: a quarter of the memory to write while the walk reads the records.
  static thread_local std::vector<Single> diffs;
  static thread_local std::vector<std::int8_t> smallDiffs;
  diffs.clear();
  smallDiffs.clear();
  const bool small = (Dim == 0 || Dim == 1 || Dim == 3) && OutlierTot >= 0 && OutlierTot < 128;
  // The walk only collects; the extended sums run over the collected values afterwards, in the
  // same order, so that the walk's per-log copy of the collector stays small.
  struct TCollectAcc {
    std::vector<Single> *out;
    void Add(const TXXFileID &, double, double, Single D) { out->push_back(D); }
  };
  struct TCollectSmallAcc {
    std::vector<std::int8_t> *out;
    void Add(const TXXFileID &, double, double, Single D) { out->push_back(static_cast<std::int8_t>(D)); }
  };
  const TWalk walk = StemWalk(m, FileNo, StemNo);
  if (small) {
    TCollectSmallAcc acc{&smallDiffs};
    Accumulate(m, walk, lo, hi, Dim, Spcs, StmType, CtrlType, Operator, OutlierTot, acc);
  } else {
    TCollectAcc acc{&diffs};
    Accumulate(m, walk, lo, hi, Dim, Spcs, StmType, CtrlType, Operator, OutlierTot, acc);
  }
  const auto deviation = [](const auto &values) -> Single {
    if (values.size() < 3)
      return 0;
    Extended sum = 0;
    for (const auto d : values)
      sum += d;
    const Extended mean = sum / static_cast<Extended>(values.size());
    Extended squares = 0;
    for (const auto d : values)
      squares += (mean - d) * (mean - d);
    return static_cast<Single>(std::sqrt(squares / static_cast<Extended>(values.size() - 1)));
  };
  return small ? deviation(smallDiffs) : deviation(diffs);
}

Integer WriteLogCounter(TMainKtrFun &m, Single bandLow, Single bandHigh, Integer lo, Integer hi, Integer Dim,
                        Integer Spcs, Integer StmType, Integer CtrlType, Integer StemNo, Integer FileNo,
                        const std::string &Operator, Single OutlierTot) {
  const bool traced = Dim == 0 && CtrlType == 0 && lo == 50 && hi == 100 && bandLow == -8.0f && bandHigh == 5.0f;
  std::optional<TLogCounterTrace> trace;
  if (traced)
    trace.emplace();
  struct TBandAcc {
    Single low, high;
    TLogCounterTrace *trace;
    Integer count = 0;
    void Add(const TXXFileID &file, double R, double, Single D) {
      if (low <= D && D <= high) {
        ++count;
        if (trace)
          trace->Line(count, D, R, file.FileName.str());
      }
    }
  } acc{bandLow, bandHigh, trace ? &*trace : nullptr};
  Accumulate(m, StemWalk(m, FileNo, StemNo), lo, hi, Dim, Spcs, StmType, CtrlType, Operator, OutlierTot, acc);
  return acc.count;
}

Single CalcVolumeBlock(TMainKtrFun &m, Integer lo, Integer hi, Integer kind, Integer Spcs, Integer StmType,
                       Integer fieldCode, Integer StemNo, Integer FileNo, const std::string &Operator) {
  Single sum = 0;
  ForEachSelectedLog(m, StemWalk(m, FileNo, StemNo), {}, Spcs, StmType, Operator,
                     [&](const TXXFileID &, const TXXLog &log) {
                       Extended v = 0;
                       if (VolumeField(log, kind, fieldCode, v) && v > 0 && lo < v && v <= hi)
                         sum = AddSingle(sum, v);
                     });
  return sum;
}

Single CalcAutoScale(TMainKtrFun &m, Integer /*lo*/, Integer /*hi*/, Integer Dim, Integer Spcs, Integer StmType,
                     Integer CtrlType, const std::string &Operator, Single OutlierTot) {
  const TWalk w = WalkFiles(m, m.CurFileNo);
  std::int64_t best = 0;
  const auto consider = [&](std::int64_t v) {
    if (v > best && static_cast<Extended>(v) <= OutlierTot)
      best = v;
  };
  const auto intPair = [&](Integer r, Integer c) {
    if (c != 0 && r != 0)
      consider(std::llabs(static_cast<std::int64_t>(c) - r));
  };
  ForEachSelectedLog(m, w, PointArrays(Dim, CtrlType), Spcs, StmType, Operator, [&](const TXXFileID &, const TXXLog &log) {
    if (Dim == 0) {
      TPairFields p;
      if (!DiameterFields(log, CtrlType, p))
        return;
      switch (CtrlType) {
      case 0: intPair(log.CtrStDiam, log.MchStDiam); break;
      case 1: intPair(log.AudStDiam, log.CtrStDiam); break;
      default: intPair(log.AudStDiam, log.MchStDiam); break;
      }
      intPair(p.refTop, p.cmpTop);
      for (int i = 0; i < log.NoObsCtr; ++i)
        if (HasPoint(*p.ref, i) && HasPoint(*p.cmp, i))
          intPair((*p.ref)[static_cast<std::size_t>(i)], (*p.cmp)[static_cast<std::size_t>(i)]);
    } else if (Dim == 1) {
      Integer R = 0, C = 0;
      if (LengthPair(log, CtrlType, R, C))
        intPair(R, C);
    } else if (Dim == 2) {
      Single R = 0, C = 0;
      if (!VolumePair(log, CtrlType, R, C) || C == 0 || R == 0 || C == R)
        return;
      const Extended q = std::fabs(static_cast<Extended>(C) - R) * 100 / R;
      // A value that rounds above the limit cannot count; this also keeps Round in range.
      if (q <= static_cast<Extended>(OutlierTot) + 0.5L)
        consider(Round(q));
    }
  });
  return static_cast<Single>(best);
}
