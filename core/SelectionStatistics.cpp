// Many statistics of one selection gathered in one walk.
#include "core/SelectionStatistics.h"

#include "core/AnalysisWalk.h"
#include "core/ClassDeviation.h"
#include "core/DifferenceCounts.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace analysis_detail;

// Each kind gathers as one routine of ResultStats does: Count as CountSelectedLogs, InBand as
// WriteLogCounter's count, MeanReference as CalcResultBlock1, MeanDifference as CalcDiameterBlock,
// and Deviation as CalcDeviationStats; Bands passes values on to a TDifferenceCounts.
enum class TSelectionStatistics::TKind : int { Count, InBand, MeanReference, MeanDifference, Deviation, Bands };

// One request: its arguments, which files and stems its routine walks, and its own running sums,
// kept as that routine keeps them.
struct TSelectionStatistics::TRequest {
  TRequest(TKind kind, Integer lo, Integer hi, Integer mode, Integer stmType, Single outlierTot)
      : Kind(kind), Lo(lo), Hi(hi), Mode(mode), StmType(stmType), OutlierTot(outlierTot) {}

  TKind Kind;
  Integer Lo, Hi, Mode, StmType;
  Single OutlierTot;
  Single BandLow = 0, BandHigh = 0;
  bool TestFile = true;  // only files StemSelected(file, -1) takes
  bool ByNoStms = false; // only stems 0 .. noStms - 1
  // Add overwrites this with the parts set by the last ForPart call.
  std::uint32_t Parts = ~std::uint32_t{0}; // the parts of a known selection it takes

  // Only the fields of the request's kind change. N serves Count, InBand, MeanReference and
  // non-volume MeanDifference; Sum the means; RefSum, DiffSum and Any the mode 2 ratio; Diffs
  // Deviation.
  Integer N = 0;
  Single Sum = 0, RefSum = 0, DiffSum = 0;
  bool Any = false;
  std::vector<Single> Diffs;
  // This is not owned: the counter given to Bands must outlive Gather.
  TDifferenceCounts *Counts = nullptr;

  // One value of a log of a stem the request takes, as its routine gathers it.
  void Feed(double R, double C, Single D) {
    // Bands values skip Accepted and reach the counter unfiltered, which is why Bands passes 0 for
    // lo, hi and OutlierTot.
    if (Kind == TKind::Bands) {
      Counts->Offer(R, D);
      return;
    }
    if (!Accepted(R, D, Lo, Hi, OutlierTot))
      return;
    switch (Kind) {
    case TKind::Count:
      ++N;
      return;
    case TKind::InBand:
      if (BandLow <= D && D <= BandHigh)
        ++N;
      return;
    case TKind::MeanReference:
      AddTo(Sum, static_cast<Extended>(R));
      ++N;
      return;
    case TKind::MeanDifference:
      // This is the same volume-weighted path as CalcDiameterBlock mode 2, so both give the same
      // result for the same values.
      if (Mode == 2) {
        // Weighted by volume: a log without a compared volume has no reference either.
        if (C <= 0)
          return;
        Any = true;
        AddTo(RefSum, static_cast<Extended>(R));
        AddTo(DiffSum, static_cast<Extended>(C) - R);
      } else {
        AddTo(Sum, D);
        ++N;
      }
      return;
    case TKind::Deviation:
      // The differences are kept in scan order and summed only in Value, in that same order, so
      // the Single mean equals CalcDeviationStats' running sum.
      Diffs.push_back(D);
      return;
    // Bands returned above; this case only completes the switch.
    case TKind::Bands:
      return;
    }
  }

  static Single MeanOf(Single sum, Integer count) {
    return count > 0 ? static_cast<Single>(static_cast<Extended>(sum) / count) : 0;
  }

  // Count and InBand fall to the default here; their answers are read from N through the TCount
  // operator[].
  Single Value() const {
    switch (Kind) {
    case TKind::MeanReference:
      return MeanOf(Sum, N);
    case TKind::MeanDifference:
      if (Mode == 2)
        return Any ? static_cast<Single>(100 * static_cast<Extended>(DiffSum) / RefSum) : 0;
      return MeanOf(Sum, N);
    case TKind::Deviation: {
      // Two passes over the differences: their mean, then the squares about it.
      const Integer n = static_cast<Integer>(Diffs.size());
      // As in CalcDeviationStats, fewer than 3 differences give 0.
      if (n < 3)
        return 0;
      Single sum = 0;
      for (Single d : Diffs)
        AddTo(sum, d);
      const Single mean = MeanOf(sum, n);
      Single squares = 0;
      for (Single d : Diffs)
        AddTo(squares, (static_cast<Extended>(d) - mean) * (static_cast<Extended>(d) - mean));
      return static_cast<Single>(std::sqrt(static_cast<Extended>(squares) / (n - 1)));
    }
    default:
      return 0;
    }
  }
};

