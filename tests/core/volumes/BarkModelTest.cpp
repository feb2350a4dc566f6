// Tests of the bark models.
#include "VolumeTestSupport.h"

#include "core/BarkModelsShared.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// Latitude is in degrees times 100000, as the case names show (6000000 is 60 degrees). Height is
// in cm. The expected value is the diameter left after the bark is taken off.
struct BarkCase {
  const char *name;
  Integer dbh, species, height, diameter, barkFunction, latitude;
  Integer expected;
};

// Function 3 computes pine only, and function 4 computes species 2 and 3; any other species, or
// any other function, returns the diameter unchanged. A dbh of zero or less does the same. The
// pine dbh is capped at 480, and spruce switches its reference at height 120. The result never
// goes below 0.
TEST(BarkModel, WorkedFigures) {
  const BarkCase cases[] = {
      {"pine at the butt", 300, 1, 0, 388, 3, 6000000, 345},
      {"pine at 5 m", 300, 1, 500, 250, 3, 6000000, 238},
      {"pine beyond the break height", 300, 1, 2000, 120, 3, 6000000, 116},
      {"pine at 65 degrees", 300, 1, 130, 300, 3, 6500000, 274},
      {"pine dbh capped at 480", 600, 1, 0, 700, 3, 6000000, 640},
      {"pine dbh 480 as capped", 480, 1, 0, 700, 3, 6000000, 640},
      {"spruce at the butt", 300, 2, 0, 380, 4, 6000000, 365},
      {"spruce 119 cm: reference dbh", 300, 2, 119, 250, 4, 6000000, 235},
      {"spruce 120 cm: reference diameter", 300, 2, 120, 250, 4, 6000000, 236},
      {"spruce function for species 3", 300, 3, 120, 250, 4, 6000000, 236},
      {"spruce has no dbh cap", 2000, 2, 0, 2200, 4, 6000000, 2100},
      {"spruce ignores latitude", 300, 2, 119, 250, 4, 6700000, 235},
      {"spruce in the pine function", 300, 2, 500, 250, 3, 6000000, 250},
      {"pine in the spruce function", 300, 1, 500, 250, 4, 6000000, 250},
      {"species 0 in the spruce function", 300, 0, 500, 250, 4, 6000000, 250},
      {"no dbh, pine", 0, 1, 0, 388, 3, 6000000, 388},
      {"negative dbh, spruce", -5, 2, 0, 388, 4, 6000000, 388},
      {"no diameter, pine", 300, 1, 0, 0, 3, 6000000, 0},
      {"no diameter, spruce", 300, 2, 0, 0, 4, 6000000, 0},
      {"thinnest bark 2 mm, pine", 300, 1, 5000, 1, 3, 6000000, 0},
      {"thinnest bark 2 mm: 10 - 2", 300, 1, 5000, 10, 3, 6000000, 8},
      {"result never below 0, spruce", 300, 2, 0, 1, 4, 6000000, 0},
      {"negative diameter unchanged becomes 0", 300, 2, 500, -7, 3, 6000000, 0},
      {"other bark function computes nothing", 300, 1, 0, 388, 1, 6000000, 388},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(BarkModel(c.dbh, c.species, c.height, c.diameter, c.barkFunction, c.latitude), c.expected) << c.name;
  }
}

// At the butt the pine thickness is 102.7022 - 0.9868 L for dbh 300, so the whole degrees L show in
// the result: 60 -> 345, 68 -> 352, 67 -> 351, 66 -> 350, 55 -> 340.
TEST(BarkModel, LatitudeWindowAndRounding) {
  struct Case {
    const char *name;
    Integer latitude;
    Integer expected;
  };
  // A latitude outside 55 to 68 degrees, including 0, is replaced by 60. Inside the window it
  // rounds to whole degrees, halves to even: 66.5 gives 66, 67.5 gives 68.
  const Case cases[] = {
      {"60 degrees", 6000000, 345},
      {"exactly 68 stays", 6800000, 352},
      {"a hair above 68 is 60", 6800001, 345},
      {"exactly 55 stays", 5500000, 340},
      {"a hair below 55 is 60", 5499999, 345},
      {"67.5 rounds to 68", 6750000, 352},
      {"66.5 rounds to 66 (half to even)", 6650000, 350},
      {"66.50001 rounds to 67", 6650001, 351},
      {"no latitude is 60", 0, 345},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(BarkModel(300, 1, 0, 388, 3, c.latitude), c.expected) << c.name;
  }
}

