// Per-log volumes of one measurer: the section volume (frustums between the measuring points)
// and the top-root volume (root and top cross-sections weighted by top diameter and length).
// One routine per kind serves M1, M2 and M3 through a table of the measurer's fields.
#include "core/BarkModelsAndVolumes.h"

#include "core/BarkModelsShared.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

using sppfun_detail::RoundToInteger;

namespace {

// The fields of one measurer and the rules in which the three measurers differ.
struct TMeasurer {
  const std::vector<Integer> TXXLog::*Diam;
  Integer TXXLog::*ToDiam;
  Integer TXXLog::*ToLen;
  Integer TXXLog::*ButtPos;
  Integer TXXLog::*Spp50Diam;
  Integer TXXLog::*StDiam;
  bool SectionNeedsMchLen;  // section volume: the machine's length must be present too
  bool TopRootNeedsMchLen;  // top-root volume: likewise
  bool SectionZeroDbhOnBark; // section volume: a DBH of 0 gives 0 also on bark
  bool Auditor;             // top-root volume from the recorded butt and top diameters
};

const TMeasurer kM2{&TXXLog::CtrDiam, &TXXLog::CtrToDiam, &TXXLog::CtrToLen, &TXXLog::CtrButtPos,
                    &TXXLog::CtrSpp50Diam, &TXXLog::CtrStDiam, true, false, true, false};
const TMeasurer kM3{&TXXLog::AudDiam, &TXXLog::AudToDiam, &TXXLog::AudToLen, &TXXLog::AudButtPos,
                    &TXXLog::AudSpp50Diam, &TXXLog::AudStDiam, true, true, false, true};
const TMeasurer kM1{&TXXLog::MchDiam, &TXXLog::MchToDiam, &TXXLog::MchToLen, &TXXLog::MchButtPos,
                    &TXXLog::MchSpp50Diam, &TXXLog::MchStDiam, false, false, false, false};

constexpr Extended kPi = 3.14159L;

// Volume (dm3) of a frustum between diameters da and db (mm) over L dm.
Extended Frustum(Extended da, Extended db, Extended L) {
  const Extended ra = da / 200;
  const Extended rb = db / 200;
  return kPi / 3 * L * (ra * ra + ra * rb + rb * rb);
}

// The running total is held as Single after every section.
void AddSection(Single &total, Extended section) { total = static_cast<Single>(static_cast<Extended>(total) + section); }

// Under-bark diameter at a stem height summed in 64 bits; a height no Integer holds (broken
// positions) gives no diameter rather than an overflow.
Integer BarkAt(Integer dbh, Integer species, std::int64_t height, Integer diameter, Integer latitude) {
  if (height < std::numeric_limits<Integer>::min() || height > std::numeric_limits<Integer>::max())
    return 0;
  return BarkModel(dbh, species, static_cast<Integer>(height), diameter, BarkFunctionOfSpecies(species), latitude);
}

// The inputs of one call, read once.
struct TLogView {
  const TMeasurer &M;
  const TXXLog &Log;
  Integer Dbh;
  Integer Species;
  Integer Latitude;
  bool OnBark;

