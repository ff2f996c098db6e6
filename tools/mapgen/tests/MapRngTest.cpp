/*
 * Pins the generator's random numbers: exact outputs for known states, the bounds of Range, Below
 * and Unit, and streams that repeat for the same seed and number.
 */
#include "tools/mapgen/MapRng.h"

#include <gtest/gtest.h>

#include <set>

namespace hm {
namespace {

TEST(MapRngTest, SplitMixMatchesReferenceOutput) {
  uint64_t state = 0;
  EXPECT_EQ(MapRng::SplitMix(state), 0xE220A8397B1DCDAFull);
  EXPECT_EQ(MapRng::SplitMix(state), 0x6E789E6AA1B965F4ull);
}

TEST(MapRngTest, XoshiroMatchesReferenceOutput) {
  MapRng rng = MapRng::FromState(1, 2, 3, 4);
  // The first output is rotl(2 * 5, 7) * 9 = 1280 * 9 = 11520. The state step then turns the
  // second word into 0, hence the 0 that follows.
  EXPECT_EQ(rng.Next(), 11520u);
  EXPECT_EQ(rng.Next(), 0u);
  EXPECT_EQ(rng.Next(), 1509978240u);
  EXPECT_EQ(rng.Next(), 1215971899390074240u);
}

TEST(MapRngTest, RangeIsInclusiveAndCoversBothEnds) {
  MapRng rng(42);
  std::set<int64_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const int64_t v = rng.Range(-3, 3);
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ(rng.Range(5, 5), 5);
  // Reversed bounds give the lower argument, and an empty Below range gives 0.
  EXPECT_EQ(rng.Range(5, 4), 5);
  EXPECT_EQ(rng.Below(0), 0u);
}

TEST(MapRngTest, UnitStaysBelowOne) {
  MapRng rng(9);
  for (int i = 0; i < 10000; ++i) {
    const double u = rng.Unit();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
  }
}

TEST(MapRngTest, StreamsOfOneSeedDiffer) {
  MapRng a = MapRng::ForStream(7, 1), b = MapRng::ForStream(7, 2), a2 = MapRng::ForStream(7, 1);
  const uint64_t first = a.Next();
  EXPECT_NE(first, b.Next());
  EXPECT_EQ(first, a2.Next());
}

}  // namespace
}  // namespace hm
