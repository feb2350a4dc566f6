// Shared walk of the analysis routines: the stem tests with a prepared selection index, safe
// bounds for the logs and points of the records, and the loads that go ahead of a walk.
#pragma once
#include "core/Dates.h"
#include "core/MainKtrFun.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace analysis_detail {

// Number of logs a routine may walk: noLogs, but never past the stored logs.
inline int LogCount(const TXXStm &s) {
  return std::clamp(s.noLogs, 0, static_cast<int>(s.Log.size()));
}

// True when the point array has an entry at i; a point beyond the array is a missing value.
inline bool HasPoint(const std::vector<Integer> &a, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < a.size();
}

// The compared fields of a log: reference (R) and compared (C) measurer by CtrlType (0 M2 with M1,
// 1 M3 with M2, 2 M3 with M1). Each returns false for another CtrlType. TPairFields holds the
// point arrays and top values of a diameter comparison.
struct TPairFields {
  const std::vector<Integer> *ref = nullptr;
  const std::vector<Integer> *cmp = nullptr;
  Integer refTop = 0, cmpTop = 0;
};

inline bool DiameterFields(const TXXLog &log, Integer CtrlType, TPairFields &p) {
  switch (CtrlType) {
  case 0: p = {&log.CtrDiam, &log.MchDiam, log.CtrToDiam, log.MchToDiam}; return true;
  case 1: p = {&log.AudDiam, &log.CtrDiam, log.AudToDiam, log.CtrToDiam}; return true;
  case 2: p = {&log.AudDiam, &log.MchDiam, log.AudToDiam, log.MchToDiam}; return true;
  default: return false;
  }
}

inline bool LengthPair(const TXXLog &log, Integer CtrlType, Integer &R, Integer &C) {
  switch (CtrlType) {
  case 0: R = log.CtrToLen; C = log.MchToLen; return true;
  case 1: R = log.AudToLen; C = log.CtrToLen; return true;
  case 2: R = log.AudToLen; C = log.MchToLen; return true;
  default: return false;
  }
}

inline bool VolumePair(const TXXLog &log, Integer CtrlType, Single &R, Single &C) {
  switch (CtrlType) {
  case 0: R = log.CtrVol; C = log.MchVol; return true;
  case 1: R = log.AudVol; C = log.CtrVol; return true;
  case 2: R = log.AudVol; C = log.MchVol; return true;
  default: return false;
  }
}

inline Single IntDiff(Integer c, Integer r) { return static_cast<Single>(static_cast<std::int64_t>(c) - r); }

// The volume difference in % of the reference, 0 without a reference (or, comparing the operator
// with the auditor, without the operator's volume).
inline Single VolumePercent(Single R, Single C, Integer CtrlType) {
  if (R > 0 && (CtrlType != 1 || C > 0))
    return static_cast<Single>((static_cast<Extended>(C) - R) * 100 / R);
  return 0;
}

// Number of points of a log that both arrays hold (a point beyond either is a missing value).
inline std::size_t PointCount(const TXXLog &log, const std::vector<Integer> &a, const std::vector<Integer> &b) {
  return static_cast<std::size_t>(std::clamp<std::int64_t>(log.NoObsCtr, 0, static_cast<std::int64_t>(std::min(a.size(), b.size()))));
}

// Keeps a computed value (and so the loads behind it) without storing it anywhere.
inline void KeepValue(std::uint64_t v) { asm volatile("" : : "r"(v)); }

// Loads what the stem tests read of a file's stems, all at once (see TouchLogs).
// Unsigned sums: they may wrap, they only have to be computed.
inline std::uint64_t TouchStems(const TXXFileID &file) {
  std::uint64_t sum = 0;
  for (const TXXStm &s : file.stm)
    sum += static_cast<std::uint64_t>(s.Spcs) + static_cast<std::uint64_t>(s.StmType) +
           static_cast<std::uint64_t>(s.noLogs) + s.DuplicateStem + s.Date.size() + s.Log.size();
  return sum;
}

// Loads, for the given stems, what the walk will read of their logs: the marks, the top values and
// the first and last point of the compared arrays. These loads are independent of each other, so
// the memory serves them together instead of one after another as the walk would ask for them.
// Returns a value only so that the loads are kept.
inline std::uint64_t TouchLogs(const TXXFileID &file, const std::vector<int> &stems,
                               const std::vector<Integer> TXXLog::*a, const std::vector<Integer> TXXLog::*b) {
  // As few instructions per log as possible: the more logs the processor holds at once, the more
  // of their loads the memory serves together. One field brings a log's first line, which holds
  // the marks and the top values.
  const auto u = [](Integer v) { return static_cast<std::uint64_t>(v); };
  const auto ends = [&u](const std::vector<Integer> &v) {
    const std::size_t n = v.size();
    return n > 0 ? u(v[0]) + u(v[n - 1]) : 0;
  };
  std::uint64_t sum = 0;
  for (int s : stems) {
    const TXXStm &stm = file.stm[static_cast<std::size_t>(s)];
    const TXXLog *logs = stm.Log.data();
    const int count = LogCount(stm);
    if (a && b) {
      for (int k = 0; k < count; ++k)
        sum += u(logs[k].NoObsCtr) + ends(logs[k].*a) + ends(logs[k].*b);
    } else {
      for (int k = 0; k < count; ++k)
        sum += u(logs[k].NoObsCtr);
    }
  }
  return sum;
}

// StemSelected for one run of a routine: the checked entries' keys are indexed once, so the
// files are found without scanning SelCrit.arr. Results and LastSelectedKey are exactly those of
// StemSelected; SelCrit must not change while the filter lives.
class TStemFilter {
public:
  explicit TStemFilter(TMainKtrFun &m);
  bool Selected(int file, int stem);

  // Stem tests of the statistics in their order: species, selection, stem type, operator.
  bool Passes(int file, int stem, int Spcs, int StmType, const std::string &Operator) {
    const TXXStm &s = m_.FileIDs[static_cast<std::size_t>(file)].stm[static_cast<std::size_t>(stem)];
    if (Spcs != 0 && Spcs != s.Spcs)
      return false;
    if (!Selected(file, stem))
      return false;
    if (StmType != 0 && StmType != s.StmType)
      return false;
    if (&Operator != operator_) {
      operator_ = &Operator;
      allOperators_ = Operator == "All";
    }
    return allOperators_ || Operator == s.Driver.str();
  }

private:
  TMainKtrFun &m_;
  // The checked entries' keys in an open-addressing table (empty views mark free slots; an empty
  // key is remembered apart), built in one allocation per run.
  std::vector<std::string_view> keys_;
  bool emptyKeyListed_ = false;
  bool Listed(std::string_view key) const;
  TDateTime beginDay_ = 0;
  // The key of the file tested last, as a file's stems are tested one after another, and what
  // the key test gives for it.
  int keyFile_ = -1;
  std::string_view key_;
  bool keyIsLast_ = false, keyListed_ = false;
  // The operator text passed last and whether it is "All".
  const std::string *operator_ = nullptr;
  bool allOperators_ = false;
  // Stem dates by the first ten bytes of their text, when these are plain ASCII characters.
  struct TDateSlot {
    std::uint64_t head = 0;
    std::uint16_t tail = 0xFFFF; // no ASCII text ends so: an empty slot
    bool valid = false;
    TDateTime date = 0;
  };
  std::array<TDateSlot, 256> dateSlots_{};
  // The converted date of a stem, true when its text is a valid date.
  bool StemDate(const TXXStm &s, TDateTime &date);
};

} // namespace analysis_detail
