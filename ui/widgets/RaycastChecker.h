#pragma once
// A developer aid: each frame with a new press of mouse button 0, logs every canvas-UI hit at
// the pointer.
#include "platform/core/Component.h"

namespace hm {

class RaycastChecker : public pf::Component {
 public:
  void Update() override;
};

}  // namespace hm
