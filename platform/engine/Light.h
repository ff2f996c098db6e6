#pragma once
// A scene light: switched on and off through the component's enabled flag; the culling mask
// selects the layers it lights. Prefab type "Light": "enabled", "cullingMask", "color",
// "intensity".
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace pf {

class Light : public Component {
 public:
  static void RegisterType();

  int cullingMask = -1;  // every layer
  Color color = Color::white();
  float intensity = 1.0f;
};

}  // namespace pf
