#pragma once
// Sorting layers: named layers in draw order (a renderer on a later layer draws over one on an
// earlier layer, whatever their sorting orders). Built in: "Default", "Ground", "Line", "Road";
// the settings asset may replace the list. Process-wide, thread-safe.
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class SortingLayers {
 public:
  static constexpr const char* kDefault = "Default";

  // Position of the layer in draw order; -1 for an unknown name.
  static int GetLayerValueFromName(std::string_view name);
  static bool Exists(std::string_view name) { return GetLayerValueFromName(name) >= 0; }
  static std::vector<std::string> Names();
  // Replaces the list; "Default" is added first when the list lacks it. Empty and repeated
  // names are dropped (logged).
  static void SetNames(std::vector<std::string> names);
  // Back to the built-in list.
  static void Reset();
};

}  // namespace pf