TSelectionStatistics::TSelectionStatistics(TMainKtrFun &m, Integer Spcs, Integer CtrlType, Integer StemNo,
                                           Integer FileNo, const std::string &Operator)
    : m_(m), spcs_(Spcs), ctrlType_(CtrlType), stemNo_(StemNo), fileNo_(FileNo), operator_(Operator) {}

TSelectionStatistics::~TSelectionStatistics() = default;

// Requests may only be added before Gather. Each one lives on the heap, so the returned reference
// and the pointers Gather keeps stay valid while requests_ grows.
TSelectionStatistics::TRequest &TSelectionStatistics::Add(TKind kind, Integer lo, Integer hi, Integer mode,
                                                          Integer StmType, Single OutlierTot) {
  if (gathered_)
    throw std::logic_error("TSelectionStatistics: a request after the walk");
  requests_.push_back(std::make_unique<TRequest>(kind, lo, hi, mode, StmType, OutlierTot));
  requests_.back()->Parts = parts_;
  return *requests_.back();
}

TSelectionStatistics::TCount TSelectionStatistics::Count(Integer lo, Integer hi, Integer Dim, Integer StmType,
                                                         Single OutlierTot) {
  Add(TKind::Count, lo, hi, Dim, StmType, OutlierTot).ByNoStms = true;
  // The index of the request just added is its handle; operator[] resolves it after Gather.
  return {requests_.size() - 1};
}

TSelectionStatistics::TCount TSelectionStatistics::InBand(Single bandLow, Single bandHigh, Integer lo, Integer hi,
                                                          Integer Dim, Integer StmType, Single OutlierTot) {
  TRequest &r = Add(TKind::InBand, lo, hi, Dim, StmType, OutlierTot);
  r.BandLow = bandLow;
  r.BandHigh = bandHigh;
  return {requests_.size() - 1};
}

TSelectionStatistics::TValue TSelectionStatistics::MeanReference(Integer lo, Integer hi, Integer Dim, Integer StmType,
                                                                 Single OutlierTot) {
  // The request turns file testing off to match CalcResultBlock1, which has no file or stem
  // argument, so only FileNo 0 with StemNo -1 gives its result.
  if (fileNo_ != 0 || stemNo_ != -1)
    throw std::logic_error("TSelectionStatistics: the mean reference is only known over every file and stem");
  Add(TKind::MeanReference, lo, hi, Dim, StmType, OutlierTot).TestFile = false;
  return {requests_.size() - 1};
}

TSelectionStatistics::TValue TSelectionStatistics::MeanDifference(Integer lo, Integer hi, Integer mode,
                                                                  Integer StmType, Single OutlierTot) {
  Add(TKind::MeanDifference, lo, hi, mode, StmType, OutlierTot);
  return {requests_.size() - 1};
}

TSelectionStatistics::TValue TSelectionStatistics::Deviation(Integer lo, Integer hi, Integer Dim, Integer StmType,
                                                             Single OutlierTot) {
  Add(TKind::Deviation, lo, hi, Dim, StmType, OutlierTot);
  return {requests_.size() - 1};
}

void TSelectionStatistics::Bands(TDifferenceCounts &counts, Integer Dim, Integer StmType) {
  // The counter applies its own outlier limit to the values offered.
  Add(TKind::Bands, 0, 0, Dim, StmType, 0).Counts = &counts;
}

void TSelectionStatistics::Classes(TClassDeviationGathering &classes) {
  if (gathered_)
    throw std::logic_error("TSelectionStatistics: a request after the walk");
  if (fileNo_ != 0 || stemNo_ != -1)
    throw std::logic_error("TSelectionStatistics: the class deviations are only known over every file and stem");
  // A gathering whose Gathers() is false is not kept and adds no work to the walk.
  if (classes.Gathers())
    classes_.push_back({&classes, parts_});
}

void TSelectionStatistics::ForPart(int part) {
  if (part < 0 || part > 31)
    throw std::logic_error("TSelectionStatistics: a part outside 0 .. 31");
  // Requests and class gatherings added after this call take only the stems whose known Parts
  // include this bit.
  parts_ = std::uint32_t{1} << part;
}

