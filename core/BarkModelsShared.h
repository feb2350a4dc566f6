// Helpers shared by the bark and diameter models and the log volume routines; not for other callers.
#pragma once
#include "core/Records.h"

#include <cstdint>

namespace sppfun_detail {
// Round(x), halves to even, as an Integer; false for NaN, infinities and values no Integer holds.
// The same rounding as Round of core/Numbers.h, by integer truncation and an exact remainder, so
// that the volume pass does not pay for Round's rounding-mode guard once per diameter.
bool RoundToInteger(Extended x, Integer &out);
// The same for the 64-bit range below 1e18; false beyond it.
bool RoundToInt64(Extended x, std::int64_t &out);
// The height (cm) from which BarkModel(dbh, species, height, d, barkFunction, latitude) is the
// same for every greater height and any d: the bark function has reached its height-free part.
std::int64_t BarkFlatHeight(Integer dbh, Integer species, Integer barkFunction, Integer latitude);
// SpeciesDiameterModel without the exception: false when the result does not fit an Integer.
bool TrySpeciesDiameterModel(Integer species, Integer diameter, Integer height, Integer &out);

// The butt-swell model of one stem (species and diameter at 1.3 m) with its three polynomials
// computed once, for the volume routines that ask it at up to fourteen heights.
class TSwell {
public:
  TSwell(Integer species, Integer diameter);
  // The on-bark diameter at `height` cm; false when it does not fit an Integer.
  bool At(Integer height, Integer &out) const;
private:
  Integer diameter_;
  Single Q1_ = 0, Q2_ = 0, Q3_ = 0;
};
} // namespace sppfun_detail
