#pragma once
// Layer numbers 0..31 and their names (process-wide table).
#include <initializer_list>
#include <string>
#include <string_view>

namespace pf {

class Layers {
 public:
  static constexpr int Default = 0;
  static constexpr int TransparentFX = 1;
  static constexpr int IgnoreRaycast = 2;
  static constexpr int Water = 4;
  static constexpr int UI = 5;

  // -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  // Empty for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  // Names a layer 0..31 (empty name clears it); false for an out-of-range layer.
  static bool SetName(int layer, std::string_view name);
  // The bit of one layer; 0 with a warning for a layer outside 0..31.
  static int MaskOf(int layer);
  // Bit mask of the named layers (unknown names are skipped).
  static int GetMask(std::initializer_list<std::string_view> names);
  // Back to the built-in names.
  static void Reset();
};

}  // namespace pf
