#pragma once
// The layer names and sorting layers of a game, from its settings asset:
//   {"layers": {"9": "City", "18": "HUD"}, "sortingLayers": ["Default", "Ground", "Line", "Road"]}
// Layer numbers must be 8..31 (0..7 are the engine's own); each name goes into Layers, the
// sorting layer list (when present) into SortingLayers.
#include <string_view>

namespace pf {

class ContentStore;

class LayerSettings {
 public:
  // False (logged, nothing applied) for a missing or malformed asset; bad entries are logged and
  // skipped.
  static bool Load(std::string_view key);
  static bool Load(std::string_view key, const ContentStore& store);
  static bool FromJson(std::string_view text, std::string_view source);
};

}  // namespace pf
