// Tests of the rounding the volume routines rely on.
#include "core/Numbers.h"
#include "core/BarkModelsShared.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The volume routines round by their own fast path; it must agree with Round everywhere.
TEST(VolumeRounding, AgreesWithRound) {
  // Round takes halves to even: 0.5 gives 0, 1.5 gives 2, 2.5 gives 2. The list also has values
  // beyond the 32-bit range and values just off a half. RoundToInt64 must succeed on each and
  // agree with Round.
  const Extended cases[] = {0,     0.5L,  1.5L,   2.5L,  -0.5L, -1.5L, -2.5L,  62.5L,      63.5L,
                            304.0000001L, 302.5L, 305.4999999L, 0.49999999999L, -0.50000000001L,
                            2147483647.4L, 2147483646.5L, -2147483648.5L, 123456789012.5L, 1e17L + 0.5L};
  for (const Extended x : cases) {
    std::int64_t r64 = 0;
    ASSERT_TRUE(sppfun_detail::RoundToInt64(x, r64)) << static_cast<double>(x);
    EXPECT_EQ(r64, Round(x)) << static_cast<double>(x);
  }
  // A sweep of quarter steps from -20000 to 20000 covers every fraction class near zero.
  for (int i = -20000; i <= 20000; ++i) {
    for (const Extended frac : {0.0L, 0.25L, 0.5L, 0.75L}) {
      const Extended x = i + frac;
      std::int64_t r64 = 0;
      ASSERT_TRUE(sppfun_detail::RoundToInt64(x, r64));
      ASSERT_EQ(r64, Round(x)) << static_cast<double>(x);
    }
  }
}

// RoundToInteger succeeds only when the rounded value fits Integer. It fails on NaN and infinity,
// and a failure leaves the target untouched. RoundToInt64 likewise fails past the int64 range.
TEST(VolumeRounding, IntegerRangeAndNonFinite) {
  Integer out = 7;
  EXPECT_TRUE(sppfun_detail::RoundToInteger(2147483647.4L, out));
  EXPECT_EQ(out, 2147483647);
  EXPECT_TRUE(sppfun_detail::RoundToInteger(-2147483648.5L, out));
  EXPECT_EQ(out, std::numeric_limits<Integer>::min());
  out = 7;
  EXPECT_FALSE(sppfun_detail::RoundToInteger(2147483647.5L, out)) << "rounds to 2^31";
  EXPECT_FALSE(sppfun_detail::RoundToInteger(-2147483649.0L, out));
  EXPECT_FALSE(sppfun_detail::RoundToInteger(std::numeric_limits<Extended>::quiet_NaN(), out));
  EXPECT_FALSE(sppfun_detail::RoundToInteger(std::numeric_limits<Extended>::infinity(), out));
  EXPECT_EQ(out, 7) << "a failed rounding leaves the target alone";
  std::int64_t r64 = 0;
  EXPECT_FALSE(sppfun_detail::RoundToInt64(1e19L, r64));
}

} // namespace
