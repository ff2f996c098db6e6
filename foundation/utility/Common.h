#pragma once
// Render settings (shadow distance and cascades, the quality level switch, where in the frame
// the screen blur pass runs) and a comparison of an enumeration value with a member name.
//
// An enumeration takes part by declaring, next to it, a function found by argument-dependent
// lookup:  std::span<const std::pair<std::string_view, E>> EnumNames(E);
#include <span>
#include <string_view>
#include <utility>

namespace hm {

class Common {
 public:
  // With shadow-capable pipeline settings on the active quality level: shadow distance
  // `distance`, 2 cascades on the world map and 3 elsewhere. Other settings: nothing.
  static void SetShadowsMaxDistance(float distance, bool bIsWorldMap);
  // Switches the engine's quality level; when the old and the new level both have
  // shadow-capable settings, the new one takes the old one's distance and cascade count.
  static void SetQualityLevel(int index, bool applyExpensiveChanges);
  // The first Kawase blur feature of the first renderer of the active pipeline settings runs
  // at `evt`; the renderer's data is marked changed (also without such a feature).
  static void SetKawaseBlureRenderPassEvent(int evt);

  // True when strType is exactly (case-sensitive) a member name of E whose value is value.
  // An unknown name gives false.
  template <typename E>
  static bool EnumCompare(std::string_view strType, int value) {
    for (const auto& [name, member] : EnumNames(E{})) {
      if (name == strType) return static_cast<int>(member) == value;
    }
    return false;
  }
};

}  // namespace hm