  // Diameter of point i as the call computes it; points past the arrays are missing (0).
  Integer DiamAt(int i) const {
    const Integer d = PointAt(Log.*M.Diam, i);
    if (OnBark)
      return d;
    return BarkAt(Dbh, Species, static_cast<std::int64_t>(PointAt(Log.Height, i)) + Log.*M.ButtPos, d, Latitude);
  }
  // The log's top diameter; under bark its bark is taken 10 cm inside the top end.
  Integer TopDiam() const {
    const Integer dt = Log.*M.ToDiam;
    if (OnBark)
      return dt;
    return BarkAt(Dbh, Species, static_cast<std::int64_t>(Log.*M.ButtPos) + Log.*M.ToLen - 10, dt, Latitude);
  }
};

// The butt-swell model of one stem at the heights 0, 10, ..., 130 (flat from 130 cm up), each
// computed once. The on- and under-bark calls of a log ask for the same stem, so the last stem's
// values are kept.
class TSwellMemo {
public:
  static TSwellMemo &For(Integer species, Integer dRef) {
    thread_local TSwellMemo last(1, 0);
    if (last.species_ != species || last.dRef_ != dRef)
      last = TSwellMemo(species, dRef);
    return last;
  }
  bool At(std::int64_t height, Integer &out) {
    // The model is the same from 130 cm up; other heights than whole decimetres are not kept.
    if (height < 130 && (height < 0 || height % 10 != 0))
      return swell_.At(static_cast<Integer>(std::max<std::int64_t>(height, std::numeric_limits<Integer>::min())), out);
    const std::size_t slot = height >= 130 ? 13 : static_cast<std::size_t>(height / 10);
    if (!known_[slot]) {
      if (!swell_.At(static_cast<Integer>(slot * 10), values_[slot]))
        return false;
      known_[slot] = true;
    }
    out = values_[slot];
    return true;
  }
private:
  TSwellMemo(Integer species, Integer dRef) : species_(species), dRef_(dRef), swell_(species, dRef) {}
  Integer species_, dRef_;
  sppfun_detail::TSwell swell_;
  std::array<Integer, 14> values_{};
  std::array<bool, 14> known_{};
};

// Steps common to both volume kinds: the butt-end diameter b and the retained point p.
enum class TButtEnd { Known, Extrapolated, Missing };

struct TButtStart {
  Integer d0 = 0, d1 = 0, H0 = 0, H1 = 0;
  Single p = 0;
  TButtEnd How = TButtEnd::Known;
};

TButtStart FindButtEnd(const TLogView &v, Single &b, Single taper) {
  TButtStart s;
  s.d0 = v.DiamAt(0);
  s.d1 = v.DiamAt(1);
  s.H0 = PointAt(v.Log.Height, 0);
  s.H1 = PointAt(v.Log.Height, 1);
  if (s.H0 == 0) {
    if (s.d0 <= 0) {
      if (!RoundToInteger(b, s.d0)) {
        s.How = TButtEnd::Missing;
        return s;
      }
    } else {
      b = static_cast<Single>(s.d0);
    }
  }
  s.p = static_cast<Single>(s.d0);
  Integer r = 0;
  if (b <= 0 && s.H0 > 0) {
    // Extrapolated down to the butt end along the taper.
    if (s.d0 <= 0 || !RoundToInteger(s.H0 * static_cast<Extended>(taper) + s.d0, r)) {
      s.How = TButtEnd::Missing;
      return s;
    }
    b = static_cast<Single>(r);
    s.How = TButtEnd::Extrapolated;
  } else if (b <= 0 && s.H0 == 0) {
    if (!RoundToInteger(s.H1 * static_cast<Extended>(taper) + s.d1, r)) {
      s.How = TButtEnd::Missing;
      return s;
    }
    b = static_cast<Single>(r);
    s.p = b;
    s.How = TButtEnd::Extrapolated;
  }
  return s;
}

bool WriteButtEnd(TXXLog &log, const TMeasurer &m, Single b) {
  if (!(b > 0))
    return true;
  Integer r = 0;
  if (!RoundToInteger(b, r))
    return false;
  log.*m.StDiam = r;
  return true;
}

bool LengthTestPasses(const TXXLog &log, Integer length, bool needsMchLen) {
  return length > 0 && (!needsMchLen || log.MchToLen > 0);
}

Single SectionVolume(const TMeasurer &m, Single &b, Single taper, Integer dbh, Integer species, TXXLog &log,
                     Integer latitude, bool buttModel, bool onBark) {
  const Integer n = log.NoObsCtr;
  if (n <= 1)
    return 0;
  if (dbh == 0 && (!onBark || m.SectionZeroDbhOnBark))
    return 0;
  if (!std::isfinite(b))
    b = 0; // an unusable butt diameter counts as unknown
  const TLogView v{m, log, dbh, species, latitude, onBark};
  const TButtStart s = FindButtEnd(v, b, taper);
  if (s.How == TButtEnd::Missing)
    return 0;
  Single p = s.p;
  std::int64_t q = s.H0;
  if (p <= 0 || s.d1 <= 0 || s.H1 <= 0)
    return 0;

  Single V = 0;
  if (buttModel) {
    // 1 dm frustums of the modelled butt from 0 up to the first point, whole decimetres.
    Integer decimetres = 0;
    RoundToInteger(static_cast<Extended>(s.H0) / 10, decimetres);
    const std::int64_t dRef = static_cast<std::int64_t>(dbh) - (13 - static_cast<std::int64_t>(decimetres));
    if (decimetres > 0 && (dRef < std::numeric_limits<Integer>::min() || dRef > std::numeric_limits<Integer>::max()))
      return 0;
    TSwellMemo &swell = TSwellMemo::For(species, static_cast<Integer>(dRef));
    Integer lower = 0; // the diameter at 10k as this call uses it: the previous section's upper one
    // From this height on every 1 dm section is the same (model and bark no longer change), so a
    // first point far up the stem costs one addition per decimetre.
    const std::int64_t flat =
        std::max<std::int64_t>(130, onBark ? 0 : sppfun_detail::BarkFlatHeight(dbh, species,
                                                                               BarkFunctionOfSpecies(species), latitude));
    bool flatKnown = false;
    Extended flatSection = 0;
    for (std::int64_t k = 0; k < decimetres; ++k) {
      if (flatKnown) {
        AddSection(V, flatSection);
        continue;
      }
      Integer a = 0, c = 0;
      if (!swell.At(10 * k, a) || !swell.At(10 * (k + 1), c))
        return 0;
      if (k == 5)
        log.*m.Spp50Diam = a; // the on-bark model diameter at 50 cm, in both bark modes
      if (!onBark) {
        a = k == 0 ? BarkAt(dbh, species, 0, a, latitude) : lower;
        c = BarkAt(dbh, species, 10 * (k + 1), c, latitude);
      }
      lower = c;
      const Extended section = Frustum(a, c, 1);
      if (10 * k >= flat) {
        flatKnown = true;
        flatSection = section;
      }
      AddSection(V, section);
    }
  } else {
    AddSection(V, Frustum(b, p, static_cast<Extended>(s.H0) / 10));
  }

  // A single missing point is bridged from the last present one; two in a row void the log.
  int missingInRow = 0;
  for (Integer j = 1; j < n; ++j) {
    const Integer d = v.DiamAt(j);
    const Integer Hj = PointAt(log.Height, j);
    const bool missing = d <= 0 || Hj <= 0;
    missingInRow = missing ? missingInRow + 1 : 0;
    if (missingInRow > 1)
      return 0;
    const Single L = static_cast<Single>(static_cast<Extended>(Hj - q) / 10);
    // A point without a position adds no section: its length would run backwards.
    if (!missing)
      AddSection(V, Frustum(p, d, L));
    if (missingInRow == 0) {
      p = static_cast<Single>(d);
      q = Hj;
    }
  }

  const Integer length = log.*m.ToLen;
  const Integer dt = v.TopDiam();
  if (dt <= 0 || !LengthTestPasses(log, length, m.SectionNeedsMchLen))
    return 0;
  AddSection(V, Frustum(p, dt, static_cast<Extended>(length - q) / 10));

  if (!WriteButtEnd(log, m, b))
    return 0;
  return (log.LogError || log.LogExcl) ? 0 : V;
}

// Weight of the root cross-section by top diameter (mm) and length (cm).
Single TopRootAlpha(Integer dt, Integer length) {
  if (dt < 150)
    return 0.485f;
  const int column = length < 350 ? 0 : length < 450 ? 1 : 2;
  static constexpr Single kMiddle[3] = {0.465f, 0.46f, 0.455f};
  static constexpr Single kThick[3] = {0.44f, 0.43f, 0.42f};
  return dt < 250 ? kMiddle[column] : kThick[column];
}

Single TopRootVolume(const TMeasurer &m, Single &b, Single &taper, Integer dbh, Integer species, TXXLog &log,
                     Integer latitude, bool buttModel, bool onBark) {
  if (log.NoObsCtr <= 1)
    return 0;
  if (!m.Auditor && dbh == 0 && !onBark)
    return 0;
  if (!std::isfinite(b))
    b = 0;
  const TLogView v{m, log, dbh, species, latitude, onBark};
  const TButtStart s = FindButtEnd(v, b, taper);
  if (s.How == TButtEnd::Missing)
    return 0;
  if (!m.Auditor && s.How == TButtEnd::Known && s.d0 > 0 && b > 0) {
    // The known diameter sits 10 cm below this butt end (inside the previous log's top): move it
    // along the local taper to 10 cm above, where the root diameter's bark is taken. A first
    // point 10 cm below the butt end gives no taper and leaves both as they are.
    const std::int64_t span = static_cast<std::int64_t>(s.H0) + 10;
    if (span != 0) {
      taper = static_cast<Single>((static_cast<Extended>(b) - s.d0) / span);
      Integer moved = 0;
      if (!RoundToInteger(static_cast<Extended>(b) - 20 * static_cast<Extended>(taper), moved))
        return 0;
      b = static_cast<Single>(moved);
    }
  }
  if (s.p <= 0 || s.d1 <= 0 || s.H1 <= 0)
    return 0;
  // Only the modelled butt diameter is on bark; every other b of an under-bark call was taken
  // from under-bark diameters already and keeps its value as the root diameter.
  bool rootOnBark = onBark;
  if (!m.Auditor && buttModel) {
    Integer modelled = 0;
    if (!TSwellMemo::For(species, dbh).At(50, modelled))
      return 0;
    b = static_cast<Single>(modelled);
    rootOnBark = true;
  }

  const Integer length = log.*m.ToLen;
  Integer dr = 0, dt = 0;
  if (m.Auditor) {
    dr = onBark ? log.AudStDiamOrg : log.AudStDiamOrgUb;
    dt = onBark ? log.AudToDiam : log.AudToDiamUb;
  } else {
    if (b > 0 && !RoundToInteger(b, dr))
      return 0;
    if (!onBark && rootOnBark)
      dr = BarkAt(dbh, species, static_cast<std::int64_t>(log.*m.ButtPos) + 10, dr, latitude);
    dt = v.TopDiam();
  }
  const Single alpha = TopRootAlpha(dt, length);
  if (dr <= 0 || dt <= 0 || !LengthTestPasses(log, length, m.TopRootNeedsMchLen))
    return 0;
  const Extended rr = static_cast<Extended>(dr) / 100;
  const Extended rt = static_cast<Extended>(dt) / 100;
  const Extended a = alpha;
  const Single V = static_cast<Single>((a * rr * rr + (1 - a) * rt * rt) * (length * 0.7853975L / 10));

  if (!WriteButtEnd(log, m, b))
    return 0;
  return (log.LogError || log.LogExcl) ? 0 : V;
}

} // namespace

