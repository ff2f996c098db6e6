#pragma once
// Panel settings asset (JSON, "pf.tk.PanelSettings"):
//   {"scaleMode": "ConstantPixelSize" | "ScaleWithScreenSize", "scale": 1,
//    "referenceResolution": [1080, 1920], "match": 0.5, "sortingOrder": 10}
// Constant pixel size divides the screen by `scale`; scale with screen size scales by
// 2^lerp(log2(screenW / refW), log2(screenH / refH), match). Missing keys keep their defaults;
// a bad value logs and keeps the default.
#include <memory>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace pf::tk {

enum class PanelScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize };

class PanelSettings : public Object {
 public:
  PanelSettings() : Object("PanelSettings") {}
  PanelSettings(const PanelSettings&) = default;
  PanelSettings& operator=(const PanelSettings& o) {
    scaleMode = o.scaleMode;
    scale = o.scale;
    referenceResolution = o.referenceResolution;
    match = o.match;
    sortingOrder = o.sortingOrder;
    return *this;
  }

  PanelScaleMode scaleMode = PanelScaleMode::ConstantPixelSize;
  float scale = 1;
  Vec2 referenceResolution{1200, 800};
  float match = 0;
  float sortingOrder = 0;

  // Scale factor for a screen of the given size (pixels per panel unit).
  float ScaleFor(Vec2 screen) const;

  static std::unique_ptr<PanelSettings> FromJson(const nlohmann::json& j, std::string_view key);
};

}  // namespace pf::tk
