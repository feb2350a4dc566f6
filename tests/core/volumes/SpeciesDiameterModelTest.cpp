// Tests of the diameter models per species.
#include "VolumeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Species 4 and 0 take the coefficients of species 3. At 130 cm and above the diameter comes back
// unchanged, and a diameter of 0 or below gives 0.
TEST(SpeciesDiameterModel, WorkedFigures) {
  struct Case {
    const char *name;
    Integer species, diameter, height;
    Integer expected;
  };
  const Case cases[] = {
      {"pine at the butt", 1, 300, 0, 388},
      {"pine at 50 cm", 1, 300, 50, 332},
      {"spruce at the butt", 2, 300, 0, 382},
      {"species 3 at the butt", 3, 300, 0, 386},
      {"species 4 shares the set of 3", 4, 300, 0, 386},
      {"at 130 cm the diameter itself", 1, 300, 130, 300},
      {"above 130 cm as at 130", 1, 300, 200, 300},
      {"coefficients capped at 45 cm, swell on 50 cm", 1, 500, 0, 627},
      {"no diameter", 1, 0, 0, 0},
      {"negative diameter", 2, -30, 0, 0},
      {"species 0 uses the set of the others", 0, 300, 0, 386},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(SpeciesDiameterModel(c.species, c.diameter, c.height), c.expected) << c.name;
  }
}

// For species 1 to 3 and diameters from 50 to 900 mm, the model may not grow with height from 0 to
// 130 cm, never drops below the diameter, and meets it at 130.
TEST(SpeciesDiameterModel, SwellShrinksTowardsBreastHeight) {
  for (Integer species = 1; species <= 3; ++species)
    for (Integer diameter = 50; diameter <= 900; diameter += 50) {
      Integer previous = std::numeric_limits<Integer>::max();
      for (Integer h = 0; h <= 130; h += 10) {
        const Integer d = SpeciesDiameterModel(species, diameter, h);
        EXPECT_LE(d, previous) << "species " << species << " diameter " << diameter << " h " << h;
        EXPECT_GE(d, diameter) << "species " << species << " diameter " << diameter << " h " << h;
        previous = d;
      }
      EXPECT_EQ(previous, diameter) << "species " << species << " diameter " << diameter;
    }
}

// At the butt, the swell pushes 2e9 past the Integer range, so a range_error is expected; at 130
// cm there is no swell and the value fits.
TEST(SpeciesDiameterModel, ResultBeyondIntegerIsARangeError) {
  EXPECT_THROW(SpeciesDiameterModel(1, 2000000000, 0), std::range_error);
  EXPECT_EQ(SpeciesDiameterModel(1, 2000000000, 130), 2000000000);
}

// A base of 0 and a negative base both give 0, so Power(-2, 2) is 0 rather than 4.
TEST(Power, ExpOfExponentTimesLnBase) {
  EXPECT_DOUBLE_EQ(Power(2, 10), 1024);
  EXPECT_DOUBLE_EQ(Power(30, 2), 900);
  EXPECT_NEAR(Power(0.5, 7.7), std::pow(0.5, 7.7), 1e-15);
  EXPECT_EQ(Power(0, 3), 0);
  EXPECT_EQ(Power(-2, 2), 0);
}

} // namespace
