#pragma once
// The map data configuration asset.
#include <map>
#include <string>
#include <vector>

#include "foundation/config/ConfigJson.h"

namespace hm {

struct MapDataConfigAsset {
  // Troops standing on one cell -> distance of their standing points from the cell centre,
  // then the angles of those points.
  std::map<int32_t, std::vector<float>> StopConfig;

  // Reads {"StopConfig": [{"key": n, "value": [floats]}, ...]}, the serialised pair list.
  // A pair that does not fit fails the whole asset; for a repeated key the first pair wins.
  static bool FromJson(const ConfigJson& j, MapDataConfigAsset& out, std::string& error);
};

}  // namespace hm
