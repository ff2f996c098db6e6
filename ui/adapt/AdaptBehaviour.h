#pragma once
// Scene-component base of the orientation adapters: the component lifecycle slots, plus
// applying either of the two property sets on demand. Every slot is empty here.
#include "platform/core/Component.h"

namespace hm {

class AdaptBehaviour : public pf::Component {
 public:
  virtual void ApplyLandscapeConfig() {}
  virtual void ApplyPortraitConfig() {}
};

}  // namespace hm
