#pragma once
// Marks an effect whose particles render inside a UI canvas, at a scale.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace hm {

class UIParticle : public pf::Component {
 public:
  static void RegisterType();

  pf::Vec3 scale = pf::Vec3::one();
};

}  // namespace hm