// When the computation overflows, BarkModel returns 0 and sends exactly one message, listing the
// four inputs under the labels shown.
TEST(BarkModel, FailureGoesToTheMessageSinkAndGivesZero) {
  struct Case {
    const char *name;
    Integer dbh, species, height, diameter, barkFunction;
    std::string message;
  };
  const Case cases[] = {
      {"pine thickness overflows below the butt", 300, 1, -2000000000, 388, 3,
       "dbh=300  trsl=1  hojd=-2000000000  diampb=388"},
      {"pine thickness too big for the result", 300, 1, -5000, 388, 3, "dbh=300  trsl=1  hojd=-5000  diampb=388"},
      {"spruce subtraction overflows", 300, 2, 500, std::numeric_limits<Integer>::min(), 4,
       "dbh=300  trsl=2  hojd=500  diampb=-2147483648"},
  };
  for (const auto &c : cases) {
    std::vector<std::string> shown;
    // The scope routes every message to this lambda while it lives.
    TSppMessageSinkScope scope([&](const std::string &t) { shown.push_back(t); });
    EXPECT_EQ(BarkModel(c.dbh, c.species, c.height, c.diameter, c.barkFunction, 6000000), 0) << c.name;
    ASSERT_EQ(shown.size(), 1u) << c.name;
    EXPECT_EQ(shown[0], c.message) << c.name;
  }
}

// With the diameter set to the dbh, each species, height and latitude in these grids stays within
// 0..dbh and sends no message.
TEST(BarkModel, RealisticInputsSendNoMessage) {
  std::vector<std::string> shown;
  TSppMessageSinkScope scope([&](const std::string &t) { shown.push_back(t); });
  for (Integer species = 1; species <= 4; ++species)
    for (Integer dbh = 1; dbh <= 900; dbh += 37)
      for (Integer height = 0; height <= 3000; height += 53)
        for (Integer lat = 5400000; lat <= 7000000; lat += 400000) {
          const Integer d = BarkModel(dbh, species, height, dbh, BarkFunctionOfSpecies(species), lat);
          ASSERT_GE(d, 0);
          ASSERT_LE(d, dbh);
        }
  EXPECT_TRUE(shown.empty());
}

TEST(SppMessageSink, CollectsWithoutASinkAndRestoresTheScope) {
  // With no sink installed, messages are collected, so the list is cleared first.
  ClearCollectedSppMessages();
  BarkModel(300, 1, -2000000000, 388, 3, 6000000);
  ASSERT_EQ(CollectedSppMessages().Texts.size(), 1u);
  EXPECT_EQ(CollectedSppMessages().Texts[0], "dbh=300  trsl=1  hojd=-2000000000  diampb=388");

  int outer = 0, inner = 0;
  {
    TSppMessageSinkScope a([&](const std::string &) { ++outer; });
    {
      // The inner scope takes the message while it lives; when it ends, the outer sink receives
      // again.
      TSppMessageSinkScope b([&](const std::string &) { ++inner; });
      BarkModel(1, 1, -2000000000, 1, 3, 6000000);
    }
    BarkModel(1, 1, -2000000000, 1, 3, 6000000);
  }
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(outer, 1);
  // Back to collecting.
  BarkModel(2, 1, -2000000000, 2, 3, 6000000);
  EXPECT_EQ(CollectedSppMessages().Texts.size(), 2u);
  ClearCollectedSppMessages();
}

// Only kMaxCollectedSppMessages texts are kept; each further message adds to Dropped. Clearing
// resets both the texts and the count.
TEST(SppMessageSink, CollectionIsBoundedButCountsEveryMessage) {
  ClearCollectedSppMessages();
  for (std::size_t i = 0; i < kMaxCollectedSppMessages + 5; ++i)
    BarkModel(300, 1, -2000000000, 388, 3, 6000000);
  EXPECT_EQ(CollectedSppMessages().Texts.size(), kMaxCollectedSppMessages);
  EXPECT_EQ(CollectedSppMessages().Dropped, 5u);
  ClearCollectedSppMessages();
  EXPECT_TRUE(CollectedSppMessages().Texts.empty());
  EXPECT_EQ(CollectedSppMessages().Dropped, 0u);
}

} // namespace

namespace {

// The volume routines stop asking BarkModel above the height from which it no longer changes.
TEST(BarkModel, FlatAboveTheFlatHeight) {
  // BarkFlatHeight must lie in [0, 10000). From that height on, every seventh cm over the next
  // 8000 cm must give the same result as at the height itself.
  for (Integer species = 1; species <= 3; ++species)
    for (Integer dbh = 1; dbh <= 1000; dbh += 111)
      for (const Integer lat : {5500000, 6000000, 6800000}) {
        const Integer bf = BarkFunctionOfSpecies(species);
        const std::int64_t flat = sppfun_detail::BarkFlatHeight(dbh, species, bf, lat);
        ASSERT_GE(flat, 0);
        ASSERT_LT(flat, 10000);
        for (const Integer d : {50, 300, 900}) {
          const Integer at = BarkModel(dbh, species, static_cast<Integer>(flat), d, bf, lat);
          for (Integer h = static_cast<Integer>(flat); h < flat + 8000; h += 7)
            ASSERT_EQ(BarkModel(dbh, species, h, d, bf, lat), at)
                << "species " << species << " dbh " << dbh << " lat " << lat << " d " << d << " h " << h;
        }
      }
}

} // namespace
