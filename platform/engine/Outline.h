#pragma once
// Outline effect on a node's renderers, in one colour. Prefab type "Outline": "color".
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace pf {

class Outline : public Component {
 public:
  static void RegisterType();

  Color color = Color::black();
};

}  // namespace pf
