// The bark and butt-swell models and the sink their failure message goes to. Values the models
// hold as Single are stored as float at that step and used as stored; everything between is
// evaluated in long double (extended precision), so whole millimetres come out as they always did.
#include "core/BarkModelsAndVolumes.h"

#include "core/BarkModelsShared.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

TSppMessageSink &InstalledSink() {
  static TSppMessageSink sink;
  return sink;
}

TCollectedSppMessages &Collected() {
  static TCollectedSppMessages collected;
  return collected;
}

void SendSppMessage(const std::string &text) {
  if (InstalledSink()) {
    InstalledSink()(text);
    return;
  }
  TCollectedSppMessages &c = Collected();
  if (c.Texts.size() < kMaxCollectedSppMessages)
    c.Texts.push_back(text);
  else
    ++c.Dropped;
}

// Largest magnitude rounded to a whole number: well inside int64, so the exact remainder below
// holds; anything larger is no diameter and no thickness.
constexpr Extended kRoundLimit = 1e18L;

bool FitsInteger(std::int64_t v) {
  return v >= std::numeric_limits<Integer>::min() && v <= std::numeric_limits<Integer>::max();
}

// One coefficient set of the butt-swell model (Single constants).
struct TSwellCoefficients {
  Single a0, a1, a2, a3, a4;
  Single b0, b1, b2, b3;
  Single e0, e1, e2;
};

constexpr TSwellCoefficients kPine{24.3f, -1.324f, 0.039372f, -0.000385f, 0.0f, 1.0f, 0.381f, -0.006291f,
                                   0.0f, 7.7f, -0.233f, 0.003056f};
constexpr TSwellCoefficients kSpruce{30.46f, -3.399f, 0.181337f, -0.0043459f, 0.00003908f, -0.35f,
                                     0.143f, 0.01643f, -0.00038f, 12.65f, -0.556f, 0.008019f};
constexpr TSwellCoefficients kOtherSpecies{27.04f, -2.004f, 0.066531f, -0.000702f, 0.0f, 0.41f, 0.44f,
                                           -0.00687f, 0.0f, 8.85f, -0.3f, 0.004027f};

// Whole degrees of a latitude in 0.00001 degree, 60 outside the window 55..68. The window is
// tested on the unrounded degrees (68.00001 is outside), then the degrees are rounded half to
// even. Both in whole numbers: latitude / 100000 < 55 exactly when latitude < 5500000, and the
// remainder decides the rounding.
Integer LatitudeDegrees(Integer latitude) {
  if (latitude < 5500000 || latitude > 6800000)
    latitude = 6000000;
  const Integer whole = latitude / 100000;
  const Integer rest = latitude % 100000;
  return (rest > 50000 || (rest == 50000 && whole % 2 != 0)) ? whole + 1 : whole;
}

// The height-independent terms of the Scots pine function for one dbh and latitude. A stem's
// diameters all share them, so the last set is kept (the logarithm is the costly part).
struct TPineTerms {
  Integer Dbh = -1, Latitude = -1;
  Extended A = 0, B = 0, C = 0;
  Single Hb = 0; // break height, cm
};

const TPineTerms &PineTerms(Integer dbh, Integer latitudeDegrees) {
  thread_local TPineTerms last;
  if (last.Dbh != dbh || last.Latitude != latitudeDegrees) {
    const Extended D = std::min(dbh, 480);
    last.A = 0.0789L * D + 72.1814L - 0.9868L * latitudeDegrees;
    last.B = 0.0078557L - 0.0000132L * D;
    last.C = 0.0109L * D + 3.5808L;
    last.Hb = static_cast<Single>(std::log(last.A / 0.12L) / last.B);
    last.Dbh = dbh;
    last.Latitude = latitudeDegrees;
  }
  return last;
}

// Double bark thickness of Scots pine (Fenwarde 2004), mm, as Single; false when it overflows.
bool PineBarkThickness(Integer dbh, Integer height, Integer latitudeDegrees, Single &t) {
  const TPineTerms &p = PineTerms(dbh, latitudeDegrees);
  const Extended h = height;
  // Above the break height the thickness falls linearly from C + 0.12.
  if (p.Hb < h)
    t = static_cast<Single>(p.C + 0.12L - 0.005L * (h - static_cast<Extended>(p.Hb)));
  else
    t = static_cast<Single>(p.A * std::exp(-p.B * h) + p.C);
  return std::isfinite(t);
}

