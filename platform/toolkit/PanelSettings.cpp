/*
 * Turns settings into the scale a panel divides the screen by, and reads those settings from JSON,
 * field by field, so one bad value does not spoil the rest.
 */
#include "platform/toolkit/PanelSettings.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace pf::tk {

float PanelSettings::ScaleFor(Vec2 screen) const {
  if (scaleMode == PanelScaleMode::ScaleWithScreenSize && referenceResolution.x > 0 && referenceResolution.y > 0 &&
      screen.x > 0 && screen.y > 0) {
    // Mixing the logarithms treats doubling and halving evenly: a screen twice as wide as the
    // reference but equally high has lw = 1 and lh = 0, so match 0.5 gives 2^0.5, about 1.41.
    const float lw = std::log2(screen.x / referenceResolution.x);
    const float lh = std::log2(screen.y / referenceResolution.y);
    return std::pow(2.0f, lw + (lh - lw) * Mathf::Clamp01(match));
  }
  // Callers divide by the result, so a zero or negative scale becomes 1.
  return scale > 0 ? scale : 1.0f;
}

std::unique_ptr<PanelSettings> PanelSettings::FromJson(const nlohmann::json& j, std::string_view key) {
  // Only this case returns null; bad fields merely log.
  if (!j.is_object()) {
    Log::Error(Cat("[PanelSettings] ", key, " is not a JSON object"));
    return nullptr;
  }
  auto s = std::make_unique<PanelSettings>();
  s->SetName(std::string(key));
  auto bad = [&](const char* field) { Log::Warning(Cat("[PanelSettings] ", key, ": bad value of ", field)); };
  auto number = [&](const char* field, float& out) {
    auto it = j.find(field);
    if (it == j.end()) return;
    // A number too large for a double's finite range is refused too.
    if (it->is_number() && std::isfinite(it->get<double>())) out = it->get<float>();
    else bad(field);
  };
  if (auto it = j.find("scaleMode"); it != j.end()) {
    if (*it == "ConstantPixelSize") s->scaleMode = PanelScaleMode::ConstantPixelSize;
    else if (*it == "ScaleWithScreenSize") s->scaleMode = PanelScaleMode::ScaleWithScreenSize;
    else bad("scaleMode");
  }
  number("scale", s->scale);
  number("match", s->match);
  number("sortingOrder", s->sortingOrder);
  if (auto it = j.find("referenceResolution"); it != j.end()) {
    if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number())
      s->referenceResolution = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    else bad("referenceResolution");
  }
  return s;
}

}  // namespace pf::tk
