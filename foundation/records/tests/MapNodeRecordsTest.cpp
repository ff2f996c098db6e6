/*
 * Checks what the map-node records hold when freshly constructed, together with the width of their
 * node type. The width checks run at compile time, the rest in one test.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "foundation/records/MapCityData.h"
#include "foundation/records/MapFortData.h"
#include "foundation/records/MapLandmarkData.h"
#include "foundation/records/MapResData.h"
#include "foundation/records/MapRoadPointData.h"

namespace hm {
namespace {

// The node type is one byte in every node record.
static_assert(std::is_same_v<decltype(MapCityData::eNodeType), uint8_t>);
// MapRoadPointData inherits this member, so the line covers it too.
static_assert(std::is_same_v<decltype(MapResData::eNodeType), uint8_t>);
static_assert(std::is_same_v<decltype(MapLandmarkData::eNodeType), uint8_t>);

TEST(MapNodeRecordsTest, ConstructedWithAnEmptyNeighbourListAndNoArraysOrCentre) {
  // One fort also covers the city fields it inherits; pViewRanges is the only one of its own.
  const MapFortData fort;
  EXPECT_TRUE(fort.ltNeighbourID.empty());
  EXPECT_FALSE(fort.pRanges.has_value());
  EXPECT_FALSE(fort.pViewRanges.has_value());
  EXPECT_FALSE(fort.pCenterNode.has_value());
  const MapRoadPointData road;
  EXPECT_FALSE(road.pEffectRange.has_value());
  EXPECT_FALSE(road.pCenterNode.has_value());
  EXPECT_FALSE(MapLandmarkData().pRanges.has_value());
}

}  // namespace
}  // namespace hm