// Double bark thickness of Norway spruce (Fenwarde 2004), mm, as Single.
Single SpruceBarkThickness(Integer dbh, Integer height, Integer diameterOnBark) {
  const Integer reference = (height / 10 < 12) ? dbh : diameterOnBark;
  const Single q = static_cast<Single>(static_cast<Extended>(reference) / dbh);
  const Extended d = dbh;
  return static_cast<Single>(0.01386L * d + 0.46146L + 0.03571L * d * static_cast<Extended>(q));
}

// Power(base, exponent) for the butt-swell model, whose base depends on the height alone: the
// logarithm of the base of each height from 0 to 130 cm is taken once, as Power takes it, and
// only the exponential is left per stem. Another base goes to Power itself.
double PowerOfHeight(Integer height, double base, Single exponent) {
  struct TBase {
    double Base;
    Extended Log;
  };
  static const std::array<TBase, 131> bases = [] {
    std::array<TBase, 131> b{};
    for (Integer h = 0; h <= 130; ++h) {
      const Single hr = static_cast<Single>(static_cast<Extended>(h) / 100);
      const double base = static_cast<double>(1.3L - static_cast<Extended>(hr));
      b[static_cast<std::size_t>(h)] = {base, std::log(static_cast<Extended>(base))};
    }
    return b;
  }();
  if (height < 0 || height > 130 || !(base > 0) || bases[static_cast<std::size_t>(height)].Base != base)
    return Power(base, exponent);
  return static_cast<double>(
      std::exp(static_cast<Extended>(static_cast<double>(exponent)) * bases[static_cast<std::size_t>(height)].Log));
}

} // namespace

// ---------------------------------------------------------------------------------------------

void SetSppMessageSink(TSppMessageSink sink) { InstalledSink() = std::move(sink); }

TSppMessageSinkScope::TSppMessageSinkScope(TSppMessageSink sink) : previous_(std::move(InstalledSink())) {
  InstalledSink() = std::move(sink);
}

TSppMessageSinkScope::~TSppMessageSinkScope() { InstalledSink() = std::move(previous_); }

const TCollectedSppMessages &CollectedSppMessages() { return Collected(); }

void ClearCollectedSppMessages() { Collected() = TCollectedSppMessages{}; }

