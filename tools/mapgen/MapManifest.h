#pragma once
// JSON summary of a generated map, so tests and scenarios can pick cells without decoding the
// map files:
// {"seed", "width", "depth", "size",
//  "regions":   [{"id", "centre", "pos":[x,y], "country"}],
//  "mountains": [{"configId", "centre", "cells":[...]}],       cells in file order
//  "ranges":    [{"key", "cells":[...], "widths":[...]}],      curve order
//  "roads":     [{"id", "cells":[...]}],
//  "borders":   [{"city", "cells":[...]}],                     scan order
//  "configIds": [...]}                                         ascending, every id a cell gets
#include <cstdint>

#include <nlohmann/json.hpp>

#include "tools/mapgen/GeneratedMap.h"

namespace hm {

class MapManifest {
 public:
  static nlohmann::ordered_json Build(const GeneratedMap& map, uint64_t seed);
};

}  // namespace hm