Single CalcSectionVolumeM2(const Integer &, const Single &, Single &buttDiam, const Single &taper, const Integer &dbh,
                           const Integer &species, TXXLog &log, Integer latitude, bool buttModel, bool onBark) {
  return SectionVolume(kM2, buttDiam, taper, dbh, species, log, latitude, buttModel, onBark);
}

Single CalcSectionVolumeM3(const Integer &, const Single &, Single &buttDiam, const Single &taper, const Integer &dbh,
                           const Integer &species, TXXLog &log, Integer latitude, bool buttModel, bool onBark) {
  return SectionVolume(kM3, buttDiam, taper, dbh, species, log, latitude, buttModel, onBark);
}

Single CalcSectionVolumeM1(const Integer &, const Single &, Single &buttDiam, const Single &taper, const Integer &dbh,
                           const Integer &species, TXXLog &log, Integer latitude, bool buttModel, bool onBark) {
  return SectionVolume(kM1, buttDiam, taper, dbh, species, log, latitude, buttModel, onBark);
}

Single CalcTopRootVolumeM2(const Integer &, const Single &, Single &buttDiam, Single &taper, const Integer &dbh,
                           const Integer &species, TXXLog &log, Integer latitude, bool buttModel, bool onBark) {
  return TopRootVolume(kM2, buttDiam, taper, dbh, species, log, latitude, buttModel, onBark);
}

Single CalcTopRootVolumeM3(const Integer &, const Single &, Single &buttDiam, Single &taper, const Integer &dbh,
                           const Integer &species, TXXLog &log, Integer latitude, bool buttModel, bool onBark) {
  return TopRootVolume(kM3, buttDiam, taper, dbh, species, log, latitude, buttModel, onBark);
}

Single CalcTopRootVolumeM1(const Integer &, const Single &, Single &buttDiam, Single &taper, const Integer &dbh,
                           const Integer &species, TXXLog &log, Integer latitude, bool buttModel, bool onBark) {
  return TopRootVolume(kM1, buttDiam, taper, dbh, species, log, latitude, buttModel, onBark);
}
