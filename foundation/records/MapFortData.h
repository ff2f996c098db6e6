#pragma once
// A fort node of the world map: a city node with its view ranges.
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/records/MapCityData.h"

namespace hm {

struct MapFortData : MapCityData {
  std::optional<std::vector<int32_t>> pViewRanges;
};

}  // namespace hm