namespace sppfun_detail {

bool RoundToInt64(Extended x, std::int64_t &out) {
  if (!(std::fabs(x) < kRoundLimit))
    return false;
  // Truncation is exact and the remainder x - t is exact in long double for |x| < 2^63.
  const auto t = static_cast<std::int64_t>(x);
  const Extended rest = x - static_cast<Extended>(t);
  if (rest > 0.5L || (rest == 0.5L && (t & 1) != 0))
    out = t + 1;
  else if (rest < -0.5L || (rest == -0.5L && (t & 1) != 0))
    out = t - 1;
  else
    out = t;
  return true;
}

bool RoundToInteger(Extended x, Integer &out) {
  std::int64_t r = 0;
  if (!RoundToInt64(x, r) || !FitsInteger(r))
    return false;
  out = static_cast<Integer>(r);
  return true;
}

TSwell::TSwell(Integer species, Integer diameter) : diameter_(diameter) {
  if (diameter <= 0)
    return;
  Single c = static_cast<Single>(static_cast<Extended>(diameter) / 10);
  if (c > 45)
    c = 45;
  const TSwellCoefficients &k = species == 1 ? kPine : species == 2 ? kSpruce : kOtherSpecies;
  using E = Extended;
  const E ce = c;
  const E c2 = Power(c, 2);
  const E c3 = Power(c, 3);
  const E c4 = Power(c, 4);
  Q1_ = static_cast<Single>(E(k.a0) + E(k.a1) * ce + E(k.a2) * c2 + E(k.a3) * c3 + E(k.a4) * c4);
  Q2_ = static_cast<Single>(E(k.b0) + E(k.b1) * ce + E(k.b2) * c2 + E(k.b3) * c3);
  Q3_ = static_cast<Single>(E(k.e0) + E(k.e1) * ce + E(k.e2) * c2);
}

bool TSwell::At(Integer height, Integer &out) const {
  // No diameter, no swell (the power terms would need a positive base).
  if (diameter_ <= 0) {
    out = 0;
    return true;
  }
  const Integer h = height > 130 ? 130 : height;
  const Single hr = static_cast<Single>(static_cast<Extended>(h) / 100);
  // 1.3 m minus the Single height: a tiny positive number at 130 cm, never 0.
  const Extended s = 1.3L - static_cast<Extended>(hr);
  const Extended X = Extended(Q2_) * PowerOfHeight(h, static_cast<double>(s), Q3_) + Extended(Q1_) * s;
  // The swell applies to the uncapped diameter; the cap only chose the coefficients.
  const Single r = static_cast<Single>((1 + X / 100) * (static_cast<Extended>(diameter_) / 10));
  return RoundToInteger(static_cast<Extended>(r) * 10, out);
}

std::int64_t BarkFlatHeight(Integer dbh, Integer species, Integer barkFunction, Integer latitude) {
  if (barkFunction == 3 && species == 1 && dbh > 0) {
    // Past the break height the thickness falls by 0.005 mm per cm until the 2 mm floor; 10 cm
    // more keep the Single rounding of the thickness clear of the floor.
    const TPineTerms &p = PineTerms(dbh, LatitudeDegrees(latitude));
    return static_cast<std::int64_t>(std::ceil(p.Hb + (p.C + 0.12L - 2) / 0.005L)) + 10;
  }
  if (barkFunction == 4 && species >= 2 && dbh > 0)
    return 120; // from 120 cm up the reference diameter is the diameter itself
  return 0;
}

bool TrySpeciesDiameterModel(Integer species, Integer diameter, Integer height, Integer &out) {
  return TSwell(species, diameter).At(height, out);
}

} // namespace sppfun_detail

// ---------------------------------------------------------------------------------------------

Integer BarkModel(Integer dbh, Integer species, Integer height, Integer diameterOnBark, Integer barkFunction,
                  Integer latitude) {
  const Integer L = LatitudeDegrees(latitude);

  std::int64_t result = diameterOnBark;
  bool failed = false;
  Single t = 0;
  bool subtract = false;
  if (barkFunction == 3) {
    if (diameterOnBark == 0)
      result = 0;
    else if (species != 1 || dbh <= 0)
      result = diameterOnBark;
    else if (PineBarkThickness(dbh, height, L, t))
      subtract = true;
    else
      failed = true;
  } else if (barkFunction == 4) {
    if (diameterOnBark == 0)
      result = 0;
    else if (species < 2 || dbh <= 0)
      result = diameterOnBark;
    else {
      t = SpruceBarkThickness(dbh, height, diameterOnBark);
      subtract = true;
    }
  }
  if (subtract) {
    // The thickness is never taken below 2 mm.
    if (!(t > 2))
      t = 2;
    std::int64_t thickness = 0;
    if (sppfun_detail::RoundToInt64(t, thickness))
      result = static_cast<std::int64_t>(diameterOnBark) - thickness;
    else
      failed = true;
  }
  if (!failed && !FitsInteger(result))
    failed = true;
  if (failed) {
    SendSppMessage("dbh=" + std::to_string(dbh) + "  trsl=" + std::to_string(species) +
                   "  hojd=" + std::to_string(height) + "  diampb=" + std::to_string(diameterOnBark));
    return 0;
  }
  return result < 0 ? 0 : static_cast<Integer>(result);
}

Integer SpeciesDiameterModel(Integer species, Integer diameter, Integer height) {
  Integer out = 0;
  if (!sppfun_detail::TrySpeciesDiameterModel(species, diameter, height, out))
    throw std::range_error("Range check error");
  return out;
}

double Power(double base, double exponent) {
  if (!(base > 0))
    return 0;
  return static_cast<double>(std::exp(static_cast<Extended>(exponent) * std::log(static_cast<Extended>(base))));
}