void TSelectionStatistics::Gather() {
  if (gathered_)
    throw std::logic_error("TSelectionStatistics: walked twice");
  gathered_ = true;
  // With nothing asked, the walk is skipped; gathered_ is still set, so later requests still
  // throw.
  if (requests_.empty() && classes_.empty())
    return;

  // The requests by mode, so that each log's values are read once per mode.
  struct TGroup {
    Integer Mode;
    std::vector<TRequest *> Requests;
    std::vector<TRequest *> Taking; // those that take the stem walked now
  };
  std::vector<TGroup> groups;
  // Requests with equal modes share a group, because ForEachValue reads a log's values for one
  // mode at a time.
  for (const auto &r : requests_) {
    auto g = std::find_if(groups.begin(), groups.end(), [&](const TGroup &x) { return x.Mode == r->Mode; });
    if (g == groups.end())
      g = groups.insert(groups.end(), TGroup{r->Mode, {}, {}});
    g->Requests.push_back(r.get());
  }

  // The walk takes what the widest request takes; each request then narrows it to its own scope.
  TWalkScope w = FileScope(m_, fileNo_, stemNo_);
  w.selected = known_;
  // The class deviations take every file and the whole stem array.
  w.testFile = classes_.empty() && std::all_of(requests_.begin(), requests_.end(), [](const auto &r) { return r->TestFile; });
  w.byNoStms = classes_.empty() && std::all_of(requests_.begin(), requests_.end(), [](const auto &r) { return r->ByNoStms; });
  const bool fileTests = std::any_of(requests_.begin(), requests_.end(), [](const auto &r) { return r->TestFile; });

  const TXXFileID *fileNow = nullptr;
  bool fileSelected = true;
  const std::vector<TKnownStem> *knownOfFile = nullptr;
  std::size_t knownAt = 0; // the walk follows the known stems in their order
  const TXXStm *stemNow = nullptr;
  std::vector<TClassDeviationGathering *> classesTaking;
  ForEachSelectedLog(m_, w, spcs_, 0, operator_, [&](const TXXFileID &file, const TXXStm &stm, const TXXLog &log) {
    // A change of file is detected by address, so the per-file state holds only while the walk
    // visits each file's logs together.
    if (&file != fileNow) {
      fileNow = &file;
      // The file is an element of m_.FileIDs, so the pointer difference is its index.
      const int f = static_cast<int>(&file - m_.FileIDs.data());
      // A walk that tests no file leaves the test to the requests that make it.
      fileSelected = w.testFile || !fileTests || StemSelected(m_, f, -1);
      // The walk reaches only files the known selection holds.
      knownOfFile = known_ && static_cast<std::size_t>(f) < known_->size()
                        ? &(*known_)[static_cast<std::size_t>(f)]
                        : nullptr;
      knownAt = 0;
    }
    if (&stm != stemNow) {
      stemNow = &stm;
      const int s = static_cast<int>(&stm - file.stm.data());
      // noStms is clamped to the stem array: noStms 5 with 3 stems counts all 3, and a negative
      // noStms counts none.
      const bool counted = s < std::clamp(file.noStms, 0, static_cast<int>(file.stm.size()));
      std::uint32_t parts = ~std::uint32_t{0};
      if (knownOfFile) {
        // The search goes forward from the last match, because stems arrive in order; a stem
        // missing from the list gets parts 0, so no request or class gathering takes it.
        while (knownAt < knownOfFile->size() && (*knownOfFile)[knownAt].Stem != s)
          ++knownAt;
        parts = knownAt < knownOfFile->size() ? (*knownOfFile)[knownAt].Parts : 0;
      }
      classesTaking.clear();
      for (const TClassesAsked &c : classes_)
        if (c.Parts & parts)
          classesTaking.push_back(c.Gathering);
      for (TGroup &g : groups) {
        g.Taking.clear();
        // The stem is kept for a request only when its part bit, file test, noStms limit and stem
        // type all allow it, and this is decided once per stem, not once per log.
        for (TRequest *r : g.Requests)
          if ((r->Parts & parts) && (fileSelected || !r->TestFile) && (counted || !r->ByNoStms) &&
              (r->StmType == 0 || r->StmType == stm.StmType))
            g.Taking.push_back(r);
      }
    }
    for (TClassDeviationGathering *c : classesTaking)
      c->AddLog(stm, log);
    for (TGroup &g : groups) {
      if (g.Taking.empty())
        continue;
      // Each log's values are read once per mode and fed to every request of that mode that takes
      // the stem.
      ForEachValue(log, g.Mode, ctrlType_, [&g](double R, double C, Single D) {
        for (TRequest *r : g.Taking)
          r->Feed(R, C, D);
      });
    }
  });
}

const TSelectionStatistics::TRequest &TSelectionStatistics::Answered(std::size_t index) const {
  // Answers exist only after Gather, and only for indices that Add returned.
  if (!gathered_ || index >= requests_.size())
    throw std::logic_error("TSelectionStatistics: an answer before the walk");
  return *requests_[index];
}

Integer TSelectionStatistics::operator[](TCount r) const { return Answered(r.Index).N; }

Single TSelectionStatistics::operator[](TValue r) const { return Answered(r.Index).Value(); }
